// SPDX-License-Identifier: GPL-3.0-or-later
// The node matrix on a real map view: the Tools commands, markers under
// real mouse events, the chain of links, the "Delete" pop-up, adding dots
// while expanding, the dot dialog, and every number that goes stale when a
// dot is deleted or another file is read.
#include "matrixfixture.h"

#include "document/datareader.h"
#include "streets/dmatrix.h"
#include "streets/dotmarkers.h"
#include "streets/list5.h"
#include "streets/matrixpainter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>

using namespace moravel;
using namespace moravel::test;

namespace {

// Blue is the ring with no chain running, red the ring on the dot where the chain starts, green
// the ring on another dot and also the drawn link line. The circle red is 250, not 255, so click
// marks can be counted apart from the red ring.
const QColor kBlueRing(50, 50, 200);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kCircle(250, 0, 0);
const QColor kWhite(255, 255, 255);

// A square of 2 r + 1 pixels a side centred on p: r = 2 gives 5 x 5, exactly one marker.
QRect around(QPoint p, int r) { return QRect(p.x() - r, p.y() - r, 2 * r + 1, 2 * r + 1); }

// Taken from the picture itself, so the tests follow a change of the marker's look. Pixel (2, 2)
// is the middle of the 5 x 5 marker and lies on the dot.
QColor markerColour() { return QColor(DotMarkers::defaultPicture().pixel(2, 2)); }

// Trailing empty slots are dropped but gaps stay, so slots 0, 3, 0, 0, 0, 0 read as 0, 3.
QList<int> slotsOf(const CityData &doc, int n)
{
    QList<int> r;
    for (qint16 v : doc.Matrix[n].r)
        r << v;
    while (!r.isEmpty() && r.last() == 0)
        r.removeLast();
    return r;
}

// The row is chosen by a real click, as a user does it, so the dialog's own reaction to a
// selection runs too. The click needs the row's place on the viewport, hence the wait until the
// window is exposed.
void selectRow(QListWidget *list, int row)
{
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

} // namespace

// Results are looked for in three places: the document for links and dots, shot() for what is on
// screen including markers, ring and pop-up, and the canvas for the click marks. A test builds its
// own MatrixMap, so no chain or pop-up carries over to the next.
class TestMatrixUi : public QObject
{
    Q_OBJECT
private slots:
    void toolsCommands()
    {
        MatrixMap m;
        QAction *show = m.ui->mnMatrixShow();
        QAction *expand = m.ui->mnExpand();
        QCOMPARE(m.shell.menu(MenuPlace::Tools)->actions(), (QList<QAction *>{show, expand}));
        QCOMPARE(show->text(), QStringLiteral("Show/Hide Matrix"));
        QCOMPARE(show->objectName(), QStringLiteral("mnMatrixShow"));
        QCOMPARE(expand->objectName(), QStringLiteral("mnExpand"));
        QVERIFY(!show->isChecked());
        QCOMPARE(expand->text(), QStringLiteral("Expand Matrix"));

        // Hidden: "Expand Matrix" does nothing.
        expand->trigger();
        QVERIFY(!m.ui->isExpanding());
        QCOMPARE(expand->text(), QStringLiteral("Expand Matrix"));

        // Expanding works on a visible matrix, so showing has to come first; the same trigger did
        // nothing a moment ago.
        show->trigger();
        QVERIFY(show->isChecked());
        QVERIFY(m.ui->isMatrixShown());
        QVERIFY(expand->isEnabled());
        expand->trigger();
        QVERIFY(m.ui->isExpanding());
        QCOMPARE(expand->text(), QStringLiteral("Finish Expanding"));

        // Expanding blocks hiding, with the one message of the matrix.
        show->trigger();
        QCOMPARE(m.platform.messages(), QStringList{"Finish expanding first!"});
        QCOMPARE(m.platform.calls().first().buttons, Platform::Buttons::Ok);
        // Triggering a checkable action flips its check mark by itself, so a refused hide has to
        // put the mark back to keep it in step with the matrix.
        QVERIFY(show->isChecked());
        QVERIFY(m.ui->isMatrixShown());

        expand->trigger();
        QVERIFY(!m.ui->isExpanding());
        QCOMPARE(expand->text(), QStringLiteral("Expand Matrix"));
        show->trigger();
        QVERIFY(!show->isChecked());
        QVERIFY(!m.ui->isMatrixShown());
        // Hiding also disables "Expand Matrix", so expanding cannot be started on an invisible
        // matrix.
        QVERIFY(!expand->isEnabled());
    }

    void commandsWaitForDrawing_data()
    {
        QTest::addColumn<int>("slot");
        QTest::newRow("street") << int(MapModeSlot::StreetBuilding);
        QTest::newRow("route") << int(MapModeSlot::RouteDrawing);
        QTest::newRow("region") << int(MapModeSlot::RegionDrawing);
    }

    void commandsWaitForDrawing()
    {
        QFETCH(int, slot);
        MatrixMap m;
        OtherMode drawing;
        m.view->addMode(MapModeSlot(slot), &drawing);
        drawing.on = true;
        m.ui->mnMatrixShow()->trigger();
        QVERIFY(!m.ui->isMatrixShown());
        // The trigger has already ticked the action, so the mark must be taken off again when the
        // command is refused.
        QVERIFY(!m.ui->mnMatrixShow()->isChecked());

        // The drawing pauses here because showMatrix() would be refused as well; the later
        // commands need a visible matrix.
        drawing.on = false;
        m.showMatrix();
        drawing.on = true;
        m.ui->mnExpand()->trigger();
        QVERIFY(!m.ui->isExpanding());
        m.ui->mnMatrixShow()->trigger();
        QVERIFY(m.ui->isMatrixShown());
        QVERIFY(m.ui->mnMatrixShow()->isChecked());

        // "Delete" waits too.
        QTest::mouseClick(m.view.get(), Qt::RightButton, {}, m.at(2));
        // Opening the pop-up is still allowed during a drawing; it is the press on it that must
        // delete nothing.
        QVERIFY(m.ui->deleteList().isShown());
        QTest::mouseClick(m.view.get(), Qt::LeftButton, {}, m.at(m.ui->deleteList().rect().center()));
        QCOMPARE(m.doc.Matrix.upper(), 4);
        QVERIFY(m.doc.Saved);
        // and does not stay on screen as if it could still delete
        QVERIFY(!m.ui->deleteList().isShown());
        // This point lay inside the pop-up, whose corner is at (205, 105) for dot 2, so white
        // proves that it was also wiped from the screen.
        QCOMPARE(m.shot().pixelColor(m.at(QPointF(210, 110))), kWhite);
        // The mode lives on this function's stack and is destroyed before the map, which was given
        // its address, so it has to be taken out first.
        m.view->removeMode(&drawing);
    }

    void markersFollowTheMatrix()
    {
        MatrixMap m;
        QVERIFY(m.shot().pixelColor(m.at(2)) == kWhite);  // hidden at start
        m.showMatrix();
        const QImage shown = m.shot();
        for (int n = 1; n <= 4; ++n) {
            QCOMPARE(shown.pixelColor(m.at(n)), markerColour());
            QCOMPARE(count(shown, around(m.at(n), 2), kWhite), 0);       // 5 x 5
            // The 7 x 7 square holds 49 pixels and the marker takes 25, so 24 white ones mean that
            // the marker is exactly 5 x 5 and nothing is painted around it.
            QCOMPARE(count(shown, around(m.at(n), 3), kWhite), 7 * 7 - 25);
        }
        // Not part of the canvas: a rebuild keeps them, the canvas never had them.
        m.view->reDraw();
        // The pixel is compared on screen and on the canvas at the same place, which shows that
        // markers are laid over the canvas when painting.
        QCOMPARE(m.shot().pixelColor(m.at(3)), markerColour());
        QCOMPARE(m.view->canvas().pixelColor(m.at(3)), kWhite);

        m.ui->mnMatrixShow()->trigger();
        QCOMPARE(m.shot().pixelColor(m.at(3)), kWhite);
    }

    void theEmptyRecordShowsAtTheCorner()
    {
        // The map starts without dots, then gets the one default record at (0, 0). Its marker is
        // cut off by the corner, and the part that remains covers pixel (1, 1).
        MatrixMap m({});
        m.doc.Matrix.reset(1);  // a file without dots
        m.showMatrix();
        // The focus frame would lie over the corner pixel.
        m.view->clearFocus();
        QCOMPARE(m.shot().pixelColor(QPoint(1, 1)), markerColour());
        m.ui->mnExpand()->trigger();
        QTest::mouseClick(m.view.get(), Qt::LeftButton, {}, QPoint(50, 60));
        QCOMPARE(m.doc.Matrix.upper(), 2);  // the first added dot is number 2
        // The lookup must know the new dot at once, under the number that counts the empty record
        // as dot 1.
        QCOMPARE(m.ui->markers().markerAt(QPointF(50, 60)), 2);
    }

    void ringColours()
    {
        MatrixMap m;
        m.showMatrix();
        // A square of 15 x 15 around the marker, wide enough to hold the ring. The tests ask for
        // more than 12 coloured pixels instead of an exact shape.
        const QRect ring1 = around(m.at(1), 7);
        m.move(m.at(1));
        QVERIFY(m.ui->markers().ringShown());
        QVERIFY(count(m.shot(), ring1, kBlueRing) > 12);  // no chain: blue

        // The bare map hides it.
        m.move(m.at(QPointF(400, 400)));
        QVERIFY(!m.ui->markers().ringShown());
        QCOMPARE(count(m.shot(), ring1, kBlueRing), 0);

        // A right click starts the chain, and from then on the ring's colour depends on the marker
        // under the mouse: red on the source, green on a possible target.
        m.click(1, Qt::RightButton);  // the chain starts at 1
        QCOMPARE(m.ui->linkSource(), 1);
        m.move(m.at(1));
        QVERIFY(count(m.shot(), ring1, kRed) > 12);
        m.move(m.at(2));
        const QImage onTwo = m.shot();
        QVERIFY(count(onTwo, around(m.at(2), 7), kGreen) > 12);
        // Dot 1 is still the source, but its red ring must go when the mouse moves on to dot 2.
        QCOMPARE(count(onTwo, ring1, kRed), 0);  // one ring only
    }

    void chain()
    {
        MatrixMap m;
        m.showMatrix();
        // Held by reference, so the later counts see what the clicks draw into the canvas; a copy
        // would stay blank.
        QImage &canvas = m.view->canvas();
        m.click(1, Qt::RightButton);
        QCOMPARE(m.ui->linkSource(), 1);
        QVERIFY(m.doc.Saved);
        // Starting a chain writes no link, leaves the file saved and draws no marks. Those come
        // with the left click that follows.
        QCOMPARE(count(canvas, canvas.rect(), kCircle), 0);

        // The left click links the chain's dot with this one in both directions and then moves the
        // chain here, so the next click continues from dot 2.
        m.click(2);
        QCOMPARE(slotsOf(m.doc, 1), QList<int>{2});
        QCOMPARE(slotsOf(m.doc, 2), QList<int>{1});
        QVERIFY(!m.doc.Saved);
        QCOMPARE(m.ui->linkSource(), 2);
        // The green line between the markers, then the circles and numbers
        // at every dot (on the canvas, under the markers).
        QVERIFY(count(canvas, around(QPoint(150, 100), 1), kGreen) > 0);
        // The circle lies at the dot itself and the number in a cell whose top left is the dot's
        // pixel, hence the different search areas. All four dots are marked, not just the two
        // linked ones.
        for (int n = 1; n <= 4; ++n) {
            QVERIFY(count(canvas, around(m.at(n), 2), kCircle) > 0);
            QVERIFY(count(canvas, QRect(m.at(n), QSize(20, 20)), Qt::black) > 5);
        }

        m.click(3);
        // Dot 2 keeps its link to 1 and takes 3 in its second slot. The new line passes (250,
        // 125), halfway between (200, 100) and (300, 150).
        QCOMPARE(slotsOf(m.doc, 2), (QList<int>{1, 3}));
        QCOMPARE(slotsOf(m.doc, 3), QList<int>{2});
        QVERIFY(count(canvas, around(QPoint(250, 125), 1), kGreen) > 0);

        // A press on the bare map ends the chain.
        QTest::mouseClick(m.view.get(), Qt::LeftButton, {}, m.at(QPointF(500, 400)));
        QCOMPARE(m.ui->linkSource(), 0);
        // With the chain ended, a left click on a marker neither links nor starts a new chain.
        m.click(4);
        QCOMPARE(slotsOf(m.doc, 4), QList<int>{});
        QCOMPARE(m.ui->linkSource(), 0);

        // Until the next rebuild.
        m.view->reDraw();
        // The marks are drawn straight into the canvas and are no part of what a rebuild draws, so
        // a rebuild clears them.
        QCOMPARE(count(canvas, canvas.rect(), kCircle), 0);
        QCOMPARE(count(canvas, canvas.rect(), kGreen), 0);
    }

    void linkToItselfChangesNothing()
    {
        MatrixMap m;
        m.showMatrix();
        m.click(1, Qt::RightButton);
        const auto before = m.doc.Matrix;
        // The chain already stands at dot 1, so this click would link the dot with itself. No slot
        // is written and no line drawn, the file stays saved, and the chain stays where it was.
        m.click(1);
        QCOMPARE(m.doc.Matrix, before);
        QVERIFY(m.doc.Saved);
        QCOMPARE(count(m.view->canvas(), m.view->canvas().rect(), kGreen), 0);
        QCOMPARE(m.ui->linkSource(), 1);
    }

    void releaseAwayFromTheMarker()
    {
        // The marker that took the press gets its release: the link is
        // made, but it was no click, so no circles.
        MatrixMap m;
        m.showMatrix();
        // The middle button starts a chain as the right one does.
        m.click(1, Qt::MiddleButton);
        QCOMPARE(m.ui->linkSource(), 1);
        QTest::mousePress(m.view.get(), Qt::LeftButton, {}, m.at(3));
        // The release lands on the bare map, yet the link to 3 is made and the chain moves there.
        QTest::mouseRelease(m.view.get(), Qt::LeftButton, {}, m.at(QPointF(500, 400)));
        QCOMPARE(slotsOf(m.doc, 1), QList<int>{3});
        QCOMPARE(m.ui->linkSource(), 3);
        QCOMPARE(count(m.view->canvas(), m.view->canvas().rect(), kCircle), 0);
        // The press belonged to the marker, so dragging away from it must not have started to pan
        // the map.
        QVERIFY(!m.view->isPanning());
    }

    // An unmodified left or middle press adds a dot. The right button and presses with Shift or
    // Ctrl keep their usual meaning on the map, even while expanding.
    void expandingAddsDots_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("added");
        QTest::newRow("left") << int(Qt::LeftButton) << 0 << true;
        QTest::newRow("middle") << int(Qt::MiddleButton) << 0 << true;
        QTest::newRow("right opens the map's menu") << int(Qt::RightButton) << 0 << false;
        QTest::newRow("shift: navigation") << int(Qt::LeftButton) << int(Qt::ShiftModifier) << false;
        QTest::newRow("ctrl: navigation") << int(Qt::LeftButton) << int(Qt::ControlModifier) << false;
    }

    void expandingAddsDots()
    {
        QFETCH(int, button);
        QFETCH(int, modifiers);
        QFETCH(bool, added);
        MatrixMap m;
        m.showMatrix();
        m.ui->mnExpand()->trigger();
        // A blue pixel serves as a tracer: a rebuild of the canvas would wipe it out, so finding
        // it afterwards proves that adding a dot did not redraw the map.
        m.view->scene().canvas().image().setPixelColor(0, 0, Qt::blue);  // not redrawn
        const QPoint press = m.at(QPointF(420, 330));
        QTest::mousePress(m.view.get(), Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers), press);
        // The right button leaves the map's menu open, and an open menu takes the mouse events
        // that follow. It is closed here instead of sending the release.
        if (QMenu *menu = m.view->popupMenu(); menu->isVisible())
            menu->close();  // it would take the release
        else
            QTest::mouseRelease(m.view.get(), Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers), press);
        QCOMPARE(m.doc.Matrix.upper(), added ? 5 : 4);
        // The document may be marked as modified only when a dot was really added.
        QCOMPARE(m.doc.Saved, !added);
        QCOMPARE(m.view->canvas().pixelColor(0, 0), QColor(Qt::blue));
        if (!added)
            return;
        QCOMPARE(m.doc.Matrix[5].dx, 420.0f);
        QCOMPARE(m.doc.Matrix[5].dy, 330.0f);
        // Both the lookup and the screen must show the new dot without a rebuild of the map.
        QCOMPARE(m.ui->markers().markerAt(QPointF(420, 330)), 5);
        QCOMPARE(m.shot().pixelColor(press), markerColour());
    }

    void expandingStopsAtTheLimit()
    {
        MatrixMap m;
        // Resizing keeps the four dots of the fixture and fills up with default records, so the
        // matrix is full before the first press.
        m.doc.Matrix.resize(MatrixRules::MaxDots);  // dots 5.. lie at (0, 0)
        m.showMatrix();
        m.ui->mnExpand()->trigger();
        QTest::mouseClick(m.view.get(), Qt::LeftButton, {}, m.at(QPointF(420, 330)));
        QCOMPARE(m.doc.Matrix.upper(), MatrixRules::MaxDots);
        QVERIFY(m.doc.Saved);
        // The press ends in the limit message and changes nothing: same number of dots, file still
        // saved, and no marker at the pressed point.
        QCOMPARE(m.platform.messages(), QStringList{MatrixRules::limitMessage()});
        QVERIFY(MatrixRules::limitMessage().contains(QLatin1String("32767")));
        QCOMPARE(m.ui->markers().markerAt(QPointF(420, 330)), 0);
    }

    void presses_data()
    {
        // Presses on a marker are the marker's; only the bare map ends the
        // chain and tells the photographs to hide their thumbnail.
        QTest::addColumn<bool>("onMarker");
        QTest::newRow("bare map") << false;
        QTest::newRow("marker") << true;
    }

    void presses()
    {
        QFETCH(bool, onMarker);
        MatrixMap m;
        m.showMatrix();
        QSignalSpy pressed(m.ui.get(), &MatrixUi::pressedOnMap);
        m.click(1, Qt::RightButton);
        // The click that starts the chain is on a marker and sends no signal, so the count below
        // belongs to the second press alone.
        QCOMPARE(pressed.size(), 0);
        QTest::mouseClick(m.view.get(), Qt::LeftButton, {}, onMarker ? m.at(4) : m.at(QPointF(500, 30)));
        QCOMPARE(pressed.size(), onMarker ? 0 : 1);
        // On marker 4 the press counts as the next link and the chain moves there; on the bare map
        // it ends.
        QCOMPARE(m.ui->linkSource(), onMarker ? 4 : 0);
    }

    void deletePopup()
    {
        MatrixMap m;
        m.addStreet(QStringLiteral("Main"), {2, 3});
        m.showMatrix();
        // Both spies are set up before the deletion so that its signals are counted from the
        // start.
        QSignalSpy streets(m.ui.get(), &MatrixUi::streetsChanged);
        QSignalSpy renumbered(m.ui.get(), &MatrixUi::dotsRenumbered);
        m.click(2, Qt::RightButton);
        QCOMPARE(m.ui->popupDot(), 2);
        // The place is copied while the pop-up is open, because it is needed for the press that
        // closes it.
        const QRect list = m.ui->deleteList().rect();
        QVERIFY(m.ui->deleteList().isShown());
        // Two pixels right of and below the marker's bottom-right corner.
        QCOMPARE(list.topLeft(), QPoint(200 + 3 + 2, 100 + 3 + 2));
        const QImage shot = m.shot();
        QCOMPARE(shot.pixelColor(m.at(list.topLeft() + QPoint(2, 2))), QApplication::palette().color(QPalette::Base));

        // A press inside the pop-up is the command itself. It removes dot 2 and closes the list,
        // and popupDot() returns to 0 because the number now means another dot.
        QTest::mouseClick(m.view.get(), Qt::LeftButton, {}, m.at(list.center()));
        QVERIFY(!m.ui->deleteList().isShown());
        QCOMPARE(m.ui->popupDot(), 0);
        QCOMPARE(m.doc.Matrix.upper(), 3);
        QCOMPARE(m.doc.Matrix[2].dx, 300.0f);  // dot 3 is now 2
        QCOMPARE(m.ui->markers().markerAt(QPointF(200, 100)), 0);
        // Dot 3 at (300, 150) must be found under its new number 2; a lookup left as it was would
        // still answer 3.
        QCOMPARE(m.ui->markers().markerAt(QPointF(300, 150)), 2);
        QCOMPARE(m.shot().pixelColor(m.at(QPointF(200, 100))), kWhite);
        QVERIFY(!m.doc.Saved);
        // One deletion sends one signal for the changed numbers and, because a street was touched,
        // one for the streets.
        QCOMPARE(renumbered.size(), 1);
        QCOMPARE(streets.size(), 1);  // "Main" lost dot 2 and went
        QCOMPARE(m.doc.Streets.upper(), 1);
        QCOMPARE(m.doc.Streets[1], Street());
    }

    // The pop-up opened for dot 2, then a press on dot 3 before "Delete":
    // the pop-up on screen, if any, stands beside the dot it deletes.
    void popupFollowsTheLastPressedMarker_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("linked");  // 2 and 3 linked by that click
        QTest::addColumn<int>("deleted");  // the dot "Delete" removes; 0 for none
        // Left goes on with the chain and links 2 with 3, middle starts a new chain at 3, and both
        // hide the pop-up. Right moves it to dot 3, which is then the one deleted.
        QTest::newRow("left") << int(Qt::LeftButton) << true << 0;
        QTest::newRow("middle") << int(Qt::MiddleButton) << false << 0;
        QTest::newRow("right") << int(Qt::RightButton) << false << 3;
    }

    void popupFollowsTheLastPressedMarker()
    {
        QFETCH(int, button);
        QFETCH(bool, linked);
        QFETCH(int, deleted);
        MatrixMap m;
        m.showMatrix();
        m.click(2, Qt::RightButton);
        // Remembered so that the old place can be checked, and pressed, after the pop-up has moved
        // or gone.
        const QRect beside2 = m.ui->deleteList().rect();
        QVERIFY(m.ui->deleteList().isShown());

        m.click(3, Qt::MouseButton(button));
        QCOMPARE(slotsOf(m.doc, 2).contains(3), linked);  // the press still did its own work
        QCOMPARE(m.ui->deleteList().isShown(), deleted != 0);
        const QImage shot = m.shot();
        // Whatever the button, nothing of the pop-up may be left beside dot 2.
        QCOMPARE(shot.pixelColor(m.at(beside2.topLeft() + QPoint(2, 2))), kWhite);
        const QRect where = deleted ? m.ui->deleteList().rect() : beside2;
        if (deleted) {
            const QRect marker = m.ui->markers().markerRect(deleted);
            // QRect::bottomRight() is the last pixel inside the marker, (302, 152) for dot 3, so
            // an offset of 3 leaves two free pixels and gives (305, 155).
            QCOMPARE(where.topLeft(), marker.bottomRight() + QPoint(3, 3));
        }

        // Without a pop-up this presses the spot where it used to be, which is bare map now and
        // must not delete anything.
        QTest::mouseClick(m.view.get(), Qt::LeftButton, {}, m.at(where.center()));
        QVERIFY(!m.ui->deleteList().isShown());
        if (deleted == 0) {
            QCOMPARE(m.doc.Matrix.upper(), 4);
            return;
        }
        QCOMPARE(m.ui->popupDot(), 0);
        QCOMPARE(m.doc.Matrix.upper(), 3);
        // The x values tell the dots apart: 200 is the old dot 2, and 150 belongs to the old dot
        // 4, which has moved down to number 3.
        QCOMPARE(m.doc.Matrix[2].dx, 200.0f);  // 2 kept, 3 gone, 4 is now 3
        QCOMPARE(m.doc.Matrix[3].dx, 150.0f);
    }

    void pressThatHidesThePopupStillActs()
    {
        MatrixMap m;
        m.showMatrix();
        m.ui->mnExpand()->trigger();
        // On a marker the right button opens the pop-up even while expanding, and adds no dot.
        m.click(1, Qt::RightButton);
        QVERIFY(m.ui->deleteList().isShown());
        // The press is off both the pop-up and the markers. It has two effects: the pop-up hides,
        // and the point becomes dot 5.
        QTest::mouseClick(m.view.get(), Qt::LeftButton, {}, m.at(QPointF(550, 450)));
        QVERIFY(!m.ui->deleteList().isShown());
        QCOMPARE(m.doc.Matrix.upper(), 5);  // and the press added its dot
        // Hiding leaves the number in place, so popupDot() alone does not tell whether the pop-up
        // is on screen; isShown() does.
        QCOMPARE(m.ui->popupDot(), 1);
    }

    void streetsChangeOnlyWhenTouched()
    {
        MatrixMap m;
        m.addStreet(QStringLiteral("Low"), {1, 2});
        m.showMatrix();
        QSignalSpy streets(m.ui.get(), &MatrixUi::streetsChanged);
        // The street holds 1 and 2, so removing 4 neither takes an entry nor renumbers one, and no
        // signal is sent. Removing 1 leaves the street a single dot; it goes, and the signal is
        // sent once.
        m.ui->DeleteDot(4);
        QCOMPARE(streets.size(), 0);
        m.ui->DeleteDot(1);
        QCOMPARE(streets.size(), 1);
    }

    // ---- what goes stale when a dot is deleted or a file read ----

    void deleteEndsTheChain()
    {
        MatrixMap m;
        m.showMatrix();
        m.click(4, Qt::RightButton);
        QCOMPARE(m.ui->linkSource(), 4);
        // The chain stands at 4, which becomes 3 here. The chain is dropped, not renumbered,
        // though its dot still exists.
        m.ui->DeleteDot(2);
        QCOMPARE(m.ui->linkSource(), 0);
        m.click(1);  // was 4's link to 1, now nothing
        QCOMPARE(slotsOf(m.doc, 1), QList<int>{});
        // The old dot 4 is number 3 by now; neither it nor dot 1 may have got a link from the
        // click.
        QCOMPARE(slotsOf(m.doc, 3), QList<int>{});
    }

    void deleteWritesTheDialogBackAndRefillsIt()
    {
        MatrixMap m;
        m.showMatrix();
        m.doubleClick(4);
        dMatrix *d = m.ui->dialog();
        QVERIFY(d && d->isVisible());
        QCOMPARE(d->tInd()->text(), QStringLiteral("4"));
        // Typed text goes to the selected row, so a row has to be chosen before anything is
        // entered.
        selectRow(d->tRelated(), 0);
        d->Text4()->setText(QStringLiteral("3"));  // typed: a link to dot 3
        // The order inside the deletion matters. First the typed 3 is written to dot 4, then both
        // numbers move down: dot 4 becomes 3 and its link to 3 becomes 2. Written afterwards, the
        // old numbers would name other dots.
        m.ui->DeleteDot(2);
        // Written to dot 4 while it was 4, then renumbered with it.
        QCOMPARE(slotsOf(m.doc, 3), QList<int>{2});
        QVERIFY(d->isVisible());
        QCOMPARE(d->tInd()->text(), QStringLiteral("3"));
        // The rows must be refilled with the new numbers, because closing writes them back; an old
        // 3 would make the dot link to itself.
        QCOMPARE(d->relatedRows().first(), QStringLiteral("2"));
        // Closing writes to the dot it now shows.
        d->close();
        QCOMPARE(slotsOf(m.doc, 3), QList<int>{2});
        // The dialog writes the shown dot alone, so its links are one-way and dot 2 gets none
        // back.
        QCOMPARE(slotsOf(m.doc, 2), QList<int>{});
    }

    void deleteHidesTheDialogOfTheDeletedDot()
    {
        MatrixMap m;
        m.showMatrix();
        m.doubleClick(2);
        dMatrix *d = m.ui->dialog();
        selectRow(d->tRelated(), 0);
        // Entered but not yet written when the dot goes away.
        d->Text4()->setText(QStringLiteral("4"));
        m.ui->DeleteDot(2);
        // The shown dot no longer exists, so the dialog closes without leaving its text anywhere.
        // In particular the dot that takes over number 2 must not receive the link.
        QVERIFY(!d->isVisible());
        for (int n = 1; n <= 3; ++n)
            QCOMPARE(slotsOf(m.doc, n), QList<int>{});
    }

    void loadForgetsTheOldFile()
    {
        MatrixMap m;
        m.showMatrix();
        m.doubleClick(2);
        dMatrix *d = m.ui->dialog();
        selectRow(d->tRelated(), 0);
        // An unsaved entry, a chain and a pop-up are all left pending here, and each refers to a
        // number of the old file.
        d->Text4()->setText(QStringLiteral("3"));
        m.click(4, Qt::RightButton);  // chain from 4, pop-up for 4
        QVERIFY(m.ui->deleteList().isShown());
        QSignalSpy renumbered(m.ui.get(), &MatrixUi::dotsRenumbered);

        // Another file: two dots elsewhere.
        m.doc.Matrix.reset(2);
        m.doc.Matrix[1].dx = 50;
        m.doc.Matrix[1].dy = 400;
        m.doc.Matrix[2].dx = 500;
        m.doc.Matrix[2].dy = 50;
        // The new matrix is put in place first, as the markers are built from it. A default
        // LoadResult is enough for this test.
        m.ui->afterLoad(LoadResult());
        m.view->reDraw();  // as every load does; the old click marks go
        QVERIFY(!d->isVisible());
        // Unlike a deletion, a load must discard the typed 3: dot 2 is now a dot of another file.
        QCOMPARE(slotsOf(m.doc, 2), QList<int>{});  // not written back
        QCOMPARE(m.ui->linkSource(), 0);
        QCOMPARE(m.ui->popupDot(), 0);
        QVERIFY(!m.ui->deleteList().isShown());
        // A load sends the same signal as a deletion, so listeners drop their old dot numbers in
        // both cases.
        QCOMPARE(renumbered.size(), 1);
        QCOMPARE(m.ui->markers().markerAt(QPointF(200, 100)), 0);
        // The lookup answers from the new matrix; a press at a place of the old one finds no dot.
        QCOMPARE(m.ui->markers().markerAt(QPointF(500, 50)), 2);
        const QImage shot = m.shot();
        QCOMPARE(shot.pixelColor(m.at(1)), markerColour());
        QCOMPARE(shot.pixelColor(m.at(QPointF(150, 250))), kWhite);
    }

    void doubleClickOnAnotherMarkerWritesBackFirst()
    {
        MatrixMap m;
        m.showMatrix();
        m.doubleClick(1);
        dMatrix *d = m.ui->dialog();
        // Row 1 is the second slot, so the result below has a gap in front: 0, 3.
        selectRow(d->tRelated(), 1);
        d->Text4()->setText(QStringLiteral("3"));
        // The dialog is reused for the other dot. What was typed for dot 1 has to reach the
        // document before the rows are filled with dot 2, or it would be lost.
        m.doubleClick(2);
        QCOMPARE(slotsOf(m.doc, 1), (QList<int>{0, 3}));
        QCOMPARE(d->tInd()->text(), QStringLiteral("2"));
        QCOMPARE(d->relatedRows(), QStringList(6, QStringLiteral("0")));
    }

    // ---- the dot dialog ----

    void dialogShowsTheDot()
    {
        MatrixMap m;
        // The gap in the second slot must stay visible as a "0" row, because row numbers and slots
        // correspond.
        m.doc.Matrix[3].r[0] = 2;
        m.doc.Matrix[3].r[2] = 4;
        m.doc.Matrix[3].s[0] = QStringLiteral("to2.jpg");
        // A fraction that a float holds exactly, so the text is "300.5" without rounding digits;
        // the whole y is shown without a decimal point.
        m.doc.Matrix[3].dx = 300.5f;
        m.showMatrix();
        m.doubleClick(3);
        dMatrix *d = m.ui->dialog();
        QVERIFY(d && d->isVisible());
        QCOMPARE(d->windowTitle(), QStringLiteral("Matrix"));
        QVERIFY(d->windowFlags() & Qt::Tool);
        QVERIFY(!d->isModal());
        QVERIFY(d->tInd()->isReadOnly() && d->tX()->isReadOnly() && d->tY()->isReadOnly());
        QCOMPARE(d->tInd()->text(), QStringLiteral("3"));
        QCOMPARE(d->tX()->text(), QStringLiteral("300.5"));
        QCOMPARE(d->tY()->text(), QStringLiteral("150"));
        QCOMPARE(d->relatedRows(), (QStringList{"2", "0", "4", "0", "0", "0"}));
        QCOMPARE(d->photoRows(), (QStringList{"to2.jpg", "", "", "", "", ""}));
        QCOMPARE(d->Command4()->text(), QStringLiteral("browse"));
        // Checked first because last() below needs a list that is not empty.
        QVERIFY(!m.platform.calls(ScriptedPlatform::Kind::KeepOnTop).isEmpty());
        QCOMPARE(m.platform.calls(ScriptedPlatform::Kind::KeepOnTop).last().window, static_cast<QWidget *>(d));
        QVERIFY(m.doc.Saved);  // showing writes nothing
    }

    void text4WritesTheSelectedRow()
    {
        MatrixMap m;
        m.doc.Matrix[1].r[1] = 4;
        m.showMatrix();
        m.doubleClick(1);
        dMatrix *d = m.ui->dialog();
        // With no row selected the text has nowhere to go, and all six rows stay as they were.
        d->Text4()->setText(QStringLiteral("3"));  // no row selected
        QCOMPARE(d->relatedRows(), (QStringList{"0", "4", "0", "0", "0", "0"}));
        selectRow(d->tRelated(), 1);
        // Selecting works the other way round as well: the row's text is copied into the field.
        QCOMPARE(d->Text4()->text(), QStringLiteral("4"));  // the row's text
        d->Text4()->clear();
        QTest::keyClicks(d->Text4(), "2.5 dots");
        // Each keystroke updates the row with the number at the start of the text. "2.5 dots"
        // gives 2.5, and "x" gives 0.
        QCOMPARE(d->relatedRows().at(1), QStringLiteral("2.5"));
        d->Text4()->setText(QStringLiteral("x"));
        QCOMPARE(d->relatedRows().at(1), QStringLiteral("0"));
        d->Text4()->setText(QStringLiteral("2.5"));
        d->close();
        // The row still shows 2.5; rounding happens on writing to the slot, which takes whole dot
        // numbers. The 4 that stood there is replaced.
        QCOMPARE(slotsOf(m.doc, 1), (QList<int>{0, 2}));  // halves to even
        QVERIFY(!m.doc.Saved);
    }

    void photoRows()
    {
        MatrixMap m;
        m.doc.Matrix[2].s[0] = QStringLiteral("a.jpg");
        m.doc.Matrix[2].s[1] = QStringLiteral("b.jpg");
        m.showMatrix();
        m.doubleClick(2);
        dMatrix *d = m.ui->dialog();
        selectRow(d->tStreets(), 1);
        // Backspace empties the selected row and does not move the rows behind it up.
        QTest::keyClick(d->tStreets(), Qt::Key_Backspace);
        QCOMPARE(d->photoRows(), (QStringList{"a.jpg", "", "", "", "", ""}));
        // The rows are a working copy. The document changes when the dialog writes back, which
        // closing does.
        QCOMPARE(m.doc.Matrix[2].s[1], QStringLiteral("b.jpg"));  // until written back
        d->close();
        QCOMPARE(m.doc.Matrix[2].s[1], QString());
    }

    void browse()
    {
        MatrixMap m;
        m.showMatrix();
        m.doubleClick(2);
        dMatrix *d = m.ui->dialog();
        // Nothing without a selected photograph row.
        d->Command4()->click();
        QVERIFY(m.platform.calls(ScriptedPlatform::Kind::OpenFile).isEmpty());

        const QString chosen = m.dir.filePath(QStringLiteral("elsewhere/view.jpg"));
        // The folder has to exist before put(), because opening a file for writing does not create
        // one.
        QVERIFY(QDir(m.dir.path()).mkpath(QStringLiteral("elsewhere")));
        QVERIFY(put(chosen, "jpeg"));
        selectRow(d->tStreets(), 2);
        m.platform.queueOpenFile(m.dir.filePath(QStringLiteral("elsewhere/gone.jpg")));
        d->Command4()->click();
        // A name that belongs to no file is turned down: the row stays empty and nothing is
        // written, so the file is still saved.
        QCOMPARE(d->photoRows().at(2), QString());  // the file does not exist
        QVERIFY(m.doc.Saved);

        // This link is typed and left unwritten, to see whether a successful choice writes the
        // links along with the photograph.
        selectRow(d->tRelated(), 2);
        d->Text4()->setText(QStringLiteral("3"));
        selectRow(d->tStreets(), 2);
        m.platform.queueOpenFile(chosen);
        d->Command4()->click();
        const auto opens = m.platform.calls(ScriptedPlatform::Kind::OpenFile);
        // Both tries with a selected row asked for a file; the click without one did not.
        QCOMPARE(opens.size(), 2);
        QCOMPARE(opens.last().filter, QStringLiteral("JPG files|*.jpg|GIF files|*.gif"));
        QCOMPARE(opens.last().title, QStringLiteral("Adding images"));
        QCOMPARE(m.platform.initialFolder(), m.doc.AppFolder + QStringLiteral("/street/thumb/"));
        // The name only, written back at once with the links typed so far.
        QCOMPARE(d->photoRows().at(2), QStringLiteral("view.jpg"));
        // The document is checked with the dialog still open, so the write comes from the choice
        // and not from closing.
        QCOMPARE(m.doc.Matrix[2].s[2], QStringLiteral("view.jpg"));
        QCOMPARE(slotsOf(m.doc, 2), (QList<int>{0, 0, 3}));
        QVERIFY(!m.doc.Saved);
        QVERIFY(QFile::exists(chosen));  // not copied, not moved
    }

    void closingCommitsWithoutChanges()
    {
        MatrixMap m;
        m.showMatrix();
        m.doubleClick(3);
        const auto before = m.doc.Matrix;
        // Closing writes the rows back even if nobody touched them. The matrix stays equal, but
        // the document counts as modified.
        m.ui->dialog()->close();
        QCOMPARE(m.doc.Matrix, before);
        QVERIFY(!m.doc.Saved);
    }

private:
    // Succeeds only if the file opens and all bytes are taken; after a failed open nothing is
    // written. The file is closed when f goes out of scope, before a test uses it.
    static bool put(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
};

// Needs a full application, as the tests show real widgets and send them mouse and key events.
QTEST_MAIN(TestMatrixUi)
#include "tst_matrixui.moc"
