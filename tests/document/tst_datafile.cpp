// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing whole data files: the worked example, golden edge
// cases, every failure kind, the code page and safe writes.
#include "document/citydata.h"
#include "document/datareader.h"
#include "document/datawriter.h"
#include "document/textcodec.h"
#include "support/testcity.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace moravel;
using namespace moravel::test;

// Checks the data file reader and writer against stored files and short inline contents. Most
// tests take the same path: text is loaded into a city document, some fields are checked, and the
// document is serialized again and compared byte for byte or searched for a line. Tests of saving
// work in a temporary folder of their own. Each test makes its own documents, so the tests share
// no state and can run in any order. The failure kind is declared as a metatype here because the
// table of failures carries it as a column.
Q_DECLARE_METATYPE(moravel::LoadResult::Failure)

namespace {

// Full path of a stored test file. MORAVEL_TEST_DATA must be a string literal set by the build,
// since it is joined with "/" while compiling.
QString data(const char *name)
{
    return QStringLiteral(MORAVEL_TEST_DATA "/") + QLatin1String(name);
}

// Lines joined with CR LF, as files are written.
QByteArray crlf(const QByteArray &lines)
{
    // Expects bare LF on input: a line that already ended in CR LF would come out with two CRs.
    QByteArray out = lines;
    out.replace("\n", "\r\n");
    return out;
}

// Loads bytes straight through the reader, without DataFile or LoadData. Clearing the records
// first lets one document take several contents in a row; object types and options stay, which
// typesSurviveLoads and optionsKeepValuesAFileLacks depend on.
LoadResult loadContent(CityData &doc, const QByteArray &content)
{
    doc.clearRecords();
    return DataReader::read(doc, content);
}

} // namespace

// Qt Test runs each private slot as a test; a slot whose name ends in _data is not a test itself
// but fills the rows for the slot of the same name without that ending.
class TestDataFile : public QObject
{
    Q_OBJECT
private slots:
    void workedExampleReads();
    void workedExampleRoundTrip();
    void edgeCasesGolden();
    void failures_data();
    void failures();
    void failureKeepsRecordsRead();
    void missingFileIsEmptyDocument();
    void emptyDocumentShape();
    void codePageCp1251();
    void codePageUtf8WhenNeeded();
    void utf8Texts_data();
    void utf8Texts();
    void linesEndInCrLfAndLfIsRead();
    void failedWriteKeepsPreviousFile();
    void readOnlyFileIsLeftAlone();
    void typesSurviveLoads();
    void optionsKeepValuesAFileLacks();
    void optionsWrittenInOrder();
    void deletedObjectDisappearsAfterSave();
    void commitChange();
};

// Loads the example through LoadData and checks at least one value of each kind of record, so that
// a failure points at the part of the reader concerned. Records count from 1, and upper() gives
// the highest index, not a size.
void TestDataFile::workedExampleReads()
{
    CityData doc;
    doc.DataFile = data("example.morv");
    const LoadResult r = doc.LoadData();
    QVERIFY2(r.ok, qPrintable(r.description()));
    // A document just loaded matches its file, so the load itself must set Saved.
    QVERIFY(doc.Saved);
    QCOMPARE(doc.ObjectTypes.upper(), 2);
    QCOMPARE(doc.ObjectTypes[2].ObjName, QStringLiteral("Bank"));
    QCOMPARE(doc.ObjectCount, 1);
    const CityObject &school = doc.Objects[1];
    QCOMPARE(school.text, QStringLiteral("School No. 5"));
    QCOMPARE(school.objx, 412.0f);
    QVERIFY(school.special);
    QVERIFY(school.hasIcon);
    QCOMPARE(CityData::UnitCount(school), 1);
    QCOMPARE(school.units[1].u_tel, QStringLiteral("21-34-57"));
    QCOMPARE(school.images, QStringList{QStringLiteral("school5.jpg")});
    QCOMPARE(r.dotsRead, 2);
    // The numbered tags of a dot count from 1 and the arrays from 0: the file's s1 is s[0]. The
    // cast gives both sides of QCOMPARE the same type.
    QCOMPARE(int(doc.Matrix[2].r[0]), 1);
    QCOMPARE(doc.Matrix[2].s[0], QStringLiteral("corner.jpg"));
    QCOMPARE(doc.Streets[1].name, QStringLiteral("Garden Street"));
    QCOMPARE(doc.RegionCount, 1);
    QCOMPARE(doc.Regions[1].rPoints.upper(), 3);
    QCOMPARE(doc.RouteCount, 1);
    QCOMPARE(doc.Routes[1].RouteSpeed, 18.5f);
    QCOMPARE(doc.EventCount, 1);
    // Dates are day counts from 30 December 1899 with the time as the fraction: 36894 is 3 January
    // 2001 and .5 is noon.
    QCOMPARE(doc.Events[1].e_date, 36894.5);
    QCOMPARE(doc.Events[1].e_place, QStringLiteral("School No. 5"));
}

// Equality of all bytes means that no record, option, indent or number format of the example may
// change on its way through the document. A deliberate change of the written form needs a new
// example file as well.
void TestDataFile::workedExampleRoundTrip()
{
    CityData doc;
    doc.DataFile = data("example.morv");
    QVERIFY(doc.LoadData().ok);
    const QByteArray original = get(data("example.morv"));
    QCOMPARE(DataWriter::serialize(doc, false), original);

    // The export form differs only by the apostrophes around photographs.
    QByteArray expectedExport = original;
    // The expected export is made from the original bytes, so an unintended difference elsewhere
    // in the export form fails the comparison below.
    expectedExport.replace("<s1>corner.jpg</s1>", "<s1>'corner.jpg'</s1>");
    QCOMPARE(DataWriter::serialize(doc, true), expectedExport);
}

// One input holding the reader's quirks; its normal-form output is the
// golden file, and that output is stable under a second load except for
// the titles that gain "_copy" again.
void TestDataFile::edgeCasesGolden()
{
    // The spot checks come before the golden comparison because they name the quirk that broke,
    // where two unequal byte arrays would only say that something differs.
    CityData doc;
    doc.DataFile = data("edge_input.morv");
    const LoadResult r = doc.LoadData();
    QVERIFY2(r.ok, qPrintable(r.description()));
    QCOMPARE(r.streetsRead, 3);
    QCOMPARE(doc.RouteCount, 3);  // routes are counted at their opening line
    // Events has an element 0 even when nothing was read, as emptyDocumentShape shows, while
    // counted events start at 1.
    QCOMPARE(doc.Events[0].e_title, QStringLiteral("lands in element zero"));
    // The blanks around the telephone are part of the value: the reader does not trim it.
    QCOMPARE(doc.Objects[1].tel, QStringLiteral(" 55-01 "));
    QCOMPARE(doc.BackPicture, QStringLiteral("/maps/custom.png"));
    QCOMPARE(doc.IconStretch, 1.0);
    QVERIFY(doc.Options.grid);
    QCOMPARE(doc.Options.mapWidth, 551);  // "abc" is refused, the value stays
    QVERIFY(!doc.Objects[8].hasIcon);     // its group never closed
    QCOMPARE(doc.Streets[1].dots.upper(), 1);
    QCOMPARE(int(doc.Streets[1].dots[1]), 0);

    const QByteArray golden = get(data("edge_expected.morv"));
    const QByteArray written = DataWriter::serialize(doc, false);
    // Sizes first: a lost or added line then shows as two plain numbers before the contents are
    // compared.
    QCOMPARE(written.size(), golden.size());
    QCOMPARE(written, golden);
}

// Each row is a content that must stop the reader, with the line counted from 1, the kind of
// failure and the tag blamed. Contents are written with LF and get CR LF in failures().
void TestDataFile::failures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("line");
    QTest::addColumn<LoadResult::Failure>("failure");
    QTest::addColumn<QString>("element");

    QTest::newRow("locale number") << QByteArray("<object>\n<objx>12a</objx>\n") << 2 << LoadResult::TypeMismatch << "objx";
    QTest::newRow("empty locale number") << QByteArray("<object>\n<objy></objy>\n") << 2 << LoadResult::TypeMismatch << "objy";
    QTest::newRow("flag") << QByteArray("<object>\n<special>yes</special>\n") << 2 << LoadResult::TypeMismatch << "special";
    QTest::newRow("type visibility") << QByteArray("<ObjectType>A=a.ico</ObjectType>\n<ObjVisible>maybe</ObjVisible>\n") << 2 << LoadResult::TypeMismatch << "ObjVisible";
    // 40000 would fit an unsigned 16-bit number; refusing it shows that the slots are signed, with
    // 32767 as the highest value.
    QTest::newRow("16-bit slot") << QByteArray("<dn>1</dn>\n<r1>40000</r1>\n") << 2 << LoadResult::OutOfRange << "r1";
    // 99999999999 is above 4294967295, so it fits no 32-bit number, signed or unsigned.
    QTest::newRow("32-bit colour") << QByteArray("<rColor>99999999999</rColor>\n") << 1 << LoadResult::OutOfRange << "rColor";
    // 70000 is above 65535, so it fits no 16-bit number of either kind.
    QTest::newRow("event size") << QByteArray("<event>\n<e_size>70000</e_size>\n") << 2 << LoadResult::OutOfRange << "e_size";
    // A well-formed number, but as a day count it lies more than 270,000 years ahead, so the range
    // is what fails and not the syntax.
    QTest::newRow("date") << QByteArray("<event>\n<e_date>99999999</e_date>\n") << 2 << LoadResult::OutOfRange << "e_date";
    // 1e40 is a valid double but beyond single precision, which ends near 3.4e38.
    QTest::newRow("single") << QByteArray("<dn>1</dn>\n<dx>1e40</dx>\n") << 2 << LoadResult::OutOfRange << "dx";
    // An open Objects section is not enough: a field needs an object opened before it.
    QTest::newRow("text before object") << QByteArray("<Objects>\n<text>x</text>\n") << 2 << LoadResult::FieldBeforeRecord << "text";
    QTest::newRow("dx before dn") << QByteArray("<Matrix>\n<dot>\n<dx>4</dx>\n") << 3 << LoadResult::FieldBeforeRecord << "dx";
    QTest::newRow("unit field before title") << QByteArray("<object>\n<u_appt>3</u_appt>\n") << 2 << LoadResult::FieldBeforeRecord << "u_appt";
    // A route corner begins with its rX, so an rY that comes first has no corner to belong to.
    QTest::newRow("rY before rX") << QByteArray("<Route>\n<rY>3</rY>\n") << 2 << LoadResult::FieldBeforeRecord << "rY";
    QTest::newRow("route field before route") << QByteArray("<RouteTitle>a</RouteTitle>\n") << 1 << LoadResult::FieldBeforeRecord << "RouteTitle";
    // The title has already begun a region here; what is missing is the rPoint that begins a
    // corner.
    QTest::newRow("rPointX before rPoint") << QByteArray("<rTitle>a</rTitle>\n<rPointX>1</rPointX>\n") << 2 << LoadResult::FieldBeforeRecord << "rPointX";
    // The square bracket after the name is opened and never closed.
    QTest::newRow("bracket") << QByteArray("<Streets>\n<street>Broken[2{1}</street>\n") << 2 << LoadResult::MissingBracket << "street";
    QTest::newRow("stops at first") << QByteArray("<object>\n<objx>a</objx>\n<objy>b</objy>\n") << 2 << LoadResult::TypeMismatch << "objx";
}

// Checks the result's fields and also its description, since the message shown to a user has to
// name both the line and the tag.
void TestDataFile::failures()
{
    QFETCH(QByteArray, content);
    QFETCH(int, line);
    QFETCH(LoadResult::Failure, failure);
    QFETCH(QString, element);
    CityData doc;
    const LoadResult r = loadContent(doc, crlf(content));
    QVERIFY(!r.ok);
    QCOMPARE(r.failure, failure);
    QCOMPARE(r.line, line);
    QCOMPARE(r.element, element);
    const QString text = r.description();
    QVERIFY2(text.contains(QStringLiteral("Line %1").arg(line)), qPrintable(text));
    QVERIFY2(text.contains(element), qPrintable(text));
}

void TestDataFile::failureKeepsRecordsRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.morv"));
    QVERIFY(put(path, crlf("<object>\n<text>Kept</text>\n<objx>1</objx>\n<objy>1</objy>\n</object>\n<object>\n<objx>?</objx>\n")));
    CityData doc;
    // Set to false beforehand, so that the check at the end would catch a load that sets it in
    // spite of the failure.
    doc.Saved = false;
    doc.DataFile = path;
    const LoadResult r = doc.LoadData();
    QVERIFY(!r.ok);
    QCOMPARE(r.line, 7);
    QCOMPARE(doc.ObjectCount, 2);
    QCOMPARE(doc.Objects[1].text, QStringLiteral("Kept"));
    QVERIFY(!doc.Saved);  // a failed load does not claim the file is in memory
}

void TestDataFile::missingFileIsEmptyDocument()
{
    QTemporaryDir dir;
    // A name that leads to no file and a name of blanks alone are treated alike: the load
    // succeeds, flags the missing file and leaves an empty document marked as saved.
    for (const QString &name : {dir.filePath(QStringLiteral("none.morv")), QStringLiteral("   ")}) {
        CityData doc;
        doc.DataFile = name;
        const LoadResult r = doc.LoadData();
        QVERIFY(r.ok);
        QVERIFY(r.missingFile);
        QVERIFY(doc.Saved);
        QCOMPARE(doc.ObjectCount, 0);
    }
    CityData doc;
    doc.DataFile = dir.path();  // a folder cannot be read
    const LoadResult r = doc.LoadData();
    QVERIFY(!r.ok);
    QCOMPARE(r.failure, LoadResult::Unreadable);
}

// With nothing read every array still holds one empty record; the writer
// shows that as one dot at 0,0 and empty sections.
void TestDataFile::emptyDocumentShape()
{
    CityData doc;
    // A single option is the whole content, so the load succeeds without a record and what the
    // arrays hold is their starting state.
    QVERIFY(loadContent(doc, crlf("<Options>\n<option>p_grid=1</option>\n</Options>\n")).ok);
    QVERIFY(doc.Options.grid);
    QCOMPARE(doc.Objects.upper(), 1);
    QCOMPARE(doc.Matrix.upper(), 1);
    QCOMPARE(doc.Streets.upper(), 1);
    QCOMPARE(doc.Events.upper(), 0);
    const QByteArray out = DataWriter::serialize(doc, false);
    // Opening and closing tags are searched for as one text, which proves that nothing stands
    // between them.
    QVERIFY(out.contains(crlf("<ObjectTypes>\n</ObjectTypes>\n")));
    QVERIFY(out.contains(crlf("<Objects>\n</Objects>\n")));
    QVERIFY(out.contains(crlf("<Matrix>\n    <dot>\n       <dn>1</dn>\n       <dx>0</dx>\n       <dy>0</dy>\n    </dot>\n</Matrix>\n")));
    QVERIFY(out.contains(crlf("<Streets>\n</Streets>\n<Events>\n</Events>\n</Urbexa>\n")));
    // Regions and routes differ from the other sections: without records their tags are left out
    // altogether.
    QVERIFY(!out.contains("<Regions>"));
    QVERIFY(!out.contains("<Routes>"));
}

// A document whose texts all fit Windows-1251 is written in that code page without a mark, and
// reading it back restores the texts.
void TestDataFile::codePageCp1251()
{
    CityData doc;
    doc.CityTitle = QStringLiteral("Моравель");
    // Filling an element does not count it, so ObjectCount is set by hand.
    doc.Objects[1] = CityObject();
    doc.ObjectCount = 1;
    CityObject &o = doc.Objects[1];
    o.text = QStringLiteral("ул. Садовая 12");
    // Coordinates away from 0 and an icon are needed for the object to be written at all;
    // deletedObjectDisappearsAfterSave shows objects being dropped for lack of them.
    o.objx = o.objy = 5;
    o.hasIcon = true;
    const QByteArray out = DataWriter::serialize(doc, false);
    QVERIFY(!TextCodec::hasUtf8Bom(out));
    QVERIFY(out.contains("<text>\xf3\xeb. \xd1\xe0\xe4\xee\xe2\xe0\xff 12</text>"));

    CityData back;
    QVERIFY(loadContent(back, out).ok);
    QCOMPARE(back.CityTitle, doc.CityTitle);
    QCOMPARE(back.Objects[1].text, o.text);

    // Every byte reads as some character and writes back unchanged.
    QByteArray all;
    // Covers 222 of the 224 values from 0x20 to 0xFF, leaving out the two brackets that delimit
    // tags. Among them is 0x98, to which Windows-1251 assigns no character, and which must still
    // survive the round trip.
    for (int b = 0x20; b < 0x100; ++b)
        if (b != '<' && b != '>')
            all.append(char(b));
    const QString decoded = TextCodec::decode(all.constData(), all.size(), TextCodec::Cp1251);
    // Starts as false, so the encoder has to report success itself.
    bool ok = false;
    QCOMPARE(TextCodec::encodeCp1251(decoded, &ok), all);
    QVERIFY(ok);
}

// One title with characters outside Windows-1251 turns the whole file into UTF-8, and the mark at
// its start tells the reader so.
void TestDataFile::codePageUtf8WhenNeeded()
{
    CityData doc;
    doc.CityTitle = QStringLiteral("Łódź — 東京 Садовая");
    const QByteArray out = DataWriter::serialize(doc, false);
    QVERIFY(TextCodec::hasUtf8Bom(out));
    QVERIFY(out.contains(QStringLiteral("<CityTitle>Łódź — 東京 Садовая</CityTitle>").toUtf8()));

    CityData back;
    QVERIFY(loadContent(back, out).ok);
    QCOMPARE(back.CityTitle, doc.CityTitle);
    // Without the mark the same bytes are Windows-1251.
    CityData plain;
    // Dropping the three bytes of the mark leaves a readable file, but every byte of the title now
    // counts as a character of its own, so the title comes out different.
    QVERIFY(loadContent(plain, out.mid(3)).ok);
    QVERIFY(plain.CityTitle != doc.CityTitle);
}

// In the UTF-8 form each text is written as its UTF-8 bytes; a lone
// surrogate, which has none, as "?".
void TestDataFile::utf8Texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ASCII") << QStringLiteral("Park 5") << QByteArray("Park 5");
    QTest::newRow("Cyrillic") << QStringLiteral("Сад") << QByteArray("\xD0\xA1\xD0\xB0\xD0\xB4");
    QTest::newRow("three bytes") << QStringLiteral("東") << QByteArray("\xE6\x9D\xB1");
    QTest::newRow("ASCII, then three bytes") << QStringLiteral("ab東") << QByteArray("ab\xE6\x9D\xB1");
    QTest::newRow("surrogate pair") << QString::fromUcs4(U"\U0001F600") << QByteArray("\xF0\x9F\x98\x80");
    // The letter after the high surrogate keeps it from forming a pair; the "?" must replace the
    // surrogate alone and leave the letter.
    QTest::newRow("lone high surrogate") << QString(QChar(0xD800)) + u'a' << QByteArray("?a");
    QTest::newRow("lone low surrogate") << u'a' + QString(QChar(0xDC00)) << QByteArray("a?");
    QTest::newRow("empty") << QString() << QByteArray();
}

void TestDataFile::utf8Texts()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    CityData doc;
    // A type name no code page byte holds makes the whole file UTF-8.
    ObjectType type;
    type.ObjName = QStringLiteral("東");
    doc.ObjectTypes.append(type);
    doc.CityTitle = text;
    const QByteArray out = DataWriter::serialize(doc, false);
    QVERIFY(TextCodec::hasUtf8Bom(out));
    // Searching with the line ends and both tags makes the match exact: extra bytes around the
    // text, or an indent, would fail it.
    QVERIFY2(out.contains("\r\n<CityTitle>" + bytes + "</CityTitle>\r\n"), out.left(200).constData());
}

// The reader takes either line ending, but the writer does not remember which it was: a file read
// with LF is written with CR LF.
void TestDataFile::linesEndInCrLfAndLfIsRead()
{
    CityData doc;
    doc.DataFile = data("example.morv");
    QVERIFY(doc.LoadData().ok);
    const QByteArray out = DataWriter::serialize(doc, false);
    QVERIFY(out.endsWith("</Urbexa>\r\n"));
    // Equal counts of LF, of CR and of the pair together mean that neither character occurs alone.
    QCOMPARE(out.count('\n'), out.count("\r\n"));
    QCOMPARE(out.count('\r'), out.count("\r\n"));

    QByteArray lfOnly = out;
    lfOnly.replace("\r\n", "\n");
    CityData back;
    QVERIFY(loadContent(back, lfOnly).ok);
    QCOMPARE(back.Objects[1].text, QStringLiteral("School No. 5"));
    QCOMPARE(DataWriter::serialize(back, false), out);
}

void TestDataFile::failedWriteKeepsPreviousFile()
{
    QTemporaryDir dir;
    CityData doc;
    doc.CityTitle = QStringLiteral("New");

    // The writer does not create a missing folder. It fails, and the message has to name the path.
    const SaveResult noFolder = DataWriter::write(doc, dir.filePath(QStringLiteral("missing/city.morv")), false);
    QCOMPARE(noFolder.status, SaveResult::Failed);
    QVERIFY(noFolder.message.contains(QStringLiteral("missing/city.morv")));

    // A folder standing where the file should be: nothing is destroyed.
    const QString folderPath = dir.filePath(QStringLiteral("taken.morv"));
    QVERIFY(QDir().mkdir(folderPath));
    QCOMPARE(DataWriter::write(doc, folderPath, false).status, SaveResult::Failed);
    QVERIFY(QFileInfo(folderPath).isDir());

    // A good write replaces the file whole and leaves no temporary behind.
    const QString path = dir.filePath(QStringLiteral("city.morv"));
    QVERIFY(put(path, "old content"));
    doc.DataFile = path;
    QVERIFY(doc.SaveData(false).ok());
    // The saved bytes equal a fresh serialization, so nothing of the old content is left behind.
    QCOMPARE(get(path), DataWriter::serialize(doc, false));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("city.morv")});
}

// A write-protected file gets a status of its own, apart from a failed write, with a message and
// unchanged content.
void TestDataFile::readOnlyFileIsLeftAlone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("locked.morv"));
    QVERIFY(put(path, "precious"));
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QVERIFY(DataWriter::isReadOnly(path));
    // A file that does not exist is not read-only; otherwise a new document could not be saved
    // under a new name.
    QVERIFY(!DataWriter::isReadOnly(dir.filePath(QStringLiteral("absent.morv"))));

    CityData doc;
    doc.DataFile = path;
    const SaveResult r = doc.SaveData(false);
    QCOMPARE(r.status, SaveResult::ReadOnly);
    QVERIFY(!r.message.isEmpty());
    QCOMPARE(get(path), QByteArray("precious"));
}

// Loads merge types by name instead of replacing them, so an index into ObjectTypes keeps its
// meaning across files.
void TestDataFile::typesSurviveLoads()
{
    CityData doc;
    doc.DataFile = data("example.morv");
    QVERIFY(doc.LoadData().ok);
    QVERIFY(doc.LoadData().ok);
    QCOMPARE(doc.ObjectTypes.upper(), 2);  // not duplicated

    // A second file: " school " is the same type; its object keeps its tag
    // but shows the existing type's picture only on an exact match.
    QVERIFY(loadContent(doc, crlf("<ObjectType> school =other.ico</ObjectType>\n"
                                  "<ObjectType>Park=park.ico</ObjectType>\n"
                                  "<object>\n<text>A</text>\n<tag> school </tag>\n<objx>1</objx>\n<objy>1</objy>\n</object>\n"))
                .ok);
    // The two types of the example and Park make three; " school " joins the first one, which
    // keeps its own picture instead of other.ico.
    QCOMPARE(doc.ObjectTypes.upper(), 3);
    QCOMPARE(doc.ObjectTypes[1].ObjIcon, QStringLiteral("school.gif"));
    // Two lookups with different rules: the picture needs the exact name and gives 0 when there is
    // none, as types count from 1, while visibility ignores case and surrounding blanks.
    QCOMPARE(doc.iconTypeOf(doc.Objects[1].tag), 0);
    QVERIFY(doc.iconVisibleByType(doc.Objects[1].tag));  // School is visible in the first file
    QCOMPARE(doc.iconTypeOf(QStringLiteral("School")), 1);
    QVERIFY(!doc.iconVisibleByType(QStringLiteral("Unknown")));
}

void TestDataFile::optionsKeepValuesAFileLacks()
{
    CityData doc;
    QVERIFY(loadContent(doc, crlf("<option>p_objectcaptions=1</option>\n<option>p_mainwindowstate=2</option>\n"
                                  "<option>p_strechicons=1.5</option>\n<option>p_n_x=4500</option>\n"))
                .ok);
    QVERIFY(doc.Options.objectCaptions);
    QCOMPARE(doc.Options.mainWindowState, 2);
    QCOMPARE(doc.IconStretch, 1.5);
    QCOMPARE(doc.Options.toolX[ViewOptions::Navigator], 4500);

    doc.IconStretch = 1.0;  // every load starts from 100%
    const LoadResult r = loadContent(doc, crlf("<option>p_grid=1</option>\n<option>p_mainwindowstate=7</option>\n<option>p_titlesdirection=2.5</option>\n"));
    QVERIFY(r.ok);
    QVERIFY(doc.Options.objectCaptions);        // absent: kept from the first file
    QCOMPARE(doc.Options.mainWindowState, 2);   // 7 is no window state
    QCOMPARE(doc.TitlesDirection, 2);           // nearest whole, half to even
    // Only options that took effect are listed, in file order. The refused window state is
    // missing, although its line was read.
    QCOMPARE(r.appliedOptions, (QList<OptionId>{OptionId::Grid, OptionId::TitlesDirection}));

    QVERIFY(DataWriter::serialize(doc, false).contains("<option>p_backpicture=</option>\r\n"));
    doc.IconStretch = 1.5;
    QVERIFY(DataWriter::serialize(doc, false).contains("<option>p_strechicons=1.5</option>\r\n"));
}

void TestDataFile::optionsWrittenInOrder()
{
    CityData doc;
    const QByteArray out = DataWriter::serialize(doc, false);
    const qsizetype begin = out.indexOf("<Options>\r\n");
    const qsizetype end = out.indexOf("</Options>\r\n");
    // Splitting the section gives the opening tag first and what follows the last line end as the
    // final piece; mid(1, OptionIdCount) takes the lines between. With one option too few the
    // final piece slips in and fails the check in the loop.
    const QList<QByteArray> lines = out.mid(begin, end - begin).split('\n').mid(1, OptionIdCount);
    QCOMPARE(lines.size(), OptionIdCount);
    for (int i = 0; i < OptionIdCount; ++i) {
        // The order of the OptionId values is the order in the file, so a value moved in the
        // enumeration moves its line too.
        const QByteArray expected = "    <option>" + optionKeyName(OptionId(i)).toLatin1() + '=';
        QVERIFY2(lines[i].startsWith(expected), lines[i].constData());
    }
    // The loop takes its expected names from the same function the test is checking, so two names
    // are also fixed literally here.
    QCOMPARE(optionKeyName(OptionId::Grid), QStringLiteral("p_grid"));
    QCOMPARE(optionKeyName(OptionId::BackPicture), QStringLiteral("p_backpicture"));
}

// Objects are never taken out of the array on deletion; the writer skips them. Of A, B and C only
// B is written, and it becomes object 1 in the reloaded document.
void TestDataFile::deletedObjectDisappearsAfterSave()
{
    CityData doc;
    QVERIFY(loadContent(doc, crlf("<object>\n<text>A</text>\n<objx>1</objx>\n<objy>1</objy>\n</object>\n"
                                  "<object>\n<text>B</text>\n<objx>2</objx>\n<objy>2</objy>\n</object>\n"
                                  "<object>\n<text>C</text>\n<objx>3</objx>\n<objy>3</objy>\n</object>\n"))
                .ok);
    doc.Objects[1].hasIcon = false;  // deleted: icon gone, title emptied
    doc.Objects[1].text.clear();
    doc.Objects[3].objx = 0;         // moved onto the left edge
    CityData back;
    QVERIFY(loadContent(back, DataWriter::serialize(doc, false)).ok);
    QCOMPARE(back.ObjectCount, 1);
    QCOMPARE(back.Objects[1].text, QStringLiteral("B"));
}

// Follows one change through its stages: it clears Saved and announces it, then with Auto Save on
// it also leads to a write.
void TestDataFile::commitChange()
{
    QTemporaryDir dir;
    CityData doc;
    QSignalSpy spy(&doc, &CityData::saveEnabledChanged);
    doc.Saved = true;
    doc.CommitChange();
    QVERIFY(!doc.Saved);
    QVERIFY(doc.saveEnabled());
    QCOMPARE(spy.count(), 1);

    // With Auto Save on the bound saver writes; without one the document does.
    doc.AutoSave = true;
    doc.DataFile = dir.filePath(QStringLiteral("auto.morv"));
    doc.CommitChange();
    QVERIFY(QFileInfo::exists(doc.DataFile));
    int calls = 0;
    // The saver only counts its calls, which is enough to show that the document hands over to it.
    doc.setAutoSaver([&] { ++calls; });
    doc.CommitChange();
    QCOMPARE(calls, 1);

    // The collector runs before every write.
    QObject::connect(&doc, &CityData::aboutToWrite, [&] { doc.Options.mapX = -120; });
    // The value set by the collector must already be in the file, so the signal has to come before
    // the document is serialized.
    QVERIFY(doc.SaveData(false).ok());
    QVERIFY(get(doc.DataFile).contains("<option>p_x=-120</option>"));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDataFile)
#include "tst_datafile.moc"
