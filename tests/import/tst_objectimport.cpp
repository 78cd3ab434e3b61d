// SPDX-License-Identifier: GPL-3.0-or-later
// Objects and units from spreadsheet tables: the table as RFC 4180 reads it,
// the columns the header names, the rules a typed object keeps, and a city's
// own export read back into it.
#include "document/citydata.h"
#include "document/textfields.h"
#include "document/datawriter.h"
#include "document/textcodec.h"
#include "export/cityexportfields.h"
#include "export/csvexport.h"
#include "import/csvtable.h"
#include "import/objectimport.h"
#include "mapview/geocalibration.h"
#include "support/testcity.h"

#include <QTemporaryDir>
#include <QTest>

#include <bit>

using namespace moravel;
using namespace moravel::test;

namespace {

using Rows = QList<QStringList>;

// A city with the types Shop and School and one shop, "Bakery".
struct City
{
    // Declared before the document so that the folder exists when the constructor uses it and is
    // removed only after the document is gone.
    QTemporaryDir dir;
    CityData doc;
    City()
    {
        // The folder is empty, so the pictures named below are not found in it. placesByDegrees()
        // relies on this, because an icon without a picture has a known size.
        doc.AppFolder = dir.path();
        addType(doc, QStringLiteral("Shop"), QStringLiteral("shop.gif"));
        addType(doc, QStringLiteral("School"), QStringLiteral("school.gif"));
        // This becomes object 1; tests for titles in use and for units of an existing object refer
        // to it.
        addObject(doc, QStringLiteral("Shop"), QStringLiteral("Bakery"), 100, 100);
    }
};

// The rows in takesFields_data() list their values in this order, so a column moved here has to be
// moved there too.
const QByteArray kHeader = "title,type,x,y,description,tel,html,thum,special,images\r\n";

// Reads the tables and plans the import with the guessed columns, leaving the document unchanged.
// Empty units bytes pass a null table, which means no units were given, not a units table without
// rows.
ObjectImport::Plan planOf(const CityData &doc, const QByteArray &csv, const QByteArray &units = QByteArray())
{
    const CsvTable table = CsvTable::read(csv);
    const CsvTable unitTable = CsvTable::read(units);
    return ObjectImport::plan(doc, table, ObjectImport::guess(table), units.isEmpty() ? nullptr : &unitTable);
}

} // namespace

class TestObjectImport : public QObject
{
    Q_OBJECT
private slots:
    void readsTable_data();
    void readsTable();
    void guessesColumns_data();
    void guessesColumns();
    void takesFields_data();
    void takesFields();
    void refuses_data();
    void refuses();
    void readsPositions_data();
    void readsPositions();
    void placesByDegrees();
    void keepsTheObjectLimit();
    void addsUnits();
    void summaryListsTenReasons();
    void roundTrip();
};

void TestObjectImport::readsTable_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    // Whether the bytes were read as UTF-8; false means the table was taken as Windows-1251.
    QTest::addColumn<bool>("utf8");

    QTest::newRow("CR LF") << QByteArray("a,b\r\n1,2\r\n") << QStringList{"a", "b"} << Rows{{"1", "2"}} << true;
    QTest::newRow("bare LF, no last line end")
        << QByteArray("a,b\n1,2\n3,4") << QStringList{"a", "b"} << Rows{{"1", "2"}, {"3", "4"}} << true;
    // A line of commas alone is a row of three empty fields, unlike a blank line, which is
    // skipped.
    QTest::newRow("empty fields") << QByteArray("a,b,c\r\n,,\r\n") << QStringList{"a", "b", "c"}
                                  << Rows{{"", "", ""}} << true;
    // Inside quotes a doubled quote stands for one quote, and a comma is part of the field.
    QTest::newRow("quoted comma and quotes")
        << QByteArray("a,b\r\n\"Shop \"\"Morning\"\", No. 1\",x\r\n") << QStringList{"a", "b"}
        << Rows{{"Shop \"Morning\", No. 1", "x"}} << true;
    // Line breaks inside quotes stay as written, CR LF and bare LF alike, and do not end the row.
    QTest::newRow("line breaks inside quotes")
        << QByteArray("a,b\r\n\"one\r\ntwo\nthree\",x\r\n") << QStringList{"a", "b"}
        << Rows{{"one\r\ntwo\nthree", "x"}} << true;
    QTest::newRow("blank lines skipped") << QByteArray("a\r\n\r\n1\r\n\r\n") << QStringList{"a"} << Rows{{"1"}}
                                         << true;
    // The three mark bytes must not end up in the first header, where they would keep it from
    // equalling "title".
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBFtitle\r\n\xD0\xA8\xD0\xBA\xD0\xBE\xD0\xBB\xD0\xB0\r\n")
                                     << QStringList{"title"} << Rows{{QString::fromUtf8("Школа")}} << true;
    QTest::newRow("UTF-8 without mark") << QByteArray("title\r\n\xD0\xA8\xD0\xBA\xD0\xBE\xD0\xBB\xD0\xB0\r\n")
                                        << QStringList{"title"} << Rows{{QString::fromUtf8("Школа")}} << true;
    // The bytes D8 EA cannot be UTF-8, since D8 must be followed by a byte from 80 to BF; that
    // makes the reader fall back to Windows-1251.
    QTest::newRow("Windows-1251") << QByteArray("title\r\n\xD8\xEA\xEE\xEB\xE0\r\n") << QStringList{"title"}
                                  << Rows{{QString::fromUtf8("Школа")}} << false;
}

void TestObjectImport::readsTable()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(bool, utf8);
    const CsvTable table = CsvTable::read(bytes);
    QCOMPARE(table.header, header);
    QCOMPARE(table.rows, rows);
    QCOMPARE(table.utf8, utf8);
}

void TestObjectImport::guessesColumns_data()
{
    QTest::addColumn<QByteArray>("header");
    // The position in the list is the field and the value is the table's column, counted from 0,
    // with -1 for none.
    QTest::addColumn<QList<int>>("mapping");  // column of each field, in field order

    // title type desc tel html thum special images x y lon lat
    QTest::newRow("the export's own header")
        << QByteArray("number,type,title,description,tel,html,thum,special,images,x,y,longitude,latitude,units")
        << QList<int>{2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    QTest::newRow("other common names, any case and blanks")
        << QByteArray(" Name ,TAG,Desc,Phone,URL,Thumbnail,Special,Photos,objx,objy,Lon,Lat")
        << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // Fields 8 and 9, x and y, get columns 2 and 3; "colour" is ignored, so column 1 is used by no
    // field.
    QTest::newRow("unknown columns map to none")
        << QByteArray("title,colour,x,y") << QList<int>{0, -1, -1, -1, -1, -1, -1, -1, 2, 3, -1, -1};
}

void TestObjectImport::guessesColumns()
{
    QFETCH(QByteArray, header);
    QFETCH(QList<int>, mapping);
    // The line end closes the header, which makes a table without rows; guessing looks at headers
    // alone.
    QCOMPARE(ObjectImport::guess(CsvTable::read(header + "\r\n")), mapping);
}

void TestObjectImport::takesFields_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<CityObject>("object");

    CityObject all;
    all.text = QStringLiteral("Post office");
    all.tag = QStringLiteral("School");
    // Both positions are exact in binary, so comparing whole objects does not depend on rounding.
    all.objx = 1184.5f;
    all.objy = 884.25f;
    all.desc = QStringLiteral("Letters, parcels; \"quick\"");
    all.tel = QStringLiteral("1-22-33");
    all.html = QStringLiteral("http://post.example/");
    all.thum = QStringLiteral("post.jpg");
    all.special = true;
    // The images come from a single quoted field, with one file name on each line.
    all.images = QStringList{"a.jpg", "b.jpg"};
    // No column sets this; an object planned from a table is expected to have its icon.
    all.hasIcon = true;
    QTest::newRow("every field")
        << QByteArray("Post office,school,1184.5,884.25,\"Letters, parcels; \"\"quick\"\"\",1-22-33,"
                      "http://post.example/,post.jpg,1,\"a.jpg\r\nb.jpg\"")
        << all;

    CityObject cyrillic;
    cyrillic.text = QString::fromUtf8("Школа №5");
    cyrillic.tag = QStringLiteral("School");
    cyrillic.objx = 10;
    cyrillic.objy = 20;
    cyrillic.desc = QString::fromUtf8("Улица Ленина");
    cyrillic.hasIcon = true;
    QTest::newRow("Cyrillic") << QString::fromUtf8("Школа №5,School,10,20,Улица Ленина,,,,0,").toUtf8() << cyrillic;

    // Starts from the previous case and changes the title and description. The row is given as raw
    // Windows-1251 bytes behind the plain ASCII header.
    CityObject cp1251 = cyrillic;
    cp1251.text = QString::fromUtf8("Школа");
    cp1251.desc = QString();
    QTest::newRow("Cyrillic in Windows-1251") << QByteArray("\xD8\xEA\xEE\xEB\xE0,School,10,20,,,,,0,") << cp1251;

    // "bakery" clashes with "Bakery" although the case differs. The copy keeps the table's
    // spelling, and the empty special field counts as false.
    CityObject copy;
    copy.text = QStringLiteral("bakery_copy");
    copy.tag = QStringLiteral("Shop");
    copy.objx = 5;
    copy.objy = 6;
    copy.hasIcon = true;
    QTest::newRow("a title in use gets _copy") << QByteArray("bakery,Shop,5,6,,,,,,") << copy;
}

void TestObjectImport::takesFields()
{
    QFETCH(QByteArray, row);
    QFETCH(CityObject, object);
    City city;
    const ObjectImport::Plan plan = planOf(city.doc, kHeader + row + "\r\n");
    // Compared before the objects, so a refused row fails with its reason instead of a bare count.
    QCOMPARE(plan.summary.refusals, QStringList());
    QCOMPARE(plan.objects.size(), 1);
    QCOMPARE(plan.objects[0], object);
}

// The rows are shorter than the nine-column header; the fields they leave out count as empty.
void TestObjectImport::refuses_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("reason");

    // A title of blanks alone is treated as no title.
    QTest::newRow("no title") << QByteArray("  ,Shop,5,6") << "Row 2: the object has no title.";
    QTest::newRow("unknown type") << QByteArray("Kiosk,Booth,5,6") << "Row 2: there is no object type \"Booth\".";
    QTest::newRow("bad x") << QByteArray("Kiosk,Shop,5px,6") << "Row 2: x \"5px\" is not a number.";
    // One empty coordinate beside a given one is a bad number; only when both are empty, as in "no
    // position", is the position said to be absent.
    QTest::newRow("bad y") << QByteArray("Kiosk,Shop,5,") << "Row 2: y \"\" is not a number.";
    QTest::newRow("decimal comma") << QByteArray("Kiosk,Shop,\"5,5\",6") << "Row 2: x \"5,5\" is not a number.";
    QTest::newRow("no position") << QByteArray("Kiosk,Shop,,")
                                 << "Row 2: the object has no position (x and y, or longitude and latitude).";
    QTest::newRow("position 0") << QByteArray("Kiosk,Shop,0,6") << "Row 2: a position of 0 is not kept by the data file.";
    // Row 2 takes the title Bakery_copy, so row 3 finds both titles in use: titles planned earlier
    // count as well as those in the city.
    QTest::newRow("title and its copy in use")
        << QByteArray("Bakery,Shop,5,6\r\nBakery,Shop,7,8")
        << "Row 3: the titles \"Bakery\" and \"Bakery_copy\" are in use.";
    QTest::newRow("special not a flag") << QByteArray("Kiosk,Shop,5,6,,,,,yes")
                                        << "Row 2: special is \"yes\", not 0 or 1.";
    QTest::newRow("line break in the title")
        << QByteArray("\"Kiosk\r\nnorth\",Shop,5,6")
        << QStringLiteral("Row 2: ") + TextFields::refusal(TextFields::ObjectTitle, u"Kiosk\r\nnorth");
    // One character over the longest text allowed, the smallest length that must be refused.
    const QString longTitle(TextFields::Longest + 1, u'k');
    QTest::newRow("title over the limit")
        << (longTitle.toUtf8() + ",Shop,5,6")
        << QStringLiteral("Row 2: ") + TextFields::refusal(TextFields::ObjectTitle, longTitle);
    // The data file keeps a field between tags, so this text would end the description early.
    QTest::newRow("closing tag in the description")
        << QByteArray("Kiosk,Shop,5,6,a</desc>b")
        << QStringLiteral("Row 2: ") + TextFields::refusal(TextFields::ObjectDescription, u"a</desc>b");
}

void TestObjectImport::refuses()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, reason);
    City city;
    const QByteArray header = "title,type,x,y,description,tel,html,thum,special\r\n";
    const ObjectImport::Plan plan = planOf(city.doc, header + row + "\r\n");
    // Takes the last refusal, because some cases have an accepted row first. If nothing was
    // refused, value() gives an empty string and the comparison fails in the normal way.
    QCOMPARE(plan.summary.refusals.value(plan.summary.refused() - 1), reason);
    // A refusal must fit on one line even when the title quoted in it has a line break, because
    // the summary puts each reason on its own line.
    QVERIFY(!reason.contains(u'\n'));
    QCOMPARE(plan.summary.objects, int(plan.objects.size()));
    // The plan alone changes nothing.
    QCOMPARE(city.doc.ObjectCount, 1);
}

// Positions are read as the C locale reads a float, whatever the form: the
// plain decimals of an export and everything else alike.
void TestObjectImport::readsPositions_data()
{
    QTest::addColumn<QByteArray>("x");
    QTest::addColumn<bool>("taken");
    // Used only when the position is taken; the refused rows carry 0 as filler.
    QTest::addColumn<float>("value");

    QTest::newRow("plain") << QByteArray("1184.5") << true << 1184.5f;
    QTest::newRow("negative") << QByteArray("-7.25") << true << -7.25f;
    QTest::newRow("trailing point") << QByteArray("12.") << true << 12.0f;
    QTest::newRow("leading point") << QByteArray(".5") << true << 0.5f;
    QTest::newRow("blanks around") << QByteArray(" 12 ") << true << 12.0f;
    QTest::newRow("plus sign") << QByteArray("+3") << true << 3.0f;
    QTest::newRow("exponent") << QByteArray("1e3") << true << 1000.0f;
    // Through double to float, as the data file's reader does: an integer
    // past float's precision rounds to even.
    QTest::newRow("past float precision") << QByteArray("16777217") << true << 16777216.0f;
    // Just above the midpoint of 1 and the next float: nearest to a double
    // it is the midpoint itself, which goes to the even float, 1.
    QTest::newRow("rounded twice") << QByteArray("1.00000005960464477539062500001") << true << 1.0f;
    QTest::newRow("many decimals") << QByteArray("0.1000000000000000055511151231257827") << true << 0.1f;
    QTest::newRow("two points") << QByteArray("1.2.3") << false << 0.0f;
    QTest::newRow("sign alone") << QByteArray("-") << false << 0.0f;
    QTest::newRow("point alone") << QByteArray(".") << false << 0.0f;
    QTest::newRow("two signs") << QByteArray("--5") << false << 0.0f;
    QTest::newRow("sign inside") << QByteArray("5-1") << false << 0.0f;
    // The largest float is about 3.40282347e38. This number, 3.40282357e38, lies past the point
    // where rounding would still give that value, so it is refused and not stored as infinity.
    QTest::newRow("beyond float") << QByteArray("340282357000000000000000000000000000000") << false << 0.0f;
    QTest::newRow("infinity") << QByteArray("inf") << false << 0.0f;
}

void TestObjectImport::readsPositions()
{
    QFETCH(QByteArray, x);
    QFETCH(bool, taken);
    QFETCH(float, value);
    City city;
    // The quotes keep blanks and odd characters together in one field. Position y is always a good
    // 6, so only x can cause a refusal.
    const ObjectImport::Plan plan = planOf(city.doc, "title,type,x,y\r\nKiosk,Shop,\"" + x + "\",6\r\n");
    QCOMPARE(plan.objects.size(), taken ? 1 : 0);
    // Bit for bit: QCOMPARE's float comparison is fuzzy.
    if (taken)
        QCOMPARE(std::bit_cast<quint32>(plan.objects[0].objx), std::bit_cast<quint32>(value));
    else
        QCOMPARE(plan.summary.refusals, QStringList({"Row 2: x \"" + QString::fromLatin1(x) + "\" is not a number."}));
}

// The degrees name the icon's centre: with no picture an icon is 32 x 32.
void TestObjectImport::placesByDegrees()
{
    City city;
    const GeoCalibration calibration = GeoCalibration::city();
    // The expected corner is 1200, 900. Half of a 32-pixel icon is 16, which puts the centre at
    // 1216, 916.
    const QString lon = CityExportFields::degrees(calibration.longitudeDegrees(1216));
    const QString lat = CityExportFields::degrees(calibration.latitudeDegrees(916));
    const ObjectImport::Plan plan =
        planOf(city.doc, "title,type,longitude,latitude\r\nKiosk,Shop," + lon.toUtf8() + "," + lat.toUtf8() + "\r\n");
    QCOMPARE(plan.summary.refusals, QStringList());
    QCOMPARE(plan.objects.size(), 1);
    // The calibration shows whole seconds, about four pixels.
    QVERIFY2(std::abs(plan.objects[0].objx - 1200) <= 4, qPrintable(QString::number(plan.objects[0].objx)));
    QVERIFY2(std::abs(plan.objects[0].objy - 900) <= 4, qPrintable(QString::number(plan.objects[0].objy)));

    // 200 is a valid number but lies beyond 180 degrees, so the reason differs from that for text
    // that is not a number.
    const ObjectImport::Plan off = planOf(city.doc, "title,type,longitude,latitude\r\nKiosk,Shop,200,50\r\n");
    QCOMPARE(off.summary.refusals, QStringList{"Row 2: longitude \"200\" is not a longitude."});
}

void TestObjectImport::keepsTheObjectLimit()
{
    City city;
    // The count and the list are set together to one below the limit. Row 2 takes the last place
    // and row 3 is refused.
    city.doc.ObjectCount = MaxRecords - 1;
    city.doc.Objects.resize(MaxRecords - 1);
    const ObjectImport::Plan plan = planOf(city.doc, "title,type,x,y\r\nOne,Shop,5,6\r\nTwo,Shop,7,8\r\n");
    QCOMPARE(plan.objects.size(), 1);
    QCOMPARE(plan.summary.refusals, QStringList{"Row 3: the city holds 32767 objects, the most it can."});

    City full;
    full.doc.Objects[1].units.resize(MaxRecords);
    // Only the last unit gets a title; the blank ones before it still count towards the limit.
    full.doc.Objects[1].units[MaxRecords].u_title = QStringLiteral("last");
    // The objects table has a header and no rows, so the refusal can come only from the units
    // table.
    const ObjectImport::Plan units = planOf(full.doc, "title,type,x,y\r\n", "object_title,u_title\r\nBakery,One more\r\n");
    QCOMPARE(units.summary.refusals,
             QStringList{"Row 2 of the units: \"Bakery\" houses 32767 units, the most it can."});
}

void TestObjectImport::addsUnits()
{
    City city;
    // Units find their object by title, not by number: 7 is not a number Kiosk ever has here, and
    // "bakery" matches Bakery despite the case. The last two rows fail, one for an unknown object
    // and one for an empty unit title.
    const QByteArray units = "object,object_title,u_title,u_appt,u_tel,u_email,u_fax\r\n"
                             "7,Kiosk,Newsagent,2nd floor,1-2,news@example.org,3-4\r\n"
                             "1,bakery,Cakes,,,,\r\n"
                             "9,Nowhere,Ghost,,,,\r\n"
                             "7,Kiosk,,,,,\r\n";
    const ObjectImport::Plan plan = planOf(city.doc, "title,type,x,y\r\nKiosk,Shop,5,6\r\n", units);
    QCOMPARE(plan.summary.refusals, (QStringList{"Row 4 of the units: no object is titled \"Nowhere\".",
                                                 "Row 5 of the units: the unit has no title."}));
    // Two units, but only the Kiosk's is visible in plan.objects; the one for the existing Bakery
    // reaches the document through apply().
    QCOMPARE(plan.summary.units, 2);
    QCOMPARE(plan.objects.size(), 1);
    // upper() is the last index, and units start at 1, so 1 means a single unit.
    QCOMPARE(plan.objects[0].units.upper(), 1);
    const Unit newsagent{"Newsagent", "2nd floor", "1-2", "news@example.org", "3-4"};
    QCOMPARE(plan.objects[0].units[1], newsagent);

    // Up to here the plan has changed nothing in the city; this step adds the new object as number
    // 2 and gives the Bakery its unit.
    ObjectImport::apply(city.doc, plan);
    QCOMPARE(city.doc.ObjectCount, 2);
    QCOMPARE(city.doc.Objects[2].text, QStringLiteral("Kiosk"));
    QVERIFY(city.doc.Objects[2].hasIcon);
    QCOMPARE(CityData::UnitCount(city.doc.Objects[1]), 1);
    QCOMPARE(city.doc.Objects[1].units[1].u_title, QStringLiteral("Cakes"));
}

void TestObjectImport::summaryListsTenReasons()
{
    City city;
    QByteArray csv = "title,type,x,y\r\nKiosk,Shop,5,6\r\n";
    // Row 1 is the header and row 2 is good, so the twelve bad rows are 3 to 14.
    for (int i = 0; i < 12; ++i)
        csv += "Bad" + QByteArray::number(i) + ",Shop,x,6\r\n";
    const ImportSummary summary = planOf(city.doc, csv).summary;
    const QStringList lines = summary.text().split(u'\n');
    // One heading, ten reasons and one closing line. The tenth reason is for row 12, which leaves
    // 12 - 10 = 2 for the closing line.
    QCOMPARE(lines.size(), 12);
    QCOMPARE(lines[0], QStringLiteral("1 object(s) and 0 unit(s) will be added; 12 refused:"));
    QCOMPARE(lines[1], QStringLiteral("Row 3: x \"x\" is not a number."));
    QCOMPARE(lines[10], QStringLiteral("Row 12: x \"x\" is not a number."));
    QCOMPARE(lines[11], QStringLiteral("... and 2 more."));
}

// The export of a city read into the same city without its objects gives
// back the same data file.
void TestObjectImport::roundTrip()
{
    City city;
    CityData &doc = city.doc;
    // The title has quotes, a comma and Cyrillic letters, so it survives only if the writer and
    // the reader agree on quoting and encoding.
    const int post = addObject(doc, QStringLiteral("School"), QString::fromUtf8("Школа \"Знание\", №1"), 1184.5f, 884.125f);
    doc.Objects[post].desc = QStringLiteral("Maths, music; floors 1-3");
    doc.Objects[post].tel = QStringLiteral("12-34, 56-78");
    doc.Objects[post].html = QStringLiteral("\\pages\\school.htm");
    doc.Objects[post].thum = QStringLiteral("school.jpg");
    doc.Objects[post].special = true;
    doc.Objects[post].images = QStringList{"one.jpg", "two.jpg"};
    doc.Objects[post].units.append(Unit{"Library", "room 5", "1-1", "lib@example.org", ""});
    doc.Objects[post].units.append(Unit{QString::fromUtf8("Буфет"), "", "", "", "2-2"});
    // 0.1 has no exact float and 3e7 is large, so both check that the number text in the table
    // leads back to the same float.
    addObject(doc, QStringLiteral("Shop"), QStringLiteral("Kiosk"), 0.1f, 3e7f);
    // The data file and both tables have to be taken before the objects are removed below.
    const QByteArray before = DataWriter::serialize(doc, false);
    const QByteArray objects = CsvExport::objects(doc);
    const QByteArray units = CsvExport::units(doc);

    // The list and its count are separate and are cleared together; types and settings stay, so
    // the types named in the table are still known.
    doc.Objects.reset(0);
    doc.ObjectCount = 0;
    const ObjectImport::Plan plan = planOf(doc, objects, units);
    QCOMPARE(plan.summary.refusals.join(u'\n'), QString());
    // The Bakery from the City constructor, the school and the Kiosk.
    QCOMPARE(plan.summary.objects, 3);
    QCOMPARE(plan.summary.units, 2);
    ObjectImport::apply(doc, plan);
    // Comparing the whole file also covers the order of objects and units and each field that is
    // saved.
    QCOMPARE(DataWriter::serialize(doc, false), before);
}

// These tests open no window, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestObjectImport)
#include "tst_objectimport.moc"
