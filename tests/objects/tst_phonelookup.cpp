// SPDX-License-Identifier: GPL-3.0-or-later
// The phone directory without a window: reading and matching its lines, the
// transliteration of addresses and the choice of the streets they name.
#include "fakesearchview.h"

#include "document/citydata.h"
#include "document/textcodec.h"
#include "objects/phonelookup.h"
#include "objects/transliteration.h"
#include "streets/streetrules.h"
#include "support/testcity.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace moravel;

// Checks the lookup of a person in a text directory and the marking of the streets that the found
// address names. The tests write a small directory file into a temporary folder or hand its bytes
// over directly, then compare the returned PhoneEntry; an empty entry stands for nothing found.
// Street tests fill a CityData with addStreets() and give PhoneLookup a FakeSearchView, which
// records the marks and the centring instead of drawing them. AppFolder and the streets have to be
// set before a lookup, since the document supplies both the place of the file and the names to
// match.
Q_DECLARE_METATYPE(PhoneEntry)

namespace {

// Rows with Cyrillic text go through this, because a directory without a byte-order mark is read
// as Windows-1251 while the literals here are Unicode.
QByteArray cp1251(const QString &text)
{
    return TextCodec::encodeCp1251(text);
}

// Open descriptors of this process.
int openFiles()
{
    // The number includes whatever the process had open already, so it is of use only as a
    // difference between two calls. It relies on /proc and therefore on Linux.
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
}

// Streets named as given, each through its own four dots (the third street
// through dots 9..12); "-" before a name gives it one dot only.
void addStreets(CityData &doc, const QStringList &names)
{
    // Both lists are emptied together, because streets hold dot numbers that would otherwise point
    // into the old matrix. Numbering then starts at 1.
    doc.Streets.reset(0);
    doc.Matrix.reset(0);
    for (const QString &entry : names) {
        // The dash is a sign to this helper and is cut off, so "-Sadovaya" becomes the street
        // "Sadovaya" with a single dot.
        const bool single = entry.startsWith(u'-');
        Street s;
        s.name = single ? entry.mid(1) : entry;
        for (int k = 0; k < (single ? 1 : 4); ++k) {
            MatrixDot d;
            // The street is not yet appended, so upper() + 1 is its own number. The second dot (k
            // = 1) of street 2 lies at 210, 20, which keeps dots of different streets apart when
            // positions are compared.
            d.dx = float(100 * (doc.Streets.upper() + 1) + 10 * k);
            d.dy = float(20 * k);
            doc.Matrix.append(d);
            // Taken after the append, so upper() is the number of the dot just added: street 1
            // gets 1 to 4, street 2 gets 5 to 8 when both have four dots.
            s.dots.append(qint16(doc.Matrix.upper()));
        }
        doc.Streets.append(s);
    }
}

} // namespace

// Qt Test runs the slots in the order they are declared and calls a slot ending in _data first, to
// fill the table for the slot of the same name. A new test has to be declared here to be run.
class TestPhoneLookup : public QObject
{
    Q_OBJECT
private slots:
    void lookup_data();
    void lookup();
    void windows1251WhateverTheLocale();
    void missingOrUnreadableFile();
    void fileClosedOnEveryPath();
    void onlyARegularFileIsRead_data();
    void onlyARegularFileIsRead();
    void lookupMarksTheStreetsOfWhatItFinds();
    void transliterate_data();
    void transliterate();
    void highlightStreets_data();
    void highlightStreets();
    void aMarkedStreetIsNotDrawnAgain();
};

void TestPhoneLookup::lookup_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("query");
    QTest::addColumn<PhoneEntry>("entry");

    // A line is telephone, name, address. The rows below vary the query, the separators, the line
    // ends or the encoding.
    const QByteArray petrov = cp1251(QStringLiteral("221-45-67,Petrov,ул. Садовая 12\r\n"));
    const PhoneEntry found{"221-45-67", "Petrov", QStringLiteral("ул. Садовая 12")};
    QTest::newRow("by the whole telephone") << petrov << "221-45-67" << found;
    QTest::newRow("by part of the name, any case") << petrov << "petr" << found;
    // A telephone has to match as a whole, whereas part of a name is enough. "221" is neither the
    // whole number nor part of "Petrov".
    QTest::newRow("part of the telephone finds nothing") << petrov << "221" << PhoneEntry{};
    QTest::newRow("the telephone is not trimmed")
        << cp1251("221-45-67 ,Petrov,x\r\n") << "221-45-67" << PhoneEntry{};
    // The blank before the comma belongs to the telephone, so "221-45-67 " differs from the query.
    QTest::newRow("an empty name, by telephone")
        << QByteArray("333-33-33,,Lenina 1\r\n") << "333-33-33" << PhoneEntry{"333-33-33", "", "Lenina 1"};
    // An empty query is contained in every text, even an empty one, so a plain substring test
    // would wrongly return this line.
    QTest::newRow("an empty name is never found by name")
        << QByteArray("333-33-33,,Lenina 1\r\n") << "" << PhoneEntry{};
    QTest::newRow("a line without a comma")
        << QByteArray("Petrov 221-45-67\r\n") << "Petrov" << PhoneEntry{};
    // The first line contains the name but has no comma. It is skipped and does not end the
    // search, so the second line is still reached.
    QTest::newRow("a line without a comma, then one with")
        << QByteArray("Petrov\r\n5,Petrov,here\r\n") << "Petrov" << PhoneEntry{"5", "Petrov", "here"};
    QTest::newRow("no second comma: the rest is the name")
        << QByteArray("5,Petrov Ivan\r\n") << "ivan" << PhoneEntry{"5", "Petrov Ivan", ""};
    // Only the first two commas separate fields; what follows the second one is kept whole, flat
    // number included.
    QTest::newRow("the address keeps its commas")
        << cp1251(QStringLiteral("5,Ivanov,ул. Садовая 12, кв. 5\r\n")) << "5"
        << PhoneEntry{"5", "Ivanov", QStringLiteral("ул. Садовая 12, кв. 5")};
    // The order in the file decides, not the quality of the match: "Petrova" contains the query
    // and comes first, although the next line matches exactly.
    QTest::newRow("only the first match")
        << QByteArray("1,Petrova,first\r\n2,Petrov,exact\r\n") << "Petrov" << PhoneEntry{"1", "Petrova", "first"};
    QTest::newRow("telephone matches before a later name")
        << QByteArray("1,Anna,a\r\n2,Petrov,b\r\n") << "1" << PhoneEntry{"1", "Anna", "a"};
    QTest::newRow("LF alone") << QByteArray("1,Anna,a\n2,Petrov,b\n") << "petrov" << PhoneEntry{"2", "Petrov", "b"};
    QTest::newRow("CR alone") << QByteArray("1,Anna,a\r2,Petrov,b\r") << "petrov" << PhoneEntry{"2", "Petrov", "b"};
    QTest::newRow("no CR in the address") << QByteArray("1,Anna,a\r\n") << "anna" << PhoneEntry{"1", "Anna", "a"};
    QTest::newRow("a last line without an end")
        << QByteArray("1,Anna,a\r\n2,Petrov,b") << "2" << PhoneEntry{"2", "Petrov", "b"};
    QTest::newRow("cyrillic name, other case")
        << cp1251(QStringLiteral("7,Петров П.И.,ул. Ленина 3\r\n")) << QStringLiteral("пЕТРОВ")
        << PhoneEntry{"7", QStringLiteral("Петров П.И."), QStringLiteral("ул. Ленина 3")};
    // Yo lies outside the main run of Cyrillic letters in both Windows-1251 and Unicode, so case
    // folding by a fixed offset would miss it.
    QTest::newRow("cyrillic yo in the name")
        << cp1251(QStringLiteral("7,Ерёмина,x\r\n")) << QStringLiteral("ЕРЁМ")
        << PhoneEntry{"7", QStringLiteral("Ерёмина"), "x"};
    // The three leading bytes switch the reading from Windows-1251 to UTF-8. Without them the same
    // Cyrillic bytes would decode to other letters and the name would not match.
    QTest::newRow("UTF-8 behind a byte-order mark")
        << QByteArray("\xEF\xBB\xBF") + QStringLiteral("1,Аня,a\r\n7,Петров,ул. Садовая 1\r\n").toUtf8()
        << QStringLiteral("петр") << PhoneEntry{"7", QStringLiteral("Петров"), QStringLiteral("ул. Садовая 1")};
    QTest::newRow("UTF-8: telephone") << QByteArray("\xEF\xBB\xBF") + QByteArray("1,Anna,a\n7,B,b") << "7"
                                      << PhoneEntry{"7", "B", "b"};
    QTest::newRow("empty file") << QByteArray() << "petr" << PhoneEntry{};
}

void TestPhoneLookup::lookup()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, query);
    QFETCH(PhoneEntry, entry);
    QTemporaryDir dir;
    const QString path = PhoneLookup::directoryFile(dir.path());
    QVERIFY(test::put(path, file));
    // The same bytes are searched once through the file and once in memory, so both entry points
    // have to agree for every row.
    QCOMPARE(PhoneLookup::findInFile(path, query), entry);
    QCOMPARE(PhoneLookup::findIn(file, query), entry);
}

// The directory is Windows-1251 on every system; the test programs run
// under a UTF-8 locale.
void TestPhoneLookup::windows1251WhateverTheLocale()
{
    // Without a UTF-8 locale the test would prove little, so it fails at once when the environment
    // it is run in lacks this setting.
    QCOMPARE(qEnvironmentVariable("LC_ALL"), QStringLiteral("C.UTF-8"));
    QTemporaryDir dir;
    CityData doc;
    doc.AppFolder = dir.path();
    addStreets(doc, {"Sadovaya"});
    FakeSearchView marks;
    PhoneLookup phone(doc, marks);
    // Written as raw bytes so that the test does not depend on the encoder it would otherwise
    // share with the reader. In UTF-8 the pair cf e5 is invalid, so decoding by the locale could
    // not yield the name.
    const QByteArray line = "221-45-67,\xcf\xe5\xf2\xf0\xee\xe2,\xf3\xeb. \xd1\xe0\xe4\xee\xe2\xe0\xff 12\r\n";
    QVERIFY(test::put(PhoneLookup::directoryFile(dir.path()), line));

    const PhoneEntry entry = phone.LookupPhone(QStringLiteral("ПЕТР"));
    QCOMPARE(entry.name, QStringLiteral("Петров"));
    QCOMPARE(entry.address, QStringLiteral("ул. Садовая 12"));
    // The whole path in one go: the decoded address becomes "ulsadovaya", which contains the
    // lower-case name of the street.
    QCOMPARE(marks.highlighted, QStringList{"Sadovaya"});
}

void TestPhoneLookup::missingOrUnreadableFile()
{
    QTemporaryDir dir;
    const QString path = PhoneLookup::directoryFile(dir.path());
    // Nothing has been written yet, so the path does not exist; the result is an empty entry, the
    // same as for a person who is not listed.
    QCOMPARE(PhoneLookup::findInFile(path, "petr"), PhoneEntry{});
    // A folder where the file should be cannot be read as one.
    QVERIFY(QDir(dir.path()).mkdir("msvcrt_.dll"));
    QCOMPARE(PhoneLookup::findInFile(path, "petr"), PhoneEntry{});
}

void TestPhoneLookup::fileClosedOnEveryPath()
{
    QTemporaryDir dir;
    const QString path = PhoneLookup::directoryFile(dir.path());
    QVERIFY(test::put(path, "1,Anna,a\r\n2,Petrov,b\r\n"));
    // Counted after the file is written, so that only the lookups below can change the number.
    const int before = openFiles();
    // Found on the first line, so the search ends with the second line still unused. The query
    // "nobody" below goes through to the end instead.
    QCOMPARE(PhoneLookup::findInFile(path, "anna").name, QStringLiteral("Anna"));
    QCOMPARE(openFiles(), before);
    QCOMPARE(PhoneLookup::findInFile(path, "nobody"), PhoneEntry{});
    QCOMPARE(openFiles(), before);
    // The file has to go first, since the folder takes the same name. This leads to the path on
    // which reading fails.
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir(dir.path()).mkdir("msvcrt_.dll"));
    QCOMPARE(PhoneLookup::findInFile(path, "anna"), PhoneEntry{});
    QCOMPARE(openFiles(), before);
}

void TestPhoneLookup::onlyARegularFileIsRead_data()
{
    // The words matter to the test: it compares "fifo" and "folder" as a whole and tells the links
    // apart by how the text ends.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("found");
    QTest::newRow("FIFO") << QStringLiteral("fifo") << false;
    QTest::newRow("link to a FIFO") << QStringLiteral("link to fifo") << false;
    QTest::newRow("folder") << QStringLiteral("folder") << false;
    QTest::newRow("link to a folder") << QStringLiteral("link to folder") << false;
    // The link is followed and its target decides, so a directory file kept elsewhere and linked
    // here still works.
    QTest::newRow("link to a file") << QStringLiteral("link to file") << true;
}

// Anything else is as if there were no directory. A FIFO would wait for a
// writer: when the lookup has not returned in time, this test writes a line
// that matches, so that it ends, and fails.
void TestPhoneLookup::onlyARegularFileIsRead()
{
    QFETCH(QString, kind);
    QFETCH(bool, found);
    QTemporaryDir dir;
    const QString path = PhoneLookup::directoryFile(dir.path());
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    // All three link targets are made for every row, so no link dangles and a refusal comes from
    // the kind of the target, not from its absence.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString file = dir.filePath(QStringLiteral("people.txt"));
    QVERIFY(test::put(file, "1,Petrov,x\r\n"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("msvcrt_.dll")));
    else
        QVERIFY(QFile::link(kind.endsWith(QLatin1String("fifo"))     ? fifo
                            : kind.endsWith(QLatin1String("folder")) ? dir.filePath(QStringLiteral("folder"))
                                                                     : file,
                            path));
    const int before = openFiles();
    // The launch policy is needed: a deferred task would not start by itself and wait_for() would
    // never report it ready. The lambda may hold path by reference, because the future is
    // destroyed before path and waits for its thread.
    auto lookup = std::async(std::launch::async, [&] { return PhoneLookup::findInFile(path, "petr"); });
    bool waited = false;
    if (lookup.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        waited = true;
        // With O_NONBLOCK, opening a FIFO for writing fails at once when nobody is reading, so the
        // test itself cannot hang here. It succeeds when the lookup sits waiting at the other end.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            QVERIFY(::write(fd, "1,Petrov,x\n", 11) == 11);
            ::close(fd);
        }
    }
    // Collected before the verdict, so the thread has ended by the time the test can return.
    const PhoneEntry entry = lookup.get();
    QVERIFY2(!waited, "the lookup waited for the directory");
    QCOMPARE(entry.name, found ? QStringLiteral("Petrov") : QString());
    QCOMPARE(openFiles(), before);
}

void TestPhoneLookup::lookupMarksTheStreetsOfWhatItFinds()
{
    QTemporaryDir dir;
    CityData doc;
    doc.AppFolder = dir.path();
    addStreets(doc, {"Lenina", "Sadovaya"});
    FakeSearchView marks;
    PhoneLookup phone(doc, marks);
    QVERIFY(test::put(PhoneLookup::directoryFile(dir.path()),
                      cp1251(QStringLiteral("1,Anna,ул. Ленина 4\r\n2,Petrov,ул. Садовая 12\r\n"))));

    // A lookup that finds nobody leaves the map alone: no mark and no centring.
    QCOMPARE(phone.LookupPhone("nobody"), PhoneEntry{});
    QVERIFY(marks.highlighted.isEmpty());
    QVERIFY(marks.enlarged.isEmpty());

    QCOMPARE(phone.LookupPhone("2").name, QStringLiteral("Petrov"));
    QCOMPARE(marks.highlighted, QStringList{"Sadovaya"});
    // One mark with one colour, 255 in the lowest byte and 180 in the two above it, which is
    // 0xB4B4FF.
    QCOMPARE(marks.colours, QList<BgrColor>{255 | (180 << 8) | (180 << 16)});
}

void TestPhoneLookup::transliterate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("latin");
    // Runs in step with the table below: letter i becomes latin[i]. The soft sign is not among
    // these 32 and has its own row.
    const char16_t *letters = u"ёйцукенгшщзхъфывапролджэячсмитбю";
    const char *latin[] = {"yo", "iy", "ts", "u", "k", "e", "n", "g", "sh", "sch", "z", "h", "", "f", "i", "v",
                           "a",  "p",  "r",  "o", "l", "d", "j", "e", "ya", "ch",  "s", "m", "i", "t", "b", "yu"};
    for (int i = 0; i < 32; ++i) {
        const QString letter{QChar(letters[i])};
        QTest::addRow("%s", letter.toUtf8().constData()) << letter << QString::fromLatin1(latin[i]);
        // Capitals give the same small letters, so the result can be compared with a street name
        // in lower case.
        QTest::addRow("capital %s", letter.toUpper().toUtf8().constData()) << letter.toUpper()
                                                                           << QString::fromLatin1(latin[i]);
    }
    QTest::newRow("soft sign") << QStringLiteral("ь") << "";
    QTest::newRow("soft sign inside") << QStringLiteral("Гоголь") << "gogol";
    // Blanks, full stops and digits vanish, which joins the words: "ul" and "sadovaya" become one.
    QTest::newRow("an address") << QStringLiteral("ул. Садовая 12") << "ulsadovaya";
    QTest::newRow("Latin is dropped") << "Sadovaya Street 12" << "";
    // The third letter is not in the Russian alphabet, so it is left out and its neighbours close
    // up.
    QTest::newRow("other Cyrillic letters are dropped") << QStringLiteral("Київ") << "kiv";
}

void TestPhoneLookup::transliterate()
{
    QFETCH(QString, text);
    QFETCH(QString, latin);
    QCOMPARE(Transliteration::Transliterate(text), latin);
}

void TestPhoneLookup::highlightStreets_data()
{
    QTest::addColumn<QStringList>("streets");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("highlighted");
    QTest::addColumn<QList<int>>("centredOn");  // streets whose middle dot the map is centred on

    const QString sadovaya = QStringLiteral("ул. Садовая 12");
    QTest::newRow("matched and centred") << QStringList{"Lenina", "Sadovaya"} << sadovaya
                                         << QStringList{"Sadovaya"} << QList<int>{2};
    QTest::newRow("any case of the name") << QStringList{"sADOVAYA"} << sadovaya << QStringList{"sADOVAYA"}
                                          << QList<int>{1};
    // The transliterated address has no blanks, so a street name containing one cannot occur in
    // it.
    QTest::newRow("the blanks of the address are gone")
        << QStringList{"Sadovaya Street"} << sadovaya << QStringList{} << QList<int>{};
    // The address becomes "ulsadovayaugolullenina". Lenina is named last there but is street 1, so
    // it is marked first, and the map ends up on street 3.
    QTest::newRow("several: in street order, the last centred")
        << QStringList{"Lenina", "Park", "Sadovaya"} << QStringLiteral("ул. Садовая 12, угол ул. Ленина")
        << QStringList{"Lenina", "Sadovaya"} << QList<int>{1, 3};
    // Matching is by substring without word limits: "dova" lies inside "ulsadovaya".
    QTest::newRow("a name inside another word") << QStringList{"Dova"} << sadovaya << QStringList{"Dova"}
                                                << QList<int>{1};
    // The dash gives the street a single dot. Its middle dot number is then 0, which is no dot to
    // centre on, but the mark is still made.
    QTest::newRow("middle dot 0: marked, not centred") << QStringList{"-Sadovaya"} << sadovaya
                                                       << QStringList{"Sadovaya"} << QList<int>{};
    // An empty name is contained in any address and would match every time, so it has to be passed
    // over. Sadovaya keeps its number 2.
    QTest::newRow("an empty name is no street") << QStringList{"", "Sadovaya"} << sadovaya
                                                << QStringList{"Sadovaya"} << QList<int>{2};
    // Latin letters are dropped in transliteration, so the address turns into an empty text.
    QTest::newRow("a Latin address names nothing") << QStringList{"Sadovaya"} << "Sadovaya 12" << QStringList{}
                                                   << QList<int>{};
}

void TestPhoneLookup::highlightStreets()
{
    QFETCH(QStringList, streets);
    QFETCH(QString, address);
    QFETCH(QStringList, highlighted);
    QFETCH(QList<int>, centredOn);
    CityData doc;
    addStreets(doc, streets);
    FakeSearchView marks;
    PhoneLookup phone(doc, marks);

    phone.HighlightStreets(address);

    QCOMPARE(marks.highlighted, highlighted);
    QList<QPointF> expected;
    for (int s : centredOn) {
        // The second of four dots: the middle the street list centres on.
        const int d = doc.Streets[s].dots[2];
        // Ties the expected number to the rule the street list uses. For street 2 with four dots
        // each it is dot 6, at 210, 20.
        QCOMPARE(StreetRules::MiddleDot(doc, doc.Streets[s].name), d);
        expected.append(QPointF(doc.Matrix[d].dx, doc.Matrix[d].dy));
    }
    QCOMPARE(marks.enlarged, expected);
}

// Not-xor would take a mark off when drawn again: a name marked since the
// last rebuild is only centred on.
void TestPhoneLookup::aMarkedStreetIsNotDrawnAgain()
{
    CityData doc;
    // Two names that differ only in case, so the address matches both.
    addStreets(doc, {"Sadovaya", "SADOVAYA"});
    FakeSearchView marks;
    PhoneLookup phone(doc, marks);
    const QString address = QStringLiteral("ул. Садовая 12");

    phone.HighlightStreets(address);
    // Both streets match, but both names draw the first street.
    QCOMPARE(marks.highlighted, QStringList{"Sadovaya"});
    // Centring is done for each match, even where the mark is shared, hence two entries per call
    // and four after the next one.
    QCOMPARE(marks.enlarged.size(), 2);

    phone.HighlightStreets(address);
    QCOMPARE(marks.highlighted, QStringList{"Sadovaya"});
    QCOMPARE(marks.enlarged.size(), 4);

    // Once the marks are forgotten, the same address is drawn again. It adds one mark, not two, as
    // the two names still share it.
    phone.forgetMarks();
    phone.HighlightStreets(address);
    QCOMPARE(marks.highlighted, (QStringList{"Sadovaya", "Sadovaya"}));
}

// No application object is created, so nothing tested here may need widgets.
QTEST_APPLESS_MAIN(TestPhoneLookup)
#include "tst_phonelookup.moc"
