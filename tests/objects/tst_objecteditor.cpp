// SPDX-License-Identifier: GPL-3.0-or-later
#include "cityfixture.h"
#include "fakepropertieseditor.h"

#include "objects/objecteditor.h"
#include "objects/objectmovemode.h"
#include "objects/objectplacemode.h"
#include "support/scriptedplatform.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace moravel;
using Kind = ScriptedPlatform::Kind;

namespace {

// Compared with the whole message list in the tests of commands without an active object, so a
// second message would fail them as well as a different text.
const QString NoActiveObject = QStringLiteral("No active object. Select one by click");

// Fills the dialog as a user would and confirms it.
bool confirmAs(ObjectDraft &d, const QString &title)
{
    // The tag and iconPicture stay as the editor prepared them; a test that wants another type
    // sets those two itself before it calls this. The returned true counts as the dialog's OK.
    d.title = title;
    d.description = QStringLiteral("corner house");
    d.telephone = QStringLiteral("555-0100");
    d.html = QStringLiteral("http://example.org");
    d.thumbnail = QStringLiteral("t.jpg");
    d.images = QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")};
    d.special = true;
    return true;
}

} // namespace

// Drives ObjectEditor without a window: the icons are a table, the dialog answers through a
// function and the platform replays queued answers and records its calls. A test builds its own
// Setup, adds objects, sets the answer, runs a command and then compares the document, the icon
// table and the recorded calls. The fixture leaves Saved true, so that flag tells whether the
// command changed the document. The two input modes are tested on the same editor, by handing them
// presses in map points.
class TestObjectEditor : public QObject
{
    Q_OBJECT

    struct Setup
    {
        // The order of these members matters. The editor is built from the city and the platform,
        // so they must be declared before it; and as members are destroyed in reverse, the editor
        // goes first, while the dialog it was given still exists.
        CityFixture city;
        ScriptedPlatform platform;
        FakePropertiesEditor dialog;
        ObjectEditor editor{city.data, platform, city.icons};
        Setup() { editor.setPropertiesEditor(&dialog); }
    };

private slots:
    void createConfirmed();
    void createCancelledLeavesNoTrace();
    void numberAfterDeletedObject();
    void createAtTheObjectLimit();
    void choosingTypeShowsHiddenType();
    void createWithAnotherTypeChosen();
    void placeModePress_data();
    void placeModePress();
    void move_data();
    void move();
    void moveModeIgnoresModifiers();
    void moveNeedsActiveObject();
    void deleteObject_data();
    void deleteObject();
    void deleteNeedsActiveObject();
    void propertiesStored();
    void propertiesCancelled();
    void doubleClick();
    void iconsBlockedWhileMoving();
    void openRelativeLink_data();
    void openRelativeLink();
    void linkNotOpenedIsReported_data();
    void linkNotOpenedIsReported();
};

void TestObjectEditor::createConfirmed()
{
    Setup s;
    s.city.addObject("Post office", "Bank");
    s.city.addObject("Bakery", "Shop");
    s.dialog.answer = [](ObjectDraft &d) { return confirmAs(d, QStringLiteral("Corner shop")); };
    QSignalSpy listChanged(&s.editor, &ObjectEditor::objectListChanged);

    // The type is asked for in lower case, yet the draft and the stored record must both carry the
    // type's own spelling, Shop.
    QVERIFY(s.editor.CreateObjectAt(QStringLiteral("shop"), 200, 150));

    QCOMPARE(s.city.data.ObjectCount, 3);
    QCOMPARE(s.city.data.Objects.upper(), 3);
    QCOMPARE(s.city.data.ActiveObject, 3);
    // The dialog was prepared empty with the type's name and icon.
    QCOMPARE(s.dialog.indexes, QList<int>{0});
    // The fake dialog copies the draft before it runs the answer, so this shows what the editor
    // handed over and not what confirmAs wrote into it.
    const ObjectDraft &given = s.dialog.given.first();
    QCOMPARE(given.tag, QStringLiteral("Shop"));
    QCOMPARE(given.iconPicture, s.city.iconPath("shop.gif"));
    QCOMPARE(given.title, QString());
    QCOMPARE(given.images, QStringList());
    QCOMPARE(given.special, false);

    const CityObject &o = s.city.data.Objects[3];
    QCOMPARE(o.text, QStringLiteral("Corner shop"));
    QCOMPARE(o.tag, QStringLiteral("Shop"));
    QCOMPARE(o.desc, QStringLiteral("corner house"));
    QCOMPARE(o.tel, QStringLiteral("555-0100"));
    QCOMPARE(o.html, QStringLiteral("http://example.org"));
    QCOMPARE(o.thum, QStringLiteral("t.jpg"));
    QCOMPARE(o.images, (QStringList{"a.jpg", "b.jpg"}));
    QCOMPARE(o.special, true);
    QCOMPARE(o.units.upper(), 0);
    QVERIFY(o.hasIcon);
    // Centred on the press point at the icon's natural 30 x 20.
    QCOMPARE(o.objx, 185.0f);
    // Press minus half the icon: 200 - 30 / 2 = 185 across, 150 - 20 / 2 = 140 down.
    QCOMPARE(o.objy, 140.0f);
    QVERIFY(s.city.icons.icons.contains(3));
    QCOMPARE(s.city.icons.icons[3].picture, s.city.iconPath("shop.gif"));
    QCOMPARE(s.city.data.Saved, false);
    QCOMPARE(s.city.icons.redraws, 1);
    QCOMPARE(listChanged.size(), 1);
}

void TestObjectEditor::createCancelledLeavesNoTrace()
{
    Setup s;
    s.city.addObject("Bakery", "Shop");
    // Set by hand as if a type had been chosen, so that the empty pointer expected below proves
    // that the cancelled creation put the arrow back.
    s.city.icons.pointer = s.city.iconPath("shop.gif");
    const OneBased<CityObject> before = s.city.data.Objects;

    // No answer is set yet, so the fake dialog cancels.
    QVERIFY(!s.editor.CreateObjectAt(QStringLiteral("Shop"), 200, 150));

    QCOMPARE(s.city.data.ObjectCount, 1);
    QCOMPARE(s.city.data.Objects[1], before[1]);
    // The grown slot stays, empty, for the next creation.
    QCOMPARE(s.city.data.Objects.upper(), 2);
    QCOMPARE(s.city.data.Objects[2], CityObject());
    QCOMPARE(s.city.icons.icons.keys(), QList<int>{1});
    QCOMPARE(s.city.icons.pointer, QString());
    QCOMPARE(s.city.data.Saved, true);
    QCOMPARE(s.city.data.ActiveObject, 0);
    QCOMPARE(s.city.icons.redraws, 0);

    s.dialog.answer = [](ObjectDraft &d) { return confirmAs(d, QStringLiteral("Kiosk")); };
    // The second creation fills slot 2 instead of adding a third one: the count goes from 1 to 2
    // and the upper bound stays 2.
    QVERIFY(s.editor.CreateObjectAt(QStringLiteral("Shop"), 50, 50));
    QCOMPARE(s.city.data.ObjectCount, 2);
    QCOMPARE(s.city.data.Objects.upper(), 2);
    QCOMPARE(s.city.data.Objects[2].text, QStringLiteral("Kiosk"));
}

// A deleted object leaves a hole and the count stays 5, so the next object gets number 5 + 1 = 6.
// Number 3 is not given out again, and its record stays empty.
void TestObjectEditor::numberAfterDeletedObject()
{
    Setup s;
    for (const char *title : {"A", "B", "C", "D", "E"})
        s.city.addObject(title, "Shop");
    s.city.data.ActiveObject = 3;
    s.platform.queueAnswer(Platform::Answer::Yes);
    s.editor.DeleteActiveObject();
    s.dialog.answer = [](ObjectDraft &d) { return confirmAs(d, QStringLiteral("F")); };

    QVERIFY(s.editor.CreateObjectAt(QStringLiteral("Shop"), 300, 300));

    QCOMPARE(s.city.data.ActiveObject, 6);
    QCOMPARE(s.city.data.Objects[6].text, QStringLiteral("F"));
    QCOMPARE(s.city.data.Objects[3].text, QString());
    QVERIFY(!s.city.data.Objects[3].hasIcon);
}

void TestObjectEditor::createAtTheObjectLimit()
{
    Setup s;
    s.dialog.answer = [](ObjectDraft &d) { return confirmAs(d, QStringLiteral("Last")); };
    // Raising the count alone brings the editor to the edge without adding thousands of objects.
    // The next number is then MaxRecords itself, 32767, which is still allowed.
    s.city.data.ObjectCount = MaxRecords - 1;
    QVERIFY(s.editor.CreateObjectAt(QStringLiteral("Shop"), 100, 100));
    QCOMPARE(s.city.data.ObjectCount, 32767);
    QCOMPARE(s.city.data.ActiveObject, 32767);

    // Emptied so that the check below proves the order: at the limit the editor refuses before it
    // opens the dialog, and the user does not fill in an object that cannot be stored.
    s.dialog.given.clear();
    QVERIFY(!s.editor.CreateObjectAt(QStringLiteral("Shop"), 120, 100));
    QCOMPARE(s.city.data.ObjectCount, 32767);
    QCOMPARE(s.city.data.Objects.upper(), 32767);
    QVERIFY(s.dialog.given.isEmpty());
    QCOMPARE(s.platform.messages().size(), 1);
    QVERIFY(s.platform.messages().first().contains(QStringLiteral("32767")));
}

void TestObjectEditor::choosingTypeShowsHiddenType()
{
    Setup s;
    // Both types are hidden first, so the test can tell showing the chosen type from showing all
    // of them.
    s.city.data.ObjectTypes[1].ObjVisible = false;
    s.city.data.ObjectTypes[2].ObjVisible = false;

    // The name matches type Shop whatever its case, but placeType() gives back the text as it was
    // passed in. The creation further down therefore has to find the type from SHOP once more.
    s.editor.SelectPlaceType(QStringLiteral("SHOP"));

    QVERIFY(s.editor.isPlacing());
    QCOMPARE(s.editor.placeType(), QStringLiteral("SHOP"));
    QCOMPARE(s.city.data.ObjectTypes[1].ObjVisible, true);
    QCOMPARE(s.city.data.ObjectTypes[2].ObjVisible, false);
    QCOMPARE(s.city.icons.pointer, s.city.iconPath("shop.gif"));
    // Counts the endDrag() calls: choosing a type makes exactly one.
    QCOMPARE(s.city.icons.drags, 1);
    // A view setting: nothing to save yet.
    QCOMPARE(s.city.data.Saved, true);

    s.dialog.answer = [](ObjectDraft &d) { return confirmAs(d, QStringLiteral("Kiosk")); };
    QVERIFY(s.editor.CreateObjectAt(s.editor.placeType(), 80, 80));
    QVERIFY(s.city.data.iconVisibleByType(s.city.data.Objects[1].tag));
    // The pointer keeps the type's icon until the next drag ends.
    QCOMPARE(s.city.icons.pointer, s.city.iconPath("shop.gif"));
}

void TestObjectEditor::createWithAnotherTypeChosen()
{
    Setup s;
    // The type is changed inside the dialog. Record and icon must follow the confirmed draft, not
    // the type named in the call to CreateObjectAt.
    s.dialog.answer = [&s](ObjectDraft &d) {
        d.tag = QStringLiteral("Bank");
        d.iconPicture = s.city.iconPath("bank.gif");
        return confirmAs(d, QStringLiteral("Savings"));
    };
    QVERIFY(s.editor.CreateObjectAt(QStringLiteral("Shop"), 100, 100));
    QCOMPARE(s.city.data.Objects[1].tag, QStringLiteral("Bank"));
    QCOMPARE(s.city.icons.icons[1].picture, s.city.iconPath("bank.gif"));
}

void TestObjectEditor::placeModePress_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("consumed");

    // Either button places the object. A press with Shift, Ctrl or Alt held is not consumed,
    // creates nothing and leaves placing switched on for the next press.
    QTest::newRow("left") << int(Qt::LeftButton) << int(Qt::NoModifier) << true;
    QTest::newRow("right") << int(Qt::RightButton) << int(Qt::NoModifier) << true;
    QTest::newRow("shift") << int(Qt::LeftButton) << int(Qt::ShiftModifier) << false;
    QTest::newRow("ctrl") << int(Qt::RightButton) << int(Qt::ControlModifier) << false;
    QTest::newRow("alt") << int(Qt::LeftButton) << int(Qt::AltModifier) << false;
}

void TestObjectEditor::placeModePress()
{
    QFETCH(int, button);
    QFETCH(int, modifiers);
    QFETCH(bool, consumed);
    Setup s;
    ObjectPlaceMode mode(s.editor);
    QVERIFY(!mode.isOn());
    // Before a type is chosen the mode must turn the press down, so that it is not swallowed on a
    // map where nothing is being placed.
    QVERIFY(!mode.press(Qt::LeftButton, Qt::NoModifier, QPointF(10, 10)));

    s.editor.SelectPlaceType(QStringLiteral("Bank"));
    QVERIFY(mode.isOn());
    s.dialog.answer = [](ObjectDraft &d) { return confirmAs(d, QStringLiteral("Savings")); };
    QCOMPARE(mode.press(Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers), QPointF(116, 216)), consumed);

    // Placing is for one object: the press that creates it also switches the mode off.
    QCOMPARE(mode.isOn(), !consumed);
    QCOMPARE(s.city.data.ObjectCount, consumed ? 1 : 0);
    if (consumed) {
        // Bank has a 32 x 32 icon, so the corner lies 16 off the press: 116 - 16 = 100 and 216 -
        // 16 = 200.
        QCOMPARE(s.city.data.Objects[1].objx, 100.0f);
        QCOMPARE(s.city.data.Objects[1].objy, 200.0f);
    }
}

void TestObjectEditor::move_data()
{
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPointF>("corner");

    // The corner is the press minus half the natural size: 200 - 15 = 185 and 300 - 10 = 290.
    QTest::newRow("even size") << QPointF(200, 300) << QSize(30, 20) << QPointF(185, 290);
    // The halves are not rounded: 25 / 2 is 12.5 and 15 / 2 is 7.5. Integer division would put the
    // corner at 188, 293.
    QTest::newRow("odd size") << QPointF(200, 300) << QSize(25, 15) << QPointF(187.5, 292.5);
    // A negative corner is kept as it is, 5 - 15 = -10; it is not pulled back to the edge like the
    // two rows below.
    QTest::newRow("past the left edge") << QPointF(5, 300) << QSize(30, 20) << QPointF(-10, 290);
    // A corner the file would write as 0 drops the object, so it stays a
    // pixel inside the map.
    QTest::newRow("corner on the edge") << QPointF(15, 10) << QSize(30, 20) << QPointF(1, 1);
    // Both coordinates come to 0.5 here (15.5 - 15 and 10.5 - 10) and are raised to 1, so the rule
    // covers fractions near the edge and not just an exact 0.
    QTest::newRow("corner just inside") << QPointF(15.5, 10.5) << QSize(30, 20) << QPointF(1, 1);
    // A default QSize is -1 x -1, and halving that would shift the corner to 200.5, 300.5. Without
    // a usable size the press itself has to become the corner.
    QTest::newRow("unreadable picture") << QPointF(200, 300) << QSize() << QPointF(200, 300);
}

void TestObjectEditor::move()
{
    QFETCH(QPointF, press);
    QFETCH(QSize, size);
    QFETCH(QPointF, corner);
    Setup s;
    // Replaces the fixture's 30 x 20 for this row. The picture's path stays in the table even with
    // an invalid size, so the icon keeps its picture and the pointer can still show it.
    s.city.icons.sizes[s.city.iconPath("shop.gif")] = size;
    s.city.addObject("Bakery", "Shop");
    const int n = s.city.addObject("Kiosk", "Shop", 50, 60);
    s.city.data.ActiveObject = n;
    QSignalSpy moving(&s.editor, &ObjectEditor::movingChanged);
    ObjectMoveMode mode(s.editor);
    // Asked before the move starts: the mode answers true whether or not it is on.
    QVERIFY(mode.blocksIcons());

    s.editor.StartMoveObject();
    QVERIFY(s.editor.isMoving());
    QVERIFY(mode.isOn());
    QVERIFY(s.city.icons.icons[n].hidden);
    QCOMPARE(s.city.icons.pointer, s.city.iconPath("shop.gif"));
    // Starting a move hides the icon and changes the pointer, but the document stays saved until
    // the new position is stored.
    QCOMPARE(s.city.data.Saved, true);

    QVERIFY(mode.press(Qt::RightButton, Qt::NoModifier, press));

    QVERIFY(!s.editor.isMoving());
    QCOMPARE(QPointF(s.city.data.Objects[n].objx, s.city.data.Objects[n].objy), corner);
    QVERIFY(!s.city.icons.icons[n].hidden);
    QVERIFY(s.city.icons.updated.contains(n));
    QCOMPARE(s.city.data.Saved, false);
    QCOMPARE(s.city.icons.redraws, 1);
    // One signal for the start and one for the end, in that order; the press must not announce the
    // end twice.
    QCOMPARE(moving.size(), 2);
    QCOMPARE(moving[0][0].toBool(), true);
    QCOMPARE(moving[1][0].toBool(), false);
    // The other object stays where it was.
    QCOMPARE(s.city.data.Objects[1].objx, 100.0f);
}

void TestObjectEditor::moveModeIgnoresModifiers()
{
    Setup s;
    s.city.data.ActiveObject = s.city.addObject("Kiosk", "Shop", 50, 60);
    ObjectMoveMode mode(s.editor);
    s.editor.StartMoveObject();
    // With Shift held the press is passed on and the move stays open, so the object keeps its
    // place and a later plain press can still finish the move.
    QVERIFY(!mode.press(Qt::LeftButton, Qt::ShiftModifier, QPointF(300, 300)));
    QVERIFY(s.editor.isMoving());
    QCOMPARE(s.city.data.Objects[1].objx, 50.0f);
}

void TestObjectEditor::moveNeedsActiveObject()
{
    Setup s;
    // Adding an object does not make it the active one, so ActiveObject is still 0 when the move
    // is asked for.
    s.city.addObject("Kiosk", "Shop");
    QSignalSpy moving(&s.editor, &ObjectEditor::movingChanged);
    s.editor.StartMoveObject();
    QVERIFY(!s.editor.isMoving());
    QCOMPARE(moving.size(), 0);
    QCOMPARE(s.platform.messages(), QStringList{NoActiveObject});
}

void TestObjectEditor::deleteObject_data()
{
    QTest::addColumn<bool>("scripted");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("deleted");

    QTest::newRow("yes") << true << int(Platform::Answer::Yes) << true;
    QTest::newRow("no") << true << int(Platform::Answer::No) << false;
    // Nothing is queued for this row, which plays a box closed without a choice. It must count as
    // No; the 0 in the answer column is not used.
    QTest::newRow("box closed") << false << 0 << false;
}

void TestObjectEditor::deleteObject()
{
    QFETCH(bool, scripted);
    QFETCH(int, answer);
    QFETCH(bool, deleted);
    Setup s;
    s.city.addObject("Bakery", "Shop");
    s.city.addObject("Post office", "Bank");
    s.city.addObject("Kiosk", "Shop");
    s.city.data.Objects[2].units.resize(1);
    s.city.data.ActiveObject = 2;
    // The answer has to be queued before the command runs, because the question is asked and
    // answered inside DeleteActiveObject().
    if (scripted)
        s.platform.queueAnswer(Platform::Answer(answer));

    s.editor.DeleteActiveObject();

    const auto asked = s.platform.calls(Kind::Message);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].text, QStringLiteral("Are you sure to delete Post office"));
    QCOMPARE(asked[0].buttons, Platform::Buttons::YesNo);
    const CityObject &o = s.city.data.Objects[2];
    QCOMPARE(o.hasIcon, !deleted);
    QCOMPARE(o.text, deleted ? QString() : QStringLiteral("Post office"));
    QCOMPARE(s.city.icons.icons.contains(2), !deleted);
    QCOMPARE(s.city.data.ActiveObject, deleted ? 0 : 2);
    QCOMPARE(s.city.data.Saved, !deleted);
    // A hole: the others keep their numbers.
    QCOMPARE(s.city.data.ObjectCount, 3);
    QCOMPARE(s.city.data.Objects[3].text, QStringLiteral("Kiosk"));
    // The tag outlives the deletion. What marks the record as a hole is the cleared text and
    // hasIcon being false, so code that walks the objects must not go by the tag.
    QCOMPARE(s.city.data.Objects[2].tag, QStringLiteral("Bank"));
}

void TestObjectEditor::deleteNeedsActiveObject()
{
    Setup s;
    s.city.addObject("Kiosk", "Shop");
    s.editor.DeleteActiveObject();
    QCOMPARE(s.platform.messages(), QStringList{NoActiveObject});
    QVERIFY(s.city.data.Objects[1].hasIcon);
    // A deleted object is no active object either.
    s.city.data.ActiveObject = 1;
    s.platform.queueAnswer(Platform::Answer::Yes);
    s.editor.DeleteActiveObject();
    // The deletion reset ActiveObject to 0, so it is pointed at the hole again. The editor must
    // look at the record too, not just at the number being above 0.
    s.city.data.ActiveObject = 1;
    // Drops the deletion question from the record, so that the list compared below holds just the
    // new message.
    s.platform.clear();
    s.editor.propertiesCommand();
    QCOMPARE(s.platform.messages(), QStringList{NoActiveObject});
    QVERIFY(s.dialog.given.isEmpty());
}

void TestObjectEditor::propertiesStored()
{
    Setup s;
    const int n = s.city.addObject("Bakery", "Shop", 40, 50);
    s.city.data.Objects[n].images = QStringList{"old.jpg"};
    // The draft is filled from the dialog's fields, and units are not among those set here. Two
    // are added to prove that storing the draft updates the record in place instead of replacing
    // it.
    s.city.data.Objects[n].units.resize(2);
    s.city.data.ActiveObject = n;
    s.dialog.answer = [&s](ObjectDraft &d) {
        d.tag = QStringLiteral("Bank");
        d.iconPicture = s.city.iconPath("bank.gif");
        return confirmAs(d, QStringLiteral("Savings bank"));
    };

    s.editor.propertiesCommand();

    QCOMPARE(s.dialog.indexes, QList<int>{n});
    const ObjectDraft &given = s.dialog.given.first();
    QCOMPARE(given.title, QStringLiteral("Bakery"));
    QCOMPARE(given.tag, QStringLiteral("Shop"));
    QCOMPARE(given.images, QStringList{"old.jpg"});
    QCOMPARE(given.iconPicture, s.city.iconPath("shop.gif"));

    const CityObject &o = s.city.data.Objects[n];
    QCOMPARE(o.text, QStringLiteral("Savings bank"));
    QCOMPARE(o.tag, QStringLiteral("Bank"));
    QCOMPARE(o.images, (QStringList{"a.jpg", "b.jpg"}));
    QCOMPARE(o.special, true);
    QCOMPARE(o.units.upper(), 2);
    // Going from the 30 x 20 icon to the 32 x 32 one does not centre the object again: its corner
    // stays at 40, 50.
    QCOMPARE(o.objx, 40.0f);
    QCOMPARE(o.objy, 50.0f);
    QCOMPARE(s.city.icons.icons[n].picture, s.city.iconPath("bank.gif"));
    QVERIFY(s.city.icons.updated.contains(n));
    QCOMPARE(s.city.data.Saved, false);
    QCOMPARE(s.city.icons.redraws, 1);
}

void TestObjectEditor::propertiesCancelled()
{
    Setup s;
    const int n = s.city.addObject("Bakery", "Shop");
    const CityObject before = s.city.data.Objects[n];
    // Changes the draft and then cancels. The record can stay equal to its earlier copy only if
    // the draft is separate from it until the dialog is confirmed.
    s.dialog.answer = [](ObjectDraft &d) {
        d.title = QStringLiteral("Changed");
        d.images.append(QStringLiteral("new.jpg"));
        return false;
    };
    s.editor.ObjProperties(n);
    QCOMPARE(s.dialog.indexes, QList<int>{n});
    QCOMPARE(s.city.data.Objects[n], before);
    QCOMPARE(s.city.data.Saved, true);
    QCOMPARE(s.city.icons.redraws, 0);
}

void TestObjectEditor::doubleClick()
{
    Setup s;
    s.city.addObject("Bakery", "Shop");
    const int withImages = s.city.addObject("Post office", "Bank");
    s.city.data.Objects[withImages].images = QStringList{"p.jpg"};
    QSignalSpy images(&s.editor, &ObjectEditor::showImagesRequested);

    // An object with images asks for them through the signal; one without, like number 1 below,
    // opens its properties instead. In both cases the double click also makes the object active.
    s.editor.IconDoubleClick(withImages);
    QCOMPARE(images.size(), 1);
    QCOMPARE(images[0][0].toInt(), withImages);
    QVERIFY(s.dialog.given.isEmpty());
    QCOMPARE(s.city.data.ActiveObject, withImages);

    s.editor.IconDoubleClick(1);
    QCOMPARE(images.size(), 1);
    QCOMPARE(s.dialog.indexes, QList<int>{1});
    QCOMPARE(s.city.data.ActiveObject, 1);

    // Acts on the active object, by now number 1. It has no images, so the command falls back to
    // the properties and index 1 is recorded a second time.
    s.editor.showImagesCommand();
    QCOMPARE(s.dialog.indexes, (QList<int>{1, 1}));
}

void TestObjectEditor::iconsBlockedWhileMoving()
{
    Setup s;
    s.city.addObject("Bakery", "Shop");
    s.city.addObject("Post office", "Bank");
    s.city.data.ActiveObject = 1;
    s.editor.StartMoveObject();

    // From here to the checks the move is still open, and each of these commands has to do
    // nothing. If one got through, the object being moved could change or vanish before the press
    // that ends the move.
    QVERIFY(!s.editor.activateIcon(2));
    s.editor.IconDoubleClick(2);
    s.editor.propertiesCommand();
    s.editor.DeleteActiveObject();
    s.editor.SelectPlaceType(QStringLiteral("Bank"));
    QCOMPARE(s.city.data.ActiveObject, 1);
    QVERIFY(s.dialog.given.isEmpty());
    // No calls at all: the blocked commands show no message, and the delete command does not even
    // ask its question.
    QVERIFY(s.platform.calls().isEmpty());
    QVERIFY(!s.editor.isPlacing());

    // Ends the move, after which the same activateIcon(2) that was refused above goes through and
    // highlights the icon.
    s.editor.MoveActiveObjectTo(100, 100);
    QVERIFY(s.editor.activateIcon(2));
    QCOMPARE(s.city.data.ActiveObject, 2);
    QCOMPARE(s.city.icons.highlighted, 2);
}

void TestObjectEditor::openRelativeLink_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("opened");  // relative to the application folder; "" = nothing

    // Backslashes become slashes, and the leading one means the application folder, not the root
    // of the disk. The space in the name must come through unchanged.
    QTest::newRow("windows relative") << "\\docs\\price list.txt" << "docs/price list.txt";
    QTest::newRow("relative") << "/docs/price list.txt" << "docs/price list.txt";
    QTest::newRow("missing file") << "\\docs\\gone.txt" << "";
    // The leading = belongs to the test: it marks an expected text to be taken as it stands,
    // without the application folder in front.
    QTest::newRow("web address") << "https://example.org/a?b=1" << "=https://example.org/a?b=1";
    QTest::newRow("blank") << "   " << "";
}

void TestObjectEditor::openRelativeLink()
{
    QFETCH(QString, link);
    QFETCH(QString, opened);
    Setup s;
    // The file has to exist on disk, since a link to a missing one is not handed over.
    QVERIFY(QDir(s.city.data.AppFolder).mkpath("docs"));
    QFile f(s.city.data.AppFolder + "/docs/price list.txt");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    const int n = s.city.addObject("Bakery", "Shop");
    s.city.data.Objects[n].html = link;
    s.city.data.ActiveObject = n;

    s.editor.OpenObjectLink();

    const auto calls = s.platform.calls(Kind::OpenWithShell);
    if (opened.isEmpty()) {
        QCOMPARE(calls.size(), 0);
        return;
    }
    QCOMPARE(calls.size(), 1);
    // For example, docs/price list.txt turns into the application folder, a slash and that path,
    // while the web address just loses its = sign.
    const QString expected = opened.startsWith('=') ? opened.mid(1) : s.city.data.AppFolder + "/" + opened;
    QCOMPARE(calls[0].text, expected);
}

void TestObjectEditor::linkNotOpenedIsReported_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("desktopOpens");
    QTest::addColumn<QString>("handedOver");  // to the desktop; "" = nothing
    QTest::addColumn<QString>("message");     // "" = none

    const QString noApp = QStringLiteral("no application is set up for it.");
    const QString nothing = QStringLiteral("there is no such file, and it is not a web address.");
    QTest::newRow("opened") << "https://example.org" << true << "https://example.org" << "";
    QTest::newRow("no application") << "https://example.org" << false << "https://example.org"
                                    << "Cannot open \"https://example.org\": " + noApp;
    QTest::newRow("named as written") << "  www.example.org " << false << "http://www.example.org"
                                      << "Cannot open \"www.example.org\": " + noApp;
    QTest::newRow("missing file") << "\\docs\\gone.txt" << true << ""
                                  << "Cannot open \"\\docs\\gone.txt\": " + nothing;
    // The desktop would accept anything in this row, so an empty record of calls proves that the
    // editor itself turned the link down.
    QTest::newRow("other scheme") << "javascript:alert(1)" << true << ""
                                  << "Cannot open \"javascript:alert(1)\": " + nothing;
    // A blank link counts as no link: nothing is opened and nothing is reported.
    QTest::newRow("blank") << "  " << true << "" << "";
}

void TestObjectEditor::linkNotOpenedIsReported()
{
    QFETCH(QString, link);
    QFETCH(bool, desktopOpens);
    QFETCH(QString, handedOver);
    QFETCH(QString, message);
    Setup s;
    const int n = s.city.addObject("Bakery", "Shop");
    s.city.data.Objects[n].html = link;
    s.city.data.ActiveObject = n;
    // Queued for all rows alike; where the editor hands nothing over, the result is simply left
    // unused.
    s.platform.queueShellResult(desktopOpens);

    s.editor.OpenObjectLink();

    const auto shell = s.platform.calls(Kind::OpenWithShell);
    QCOMPARE(shell.size(), handedOver.isEmpty() ? 0 : 1);
    if (!handedOver.isEmpty())
        QCOMPARE(shell[0].text, handedOver);
    const auto messages = s.platform.calls(Kind::Message);
    QCOMPARE(messages.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) {
        QCOMPARE(messages[0].text, message);
        QCOMPARE(messages[0].icon, Platform::Icon::Exclamation);
        QCOMPARE(messages[0].buttons, Platform::Buttons::Ok);
    }
}

// Runs on QCoreApplication, so no display is needed. A test added here must not create widgets;
// those need QTEST_MAIN.
QTEST_GUILESS_MAIN(TestObjectEditor)
#include "tst_objecteditor.moc"
