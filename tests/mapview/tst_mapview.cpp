// SPDX-License-Identifier: GPL-3.0-or-later
// The map widget driven as the user drives it: menus, dialogs through the
// scripted platform, dragging, keys, icons, the pop-up and the modes.
#include "cityview.h"

#include "mapview/findbox.h"
#include "mapview/mapoverlay.h"
#include "mapview/mapview.h"
#include "support/scriptedplatform.h"

#include <QAction>
#include <QApplication>

#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace moravel;
using namespace moravel::test;

namespace {

// A mode that records what reached it.
class FakeMode : public MapMode
{
public:
    // The log is held by reference, so several modes can write to one list and show the order in
    // which they were asked. The list must outlive the mode. With consumes false the mode only
    // observes.
    FakeMode(QString name, QStringList &log, bool consumes = true)
        : name(std::move(name)), m_log(log), m_consumes(consumes)
    {
    }
    const QString name;
    // Plain fields, so that a test can switch a mode at any time, also after it was added to the
    // view.
    bool on = false;
    bool modified = false;
    bool blocks = false;
    bool isOn() const override { return on; }
    bool press(Qt::MouseButton button, Qt::KeyboardModifiers, QPointF map) override
    {
        // Writes for example "route right 30,40", in map coordinates. Every button other than the
        // right one is logged as left.
        m_log.append(QStringLiteral("%1 %2 %3,%4").arg(name).arg(button == Qt::RightButton ? "right" : "left").arg(map.x()).arg(map.y()));
        // True ends the press here; false lets it go on to the modes after this one and, in the
        // end, to the map.
        return m_consumes;
    }
    bool takesModifiedPresses() const override { return modified; }
    bool blocksIcons() const override { return blocks; }

private:
    QStringList &m_log;
    bool m_consumes;
};

// A marker-like item above the map that takes presses inside its square.
class FakeOverlay : public MapOverlay
{
public:
    explicit FakeOverlay(QRectF area) : m_area(area) {}
    QStringList log;
    void paint(QPainter &, const QRectF &, QPoint) override {}
    bool contains(QPointF map) const override { return m_area.contains(map); }
    bool press(Qt::MouseButton, Qt::KeyboardModifiers, QPointF map) override
    {
        // Presses and double-clicks share one list, so a test sees both what arrived and in which
        // order.
        log.append(QStringLiteral("press %1,%2").arg(map.x()).arg(map.y()));
        return true;
    }
    void doubleClick(Qt::MouseButton, Qt::KeyboardModifiers, QPointF map) override
    {
        log.append(QStringLiteral("double %1,%2").arg(map.x()).arg(map.y()));
    }

private:
    QRectF m_area;
};

// Searches depth first and compares the whole caption, so "Sharper Map" is found inside "Change
// Map" inside "Map". The first match wins. Tests use the result at once, so the caption must be
// exact.
QAction *findAction(const QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions()) {
        if (a->text() == text)
            return a;
        if (a->menu())
            if (QAction *inner = findAction(a->menu(), text))
                return inner;
    }
    // Null also tells the calling level that this submenu had no match, and the search goes on
    // with the next entry.
    return nullptr;
}

// The window system's order: press, release, then the double-click in place
// of the second press (QTest sends only the last).
void doubleClick(QWidget *w, QPoint at)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    QTest::mouseDClick(w, Qt::LeftButton, {}, at);
}

// Lists the direct entries in menu order; submenus are not entered, which is why the tests ask for
// each submenu by itself.
QStringList captions(const QMenu *menu)
{
    QStringList texts;
    for (QAction *a : menu->actions())
        texts.append(a->text());
    return texts;
}

} // namespace

class TestMapView : public QObject
{
    Q_OBJECT

    struct Setup : CityView
    {
        // Takes the place of the window's View menu; the view fills it in the constructor, and
        // action() searches it.
        QMenu viewMenu;

        // A 400 by 300 view on a 2000 by 1500 map unless a test says otherwise. The canvas can
        // then be scrolled from 0 to -1600 across and from 0 to -1200 down.
        explicit Setup(QSize map = QSize(2000, 1500)) : CityView(map, QSize(400, 300))
        {
            QVERIFY(show());
            view->addViewMenuItems(&viewMenu);
        }
        QAction *action(const QString &text) { return findAction(&viewMenu, text); }
        // The map's top left corner in widget coordinates, so it is zero or negative once
        // scrolled. A map point is a widget point minus this.
        QPointF canvasPos() { return QPointF(view->viewport().canvasLeft(), view->viewport().canvasTop()); }
    };

private slots:
    void viewportIsTheWidget()
    {
        Setup s;
        QCOMPARE(s.view->viewport().viewportSize(), QSize(400, 300));
        s.view->Enlarge(1999, 1499);
        // Enlarge centres the given map point and then clamps. 200 - 1999 = -1799 is held at 400 -
        // 2000 = -1600, and 150 - 1499 = -1349 at 300 - 1500 = -1200.
        QCOMPARE(s.canvasPos(), QPointF(-1600, -1200));
        s.view->resize(500, 320);
        QCOMPARE(s.view->viewport().viewportSize(), QSize(500, 320));
        QCOMPARE(s.canvasPos(), QPointF(-1600, -1200));  // not re-clamped on resize
        s.view->Enlarge(1999, 1499);
        // With the new size the limits are 500 - 2000 = -1500 and 320 - 1500 = -1180.
        QCOMPARE(s.canvasPos(), QPointF(-1500, -1180));
    }

    void paintsTheVisiblePart()
    {
        Setup s(QSize(1000, 800));
        s.f.doc.BackColor = 0x000000ff;  // red
        s.view->reDraw();
        s.view->Enlarge(500, 400);
        const QImage shot = s.view->grab().toImage();
        QCOMPARE(shot.size(), QSize(400, 300));
        // The document keeps red in the lowest byte and a QRgb keeps it in the third, so 0x0000ff
        // has to arrive as 0xff0000. The mask drops the alpha byte.
        QCOMPARE(shot.pixel(200, 150) & 0xffffff, 0xff0000u);
    }

    // With the keyboard's focus the view is framed in the highlight colour,
    // lined inside; without it the map reaches the edge.
    void focusFrame()
    {
        Setup s(QSize(1000, 800));
        s.f.doc.BackColor = 0x000000ff;  // red
        s.view->reDraw();
        s.view->Enlarge(500, 400);
        QPalette palette = s.view->palette();
        // Colours that appear nowhere on the red map, so a pixel tells at once whether it belongs
        // to the frame, the lining or the map.
        palette.setColor(QPalette::Highlight, QColor(0, 0, 200));
        palette.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
        s.view->setPalette(palette);
        // A second widget in the same window that can take the focus away from the view.
        QWidget other(s.view->window());
        other.setFocusPolicy(Qt::StrongFocus);
        other.setGeometry(100, 100, 1, 1);  // away from the pixels looked at
        other.show();
        // A widget has the keyboard's focus only while its window is the active one, so without
        // this the hasFocus() check could fail.
        QApplication::setActiveWindow(s.view->window());

        // The frame is two pixels wide: 0 and 1 from the left, 298 and 299 at the bottom. The
        // lining is the third pixel, 2 from the left and 397 from the right in a view 400 wide.
        const QList<QPoint> edge = {{0, 0}, {1, 150}, {399, 299}, {200, 298}};
        const QList<QPoint> lining = {{2, 2}, {2, 150}, {397, 200}};
        s.view->setFocus();
        QVERIFY(s.view->hasFocus());
        QImage shot = s.view->grab().toImage();
        for (QPoint p : edge)
            QVERIFY2(QColor(shot.pixel(p)) == QColor(0, 0, 200), qPrintable(QString("%1,%2 %3").arg(p.x()).arg(p.y()).arg(QColor(shot.pixel(p)).name())));
        for (QPoint p : lining)
            QCOMPARE(QColor(shot.pixel(p)), QColor(255, 255, 255));
        QCOMPARE(QColor(shot.pixel(200, 150)), QColor(255, 0, 0));

        other.setFocus();
        QVERIFY(!s.view->hasFocus());
        // The grabbed image is a snapshot, so a new one is needed after the focus has gone. Frame
        // and lining points must both show the map now.
        shot = s.view->grab().toImage();
        for (QPoint p : edge + lining)
            QCOMPARE(QColor(shot.pixel(p)), QColor(255, 0, 0));
    }

    void changeMapMenu()
    {
        Setup s;
        // The captions are compared as one list, so a changed order, a lost entry and an extra one
        // all fail here.
        QCOMPARE(captions(&s.viewMenu), (QStringList{"Map", "Object Captions", "Special Objects Only",
                                                      "Show map while moving", "Strech icons"}));
        const QMenu *map = s.action("Map")->menu();
        QCOMPARE(captions(map), (QStringList{"Change Map", "Back Color...", "Invert Map", "Grid", "Update Navigator"}));
        const QMenu *change = s.action("Change Map")->menu();
        QCOMPARE(captions(change), (QStringList{"Default Map", "Simple Map", "Sharper Map", "Night Map", "Strategic",
                                                "Original", "Custom..."}));
        QCOMPARE(captions(s.action("Strech icons")->menu()), (QStringList{"100%", "50%", "25%"}));
        // Reads the marks anew at each call. The list it returns would hold two names if an old
        // mark were left standing beside the new one.
        auto checked = [&] {
            QStringList on;
            for (QAction *a : change->actions())
                if (a->isChecked())
                    on.append(a->text());
            return on;
        };
        QCOMPARE(checked(), QStringList{"Default Map"});  // before any file is read

        s.f.writePreparedMaps(QSize(2000, 1500));
        // Takes away the night map's file alone, so choosing that entry later fails to load while
        // the sharper map still works.
        QFile::remove(s.f.path("msfrag.dll"));
        s.action("Sharper Map")->trigger();
        QCOMPARE(checked(), QStringList{"Sharper Map"});
        QCOMPARE(s.f.doc.MapType, 2);
        s.action("Night Map")->trigger();  // missing: the sharper picture stays
        QCOMPARE(checked(), QStringList{"Night Map"});
        // This is the colour of the sharper map: a failed load moves the menu's mark but leaves
        // the picture on the canvas.
        QCOMPARE(s.view->canvas().pixel(500, 500), qRgb(200, 40, 40));
        s.action("Night Map")->trigger();  // choosing the checked entry keeps its mark
        QCOMPARE(checked(), QStringList{"Night Map"});
    }

    void customPicture()
    {
        Setup s;
        const QString picture = s.f.path("own.bmp");
        // Only 50 by 50 on a map of 2000 by 1500, so the pixel checked later, (10,10), has to lie
        // inside it.
        QVERIFY(solid(QSize(50, 50), QColor(0, 128, 0)).save(picture, "BMP"));
        // Answers are queued before the action is triggered, because the dialog asks for its
        // answer while trigger() is still running. The empty name stands for a cancelled dialog.
        s.platform.queueOpenFile(QString());  // cancelled
        s.action("Custom...")->trigger();
        QCOMPARE(s.f.doc.BackPicture, QString());
        QVERIFY(!s.action("Custom...")->isChecked());
        // Choosing the entry may already have moved the mark, so after a cancel it has to be back
        // on the map type still in use.
        QVERIFY(s.action("Default Map")->isChecked());

        s.platform.queueOpenFile(picture);
        s.action("Custom...")->trigger();
        QCOMPARE(s.f.doc.BackPicture, picture);
        QCOMPARE(s.f.doc.MapType, 6);
        QVERIFY(s.action("Custom...")->isChecked());
        QCOMPARE(s.view->canvas().pixel(10, 10), qRgb(0, 128, 0));
        const auto calls = s.platform.calls(ScriptedPlatform::Kind::OpenFile);
        // The cancelled call is recorded too, so the second one, at index 1, is the one that gave
        // a picture.
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls.at(1).filter, QStringLiteral("Picture Files|*.jpg;*.jpeg;*.gif;*.bmp"));
        QCOMPARE(calls.at(1).title, QStringLiteral("Open Picture for Background"));
        QVERIFY(!s.f.doc.saveEnabled());  // not a change to the document
    }

    void backColor()
    {
        Setup s;
        s.f.doc.BackColor = 0x00112233;
        // The cancel comes first and against a known colour, so a dialog result taken over by
        // mistake would change 0x00112233.
        s.platform.queueColourCancel();
        s.action("Back Color...")->trigger();
        QCOMPARE(s.f.doc.BackColor, 0x00112233);
        s.platform.queueColour(0x000000ff);
        s.action("Back Color...")->trigger();
        QCOMPARE(s.f.doc.BackColor, 0x000000ff);
        // Red in the lowest byte of the document's colour, and already on the canvas: the command
        // redraws without a separate call.
        QCOMPARE(s.view->canvas().pixel(100, 100), qRgb(255, 0, 0));
    }

    void invertMap()
    {
        Setup s;
        s.view->reDraw();
        // This image may share the canvas's pixels, but QImage copies on write, so it keeps the
        // state before the inversion.
        const QImage normal = s.view->canvas();
        s.action("Invert Map")->trigger();
        // Black here means that the pixel was white before, since inverting turns each channel c
        // into 255 - c.
        QCOMPARE(s.view->canvas().pixel(100, 100), qRgb(0, 0, 0));
        s.view->reDraw();
        QCOMPARE(s.view->canvas().pixel(100, 100), qRgb(0, 0, 0));  // every rebuild comes out inverted
        s.action("Invert Map")->trigger();
        // The second use takes the inversion back, and the whole canvas has to match, not just one
        // pixel.
        QCOMPARE(s.view->canvas(), normal);
    }

    void viewSwitchesAndOptions()
    {
        Setup s(QSize(551, 240));
        s.action("Grid")->trigger();
        QVERIFY(s.f.doc.Options.grid);
        // Not-xor sets the bits in which the two colours agree. White 0xffffff and green 0x00ff00
        // agree only in the green byte, so the line comes out as 0x00ff00.
        QCOMPARE(s.view->canvas().pixel(237, 100), qRgb(0, 255, 0));  // white not-xor green
        s.action("Object Captions")->trigger();
        s.action("Special Objects Only")->trigger();
        s.action("Show map while moving")->trigger();
        QVERIFY(s.f.doc.Options.objectCaptions && s.f.doc.Options.special && s.f.doc.Options.showMapWhileMoving);

        // A loaded file sets the marks, the map size and where it is scrolled.
        s.f.doc.Options.grid = false;
        // From here on the document is changed directly, as loading a file would do, so the view
        // knows nothing of it until applyOptions is called.
        s.f.doc.Options.special = false;
        s.f.doc.Options.mapWidth = 3000;
        s.f.doc.Options.mapHeight = 2000;
        s.f.doc.Options.mapX = -700;
        s.f.doc.Options.mapY = -300;
        s.f.doc.IconStretch = 1.5;
        // The list names the options that are to be taken over. Object captions are not in it, and
        // the check near the end finds them still on.
        s.view->applyOptions({OptionId::Grid, OptionId::Special, OptionId::StrechIcons, OptionId::MapWidth,
                              OptionId::MapHeight, OptionId::X, OptionId::Y});
        QVERIFY(!s.action("Grid")->isChecked());
        QVERIFY(!s.action("Special Objects Only")->isChecked());
        // The entry "50%" belongs to a stretch of 1.5 and "100%" to 1.0, so the caption is not the
        // factor itself.
        QVERIFY(s.action("50%")->isChecked());
        QVERIFY(!s.action("100%")->isChecked());
        QCOMPARE(s.view->canvas().size(), QSize(3000, 2000));
        QCOMPARE(s.canvasPos(), QPointF(-700, -300));

        s.view->viewport().setCanvasPosition(-120.5, -33.25);
        s.view->collectOptions();
        // Positions are rounded down, not towards zero and not to the nearest: -120.5 becomes -121
        // and -33.25 becomes -34.
        QCOMPARE(s.f.doc.Options.mapX, -121);
        QCOMPARE(s.f.doc.Options.mapY, -34);
        QCOMPARE(s.f.doc.Options.mapWidth, 3000);
        QVERIFY(s.f.doc.Options.objectCaptions);
        QVERIFY(!s.f.doc.Options.grid);
    }

    void iconSizeCommands()
    {
        Setup s;
        s.f.addObject("Shop", "Mill", 100, 100);
        s.view->rebuildIcons();
        // Held by reference across the commands below, so the checks rely on each command resizing
        // the icon in place and not building a new one elsewhere.
        const MapIcon &icon = s.view->scene().icons().icon(1);
        s.action("50%")->trigger();
        QCOMPARE(s.f.doc.IconStretch, 1.5);
        // The side is 30 / 1.5 = 20 and the centre stays at (115,115), so the corner moves in by
        // (30 - 20) / 2 = 5.
        QCOMPARE(icon.rect, QRectF(105, 105, 20, 20));
        QVERIFY(s.action("50%")->isChecked() && !s.action("100%")->isChecked() && !s.action("25%")->isChecked());
        s.action("25%")->trigger();
        // Worked out from the full 30 pixels and not from the present 20: a side of 15, moved in
        // by 7.5.
        QCOMPARE(icon.rect, QRectF(107.5, 107.5, 15, 15));
        s.action("100%")->trigger();
        QCOMPARE(s.f.doc.IconStretch, 1.0);
        QCOMPARE(icon.rect, QRectF(100, 100, 30, 30));
        QVERIFY(s.action("100%")->isChecked() && !s.action("25%")->isChecked());
    }

    void dragSnapsBack_data()
    {
        // Both ways of dragging must end at the same place; they differ only in where the canvas
        // is before the button is released.
        QTest::addColumn<bool>("showWhileMoving");
        QTest::newRow("canvas moves at the release") << false;
        QTest::newRow("canvas follows the pointer") << true;
    }
    void dragSnapsBack()
    {
        QFETCH(bool, showWhileMoving);
        Setup s;
        s.f.doc.Options.showMapWhileMoving = showWhileMoving;
        s.view->Enlarge(300, 300);
        // Centring (300,300) in a 400 by 300 view gives 200 - 300 = -100 and 150 - 300 = -150,
        // inside the limits.
        QCOMPARE(s.canvasPos(), QPointF(-100, -150));
        QTest::mousePress(s.view.get(), Qt::LeftButton, {}, QPoint(50, 50));
        QVERIFY(s.view->isPanning());
        QCOMPARE(s.view->cursor().shape(), Qt::ClosedHandCursor);
        // The press is turned into map coordinates: 50 + 100 = 150 across and 50 + 150 = 200 down.
        QCOMPARE(s.view->referencePoint(), QPointF(150, 200));
        QTest::mouseMove(s.view.get(), QPoint(250, 230));  // 200 right, 180 down: beyond the top left edge
        // Following the pointer, the canvas may pass its limit during the drag: -100 + 200 = 100
        // and -150 + 180 = 30. Otherwise it has not moved at all yet.
        QCOMPARE(s.canvasPos(), showWhileMoving ? QPointF(100, 30) : QPointF(-100, -150));
        QSignalSpy released(s.view.get(), &MapView::dragReleased);
        QTest::mouseRelease(s.view.get(), Qt::LeftButton, {}, QPoint(250, 230));
        // Only the release clamps, so (100,30) goes back to the corner.
        QCOMPARE(s.canvasPos(), QPointF(0, 0));
        QVERIFY(!s.view->isPanning());
        QCOMPARE(s.view->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(released.size(), 1);

        // A drag within the map stays where it was left.
        QTest::mousePress(s.view.get(), Qt::LeftButton, {}, QPoint(300, 200));
        QTest::mouseMove(s.view.get(), QPoint(200, 150));
        QTest::mouseRelease(s.view.get(), Qt::LeftButton, {}, QPoint(200, 150));
        // The pointer went 100 left and 50 up, which is within the limits, so nothing is pulled
        // back.
        QCOMPARE(s.canvasPos(), QPointF(-100, -50));
    }

    void arrowKeysAtTheEdge()
    {
        Setup s;
        s.view->Enlarge(0, 0);
        // Set by hand away from the corner, so that the reference point has room to move while the
        // canvas cannot.
        s.view->setReferencePoint(QPointF(40, 40));
        QSignalSpy moved(s.view.get(), &MapView::viewMoved);
        QTest::keyClick(s.view.get(), Qt::Key_Left);
        QCOMPARE(s.canvasPos(), QPointF(0, 0));
        // The canvas is clamped at 0 but the reference point still goes 10 to the left, from 40 to
        // 30. The two are moved separately.
        QCOMPARE(s.view->referencePoint(), QPointF(30, 40));
        QTest::keyClick(s.view.get(), Qt::Key_Right);
        QTest::keyClick(s.view.get(), Qt::Key_Down);
        // One step right and one down, 10 pixels each. The reference point returns from 30 to 40
        // and goes down from 40 to 50.
        QCOMPARE(s.canvasPos(), QPointF(-10, -10));
        QCOMPARE(s.view->referencePoint(), QPointF(40, 50));
        QTest::keyClick(s.view.get(), Qt::Key_A);  // any key clamps and moves the Navigator's rectangle
        // Left, Right, Down and A: one signal for each key, also for the two that left the canvas
        // where it was.
        QCOMPARE(moved.size(), 4);
    }

    void smallMapStaysAtTheCorner()
    {
        Setup s(QSize(200, 100));
        // Centring this point would put the canvas at (50,70). A map smaller than the view must
        // stay at (0,0), whether it is moved by Enlarge, by a key or by dragging.
        s.view->Enlarge(150, 80);
        QCOMPARE(s.canvasPos(), QPointF(0, 0));
        QTest::keyClick(s.view.get(), Qt::Key_Right);
        QCOMPARE(s.canvasPos(), QPointF(0, 0));
        QTest::mousePress(s.view.get(), Qt::LeftButton, {}, QPoint(50, 50));
        QTest::mouseRelease(s.view.get(), Qt::LeftButton, {}, QPoint(10, 20));
        QCOMPARE(s.canvasPos(), QPointF(0, 0));
    }

    void popupAtThePointer()
    {
        Setup s;
        s.view->Enlarge(500, 500);
        auto *extra = new QAction(QStringLiteral("Zoom"), s.view.get());
        s.view->addPopupAction(PopupSlot::Zoom, extra);
        auto *first = new QAction(QStringLiteral("First Point"), s.view.get());
        s.view->addPopupAction(PopupSlot::FirstPoint, first);
        // Zoom was added before First Point, yet the menu lists them the other way round: the slot
        // decides the place, not the order of the calls. "Refresh" comes after both.
        QCOMPARE(captions(s.view->popupMenu()), (QStringList{"First Point", "Zoom", "Refresh"}));
        QCOMPARE(s.view->popupMenu()->objectName(), QStringLiteral("mnPictureLeft"));
        QTest::mousePress(s.view.get(), Qt::RightButton, {}, QPoint(120, 80));
        QVERIFY(!s.view->isPanning());
        // The canvas lies at (-300,-350) after Enlarge, so the press at (120,80) is the map point
        // (420,430).
        QCOMPARE(s.view->referencePoint(), QPointF(420, 430));
        // The test gets here only because the menu is opened without waiting for a choice; a menu
        // run in a loop of its own would hold up mousePress.
        QVERIFY(s.view->popupMenu()->isVisible());
        QCOMPARE(s.view->popupMenu()->pos(), s.view->mapToGlobal(QPoint(120, 80)));
        s.view->popupMenu()->close();
        QTest::mouseRelease(s.view.get(), Qt::RightButton, {}, QPoint(120, 80));

        // "Refresh" rebuilds the canvas: a stray mark is gone.
        s.view->reDraw();
        const QImage clean = s.view->canvas().copy();
        // canvas() hands out the image itself, so this marks the real canvas. The clean state was
        // taken as a deep copy and stays as it was.
        s.view->canvas().setPixel(5, 5, qRgb(1, 2, 3));
        findAction(s.view->popupMenu(), "Refresh")->trigger();
        QCOMPARE(s.view->canvas(), clean);
    }

    void positionCaptionEverySixteenthMove()
    {
        Setup s;
        s.f.doc.DataFile = "/tmp/city.morv";
        GeoCalibration c;
        c.lonDegrees = 36;
        c.latDegrees = 54;
        // Pixel 100 across stands for 36 degrees 25 minutes, with 200 pixels to a minute; pixel
        // 100 down stands for 54 degrees 40 minutes, with 400 to a minute.
        c.lonRefX = 100;
        c.lonRefMinutes = 25;
        c.lonPixelsPerMinute = 200;
        c.latRefY = 100;
        c.latRefMinutes = 40;
        c.latPixelsPerMinute = 400;
        s.view->setCalibration(c);
        QSignalSpy caption(s.view.get(), &MapView::positionCaptionChanged);
        QSignalSpy status(s.view.get(), &MapView::statusTextChanged);
        // Each move goes to a new point, so none of the fifteen is a repeat of the one before.
        for (int i = 0; i < 15; ++i)
            QTest::mouseMove(s.view.get(), QPoint(10 + i, 10));
        QCOMPARE(caption.size(), 0);
        // The sixteenth move. x is the reference pixel, so the longitude is 25 minutes sharp. y is
        // 100 pixels below the reference, a quarter of a minute to the south, so the latitude
        // falls into minute 39.
        QTest::mouseMove(s.view.get(), QPoint(100, 200));
        QCOMPARE(caption.size(), 1);
        QCOMPARE(caption.at(0).at(0).toString(),
                 QStringLiteral("Moravel - /tmp/city.morv: 36* 25'  0'' : 54* 39'  44''"));
        // The status text goes out at every move, unlike the caption, and over bare map it is
        // empty.
        QCOMPARE(status.size(), 16);
        QCOMPARE(status.last().at(0).toString(), QString());
    }

    void iconPointerClickAndThumbnail()
    {
        Setup s;
        s.f.addObject("Shop", "Mill", 100, 100, false, "  55-01 ");
        s.f.addObject("Shop", "Bakery", 200, 100);
        // Objects are counted from 1, so this gives the thumbnail to the mill; the bakery stays
        // without one.
        s.f.doc.Objects[1].thum = "mill.png";
        QVERIFY(solid(QSize(40, 20), Qt::green).save(s.f.path("thumbnails/mill.png")));
        // The icons are worked out from the document, so a new object cannot be pointed at or
        // clicked until they are rebuilt.
        s.view->rebuildIcons();
        s.view->reDraw();
        QSignalSpy status(s.view.get(), &MapView::statusTextChanged);

        // s.at() turns a map point into a widget point. (110,110) is inside the mill's icon, which
        // covers 30 by 30 pixels from (100,100).
        QTest::mouseMove(s.view.get(), s.at(QPointF(110, 110)));
        // The contact is shown without its outer spaces. The bakery has none, so the text below
        // ends after the name.
        QCOMPARE(status.last().at(0).toString(), QStringLiteral("Shop : Mill;   Contacts:55-01"));
        QCOMPARE(s.view->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseMove(s.view.get(), s.at(QPointF(210, 110)));
        QCOMPARE(status.last().at(0).toString(), QStringLiteral("Shop : Bakery"));
        QTest::mouseMove(s.view.get(), s.at(QPointF(300, 250)));
        QCOMPARE(status.last().at(0).toString(), QString());
        QCOMPARE(s.view->cursor().shape(), Qt::ArrowCursor);

        QTest::mouseClick(s.view.get(), Qt::LeftButton, {}, s.at(QPointF(110, 110)));
        QCOMPARE(s.f.doc.ActiveObject, 1);
        QCOMPARE(s.view->scene().highlightedIcon(), 1);
        QVERIFY(s.view->scene().showerShown());
        // Centred over the icon: 100 + 15 - 20 = 95. Its lower edge, 75 + 20 = 95, leaves 5 pixels
        // to the icon's top at 100.
        QCOMPARE(s.view->scene().showerRect(), QRect(95, 75, 40, 20));
        QVERIFY(!s.view->isPanning());  // the canvas never saw the press
        // (100,80) lies inside the pop-up's rectangle but not on the icon, and the pop-up closes
        // as soon as the pointer gets there.
        QTest::mouseMove(s.view.get(), s.at(QPointF(100, 80)));  // onto the pop-up
        QVERIFY(!s.view->scene().showerShown());

        QTest::mouseClick(s.view.get(), Qt::LeftButton, {}, s.at(QPointF(210, 105)));
        QCOMPARE(s.f.doc.ActiveObject, 2);
        QCOMPARE(s.view->scene().highlightedIcon(), 2);
        QVERIFY(!s.view->scene().showerShown());
    }

    void thumbnailPopUpOnTheView()
    {
        Setup s;
        s.f.addObject("Shop", "Mill", 100, 100);
        s.f.addObject("Shop", "Bakery", 200, 100);
        s.f.doc.Objects[1].thum = "mill.png";
        QVERIFY(solid(QSize(40, 20), Qt::green).save(s.f.path("thumbnails/mill.png")));
        s.view->rebuildIcons();
        s.view->reDraw();

        // Scrolled so that the mill sits at the top of the view: there is no
        // room above it, so the pop-up shows under it, inside the view.
        s.view->viewport().setCanvasPosition(-50, -90);
        s.view->update();
        QTest::mouseClick(s.view.get(), Qt::LeftButton, {}, s.at(QPointF(110, 110)));
        QVERIFY(s.view->scene().showerShown());
        // The view's top edge is at map row 90, so the usual place from 75 to 95 would be cut off.
        // Below, the same gap of 5 applies: 130 + 5 = 135.
        QCOMPARE(s.view->scene().showerRect(), QRect(95, 135, 40, 20));

        // An object without a thumbnail clicked next: no pop-up of the mill
        // passing for the bakery's.
        QTest::mouseClick(s.view.get(), Qt::LeftButton, {}, s.at(QPointF(210, 110)));
        QCOMPARE(s.f.doc.ActiveObject, 2);
        QVERIFY(!s.view->scene().showerShown());

        // "Refresh" leaves no pop-up behind.
        QTest::mouseClick(s.view.get(), Qt::LeftButton, {}, s.at(QPointF(110, 110)));
        QVERIFY(s.view->scene().showerShown());
        // The clicked mill is still the active object, so the rebuild must not bring its pop-up
        // back.
        findAction(s.view->popupMenu(), "Refresh")->trigger();
        QVERIFY(!s.view->scene().showerShown());
    }

    void toolTips()
    {
        Setup s;
        s.f.addObject("Shop", "Mill", 100, 100);
        s.view->rebuildIcons();
        QCOMPARE(s.view->toolTipAt(QPointF(110, 110)), QStringLiteral("Mill"));
        QCOMPARE(s.view->toolTipAt(QPointF(10, 10)), QString());
        // This text is for the bare map only; the last check shows that an icon's own name still
        // goes first.
        s.view->setCanvasToolTip(QStringLiteral("Old town  12.5"));
        QCOMPARE(s.view->toolTipAt(QPointF(10, 10)), QStringLiteral("Old town  12.5"));
        QCOMPARE(s.view->toolTipAt(QPointF(110, 110)), QStringLiteral("Mill"));
    }

    void embeddedPictures()
    {
        // The texture tile and the blink arrow come with the program.
        Setup s;
        if (!QFile::exists(QStringLiteral(":/moravel/strategic.png")))
            QSKIP("the embedded pictures are not linked in");
        QCOMPARE(s.view->scene().strategicTile().size(), QSize(123, 123));
        QCOMPARE(s.view->scene().arrowSize(), QSize(30, 40));
        // Type 5 is the strategic map, which is built from the tile and not read from a picture
        // file.
        int mt = 5;
        s.view->setMap(mt);
        // The tile's first pixel is expected one in from the corner, at (1,1) and not at (0,0).
        QCOMPARE(s.view->canvas().pixel(1, 1), s.view->scene().strategicTile().pixel(0, 0));
    }

    void iconRightPressAndDoubleClick()
    {
        Setup s;
        s.f.addObject("Shop", "Mill", 100, 100);
        s.view->rebuildIcons();
        QSignalSpy context(s.view.get(), &MapView::iconContextMenuRequested);
        QSignalSpy twice(s.view.get(), &MapView::iconDoubleClicked);
        QTest::mousePress(s.view.get(), Qt::RightButton, {}, s.at(QPointF(110, 110)));
        QCOMPARE(context.size(), 1);
        QCOMPARE(context.at(0).at(0).toInt(), 1);
        // The menu's place comes from the icon and not from the pointer: a press at (110,110) asks
        // for it at (130,130), the icon's lower right corner.
        QCOMPARE(context.at(0).at(1).toPoint(), s.at(QPointF(130, 130)));
        // The icon took the press, so the map's own menu must not open as well.
        QVERIFY(!s.view->popupMenu()->isVisible());
        QTest::mouseRelease(s.view.get(), Qt::RightButton, {}, s.at(QPointF(110, 110)));
        doubleClick(s.view.get(), s.at(QPointF(110, 110)));
        // The press, the release and the second press together make one signal, and the first
        // click has already made the mill active.
        QCOMPARE(twice.size(), 1);
        QCOMPARE(s.f.doc.ActiveObject, 1);  // the click came first
    }

    void movingBlocksIcons()
    {
        Setup s;
        QStringList log;
        FakeMode moving("move", log);
        moving.blocks = true;
        s.view->addMode(MapModeSlot::ObjectMoving, &moving);
        s.f.addObject("Shop", "Mill", 100, 100);
        s.view->rebuildIcons();
        // Switched on only after the mode was added, so the view has to ask for its state at the
        // event and not remember it from addMode.
        moving.on = true;
        QSignalSpy twice(s.view.get(), &MapView::iconDoubleClicked);
        doubleClick(s.view.get(), s.at(QPointF(110, 110)));
        // Neither half reached the icon: 0 means that no object is active.
        QCOMPARE(s.f.doc.ActiveObject, 0);
        QCOMPARE(twice.size(), 0);
    }

    void doubleClickOnTheMap()
    {
        Setup s;
        QSignalSpy twice(s.view.get(), &MapView::mapDoubleClicked);
        doubleClick(s.view.get(), QPoint(30, 40));
        QCOMPARE(twice.size(), 1);
        // The canvas is still at (0,0), so the map point has the same numbers as the widget point.
        QCOMPARE(twice.at(0).at(0).toPointF(), QPointF(30, 40));
    }

    void rightDoubleClickIsTwoPresses()
    {
        Setup s;
        QStringList seen;
        FakeMode route("route", seen);
        route.on = true;
        s.view->addMode(MapModeSlot::RouteDrawing, &route);
        QSignalSpy twice(s.view.get(), &MapView::mapDoubleClicked);
        QTest::mouseClick(s.view.get(), Qt::RightButton, {}, QPoint(30, 40));
        // One pixel away from the first click, so the log shows that each half was passed on with
        // its own position and that neither was logged twice.
        QTest::mouseDClick(s.view.get(), Qt::RightButton, {}, QPoint(31, 41));
        QCOMPARE(seen, (QStringList{"route right 30,40", "route right 31,41"}));
        QCOMPARE(twice.size(), 0);
    }

    void doubleClickOnAnOverlayItem()
    {
        // The item takes both halves; the region under it is not opened and
        // the reference point stays where the last bare-map press left it.
        Setup s;
        FakeOverlay marker(QRectF(50, 50, 10, 10));
        s.view->addOverlay(&marker);
        QSignalSpy twice(s.view.get(), &MapView::mapDoubleClicked);
        doubleClick(s.view.get(), QPoint(30, 40));
        // (55,55) is inside the overlay's square from 50 to 60, while the double-click before it
        // hit bare map.
        doubleClick(s.view.get(), QPoint(55, 55));
        QCOMPARE(marker.log, (QStringList{"press 55,55", "double 55,55"}));
        // The single signal comes from the first double-click, on bare map; the one on the item
        // adds none.
        QCOMPARE(twice.size(), 1);
        QCOMPARE(s.view->referencePoint(), QPointF(30, 40));
    }

    void pressPrecedence_data()
    {
        // Each row gives the modes switched on, the button and modifiers, the calls expected in
        // order, and whether the press then still reaches the map. The expected lines leave out
        // the position, which the test adds.
        QTest::addColumn<QStringList>("on");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<bool>("navigated");
        const int left = Qt::LeftButton, right = Qt::RightButton;
        QTest::newRow("nothing on") << QStringList{} << left << 0 << QStringList{"always left"} << true;
        // All three would take the press, so only the first in slot order may be logged after
        // "always".
        QTest::newRow("route wins") << QStringList{"route", "street", "place"} << right << 0
                                    << QStringList{"always right", "route right"} << false;
        // With a modifier held, modes that do not ask for such presses are passed over, and the
        // map gets the press.
        QTest::newRow("shift bypasses") << QStringList{"route", "place"} << right << int(Qt::ShiftModifier)
                                        << QStringList{"always right"} << true;
        QTest::newRow("photos observe") << QStringList{"photos", "region"} << left << 0
                                        << QStringList{"always left", "photos left", "region left"} << false;
        // Photos ask for modified presses and so are still called with Ctrl; region is not. Since
        // photos only observe, the map gets the press afterwards.
        QTest::newRow("photos with ctrl") << QStringList{"photos", "region"} << left << int(Qt::ControlModifier)
                                          << QStringList{"always left", "photos left"} << true;
        // Being switched on does not mean taking the press: this mode turns down the right button,
        // and the press goes on to placing.
        QTest::newRow("expanding passes right") << QStringList{"expand", "place"} << right << 0
                                                << QStringList{"always right", "place right"} << false;
        QTest::newRow("expanding takes left") << QStringList{"expand", "place"} << left << 0
                                              << QStringList{"always left", "expand left"} << false;
        QTest::newRow("move before expand") << QStringList{"move", "expand"} << left << int(Qt::AltModifier)
                                            << QStringList{"always left"} << true;
    }
    void pressPrecedence()
    {
        QFETCH(QStringList, on);
        QFETCH(int, button);
        QFETCH(int, modifiers);
        QFETCH(QStringList, log);
        QFETCH(bool, navigated);
        Setup s;
        QStringList seen;
        // "always" and "photos" are made not to consume, so the modes behind them can be seen
        // getting the same press.
        FakeMode always("always", seen, false), route("route", seen), street("street", seen),
            photos("photos", seen, false), region("region", seen), move("move", seen), place("place", seen);
        photos.modified = true;
        // Expanding adds dots with any button but the right one.
        class Expand : public FakeMode
        {
        public:
            using FakeMode::FakeMode;
            bool press(Qt::MouseButton b, Qt::KeyboardModifiers m, QPointF p) override
            {
                // For the right button the base class is not called at all, so a press that is
                // turned down leaves no line in the log either.
                return b != Qt::RightButton && FakeMode::press(b, m, p);
            }
        } expand("expand", seen);
        // Registered out of order: the slots decide.
        s.view->addMode(MapModeSlot::ObjectPlacing, &place);
        s.view->addMode(MapModeSlot::MatrixExpanding, &expand);
        s.view->addMode(MapModeSlot::RegionDrawing, &region);
        s.view->addMode(MapModeSlot::StreetImages, &photos);
        s.view->addMode(MapModeSlot::ObjectMoving, &move);
        s.view->addMode(MapModeSlot::StreetBuilding, &street);
        s.view->addMode(MapModeSlot::RouteDrawing, &route);
        s.view->addMode(MapModeSlot::Always, &always);
        // "always" is missing from this loop and stays off, yet each row expects its line: its
        // slot is called whatever isOn() says. The cast gives the list one element type, as Expand
        // is a class of its own.
        for (FakeMode *m : {&route, &street, &photos, &region, &move, &place, static_cast<FakeMode *>(&expand)})
            m->on = on.contains(m->name);
        QTest::mousePress(s.view.get(), Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers), QPoint(7, 9));
        for (QString &line : log)
            line += QStringLiteral(" 7,9");
        QCOMPARE(seen, log);
        // Only a press that gets through to the map sets the reference point, which makes it the
        // sign that no mode consumed it.
        QCOMPARE(s.view->referencePoint() == QPointF(7, 9), navigated);
        // A right press that reaches the map opens the pop-up; it is closed here so that it does
        // not stay open into the next row.
        if (s.view->popupMenu()->isVisible())
            s.view->popupMenu()->close();
        QTest::mouseRelease(s.view.get(), Qt::MouseButton(button), {}, QPoint(7, 9));
    }

    void blinkTimer()
    {
        Setup s;
        // Asks for a blink at (100,100) with a count of 2: one tick shows the arrow, the next
        // hides it, and a third finds the count used up and stops the timer.
        s.view->Blink(100, 100, 2);
        QVERIFY(s.view->Timer1().isActive());
        QCOMPARE(s.view->Timer1().interval(), 500);
        // The handler is called directly, so the test need not wait half a second for each tick.
        // No event loop runs in between, so the real timer cannot add ticks of its own.
        s.view->Timer1_Timer();
        QVERIFY(s.view->scene().blinker().shown());
        s.view->Timer1_Timer();
        QVERIFY(!s.view->scene().blinker().shown());
        // The arrow is already hidden but the timer still runs; stopping is left to the next tick.
        QVERIFY(s.view->Timer1().isActive());
        s.view->Timer1_Timer();
        QVERIFY(!s.view->Timer1().isActive());
    }

    void findBoxEnter()
    {
        FindBox box;
        QSignalSpy find(&box, &FindBox::findRequested);
        QTest::keyClick(&box, Qt::Key_Return);
        // Return in an empty box must not start a search.
        QCOMPARE(find.size(), 0);
        QTest::keyClicks(&box, "mill");
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(find.size(), 1);
        QCOMPARE(find.at(0).at(0).toString(), QStringLiteral("mill"));
        // The text stays in the box after the search, so Return can look for the same words again.
        QCOMPARE(box.text(), QStringLiteral("mill"));
    }
};

QTEST_MAIN(TestMapView)
#include "tst_mapview.moc"
