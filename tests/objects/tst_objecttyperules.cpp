// SPDX-License-Identifier: GPL-3.0-or-later
#include "cityfixture.h"

#include "objects/objecttyperules.h"
#include "support/scriptedplatform.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace moravel;

namespace {
// Both messages are compared as whole strings, so a change of wording in the rules has to be
// repeated here.
const QString Duplicate = QStringLiteral("Type already exists! Try other tag");
const QString StillUsed = QStringLiteral("Please delete all objects of this type first!");

// Runs up to the highest record and not to the object count, so the tags of deleted objects are
// listed too. The rename test relies on that for its object 2.
QStringList tagsOf(const CityData &d)
{
    QStringList tags;
    for (int i = 1; i <= d.Objects.upper(); ++i)
        tags << d.Objects[i].tag;
    return tags;
}
} // namespace

// Drives the type rules without any window. Each test makes a fresh Setup, calls one rule and then
// compares the four places where it may leave a trace: the document's types and tags, the icon
// set's record of updates and redraws, the messages on the scripted platform, and the Saved flag
// together with the typesChanged signal. The fixture begins with type 1, Shop, and type 2, Bank,
// both saved.
class TestObjectTypeRules : public QObject
{
    Q_OBJECT

    struct Setup
    {
        // The order of these members matters: rules is built from the city's data, the platform
        // and the city's icons, so it has to come after them.
        CityFixture city;
        ScriptedPlatform platform;
        ObjectTypeRules rules{city.data, platform, &city.icons};
        Setup()
        {
            // The icon files the type dialog checks for.
            QDir(city.data.AppFolder).mkpath("icons");
            for (const char *name : {"shop.gif", "bank.gif", "shops.gif", "market.ico"}) {
                // Opening for writing is enough to create the file. It stays empty, so the dialog
                // rows are accepted on the file's presence and not on its content.
                QFile f(city.iconPath(name));
                f.open(QIODevice::WriteOnly);
            }
            city.icons.sizes.insert(city.iconPath("shops.gif"), QSize(24, 24));
        }
    };

private slots:
    void dialogOk_data();
    void dialogOk();
    void newType();
    void newTypeAtTheLimit();
    void rename_data();
    void rename();
    void caseOnlyRename();
    void iconOnlyChange();
    void iconCaseRules_data();
    void iconCaseRules();
    void deleteRefused();
    void deleteLastType();
    void showAllHideAll_data();
    void showAllHideAll();
    void checkChanged();
};

// A value of 0 in edited stands for a new type, any other value is the number of the type being
// edited. An empty message means that nothing is reported, whether the dialog is accepted or
// refused.
void TestObjectTypeRules::dialogOk_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<int>("edited");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("message");

    QTest::newRow("new name") << "Market" << "market.ico" << 0 << true << "";
    // The check for duplicates trims blanks but respects case: shop may stand beside Shop, while
    // the same name with blanks around it is refused two rows further on.
    QTest::newRow("other case of a type") << "shop" << "shop.gif" << 0 << true << "";
    QTest::newRow("same name") << "Shop" << "shop.gif" << 0 << false << Duplicate;
    QTest::newRow("same name with blanks") << " Shop " << "shop.gif" << 0 << false << Duplicate;
    // A type under edit is not compared with itself, so type 1 may keep the name Shop; taking the
    // name of type 2 is still a duplicate.
    QTest::newRow("editing keeps its name") << "Shop" << "shops.gif" << 1 << true << "";
    QTest::newRow("editing takes another's") << "Bank" << "shop.gif" << 1 << false << Duplicate;
    QTest::newRow("empty name") << "" << "shop.gif" << 0 << false << "";
    QTest::newRow("blank name") << "   " << "shop.gif" << 0 << false << "";
    QTest::newRow("no icon") << "Market" << "" << 0 << false << "";
    QTest::newRow("icon not in folder") << "Market" << "gone.gif" << 0 << false << "";
    QTest::newRow("equals sign") << "Bed=Breakfast" << "shop.gif" << 0 << false
                                 << "A type name cannot hold \"=\" or \"</ObjectType>\".";
}

void TestObjectTypeRules::dialogOk()
{
    QFETCH(QString, name);
    QFETCH(QString, icon);
    QFETCH(int, edited);
    QFETCH(bool, accepted);
    QFETCH(QString, message);
    Setup s;
    QCOMPARE(s.rules.acceptTypeDialog(name, icon, edited), accepted);
    QCOMPARE(s.platform.messages(), message.isEmpty() ? QStringList() : QStringList{message});
}

void TestObjectTypeRules::newType()
{
    Setup s;
    QSignalSpy changed(&s.rules, &ObjectTypeRules::typesChanged);
    QVERIFY(s.rules.NewType(QStringLiteral("Market"), QStringLiteral("market.ico")));
    QCOMPARE(s.city.data.ObjectTypes.upper(), 3);
    const ObjectType &t = s.city.data.ObjectTypes[3];
    QCOMPARE(t.ObjName, QStringLiteral("Market"));
    QCOMPARE(t.ObjIcon, QStringLiteral("market.ico"));
    QCOMPARE(t.ObjVisible, true);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(s.city.data.Saved, false);
}

void TestObjectTypeRules::newTypeAtTheLimit()
{
    Setup s;
    // Fills the list with blank types up to the limit, so the next one is refused. The refusal
    // must leave the list, the signal and the Saved flag alone and report the limit once.
    while (s.city.data.ObjectTypes.upper() < MaxRecords)
        s.city.data.ObjectTypes.append(ObjectType());
    QSignalSpy changed(&s.rules, &ObjectTypeRules::typesChanged);
    QVERIFY(!s.rules.NewType(QStringLiteral("Market"), QStringLiteral("market.ico")));
    QCOMPARE(s.city.data.ObjectTypes.upper(), MaxRecords);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(s.platform.messages().size(), 1);
    QVERIFY(s.platform.messages().first().contains(QStringLiteral("32767")));
    QCOMPARE(s.city.data.Saved, true);
}

void TestObjectTypeRules::rename_data()
{
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("reiconed");

    QTest::newRow("same icon") << "shop.gif" << false;
    QTest::newRow("new icon") << "shops.gif" << true;
}

void TestObjectTypeRules::rename()
{
    QFETCH(QString, icon);
    QFETCH(bool, reiconed);
    Setup s;
    // The first four tags match Shop once trimmed and compared without case. Bank and Shopping
    // must stay as they are; Shopping would be caught by a comparison of the beginning only.
    for (const char *tag : {"Shop", "shop", "SHOP", " Shop ", "Bank", "Shopping"})
        s.city.addObject(QString("object %1").arg(s.city.data.ObjectCount + 1), tag);
    // A hole of the type: its tag follows, it has no icon to change.
    s.city.data.Objects[2].hasIcon = false;
    // A blank title is what marks a record as deleted, and its icon goes with it.
    s.city.data.Objects[2].text.clear();
    s.city.icons.destroyIcon(2);
    QSignalSpy changed(&s.rules, &ObjectTypeRules::typesChanged);

    s.rules.EditType(1, QStringLiteral("Shops"), icon);

    QCOMPARE(tagsOf(s.city.data), (QStringList{"Shops", "Shops", "Shops", "Shops", "Bank", "Shopping"}));
    QCOMPARE(s.city.data.ObjectTypes[1].ObjName, QStringLiteral("Shops"));
    QCOMPARE(s.city.data.ObjectTypes[1].ObjIcon, icon);
    const QString picture = s.city.iconPath(icon);
    for (int n : {1, 3, 4}) {
        QVERIFY(s.city.icons.updated.contains(n));
        // Objects 1, 3 and 4 are all updated, but they get the type's picture only when the icon
        // changes. With the icon kept, only object 1 already has that picture, and the other two
        // keep the one they were added with.
        QCOMPARE(s.city.icons.icons[n].picture == picture, reiconed || n == 1);
    }
    QVERIFY(!s.city.icons.updated.contains(5));
    QCOMPARE(s.city.icons.icons[5].picture, s.city.iconPath("bank.gif"));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(s.city.data.Saved, false);
}

// Tags are matched without regard to case, so they still belong to the type after such a rename.
// They are left as they are and no icon is touched, yet the document counts as changed.
void TestObjectTypeRules::caseOnlyRename()
{
    Setup s;
    s.city.addObject("Kiosk", "Shop");
    s.city.addObject("Stall", "SHOP ");
    s.rules.EditType(1, QStringLiteral("shop"), QStringLiteral("shop.gif"));
    QCOMPARE(s.city.data.ObjectTypes[1].ObjName, QStringLiteral("shop"));
    QCOMPARE(tagsOf(s.city.data), (QStringList{"Shop", "SHOP "}));
    QVERIFY(s.city.icons.updated.isEmpty());
    QCOMPARE(s.city.data.Saved, false);
}

void TestObjectTypeRules::iconOnlyChange()
{
    Setup s;
    s.city.addObject("Kiosk", "Shop");
    // The tag differs from the type name by a blank and by case. Its object must still get the new
    // picture, and the tag itself must not be tidied.
    s.city.addObject("Stall", " shop");
    s.city.addObject("Savings", "Bank");
    s.rules.EditType(1, QStringLiteral("Shop"), QStringLiteral("shops.gif"));
    QCOMPARE(tagsOf(s.city.data), (QStringList{"Shop", " shop", "Bank"}));
    QCOMPARE(s.city.icons.icons[1].picture, s.city.iconPath("shops.gif"));
    QCOMPARE(s.city.icons.icons[2].picture, s.city.iconPath("shops.gif"));
    QCOMPARE(s.city.icons.icons[3].picture, s.city.iconPath("bank.gif"));
    QCOMPARE(s.city.data.ObjectTypes[1].ObjIcon, QStringLiteral("shops.gif"));
}

void TestObjectTypeRules::iconCaseRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("reloaded");

    // A renamed type compares its icon exactly, a kept name trimmed and
    // ignoring case.
    QTest::newRow("renamed, icon in other case") << "Shops" << "SHOP.gif" << true;
    QTest::newRow("kept name, icon in other case") << "Shop" << "SHOP.gif" << false;
    QTest::newRow("case of the name only, icon in other case") << "shop" << "SHOP.gif" << false;
    QTest::newRow("case of the name only, new icon") << "SHOP" << "shops.gif" << true;
}

void TestObjectTypeRules::iconCaseRules()
{
    QFETCH(QString, name);
    QFETCH(QString, icon);
    QFETCH(bool, reloaded);
    Setup s;
    s.city.icons.sizes.insert(s.city.iconPath(icon), QSize(30, 20));
    s.city.addObject("Kiosk", "Shop");

    s.rules.EditType(1, name, icon);

    QCOMPARE(s.city.icons.icons[1].picture == s.city.iconPath(icon), reloaded);
    // The new spelling of the icon name is stored even in the rows where no picture is reloaded.
    QCOMPARE(s.city.data.ObjectTypes[1].ObjIcon, icon);
    QCOMPARE(s.city.data.ObjectTypes[1].ObjName, name);
}

void TestObjectTypeRules::deleteRefused()
{
    Setup s;
    s.city.addObject("Kiosk", "Bank");
    s.city.addObject("Savings", " BANK ");
    QSignalSpy changed(&s.rules, &ObjectTypeRules::typesChanged);
    // A copy of the whole list, so that the refusal can be shown to have changed no field of any
    // type.
    const OneBased<ObjectType> before = s.city.data.ObjectTypes;

    QVERIFY(!s.rules.DeleteType(2));
    QCOMPARE(s.platform.messages(), QStringList{StillUsed});
    QCOMPARE(s.city.data.ObjectTypes, before);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(s.city.data.Saved, true);

    // Deleted objects (blank titles) no longer hold the type.
    s.city.data.Objects[1].text.clear();
    // A title of blanks counts as deleted just like an empty one. Both objects have to be gone
    // before the type can be removed.
    s.city.data.Objects[2].text = QStringLiteral("   ");
    QVERIFY(s.rules.DeleteType(2));
    QCOMPARE(s.city.data.ObjectTypes.upper(), 1);
    QCOMPARE(s.city.data.ObjectTypes[1].ObjName, QStringLiteral("Shop"));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(s.city.data.Saved, false);
}

void TestObjectTypeRules::deleteLastType()
{
    Setup s;
    QVERIFY(s.rules.DeleteType(1));
    // The remaining type has moved down to number 1. A third call finds no type at all and returns
    // false without a message.
    QVERIFY(s.rules.DeleteType(1));
    QCOMPARE(s.city.data.ObjectTypes.upper(), 0);
    QVERIFY(!s.rules.DeleteType(1));
    QVERIFY(s.platform.messages().isEmpty());
}

void TestObjectTypeRules::showAllHideAll_data()
{
    QTest::addColumn<bool>("visible");
    QTest::newRow("show all") << true;
    QTest::newRow("hide all") << false;
}

void TestObjectTypeRules::showAllHideAll()
{
    QFETCH(bool, visible);
    Setup s;
    // One type starts opposite to the wanted state and the other already has it, so both cases end
    // alike.
    s.city.data.ObjectTypes[1].ObjVisible = !visible;
    s.city.data.ObjectTypes[2].ObjVisible = visible;
    s.city.data.ActiveObject = s.city.addObject("Kiosk", "Shop");

    s.rules.setAllVisible(visible);

    QCOMPARE(s.city.data.ObjectTypes[1].ObjVisible, visible);
    QCOMPARE(s.city.data.ObjectTypes[2].ObjVisible, visible);
    // The active object is kept even when its type is hidden, unlike in checkChanged, which clears
    // it. Both types together cost one redraw, and the document still counts as saved.
    QCOMPARE(s.city.data.ActiveObject, 1);
    QCOMPARE(s.city.icons.redraws, 1);
    QCOMPARE(s.city.data.Saved, true);
    QCOMPARE(s.city.data.saveEnabled(), false);
}

void TestObjectTypeRules::checkChanged()
{
    Setup s;
    s.city.data.ActiveObject = s.city.addObject("Kiosk", "Shop");
    const QStringList rows{"Shop", "Bank"};

    // Clicking a row without changing its mark does nothing.
    QVERIFY(!s.rules.checkChanged(0, rows, {true, true}));
    // With no row chosen the call is ignored, although the marks passed in differ from the
    // document.
    QVERIFY(!s.rules.checkChanged(-1, rows, {false, true}));
    QCOMPARE(s.city.icons.redraws, 0);
    QCOMPARE(s.city.data.ActiveObject, 1);

    // Rows count from 0 and types from 1, so row 1 is ObjectTypes[2]. The active object is cleared
    // even though its own type, Shop, stays visible.
    QVERIFY(s.rules.checkChanged(1, rows, {true, false}));
    QCOMPARE(s.city.data.ObjectTypes[1].ObjVisible, true);
    QCOMPARE(s.city.data.ObjectTypes[2].ObjVisible, false);
    QCOMPARE(s.city.data.ActiveObject, 0);
    QCOMPARE(s.city.icons.redraws, 1);
    QCOMPARE(s.city.data.Saved, true);
}

QTEST_GUILESS_MAIN(TestObjectTypeRules)
#include "tst_objecttyperules.moc"
