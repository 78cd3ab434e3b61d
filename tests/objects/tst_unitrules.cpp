// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/unitrules.h"

#include "document/citydata.h"
#include "document/datareader.h"
#include "document/datawriter.h"
#include "support/scriptedplatform.h"

#include <QTemporaryDir>
#include <QTest>

using namespace moravel;

namespace {

// One object holding units with the given titles.
void makeObject(CityData &data, const QStringList &unitTitles)
{
    // The count is kept apart from the array, so both are set to 1. The array is indexed from 1,
    // which makes Objects[1] the only object.
    data.ObjectCount = 1;
    data.Objects.reset(1);
    CityObject &o = data.Objects[1];
    o.text = QStringLiteral("Business centre");
    o.tag = QStringLiteral("Office");
    o.objx = 100;
    o.objy = 100;
    o.hasIcon = true;
    o.units.resize(unitTitles.size());
    // Units count from 1 and the QStringList from 0, so unit u takes title u - 1: with {"Old",
    // "Other"}, units[1] is "Old" and units[2] is "Other".
    for (int u = 1; u <= unitTitles.size(); ++u)
        o.units[u].u_title = unitTitles[u - 1];
}

// Reads the titles of object 1 in unit order up to the array's own upper bound, so a removed or
// appended unit shows as a shorter or longer list.
QStringList titles(const CityData &data)
{
    QStringList result;
    const OneBased<Unit> &units = data.Objects[1].units;
    for (int u = 1; u <= units.upper(); ++u)
        result << units[u].u_title;
    return result;
}

// A unit whose other fields keep their defaults, equal to what makeObject stores. This lets save()
// compare whole units and not just titles.
Unit titled(const QString &title)
{
    Unit u;
    u.u_title = title;
    return u;
}

} // namespace

// Each test builds its own CityData, so no state passes between them. Qt Test runs a slot once for
// every row that the slot of the same name ending in _data adds.
class TestUnitRules : public QObject
{
    Q_OBJECT
private slots:
    void unitByTitle_data();
    void unitByTitle();
    void remove_data();
    void remove();
    void save_data();
    void save();
    void addThenCloseIsNotSaved();
    void addAtTheLimit();
};

void TestUnitRules::unitByTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("position");

    // Units 1 and 3 both match once case is ignored, and the expected 3 fixes that the last match
    // wins.
    QTest::newRow("last of two in other case") << "Reception" << 3;
    QTest::newRow("lower case entry") << "reception" << 3;
    QTest::newRow("blanks around") << "  RECEPTION " << 3;
    QTest::newRow("single") << "Accounts" << 2;
    QTest::newRow("none") << "Canteen" << 0;
    // An empty title is looked up like any other: 4 is the position of the untitled unit, while 0
    // would mean no match.
    QTest::newRow("empty title matches the empty unit") << "" << 4;
}

void TestUnitRules::unitByTitle()
{
    QFETCH(QString, title);
    QFETCH(int, position);
    CityData data;
    makeObject(data, {"Reception", "Accounts", "reception", ""});
    QCOMPARE(UnitRules::UnitByTitle(data, 1, title), position);
    // Objects 0 and 7 do not exist, so even a title that object 1 holds must give 0.
    QCOMPARE(UnitRules::UnitByTitle(data, 0, title), 0);
    QCOMPARE(UnitRules::UnitByTitle(data, 7, title), 0);
}

void TestUnitRules::remove_data()
{
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<int>("object");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QStringList>("left");

    const QStringList three{"A", "B", "C"};
    // Removal closes the gap: "C" moves from position 3 to 2.
    QTest::newRow("second of three") << three << 1 << 2 << QStringList{"A", "C"};
    QTest::newRow("last") << three << 1 << 3 << QStringList{"A", "B"};
    QTest::newRow("the only one") << QStringList{"A"} << 1 << 1 << QStringList{};
    QTest::newRow("no unit") << three << 1 << 0 << three;
    QTest::newRow("no object") << three << 0 << 2 << three;
    QTest::newRow("past the end") << three << 1 << 4 << three;
}

void TestUnitRules::remove()
{
    QFETCH(QStringList, units);
    QFETCH(int, object);
    QFETCH(int, unit);
    QFETCH(QStringList, left);
    CityData data;
    makeObject(data, units);
    UnitRules::RemoveUnit(data, object, unit);
    QCOMPARE(titles(data), left);
    QCOMPARE(CityData::UnitCount(data.Objects[1]), int(left.size()));
}

void TestUnitRules::save_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("saved");

    QTest::newRow("title") << "Reception" << true;
    // Blanks count only when deciding whether a title is empty; the title is stored as typed,
    // without trimming.
    QTest::newRow("blanks kept") << "  Reception  " << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << "   " << false;
}

void TestUnitRules::save()
{
    QFETCH(QString, title);
    QFETCH(bool, saved);
    CityData data;
    makeObject(data, {"Old", "Other"});
    // Starts as saved, so that storing a unit has a flag to clear; a refused title must leave it
    // set.
    data.Saved = true;
    ScriptedPlatform platform;
    const Unit fields{title, "Room 5", "555-1", "desk@example.org", "555-2"};

    QCOMPARE(UnitRules::SaveUnit(data, platform, 1, 1, fields), saved);

    // Compares all fields: after a refusal the room, phone and mail values must not have reached
    // the unit either.
    QCOMPARE(data.Objects[1].units[1], saved ? fields : titled("Old"));
    QCOMPARE(data.Saved, !saved);
    const auto calls = platform.calls(ScriptedPlatform::Kind::Message);
    QCOMPARE(calls.size(), saved ? 0 : 1);
    if (!saved) {
        QCOMPARE(calls[0].text, QStringLiteral("Enter title for the unit!"));
        QCOMPARE(calls[0].icon, Platform::Icon::Exclamation);
    }
    // No object or unit: the dialog closes, nothing is stored.
    data.Saved = true;
    QCOMPARE(UnitRules::SaveUnit(data, platform, 0, 1, titled("X")), true);
    QCOMPARE(UnitRules::SaveUnit(data, platform, 1, 0, titled("X")), true);
    QCOMPARE(data.Saved, true);
}

void TestUnitRules::addThenCloseIsNotSaved()
{
    QTemporaryDir dir;
    CityData data;
    data.DataFile = dir.filePath("city.morv");
    ObjectType office;
    office.ObjName = QStringLiteral("Office");
    office.ObjIcon = QStringLiteral("office.gif");
    data.ObjectTypes.append(office);
    makeObject(data, {"Reception"});
    ScriptedPlatform platform;

    // The result is the position of the new unit, here 2, right behind "Reception". The untitled
    // unit is in memory at once.
    QCOMPARE(UnitRules::AddUnit(data, platform, 1), 2);
    QCOMPARE(titles(data), (QStringList{"Reception", ""}));
    QCOMPARE(data.Objects[1].units[2], Unit());

    // The round trip through the file drops the untitled unit: two units before saving, one after
    // loading.
    QVERIFY(data.SaveData(false).ok());
    QVERIFY(data.LoadData().ok);
    QCOMPARE(data.ObjectCount, 1);
    QCOMPARE(titles(data), QStringList{"Reception"});
}

void TestUnitRules::addAtTheLimit()
{
    CityData data;
    makeObject(data, {});
    ScriptedPlatform platform;
    QCOMPARE(UnitRules::AddUnit(data, platform, 0), 0);
    // One below the limit, so the next unit lands exactly on MaxRecords and is still accepted
    // without a message; the one after it is refused.
    data.Objects[1].units.resize(MaxRecords - 1);
    QCOMPARE(UnitRules::AddUnit(data, platform, 1), MaxRecords);
    QVERIFY(platform.messages().isEmpty());

    QCOMPARE(UnitRules::AddUnit(data, platform, 1), 0);
    QCOMPARE(CityData::UnitCount(data.Objects[1]), MaxRecords);
    QCOMPARE(platform.messages().size(), 1);
    // The limit must appear as plain digits; a grouped form such as "32,767" would fail.
    QVERIFY(platform.messages().first().contains(QStringLiteral("32767")));
}

QTEST_GUILESS_MAIN(TestUnitRules)
#include "tst_unitrules.moc"
