// SPDX-License-Identifier: GPL-3.0-or-later
// Streets on a real map view: building with the mouse, the street list
// window with its highlight, and the "Street Titles" menu.
#include "streetmap.h"

#include "document/datareader.h"
#include "streets/streetpainter.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <memory>

using namespace moravel;
using namespace moravel::test;
using Answer = Platform::Answer;

namespace {

// Street dots are counted from 1 to upper(), so entry 0 is left out. The plain list can then be
// compared with a literal such as {1, 2, 3}.
QList<int> dotsOf(const Street &s)
{
    QList<int> out;
    for (int k = 1; k <= s.dots.upper(); ++k)
        out.append(s.dots[k]);
    return out;
}

// Three dots in a row, 100 pixels apart and linked both ways, and a fourth
// unlinked below.
void row(StreetMap &m)
{
    // The dots get the numbers 1 to 3 at x 100, 200 and 300, all at y 100. The tests rely on this:
    // pixel (150, 100) lies on the link 1-2 and pixel (250, 100) on the link 2-3.
    for (int i = 1; i <= 3; ++i)
        m.dot(100.0f * float(i), 100);
    link(m.doc, 1, 2);
    link(m.doc, 2, 3);
    // Dot 4 has no link, so no street can pass through it. Tests use it to see a refused press,
    // and as a place where only the start's circle can leave red.
    m.dot(200, 300);
}

// The start's small red circle around a dot.
bool redAround(const QImage &canvas, QPointF dot)
{
    // Searches a square of 7 by 7 pixels for the exact colour, so one matching pixel is enough and
    // the circle's shape is not checked. The dot must lie at least 3 pixels inside the image,
    // because QImage::pixel needs valid coordinates.
    for (int y = int(dot.y()) - 3; y <= int(dot.y()) + 3; ++y)
        for (int x = int(dot.x()) - 3; x <= int(dot.x()) + 3; ++x)
            if (canvas.pixel(x, y) == qRgb(250, 0, 0))
                return true;
    return false;
}

// Builds the expected picture for a highlighted street with the same painter and pen. The image
// comes in by value and QImage detaches when painted on, so the caller's clean map stays usable
// for the next comparison. Comparing whole images with the result also shows that nothing else on
// the map changed, such as an earlier highlight left behind.
QImage highlighted(QImage canvas, const CityData &doc, int street)
{
    StreetPainter::drawLines(canvas, StreetPainter::streetLines(doc, street), StreetPen::highlight());
    return canvas;
}

} // namespace

class TestStreetsUi : public QObject
{
    Q_OBJECT
private slots:
    void buildWithTheMouse()
    {
        StreetMap m;
        row(m);
        m.view->reDraw();
        QVERIFY(m.shell.menu(MenuPlace::Tools)->actions().contains(m.ui->newStreetAction()));
        QCOMPARE(m.ui->newStreetAction()->text(), QStringLiteral("New/Close Street"));

        m.platform.queueInput(QStringLiteral("Garden Street"));
        m.ui->newStreetAction()->trigger();
        QVERIFY(m.view->isModeOn(MapModeSlot::StreetBuilding));
        QCOMPARE(m.ui->newStreetAction()->text(), QStringLiteral("New/Close Street"));  // one item both ways
        QCOMPARE(m.view->cursor().shape(), Qt::BitmapCursor);  // the milestone
        // A small red circle on every dot, the unlinked one too.
        QVERIFY(redAround(m.canvas(), m.at(4)));

        // East to west, with a press on the unlinked dot and one with the
        // right button between.
        m.press(m.at(3) + QPointF(2, 1));
        m.press(m.at(4));
        QCOMPARE(m.ui->builder().count(), 1);
        m.press(m.at(2), Qt::RightButton);
        QCOMPARE(m.ui->builder().count(), 2);
        // The segment and the ring at the dot entered.
        QCOMPARE(m.canvas().pixel(250, 100), qRgb(255, 50, 10));
        QCOMPARE(m.canvas().pixel(203, 100), qRgb(150, 30, 0));
        m.press(m.at(1));

        m.ui->newStreetAction()->trigger();
        QVERIFY(!m.view->isModeOn(MapModeSlot::StreetBuilding));
        QCOMPARE(m.ui->newStreetAction()->text(), QStringLiteral("New/Close Street"));
        QCOMPARE(m.doc.Streets.upper(), 1);
        QCOMPARE(m.doc.Streets[1].name, QStringLiteral("Garden Street"));
        QCOMPARE(dotsOf(m.doc.Streets[1]), (QList<int>{1, 2, 3}));
        QVERIFY(!m.doc.Saved);
        // Redrawn: the marks are gone, the street is drawn.
        QVERIFY(!redAround(m.canvas(), m.at(4)));
        QCOMPARE(m.canvas().pixel(250, 100), qRgb(255, 225, 255));
        // The pointer stays until the next drag.
        QCOMPARE(m.view->cursor().shape(), Qt::BitmapCursor);
    }

    // Shift, Ctrl or Alt pass the mode: the press drags the map, and the
    // end of the drag gives back the default pointer.
    void modifiedPressesNavigate_data()
    {
        // The modifier travels as an int and is cast back to Qt::KeyboardModifiers where the press
        // is made.
        QTest::addColumn<int>("modifier");
        QTest::newRow("Shift") << int(Qt::ShiftModifier);
        QTest::newRow("Ctrl") << int(Qt::ControlModifier);
        QTest::newRow("Alt") << int(Qt::AltModifier);
    }

    void modifiedPressesNavigate()
    {
        QFETCH(int, modifier);
        StreetMap m;
        row(m);
        m.platform.queueInput(QStringLiteral("A"));
        m.ui->newStreetAction()->trigger();
        m.press(m.at(1));
        // Dot 2 is linked to dot 1, so without the modifier this press would extend the street to
        // two dots. The count staying at 1 shows that the builder did not take it, and the
        // reference point at dot 2 shows that the view did.
        m.press(m.at(2), Qt::LeftButton, Qt::KeyboardModifiers(modifier));
        QCOMPARE(m.ui->builder().count(), 1);
        QCOMPARE(m.view->referencePoint(), m.at(2));
        QCOMPARE(m.view->cursor().shape(), Qt::ArrowCursor);
        // Only the pointer went back to the default. The mode is still on, and the dot entered
        // before the drag is kept.
        QVERIFY(m.ui->builder().isBuilding());
    }

    void closedBeforeAnyPress()
    {
        StreetMap m;
        row(m);
        // Set by hand so that a change made by opening or closing the empty street would show at
        // the end.
        m.doc.Saved = true;
        m.platform.queueInput(QStringLiteral("Nowhere"));
        m.ui->newStreetAction()->trigger();
        // The second trigger closes the street with no dots entered. Nothing is added to the
        // document, so it does not count as changed either.
        m.ui->newStreetAction()->trigger();
        QCOMPARE(m.doc.Streets.upper(), 0);
        QVERIFY(m.doc.Saved);
        QVERIFY(!redAround(m.canvas(), m.at(4)));  // the circles went with the redraw
    }

    void noNameNoStreet()
    {
        StreetMap m;
        row(m);
        m.platform.queueInput(QString());
        m.ui->newStreetAction()->trigger();
        QVERIFY(!m.view->isModeOn(MapModeSlot::StreetBuilding));
        QCOMPARE(m.ui->newStreetAction()->text(), QStringLiteral("New/Close Street"));
        m.press(m.at(1));
        QCOMPARE(m.ui->builder().count(), 0);
    }

    void otherDrawingModesKeepItOff_data()
    {
        QTest::addColumn<int>("slot");
        QTest::newRow("route") << int(MapModeSlot::RouteDrawing);
        QTest::newRow("region") << int(MapModeSlot::RegionDrawing);
    }

    void otherDrawingModesKeepItOff()
    {
        QFETCH(int, slot);
        StreetMap m;
        row(m);
        // Stands in for another drawing mode that is already on in the slot under test.
        OtherMode other;
        other.on = true;
        m.view->addMode(MapModeSlot(slot), &other);
        m.platform.queueInput(QStringLiteral("A"));
        m.ui->newStreetAction()->trigger();
        QVERIFY(!m.ui->builder().isBuilding());
        // No call at all was made to the platform, so the other mode is noticed before the name is
        // asked for. The queued name stays unused.
        QVERIFY(m.platform.calls().isEmpty());
        // The view was given the address of a local object that is destroyed before the map, so it
        // has to be taken out first.
        m.view->removeMode(&other);
    }

    void aLoadEndsBuilding()
    {
        StreetMap m;
        row(m);
        m.platform.queueInput(QStringLiteral("A"));
        m.ui->newStreetAction()->trigger();
        m.press(m.at(1));
        m.press(m.at(2));
        m.ui->afterLoad(LoadResult());
        QVERIFY(!m.view->isModeOn(MapModeSlot::StreetBuilding));
        QCOMPARE(m.ui->newStreetAction()->text(), QStringLiteral("New/Close Street"));
        QCOMPARE(m.doc.Streets.upper(), 0);
        // A press now navigates.
        m.press(m.at(3));
        QCOMPARE(m.ui->builder().count(), 0);
    }

    void listWindow()
    {
        StreetMap m;
        row(m);
        // The names test the sorting: case does not count, equal names keep the order of their
        // numbers (oak 1 before Oak 3), and Cyrillic comes after Latin. Rows read as name#number,
        // where the number is the street's place in the document and not its row.
        addStreet(m.doc, QStringLiteral("oak"), {1, 2});
        addStreet(m.doc, QStringLiteral("Birch"), {2, 3});
        addStreet(m.doc, QStringLiteral("Oak"), {1, 2, 3});
        addStreet(m.doc, QStringLiteral("Акация"), {3, 2});
        QCOMPARE(m.shell.registered, QList<ViewOptions::Tool>{ViewOptions::StreetList});
        QVERIFY(m.list());  // made at start-up, hidden
        QVERIFY(!m.list()->isVisible());
        QCOMPARE(m.ui->streetsAction()->text(), QStringLiteral("Streets"));
        QCOMPARE(m.ui->streetsAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
        QVERIFY(m.shell.menu(MenuPlace::Window)->actions().contains(m.ui->streetsAction()));
        // Calls the refresh function that was registered with the shell for this window.
        m.shell.refresh[ViewOptions::StreetList]();
        m.showList();
        QVERIFY(m.ui->streetsAction()->isChecked());
        QCOMPARE(m.rows(), (QStringList{"Birch#2", "oak#1", "Oak#3", "Акация#4"}));
        QCOMPARE(m.list()->windowTitle(), QStringLiteral("Moravel Streets : 4"));
        QCOMPARE(m.list()->Combo1()->count(), 5);
        // With no street selected the thickness box shows 0.
        QCOMPARE(m.list()->Combo1()->currentText(), QStringLiteral("0"));
        QCOMPARE(m.list()->Command1()->text(), QStringLiteral("delete"));
        QCOMPARE(m.list()->Command2()->text(), QStringLiteral("rename"));

        // Streets changed elsewhere: the list follows.
        m.doc.Streets.removeAt(1);
        // Removing street 1 moves the later ones down, so Birch goes from 2 to 1. The numbers held
        // by the entries would point at the wrong streets without a refill.
        m.ui->refreshList();
        QCOMPARE(m.rows(), (QStringList{"Birch#1", "Oak#2", "Акация#3"}));
        QCOMPARE(m.list()->windowTitle(), QStringLiteral("Moravel Streets : 3"));
        // Activation shows the streets as they are.
        addStreet(m.doc, QStringLiteral("Cedar"), {1, 3});
        // The event is sent directly, so the test does not depend on a window manager. No
        // refreshList comes before it: activation alone has to bring in Cedar.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(m.list(), &activate);
        QCOMPARE(m.rows(), (QStringList{"Birch#1", "Cedar#4", "Oak#2", "Акация#3"}));
        QCOMPARE(m.list()->windowTitle(), QStringLiteral("Moravel Streets : 4"));
        // The empty record of a file without streets shows as an empty line.
        m.doc.Streets.reset(1);
        m.ui->afterLoad(LoadResult());
        QCOMPARE(m.rows(), QStringList{"#1"});
        // A street without name or dots can be selected, but there is nothing to measure or
        // highlight. The label stays empty and lastHighlighted is 0, which means none.
        m.clickEntry(1);
        QVERIFY(m.list()->Label1()->text().isEmpty());
        QCOMPARE(m.ui->lastHighlighted(), 0);
    }

    void clickHighlightsMeasuresAndCentres()
    {
        // The map is much larger than the view, so a street can be scrolled to the centre without
        // meeting the map's edge.
        StreetMap m(QSize(3000, 2000));
        // The label takes 238 pixels as one kilometre. Oak is 1238 - 1000 = 238 pixels, so 1 km 0
        // m. Elm is 238 + 400 + 262 = 900 pixels; 900 / 238 is about 3.7815, shown as 3 km 782 m.
        const int a = m.dot(1000, 1000), b = m.dot(1238, 1000), c = m.dot(1238, 1400), d = m.dot(1500, 1400);
        addStreet(m.doc, QStringLiteral("Oak"), {a, b}, 2);
        addStreet(m.doc, QStringLiteral("Elm"), {a, b, c, d});
        m.view->reDraw();
        m.showList();
        // Taken before the first click, so it is the map without any highlight and the base for
        // the expected pictures below.
        const QImage map = m.canvas();

        m.clickEntry(1);
        QCOMPARE(m.list()->Label1()->text(), QStringLiteral("Oak -  1 km  0 m"));
        QCOMPARE(m.list()->Text1()->text(), QStringLiteral("Oak"));
        QCOMPARE(m.list()->Combo1()->currentText(), QStringLiteral("2"));
        QCOMPARE(m.canvas(), highlighted(map, m.doc, 1));
        QCOMPARE(m.ui->lastHighlighted(), 1);
        // Centred on the middle entry, dot a.
        QCOMPARE(m.onView(m.at(a)), QPoint(300, 250));

        // Twice: still highlighted.
        m.clickEntry(1);
        QCOMPARE(m.canvas(), highlighted(map, m.doc, 1));
        // Another street: the first highlight goes.
        m.clickEntry(2);
        QCOMPARE(m.canvas(), highlighted(map, m.doc, 2));
        // With an even number of dots the lower of the two middle entries is centred: entry 1 of 2
        // for Oak, entry 2 of 4 for Elm, which is dot b.
        QCOMPARE(m.onView(m.at(b)), QPoint(300, 250));
        QCOMPARE(m.list()->Label1()->text(), QStringLiteral("Elm -  3 km  782 m"));

        // A rebuild wipes the highlight: the next click does not draw the
        // old one back.
        m.view->reDraw();
        // The redraw has to reset this number. The next click removes the last highlight first,
        // and a stale number would make it work on lines that are no longer on the canvas.
        QCOMPARE(m.ui->lastHighlighted(), 0);
        m.clickEntry(1);
        QCOMPARE(m.canvas(), highlighted(map, m.doc, 1));
    }

    // Right after start-up the canvas is drawn only where it is shown: a
    // click draws the highlight over it as it is, and a change of the icons
    // alone afterwards still needs no full rebuild.
    void clickLeavesTheRestOfALazyCanvasUndrawn()
    {
        StreetMap m(QSize(3000, 2000));
        const int a = m.dot(1000, 1000), b = m.dot(1238, 1000), c = m.dot(1238, 1400);
        addStreet(m.doc, QStringLiteral("Oak"), {a, b});
        addStreet(m.doc, QStringLiteral("Elm"), {b, c});
        m.doc.Options.grid = true;  // something for the parts to draw
        m.view->reDraw();
        m.showList();
        const QImage map = m.canvas();

        m.view->scene().reDrawLazily();
        QVERIFY(m.view->scene().hasUnsettledParts());
        m.clickEntry(1);
        m.clickEntry(2);
        QVERIFY(m.view->scene().hasUnsettledParts());
        QVERIFY(m.view->scene().canRedrawIconsOnly());
        QCOMPARE(m.view->scene().canvasImage(), highlighted(map, m.doc, 2));

        // "Object Captions" then takes the highlight off as a rebuild would.
        m.view->reDrawIcons();
        QCOMPARE(m.ui->lastHighlighted(), 0);
        QCOMPARE(m.view->scene().canvasImage(), map);
        m.clickEntry(1);
        QCOMPARE(m.view->scene().canvasImage(), highlighted(map, m.doc, 1));
    }

    // Entries carry their numbers: of two streets of one name each entry
    // measures, highlights and thickens its own.
    void twoStreetsOfOneName()
    {
        StreetMap m;
        row(m);
        addStreet(m.doc, QStringLiteral("Twin"), {1, 2}, 1);
        addStreet(m.doc, QStringLiteral("Twin"), {1, 2, 3}, 4);
        m.view->reDraw();
        m.showList();
        const QImage map = m.canvas();
        m.clickEntry(2);
        QCOMPARE(m.list()->Combo1()->currentText(), QStringLiteral("4"));
        // Two segments of 100 pixels make 200; the other twin has one segment and measures 100.
        QCOMPARE(m.list()->Label1()->text(), StreetRules::lengthLabel(QStringLiteral("Twin"), 200));
        QCOMPARE(m.canvas(), highlighted(map, m.doc, 2));
        m.list()->Combo1()->setCurrentIndex(2);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
        // test emits it itself.
        emit m.list()->Combo1()->activated(2);  // "3" chosen
        QCOMPARE(m.doc.Streets[2].thickness, qint16(3));
        // The twin of the same name keeps its thickness, so the change went by number and not by
        // name.
        QCOMPARE(m.doc.Streets[1].thickness, qint16(1));
        m.clickEntry(1);
        QCOMPARE(m.list()->Label1()->text(), StreetRules::lengthLabel(QStringLiteral("Twin"), 100));
        QCOMPARE(m.canvas(), highlighted(map, m.doc, 1));
    }

    // A hidden list costs nothing when the streets change (a file read at
    // start-up): it is filled when shown, or when its entries are asked for,
    // and keeps the selection as a fill at the change would have.
    void hiddenListFilledWhenShown()
    {
        StreetMap m;
        row(m);
        addStreet(m.doc, QStringLiteral("Oak"), {1, 2});
        addStreet(m.doc, QStringLiteral("Birch"), {2, 3});
        m.showList();
        m.clickEntry(1);
        m.list()->hide();
        // Found by object name, because asking the window for its entries would fill the list and
        // spoil the check that it was left alone.
        auto *widget = m.list()->findChild<QListWidget *>(QStringLiteral("List1"));
        QVERIFY(widget);
        addStreet(m.doc, QStringLiteral("Cedar"), {1, 3});
        m.ui->afterLoad(LoadResult());
        QCOMPARE(widget->count(), 2);  // untouched while hidden
        m.showList();
        QCOMPARE(m.rows(), (QStringList{"Birch#2", "Cedar#3", "Oak#1"}));
        // Oak has moved from the second row to the third. The selection follows the street, not
        // the row.
        QCOMPARE(m.list()->selectedStreet(), 1);
        QCOMPARE(m.list()->windowTitle(), QStringLiteral("Moravel Streets : 3"));

        m.list()->hide();
        m.doc.Streets.removeAt(1);
        m.ui->refreshList();
        // The document has two streets now, but the hidden widget still holds the three old
        // entries.
        QCOMPARE(widget->count(), 3);
        QCOMPARE(m.rows(), (QStringList{"Birch#1", "Cedar#2"}));  // asked for: filled
        // Number 1 now belongs to Birch. The selection is cleared and does not slip to the street
        // that took over the number.
        QCOMPARE(m.list()->selectedStreet(), 0);  // its street is gone
    }

    void arrowKeysSelect()
    {
        StreetMap m;
        row(m);
        addStreet(m.doc, QStringLiteral("Birch"), {1, 2});
        addStreet(m.doc, QStringLiteral("Cedar"), {2, 3});
        m.view->reDraw();
        const QImage map = m.canvas();
        m.showList();
        m.clickEntry(1);
        // The key moves the current row without a mouse click, so text, selection and highlight
        // have to follow the row change itself. Both streets are numbered in alphabetical order,
        // so the row below Birch is street 2.
        QTest::keyClick(m.list()->List1(), Qt::Key_Down);
        QCOMPARE(m.list()->selectedStreet(), 2);
        QCOMPARE(m.list()->Text1()->text(), QStringLiteral("Cedar"));
        QCOMPARE(m.canvas(), highlighted(map, m.doc, 2));
    }

    void typedThickness()
    {
        StreetMap m;
        row(m);
        addStreet(m.doc, QStringLiteral("Oak"), {1, 2}, 1);
        m.showList();
        m.clickEntry(1);
        m.doc.Saved = true;
        QLineEdit *edit = m.list()->Combo1()->lineEdit();
        // Selects the old text so that the typed digit replaces it and is not added to the 1
        // already there.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("9"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(m.doc.Streets[1].thickness, qint16(1));
        QCOMPARE(m.list()->Combo1()->currentText(), QStringLiteral("1"));
        // The document counts as changed although the 9 was refused and the old thickness put
        // back.
        QVERIFY(!m.doc.Saved);
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("4.5"));
        QTest::keyClick(edit, Qt::Key_Return);
        // 4.5 is accepted and stored as 4, not 5.
        QCOMPARE(m.doc.Streets[1].thickness, qint16(4));
    }

    void deleteAsksFirst()
    {
        StreetMap m;
        row(m);
        addStreet(m.doc, QStringLiteral("Oak"), {1, 2});
        addStreet(m.doc, QStringLiteral("Elm"), {2, 3});
        m.view->reDraw();
        m.showList();
        m.clickEntry(1);
        m.doc.Saved = true;
        m.platform.queueAnswer(Answer::No);
        QTest::mouseClick(m.list()->Command1(), Qt::LeftButton);
        // After No both streets are still there. The message is compared before the second click,
        // which asks again and would add to the list.
        QCOMPARE(m.doc.Streets.upper(), 2);
        QCOMPARE(m.platform.messages(), QStringList{QStringLiteral("Are you sure to delete Oak Street?")});
        m.platform.queueAnswer(Answer::Yes);
        QTest::mouseClick(m.list()->Command1(), Qt::LeftButton);
        QCOMPARE(m.doc.Streets.upper(), 1);
        // Elm moves from number 2 to number 1, in the document and in the list.
        QCOMPARE(m.doc.Streets[1].name, QStringLiteral("Elm"));
        QCOMPARE(m.rows(), QStringList{"Elm#1"});
        QVERIFY(!m.doc.Saved);
        QCOMPARE(m.canvas().pixel(150, 100), qRgb(220, 220, 220));  // redrawn: only the link
        QCOMPARE(m.canvas().pixel(250, 100), qRgb(255, 225, 255));
    }

    void deleteWithoutSelection()
    {
        StreetMap m;
        row(m);
        addStreet(m.doc, QStringLiteral("Oak"), {1, 2});
        m.showList();
        m.platform.queueAnswer(Answer::Yes);
        QTest::mouseClick(m.list()->Command1(), Qt::LeftButton);
        // The question is asked even with nothing selected. The empty name leaves two spaces in
        // the text, and Yes then deletes nothing.
        QCOMPARE(m.platform.messages(), QStringList{QStringLiteral("Are you sure to delete  Street?")});
        QCOMPARE(m.doc.Streets.upper(), 1);
    }

    void rename_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("messages");
        const QString failed = QStringLiteral("Failed to rename street. Try another name");
        QTest::newRow("yes") << QStringLiteral("Cedar") << QList<Answer>{Answer::Yes}
                             << QStringList{"Cedar", "Elm"} << QStringList{"Rename Oak to Cedar ?"};
        QTest::newRow("in use in another case") << QStringLiteral("ELM") << QList<Answer>{}
                                                << QStringList{"Oak", "Elm"} << QStringList{failed};
        QTest::newRow("no") << QStringLiteral("Cedar") << QList<Answer>{Answer::No} << QStringList{"Oak", "Elm"}
                            << QStringList{"Rename Oak to Cedar ?", failed};
        QTest::newRow("breaks the file") << QStringLiteral("Oak [old]") << QList<Answer>{}
                                         << QStringList{"Oak", "Elm"} << QStringList{QStringLiteral(
                                             "A street name cannot hold \"[\", \"{\" or \"</street>\". Please Enter Another Title!")};
    }

    void rename()
    {
        QFETCH(QString, newName);
        QFETCH(QList<Answer>, answers);
        QFETCH(QStringList, names);
        QFETCH(QStringList, messages);
        StreetMap m;
        row(m);
        addStreet(m.doc, QStringLiteral("Oak"), {1, 2});
        addStreet(m.doc, QStringLiteral("Elm"), {2, 3});
        m.showList();
        m.clickEntry(1);
        for (Answer a : answers)
            m.platform.queueAnswer(a);
        // Set after the click on the entry, because selecting a street writes its present name
        // into this field.
        m.list()->Text1()->setText(newName);
        QTest::mouseClick(m.list()->Command2(), Qt::LeftButton);
        QCOMPARE(m.doc.Streets[1].name, names[0]);
        QCOMPARE(m.doc.Streets[2].name, names[1]);
        QCOMPARE(m.platform.messages(), messages);
        // Works out the expected rows from the names. A plain sort is enough here: the names in
        // the table all begin with a capital, so it gives the same order as the list's own
        // sorting.
        QStringList listed;
        for (int i = 0; i < 2; ++i)
            listed << QStringLiteral("%1#%2").arg(names[i]).arg(i + 1);
        std::sort(listed.begin(), listed.end());
        QCOMPARE(m.rows(), listed);
        // The renamed street stays selected.
        QCOMPARE(m.list()->selectedStreet(), 1);
        // After a refusal this is the old name, so the rejected text stays in the edit field and
        // does not reach the list.
        QCOMPARE(m.list()->selectedText(), names[0]);
    }

    void renameNothing()
    {
        StreetMap m;
        row(m);
        addStreet(m.doc, QStringLiteral("Oak"), {1, 2});
        m.showList();
        m.list()->Text1()->setText(QStringLiteral("Cedar"));
        QTest::mouseClick(m.list()->Command2(), Qt::LeftButton);  // nothing selected
        m.clickEntry(1);
        m.list()->Text1()->clear();
        QTest::mouseClick(m.list()->Command2(), Qt::LeftButton);  // no new name
        // Neither click asked a question or reported a failure; both were passed over in silence.
        QVERIFY(m.platform.calls(ScriptedPlatform::Kind::Message).isEmpty());
        QCOMPARE(m.doc.Streets[1].name, QStringLiteral("Oak"));
    }

    void titleMenu()
    {
        StreetMap m;
        row(m);
        addStreet(m.doc, QStringLiteral("Oak Road"), {1, 2, 3});
        QMenu *view = m.shell.menu(MenuPlace::View);
        QVERIFY(view->actions().contains(m.ui->titlesMenu()->menuAction()));
        QCOMPARE(m.ui->titlesMenu()->title(), QStringLiteral("Street Titles"));
        // Reads the three marks afresh at each call, so every comparison also shows that exactly
        // one entry is checked.
        auto marks = [&] {
            QList<bool> on;
            for (int d = 0; d < 3; ++d)
                on << m.ui->titleAction(d)->isChecked();
            return on;
        };
        QCOMPARE(marks(), (QList<bool>{true, false, false}));
        // Kept as a reference, so lastRun below reports the latest redraw and not the state at
        // this point.
        const RedrawPipeline &pipeline = m.view->scene().pipeline();
        QVERIFY(!pipeline.lastRun().contains(QStringLiteral("street titles")));

        m.doc.Saved = true;
        // The test calls no reDraw, so the titles can appear in lastRun only if the action redraws
        // the map itself.
        m.ui->titleAction(1)->trigger();
        QCOMPARE(m.doc.TitlesDirection, 1);
        QCOMPARE(marks(), (QList<bool>{false, true, false}));
        QVERIFY(pipeline.lastRun().contains(QStringLiteral("street titles")));
        // A checkable action on its own would switch off when triggered again, leaving no entry
        // marked.
        m.ui->titleAction(1)->trigger();  // chosen again: stays chosen
        QCOMPARE(marks(), (QList<bool>{false, true, false}));
        m.ui->titleAction(2)->trigger();
        QCOMPARE(m.doc.TitlesDirection, 2);
        QCOMPARE(marks(), (QList<bool>{false, false, true}));
        m.ui->titleAction(0)->trigger();
        QCOMPARE(m.doc.TitlesDirection, 0);
        QCOMPARE(marks(), (QList<bool>{true, false, false}));
        QVERIFY(!pipeline.lastRun().contains(QStringLiteral("street titles")));
        QVERIFY(m.doc.Saved);  // a view setting, not a change of the document
    }

    void titlesFromTheFile_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("checked");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("direct") << 1 << 1 << true;
        QTest::newRow("indirect") << 2 << 2 << true;
        QTest::newRow("3: None, kept, not drawn") << 3 << 0 << false;
        QTest::newRow("none") << 0 << 0 << false;
    }

    void titlesFromTheFile()
    {
        QFETCH(int, direction);
        QFETCH(int, checked);
        QFETCH(bool, drawn);
        StreetMap m;
        row(m);
        addStreet(m.doc, QStringLiteral("Oak Road"), {1, 2, 3});
        m.ui->titleAction(2)->trigger();
        m.doc.TitlesDirection = direction;
        LoadResult r;
        r.appliedOptions = {OptionId::Grid, OptionId::TitlesDirection};
        m.ui->afterLoad(r);
        for (int d = 0; d < 3; ++d)
            QCOMPARE(m.ui->titleAction(d)->isChecked(), d == checked);
        QCOMPARE(m.doc.TitlesDirection, direction);
        m.view->reDraw();
        QCOMPARE(m.view->scene().pipeline().lastRun().contains(QStringLiteral("street titles")), drawn);
        // Ink of the title colour along the first segment, or none; turned
        // characters are smooth, their ink mostly blended with the map.
        const QColor title = StreetTitlePainter::textColour();
        bool ink = false;
        for (int y = 70; y < 120 && !ink; ++y)
            for (int x = 100; x < 200 && !ink; ++x) {
                const QColor p = m.canvas().pixelColor(x, y);
                ink = qAbs(p.red() - title.red()) <= 48 && qAbs(p.green() - title.green()) <= 48
                      && qAbs(p.blue() - title.blue()) <= 48;
            }
        QCOMPARE(ink, drawn);
    }

    // At exit the main window may take the map view first.
    // The main window may take the map view with it before the streets let
    // go: they must not reach for the view then, and still take back what
    // they put in the main window's menus.
    void mapViewGoesFirst()
    {
        StreetMap m;
        const QList<MenuPlace> places{MenuPlace::Tools, MenuPlace::View, MenuPlace::Window};
        for (MenuPlace place : places)
            QVERIFY(!m.shell.menu(place)->actions().isEmpty());
        m.view.reset();
        // Other bytes where the view lay (the allocator hands the block
        // straight back), so that a call into the gone view fails here
        // rather than reading what the view left behind.
        auto reused = std::make_unique<std::array<unsigned char, sizeof(MapView)>>();
        reused->fill(0xa5);
        m.ui.reset();
        QCOMPARE(int(reused->at(sizeof(MapView) / 2)), 0xa5);
        for (MenuPlace place : places)
            QVERIFY2(m.shell.menu(place)->actions().isEmpty(), qPrintable(QString::number(int(place))));
    }

    void layersInTheirPlaces()
    {
        StreetMap m;
        const QStringList order = m.view->scene().pipeline().order();
        // indexOf gives -1 for a name the pipeline does not know.
        const auto at = [&](const char *name) { return order.indexOf(QString::fromLatin1(name)); };
        QVERIFY(at("street network") > at("base"));
        QVERIFY(at("street network") < at("grid"));
        QVERIFY(at("street titles") > at("grid"));
        QVERIFY(at("street titles") < at("captions"));
        // Needed because a missing step has index -1, which would also pass as being before the
        // base.
        QVERIFY(at("street list highlight") >= 0);
        // Coming before the base lets a redraw forget the highlight before the map is painted
        // over.
        QVERIFY(at("street list highlight") < at("base"));
    }

    // Only the drawn maps show the network.
    void networkOnTheDrawnMaps_data()
    {
        QTest::addColumn<int>("mapType");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("Simple") << 0 << true;
        QTest::newRow("Strategic") << 5 << true;
        QTest::newRow("a picture") << 1 << false;
    }

    void networkOnTheDrawnMaps()
    {
        QFETCH(int, mapType);
        QFETCH(bool, drawn);
        StreetMap m;
        row(m);
        addStreet(m.doc, QStringLiteral("Oak"), {1, 2});
        m.doc.MapType = mapType;
        m.view->reDraw();
        // On a picture map the step is left out of the run altogether, and is not just run without
        // drawing.
        QCOMPARE(m.view->scene().pipeline().lastRun().contains(QStringLiteral("street network")), drawn);
        // Comparing the result of == with drawn covers both cases: the street's colour must be
        // there on the drawn maps and must not be there on a picture.
        QCOMPARE(m.canvas().pixel(150, 100) == qRgb(255, 225, 255), drawn);
    }
};

// Supplies main with a QApplication, which the widgets need. The moc output is included after it
// because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(TestStreetsUi)
#include "tst_streetsui.moc"
