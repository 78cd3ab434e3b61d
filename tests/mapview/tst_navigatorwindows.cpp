// SPDX-License-Identifier: GPL-3.0-or-later
// The Navigator and the Zoomer on a map view, driven as the user drives
// them: presses and drags in the overview, the forms switching, the dots
// following the focus, and the magnifier following the map.
#include "navigatorfixture.h"

#include "mapview/mapviewactions.h"
#include "mapview/navigator.h"
#include "mapview/navigatorimage.h"
#include "mapview/navigatorsubsystem.h"
#include "mapview/zoomer.h"
#include "mapview/zoomergeometry.h"
#include "mapview/zoomerpicture.h"
#include "platform/toolwindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace moravel;
using namespace moravel::test;

namespace {

// Drives the Navigator and the Zoomer with synthetic mouse, key and window events on a shown map
// view, and compares pixels, rectangles and map points with values worked out by hand. One helper
// struct builds a Navigator beside a plain main window, the other goes through the subsystem and
// opens the Zoomer by its menu action. Input enters at the overview or the map view, moves the
// map's reference point, and the effect is read back from the pictures. Ten map pixels fall on one
// overview pixel on both axes, which explains most of the numbers.
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

void send(QWidget *w, QEvent::Type type)
{
    // sendEvent() delivers before it returns, so the checks after a call see its effect, and no
    // real change of focus is needed.
    QEvent event(type);
    QApplication::sendEvent(w, &event);
}

// The window system's order: press, release, then the double-click in place
// of the second press.
void doubleClick(QWidget *w, QPoint at)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    QTest::mouseDClick(w, Qt::LeftButton, {}, at);
}

// A drag on the map view from one viewport position to another.
void drag(MapView &view, QPoint from, QPoint to)
{
    QTest::mousePress(&view, Qt::LeftButton, {}, from);
    // The stop halfway gives the view a move before the final one, as a real drag would. The
    // canvas follows by the distance from the first point to the last.
    QTest::mouseMove(&view, (from + to) / 2);
    QTest::mouseMove(&view, to);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, to);
}

// Length of the run of equal pixels through (x, y) along its row.
int runThrough(const QImage &image, int x, int y)
{
    // Both ends are counted, so a lone pixel gives 1. The scan also stops at the image borders,
    // where a run may be cut short.
    const QRgb c = image.pixel(x, y);
    int left = x, right = x;
    while (left > 0 && image.pixel(left - 1, y) == c)
        --left;
    while (right < image.width() - 1 && image.pixel(right + 1, y) == c)
        ++right;
    return right - left + 1;
}

} // namespace

// Each test builds its own windows on the stack, so map position, dots and ripple radius never
// carry over. The tests up to clock() use Overview, the later ones Magnifier, except the last,
// which needs only a ToolWindow and an owner.
class TestNavigatorWindows : public QObject
{
    Q_OBJECT

    // The Navigator of a shown map view, standing in for a plain window.
    struct Overview
    {
        NavigatorFixture s;
        // Declared after s, so it is destroyed first, while the map view still exists.
        QWidget main;
        Navigator *n = nullptr;

        Overview()
        {
            // At ten to one the two shops have their dots at (10, 10) and (150, 120); the hidden
            // object would have its dot at (60, 60).
            s.addShop(100, 100);
            s.addShop(1500, 1200);
            s.addHidden(600, 600);
            s.ready();
            s.view->show();
            main.resize(300, 200);
            main.show();
            // The plain white base makes a dot, a ripple or a canvas copy stand out in a single
            // pixel.
            n = new Navigator(*s.view, &main, solid(QSize(200, 172), Qt::white), &main);
            n->show();
        }
        QPointF ref() const { return s.view->referencePoint(); }
        // Zero or negative while the map fills the view: -800 means that map column 800 is at the
        // left edge.
        QPointF canvasAt() const { return {s.view->viewport().canvasLeft(), s.view->viewport().canvasTop()}; }
        // A dot is a circle of radius 1 whose centre keeps the background, so the colour is read
        // one pixel to the right.
        QRgb dotAt(QPoint centre) const { return n->picture().image().pixel(centre + QPoint(1, 0)); }
    };

    // The subsystem on a shown map view, with no main window: its Zoomer
    // and its Navigator.
    struct Magnifier
    {
        NavigatorFixture s;
        // Must stay below s: it is constructed from the document, platform and view in there and
        // has to be destroyed before them.
        NavigatorSubsystem sub;

        Magnifier() : sub(s.f.doc, s.platform, *s.view)
        {
            s.addShop(1500, 1200);
            s.ready();
            s.view->show();
        }
        // The body runs before the members are destroyed, so the view is hidden while the
        // subsystem is still there.
        ~Magnifier() { s.view->hide(); }
        // The reference point is set before the action is triggered because the Zoomer opens on
        // it. The returned pointer is good only until that Zoomer is closed.
        Zoomer *zoomAt(QPointF p)
        {
            s.view->setReferencePoint(p);
            sub.mnZoom()->trigger();
            return sub.zoomer();
        }
        const QImage &canvas() { return s.view->canvas(); }
    };

private slots:
    void navigatorWindow();
    void rectFollowsTheView();
    void pressMovesTheMap();
    void dragStopsAtTheEdge();
    void pressWhileMinimisedOnlyPlacesTheRect();
    void doubleClickSwitchesForms_data();
    void doubleClickSwitchesForms();
    void closingBringsTheMainWindowBack_data();
    void closingBringsTheMainWindowBack();
    void dotsFollowTheFocus();
    void dotsWhileMinimised();
    void drawPointsAndUpdateNavigator_data();
    void drawPointsAndUpdateNavigator();
    void clock();

    void zoomerWindow();
    void zoom100IsTheCanvasAroundThePoint();
    void zoom50ShowsTwiceTheArea();
    void typed150ThenADrag();
    void notANumberChangesNothing_data();
    void notANumberChangesNothing();
    void canvasColourPastTheEdge();
    void resizeShowsMoreAtOneZoom();
    void iconsInThePictureNotOnTheCanvas();
    void afterADragTheReferencePoint_data();
    void afterADragTheReferencePoint();
    void navigatorPressMovesTheZoomer();
    void closedZoomerComesBackAt50();
    void toolWindowStandsAloneForItsOwner_data();
    void toolWindowStandsAloneForItsOwner();
};

void TestNavigatorWindows::navigatorWindow()
{
    Overview o;
    QCOMPARE(o.n->windowTitle(), QString("Navigator"));
    QCOMPARE(o.n->size(), QSize(200, 172));
    // Equal limits make the window a fixed size, that of the overview picture.
    QCOMPARE(o.n->minimumSize(), o.n->maximumSize());
    const Qt::WindowFlags flags = o.n->windowFlags();
    QVERIFY(flags.testFlag(Qt::Tool));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QCOMPARE(o.n->Image1()->geometry(), QRect(0, 0, 200, 172));
}

void TestNavigatorWindows::rectFollowsTheView()
{
    Overview o;
    NavigatorImage *image = o.n->Image1();
    // A 400 x 300 view with the canvas at the origin covers 40 x 30 picture pixels.
    QCOMPARE(image->Shp(), QRect(0, 0, 40, 30));
    QVERIFY(image->ShpVisible());
    // Enlarge moves the rectangle too, though not the reference point.
    o.s.view->Enlarge(1000, 860);
    // Map point (1000, 860) comes to the middle of the view, so the left edge shows column 1000 -
    // 200 = 800 and the top row 860 - 150 = 710.
    QCOMPARE(image->Shp(), QRect(80, 71, 40, 30));
    QCOMPARE(o.ref(), QPointF(0, 0));
    // Keys.
    QTest::keyClick(o.s.view.get(), Qt::Key_Right);
    // One key press scrolls by ten map pixels, a single pixel in the overview.
    QCOMPARE(image->Shp(), QRect(81, 71, 40, 30));
    // A larger view, the canvas where it was.
    o.s.view->resize(600, 400);
    QCOMPARE(image->Shp(), QRect(81, 71, 60, 40));
    // A drag: the rectangle marks what is shown, not the pressed point.
    drag(*o.s.view, QPoint(300, 200), QPoint(200, 150));
    // The pointer went 100 left and 50 up, which takes the canvas from (-810, -710) to (-910,
    // -760).
    QCOMPARE(o.canvasAt(), QPointF(-910, -760));
    QCOMPARE(image->Shp(), QRect(91, 76, 60, 40));
    // A view without a size shows nothing, so the old rectangle must not linger.
    o.s.view->resize(0, 0);
    QCOMPARE(image->Shp(), QRect());
}

void TestNavigatorWindows::pressMovesTheMap()
{
    Overview o;
    QSignalSpy pressed(o.n, &Navigator::pressed);
    QTest::mousePress(o.n->Image1(), Qt::LeftButton, {}, QPoint(100, 86));
    // Picture point (100, 86) is map point (1000, 860), and centring it in the 400 x 300 view puts
    // the canvas at 200 - 1000 and 150 - 860.
    QCOMPARE(o.canvasAt(), QPointF(-800, -710));
    QCOMPARE(o.ref(), QPointF(1000, 860));
    // One press gives exactly one signal, and its argument is in map coordinates, not in picture
    // pixels.
    QCOMPARE(pressed.size(), 1);
    QCOMPARE(pressed.at(0).at(0).toPointF(), QPointF(1000, 860));
    QVERIFY(o.n->bDragging());
    QCOMPARE(o.dotAt(QPoint(10, 10)), kRed);
    QCOMPARE(o.n->Image1()->Shp(), QRect(80, 71, 40, 30));
    QTest::mouseRelease(o.n->Image1(), Qt::LeftButton, {}, QPoint(100, 86));
    QVERIFY(!o.n->bDragging());
}

void TestNavigatorWindows::dragStopsAtTheEdge()
{
    Overview o;
    QWidget *image = o.n->Image1();
    QTest::mousePress(image, Qt::LeftButton, {}, QPoint(100, 86));
    QTest::mouseMove(image, QPoint(30, 86));
    // Column 30 still leaves room for half the rectangle, 20 pixels, so the move is followed.
    QCOMPARE(o.ref(), QPointF(300, 860));
    QCOMPARE(o.n->Image1()->Shp(), QRect(10, 71, 40, 30));
    // Half the rectangle's width from the edge is as far as it goes.
    QTest::mouseMove(image, QPoint(19, 86));
    // From column 19 the rectangle would start at -1. The whole move is dropped, and the reference
    // point stays at 300 instead of sliding on to 200.
    QCOMPARE(o.ref(), QPointF(300, 860));
    QCOMPARE(o.canvasAt(), QPointF(-100, -710));
    QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(19, 86));
    // Moves without a press do nothing.
    QTest::mouseMove(image, QPoint(60, 86));
    QCOMPARE(o.ref(), QPointF(300, 860));
    // A new press there has no such limit.
    QTest::mousePress(image, Qt::LeftButton, {}, QPoint(5, 86));
    // The reference point is where the press fell, but centring column 50 would put the canvas at
    // +150, so the canvas is held at 0. The two part company near an edge.
    QCOMPARE(o.ref(), QPointF(50, 860));
    QCOMPARE(o.canvasAt(), QPointF(0, -710));
    QCOMPARE(o.n->Image1()->Shp(), QRect(0, 71, 40, 30));
    QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(5, 86));
}

void TestNavigatorWindows::pressWhileMinimisedOnlyPlacesTheRect()
{
    Overview o;
    o.main.setWindowState(Qt::WindowMinimized);
    QSignalSpy pressed(o.n, &Navigator::pressed);
    QTest::mousePress(o.n->Image1(), Qt::LeftButton, {}, QPoint(100, 86));
    // With the main window minimised a press neither moves the map nor sends the signal nor starts
    // a drag, so the release below has nothing to end.
    QCOMPARE(o.canvasAt(), QPointF(0, 0));
    QCOMPARE(o.ref(), QPointF(0, 0));
    QCOMPARE(pressed.size(), 0);
    QVERIFY(!o.n->bDragging());
    QTest::mouseRelease(o.n->Image1(), Qt::LeftButton, {}, QPoint(100, 86));
}

void TestNavigatorWindows::doubleClickSwitchesForms_data()
{
    QTest::addColumn<bool>("minimised");
    QTest::newRow("from the main window") << false;
    QTest::newRow("back to the main window") << true;
}

void TestNavigatorWindows::doubleClickSwitchesForms()
{
    QFETCH(bool, minimised);
    Overview o;
    if (minimised) {
        // Minimised and hidden is the state the switch leaves behind in the other row, so this row
        // starts where that one ends.
        o.main.setWindowState(Qt::WindowMinimized);
        o.main.hide();
    }
    doubleClick(o.n->Image1(), QPoint(100, 86));
    // A double-click begins with an ordinary click, which may start a drag; none may be left
    // running once the forms have switched.
    QVERIFY(!o.n->bDragging());
    if (minimised) {
        // The change of forms may need a turn of the event loop, so the check is repeated until it
        // holds or times out.
        QTRY_VERIFY(o.main.isVisible());
        QVERIFY(o.main.isMaximized());
        // Minimised and maximised are separate flags that can be set together, so the first has to
        // be seen cleared as well.
        QVERIFY(!o.main.isMinimized());
        QVERIFY(o.n->isVisible());
    } else {
        QTRY_VERIFY(o.main.isMinimized());
        QVERIFY(!o.main.isVisible());
    }
}

void TestNavigatorWindows::closingBringsTheMainWindowBack_data()
{
    QTest::addColumn<bool>("minimised");
    QTest::addColumn<Qt::WindowStates>("after");
    // The window was neither maximised nor full screen before; coming back maximised is the rule
    // whatever its earlier state.
    QTest::newRow("minimised: comes back maximised") << true << Qt::WindowStates(Qt::WindowMaximized);
    QTest::newRow("shown: stays as it is") << false << Qt::WindowStates(Qt::WindowNoState);
}

void TestNavigatorWindows::closingBringsTheMainWindowBack()
{
    QFETCH(bool, minimised);
    QFETCH(Qt::WindowStates, after);
    Overview o;
    if (minimised) {
        o.main.setWindowState(Qt::WindowMinimized);
        o.main.hide();
    }
    QVERIFY(o.n->close());
    QCOMPARE(o.main.windowState(), after);
    QVERIFY(o.main.isVisible());
}

void TestNavigatorWindows::dotsFollowTheFocus()
{
    Overview o;
    QSignalSpy activated(o.n, &Navigator::activated);
    QTest::mousePress(o.n->Image1(), Qt::LeftButton, {}, QPoint(100, 86));
    QVERIFY(o.n->bDragging());  // the release went elsewhere
    // Losing the focus recolours the dots but is not what ends the drag here; that is checked
    // after the activation.
    send(o.n, QEvent::WindowDeactivate);
    QCOMPARE(o.dotAt(QPoint(10, 10)), kBlack);
    QCOMPARE(o.dotAt(QPoint(150, 120)), kBlack);
    send(o.n, QEvent::WindowActivate);
    QCOMPARE(activated.size(), 1);
    // Activation clears a drag whose release never arrived; otherwise the map would follow the
    // pointer with no button held.
    QVERIFY(!o.n->bDragging());
    QCOMPARE(o.dotAt(QPoint(10, 10)), kRed);
    QCOMPARE(o.dotAt(QPoint(150, 120)), kRed);
    // The hidden object has none.
    QCOMPARE(o.dotAt(QPoint(60, 60)), kWhite);
}

void TestNavigatorWindows::dotsWhileMinimised()
{
    Overview o;
    send(o.n, QEvent::WindowActivate);
    QCOMPARE(o.dotAt(QPoint(10, 10)), kRed);
    o.main.setWindowState(Qt::WindowMinimized);
    // While the main window is minimised the rectangle is hidden and the dots stay black, whatever
    // the Navigator's own focus does.
    QVERIFY(!o.n->Image1()->ShpVisible());
    QCOMPARE(o.dotAt(QPoint(10, 10)), kBlack);
    // The focus no longer changes them.
    send(o.n, QEvent::WindowActivate);
    QCOMPARE(o.dotAt(QPoint(10, 10)), kBlack);
    send(o.n, QEvent::WindowDeactivate);
    QCOMPARE(o.dotAt(QPoint(10, 10)), kBlack);
    o.main.setWindowState(Qt::WindowNoState);
    QVERIFY(o.n->Image1()->ShpVisible());
    // The dots turn red on the restore itself; no activation is sent in between.
    QCOMPARE(o.dotAt(QPoint(10, 10)), kRed);
}

void TestNavigatorWindows::drawPointsAndUpdateNavigator_data()
{
    QTest::addColumn<bool>("update");
    QTest::newRow("Update Navigator checked: over the canvas copy") << true;
    QTest::newRow("unchecked: over the base picture") << false;
}

void TestNavigatorWindows::drawPointsAndUpdateNavigator()
{
    QFETCH(bool, update);
    Overview o;
    // A green canvas tells a copied picture from the white base by any pixel without a dot.
    o.s.f.doc.BackColor = 0x0000ff00;  // green, packed blue-green-red
    o.n->SpreadWave(50, 50);
    QAction *toggle = o.s.view->actions().updateNavigator();
    // The action is triggered only when its state differs from the row's, so the test does not
    // depend on the default.
    if (update != toggle->isChecked())
        toggle->trigger();  // and a rebuild
    // Needed in both rows: where the toggle was already right, this is what brings the new colour
    // onto the canvas.
    o.s.view->reDraw();
    const QRgb copied = update ? qRgb(0, 255, 0) : kWhite;
    QCOMPARE(o.n->picture().image().pixel(100, 100), copied);
    o.n->drawPoints(Navigator::red());
    // Drawing the dots starts from the same background, the copy or the base, so repeated calls do
    // not change it.
    QCOMPARE(o.n->picture().image().pixel(100, 100), copied);
    QCOMPARE(o.n->picture().image().pixel(52, 50), copied);  // the ripple under the copy or cleared
    QCOMPARE(o.dotAt(QPoint(10, 10)), kRed);

    // Unchecking keeps the last copy until the next drawPoints.
    if (update) {
        toggle->trigger();
        QCOMPARE(o.n->picture().image().pixel(100, 100), copied);
        o.n->drawPoints(Navigator::black());
        // With the action off, drawPoints() goes back to the base picture first, which wipes out
        // the green copy.
        QCOMPARE(o.n->picture().image().pixel(100, 100), kWhite);
    }
}

void TestNavigatorWindows::clock()
{
    Overview o;
    QLabel *label = o.n->Label1();
    QCOMPARE(label->text(), QString("HH:MM"));
    QVERIFY(label->font().bold());
    QCOMPARE(label->font().pointSizeF(), 8.25);
    QCOMPARE(label->palette().color(QPalette::WindowText), Navigator::clockColour());
    QVERIFY(label->alignment().testFlag(Qt::AlignRight));
    const QRect at = label->geometry();
    QVERIFY(QRect(0, 0, 200, 172).contains(at));
    // The last column is 199 and the last row 171, so the label has to end within a few pixels of
    // the bottom right corner.
    QVERIFY(at.right() >= 190 && at.bottom() >= 160);
    // The text is shown as given, with no leading zero added to the hour.
    o.n->setTime("9:05");
    QCOMPARE(label->text(), QString("9:05"));
}

void TestNavigatorWindows::zoomerWindow()
{
    Magnifier m;
    Zoomer *z = m.zoomAt(QPointF(1000, 800));
    QVERIFY(z && z->isVisible());
    QCOMPARE(z->windowTitle(), QString("Map View"));
    QCOMPARE(z->size(), QSize(399, 399));
    const Qt::WindowFlags flags = z->windowFlags();
    QVERIFY(flags.testFlag(Qt::Tool));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Unlike the Navigator, this window can be resized.
    QVERIFY(z->minimumSize() != z->maximumSize());
    QComboBox *combo = z->Combo1();
    QVERIFY(combo->isEditable());
    QCOMPARE(combo->pos(), QPoint(0, 0));
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    QCOMPARE(items, (QStringList{"50", "100", "200", "300", "400"}));
    QCOMPARE(combo->currentText(), QString("50"));
    QCOMPARE(z->lastPoint(), std::optional(QPointF(1000, 800)));
    // The scripted platform records the requests, so staying on top is checked by the call for
    // this window and not by the real stacking.
    const auto keepOnTop = m.s.platform.calls(ScriptedPlatform::Kind::KeepOnTop);
    QVERIFY(!keepOnTop.isEmpty());
    QCOMPARE(keepOnTop.last().window, z);
}

void TestNavigatorWindows::zoom100IsTheCanvasAroundThePoint()
{
    Magnifier m;
    Zoomer *z = m.zoomAt(QPointF(500, 400));
    // Choosing an entry by key redraws at once, whereas the tests that set the text themselves
    // call View() afterwards.
    QTest::keyClick(z->Combo1(), Qt::Key_Down);  // the next entry chosen
    QCOMPARE(z->Combo1()->currentText(), QString("100"));
    QCOMPARE(z->picture().size(), QSize(399, 399));
    // 500 - 199.5 rounds to 301 and 400 - 199.5 to 201. The only icon is at (1500, 1200), outside
    // this part, so the picture equals the bare canvas.
    QCOMPARE(z->picture(), m.canvas().copy(301, 201, 399, 399));
}

void TestNavigatorWindows::zoom50ShowsTwiceTheArea()
{
    Magnifier m;
    Zoomer *z = m.zoomAt(QPointF(1000, 800));
    z->resize(400, 400);  // 800 x 800 map pixels from (600, 400) on
    const QImage &picture = z->picture();
    QCOMPARE(picture.size(), QSize(400, 400));
    // The steps of 7 and 5 sample the picture at changing places within the blocks, which are 8
    // map pixels or 4 picture pixels wide. Picture pixel (5, 7) must show map point (610, 414).
    for (int y = 0; y < 400; y += 7)
        for (int x = 0; x < 400; x += 5)
            QCOMPARE(picture.pixel(x, y), blockAt(QPointF(600 + 2 * x, 400 + 2 * y)));
}

void TestNavigatorWindows::typed150ThenADrag()
{
    Magnifier m;
    Zoomer *z = m.zoomAt(QPointF(200, 200));
    z->Combo1()->lineEdit()->clear();
    QTest::keyClicks(z->Combo1()->lineEdit(), "150");
    QCOMPARE(z->lastPoint(), std::optional(QPointF(200, 200)));  // typing draws nothing
    m.s.view->Enlarge(1004, 804);  // the map point (1004, 804), a block's centre, under (200, 150)
    drag(*m.s.view, QPoint(200, 150), QPoint(150, 120));
    // The pressed point counts, not the new middle of the view, which the drag has moved to (1054,
    // 834).
    QCOMPARE(z->lastPoint(), std::optional(QPointF(1004, 804)));
    const QImage &picture = z->picture();
    // 399 / 1.5 is 266 map pixels, so the picture starts at column 871. Pixel 199 has its centre
    // 133 map pixels further on, at 1004.
    QCOMPARE(picture.pixel(199, 199), blockAt(QPointF(1004, 804)));
    // A block of 8 map pixels spans 12 of the picture.
    QVERIFY(qAbs(runThrough(picture, 199, 199) - 12) <= 1);
    QImage expected(399, 399, QImage::Format_RGB32);
    ZoomerPicture::View(expected, m.canvas(), m.s.view->scene().icons(),
                        ZoomerGeometry::sourceRect(QPointF(1004, 804), QSize(399, 399), 1.5));
    QCOMPARE(picture, expected);
}

void TestNavigatorWindows::notANumberChangesNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("letters") << "abc";
    QTest::newRow("negative") << "-100";
    QTest::newRow("zero") << "0";
    QTest::newRow("empty") << "";
}

void TestNavigatorWindows::notANumberChangesNothing()
{
    QFETCH(QString, text);
    Magnifier m;
    Zoomer *z = m.zoomAt(QPointF(1000, 800));
    const QImage before = z->picture();
    // The text is set without a redraw, and the next lines try each way to one: a direct call, a
    // drag on the map and a resize.
    z->Combo1()->setEditText(text);
    z->View(300, 300);
    m.s.view->Enlarge(1000, 800);
    drag(*m.s.view, QPoint(200, 150), QPoint(100, 100));
    z->resize(300, 300);
    QCOMPARE(z->lastPoint(), std::optional(QPointF(1000, 800)));
    // The picture even keeps its old 399 x 399 size, although the window is now 300 x 300.
    QCOMPARE(z->picture(), before);
}

void TestNavigatorWindows::canvasColourPastTheEdge()
{
    Magnifier m;
    Zoomer *z = m.zoomAt(QPointF(0, 0));
    z->Combo1()->setEditText("100");
    z->View(0, 0);  // from (-200, -200) on
    const QImage &picture = z->picture();
    QCOMPARE(picture.pixel(10, 10), MapCanvas::canvasColour().rgb());
    // Column 199 is map column -1, just left of the map, although row 250 lies well inside it.
    QCOMPARE(picture.pixel(199, 250), MapCanvas::canvasColour().rgb());
    QCOMPARE(picture.pixel(200, 200), m.canvas().pixel(0, 0));
    QCOMPARE(picture.pixel(250, 300), m.canvas().pixel(50, 100));
}

void TestNavigatorWindows::resizeShowsMoreAtOneZoom()
{
    Magnifier m;
    Zoomer *z = m.zoomAt(QPointF(1000, 800));
    z->Combo1()->setEditText("100");
    z->View(1000, 800);
    z->resize(500, 500);
    // A resize redraws around the last point, so no new position is needed.
    QCOMPARE(z->lastPoint(), std::optional(QPointF(1000, 800)));
    QCOMPARE(z->picture(), m.canvas().copy(750, 550, 500, 500));
}

void TestNavigatorWindows::iconsInThePictureNotOnTheCanvas()
{
    Magnifier m;
    const QImage before = m.canvas();
    // Half of the 30 pixel icon added to its top left corner, so the icon lies in the middle of
    // the picture.
    Zoomer *z = m.zoomAt(QPointF(1515, 1215));
    z->Combo1()->setEditText("100");
    z->View(1515, 1215);  // the icon at (1500, 1200) in the middle
    // The icons are stamped into the Zoomer's own image; on the canvas they would show up in every
    // later copy.
    QCOMPARE(m.canvas(), before);
    const QImage &picture = z->picture();
    QCOMPARE(picture.pixel(199, 199), stampedRed(m.canvas().pixel(1514, 1214)));
    // Its white frame leaves the map.
    QCOMPARE(picture.pixel(185, 185), m.canvas().pixel(1500, 1200));
    QCOMPARE(picture.pixel(150, 150), m.canvas().pixel(1465, 1165));
}

void TestNavigatorWindows::afterADragTheReferencePoint_data()
{
    QTest::addColumn<bool>("showWhileMoving");
    QTest::newRow("the map follows the pointer") << true;
    QTest::newRow("the map moves at the release") << false;
}

void TestNavigatorWindows::afterADragTheReferencePoint()
{
    QFETCH(bool, showWhileMoving);
    Magnifier m;
    m.s.f.doc.Options.showMapWhileMoving = showWhileMoving;
    Zoomer *z = m.zoomAt(QPointF(100, 100));
    m.s.view->Enlarge(1000, 800);
    drag(*m.s.view, QPoint(200, 150), QPoint(120, 90));
    // The view now has (1080, 860) in its middle, but the reference point stays on the pressed
    // one, with either setting of the option.
    QCOMPARE(m.s.view->referencePoint(), QPointF(1000, 800));
    QCOMPARE(z->lastPoint(), std::optional(QPointF(1000, 800)));
    // A hidden Zoomer does not follow.
    z->hide();
    drag(*m.s.view, QPoint(200, 150), QPoint(100, 150));
    // This second drag pressed map point (1080, 860), which a visible Zoomer would have taken
    // over.
    QCOMPARE(z->lastPoint(), std::optional(QPointF(1000, 800)));
}

void TestNavigatorWindows::navigatorPressMovesTheZoomer()
{
    Magnifier m;
    Zoomer *z = m.zoomAt(QPointF(100, 100));
    // ensure() is asked for the subsystem's own Navigator, because a press there has to reach the
    // subsystem's Zoomer.
    auto *n = qobject_cast<Navigator *>(m.sub.navigatorTool().ensure());
    QVERIFY(n);
    QCOMPARE(m.sub.navigator(), n);
    n->show();
    QTest::mousePress(n->Image1(), Qt::LeftButton, {}, QPoint(100, 86));
    QCOMPARE(z->lastPoint(), std::optional(QPointF(1000, 860)));
    // Not while dragging.
    QTest::mouseMove(n->Image1(), QPoint(110, 90));
    // The drag moves the map to (1100, 900), while the Zoomer keeps the point of the press.
    QCOMPARE(m.s.view->referencePoint(), QPointF(1100, 900));
    QCOMPARE(z->lastPoint(), std::optional(QPointF(1000, 860)));
    QTest::mouseRelease(n->Image1(), Qt::LeftButton, {}, QPoint(110, 90));
}

void TestNavigatorWindows::closedZoomerComesBackAt50()
{
    Magnifier m;
    Zoomer *z = m.zoomAt(QPointF(1000, 800));
    // A value other than the starting one, so that a text surviving the close would be noticed.
    z->Combo1()->setEditText("200");
    QVERIFY(z->close());
    // The closed window may go only after a turn of the event loop. From then on z points to
    // nothing valid until it is assigned again.
    QTRY_VERIFY(!m.sub.zoomer());
    z = m.zoomAt(QPointF(1000, 800));
    QVERIFY(z && z->isVisible());
    QCOMPARE(z->Combo1()->currentText(), QString("50"));
}

void TestNavigatorWindows::toolWindowStandsAloneForItsOwner_data()
{
    QTest::addColumn<bool>("stays");
    QTest::addColumn<bool>("shownBefore");
    QTest::newRow("stays, was shown") << true << true;
    QTest::newRow("stays, was hidden: shown") << true << false;
    QTest::newRow("goes down with its owner") << false << true;
}

void TestNavigatorWindows::toolWindowStandsAloneForItsOwner()
{
    QFETCH(bool, stays);
    QFETCH(bool, shownBefore);
    ScriptedPlatform platform;
    QWidget owner;
    owner.show();
    QAction toggle(QStringLiteral("Tool"));
    // The function makes the window as a child of owner, the state that resume() must restore
    // after suspend() has detached it.
    ToolWindow tool(platform, &toggle, [&owner] { return new QWidget(&owner, Qt::Tool); });
    tool.setStaysWhenMinimised(stays);
    QWidget *w = tool.ensure();
    w->move(120, 90);
    if (shownBefore)
        tool.show();

    tool.suspend();
    QCOMPARE(tool.standsAlone(), stays);
    QCOMPARE(w->isVisible(), stays);
    // In the last row the window is hidden along with its owner, yet its action stays checked.
    QVERIFY(toggle.isChecked() == (stays || shownBefore));
    if (stays) {
        // Without a parent the window does not vanish when the owner is minimised, so it must be a
        // top-level window of its own that asks to stay on top.
        QVERIFY(!w->parentWidget());
        QVERIFY(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(w->windowType(), Qt::Window);
        QCOMPARE(w->pos(), QPoint(120, 90));
    }
    tool.resume();
    QVERIFY(!tool.standsAlone());
    QCOMPARE(w->parentWidget(), &owner);
    QCOMPARE(w->windowType(), Qt::Tool);
    QVERIFY(!w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // A window that was hidden before but shown by suspend() stays visible afterwards.
    QCOMPARE(w->isVisible(), stays || shownBefore);
    QCOMPARE(w->pos(), QPoint(120, 90));
    // The same widget is re-parented both ways, so pointers to it stay good.
    QCOMPARE(tool.window(), w);
}

QTEST_MAIN(TestNavigatorWindows)
#include "tst_navigatorwindows.moc"
