// SPDX-License-Identifier: GPL-3.0-or-later
// A rebuild after the icons' visibility or their captions changed draws only
// where captions or the ring change, and only when that part is painted or
// read. Every sequence here runs on two scenes of one document, one with the
// lazy rebuild and one with full rebuilds: painted and read pixels must be
// the same, ring, grid, inversion and marks on the canvas included.
#include "mapfixture.h"

#include "mapview/mapscene.h"
#include "mapview/mapvariants.h"
#include "mapview/mapview.h"
#include "mapview/rasterop.h"
#include "regions/regionpainter.h"
#include "streets/streetpainter.h"
#include "streets/streettitlepainter.h"

#include "citydatabuilder.h"
#include "citymodel.h"
#include "mappainter.h"
#include "samplecityplan.h"

#include "support/scriptedplatform.h"

#include <QAction>
#include <QDate>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include <memory>

using namespace moravel;
using namespace moravel::test;

namespace {

// The layers the map view gets from the street and region subsystems.
struct LayeredScene
{
    StreetTitlePainter titles;
    RegionPainter regions;
    MapScene scene;

    LayeredScene(CityData &doc, const QImage &picture) : scene(doc)
    {
        RedrawPipeline &p = scene.pipeline();
        p.setCondition(RedrawSlot::StreetNetwork, [&doc] { return doc.MapType == 0 || doc.MapType == 5; });
        p.add(RedrawSlot::StreetNetwork, QStringLiteral("street network"),
              [&doc](RenderTarget &t) { StreetPainter::DrawStreetNetwork(t, doc); });
        p.add(RedrawSlot::Regions, QStringLiteral("regions"),
              [this, &doc](RenderTarget &t) { regions.DrawRegions(t.image, t.origin, doc); });
        p.add(RedrawSlot::StreetTitles, QStringLiteral("street titles"),
              [this, &doc](RenderTarget &t) { titles.DrawStreetTitles(t, doc); });
        scene.canvas().setPicture(picture);
        scene.icons().rebuild(doc);
    }
};

enum Step {
    Captions,       // "Object Captions" toggled
    Special,        // "Special Objects Only" toggled
    HideFirstType,  // the first type's visibility toggled, the active object dropped
    Ring,           // another icon clicked
    InvertOn,       // "Invert Map" checked
    Stretch,        // icons at 150 %, which moves the captions of the next rebuild
    Mark,           // a not-xor line drawn on the canvas by another window
    Rebuild,        // a full rebuild ("Refresh")
    LazyRebuild,    // a full rebuild drawn as painted (start-up, Open, a map variant, "Refresh")
    Navigator,      // a full rebuild with "Update Navigator" on: its copy
    Highlight,      // a street of the street list highlighted over the canvas as it is
    GridSwitch,     // "Grid" toggled: a full rebuild drawn as painted
    RegionShown,    // a region hidden or shown by its check box: drawn again where it lies
};

// The Simple map in white, of the given size.
void simpleWhiteMap(MapFixture &f, QSize size)
{
    f.doc.Options.mapWidth = size.width();
    f.doc.Options.mapHeight = size.height();
    f.doc.MapType = 0;
    f.doc.BackColor = 0x00ffffff;
}

// What the street list does: each line a mark of its own over the part
// under it.
void markLines(MapScene &scene, const QList<QLine> &lines)
{
    const StreetPen pen = StreetPen::highlight();
    for (const QLine &line : lines)
        scene.drawMark(StreetPainter::lineAreas({line}, pen), [&](QImage &image, QPoint origin) {
            StreetPainter::drawLines(image, origin, {line}, pen);
        });
}

} // namespace

Q_DECLARE_METATYPE(QList<int>)

class TestIconRedraw : public QObject
{
    Q_OBJECT

    CityModel m_model;
    QImage m_picture;

private slots:
    void initTestCase()
    {
        QCOMPARE(SampleCityPlan::build(m_model), QString());
        m_picture = MapPainter::paint(m_model, MapPainter::Style::Default);
    }

    void sameAsFullRebuilds_data()
    {
        QTest::addColumn<int>("mapType");
        QTest::addColumn<int>("titles");
        QTest::addColumn<bool>("grid");
        QTest::addColumn<QList<int>>("steps");
        QTest::newRow("captions off and on, picture")
            << 1 << 0 << false << QList<int>{Captions, Captions, Captions};
        QTest::newRow("captions with grid and street titles")
            << 1 << 1 << true << QList<int>{Captions, Special, Captions, Special};
        QTest::newRow("simple map, rotated titles, ring moves")
            << 0 << 2 << true << QList<int>{Captions, Ring, Captions, Ring, Special};
        QTest::newRow("strategic, a type hidden")
            << 5 << 1 << false << QList<int>{HideFirstType, Captions, HideFirstType, Ring};
        QTest::newRow("inverted before and after")
            << 1 << 1 << true << QList<int>{InvertOn, Captions, Ring, Captions, Special};
        QTest::newRow("icons stretched since the rebuild")
            << 1 << 0 << true << QList<int>{Stretch, Captions, Captions, Ring, Stretch, Special};
        QTest::newRow("a mark on the canvas goes with the rebuild")
            << 0 << 1 << true << QList<int>{Mark, Captions, Mark, Ring, Special, Rebuild, Captions};
        // Captions written over what is there, with the ring around them,
        // then changed again before all of them were drawn.
        QTest::newRow("captions on, then other icons before they are all drawn")
            << 1 << 1 << true << QList<int>{Captions, Special, HideFirstType, Special, Captions};
        QTest::newRow("captions on, the ring moves over them")
            << 0 << 2 << false << QList<int>{Ring, Captions, Ring, Ring, Captions, Captions, Ring};
        QTest::newRow("captions on, then inverted")
            << 5 << 1 << true << QList<int>{Captions, InvertOn, Special, Captions, Captions};
        // Full rebuilds that draw each part when it is painted or read.
        QTest::newRow("lazy rebuild, then ring, marks and captions")
            << 1 << 1 << true << QList<int>{LazyRebuild, Ring, Mark, Captions, LazyRebuild, Special};
        QTest::newRow("lazy rebuild, simple map, captions before it is drawn")
            << 0 << 2 << true << QList<int>{Captions, LazyRebuild, Captions, Ring, LazyRebuild, Navigator};
        QTest::newRow("lazy rebuild inverted, strategic")
            << 5 << 1 << false << QList<int>{InvertOn, LazyRebuild, Ring, Captions, InvertOn, LazyRebuild};
        QTest::newRow("street highlights, then captions and the ring")
            << 1 << 1 << true << QList<int>{Highlight, Highlight, Captions, Highlight, Ring, Special, Highlight};
        QTest::newRow("grid switched, then a highlight and captions")
            << 0 << 2 << true << QList<int>{GridSwitch, Highlight, Captions, GridSwitch, Highlight, InvertOn, Highlight};
        QTest::newRow("regions hidden and shown among marks, ring and captions")
            << 1 << 1 << true
            << QList<int>{RegionShown, Highlight, RegionShown, Captions, RegionShown, Ring, RegionShown, Mark, RegionShown};
        QTest::newRow("regions on the simple map, inverted, lazily rebuilt")
            << 0 << 2 << true << QList<int>{InvertOn, RegionShown, LazyRebuild, RegionShown, Captions, RegionShown};
        QTest::newRow("lazy rebuild, icons stretched, Navigator copy")
            << 1 << 0 << true << QList<int>{Captions, LazyRebuild, Stretch, Navigator, LazyRebuild, Ring, Captions};
    }

    void sameAsFullRebuilds() { sequence(false); }

    // Start-up, Open or a map variant: the first rebuild already waits to be
    // painted, over a canvas that is still the picture itself.
    void sameFromALazyStart_data()
    {
        QTest::addColumn<int>("mapType");
        QTest::addColumn<int>("titles");
        QTest::addColumn<bool>("grid");
        QTest::addColumn<QList<int>>("steps");
        QTest::newRow("picture, then ring and captions")
            << 1 << 1 << true << QList<int>{Ring, Captions, Special, LazyRebuild, Captions};
        QTest::newRow("picture, no layers over parts of it")
            << 1 << 0 << false << QList<int>{Ring, Mark, LazyRebuild, Ring};
        QTest::newRow("picture, inverted, Navigator copy")
            << 1 << 2 << true << QList<int>{InvertOn, Captions, Navigator, LazyRebuild, Ring};
        QTest::newRow("picture, highlights before the rest is drawn")
            << 1 << 1 << false << QList<int>{Highlight, Highlight, Captions, GridSwitch, Highlight, Captions, Highlight};
        QTest::newRow("picture, a region shown before the rest is drawn")
            << 1 << 1 << true << QList<int>{RegionShown, Highlight, RegionShown, Special, RegionShown};
        QTest::newRow("strategic over a picture file")
            << 5 << 1 << true << QList<int>{Captions, Ring, LazyRebuild, Special};
    }
    void sameFromALazyStart() { sequence(true); }

    void marksRightAfterStartUp_data()
    {
        QTest::addColumn<int>("highlights");
        QTest::addColumn<int>("rings");
        QTest::newRow("a street highlight") << 1 << 0;
        QTest::newRow("a highlight moved twice") << 3 << 0;
        QTest::newRow("the ring moved") << 0 << 1;
        QTest::newRow("highlights and rings") << 2 << 2;
    }

    // Right after start-up the canvas is still its picture, drawn only where
    // it was shown: street highlights and the ring go over the parts under
    // them, not into a copy of the whole canvas, and the map comes out as
    // with full rebuilds.
    void marksRightAfterStartUp()
    {
        QFETCH(int, highlights);
        QFETCH(int, rings);
        MapFixture f;
        CityDataBuilder::fill(m_model, QDate(2024, 1, 1), f.doc);
        f.doc.AppFolder = f.dir.path();
        f.doc.MapType = 1;
        f.doc.TitlesDirection = 1;
        f.doc.Options.grid = true;
        f.doc.Options.objectCaptions = false;
        LayeredScene lazy(f.doc, m_picture), full(f.doc, m_picture);
        lazy.scene.reDrawLazily();
        full.scene.reDraw();
        const QRect shown(600, 400, 500, 350);
        const auto painted = [&](MapScene &scene, const QRect &part) {
            QImage surface(part.size(), QImage::Format_RGB32);
            QPainter p(&surface);
            scene.paint(p, QRect(QPoint(), part.size()), -part.topLeft());
            return surface;
        };
        QCOMPARE(painted(lazy.scene, shown), painted(full.scene, shown));
        const StreetPen pen = StreetPen::highlight();
        QList<QLine> last;
        // The first street is the ring road round the whole map.
        for (int street = 1; street <= highlights; ++street) {
            const QList<QLine> lines = StreetPainter::streetLines(f.doc, street);
            QVERIFY(!lines.isEmpty());
            markLines(lazy.scene, last + lines);
            StreetPainter::drawLines(full.scene.canvas().image(), last, pen);
            StreetPainter::drawLines(full.scene.canvas().image(), lines, pen);
            last = lines;
        }
        for (int n = 1, moved = 0; n <= f.doc.Objects.upper() && moved < rings; ++n)
            if (lazy.scene.icons().exists(n)) {
                lazy.scene.HighlightIcon(n);
                full.scene.HighlightIcon(n);
                ++moved;
            }
        QVERIFY(lazy.scene.heldImageBytes() < 2 * m_picture.sizeInBytes());
        QVERIFY(lazy.scene.hasUnsettledParts());
        QCOMPARE(painted(lazy.scene, shown), painted(full.scene, shown));
        QCOMPARE(lazy.scene.canvasImage(), full.scene.canvasImage());
    }

private:
    void sequence(bool lazyStart)
    {
        QFETCH(int, mapType);
        QFETCH(int, titles);
        QFETCH(bool, grid);
        QFETCH(QList<int>, steps);

        MapFixture f;
        CityDataBuilder::fill(m_model, QDate(2024, 1, 1), f.doc);
        f.doc.AppFolder = f.dir.path();
        f.doc.MapType = mapType;
        f.doc.TitlesDirection = titles;
        f.doc.Options.grid = grid;
        f.doc.Options.objectCaptions = false;
        QVERIFY(f.doc.ObjectCount > 20);
        // The active object in the middle of the shown part.
        const QRect shown(600, 400, 500, 350);
        int active = 0;
        for (int n = 1; n <= f.doc.Objects.upper() && !active; ++n)
            if (f.doc.Objects.has(n) && shown.contains(QPointF(f.doc.Objects[n].objx, f.doc.Objects[n].objy).toPoint()))
                active = n;
        QVERIFY(active);
        f.doc.ActiveObject = active;
        QVERIFY(f.doc.RegionCount > 3);

        LayeredScene lazy(f.doc, m_picture), full(f.doc, m_picture);
        auto painted = [](MapScene &scene, const QRect &part) {
            QImage surface(part.size(), QImage::Format_RGB32);
            surface.fill(Qt::black);
            QPainter p(&surface);
            scene.paint(p, QRect(QPoint(), part.size()), -part.topLeft());
            return surface;
        };
        if (lazyStart) {
            QCOMPARE(lazy.scene.canvas().heldBytes(), m_picture.sizeInBytes());
            lazy.scene.reDrawLazily();
            full.scene.reDraw();
            QVERIFY(lazy.scene.hasUnsettledParts());
            // A corner far from the layers, then the middle, before anything else.
            QCOMPARE(painted(lazy.scene, QRect(0, 0, 130, 70)), painted(full.scene, QRect(0, 0, 130, 70)));
            QCOMPARE(painted(lazy.scene, shown), painted(full.scene, shown));
        } else {
            lazy.scene.reDraw();
            full.scene.reDraw();
        }
        QCOMPARE(lazy.scene.canvasImage(), full.scene.canvasImage());

        int other = active;
        int street = 0;
        int region = 0;
        QList<QLine> lastLines;  // the highlight on the canvas, gone with a rebuild as in the street list
        connect(&lazy.scene, &MapScene::canvasCleared, this, [&lastLines] { lastLines.clear(); });
        bool stretched = false;
        bool lazyRan = false;
        for (int i = 0; i < steps.size(); ++i) {
            const int step = steps.at(i);
            bool iconsOnly = false;
            switch (step) {
            case Captions:
                f.doc.Options.objectCaptions = !f.doc.Options.objectCaptions;
                iconsOnly = true;
                break;
            case Special:
                f.doc.Options.special = !f.doc.Options.special;
                iconsOnly = true;
                break;
            case HideFirstType:
                f.doc.ObjectTypes[1].ObjVisible = !f.doc.ObjectTypes[1].ObjVisible;
                f.doc.ActiveObject = 0;
                iconsOnly = true;
                break;
            case Ring:
                do
                    other = other % f.doc.Objects.upper() + 1;
                while (!f.doc.Objects.has(other) || !shown.contains(QPointF(f.doc.Objects[other].objx,
                                                                             f.doc.Objects[other].objy).toPoint()));
                f.doc.ActiveObject = other;
                lazy.scene.HighlightIcon(other);
                full.scene.HighlightIcon(other);
                break;
            case InvertOn:
                for (MapScene *s : {&lazy.scene, &full.scene}) {
                    s->setInvertMap(true);
                    s->InvertCanvas();
                }
                break;
            case Stretch:
                stretched = !stretched;
                lazy.scene.icons().strechIcons(1.5, stretched);
                full.scene.icons().strechIcons(1.5, stretched);
                break;
            case Mark:
                for (MapScene *s : {&lazy.scene, &full.scene}) {
                    QPainter p(&s->canvas().image());
                    RasterOp::apply(p, RasterOp::NotXor);
                    p.setPen(QPen(Qt::red, 4));
                    p.drawLine(0, 0, 1900, 1400);
                }
                break;
            case Highlight: {
                // What the street list does: the old highlight off, the next on.
                const StreetPen pen = StreetPen::highlight();
                street = street % f.doc.Streets.upper() + 1;
                const QList<QLine> lines = StreetPainter::streetLines(f.doc, street);
                QVERIFY(!lines.isEmpty());
                const bool couldRedrawIcons = lazy.scene.canRedrawIconsOnly();
                markLines(lazy.scene, lastLines + lines);
                StreetPainter::drawLines(full.scene.canvas().image(), lastLines, pen);
                StreetPainter::drawLines(full.scene.canvas().image(), lines, pen);
                QCOMPARE(lazy.scene.canRedrawIconsOnly(), couldRedrawIcons);
                lastLines = lines;
                break;
            }
            case RegionShown: {
                region = region % f.doc.RegionCount + 1;
                Region &r = f.doc.Regions[region];
                r.rVisible = !r.rVisible;
                lazy.scene.reDrawArea(RegionPainter::fillArea(r));
                full.scene.reDraw();
                lazyRan = lazyRan || lazy.scene.hasUnsettledParts();
                break;
            }
            case GridSwitch:
                f.doc.Options.grid = !f.doc.Options.grid;
                lazy.scene.reDrawLazily();
                full.scene.reDraw();
                lazyRan = lazyRan || lazy.scene.hasUnsettledParts();
                break;
            case Rebuild:
                lazy.scene.reDraw();
                full.scene.reDraw();
                break;
            case LazyRebuild:
                lazy.scene.reDrawLazily();
                full.scene.reDraw();
                lazyRan = lazyRan || lazy.scene.hasUnsettledParts();
                break;
            case Navigator: {
                QImage copies[2];
                for (int k : {0, 1}) {
                    MapScene &s = k ? full.scene : lazy.scene;
                    auto c = connect(&s, &MapScene::navigatorCopyRequested, this,
                                     [&copies, k](const QImage &image) { copies[k] = image; });
                    s.setUpdateNavigator(true);
                    if (k)
                        s.reDraw();
                    else
                        s.reDrawLazily();
                    s.setUpdateNavigator(false);
                    disconnect(c);
                }
                QVERIFY(!copies[0].isNull());
                QCOMPARE(copies[0], copies[1]);
                break;
            }
            }
            if (iconsOnly) {
                lazy.scene.reDrawIcons();
                full.scene.reDraw();
                lazyRan = lazyRan || lazy.scene.hasUnsettledParts();
            }
            // What the user sees first, then after a scroll, then what a
            // reader of the whole canvas gets; the ring moved in between
            // settles only where it is drawn.
            const QRect part = shown.translated(i * 37 - 50, i * 23 - 40);
            QCOMPARE(painted(lazy.scene, part), painted(full.scene, part));
            QCOMPARE(painted(lazy.scene, part.translated(450, 0)), painted(full.scene, part.translated(450, 0)));
            if (i % 2)
                QCOMPARE(lazy.scene.canvasImage(), full.scene.canvasImage());
        }
        QVERIFY(lazyRan);  // the lazy rebuild was taken at least once
        QCOMPARE(lazy.scene.canvasImage(), full.scene.canvasImage());
        QCOMPARE(lazy.scene.highlightedIcon(), full.scene.highlightedIcon());
        QVERIFY(!lazy.scene.hasUnsettledParts());
    }

private slots:
    void drawsOnlyWhatIsShown()
    {
        // Captions switched on draw nothing until painted, then just the
        // painted part's squares: the rest of the canvas still has none.
        MapFixture f;
        simpleWhiteMap(f, QSize(2000, 400));
        f.addObject("Shop", "Mill by the bridge", 100, 100);
        f.addObject("Shop", "Far mill", 1800, 100);
        MapScene scene(f.doc);
        scene.icons().rebuild(f.doc);
        scene.reDraw();
        const QImage before = scene.canvasImage();
        f.doc.Options.objectCaptions = true;
        scene.reDrawIcons();
        QVERIFY(scene.hasUnsettledParts());
        QCOMPARE(scene.pipeline().lastRun().contains(QStringLiteral("clear")), false);

        QImage surface(400, 300, QImage::Format_RGB32);
        QPainter p(&surface);
        scene.paint(p, surface.rect(), QPoint());
        p.end();
        QVERIFY(scene.hasUnsettledParts());
        QVERIFY(surface.copy(0, 130, 400, 40) != before.copy(0, 130, 400, 40));  // the near caption
        const QRect far(1650, 130, 350, 40);
        // The far caption only once the canvas is read.
        const QImage whole = scene.canvasImage();
        QVERIFY(whole.copy(far) != before.copy(far));
        QVERIFY(!scene.hasUnsettledParts());
    }

    void captionsGoOverTheLayers()
    {
        // Captions switched on are written over the canvas as it is: the
        // layers under them are not drawn again. Switched off, they are
        // where the captions were.
        MapFixture f;
        simpleWhiteMap(f, QSize(600, 400));
        f.addObject("Shop", "Mill by the bridge", 100, 100);
        MapScene scene(f.doc);
        int layerRuns = 0;
        scene.pipeline().add(RedrawSlot::Regions, QStringLiteral("counted"), [&](RenderTarget &) { ++layerRuns; });
        scene.icons().rebuild(f.doc);
        scene.reDraw();
        const QImage without = scene.canvasImage();
        const int afterRebuild = layerRuns;

        f.doc.Options.objectCaptions = true;
        scene.reDrawIcons();
        const QImage with = scene.canvasImage();
        QCOMPARE(layerRuns, afterRebuild);
        QVERIFY(with != without);

        f.doc.Options.objectCaptions = false;
        scene.reDrawIcons();
        QCOMPARE(scene.canvasImage(), without);
        QVERIFY(layerRuns > afterRebuild);
    }

    void lazyRebuildDrawsOnlyWhatIsShown()
    {
        // A map variant chosen: nothing is drawn until painted, then only
        // the painted part; a reader of the canvas gets all of it.
        MapFixture f;
        simpleWhiteMap(f, QSize(2000, 400));
        f.doc.Options.grid = true;
        MapScene eager(f.doc);
        eager.reDraw();
        const QImage expected = eager.canvasImage();
        MapScene scene(f.doc);
        int mt = MapVariants::Strategic;
        scene.setMap(mt);
        mt = MapVariants::Simple;
        scene.setMap(mt);
        QVERIFY(scene.hasUnsettledParts());
        QCOMPARE(scene.pipeline().lastRun().contains(QStringLiteral("clear")), false);
        QImage surface(400, 300, QImage::Format_RGB32);
        QPainter p(&surface);
        scene.paint(p, surface.rect(), QPoint());
        p.end();
        QCOMPARE(surface, expected.copy(0, 0, 400, 300));
        QVERIFY(scene.hasUnsettledParts());
        QCOMPARE(scene.canvasImage(), expected);
        QVERIFY(!scene.hasUnsettledParts());
    }

    void fullRebuildWhenTheNavigatorWantsACopy()
    {
        MapFixture f;
        f.doc.MapType = 0;
        f.addObject("Shop", "Mill", 100, 100);
        MapScene scene(f.doc);
        scene.icons().rebuild(f.doc);
        scene.setUpdateNavigator(true);
        scene.reDraw();
        int copies = 0;
        connect(&scene, &MapScene::navigatorCopyRequested, this, [&] { ++copies; });
        f.doc.Options.objectCaptions = true;
        scene.reDrawIcons();
        QCOMPARE(copies, 1);
        QVERIFY(!scene.hasUnsettledParts());
    }

    void rebuildFromAClosingMenuWaits()
    {
        // "Invert Map" off from a menu that is closing: the rebuild waits
        // for the event loop, so the menu goes first; a reader meanwhile
        // gets the rebuilt canvas all the same. Triggered otherwise, it
        // runs at once.
        MapFixture f;
        simpleWhiteMap(f, QSize(600, 400));
        ScriptedPlatform platform;
        MapView view(f.doc, platform);
        QMenu menu;
        view.addViewMenuItems(&menu);
        view.reDraw();
        const QImage plain = view.canvas();
        QAction *invert = view.actions().invertMap();
        const QMenu *holder = nullptr;
        for (QObject *o : invert->associatedObjects())
            if (auto *m = qobject_cast<QMenu *>(o))
                holder = m;
        QVERIFY(holder);
        const auto turnOn = [&] {
            QTest::qWait(1);
            invert->trigger();  // inverting draws nothing anew
            QCOMPARE(view.scene().canvasImage().pixel(10, 10), qRgb(0, 0, 0));
        };

        turnOn();
        const QImage inverted = view.canvas();
        emit const_cast<QMenu *>(holder)->aboutToHide();
        invert->trigger();
        QVERIFY(view.scene().reDrawPending());
        QImage surface(200, 100, QImage::Format_RGB32);
        {
            QPainter p(&surface);
            view.scene().paint(p, surface.rect(), QPoint());
        }
        QCOMPARE(surface, inverted.copy(0, 0, 200, 100));  // painted as it was
        QCOMPARE(view.canvas(), plain);
        QVERIFY(!view.scene().reDrawPending());

        turnOn();
        emit const_cast<QMenu *>(holder)->aboutToHide();
        invert->trigger();
        QTRY_VERIFY(!view.scene().reDrawPending());  // the event loop ran it
        QCOMPARE(view.scene().canvasImage(), plain);

        turnOn();
        invert->trigger();  // no menu closing: at once
        QVERIFY(!view.scene().reDrawPending());
        QCOMPARE(view.scene().canvasImage(), plain);
    }

    void gridIsDrawnAsItIsPainted()
    {
        // "Grid" is a full rebuild drawn where the map is painted or read,
        // from a menu or not: nothing for the window to wait for.
        MapFixture f;
        simpleWhiteMap(f, QSize(600, 400));
        ScriptedPlatform platform;
        MapView view(f.doc, platform);
        QMenu menu;
        view.addViewMenuItems(&menu);
        view.reDraw();
        const QImage plain = view.canvas();
        QAction *grid = view.actions().grid();
        grid->trigger();
        QVERIFY(view.scene().hasUnsettledParts());
        QVERIFY(!view.scene().reDrawPending());
        QCOMPARE(view.scene().canvasImage().pixel(237, 100), qRgb(0, 255, 0));
        grid->trigger();
        QVERIFY(view.scene().hasUnsettledParts());
        QCOMPARE(view.scene().canvasImage(), plain);
    }
};

QTEST_MAIN(TestIconRedraw)
#include "tst_iconredraw.moc"
