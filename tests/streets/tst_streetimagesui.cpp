// SPDX-License-Identifier: GPL-3.0-or-later
// Street photographs on a real map view: the switch, the strip a press
// shows, the mode that consumes nothing, the large photograph and its
// presses, and the switch travelling in the data file.
#include "photofixture.h"

#include "streets/streetimagesui.h"
#include "streets/streetlineoverlay.h"
#include "streets/streetssubsystem.h"

#include "document/datareader.h"
#include "document/datawriter.h"
#include "mapview/mapmode.h"
#include "support/othermode.h"
#include "support/testcity.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>

using namespace moravel;
using namespace moravel::test;

namespace {

// What the matrix does first at every press on the map: the strip goes.
class HidesStrip : public MapMode
{
public:
    explicit HidesStrip(StreetImagesUi &ui) : m_ui(ui) {}
    bool isOn() const override { return true; }
    bool press(Qt::MouseButton, Qt::KeyboardModifiers, QPointF) override
    {
        m_ui.hideThumb();
        return false;
    }

private:
    StreetImagesUi &m_ui;
};

const QColor kNorth(0, 160, 0);
const QColor kEast(200, 120, 0);
const QColor kLarge(90, 0, 140);

// Dot 1 at (300, 250) with photographs toward dot 2 straight above it and
// dot 3 straight to its right; dot 4 has a photograph but no link.
struct PhotoStreets : PhotoMap
{
    std::unique_ptr<StreetImagesUi> ui;
    std::unique_ptr<HidesStrip> hides;

    PhotoStreets()
    {
        picture("street/thumb/north.jpg", QSize(40, 30), kNorth);
        picture("street/thumb/east.gif", QSize(24, 50), kEast);
        picture("street/image/north.jpg", QSize(120, 90), kLarge);
        addDot(300, 250, {{2, "north.jpg"}, {3, "east.gif"}});
        addDot(300, 150);
        addDot(420, 250);
        addDot(100, 400, {{0, "north.jpg"}});
        ui = std::make_unique<StreetImagesUi>(doc, platform, *view);
        ui->attach(shell);
        hides = std::make_unique<HidesStrip>(*ui);
        view->addMode(MapModeSlot::Always, hides.get());
    }
    ~PhotoStreets() { view->removeMode(hides.get()); }

    void switchOn() { ui->showAction()->trigger(); }
    bool stripShown() const
    {
        for (int i = 1; i <= 6; ++i)
            if (ui->thumbShown(i) || ui->lineShown(i))
                return true;
        return false;
    }
};

} // namespace

class TestStreetImagesUi : public QObject
{
    Q_OBJECT
private slots:
    void switchInTheViewMenu()
    {
        PhotoStreets m;
        QAction *a = m.ui->showAction();
        QVERIFY(m.shell.menu(MenuPlace::View)->actions().contains(a));
        QCOMPARE(a->text(), QStringLiteral("Show Street Images"));
        QVERIFY(a->isCheckable());
        QVERIFY(!a->isChecked());
        QVERIFY(!m.ui->mode().isOn());
        m.switchOn();
        QVERIFY(a->isChecked());
        QVERIFY(m.ui->mode().isOn());
        QVERIFY(m.view->isModeOn(MapModeSlot::StreetImages));
        // A view switch, not a change to the city.
        QVERIFY(!m.doc.saveEnabled());
    }

    void pressShowsTheStripOfTheNearestDot()
    {
        PhotoStreets m;
        m.switchOn();
        m.click(QPointF(310, 262));  // nearest to dot 1

        QCOMPARE(m.ui->shownDot(), 1);
        // Dot 2 lies straight above: its thumbnail above it, centred.
        QVERIFY(m.ui->thumbShown(1));
        QCOMPARE(m.ui->thumbRect(1), QRect(280, 120, 40, 30));
        // Dot 3 lies straight to the right: its thumbnail right of it.
        QVERIFY(m.ui->thumbShown(2));
        QCOMPARE(m.ui->thumbRect(2), QRect(420, 225, 24, 50));
        for (int i = 3; i <= 6; ++i) {
            QVERIFY(!m.ui->thumbShown(i));
            QVERIFY(!m.ui->lineShown(i));
        }
        QCOMPARE(m.ui->line(1), QLineF(300, 150, 300, 250));
        QCOMPARE(m.ui->line(2), QLineF(420, 250, 300, 250));

        // On the screen, above the canvas, which keeps the map.
        QCOMPARE(m.shown(QPointF(300, 135)), kNorth.rgb());
        QCOMPARE(m.shown(QPointF(432, 250)), kEast.rgb());
        QCOMPARE(m.shown(QPointF(300, 200)), StreetLineOverlay::colour().rgb());
        QCOMPARE(m.shown(QPointF(360, 250)), StreetLineOverlay::colour().rgb());
        QCOMPARE(m.shown(QPointF(360, 254)), qRgb(255, 255, 255));
        QCOMPARE(m.view->canvas().pixel(300, 200), qRgb(255, 255, 255));
        // A rebuild does not remove them.
        m.view->reDraw();
        QCOMPARE(m.shown(QPointF(300, 135)), kNorth.rgb());

        // The next press on the map shows the strip of its own dot only.
        m.click(QPointF(110, 390));
        QCOMPARE(m.ui->shownDot(), 4);
        QVERIFY(!m.stripShown());  // a photograph but no link
        QCOMPARE(m.shown(QPointF(300, 135)), qRgb(255, 255, 255));
    }

    void slotsThatShowNothing_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<QString>("name");
        QTest::newRow("no link") << 0 << "north.jpg";
        QTest::newRow("no photograph") << 2 << "";
        QTest::newRow("thumbnail missing") << 2 << "missing.jpg";
        QTest::newRow("negative link") << -3 << "north.jpg";
        QTest::newRow("link past the last dot") << 9 << "north.jpg";
    }

    void slotsThatShowNothing()
    {
        QFETCH(int, link);
        QFETCH(QString, name);
        PhotoStreets m;
        m.picture("street/image/missing.jpg", QSize(10, 10), kLarge);  // a large picture is not enough
        m.doc.Matrix[1].r[0] = qint16(link);
        m.doc.Matrix[1].s[0] = name;
        m.switchOn();
        m.click(QPointF(300, 250));
        QCOMPARE(m.ui->shownDot(), 1);
        QVERIFY(!m.ui->thumbShown(1));
        QVERIFY(!m.ui->lineShown(1));
        QVERIFY(m.ui->thumbShown(2));  // the other slot still shows
        QVERIFY(m.ui->lineShown(2));
    }

    void unreadableThumbnailKeepsItsPicture()
    {
        PhotoStreets m;
        m.switchOn();
        m.click(QPointF(300, 250));
        QCOMPARE(m.ui->thumbRect(1).size(), QSize(40, 30));
        // Replaced by something that is no picture: the element keeps the
        // picture it had and is placed and shown as before.
        QVERIFY(test::put(m.path("street/thumb/north.jpg"), "not a picture"));
        m.click(QPointF(300, 250));
        QVERIFY(m.ui->thumbShown(1));
        QCOMPARE(m.ui->thumbRect(1), QRect(280, 120, 40, 30));
    }

    void modeConsumesNothing()
    {
        PhotoStreets m;
        m.switchOn();
        // A left press still starts a drag of the map.
        QTest::mousePress(m.view.get(), Qt::LeftButton, {}, m.at(QPointF(310, 260)));
        QCOMPARE(m.ui->shownDot(), 1);
        QVERIFY(m.view->isPanning());
        QCOMPARE(m.view->referencePoint(), QPointF(310, 260));
        QTest::mouseRelease(m.view.get(), Qt::LeftButton, {}, m.at(QPointF(310, 260)));
        QVERIFY(!m.view->isPanning());
        // A right press still opens the map's pop-up menu.
        QTest::mousePress(m.view.get(), Qt::RightButton, {}, m.at(QPointF(425, 300)));
        QCOMPARE(m.ui->shownDot(), 3);
        QTRY_VERIFY(m.view->popupMenu()->isVisible());
        m.view->popupMenu()->close();
        // And the mode's own answer.
        QVERIFY(!m.ui->mode().press(Qt::LeftButton, {}, QPointF(300, 250)));
        QVERIFY(m.ui->mode().takesModifiedPresses());
    }

    void modifiedPressesDuringADrawingMode_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("shows");
        QTest::newRow("plain: the drawing takes it") << Qt::KeyboardModifiers() << false;
        QTest::newRow("Shift") << Qt::KeyboardModifiers(Qt::ShiftModifier) << true;
        QTest::newRow("Ctrl") << Qt::KeyboardModifiers(Qt::ControlModifier) << true;
        QTest::newRow("Alt") << Qt::KeyboardModifiers(Qt::AltModifier) << true;
    }

    void modifiedPressesDuringADrawingMode()
    {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, shows);
        PhotoStreets m;
        OtherMode route;  // takes every unmodified press
        route.on = true;
        m.view->addMode(MapModeSlot::RouteDrawing, &route);
        m.switchOn();
        m.click(QPointF(300, 250), Qt::LeftButton, modifiers);
        QCOMPARE(route.presses, shows ? 0 : 1);
        QCOMPARE(m.ui->shownDot(), shows ? 1 : 0);
        QCOMPARE(m.ui->thumbShown(1), shows);
        m.view->removeMode(&route);
    }

    void laterDrawingModeStillGetsThePress()
    {
        PhotoStreets m;
        OtherMode region;
        region.on = true;
        m.view->addMode(MapModeSlot::RegionDrawing, &region);
        m.switchOn();
        m.click(QPointF(300, 250));
        QCOMPARE(m.ui->shownDot(), 1);
        QCOMPARE(region.presses, 1);
        m.view->removeMode(&region);
    }

    void switchedOffTheStripStaysUntilTheNextPress()
    {
        PhotoStreets m;
        m.switchOn();
        m.click(QPointF(300, 250));
        QVERIFY(m.ui->thumbShown(1));
        m.ui->showAction()->trigger();
        QVERIFY(!m.ui->showAction()->isChecked());
        QVERIFY(m.ui->thumbShown(1));
        m.click(QPointF(300, 250));
        QVERIFY(!m.stripShown());
        QCOMPARE(m.ui->shownDot(), 1);  // shown last
    }

    void renumberedDotsForgetTheShownDot()
    {
        PhotoStreets m;
        m.switchOn();
        m.click(QPointF(300, 250));
        m.ui->clearShownDot();
        QCOMPARE(m.ui->shownDot(), 0);
        QVERIFY(!m.stripShown());
        QCOMPARE(m.shown(QPointF(300, 135)), qRgb(255, 255, 255));
    }

    void thumbnailClickShowsTheLargePhotograph()
    {
        PhotoStreets m;
        m.switchOn();
        m.click(QPointF(300, 250));
        const QRect thumb = m.ui->thumbRect(1);
        const QPointF reference = m.view->referencePoint();

        m.click(thumb.center());
        QVERIFY(m.ui->pictureShown());
        QCOMPARE(m.ui->pictureRect(), QRect(thumb.topLeft(), QSize(120, 90)));
        // The thumbnail took the click: the strip and the map are as they were.
        QVERIFY(m.ui->thumbShown(1));
        QCOMPARE(m.view->referencePoint(), reference);
        // In front of the strip.
        QCOMPARE(m.shown(thumb.center()), kLarge.rgb());
        QCOMPARE(m.shown(QPointF(300, 205)), kLarge.rgb());  // over the connector

        // A right press keeps it (and opens mnEdit once it has entries).
        QTest::mousePress(m.view.get(), Qt::RightButton, {}, m.at(QPointF(330, 150)));
        QVERIFY(m.ui->pictureShown());
        QVERIFY(!m.view->popupMenu()->isVisible());
        QTest::mouseRelease(m.view.get(), Qt::RightButton, {}, m.at(QPointF(330, 150)));
        QAction copy(QStringLiteral("Copy"));
        m.ui->editMenu()->addAction(&copy);
        QTest::mousePress(m.view.get(), Qt::RightButton, {}, m.at(QPointF(330, 150)));
        QTRY_VERIFY(m.ui->editMenu()->isVisible());
        QVERIFY(m.ui->pictureShown());
        m.ui->editMenu()->close();
        QTest::mouseRelease(m.view.get(), Qt::RightButton, {}, m.at(QPointF(330, 150)));

        // Any other button hides it, and nothing else happens.
        QTest::mouseClick(m.view.get(), Qt::MiddleButton, {}, m.at(QPointF(330, 150)));
        QVERIFY(!m.ui->pictureShown());
        QVERIFY(m.ui->thumbShown(1));
        QCOMPARE(m.view->referencePoint(), reference);
        QCOMPARE(m.shown(QPointF(330, 150)), qRgb(255, 255, 255));
    }

    void pointerOverTheItemsIsNotOverTheMap()
    {
        PhotoStreets m;
        m.switchOn();
        m.click(QPointF(300, 250));
        m.click(m.ui->thumbRect(2).center());
        QVERIFY(!m.ui->pictureShown());  // the east photograph has no large picture
        m.click(m.ui->thumbRect(1).center());
        QVERIFY(m.ui->pictureShown());
        QSignalSpy moved(m.view.get(), &MapView::pointerMovedOnMap);
        QTest::mouseMove(m.view.get(), m.at(QPointF(330, 200)));  // the photograph
        QTest::mouseMove(m.view.get(), m.at(m.ui->thumbRect(2).center()));
        QCOMPARE(moved.size(), 0);
        QTest::mouseMove(m.view.get(), m.at(QPointF(560, 450)));
        QCOMPARE(moved.size(), 1);
    }

    void onlyALeftClickOnAThumbnailOpensIt()
    {
        PhotoStreets m;
        m.switchOn();
        m.click(QPointF(300, 250));
        const QRect thumb = m.ui->thumbRect(1);
        m.click(thumb.center(), Qt::RightButton);
        QVERIFY(!m.ui->pictureShown());
        // Pressed on it, let go elsewhere: no click.
        QTest::mousePress(m.view.get(), Qt::LeftButton, {}, m.at(thumb.center()));
        QTest::mouseRelease(m.view.get(), Qt::LeftButton, {}, m.at(QPointF(500, 400)));
        QVERIFY(!m.ui->pictureShown());
        QVERIFY(m.ui->thumbShown(1));
    }

    void largePictureThatCannotLoadHidesIt()
    {
        PhotoStreets m;
        m.switchOn();
        m.click(QPointF(300, 250));
        m.click(m.ui->thumbRect(1).center());
        QVERIFY(m.ui->pictureShown());
        // The east photograph has a thumbnail only.
        m.click(m.ui->thumbRect(2).center());
        QVERIFY(!m.ui->pictureShown());
        QCOMPARE(m.shown(m.ui->thumbRect(1).center()), kNorth.rgb());
    }

    void doubleClickWithTheSwitchOnStaysTheMaps()
    {
        PhotoStreets m;
        m.switchOn();
        QSignalSpy doubleClicked(m.view.get(), &MapView::mapDoubleClicked);
        // The first click is a press like any other; the second comes as
        // the double-click.
        m.click(QPointF(550, 300));
        QCOMPARE(m.ui->shownDot(), 3);
        QTest::mouseDClick(m.view.get(), Qt::LeftButton, {}, m.at(QPointF(550, 300)));
        QCOMPARE(doubleClicked.size(), 1);
        QCOMPARE(doubleClicked[0][0].toPointF(), QPointF(550, 300));
    }

    void loadForgetsTheStripAndSetsTheSwitch()
    {
        PhotoStreets m;
        m.switchOn();
        m.click(QPointF(300, 250));
        LoadResult none;
        m.ui->afterLoad(none);
        QCOMPARE(m.ui->shownDot(), 0);
        QVERIFY(!m.stripShown());
        QVERIFY(m.ui->showAction()->isChecked());  // the file had no such key

        m.doc.Options.showStreetImages = false;
        LoadResult applied;
        applied.appliedOptions = {OptionId::Grid, OptionId::ShowStreetImages};
        m.ui->afterLoad(applied);
        QVERIFY(!m.ui->showAction()->isChecked());
    }

    void switchSurvivesSaveAndReload_data()
    {
        QTest::addColumn<bool>("on");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }

    void switchSurvivesSaveAndReload()
    {
        QFETCH(bool, on);
        PhotoStreets m;
        m.ui->showAction()->setChecked(on);  // as the menu holds it
        m.doc.Options.showStreetImages = !on;
        m.doc.DataFile = m.path("city.morv");
        m.ui->beforeWrite();
        QVERIFY(m.doc.SaveData(false).ok());
        QVERIFY(test::get(m.doc.DataFile).contains(on ? "<option>p_showstreetimages=1</option>"
                                                      : "<option>p_showstreetimages=0</option>"));

        m.ui->showAction()->setChecked(!on);
        m.doc.Options.showStreetImages = !on;
        const LoadResult loaded = m.doc.LoadData();
        QVERIFY(loaded.ok);
        m.ui->afterLoad(loaded);
        QCOMPARE(m.ui->showAction()->isChecked(), on);
        QCOMPARE(m.ui->mode().isOn(), on);
    }

    // The streets hold the platform: "Copy" needs no other subsystem.
    void copyPutsTheLargePhotographOnTheClipboard()
    {
        PhotoMap m;
        m.picture("street/thumb/north.jpg", QSize(40, 30), kNorth);
        m.picture("street/image/north.jpg", QSize(120, 90), kLarge);
        m.addDot(300, 250, {{2, "north.jpg"}});
        m.addDot(300, 150);
        StreetsSubsystem streets(m.doc, m.platform, *m.view);
        streets.attach(m.shell);
        StreetImagesUi &ui = streets.images();
        const QList<QAction *> entries = ui.editMenu()->actions();
        QCOMPARE(entries.size(), 1);
        QAction *copy = entries.first();
        QCOMPARE(copy->text(), QStringLiteral("Copy"));

        // Nothing shown, nothing copied.
        copy->trigger();
        QVERIFY(m.platform.calls(ScriptedPlatform::Kind::Clipboard).isEmpty());

        ui.showAction()->trigger();
        m.click(QPointF(300, 250));
        QVERIFY(ui.thumbShown(1));
        m.click(ui.thumbRect(1).center());
        QVERIFY(ui.pictureShown());
        copy->trigger();
        const auto calls = m.platform.calls(ScriptedPlatform::Kind::Clipboard);
        QCOMPARE(calls.size(), 1);
        const QImage copied = calls[0].picture.value<QImage>();
        QCOMPARE(copied.size(), QSize(120, 90));
        QCOMPARE(copied.pixel(60, 45), kLarge.rgb());
    }
};

QTEST_MAIN(TestStreetImagesUi)
#include "tst_streetimagesui.moc"
