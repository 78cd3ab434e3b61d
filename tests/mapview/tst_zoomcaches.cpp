// SPDX-License-Identifier: GPL-3.0-or-later
// What makes the zoomed-out map cheap to paint: the icons composed into
// tiles once per zoom, and the halved copies of the canvas made on a worker
// thread. Each is checked against the plain drawing, after the edits that
// a stale copy would show wrongly.
#include "navigatorfixture.h"

#include "mapview/mapview.h"
#include "mapview/zoompyramid.h"
#include "support/pictures.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>

using namespace moravel;
using namespace moravel::test;

namespace {

int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The largest channel difference of two pictures of the same size, and how
// many pixels differ at all.
struct Difference
{
    int largest = 0;
    int pixels = 0;
};

Difference difference(const QImage &a, const QImage &b)
{
    Difference d;
    if (a.size() != b.size())
        return {255, -1};
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const int c = channelDistance(a.pixel(x, y), b.pixel(x, y));
            d.largest = std::max(d.largest, c);
            d.pixels += c > 0;
        }
    return d;
}

// A 2000 x 1720 map of coloured blocks in a 400 x 300 view, with a few
// hundred icons of three kinds piled up where the map is zoomed out: opaque
// shops, opaque schools and soft-edged halos that let the icons behind them
// show through.
struct Piled : NavigatorFixture
{
    QList<int> shops, schools, halos;
    QList<int> pile;  // in the middle of the view, back to front

    Piled()
    {
        QImage halo(17, 13, QImage::Format_ARGB32);
        halo.fill(Qt::transparent);
        {
            QPainter p(&halo);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 160, 40, 150));
            p.drawEllipse(QRectF(0.5, 0.5, 16, 12));
        }
        halo.save(f.path(QStringLiteral("icons/halo.png")));
        f.addType(QStringLiteral("Halo"), QStringLiteral("halo.png"), true);
        QRandomGenerator random(27);
        for (int i = 0; i < 600; ++i) {
            const float x = float(random.bounded(1960) + 20), y = float(random.bounded(1680) + 20);
            if (i % 3 == 0)
                shops << addShop(x, y);
            else if (i % 3 == 1)
                schools << f.addObject(QStringLiteral("School"), QStringLiteral("School"), x, y);
            else
                halos << f.addObject(QStringLiteral("Halo"), QStringLiteral("Halo"), x, y);
        }
        // A pile of all three where the view looks, a few pixels apart.
        for (int i = 0; i < 5; ++i) {
            const float x = 990.0f + 6.0f * float(i), y = 850.0f + 4.0f * float(i);
            pile << (i % 2 == 0 ? addShop(x, y)
                                : f.addObject(i == 1 ? QStringLiteral("Halo") : QStringLiteral("School"),
                                              QStringLiteral("Pile"), x, y));
        }
        view->show();
        ready();
    }
    QImage shot(bool tiles)
    {
        view->scene().iconTiles().setEnabled(tiles);
        return view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    int typeNamed(const QString &name) const
    {
        for (int t = 1; t <= f.doc.ObjectTypes.upper(); ++t)
            if (f.doc.ObjectTypes[t].ObjName == name)
                return t;
        return 0;
    }
};

// How far a zoomed-out screen is from the canvas it shows: each screen
// pixel against the average of the map pixels it stands for, the frame of
// the focus and the map's edges left out.
Difference fromCanvas(MapView &view, const QImage &shot)
{
    const QImage &canvas = view.scene().canvasImage();
    const double zoom = view.zoom();
    const QRectF shown(QPointF(view.viewport().offset()), view.viewport().shownCanvasSize());
    const QRect inside = view.rect().adjusted(3, 3, -3, -3);
    Difference d;
    qint64 total = 0;
    int counted = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            if (!shown.adjusted(2, 2, -2, -2).contains(QPointF(x, y)) || !inside.contains(x, y))
                continue;
            const QRect from =
                QRectF(view.viewport().toMap(QPoint(x, y)), QSizeF(1 / zoom, 1 / zoom)).toAlignedRect() & canvas.rect();
            int r = 0, g = 0, b = 0, count = 0;
            for (int my = from.top(); my <= from.bottom(); ++my)
                for (int mx = from.left(); mx <= from.right(); ++mx) {
                    const QRgb c = canvas.pixel(mx, my);
                    r += qRed(c), g += qGreen(c), b += qBlue(c), ++count;
                }
            const int c = channelDistance(shot.pixel(x, y), qRgb(r / count, g / count, b / count));
            d.largest = std::max(d.largest, c);
            total += c;
            ++counted;
        }
    // The mean, in `pixels`.
    d.pixels = counted ? int(total / counted) : 255;
    return d;
}

// Squares of 32 x 32 in colours of their own: coarse enough that a view
// sampling the canvas instead of averaging it is close on the whole.
QImage squares(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x / 32 * 71 + 30) & 0xff, (y / 32 * 29 + 90) & 0xff, ((x / 32 + y / 32) * 13) & 0xff));
    return image;
}

enum class Change { Everything, LargePart, SmallPart };

enum class Edit { None, Moved, Added, Removed, ToFront, TypeHidden, SpecialOnly, Scrolled, Rezoomed };

} // namespace

Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Change)

class TestZoomCaches : public QObject
{
    Q_OBJECT

private slots:
    // The tiles show what drawing the icons one by one shows, after a
    // change made while they were kept: a tile left stale shows the old
    // picture where the change is.
    void iconTilesMatchThePlainDrawing_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<Edit>("edit");
        const QList<QPair<const char *, double>> zooms{{"1/8", 0.125}, {"1/4", 0.25}, {"1/3", 1.0 / 3}, {"1/2", 0.5}};
        const QList<QPair<const char *, Edit>> edits{{"as shown", Edit::None},
                                                     {"icon moved", Edit::Moved},
                                                     {"icon added", Edit::Added},
                                                     {"icon removed", Edit::Removed},
                                                     {"icon to the front", Edit::ToFront},
                                                     {"type hidden", Edit::TypeHidden},
                                                     {"special only", Edit::SpecialOnly},
                                                     {"scrolled", Edit::Scrolled},
                                                     {"zoom changed", Edit::Rezoomed}};
        for (const auto &[zoomName, zoom] : zooms)
            for (const auto &[editName, edit] : edits)
                // The whole map fits the view at 1/8: nothing to scroll.
                if (zoom != 0.125 || edit != Edit::Scrolled)
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(zoomName, editName))) << zoom << edit;
    }
    void iconTilesMatchThePlainDrawing()
    {
        QFETCH(double, zoom);
        QFETCH(Edit, edit);
        Piled z;
        IconLayer &icons = z.view->scene().icons();
        z.view->setZoom(edit == Edit::Rezoomed ? (zoom == 0.5 ? 0.25 : 0.5) : zoom);
        z.view->Enlarge(1003, 861);
        // The map under the icons from its halved copies throughout.
        z.view->grab();
        QTRY_VERIFY(z.view->scene().pyramid().upToDate(z.view->scene().mapSize()));
        const QImage before = z.shot(false);
        z.shot(true);  // the tiles made
        QVERIFY(z.view->scene().iconTiles().tileCount() > 0);
        const QPointF middle(1003, 861);
        const int front = z.pile.last();
        switch (edit) {
        case Edit::None:
            break;
        case Edit::Moved:
            icons.moveIconCentre(front, middle + QPointF(150, 90));
            break;
        case Edit::Added: {
            const int n = z.addShop(float(middle.x() - 60), float(middle.y() + 20));
            icons.createIcon(z.f.doc, n);
            break;
        }
        case Edit::Removed:
            icons.removeIcon(front);
            break;
        case Edit::ToFront:
            icons.bringToFront(z.pile.first());
            break;
        case Edit::TypeHidden:
            z.f.doc.ObjectTypes[z.typeNamed(QStringLiteral("Shop"))].ObjVisible = false;
            z.view->scene().FilterObjects();
            break;
        case Edit::SpecialOnly:
            for (int i = 0; i < z.schools.size(); i += 2)
                z.f.doc.Objects[z.schools.at(i)].special = true;
            z.f.doc.Options.special = true;
            z.view->scene().FilterObjects();
            break;
        case Edit::Scrolled:
            z.view->viewport().scrollBy(QPointF(37, -23));
            break;
        case Edit::Rezoomed:
            z.view->setZoom(zoom);
            break;
        }
        const QImage tiled = z.shot(true);
        const QImage plain = z.shot(false);
        // The edit shows, or the comparison proves nothing.
        if (edit != Edit::None)
            QVERIFY(difference(before, plain).pixels > 20);
        // Soft edges blended into a tile first and then onto the map may
        // round a step apart from blending them onto the map in turn.
        const Difference d = difference(tiled, plain);
        QVERIFY2(d.largest <= 2, qPrintable(QStringLiteral("%1 pixels differ, by up to %2").arg(d.pixels).arg(d.largest)));
    }

    // After a change, the zoomed-out view shows it at once, drawn from the
    // canvas where the halved copies lag behind (a large change is made
    // again on the worker thread, a small one before the paint); once the
    // worker is done, the view is the canvas averaged down, as the copies
    // made afresh give it.
    void pyramidFollowsTheCanvas_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<Change>("change");
        const QList<QPair<const char *, double>> zooms{{"1/2", 0.5}, {"1/4", 0.25}, {"1/8", 0.125}};
        const QList<QPair<const char *, Change>> changes{
            {"everything", Change::Everything}, {"a large part", Change::LargePart}, {"a small part", Change::SmallPart}};
        for (const auto &[zoomName, zoom] : zooms)
            for (const auto &[changeName, change] : changes)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(zoomName, changeName))) << zoom << change;
    }
    void pyramidFollowsTheCanvas()
    {
        QFETCH(double, zoom);
        QFETCH(Change, change);
        NavigatorFixture z;
        z.view->show();
        z.ready();
        z.view->setZoom(zoom);
        z.view->Enlarge(1003, 861);
        MapScene &scene = z.view->scene();
        BackgroundPyramid &pyramid = scene.pyramid();
        z.view->grab();
        QTRY_VERIFY(pyramid.upToDate(scene.mapSize()));

        // Blue where the view looks, and new colours all over or around it.
        const QRect part = change == Change::SmallPart ? QRect(960, 830, 90, 60) : QRect(700, 600, 700, 560);
        if (change != Change::Everything)
            QCOMPARE(qint64(part.width()) * part.height() > BackgroundPyramid::AtOnce, change == Change::LargePart);
        const QRect blue(980, 840, 40, 30);
        const auto paint = [&](QImage &canvas, QPoint origin) {
            QPainter p(&canvas);
            p.translate(-origin);
            if (change == Change::Everything)
                p.drawImage(0, 0, squares(canvas.size()));
            else
                p.drawImage(part.topLeft(), squares(part.size()));
            p.fillRect(blue, Qt::blue);
        };
        if (change == Change::Everything)
            paint(z.view->canvas(), QPoint());
        else
            scene.drawMark({part}, paint);
        const QImage early = z.view->grab().toImage();
        // Large: still at work, so this paint came partly from the canvas.
        QCOMPARE(pyramid.upToDate(scene.mapSize()), change == Change::SmallPart);
        QCOMPARE(early.pixel(z.at(QPointF(blue.center()))), qRgb(0, 0, 255));
        // Not blank anywhere: sampled rather than averaged where it lags,
        // so only close on the whole.
        const Difference rough = fromCanvas(*z.view, early);
        QVERIFY2(rough.pixels <= 12, qPrintable(QStringLiteral("mean %1").arg(rough.pixels)));

        QTRY_VERIFY(pyramid.upToDate(scene.mapSize()));
        const Difference done = fromCanvas(*z.view, z.view->grab().toImage());
        QVERIFY2(done.largest <= 4 && done.pixels <= 1,
                 qPrintable(QStringLiteral("worst %1, mean %2").arg(done.largest).arg(done.pixels)));
        ZoomPyramid fresh;
        for (int level = 1; level <= ZoomPyramid::Levels; ++level)
            QCOMPARE(pyramid.level(level), fresh.level(level, scene.canvasImage()));
    }

    // A result made from a canvas that has since changed all over is not
    // shown; one made before a part changed is, that part excepted.
    void pyramidDropsWhatIsStale_data()
    {
        QTest::addColumn<bool>("everything");
        QTest::newRow("everything changed meanwhile") << true;
        QTest::newRow("a part changed meanwhile") << false;
    }
    void pyramidDropsWhatIsStale()
    {
        QFETCH(bool, everything);
        // Not shown: only the grabs below paint it.
        NavigatorFixture z;
        z.ready();
        z.view->setZoom(0.25);
        z.view->Enlarge(1003, 861);
        MapScene &scene = z.view->scene();
        BackgroundPyramid &pyramid = scene.pyramid();
        z.view->grab();
        QVERIFY(pyramid.busy());
        const QRect blue(980, 840, 40, 30);
        if (everything) {
            QImage &canvas = z.view->canvas();
            QPainter(&canvas).drawImage(0, 0, varied(canvas.size()));
            QPainter(&canvas).fillRect(blue, Qt::blue);
        } else {
            scene.drawMark({blue}, [&](QImage &image, QPoint origin) {
                QPainter(&image).fillRect(blue.translated(-origin), Qt::blue);
            });
        }
        QTRY_VERIFY(!pyramid.busy());
        const QSize size = scene.mapSize();
        if (everything) {
            // The worker's levels went unseen: none is shown yet.
            QVERIFY(pyramid.level(1).isNull());
            QCOMPARE(pyramid.stale(ZoomPyramid::Levels, size), QRegion(QRect(QPoint(), size)));
        } else {
            // The blocks made on the worker are shown; the blue part waits.
            QVERIFY(!pyramid.level(2).isNull());
            QVERIFY(pyramid.stale(2, size).contains(blue));
            QVERIFY(!pyramid.stale(2, size).contains(QRect(100, 100, 8, 8)));
        }
        QCOMPARE(z.view->grab().toImage().pixel(z.at(QPointF(blue.center()))), qRgb(0, 0, 255));
        QTRY_VERIFY(pyramid.upToDate(size));
        ZoomPyramid fresh;
        QCOMPARE(pyramid.level(3), fresh.level(3, scene.canvasImage()));
    }

    // A view closed while the worker is at it waits for it and leaves
    // nothing behind: no thread, no result delivered to what is gone.
    void closingWhileAtWork()
    {
        auto z = std::make_unique<NavigatorFixture>();
        z->ready();
        z->view->setZoom(0.125);
        z->view->grab();
        QVERIFY(z->view->scene().pyramid().busy());
        z.reset();
        QTest::qWait(50);
    }
};

QTEST_MAIN(TestZoomCaches)
#include "tst_zoomcaches.moc"
