// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing regions with the mouse, the properties dialog, the region list,
// hover and double-click on a map view, through real presses.
#include "regionsuifixture.h"

#include "document/datareader.h"
#include "mapview/mapvariants.h"
#include "regions/regionpainter.h"
#include "support/listrows.h"
#include "support/testcity.h"

#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

using namespace moravel;
using namespace moravel::test;
using Kind = ScriptedPlatform::Kind;

namespace {

// Separators are not skipped here, so one would appear as an empty text and break the comparison
// with the expected list.
QStringList captions(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *a : menu->actions())
        texts << a->text();
    return texts;
}

// Gives each entry as "Menu>Entry", in menu order. It expects the entries of the bar itself to
// have a menu, since it goes straight on into m->menu().
QStringList menuEntries(QWidget *w)
{
    QStringList texts;
    for (QMenuBar *bar : w->findChildren<QMenuBar *>())
        for (QAction *m : bar->actions())
            for (QAction *e : m->menu()->actions())
                texts << m->text() + ">" + e->text();
    return texts;
}

// Corner lists count from 1 and upper() is the last index in use, so a region without corners has
// upper() 0 and gives an empty list.
QList<QPoint> corners(const Region &r)
{
    QList<QPoint> out;
    for (int i = 1; i <= r.rPoints.upper(); ++i)
        out << QPoint(r.rPoints[i].x, r.rPoints[i].y);
    return out;
}

// The window system's order: press, release, the double-click in place of
// the second press, release. QTest's double-click sends the third alone and
// leaves the button down for later moves; the release puts it up.
void doubleClick(QWidget *w, QPoint at)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    QTest::mouseDClick(w, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
}

// Takes the same "Menu>Entry" form that menuEntries() builds and returns the first match, or null
// when there is none. The callers trigger the result at once, so a path must match the menu texts
// exactly.
QAction *menuAction(QWidget *w, const QString &path)
{
    for (QMenuBar *bar : w->findChildren<QMenuBar *>())
        for (QAction *m : bar->actions())
            for (QAction *e : m->menu()->actions())
                if (m->text() + ">" + e->text() == path)
                    return e;
    return nullptr;
}

// kBack is what the tests expect of a bare map. kPen is the colour 0x3c1ec8 taken apart: red is
// the low byte 0xc8 = 200, green 0x1e = 30 and blue 0x3c = 60.
const QRgb kBack = qRgb(250, 250, 240);
const QRgb kPen = qRgb(200, 30, 60);

} // namespace

// Each test builds its own RegionsUi, so no document, dialog or list state passes from one to the
// next. Where a test has a partner ending in _data, Qt Test runs it once for each row and QFETCH
// reads the row's columns.
class TestRegionsUi : public QObject
{
    Q_OBJECT
private slots:
    void commandsAndWindows()
    {
        RegionsUi ui;
        QCOMPARE(captions(ui.shell.menu(MenuPlace::Tools)), QStringList{"New/Close Region"});
        QCOMPARE(captions(ui.shell.menu(MenuPlace::Window)), QStringList{"Regions"});
        QAction *toggle = ui.regions->regionsAction();
        QCOMPARE(toggle->shortcut(), QKeySequence("Ctrl+R"));
        QVERIFY(toggle->isCheckable());
        // Made hidden at once, so that the data file can place it.
        frmAllRegions *list = ui.regions->listWindow();
        QVERIFY(list);
        QVERIFY(!list->isVisible());
        QCOMPARE(list->windowTitle(), QString("Regions"));
        QCOMPARE(menuEntries(list), (QStringList{"Region>Edit", "Region>Delete", "View>Show All", "View>Hide All"}));
        toggle->trigger();
        QVERIFY(list->isVisible());
        QVERIFY(toggle->isChecked());
        // Opening the list asks the platform exactly once to keep the window on top.
        QCOMPARE(ui.platform.calls(Kind::KeepOnTop).size(), 1);
        // Closing by the close box has to untick the action as well, otherwise the menu would show
        // the list as open and the next trigger would try to hide it.
        list->close();  // the close box
        QVERIFY(!toggle->isChecked());

        frmRegions *dialog = ui.regions->regionDialog();
        QCOMPARE(dialog->windowTitle(), QString("New Region"));
        QStringList texts;
        // Labels without text are left out of the comparison. The expected texts are the labels
        // first and then the buttons, because the two kinds are collected one after the other.
        for (QLabel *l : dialog->findChildren<QLabel *>())
            if (!l->text().isEmpty())
                texts << l->text();
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            texts << b->text();
        QCOMPARE(texts, (QStringList{"Title", "Fill Style", "Color", "Ok", "Cancel"}));
    }

    void drawingARegionWithPresses()
    {
        RegionsUi ui;
        QVERIFY(ui.show());
        // The grid and a stored region are set up first so that their absence during drawing, and
        // the region's return afterwards, can be read from single pixels.
        ui.doc.Options.grid = true;
        put(ui.doc, rectangle("Old", QRect(300, 200, 60, 60), 0xff0000));
        ui.view->reDraw();
        QCOMPARE(ui.canvas().pixel(310, 210), qRgb(0, 0, 255));

        // The blanks around the title are deliberate: the stored title below must come out as
        // "Park".
        ui.startRegion("  Park  ", 0);
        QCOMPARE(ui.shown, QStringList{"New Region"});
        QVERIFY(ui.regions->RegionDrawing());
        QVERIFY(ui.view->isModeOn(MapModeSlot::RegionDrawing));
        // Starting to draw is not yet a change to the city, so there is nothing to save until the
        // region is closed.
        QVERIFY(ui.doc.saveEnabled() == false);

        // Any button sets a corner; a modifier makes the press navigate.
        QTest::mouseClick(ui.view.get(), Qt::LeftButton, {}, ui.at({20, 20}));
        QTest::mouseClick(ui.view.get(), Qt::RightButton, {}, ui.at({120, 20}));
        QTest::mouseClick(ui.view.get(), Qt::LeftButton, Qt::ShiftModifier, ui.at({200, 200}));
        QTest::mouseClick(ui.view.get(), Qt::MiddleButton, {}, ui.at({20, 120}));
        // Three presses out of four became corners, in the order they were made. The one with
        // Shift moved the reference point to (200, 200) instead.
        QCOMPARE(corners(ui.regions->workingRegion()), (QList<QPoint>{{20, 20}, {120, 20}, {20, 120}}));
        QCOMPARE(ui.view->referencePoint(), QPointF(200, 200));

        // The canvas is the base and the street network again, with the
        // region so far and its outline: the stored region and grid are gone.
        QCOMPARE(ui.canvas().pixel(310, 210), kBack);
        QCOMPARE(ui.canvas().pixel(238, 100), kBack);
        // The triangle's slanted side runs where x + y = 140. (40, 40) adds up to 80 and is
        // inside, (100, 100) adds up to 200 and is outside.
        QCOMPARE(ui.canvas().pixel(40, 40), kPen);
        QCOMPARE(ui.canvas().pixel(20, 70), kPen);   // the outline on the left edge
        QCOMPARE(ui.canvas().pixel(100, 100), kBack);

        // The same command that opened the dialog now closes the figure, because a drawing is
        // under way. It stores the working region behind the existing one, as record 2.
        ui.regions->newRegionAction()->trigger();
        QVERIFY(!ui.regions->RegionDrawing());
        QCOMPARE(ui.shown.size(), 1);  // closing asks nothing
        QCOMPARE(ui.doc.RegionCount, 2);
        const Region &stored = ui.doc.Regions[2];
        QCOMPARE(stored.rTitle, QString("Park"));
        // The dialog's colour is kept as the BGR number, and drawn it is kPen.
        QCOMPARE(stored.rColor, 0x3c1ec8);
        QCOMPARE(stored.rFillStyle, qint16(0));
        QVERIFY(stored.rVisible);
        QCOMPARE(corners(stored), (QList<QPoint>{{20, 20}, {120, 20}, {20, 120}}));
        QVERIFY(ui.doc.saveEnabled());  // committed
        QCOMPARE(rowsWithChecks(ui.regions->listWindow()->list()), (QStringList{"Old [x]", "Park [x]"}));
        // Redrawn: both regions and the grid are back.
        QCOMPARE(ui.canvas().pixel(310, 210), qRgb(0, 0, 255));
        // 30 + 25 = 55 is below 140, so this point lies inside the new region.
        QCOMPARE(ui.canvas().pixel(30, 25), kPen);
    }

    void drawingOnAMapPicture()
    {
        // With a picture the picture stays under the region being drawn.
        RegionsUi ui(MapVariants::Default);
        QImage picture(600, 400, QImage::Format_RGB32);
        picture.fill(qRgb(10, 20, 30));
        ui.view->scene().canvas().setPicture(picture);
        put(ui.doc, rectangle("Old", QRect(300, 200, 60, 60), 0xff0000));
        ui.view->reDraw();
        // The colour given is 0, yet the fill expected while drawing is light green, as the last
        // check shows.
        ui.startRegion("New", 0, 0);
        ui.regions->AddRegionCorner(10, 10);
        ui.regions->AddRegionCorner(100, 10);
        ui.regions->AddRegionCorner(100, 100);
        // The stored region covered this point before the drawing began. Now the bare picture must
        // show there.
        QCOMPARE(ui.canvas().pixel(310, 210), qRgb(10, 20, 30));
        // Light green merged with the inverse of the picture.
        QCOMPARE(ui.canvas().pixel(90, 50), RasterOp::combine(RasterOp::MergePenNot, qRgb(150, 220, 150), qRgb(10, 20, 30)));
    }

    void drawingOnTheStrategicMap()
    {
        // The tiled base comes back under the region being drawn, as the
        // rebuild lays it.
        RegionsUi ui(MapVariants::Strategic);
        QImage tile(16, 8, QImage::Format_RGB32);
        // No two pixels of the tile have the same colour, so a base laid with the wrong offset
        // cannot pass for the right one.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                tile.setPixel(x, y, qRgb(x * 15, y * 30, 100));
        ui.view->scene().setStrategicTile(tile);
        put(ui.doc, rectangle("Old", QRect(300, 200, 60, 60), 0xff0000));
        ui.view->reDraw();
        // The stored region must first hide the tile here, otherwise finding the tile again later
        // would prove nothing. Tiling starts at (1, 1), hence the - 1: canvas (310, 210) shows
        // tile pixel (309 % 16, 209 % 8) = (5, 1).
        QVERIFY(ui.canvas().pixel(310, 210) != tile.pixel((310 - 1) % 16, (210 - 1) % 8));
        ui.startRegion("New", 1);  // transparent: only the outline
        ui.regions->AddRegionCorner(10, 10);
        ui.regions->AddRegionCorner(100, 10);
        // The first point was under the stored region, the others test the tile's phase elsewhere:
        // (333, 251) shows tile pixel (12, 2) and (50, 50) shows (1, 1).
        for (QPoint p : {QPoint(310, 210), QPoint(333, 251), QPoint(50, 50)})
            QCOMPARE(ui.canvas().pixel(p), tile.pixel((p.x() - 1) % 16, (p.y() - 1) % 8));
        // Two corners already give an outline, here from (10, 10) to (100, 10). Its pen merges
        // with the inverse of tile pixel (1, 1), which is (15, 30, 100), so the result is (248,
        // 255, 191).
        QCOMPARE(ui.canvas().pixel(50, 10),
                 RasterOp::combine(RasterOp::MergePenNot, kPen, tile.pixel((50 - 1) % 16, (10 - 1) % 8)));
    }

    void cornersAreWholePixels_data()
    {
        QTest::addColumn<QPointF>("press");
        QTest::addColumn<QPoint>("corner");
        // A half goes to the even neighbour: 10.5 becomes 10 and 11.5 becomes 12, where rounding
        // halves up would give 11 for the first.
        QTest::newRow("halves to even") << QPointF(10.5, 11.5) << QPoint(10, 12);
        QTest::newRow("negative") << QPointF(-3.5, -0.4) << QPoint(-4, 0);
        // Values outside the int range stop at its ends instead of wrapping round. The lowest int
        // is written as a subtraction because 2147483648 does not fit an int before the minus sign
        // is applied.
        QTest::newRow("beyond 32 bits") << QPointF(1e12, -1e12) << QPoint(2147483647, -2147483647 - 1);
    }

    void cornersAreWholePixels()
    {
        QFETCH(QPointF, press);
        QFETCH(QPoint, corner);
        RegionsUi ui;
        ui.startRegion("R");
        // The mode is called directly because QTest's mouse functions take whole widget pixels,
        // which could not carry fractions or 1e12. The true result means the mode took the press.
        QVERIFY(ui.regions->drawingMode().press(Qt::LeftButton, {}, press));
        QCOMPARE(corners(ui.regions->workingRegion()), QList<QPoint>{corner});
    }

    void closingBeforeAnyCornerStoresNothing()
    {
        RegionsUi ui;
        ui.startRegion("Empty");
        ui.regions->newRegionAction()->trigger();
        QVERIFY(!ui.regions->RegionDrawing());
        QCOMPARE(ui.doc.RegionCount, 0);
        // With a count of 0 the array still has a record at index 1. It must remain a default
        // Region, so the title from the dialog has not leaked into it.
        QCOMPARE(ui.doc.Regions.upper(), 1);
        QCOMPARE(ui.doc.Regions[1], Region());
    }

    void ignoredWhileAnotherFigureIsDrawn_data()
    {
        QTest::addColumn<int>("slot");
        QTest::newRow("a street") << int(MapModeSlot::StreetBuilding);
        QTest::newRow("a route") << int(MapModeSlot::RouteDrawing);
    }

    void ignoredWhileAnotherFigureIsDrawn()
    {
        QFETCH(int, slot);
        RegionsUi ui;
        OtherMode other;
        // The other mode takes the slot of a street or route being drawn and reports itself active
        // through its flag, so no real street or route drawing is needed.
        ui.view->addMode(MapModeSlot(slot), &other);
        other.on = true;
        ui.answer("Park");
        ui.regions->newRegionAction()->trigger();
        // The command stops before the dialog, so the user is not asked for a title that could not
        // be used.
        QVERIFY(ui.shown.isEmpty());
        QVERIFY(!ui.regions->RegionDrawing());
        other.on = false;
        ui.regions->newRegionAction()->trigger();
        QVERIFY(ui.regions->RegionDrawing());
        ui.regions->AddRegionCorner(5, 5);
        other.on = true;  // cannot normally start now, but closing waits for it too
        ui.regions->newRegionAction()->trigger();
        QVERIFY(ui.regions->RegionDrawing());
        QCOMPARE(ui.doc.RegionCount, 0);
        // The view was given the address of a local object. That object is destroyed before ui, so
        // it has to be taken out of the view first.
        ui.view->removeMode(&other);
    }

    void cancelledDialogStartsNothing_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Cancel") << false;
        QTest::newRow("close box") << true;
    }

    void cancelledDialogStartsNothing()
    {
        QFETCH(bool, closeBox);
        RegionsUi ui;
        // The handler runs while the dialog is open. A failing QVERIFY in it leaves only the
        // handler; the test function itself goes on.
        ui.onDialog = [&](frmRegions &d) {
            d.titleBox()->setText("Park");
            QVERIFY(!d.CancelError());  // cleared on activation
            // The close box has to count as Cancel. If it did not set CancelError, the caller
            // would go on as though OK had been chosen.
            if (closeBox)
                d.close();
            else
                d.cancelClicked();
            QVERIFY(d.CancelError());
        };
        ui.regions->newRegionAction()->trigger();
        QVERIFY(!ui.regions->RegionDrawing());
        QVERIFY(!ui.regions->regionDialog()->isVisible());
    }

    void dialogOffersTheEightStyles()
    {
        RegionsUi ui;
        QStringList offered;
        // Starts at -2 because -1 is a real answer from currentRow(), meaning that no row is
        // chosen.
        int selected = -2;
        ui.onDialog = [&](frmRegions &d) {
            for (int r = 0; r < d.styleList()->count(); ++r)
                offered << d.styleList()->item(r)->text();
            selected = d.styleList()->currentRow();
            // The row number is also the style number, so choosing row 6 sets pattern 6. The
            // dialog is then cancelled, and the pattern is still there at the next opening.
            d.styleList()->setCurrentRow(6);  // choosing sets the preview's pattern
            QCOMPARE(d.previewPattern(), 6);
            d.cancelClicked();
        };
        ui.regions->newRegionAction()->trigger();
        QCOMPARE(offered, (QStringList{"0-FSSolid", "1-FSTransparent", "2-HorizontalLine", "3-VerticalLine",
                                       "4-UpwardDiagonal", "5-DownwardDiagonal", "6-Cross", "7-DiagonalCross"}));
        QCOMPARE(selected, 0);
        offered.clear();
        ui.regions->newRegionAction()->trigger();
        QCOMPARE(offered.size(), 8);  // refilled, not doubled
        QCOMPARE(selected, 6);        // the preview's pattern
    }

    // An empty message means that OK accepts the title. boxAfter is the text left in the box: a
    // title already in use is cleared, while a blank one or one with the closing tag stays as
    // typed, so it can be corrected.
    void okRules_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("edit");  // 0: a new region
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("boxAfter");
        QTest::newRow("empty title") << "   " << 0 << "Enter title for region" << "   ";
        // Titles are compared without regard to case or outer blanks, so " old TOWN " clashes with
        // "Old Town".
        QTest::newRow("another's title, new") << " old TOWN " << 0 << "Please enter another title!" << "";
        QTest::newRow("another's title, edited") << "old town" << 2 << "Please enter another title!" << "";
        // Region 2 is Market itself. Editing must leave the region's own record out of the
        // comparison, or a region could not keep its title.
        QTest::newRow("its own title, edited") << " MARKET" << 2 << "" << " MARKET";
        QTest::newRow("a new title") << "Harbour" << 0 << "" << "Harbour";
        // The data file holds the title between <rTitle> and </rTitle>, so a title containing the
        // closing tag would clash with the file's own markup.
        QTest::newRow("its closing tag, new") << "Park</rTitle>" << 0
                                              << "A region title cannot hold \"</rTitle>\"." << "Park</rTitle>";
        QTest::newRow("its closing tag, edited") << " Mar</rTitle>ket " << 2
                                                 << "A region title cannot hold \"</rTitle>\"." << " Mar</rTitle>ket ";
    }

    void okRules()
    {
        QFETCH(QString, title);
        QFETCH(int, edit);
        QFETCH(QString, message);
        QFETCH(QString, boxAfter);
        RegionsUi ui;
        put(ui.doc, rectangle("Old Town", QRect(0, 0, 10, 10)));
        put(ui.doc, rectangle("Market", QRect(20, 0, 10, 10)));
        // A copy of the records before the dialog opens, compared with the document at the end.
        const auto regions = ui.doc.Regions;
        bool stays = false;
        QString box;
        ui.onDialog = [&](frmRegions &d) {
            d.titleBox()->setText(title);
            d.okClicked();
            // Whether the dialog is still open shows if OK was refused. This and the box text have
            // to be read before the cancel below changes them.
            stays = d.isVisible();
            box = d.titleBox()->text();
            // Closes a dialog that OK refused. After an accepted title it turns the result into a
            // cancel, so that even " MARKET" leaves the stored "Market" alone and the records can
            // be compared as unchanged in each case.
            d.cancelClicked();
        };
        // 0 stands for a new region; another value is the number of the record to edit.
        if (edit)
            ui.regions->RegionOptions(edit);
        else
            ui.regions->newRegionAction()->trigger();
        QCOMPARE(ui.platform.messages(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(stays, !message.isEmpty());
        QCOMPARE(box, boxAfter);
        QVERIFY(ui.doc.Regions == regions);
    }

    void styleOutsideTheListMustBeChosen()
    {
        RegionsUi ui;
        // Style 9 has no row in the list, whose rows run from 0 to 7.
        put(ui.doc, rectangle("Odd", QRect(0, 0, 10, 10), 0x3c1ec8, 9));
        ui.onDialog = [&](frmRegions &d) {
            QCOMPARE(d.styleList()->currentRow(), -1);
            // With no row chosen OK complains and keeps the dialog open. Choosing row 3 lets the
            // second OK through, which is why a single message is expected.
            d.okClicked();
            QVERIFY(d.isVisible());
            d.styleList()->setCurrentRow(3);
            d.okClicked();
            QVERIFY(!d.isVisible());
        };
        ui.regions->RegionOptions(1);
        QCOMPARE(ui.platform.messages(), QStringList{"Choose fill style"});
        QCOMPARE(ui.doc.Regions[1].rFillStyle, qint16(3));
    }

    void styleNineIsKeptWhenNotEdited()
    {
        RegionsUi ui;
        put(ui.doc, rectangle("Odd", QRect(0, 0, 10, 10), 0x3c1ec8, 9));
        ui.view->reDraw();
        QCOMPARE(ui.canvas().pixel(5, 5), kBack);  // no fill
        // Drawing must not correct the odd value: the record keeps 9 until somebody edits the
        // region.
        QCOMPARE(ui.doc.Regions[1].rFillStyle, qint16(9));
    }

    void dialogKeepsTheLastUse()
    {
        RegionsUi ui;
        ui.startRegion("First", 5, 0x112233);
        // Closing without a corner stores no region, so the values found at the next opening can
        // only come from the dialog itself.
        ui.regions->newRegionAction()->trigger();  // closed, nothing stored
        QString title;
        BgrColor colour = 0;
        int style = -1;
        ui.onDialog = [&](frmRegions &d) {
            title = d.titleBox()->text();
            colour = d.previewColour();
            style = d.styleList()->currentRow();
            // Old values in the boxes must not make the dialog think that it is editing: it is
            // still creating a region.
            QVERIFY(d.Creating());
            d.cancelClicked();
        };
        ui.regions->newRegionAction()->trigger();
        // The list is not opened in this test. The last request must name the region dialog, so
        // that it stays above the other windows.
        const auto onTop = ui.platform.calls(Kind::KeepOnTop);
        QVERIFY(!onTop.isEmpty());
        QCOMPARE(onTop.last().window, ui.regions->regionDialog());
        QVERIFY(onTop.last().onTop);
        QCOMPARE(title, QString("First"));
        QCOMPARE(colour, 0x112233);
        QCOMPARE(style, 5);
    }

    void colourButton()
    {
        RegionsUi ui;
        // The answers are used in the order they are queued: the first press of the button gets
        // green, the second a cancel.
        ui.platform.queueColour(0x00ff00);
        ui.platform.queueColourCancel();
        BgrColor picked = 0, afterCancel = 0;
        ui.onDialog = [&](frmRegions &d) {
            d.setPreviewColour(0x0000ff);
            d.colorClicked();
            picked = d.previewColour();
            // A cancelled choice must leave the preview at the colour picked before it, not go
            // back to red or to 0.
            d.colorClicked();
            afterCancel = d.previewColour();
            d.cancelClicked();
        };
        ui.regions->newRegionAction()->trigger();
        QCOMPARE(ui.platform.calls(Kind::Colour).size(), 2);
        QCOMPARE(picked, 0x00ff00);
        QCOMPARE(afterCancel, 0x00ff00);
    }

    void editingARegion()
    {
        RegionsUi ui;
        put(ui.doc, rectangle("Old Town", QRect(0, 0, 50, 50), 0x3c1ec8, 2));
        put(ui.doc, rectangle("Market", QRect(100, 0, 50, 50), 0x0000ff, 4));
        int index = -1;
        bool creating = true;
        QString title;
        ui.onDialog = [&](frmRegions &d) {
            // The handler copies what the dialog shows before changing it, so the checks after the
            // call can tell whether record 2 was loaded.
            index = d.IndToCheck();
            creating = d.Creating();
            title = d.titleBox()->text();
            QCOMPARE(d.previewColour(), 0x0000ff);
            QCOMPARE(d.styleList()->currentRow(), 4);
            d.titleBox()->setText("  Fair  ");
            d.styleList()->setCurrentRow(7);
            d.setPreviewColour(0xff0000);
            d.okClicked();
        };
        // RegionOptions() takes the record number, counted from 1. Record 2 is Market, though the
        // sorted list shows it first.
        ui.regions->RegionOptions(2);
        QCOMPARE(index, 2);
        QVERIFY(!creating);
        QCOMPARE(title, QString("Market"));
        const Region &r = ui.doc.Regions[2];
        QCOMPARE(r.rTitle, QString("Fair"));
        QCOMPARE(r.rFillStyle, qint16(7));
        QCOMPARE(r.rColor, 0xff0000);
        QVERIFY(ui.doc.saveEnabled());
        QCOMPARE(rowsWithChecks(ui.regions->listWindow()->list()), (QStringList{"Fair [x]", "Old Town [x]"}));

        ui.shown.clear();
        // 0 and 3 lie just outside the two records, on either side. Both calls return without a
        // dialog.
        ui.regions->RegionOptions(0);
        ui.regions->RegionOptions(3);
        QVERIFY(ui.shown.isEmpty());
    }

    // A hidden list is filled when shown or asked for, not at every change.
    void hiddenListFilledWhenShown()
    {
        RegionsUi ui;
        put(ui.doc, rectangle("Bay", QRect(0, 0, 10, 10)));
        ui.regions->UpdateList();
        frmAllRegions *w = ui.regions->listWindow();
        QVERIFY(w && !w->isVisible());
        // Found by object name because asking through list() would fill a hidden list and spoil
        // the check for 0 rows.
        auto *widget = w->findChild<QListWidget *>(QStringLiteral("List1"));
        QVERIFY(widget);
        QCOMPARE(widget->count(), 0);
        ui.regions->regionsAction()->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(rowsWithChecks(widget), QStringList{"Bay [x]"});

        w->hide();
        put(ui.doc, rectangle("Cape", QRect(0, 0, 10, 10), 1, 0, false));
        ui.regions->UpdateList();
        // The hidden widget still has its one old row after UpdateList(). The call to list() on
        // the next line is what brings it up to date.
        QCOMPARE(widget->count(), 1);
        QCOMPARE(rowsWithChecks(w->list()), (QStringList{"Bay [x]", "Cape [ ]"}));
        // The menu commands work on the list as it is now.
        w->hideAll();
        QCOMPARE(rowsWithChecks(widget), (QStringList{"Bay [ ]", "Cape [ ]"}));
        QVERIFY(!ui.doc.Regions[1].rVisible);
    }

    void listSortedWithChecks()
    {
        RegionsUi ui;
        put(ui.doc, rectangle("harbour", QRect(0, 0, 10, 10)));
        put(ui.doc, rectangle("Bay", QRect(0, 0, 10, 10), 1, 0, false));
        put(ui.doc, rectangle("Center", QRect(0, 0, 10, 10)));
        // A blank title still takes a record in the document, so list rows and record numbers need
        // not agree.
        put(ui.doc, rectangle("  ", QRect(0, 0, 10, 10)));  // blank titles are not listed
        ui.regions->UpdateList();
        QCOMPARE(rowsWithChecks(ui.regions->listWindow()->list()), (QStringList{"Bay [ ]", "Center [x]", "harbour [x]"}));
        // Only the count is lowered and the records stay in the array. The list must go by
        // RegionCount, not by the size of the array.
        ui.doc.RegionCount = 0;
        ui.regions->UpdateList();
        QCOMPARE(ui.regions->listWindow()->list()->count(), 0);
    }

    void clickingAnItem()
    {
        RegionsUi ui(0, QSize(2000, 1500));
        QVERIFY(ui.show());
        put(ui.doc, rectangle("Bay", QRect(1000, 800, 200, 100), 0xff0000));
        put(ui.doc, rectangle("Cape", QRect(100, 100, 50, 50), 0xff0000));
        ui.view->reDraw();
        ui.regions->UpdateList();
        ui.regions->regionsAction()->trigger();
        frmAllRegions *w = ui.regions->listWindow();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QListWidget *list = w->list();
        const QRect first = list->visualItemRect(list->item(0));
        // On the text: the map centres on the region, nothing else changes.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center() + QPoint(20, 0));
        // Bay's centre is (1000 + 100, 800 + 50) = (1100, 850). Half the view, 200 by 150, is
        // taken off, so the canvas is shifted to (-900, -700).
        QCOMPARE(ui.view->viewport().canvasLeft(), -(1100.0 - 200));
        QCOMPARE(ui.view->viewport().canvasTop(), -(850.0 - 150));
        QVERIFY(ui.doc.Regions[1].rVisible);
        // The check box: hidden and redrawn, but not a change to save.
        list->item(0)->setCheckState(Qt::Unchecked);
        QVERIFY(!ui.doc.Regions[1].rVisible);
        QCOMPARE(ui.canvas().pixel(1100, 820), kBack);
        QVERIFY(!ui.doc.saveEnabled());
        // A click on the text goes through the list again. It must not make a region visible whose
        // box is unticked.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center() + QPoint(20, 0));
        QVERIFY(!ui.doc.Regions[1].rVisible);  // the check still says hidden
    }

    // Covers a map with and without a picture, with and without the grid and the inversion, and
    // one that begins with the lazy redraw.
    void checkBoxRedrawsOnlyTheRegion_data()
    {
        QTest::addColumn<int>("mapType");
        QTest::addColumn<bool>("lazyStart");
        QTest::addColumn<bool>("grid");
        QTest::addColumn<bool>("inverted");
        QTest::newRow("Simple map") << int(MapVariants::Simple) << false << false << false;
        QTest::newRow("map picture") << int(MapVariants::Default) << false << false << false;
        QTest::newRow("map picture, grid, drawn as painted") << int(MapVariants::Default) << true << true << false;
        QTest::newRow("map picture, grid, inverted") << int(MapVariants::Default) << false << true << true;
    }

    // Hiding a region under others, then showing it again, through its check
    // box: the map comes out as a full rebuild draws it, but only the part
    // under the region is drawn again.
    void checkBoxRedrawsOnlyTheRegion()
    {
        QFETCH(int, mapType);
        QFETCH(bool, lazyStart);
        QFETCH(bool, grid);
        QFETCH(bool, inverted);
        RegionsUi ui(mapType, QSize(1200, 900));
        ui.view->scene().setInvertMap(inverted);
        QImage picture(1200, 900, QImage::Format_RGB32);
        // The three channels repeat after 251, 241 and 239 pixels, so a part restored from the
        // wrong place gives visibly different colours.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x % 251, y % 241, (x + y) % 239));
        if (mapType != MapVariants::Simple)
            ui.view->scene().canvas().setPicture(picture);
        ui.doc.Options.grid = grid;
        // Overlapping hatches under merge-pen-not depend on their order; the
        // titles stay whether their region shows or not.
        put(ui.doc, rectangle("Bay", QRect(100, 100, 500, 300), 0xff0000, 6));
        put(ui.doc, star("Cape", QPoint(400, 300), 200, 0x00ff00, 0));
        put(ui.doc, rectangle("Dune", QRect(300, 250, 400, 300), 0x0000ff, 7));
        put(ui.doc, rectangle("Far", QRect(900, 700, 200, 150), 0x808000, 4));
        ui.regions->UpdateList();
        if (lazyStart)
            ui.view->scene().reDrawLazily();
        else
            ui.view->reDraw();
        ui.regions->regionsAction()->trigger();
        QListWidget *list = ui.regions->listWindow()->list();
        // Cape is row 1 of the sorted list, counted from 0, and record 2 of the document, counted
        // from 1.
        QCOMPARE(list->item(1)->text(), QStringLiteral("Cape"));
        for (const Qt::CheckState state : {Qt::Unchecked, Qt::Checked}) {
            // Painted where the view shows it, read everywhere after.
            ui.shot();
            list->item(1)->setCheckState(state);
            QCOMPARE(ui.doc.Regions[2].rVisible, state == Qt::Checked);
            // Parts still unsettled show that the change was left for later and did not cause a
            // full rebuild at once.
            QVERIFY(ui.view->scene().hasUnsettledParts());
            // Read only: drawing on the canvas would rule the partial path out.
            const QImage partial = ui.view->scene().canvasImage().copy();
            // The full rebuild is the yardstick, and it leaves a settled canvas for the second
            // round, in which the region is shown again.
            ui.view->reDraw();
            QCOMPARE(partial, ui.view->scene().canvasImage());
        }
        QVERIFY(!ui.doc.saveEnabled());
    }

    void doubleClickingAnItemEdits()
    {
        RegionsUi ui;
        put(ui.doc, rectangle("Bay", QRect(0, 0, 10, 10)));
        put(ui.doc, rectangle("Cape", QRect(0, 0, 10, 10)));
        ui.regions->UpdateList();
        ui.regions->regionsAction()->trigger();
        QListWidget *list = ui.regions->listWindow()->list();
        QVERIFY(QTest::qWaitForWindowExposed(ui.regions->listWindow()));
        int index = 0;
        ui.onDialog = [&](frmRegions &d) {
            index = d.IndToCheck();
            d.cancelClicked();
        };
        const QPoint at = list->visualItemRect(list->item(1)).center() + QPoint(20, 0);
        doubleClick(list->viewport(), at);
        QCOMPARE(index, 2);
        // Set back to 0 so that the number from the double-click cannot stand in for a missing
        // second dialog.
        index = 0;
        list->setCurrentRow(0);
        menuAction(ui.regions->listWindow(), "Region>Edit")->trigger();
        QCOMPARE(index, 1);
    }

    void deleteWithoutQuestion()
    {
        RegionsUi ui;
        put(ui.doc, rectangle("Bay", QRect(0, 0, 10, 10), 0xff0000));
        put(ui.doc, rectangle("Cape", QRect(20, 0, 10, 10)));
        put(ui.doc, rectangle("Dune", QRect(40, 0, 10, 10)));
        ui.view->reDraw();
        ui.regions->UpdateList();
        frmAllRegions *w = ui.regions->listWindow();
        w->list()->setCurrentRow(0);
        menuAction(w, "Region>Delete")->trigger();
        // Not one call to the platform: no question, no message. The list was not opened either,
        // so there is no request to keep it on top.
        QVERIFY(ui.platform.calls().isEmpty());
        QCOMPARE(rowsWithChecks(w->list()), (QStringList{"Cape [x]", "Dune [x]"}));
        QCOMPARE(ui.doc.RegionCount, 2);
        // The records behind the deleted one move up, so Cape goes from number 2 to number 1.
        QCOMPARE(ui.doc.Regions[1].rTitle, QString("Cape"));
        QVERIFY(ui.doc.saveEnabled());
        QCOMPARE(ui.canvas().pixel(5, 5), kBack);
    }

    // Picked with the mouse, deleted, and Delete again: the list picked no
    // other title for the user, so the second Delete and Edit find nothing.
    void deleteTwiceDeletesOnlyThePicked_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("first") << 0 << QStringList{"Cape", "Dune"};
        QTest::newRow("middle") << 1 << QStringList{"Bay", "Dune"};
        QTest::newRow("last") << 2 << QStringList{"Bay", "Cape"};
    }

    void deleteTwiceDeletesOnlyThePicked()
    {
        QFETCH(int, row);
        QFETCH(QStringList, left);
        RegionsUi ui;
        put(ui.doc, rectangle("Bay", QRect(0, 0, 10, 10)));
        put(ui.doc, rectangle("Cape", QRect(20, 0, 10, 10)));
        put(ui.doc, rectangle("Dune", QRect(40, 0, 10, 10)));
        ui.regions->UpdateList();
        ui.regions->regionsAction()->trigger();
        frmAllRegions *w = ui.regions->listWindow();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QListWidget *list = w->list();
        // A real click, so that the row becomes both selected and current, as it does for a user.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center() + QPoint(20, 0));
        QVERIFY(list->item(row)->isSelected());

        QAction *remove = menuAction(w, "Region>Delete");
        remove->trigger();
        QStringList titles;
        for (const QString &r : rowsWithChecks(list))
            titles << r.chopped(4);
        QCOMPARE(titles, left);
        QVERIFY(list->selectedItems().isEmpty());
        // When a row is removed, Qt's list makes a neighbour current by itself. Left that way, a
        // second Delete would remove a region that nobody picked.
        QCOMPARE(list->currentItem(), nullptr);

        // The first delete was a real change. The saved state is put back by hand so that a second
        // change would show.
        ui.doc.Saved = true;
        ui.doc.setSaveEnabled(false);
        remove->trigger();
        menuAction(w, "Region>Edit")->trigger();
        QCOMPARE(ui.doc.RegionCount, 2);
        QCOMPARE((QStringList{ui.doc.Regions[1].rTitle, ui.doc.Regions[2].rTitle}), left);
        QCOMPARE(list->count(), 2);
        QVERIFY(ui.shown.isEmpty());
        QVERIFY(!ui.doc.saveEnabled());
        QVERIFY(ui.platform.calls(Kind::Message).isEmpty());
    }

    void showAndHideAll_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("visible");
        QTest::newRow("Show All") << "View>Show All" << true;
        QTest::newRow("Hide All") << "View>Hide All" << false;
    }

    void showAndHideAll()
    {
        QFETCH(QString, entry);
        QFETCH(bool, visible);
        RegionsUi ui;
        // One region starts visible and the other hidden, so each command has one region to change
        // and one to leave as it is.
        put(ui.doc, rectangle("Bay", QRect(0, 0, 10, 10), 0xff0000, 0, true));
        put(ui.doc, rectangle("Cape", QRect(20, 0, 10, 10), 0xff0000, 0, false));
        ui.regions->UpdateList();
        frmAllRegions *w = ui.regions->listWindow();
        menuAction(w, entry)->trigger();
        const QString mark = visible ? " [x]" : " [ ]";
        QCOMPARE(rowsWithChecks(w->list()), (QStringList{"Bay" + mark, "Cape" + mark}));
        QCOMPARE(ui.doc.Regions[1].rVisible, visible);
        QCOMPARE(ui.doc.Regions[2].rVisible, visible);
        QVERIFY(!ui.doc.saveEnabled());  // written with the next save, not a change of its own
        // (25, 5) lies in Cape, which spans 20 to 30. It must be blue exactly when the regions are
        // shown.
        QCOMPARE(ui.canvas().pixel(25, 5) == qRgb(0, 0, 255), visible);
    }

    void tooltipFollowsThePointer()
    {
        RegionsUi ui;
        QVERIFY(ui.show());
        // A square of 238 pixels has 56644 pixels and reads as 1 km2, which gives the scale for
        // the other areas.
        put(ui.doc, rectangle("Park", QRect(10, 10, 238, 238)));
        // The legs are 265 and 171 pixels long, so the area is 265 * 171 / 2 = 22657.5 pixels.
        // Divided by 56644 that is 0.4, shown without the zero before the point.
        put(ui.doc, region("Field", {{100, 100}, {365, 100}, {100, 271}}));
        put(ui.doc, rectangle("Hidden", QRect(300, 10, 50, 50), 1, 0, false));
        auto tipAt = [&](QPointF p) {
            // A move to where the pointer already is sends nothing.
            QTest::mouseMove(ui.view.get(), ui.at(p) + QPoint(0, 1));
            QTest::mouseMove(ui.view.get(), ui.at(p));
            return ui.view->toolTipAt(p);
        };
        QCOMPARE(tipAt({50, 50}), QString("Park - 1 km2"));
        QCOMPARE(tipAt({150, 150}), QString("Park - 1 km2"));  // in both: the earlier
        // Past Park's right edge at 248 but still inside the triangle, so only Field answers.
        QCOMPARE(tipAt({300, 110}), QString("Field - .4 km2"));
        QCOMPARE(tipAt({320, 30}), QString());  // hidden
        QCOMPARE(tipAt({5, 5}), QString());
    }

    void doubleClickOpensTheRegion()
    {
        RegionsUi ui;
        QVERIFY(ui.show());
        put(ui.doc, rectangle("Hidden", QRect(10, 10, 100, 100), 1, 0, false));
        put(ui.doc, rectangle("Lower", QRect(10, 10, 100, 100)));
        put(ui.doc, rectangle("Upper", QRect(50, 50, 100, 100)));
        QList<int> opened;
        ui.onDialog = [&](frmRegions &d) {
            opened << d.IndToCheck();
            d.cancelClicked();
        };
        // The point lies in all three regions. The hidden one is passed over and the lower number
        // wins, so record 2 opens and not 3.
        doubleClick(ui.view.get(), ui.at({80, 80}));
        doubleClick(ui.view.get(), ui.at({140, 140}));
        // No region lies here, so no dialog adds a third number.
        doubleClick(ui.view.get(), ui.at({300, 300}));
        QCOMPARE(opened, (QList<int>{2, 3}));
    }

    void doubleClickWhileDrawingIsTwoCorners()
    {
        RegionsUi ui;
        QVERIFY(ui.show());
        put(ui.doc, rectangle("Under", QRect(0, 0, 300, 300)));
        ui.startRegion("New");
        ui.shown.clear();
        // The first press sets one corner and the double-click event a second one at the same
        // place. It must not reach Under, whose dialog would show up in ui.shown.
        doubleClick(ui.view.get(), ui.at({40, 50}));
        QCOMPARE(corners(ui.regions->workingRegion()), (QList<QPoint>{{40, 50}, {40, 50}}));
        QVERIFY(ui.shown.isEmpty());
    }

    void cornerForgetsTheMarksOnTheCanvas()
    {
        // The ring drawn before a corner was wiped with the canvas: the next
        // ring is drawn, not taken for the old one.
        RegionsUi ui;
        addType(ui.doc, "Shop", "shop.png");
        const int n = addObject(ui.doc, "Shop", "Baker", 400, 300);
        ui.view->rebuildIcons();
        ui.view->reDraw();
        // The ring is on the canvas before the drawing starts, and the scene remembers which icon
        // it belongs to.
        ui.view->HighlightIcon(n);
        ui.startRegion("New");
        ui.regions->AddRegionCorner(10, 10);
        const QImage afterCorner = ui.canvas().copy();
        // Wiping the canvas must also reset this number. Otherwise the next HighlightIcon(n) would
        // look like no change at all.
        QCOMPARE(ui.view->scene().highlightedIcon(), 0);
        ui.view->HighlightIcon(n);
        QVERIFY(ui.canvas() != afterCorner);  // a ring shows
        ui.view->HighlightIcon(0);
        QCOMPARE(ui.canvas(), afterCorner);   // and goes exactly
    }

    void regionLimit()
    {
        RegionsUi ui;
        // Array and count are raised together, to the full 32767 records, without adding them one
        // by one.
        ui.doc.Regions.resize(MaxRecords);
        ui.doc.RegionCount = MaxRecords;
        ui.answer("One too many");
        ui.regions->newRegionAction()->trigger();
        // The limit is checked before the dialog opens, so no title is asked for in vain.
        QVERIFY(ui.shown.isEmpty());
        QVERIFY(!ui.regions->RegionDrawing());
        QCOMPARE(ui.platform.messages(),
                 QStringList{"No more regions can be added: a city holds at most 32767 regions."});
    }

    void cornerLimit()
    {
        RegionsUi ui(0, QSize(50, 50));
        ui.startRegion("Many");
        // One short of the limit: the next corner is number 32767 and still fits without a
        // message.
        ui.regions->workingRegion().rPoints.resize(MaxRecords - 1);
        ui.regions->AddRegionCorner(5, 5);
        QCOMPARE(ui.regions->workingRegion().rPoints.upper(), MaxRecords);
        QVERIFY(ui.platform.messages().isEmpty());
        // The refused corner still counts as a press taken by the drawing mode, so it does not go
        // on to do something else on the map.
        QVERIFY(ui.regions->drawingMode().press(Qt::LeftButton, {}, QPointF(6, 6)));
        QCOMPARE(ui.regions->workingRegion().rPoints.upper(), MaxRecords);
        QCOMPARE(ui.platform.messages(),
                 QStringList{"No more corners can be added: a region has at most 32767 corners."});
        // A region with the full number of corners can still be closed and stored.
        ui.regions->newRegionAction()->trigger();
        QCOMPARE(ui.doc.RegionCount, 1);
    }

    void loadWhileDrawingStoresNothing()
    {
        RegionsUi ui;
        const QString file = ui.dir.filePath("city.morv");
        QVERIFY(put(file, city("Other")));
        ui.startRegion("Drawn");
        ui.regions->AddRegionCorner(10, 10);
        ui.regions->AddRegionCorner(50, 10);
        ui.doc.DataFile = file;
        const LoadResult loaded = ui.doc.LoadData();
        QVERIFY(loaded.ok);
        // The test passes the load result on itself. LoadData() replaces the document, and
        // afterLoad() is the step that ends the drawing and drops its corners.
        ui.regions->afterLoad(loaded);
        QVERIFY(!ui.regions->RegionDrawing());
        QVERIFY(!ui.view->isModeOn(MapModeSlot::RegionDrawing));
        // The next New/Close opens the dialog rather than storing anything.
        ui.regions->newRegionAction()->trigger();
        // The first dialog came from startRegion(), the second from this trigger. Had the drawing
        // still been open, the command would have stored the two corners as a region and shown
        // nothing.
        QCOMPARE(ui.shown.size(), 2);
        QCOMPARE(ui.doc.RegionCount, 0);
        QVERIFY(ui.regions->workingRegion().rPoints.upper() == 0);
    }
};

QTEST_MAIN(TestRegionsUi)
#include "tst_regionsui.moc"
