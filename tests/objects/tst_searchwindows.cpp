// SPDX-License-Identifier: GPL-3.0-or-later
// The search windows on a real map view: the Find box, the object list, the
// phone lookup's street marks on the canvas and the image viewer, driven by
// real mouse and key events.
#include "searchfixture.h"

#include "mapview/findbox.h"
#include "objects/objectlistrules.h"
#include "objects/objectmatch.h"
#include "objects/objects.h"
#include "objects/phonelookup.h"
#include "objects/viewer.h"
#include "support/fontfit.h"
#include "support/listrows.h"

#include "document/textcodec.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace moravel;
using moravel::test::rows;

namespace {

// Keeps the box's own order, so comparing the result checks the order of the entries as well as
// their texts.
QStringList items(const QComboBox *box)
{
    // Stays empty for a box without entries.
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Picks a row with real mouse events, so the list's own selection handling runs. The row counts
// the rows now listed, as rows() does, and is not an object number. Nothing is scrolled here, so
// the row must already lie in the visible part of the list.
void clickRow(Objects *list, int row, bool twice = false)
{
    QListView *view = list->list();
    // visualRect() answers in viewport coordinates, so the events below go to the viewport and not
    // to the view itself.
    const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
    // A double-click as the window system sends it: press, release, double
    // click, release.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    if (twice) {
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
    }
}

// The tolerance is one unit on each axis, not a distance: (400, 300) matches (401, 299) but not
// (401.5, 300).
bool near(QPointF a, QPointF b)
{
    return qAbs(a.x() - b.x()) <= 1 && qAbs(a.y() - b.y()) <= 1;
}

// One plain colour all over, so a single pixel read back after scaling still tells which picture
// is on show.
QImage picture(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Reads the pixmap the label holds, not what is painted on the screen. With no pixmap the result
// is an invalid QColor, which equals none of the colours the tests compare with.
QColor shownColour(Viewer *viewer)
{
    const QImage image = viewer->pictureArea()->pixmap().toImage();
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

// The city of the list tests: Shop objects Mill, bakery, Post office (with
// a unit), a Bank object (hidden type), and a lower-case "shop" tag.
struct ListCity : SearchFixture
{
    // The tests use the object numbers directly, and these follow the order of the calls below
    // from 1: Mill 1, bakery 2, Post office 3, Bank of Moravel 4. An object put in between would
    // shift them; a new one belongs at the end. The stretch sets the map scale: 1.0 is 100%, 1.5
    // is 50% and 2.0 is 25%.
    explicit ListCity(double stretch = 1.0) : SearchFixture(stretch)
    {
        add("Mill", "Shop", 400, 300);
        add("bakery", "Shop", 800, 600);
        // add() returns the object's number, which is also its index in doc.Objects.
        const int post = add("Post office", "Shop", 1200, 700);
        Unit u;
        u.u_title = QStringLiteral("Courier");
        u.u_email = QStringLiteral("desk@mail.example");
        doc.Objects[post].units.append(u);
        add("Bank of Moravel", "Bank", 1000, 1000);
        add("Kiosk", "shop", 300, 900);
        rebuild();
    }

    // Shows the window and fills it before handing it out, so that rows can be clicked at once. A
    // test that needs the window still hidden takes search->objectsWindow() instead.
    Objects *list()
    {
        search->objectsTool().show();
        search->UpdateList();
        return search->objectsWindow();
    }
};

} // namespace

// QTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Each test builds its own fixture, so no document, map or window passes
// from one test to the next.
class TestSearchWindows : public QObject
{
    Q_OBJECT
private slots:
    void findBoxInTheStatusRow();
    void findOnTheMap();
    void findSkipsHiddenTypesAndSpecialOnly();
    void objectListIsAFixedToolWindow();
    void objectListFitsTheFont_data();
    void objectListFitsTheFont();
    void typeFilterTakesTheTagExactly();
    void textFilterKeepsTheCaption();
    void updateListKeepsTypeAndPosition();
    void clickMovesToTheObject_data();
    void clickMovesToTheObject();
    void enterOpensProperties();
    void hiddenPickIsActive();
    void focusDoesNotPick();
    void doubleClickOpensProperties();
    void entriesKeepTheirObject();
    void moveToObjectByTitle();
    void listFollowsEdits();
    void phoneLookupMarksTheStreet();
    void viewerFitsThePicture_data();
    void viewerFitsThePicture();
    void viewerOpensFromTheIcon();
    void viewerArrows();
    void viewerKeys();
    void viewerKeepsThePictureItCannotReplace();
    void noPhotographsOpenProperties();
    void nothingWhileMoving();
};

void TestSearchWindows::findBoxInTheStatusRow()
{
    SearchFixture f;
    FindBox *box = f.search->findBox();
    QPushButton *button = f.search->findButton();
    // A failed QVERIFY returns from the test, so the lines below do not dereference a null
    // pointer.
    QVERIFY(box && button);
    QCOMPARE(box->objectName(), QStringLiteral("Text1"));
    QCOMPARE(button->objectName(), QStringLiteral("Command1"));
    QCOMPARE(button->text(), QStringLiteral("Find"));
    // Positions 0 and 1 put the box first in the row with the button directly after it.
    QCOMPARE(f.shell->statusRow->indexOf(box), 0);
    QCOMPARE(f.shell->statusRow->indexOf(button), 1);
    QCOMPARE(box->palette().color(QPalette::Base), QColor(Qt::white));
}

// Finds a unit's e-mail from text in another case, then checks how a second Find runs out and what
// an empty box does. The hit has to show in four places: the map centre, the blinking arrow, the
// status text and the active object.
void TestSearchWindows::findOnTheMap()
{
    ListCity c(1.5);
    FindBox *box = c.search->findBox();
    box->setText(QStringLiteral("MAIL"));
    QTest::keyClick(box, Qt::Key_Return);

    // At 50% the shown corner is not the stored one: the map centres on the
    // icon as it is seen, the arrow points at its middle.
    const QRectF shown = c.icon(3).rect;
    // Guards the checks that follow: were the shown corner equal to the stored one, they could not
    // tell which of the two the map centres on.
    QVERIFY(shown.topLeft() != QPointF(1200, 700));
    QVERIFY(near(c.centre(), shown.topLeft()));
    QVERIFY(near(c.blinkPoint(), shown.center()));
    QVERIFY(c.view->Timer1().isActive());
    QCOMPARE(c.shell->statusText, QStringLiteral("Post office, Unit Email: desk@mail.example"));
    // The finder remembers the number of its last hit and the next Find goes on after it. The
    // number falls back to 0 when nothing more is found.
    QCOMPARE(c.search->finder().state().number, 3);
    // The hit is the active object, ringed, as a click would make it.
    QCOMPARE(c.doc.ActiveObject, 3);
    QCOMPARE(c.view->scene().highlightedIcon(), 3);

    // The button runs the same Find: nothing further, no directory file.
    QTest::mouseClick(c.search->findButton(), Qt::LeftButton);
    QCOMPARE(c.shell->statusText, QStringLiteral("Sorry, no more found... "));
    QVERIFY(c.platform.messages().isEmpty());
    QCOMPARE(c.search->finder().state().number, 0);

    // An empty box does nothing.
    box->clear();
    // The last message is wiped first, so an empty text after the click proves that Find wrote
    // nothing.
    c.shell->statusText.clear();
    QTest::mouseClick(c.search->findButton(), Qt::LeftButton);
    QCOMPARE(c.shell->statusText, QString());
}

void TestSearchWindows::findSkipsHiddenTypesAndSpecialOnly()
{
    ListCity c;
    // "Bank of Moravel" is of the hidden type; "o" is in several titles.
    c.search->findBox()->setText(QStringLiteral("moravel"));
    // The number would be 0 before any search too; the status text below is what proves that this
    // one ran.
    c.search->Find();
    QCOMPARE(c.search->finder().state().number, 0);
    QCOMPARE(c.shell->statusText, QStringLiteral("Sorry, no more found... "));

    // Special only: Mill is special, Post office is not.
    c.doc.Objects[1].special = true;
    c.doc.Options.special = true;
    // The option is set straight in the document, so the map has to be redrawn before the icons
    // follow it.
    c.view->reDraw();
    QVERIFY(c.icon(1).visible);
    QVERIFY(!c.icon(3).visible);
    c.search->findBox()->setText(QStringLiteral("l"));
    c.search->Find();
    QCOMPARE(c.search->finder().state().number, 1);
    c.search->Find();
    QCOMPARE(c.search->finder().state().number, 0);
}

// Looks at the window as it is after start, so it avoids list(), which would show it.
void TestSearchWindows::objectListIsAFixedToolWindow()
{
    ListCity c;
    QVERIFY(c.shell->tools.contains(ViewOptions::ObjectList));
    Objects *list = c.search->objectsWindow();
    QVERIFY(list);
    QVERIFY(!list->isVisible());  // made hidden at start
    QCOMPARE(list->windowTitle(), QStringLiteral("Objects"));
    QVERIFY(list->windowFlags().testFlag(Qt::Tool));
    // Equal minimum and maximum sizes are what stops the user from resizing the window.
    QCOMPARE(list->minimumSize(), list->maximumSize());
    // Placed on top of the main window from the moment it is made.
    const QList<ScriptedPlatform::Call> onTop = c.platform.calls(ScriptedPlatform::Kind::KeepOnTop);
    QVERIFY(!onTop.isEmpty());
    // The first such call has to be for this window, so it is put on top before any other window
    // is.
    QCOMPARE(onTop.first().window, list);
    QCOMPARE(c.search->objectsAction()->objectName(), QStringLiteral("mnObjects"));
    QCOMPARE(c.search->objectsAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
}

void TestSearchWindows::objectListFitsTheFont_data()
{
    QTest::addColumn<qreal>("points");
    // This row has the same size as the reference, so the test leaves out the "larger" checks for
    // it.
    QTest::newRow("9 pt") << 9.0;
    QTest::newRow("11 pt") << 11.0;
    QTest::newRow("14 pt") << 14.0;
}

// Fixed to the user, sized at the user's font: nothing cut, and larger
// with a larger font.
void TestSearchWindows::objectListFitsTheFont()
{
    QFETCH(qreal, points);
    // Holds the window size at 9 pt, the reference for the larger fonts.
    QSize small;
    {
        // The block ends the life of this font and its city before the next font is set. The font
        // is declared before the city so that the windows are built with it and are gone before it
        // is.
        moravel::test::AppFont font(9);
        ListCity c;
        small = c.list()->size();
    }
    moravel::test::AppFont font(points);
    ListCity c;
    Objects *list = c.list();
    // The controls are measured further down, which needs a window that is really laid out and on
    // the screen.
    QVERIFY(QTest::qWaitForWindowExposed(list));
    // The filter leaves Post office alone in row 0 and makes the label show where the text was
    // found, a longer text than a bare title and so a harder case for the fit.
    list->filterBox()->setText(QStringLiteral("desk@"));
    clickRow(list, 0);
    QCOMPARE(list->infoLabel()->text(), QStringLiteral("Post office, Unit Email: desk@mail.example"));
    QCOMPARE(list->minimumSize(), list->maximumSize());
    const QStringList cut = moravel::test::cutControls(*list);
    // The names of the cut controls become the failure message.
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
    if (points > 9) {
        QVERIFY(list->width() > small.width());
        QVERIFY(list->height() > small.height());
    }
}

// A type entry lists the objects whose tag equals it to the letter, while the sorting of the
// titles ignores case. The caption counts what the type filter lets through.
void TestSearchWindows::typeFilterTakesTheTagExactly()
{
    ListCity c;
    Objects *list = c.list();
    QCOMPARE(items(list->typeBox()), (QStringList{"All Objects", "Shop", "Bank"}));
    // Sorted without regard to case: "bakery" comes before "Bank of Moravel" because k precedes n.
    // A case-sensitive order would put it last, after "Post office".
    QCOMPARE(rows(list->list()), (QStringList{"bakery", "Bank of Moravel", "Kiosk", "Mill", "Post office"}));
    QCOMPARE(list->windowTitle(), QStringLiteral("Objects: 5"));

    // The arrow key picks the next type, as a choice with the mouse does.
    list->typeBox()->setFocus();
    QTest::keyClick(list->typeBox(), Qt::Key_Down);
    QCOMPARE(list->typeBox()->currentText(), QStringLiteral("Shop"));
    QCOMPARE(rows(list->list()), (QStringList{"bakery", "Mill", "Post office"}));  // not "Kiosk" (tag "shop")
    QCOMPARE(list->windowTitle(), QStringLiteral("Objects: 3"));
    // One step further down the box: Shop was entry 1, Bank is entry 2.
    QTest::keyClick(list->typeBox(), Qt::Key_Down);
    QCOMPARE(rows(list->list()), QStringList{"Bank of Moravel"});  // listed though its type is hidden
}

// The text filter narrows the rows but not the number in the caption, which stays at 5 with a
// single row listed. It searches unit titles and descriptions as well as the object's title, and
// ignores case in Cyrillic too.
void TestSearchWindows::textFilterKeepsTheCaption()
{
    ListCity c;
    Objects *list = c.list();
    // Typed key by key; "cour" is the start of Courier, the unit of Post office.
    QTest::keyClicks(list->filterBox(), "cour");
    QCOMPARE(rows(list->list()), QStringList{"Post office"});
    QCOMPARE(list->windowTitle(), QStringLiteral("Objects: 5"));
    // Blanks alone filter nothing.
    list->filterBox()->setText(QStringLiteral("  "));
    QCOMPARE(rows(list->list()).size(), 5);
    list->filterBox()->setText(QStringLiteral("МЕЛЬН"));
    QCOMPARE(rows(list->list()), QStringList{});
    // Writing to the document does not refill the list. The longer filter text set next is a
    // change of the box, and that makes the list search again.
    c.doc.Objects[1].desc = QStringLiteral("Старая мельница");
    list->filterBox()->setText(QStringLiteral("МЕЛЬНИЦА"));
    QCOMPARE(rows(list->list()), QStringList{"Mill"});
}

// A refill keeps the chosen type by its name and the current entry by its row number, not by its
// object.
void TestSearchWindows::updateListKeepsTypeAndPosition()
{
    ListCity c;
    Objects *list = c.list();
    list->typeBox()->setFocus();
    QTest::keyClick(list->typeBox(), Qt::Key_Down);  // Shop
    // Row 1 is Mill now. Once Abbey is sorted in at the top, row 1 is bakery, and the current row
    // is still 1.
    list->list()->setCurrentIndex(list->list()->model()->index(1, 0));
    c.add("Abbey", "Shop", 700, 700);
    c.rebuild();

    list->UpdateList();
    QCOMPARE(list->typeBox()->currentText(), QStringLiteral("Shop"));
    QCOMPARE(rows(list->list()), (QStringList{"Abbey", "bakery", "Mill", "Post office"}));
    QCOMPARE(list->list()->currentIndex().row(), 1);

    // A type that is gone leaves "All Objects".
    c.doc.ObjectTypes[1].ObjName = QStringLiteral("Store");
    list->UpdateList();
    QCOMPARE(list->typeBox()->currentText(), QStringLiteral("All Objects"));
}

void TestSearchWindows::clickMovesToTheObject_data()
{
    QTest::addColumn<double>("stretch");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("label");
    // Without a filter the label shows the bare title; with one it also names the field that held
    // the text.
    QTest::newRow("100%, no filter: the title") << 1.0 << "" << "Post office";
    QTest::newRow("25%, no filter") << 2.0 << "" << "Post office";
    QTest::newRow("filter: where it was found") << 1.0 << "courier" << "Post office, Unit Title: Courier";
}

// Picking an entry centres the map, points the arrow at the icon, fills the label and makes the
// object active, all without opening its properties. The second half repeats the pick from the
// keyboard.
void TestSearchWindows::clickMovesToTheObject()
{
    QFETCH(double, stretch);
    QFETCH(QString, filter);
    QFETCH(QString, label);
    ListCity c(stretch);
    Objects *list = c.list();
    list->filterBox()->setText(filter);
    // The row depends on the filter: 4 in the full sorted list, 0 when "courier" leaves Post
    // office alone.
    const int row = int(rows(list->list()).indexOf("Post office"));

    clickRow(list, row);

    const QRectF shown = c.icon(3).rect;
    QVERIFY(near(c.centre(), shown.topLeft()));
    QVERIFY(near(c.blinkPoint(), shown.center()));
    QCOMPARE(list->infoLabel()->text(), label);
    QVERIFY(c.properties.isEmpty());
    // The entry picked is the active object, ringed, as a click on its icon
    // makes it: the object's commands apply to it.
    QCOMPARE(c.doc.ActiveObject, 3);
    QCOMPARE(c.view->scene().highlightedIcon(), 3);

    // The arrow keys pick an entry as a click does.
    list->list()->setFocus();
    // Without a filter Home goes from row 4 to bakery, object 2. With "courier" there is one row,
    // so the entry and its label stay as they are.
    QTest::keyClick(list->list(), Qt::Key_Home);
    const QString first = rows(list->list()).first();
    QCOMPARE(list->infoLabel()->text(), filter.isEmpty() ? first : label);
    // Looking the number up by title works because the titles in this city are all different.
    QCOMPARE(c.doc.ActiveObject, ObjectMatch::ObjectByTitle(c.doc, first));
    QCOMPARE(c.view->scene().highlightedIcon(), c.doc.ActiveObject);
    // The command takes no object number: it works on the active object, so this proves that the
    // keyboard pick reached the document.
    c.ui->editor().propertiesCommand();
    QCOMPARE(c.properties, QList<int>{c.doc.ActiveObject});
    QVERIFY(c.platform.messages().isEmpty());
}

// Arrows then Enter: what a double-click on the entry does.
void TestSearchWindows::enterOpensProperties()
{
    ListCity c;
    Objects *list = c.list();
    // The list can take the keyboard focus only while its window is the active one.
    QApplication::setActiveWindow(list);
    list->list()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list->list(), Qt::Key_Home);
    QTest::keyClick(list->list(), Qt::Key_Down);
    // Row 1 is Bank of Moravel, of the hidden type: the arrow still points at the place of its
    // icon, though the icon is not shown.
    const int n = ObjectMatch::ObjectByTitle(c.doc, rows(list->list()).at(1));
    QVERIFY(c.properties.isEmpty());
    QTest::keyClick(list->list(), Qt::Key_Return);
    QCOMPARE(c.properties, QList<int>{n});
    QCOMPARE(c.doc.ActiveObject, n);
    QVERIFY(near(c.blinkPoint(), c.icon(n).rect.center()));
    // Enter on the keypad is a key code of its own. The second entry in the record shows that it
    // opens the properties again, as Return does.
    QTest::keyClick(list->list(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(c.properties, (QList<int>{n, n}));
}

// An object of a hidden type is listed; picked, its commands apply though
// its icon shows no ring.
void TestSearchWindows::hiddenPickIsActive()
{
    ListCity c;
    Objects *list = c.list();
    clickRow(list, int(rows(list->list()).indexOf("Bank of Moravel")));
    QCOMPARE(c.doc.ActiveObject, 4);
    // 0 means that no icon is ringed.
    QCOMPARE(c.view->scene().highlightedIcon(), 0);
}

// The focus arriving in the list makes an entry current without picking it.
void TestSearchWindows::focusDoesNotPick()
{
    ListCity c;
    Objects *list = c.list();
    // Taken before the focus moves, so that any move of the map would show.
    const QPointF before = c.centre();
    QApplication::setActiveWindow(list);
    list->list()->setFocus(Qt::TabFocusReason);
    QVERIFY(list->list()->hasFocus());
    // An entry is current and yet the label below is empty: being current is not enough to be
    // picked.
    QVERIFY(list->list()->currentIndex().isValid());
    QCOMPARE(c.centre(), before);
    QCOMPARE(list->infoLabel()->text(), QString());
    // From here the user moves the current entry, and that counts as a pick.
    QTest::keyClick(list->list(), Qt::Key_Down);
    QVERIFY(!list->infoLabel()->text().isEmpty());
}

// The first click of the pair picks the entry and the second opens the properties. The record
// holds one number, so the single click did not open them as well.
void TestSearchWindows::doubleClickOpensProperties()
{
    ListCity c;
    Objects *list = c.list();
    clickRow(list, int(rows(list->list()).indexOf("Mill")), true);
    QCOMPARE(c.properties, QList<int>{1});
    QCOMPARE(c.doc.ActiveObject, 1);
    QVERIFY(near(c.blinkPoint(), c.icon(1).rect.center()));
}

// Two objects share a title, so each entry has to carry its own object number; a lookup by title
// would send both rows to the same place. Equal titles stay in document order: row 0 is object 1,
// row 1 is object 2.
void TestSearchWindows::entriesKeepTheirObject()
{
    SearchFixture f;
    f.add("Twin", "Shop", 400, 300);
    f.add("Twin", "Shop", 1500, 1100);
    f.rebuild();
    f.search->objectsTool().show();
    Objects *list = f.search->objectsWindow();
    list->UpdateList();
    clickRow(list, 1);
    QVERIFY(near(f.centre(), f.icon(2).rect.topLeft()));
    clickRow(list, 0);
    QVERIFY(near(f.centre(), f.icon(1).rect.topLeft()));
}

// The title is matched without its outer blanks and without regard to case. The second argument
// asks for the properties as well. A title that is not found changes nothing, even with that
// argument set.
void TestSearchWindows::moveToObjectByTitle()
{
    ListCity c;
    Objects *list = c.list();
    list->moveToObject(QStringLiteral("  post OFFICE "), false);
    QVERIFY(near(c.centre(), c.icon(3).rect.topLeft()));
    QCOMPARE(list->infoLabel()->text(), QStringLiteral("Post office"));

    const QPointF before = c.centre();
    list->moveToObject(QStringLiteral("Nowhere"), true);
    QCOMPARE(c.centre(), before);
    QCOMPARE(list->infoLabel()->text(), QStringLiteral("Post office"));
    QVERIFY(c.properties.isEmpty());

    // With a filter that the object does not hold, the label stays.
    list->filterBox()->setText(QStringLiteral("zzz"));
    // The search goes through the document and not through the rows: "zzz" leaves the list empty,
    // yet Mill is found, centred and opened.
    list->moveToObject(QStringLiteral("Mill"), true);
    QCOMPARE(list->infoLabel()->text(), QStringLiteral("Post office"));
    QCOMPARE(c.properties, QList<int>{1});
    QVERIFY(near(c.centre(), c.icon(1).rect.topLeft()));
}

// The list follows an edit at once while it is visible; while hidden it keeps its old rows until
// it is shown again.
void TestSearchWindows::listFollowsEdits()
{
    ListCity c;
    Objects *list = c.list();
    QCOMPARE(rows(list->list()).size(), 5);

    // Created: the properties dialog gives the title.
    c.newTitle = QStringLiteral("Abbey");
    QVERIFY(c.ui->editor().CreateObjectAt(QStringLiteral("Shop"), 500, 500));
    QCOMPARE(rows(list->list()).first(), QStringLiteral("Abbey"));

    // Edited.
    c.newTitle = QStringLiteral("Windmill");
    // Mill is still object 1, as the new object did not take a number in front of it.
    c.ui->editor().ObjProperties(1);
    QVERIFY(rows(list->list()).contains("Windmill"));
    QVERIFY(!rows(list->list()).contains("Mill"));

    // Deleted.
    c.platform.queueAnswer(Platform::Answer::Yes);
    c.doc.ActiveObject = 2;
    c.ui->editor().DeleteActiveObject();
    QVERIFY(!rows(list->list()).contains("bakery"));
    // 5 at the start, plus Abbey, less bakery.
    QCOMPARE(list->windowTitle(), QStringLiteral("Objects: 5"));

    // A hidden list is refilled when it is shown again.
    c.search->objectsTool().hide();
    // Post office is still object 3 although object 2 has been deleted: the deletion did not move
    // its number.
    c.doc.ActiveObject = 3;
    c.platform.queueAnswer(Platform::Answer::Yes);
    c.ui->editor().DeleteActiveObject();
    // The old row is still there, which shows that the hidden list was not refilled by the
    // deletion.
    QVERIFY(rows(list->list()).contains("Post office"));
    c.search->objectsAction()->trigger();
    QVERIFY(list->isVisible());
    QVERIFY(!rows(list->list()).contains("Post office"));
}

// A name found in the phone directory leads to a street on the map: the Cyrillic address is
// matched with the street Sadovaya, the street is marked and the map centres on its middle dot.
void TestSearchWindows::phoneLookupMarksTheStreet()
{
    SearchFixture f;
    // Sadovaya runs from (200, 300) to (800, 300) through four dots, its
    // middle the second.
    f.doc.Matrix.reset(0);
    // Both lists start empty, so the dots appended below get the numbers 1 to 4 that the street
    // refers to.
    f.doc.Streets.reset(0);
    for (float x : {200.0f, 400.0f, 600.0f, 800.0f}) {
        MatrixDot d;
        d.dx = x;
        d.dy = 300;
        f.doc.Matrix.append(d);
    }
    Street s;
    s.name = QStringLiteral("Sadovaya");
    s.dots.append(1);
    s.dots.append(2);
    s.dots.append(3);
    s.dots.append(4);
    f.doc.Streets.append(s);
    f.view->reDraw();
    // The directory is read as CP1251, so the Cyrillic line has to be written in that encoding.
    // Its fields are number, name and address, split by commas.
    QVERIFY(test::put(PhoneLookup::directoryFile(f.doc.AppFolder),
                      TextCodec::encodeCp1251(QStringLiteral("221-45-67,Petrov,ул. Садовая 12\r\n"))));
    // Not-xor with the highlight colour over whatever the map shows.
    const QRgb map = f.view->canvas().pixel(300, 300);
    // For example, white (255, 255, 255) becomes (255, 180, 180): 255 ^ 180 is 75, and 75 inverted
    // is 180. The same step done twice gives the first colour back. The last term keeps the pixel
    // opaque, as a canvas pixel is.
    const QRgb marked = ~(map ^ qRgb(255, 180, 180)) | 0xFF000000u;
    QVERIFY(marked != map);

    f.search->findBox()->setText(QStringLiteral("petr"));
    QTest::keyClick(f.search->findBox(), Qt::Key_Return);
    QCOMPARE(f.platform.messages(),
             QStringList{QStringLiteral("Name: Petrov\r\ntel.:221-45-67\r\nAddress: ул. Садовая 12")});
    QCOMPARE(f.view->canvas().pixel(300, 300), marked);
    QVERIFY(near(f.centre(), QPointF(400, 300)));

    // The same Find again while the box still shows the address: the mark
    // stays, the map is centred on it again.
    f.view->Enlarge(1500, 1000);
    QTest::keyClick(f.search->findBox(), Qt::Key_Return);
    // A second drawing would have undone the first and brought the map colour back, so this also
    // shows that the mark was not drawn twice.
    QCOMPARE(f.view->canvas().pixel(300, 300), marked);
    QVERIFY(near(f.centre(), QPointF(400, 300)));

    // A rebuild takes the mark away and forgets it: the next Find draws it.
    f.view->reDraw();
    QCOMPARE(f.view->canvas().pixel(300, 300), map);
    QTest::keyClick(f.search->findBox(), Qt::Key_Return);
    QCOMPARE(f.view->canvas().pixel(300, 300), marked);
}

// Each row gives the picture's size, the area open to it, and the place expected both at first and
// after the resize. The picture keeps its proportions, touches the area on at least one axis and
// is centred on the other.
void TestSearchWindows::viewerFitsThePicture_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QRect>("shown");
    QTest::addColumn<QRect>("in586x484");  // after resizing to the first rows' area
    // For 800 x 600 the width decides: 600 * 586 / 800 is 439.5, rounded to 440, and (484 - 440) /
    // 2 leaves 22 above. For 600 x 800 the height decides: 600 * 484 / 800 is 363, and the 111.5
    // left on each side is rounded to 112.
    const QRect wide(0, 22, 586, 440), tall(112, 0, 363, 484), square(51, 0, 484, 484);
    QTest::newRow("wide picture: full width, centred vertically") << QSize(800, 600) << QSize(586, 484) << wide << wide;
    QTest::newRow("tall picture: full height, centred horizontally")
        << QSize(600, 800) << QSize(586, 484) << tall << tall;
    QTest::newRow("square: full height") << QSize(500, 500) << QSize(586, 484) << square << square;
    QTest::newRow("square in a narrow window: full width")
        << QSize(500, 500) << QSize(300, 484) << QRect(0, 92, 300, 300) << square;
    QTest::newRow("square in a low window") << QSize(500, 500) << QSize(900, 200) << QRect(350, 0, 200, 200)
                                            << square;
    // Full width would need a height of 675 in an area of 200, so the height decides: 800 * 200 /
    // 600 gives 267, and (900 - 267) / 2 is rounded to 317.
    QTest::newRow("wide picture in a low window: not cut off")
        << QSize(800, 600) << QSize(900, 200) << QRect(317, 0, 267, 200) << wide;
}

void TestSearchWindows::viewerFitsThePicture()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, area);
    QFETCH(QRect, shown);
    QFETCH(QRect, in586x484);
    SearchFixture f;
    // The fetched size named picture hides the helper of that name, hence the leading ::. Files go
    // to the images folder, while the object stores the bare file name.
    QVERIFY(::picture(picture, Qt::green).save(f.dir.filePath("images/p.png")));
    const int n = f.add("Gallery", "Shop", 400, 300);
    f.doc.Objects[n].images = QStringList{"p.png"};
    f.rebuild();

    // viewer() makes the window if there is none, so it can be sized before the first picture is
    // fitted. The bar takes its height from the window, so it is added to the area wanted.
    Viewer *viewer = f.search->viewer();
    viewer->resize(area.width(), area.height() + viewer->barHeight());
    f.ui->editor().IconDoubleClick(n);
    QCOMPARE(viewer->areaSize(), area);
    QCOMPARE(viewer->pictureArea()->geometry(), shown);
    QVERIFY(viewer->pictureArea()->isVisible());

    // Resizing fits the picture again.
    viewer->resize(586, 484 + viewer->barHeight());
    QCOMPARE(viewer->pictureArea()->geometry(), in586x484);
}

void TestSearchWindows::viewerOpensFromTheIcon()
{
    SearchFixture f;
    QVERIFY(picture(QSize(40, 30), Qt::green).save(f.dir.filePath("images/hall.png")));
    const int n = f.add("Town Hall", "Shop", 400, 300);
    // There is no tower.png on disk: the list shows the names the object holds, whether or not the
    // files are there.
    f.doc.Objects[n].images = QStringList{"hall.png", "tower.png"};
    f.rebuild();
    // existingViewer() does not make a viewer, so null here means that none has been needed yet.
    QVERIFY(!f.search->existingViewer());

    // A double-click on the icon.
    QTest::mouseDClick(f.view, Qt::LeftButton, {}, f.view->viewport().toViewport(f.icon(n).centre()).toPoint());
    Viewer *viewer = f.search->existingViewer();
    QVERIFY(viewer);
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Town Hall"));
    QCOMPARE(items(viewer->pictureList()), (QStringList{"hall.png", "tower.png"}));
    QCOMPARE(viewer->pictureList()->currentIndex(), 0);
    QCOMPARE(shownColour(viewer), QColor(Qt::green));
    QCOMPARE(f.doc.ActiveObject, n);
    QVERIFY(f.properties.isEmpty());
    // A window of its own, owned by the main window: not a tool window.
    QCOMPARE(viewer->parentWidget(), f.main.get());
    QVERIFY(viewer->isWindow());
    QVERIFY(!viewer->windowFlags().testFlag(Qt::Tool));
    QCOMPARE(viewer->palette().color(QPalette::Window), QColor(Qt::black));
    QCOMPARE(viewer->findChild<QWidget *>("Picture1")->palette().color(QPalette::Window), QColor(32, 32, 32));
    // The bar along the bottom, as high as its controls need.
    QWidget *bar = viewer->findChild<QWidget *>("Picture1");
    QCOMPARE(bar->geometry(), QRect(0, viewer->height() - viewer->barHeight(), viewer->width(), viewer->barHeight()));
    QVERIFY(bar->height() >= bar->minimumSizeHint().height());

    // "View Images" of the icon pop-up and "Show Images" of the Object menu.
    viewer->hide();
    // Sets the pop-up up for this object without opening it, so that its action can be triggered
    // directly.
    QVERIFY(f.ui->menus().prepareIconPopUp(n));
    f.ui->menus().mnViewImages->trigger();
    QVERIFY(viewer->isVisible());
    viewer->hide();
    f.ui->menus().mnImagesObj->trigger();
    QVERIFY(viewer->isVisible());
    QCOMPARE(f.search->existingViewer(), viewer);  // made once, kept
}

void TestSearchWindows::viewerArrows()
{
    SearchFixture f;
    // A different colour for each file, so the tests see that the picture changed and not just the
    // entry in the list.
    const QList<QColor> colours = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < 3; ++i)
        QVERIFY(picture(QSize(40, 30), colours[i]).save(f.dir.filePath(QStringLiteral("images/%1.png").arg(i))));
    const int n = f.add("Gallery", "Shop", 400, 300);
    f.doc.Objects[n].images = QStringList{"0.png", "1.png", "2.png"};
    f.rebuild();
    f.ui->editor().IconDoubleClick(n);
    Viewer *viewer = f.search->existingViewer();
    QVERIFY(viewer->leftArrow()->isEnabled());
    QVERIFY(viewer->rightArrow()->isEnabled());

    // The left arrow steps back, from the first to the last.
    QTest::mouseClick(viewer->leftArrow(), Qt::LeftButton);
    QCOMPARE(viewer->pictureList()->currentIndex(), 2);
    QCOMPARE(shownColour(viewer), QColor(Qt::blue));
    // From 2 these two presses go to 1 and then 0; the three on the right arrow below go to 1, 2
    // and round to 0.
    QTest::mouseClick(viewer->leftArrow(), Qt::LeftButton);
    QTest::mouseClick(viewer->leftArrow(), Qt::LeftButton);
    QCOMPARE(viewer->pictureList()->currentIndex(), 0);
    // Three presses of the right arrow come back to the first.
    QTest::mouseClick(viewer->rightArrow(), Qt::LeftButton);
    QCOMPARE(shownColour(viewer), QColor(Qt::green));
    QTest::mouseClick(viewer->rightArrow(), Qt::LeftButton);
    QTest::mouseClick(viewer->rightArrow(), Qt::LeftButton);
    QCOMPARE(viewer->pictureList()->currentIndex(), 0);
    QCOMPARE(shownColour(viewer), QColor(Qt::red));

    // Choosing an entry shows it.
    viewer->pictureList()->setFocus();
    QTest::keyClick(viewer->pictureList(), Qt::Key_End);
    QCOMPARE(shownColour(viewer), QColor(Qt::blue));
}

// Left and Right step as the arrows do, whichever control has the focus;
// Escape closes the window.
void TestSearchWindows::viewerKeys()
{
    SearchFixture f;
    for (int i = 0; i < 3; ++i)
        QVERIFY(picture(QSize(40, 30), QColor(Qt::red)).save(f.dir.filePath(QStringLiteral("images/%1.png").arg(i))));
    const int n = f.add("Gallery", "Shop", 400, 300);
    f.doc.Objects[n].images = QStringList{"0.png", "1.png", "2.png"};
    f.rebuild();
    f.ui->editor().IconDoubleClick(n);
    Viewer *viewer = f.search->existingViewer();
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    // setFocus() in the loop takes effect only in the active window.
    QApplication::setActiveWindow(viewer);

    struct Press
    {
        QWidget *focus;
        Qt::Key key;
        // The entry expected after the key press.
        int index;
    };
    // The order matters, as each press starts where the one before ended: 0, 1, 2, 0, 2, 1, 0.
    // Both ends are crossed, and the keys go in turn to the list, each arrow button and the window
    // itself.
    const QList<Press> presses = {
        {viewer->pictureList(), Qt::Key_Right, 1}, {viewer->pictureList(), Qt::Key_Right, 2},
        {viewer->pictureList(), Qt::Key_Right, 0}, {viewer->rightArrow(), Qt::Key_Left, 2},
        {viewer->leftArrow(), Qt::Key_Left, 1},    {viewer, Qt::Key_Left, 0},
    };
    for (const Press &p : presses) {
        p.focus->setFocus();
        QTest::keyClick(p.focus, p.key);
        QCOMPARE(viewer->pictureList()->currentIndex(), p.index);
    }
    QVERIFY(viewer->isVisible());
    QTest::keyClick(viewer->pictureList(), Qt::Key_Escape);
    QVERIFY(!viewer->isVisible());
}

// An entry that cannot be shown is still selected in the list, while the last good picture stays
// in its place and no message appears.
void TestSearchWindows::viewerKeepsThePictureItCannotReplace()
{
    SearchFixture f;
    QVERIFY(picture(QSize(40, 30), Qt::red).save(f.dir.filePath("images/good.png")));
    QVERIFY(test::put(f.dir.filePath("images/broken.png"), "not a picture"));
    QVERIFY(test::put(f.dir.filePath("images/empty.png"), QByteArray()));
    const int n = f.add("Gallery", "Shop", 400, 300);
    // After the good file come four that give no picture: one with other content, one not on disk,
    // one of zero bytes and an entry without a name.
    f.doc.Objects[n].images = QStringList{"good.png", "broken.png", "missing.png", "empty.png", ""};
    f.rebuild();
    f.ui->editor().IconDoubleClick(n);
    Viewer *viewer = f.search->existingViewer();
    // Taken while the good picture is on show, to compare with after each step.
    const QRect place = viewer->pictureArea()->geometry();
    QCOMPARE(shownColour(viewer), QColor(Qt::red));
    for (int i = 1; i < 5; ++i) {
        QTest::mouseClick(viewer->rightArrow(), Qt::LeftButton);
        QCOMPARE(viewer->pictureList()->currentIndex(), i);
        QCOMPARE(shownColour(viewer), QColor(Qt::red));
        QCOMPARE(viewer->pictureArea()->geometry(), place);
    }
    QVERIFY(f.platform.messages().isEmpty());
}

// An object without pictures opens its properties instead of the viewer. A viewer already open
// loses its list but keeps its last picture and title.
void TestSearchWindows::noPhotographsOpenProperties()
{
    SearchFixture f;
    QVERIFY(picture(QSize(40, 30), Qt::red).save(f.dir.filePath("images/good.png")));
    const int with = f.add("Gallery", "Shop", 400, 300);
    const int without = f.add("Mill", "Shop", 800, 300);
    f.doc.Objects[with].images = QStringList{"good.png", "other.png"};
    f.rebuild();

    // Without a viewer yet: the properties open, no viewer is made.
    f.ui->editor().IconDoubleClick(without);
    QCOMPARE(f.properties, QList<int>{without});
    QVERIFY(!f.search->existingViewer());

    f.ui->editor().IconDoubleClick(with);
    Viewer *viewer = f.search->existingViewer();
    QCOMPARE(viewer->pictureList()->count(), 2);

    f.ui->editor().IconDoubleClick(without);
    QCOMPARE(f.properties, (QList<int>{without, without}));
    QCOMPARE(f.doc.ActiveObject, without);
    // The list now belongs to the object without pictures, while picture and title are still those
    // of Gallery.
    QCOMPARE(viewer->pictureList()->count(), 0);
    QCOMPARE(shownColour(viewer), QColor(Qt::red));  // the picture stays
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Gallery"));

    // An arrow on the empty list does nothing; activation disables them.
    QTest::mouseClick(viewer->rightArrow(), Qt::LeftButton);
    QCOMPARE(viewer->pictureList()->currentIndex(), -1);
    QCOMPARE(shownColour(viewer), QColor(Qt::red));
    // The arrows are enabled or disabled on activation, from the number of entries, so it is
    // called directly after each change of the list.
    viewer->Form_Activate();
    QVERIFY(!viewer->leftArrow()->isEnabled());
    QVERIFY(!viewer->rightArrow()->isEnabled());
    f.ui->editor().IconDoubleClick(with);
    viewer->Form_Activate();
    QVERIFY(viewer->rightArrow()->isEnabled());
}

// While an object is being moved, neither a double-click on an icon nor the menu command may open
// anything or change the active object, since the move is still working on it.
void TestSearchWindows::nothingWhileMoving()
{
    SearchFixture f;
    QVERIFY(picture(QSize(40, 30), Qt::red).save(f.dir.filePath("images/good.png")));
    const int n = f.add("Gallery", "Shop", 400, 300);
    f.doc.Objects[n].images = QStringList{"good.png"};
    f.add("Mill", "Shop", 800, 300);
    f.rebuild();
    // Object 2 is Mill, the one to be moved; the double-click below is on Gallery, the other
    // object.
    f.doc.ActiveObject = 2;
    f.ui->editor().StartMoveObject();

    f.ui->editor().IconDoubleClick(n);
    f.ui->menus().mnImagesObj->trigger();
    QVERIFY(!f.search->existingViewer());
    QVERIFY(f.properties.isEmpty());
    QCOMPARE(f.doc.ActiveObject, 2);
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestSearchWindows)
#include "tst_searchwindows.moc"
