// SPDX-License-Identifier: GPL-3.0-or-later
// The city search without a window: folding, matching and ranking, every
// kind of record, the counts per kind and the phone directory's index
// against the lookup's own reading of the file.
#include "document/citydata.h"
#include "document/textcodec.h"
#include "objects/phonelookup.h"
#include "search/citysearch.h"
#include "search/directoryindex.h"
#include "search/searchfold.h"
#include "search/textindex.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include <sys/stat.h>

using namespace moravel;

namespace {

// A document without the one empty record a new one has in each array.
void empty(CityData &doc)
{
    // After this the first record appended is number 1, which the tests rely on when they use
    // doc.Objects[1] or expect the id 1.
    doc.Objects.reset(0);
    doc.Streets.reset(0);
    doc.Regions.reset(0);
    doc.Routes.reset(0);
    doc.Matrix.reset(0);
    doc.ObjectTypes.reset(0);
    doc.Events.reset(0);
}

// Titles of the index's records, best first, each record one title field.
QStringList ranked(const QStringList &titles, const QString &query)
{
    TextIndex index;
    for (const QString &t : titles) {
        // A field goes to the record added last, so the record has to come first. Records are
        // numbered from 0 in this order, which lets the loop below use the number as an index into
        // titles.
        index.addRecord();
        index.addField(0, t);
    }
    // The query is folded by the same rules as the fields. That is how Latin letters find Cyrillic
    // titles and the other way round.
    std::vector<TextIndex::Match> found = index.search(SearchFold::words(query));
    // The sort has to be stable: titles with equal scores stay in the order the index returned
    // them, which a row of ranking_data checks.
    std::stable_sort(found.begin(), found.end(),
                     [](const TextIndex::Match &a, const TextIndex::Match &b) { return a.score > b.score; });
    QStringList out;
    for (const TextIndex::Match &m : found)
        out << titles.at(int(m.record));
    return out;
}

// A phone directory in Windows-1251 with the awkward lines the tests need: one without a comma,
// one with an empty name, one whose address holds a comma itself, and a last line with neither
// address nor line end. Of its seven lines six are entries, a number the tests below repeat.
QByteArray directoryBytes()
{
    return TextCodec::encodeCp1251(QStringLiteral("221-45-67,Petrov,ул. Садовая 12\r\n"
                                                  "111-11-11,Иванова Анна,ул. Лесная 3\r\n"
                                                  "no comma at all\r\n"
                                                  "222-22-22,,пр. Мира 1\r\n"
                                                  "333-33-33,Иванов Пётр,ул. Речная 7, кв. 2\r\n"
                                                  "444-44-44,Post Office,ул. Садовая 1\r\n"
                                                  "555,Sidorov"));
}

// The entries matching the query, in the order the index returns them and not ranked by score.
QList<PhoneEntry> directoryHits(const DirectoryIndex &directory, const QString &query)
{
    QList<PhoneEntry> out;
    for (const TextIndex::Match &m : directory.index().search(SearchFold::words(query)))
        out << directory.entry(int(m.record));
    return out;
}

} // namespace

// The macro specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(PhoneEntry)

class TestCitySearch : public QObject
{
    Q_OBJECT
private slots:
    void folding_data();
    void folding();
    void matching_data();
    void matching();
    void ranking_data();
    void ranking();
    void titleAboveOtherFields();
    void everyKindFound();
    void countsPerKind();
    void rowsReadTheRecordsAgain();
    void directoryHoldsWhatTheLookupFinds_data();
    void directoryHoldsWhatTheLookupFinds();
    void directoryEntriesAreTheLookupsLines();
    void directoryOnlyFromARegularFile();
    void directoryRowsAreReadFromTheFile();
    void directoryLoadingIsSaid();
};

void TestCitySearch::folding_data()
{
    QTest::addColumn<QString>("text");
    // The folded text is UTF-8 bytes, not a QString, so the letters that stay outside Latin take
    // more than one byte in the expected value.
    QTest::addColumn<QByteArray>("folded");
    QTest::newRow("latin cased") << "Main POST" << QByteArray("main post");
    QTest::newRow("cyrillic to latin, blanks and digits kept") << QStringLiteral("Ул. Садовая 12") << QByteArray("ul. sadovaya 12");
    QTest::newRow("capital yo") << QStringLiteral("Ёлка") << QByteArray("yolka");
    QTest::newRow("soft sign dropped, hard sign empty") << QStringLiteral("Ильич подъезд") << QByteArray("ilich podezd");
    // One Cyrillic letter can become several Latin ones, so a folded text may be longer than its
    // source and positions in the two do not correspond.
    QTest::newRow("several latin letters") << QStringLiteral("Щука Цех Ящик") << QByteArray("schuka tseh yaschik");
    // The last letter has no Latin form in the table, yet it is still lower-cased, so that its
    // case does not matter in a search.
    QTest::newRow("other letters lower-cased, kept") << QStringLiteral("ÄRGER Ї") << QByteArray("ärger ї");
    // Without this a tab would glue two words together, and the second would lose its word start.
    QTest::newRow("tab parts words") << "a\tb" << QByteArray("a b");
}

void TestCitySearch::folding()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, folded);
    QCOMPARE(SearchFold::fold(text), folded);
}

void TestCitySearch::matching_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("found");
    QTest::newRow("latin case") << "Post Office" << "pOST" << true;
    QTest::newRow("cyrillic case") << QStringLiteral("САДОВАЯ") << QStringLiteral("садов") << true;
    QTest::newRow("latin finds cyrillic") << QStringLiteral("Садовая улица") << "sad" << true;
    QTest::newRow("cyrillic finds latin") << "Sadovaya" << QStringLiteral("Сад") << true;
    QTest::newRow("cyrillic finds cyrillic through latin") << QStringLiteral("Иванов") << QStringLiteral("ива") << true;
    QTest::newRow("substring inside a word") << "Compost" << "post" << true;
    QTest::newRow("words in any order") << "Main Post Office" << "office main" << true;
    QTest::newRow("every word needed") << "Main Post Office" << "office bank" << false;
    QTest::newRow("blanks around words") << "Main Post" << "  post   " << true;
    // The blank stays in the folded field, so a query word cannot reach across it.
    QTest::newRow("words are not joined") << "Post Office" << "postoffice" << false;
    QTest::newRow("yo written yo") << QStringLiteral("Пётр Ёлкин") << "yolkin" << true;
    // The first letter of the field folds to yo and that of the query to e. The search therefore
    // looks for elkin in yolkin and finds nothing.
    QTest::newRow("e is not yo") << QStringLiteral("Ёлкин") << QStringLiteral("елкин") << false;
    // A query of blanks gives no words. It must match nothing, although the rule that every word
    // is found would hold for any record.
    QTest::newRow("no word no match") << "Post" << "   " << false;
    QTest::newRow("not there") << "Bakery" << "post" << false;
}

void TestCitySearch::matching()
{
    QFETCH(QString, field);
    QFETCH(QString, query);
    QFETCH(bool, found);
    // The one title is either ranked or not, so the size of the list tells whether it matched.
    QCOMPARE(ranked({field}, query).size(), found ? 1 : 0);
}

void TestCitySearch::ranking_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("best");
    // The records are added worst first, so that the expected order can only come from the scores.
    QTest::newRow("title start, word start, inside") << QStringList{"Compost Heap", "Main Post", "Post Office"} << "post"
                                                     << QStringList{"Post Office", "Main Post", "Compost Heap"};
    QTest::newRow("a word start later in the title beats an inner match first")
        << QStringList{"Lampost Post", "Lampost"} << "post" << QStringList{"Lampost Post", "Lampost"};
    // The titles fold to koleso and lesnaya: les lies inside the first and at the start of the
    // second.
    QTest::newRow("cyrillic word start") << QStringList{QStringLiteral("Колесо"), QStringLiteral("Лесная")}
                                         << "les" << QStringList{QStringLiteral("Лесная"), QStringLiteral("Колесо")};
    // In Workshop Mall only mall starts a word, as shop sits inside workshop. In Big Mall Shop
    // both words do, which outweighs the order of the records.
    QTest::newRow("both words at word starts beat one inside")
        << QStringList{"Workshop Mall", "Big Mall Shop"} << "mall shop" << QStringList{"Big Mall Shop", "Workshop Mall"};
    // The expected order is deliberately not alphabetical, so sorting equal scores by title would
    // fail here.
    QTest::newRow("equal scores keep record order") << QStringList{"Post B", "Post A"} << "post"
                                                    << QStringList{"Post B", "Post A"};
}

void TestCitySearch::ranking()
{
    QFETCH(QStringList, titles);
    QFETCH(QString, query);
    QFETCH(QStringList, best);
    QCOMPARE(ranked(titles, query), best);
}

void TestCitySearch::titleAboveOtherFields()
{
    CityData doc;
    empty(doc);
    CityObject bakery;
    bakery.text = QStringLiteral("Bakery");
    bakery.desc = QStringLiteral("Post box at the door");
    CityObject post;
    post.text = QStringLiteral("Post Office");
    // The bakery comes first, so record order alone would put it above the post office. Only the
    // higher score of a title match turns them round.
    doc.Objects.append(bakery);
    doc.Objects.append(post);
    CitySearch search(doc);
    search.rebuild();
    const SearchResults r = search.search(u"post");
    // Both hits are objects and hits are grouped by kind, hence one group.
    QCOMPARE(r.groups.size(), 1);
    const QList<SearchHit> &hits = r.groups.front().hits;
    QCOMPARE(hits.size(), 2);
    QCOMPARE(hits[0].title, QStringLiteral("Post Office"));
    QCOMPARE(hits[1].title, QStringLiteral("Bakery"));
    // What matched is shown for a field other than the title.
    QCOMPARE(hits[1].detail, QStringLiteral("Description: Post box at the door"));
}

void TestCitySearch::everyKindFound()
{
    CityData doc;
    empty(doc);
    // From here on each kind gets one record with the searched word, in the title for some and in
    // another field for the rest, so that the indexing of both is covered.
    ObjectType type;
    type.ObjName = QStringLiteral("Zebra crossings");
    doc.ObjectTypes.append(type);
    CityObject o;
    o.text = QStringLiteral("Kiosk");
    o.tel = QStringLiteral("zebra@example.org");
    Unit u;
    u.u_title = QStringLiteral("Ground floor");
    // Only this field of the unit matches. The unit is found as a record of its own and adds
    // nothing to the count of objects.
    u.u_appt = QStringLiteral("Zebra room");
    o.units.append(u);
    doc.Objects.append(o);
    CityObject deleted;
    // A title of blanks marks a deleted object. Its description matches the query, so the object
    // count of 1 below shows that it is left out.
    deleted.text = QStringLiteral("  ");
    deleted.desc = QStringLiteral("zebra");
    doc.Objects.append(deleted);
    Street s;
    s.name = QStringLiteral("Zebrovaya");
    doc.Streets.append(s);
    Region reg;
    // Folds to zebra, so the Latin query finds it.
    reg.rTitle = QStringLiteral("Зебра");
    doc.Regions.append(reg);
    Route route;
    route.RouteTitle = QStringLiteral("Circle");
    route.RouteNumber = 7;
    route.RouteDescription = QStringLiteral("past the zebra");
    doc.Routes.append(route);
    CityEvent ev;
    ev.e_title = QStringLiteral("Fair");
    ev.e_place = QStringLiteral("Zebra Square");
    doc.Events.append(ev);
    // These counts, not the length of the arrays, say how many records are valid. They must be set
    // by hand, as appending does not do it here.
    doc.RegionCount = 1;
    doc.RouteCount = 1;
    doc.EventCount = 1;
    // Records past the counts are none.
    doc.Routes.append(route);
    doc.Events.append(ev);

    CitySearch search(doc);
    // The records have to be in place before this call, which indexes them. The directory is
    // handed over separately afterwards.
    search.rebuild();
    search.setDirectory(std::make_shared<const DirectoryIndex>(TextCodec::encodeCp1251(
                            QStringLiteral("1,Zebrin,ул. Садовая 1\r\n2,Зебрина,x\r\n"))),
                        false);
    const SearchResults r = search.search(u"zebr");
    QCOMPARE(r.count(SearchKind::Object), 1);
    QCOMPARE(r.count(SearchKind::Unit), 1);
    QCOMPARE(r.count(SearchKind::ObjectType), 1);
    QCOMPARE(r.count(SearchKind::Street), 1);
    QCOMPARE(r.count(SearchKind::Region), 1);
    QCOMPARE(r.count(SearchKind::Route), 1);
    QCOMPARE(r.count(SearchKind::Event), 1);
    // One name is written in Latin and one in Cyrillic, and both start with zebr once folded.
    QCOMPARE(r.count(SearchKind::Directory), 2);
    QCOMPARE(r.groups.size(), 8);
    for (const SearchGroup &g : r.groups) {
        // The call passes no limit, and with at most two matches per kind no hit is held back.
        QCOMPARE(g.hits.size(), g.count);
        QVERIFY2(!g.hits.front().title.isEmpty(), qPrintable(CitySearch::kindName(g.kind)));
    }
    // The unit is unit 1 of object 1; the route found by its number too.
    for (const SearchGroup &g : r.groups)
        if (g.kind == SearchKind::Unit)
            QCOMPARE((QList<int>{g.hits[0].id, g.hits[0].sub}), (QList<int>{1, 1}));
    // The number and the title are separate fields, so the words of one query may be found in
    // different fields of the same record.
    QCOMPARE(search.search(u"7 circle").count(SearchKind::Route), 1);
}

void TestCitySearch::countsPerKind()
{
    CityData doc;
    empty(doc);
    for (int i = 1; i <= 20; ++i) {
        CityObject o;
        o.text = QStringLiteral("Shop %1").arg(i);
        doc.Objects.append(o);
    }
    Street s;
    // Shopping begins with the query shop just as the objects' titles do, while lane occurs in no
    // other record.
    s.name = QStringLiteral("Shopping Lane");
    doc.Streets.append(s);
    CitySearch search(doc);
    search.rebuild();
    // The second argument limits the hits listed for each kind, not the count: 20 objects match
    // and 8 are listed.
    const SearchResults r = search.search(u"shop", 8);
    QCOMPARE(r.groups.size(), 2);
    // The objects' titles start with the word, the street's too: equal
    // best scores keep the kinds' order.
    QCOMPARE(r.groups[0].kind, SearchKind::Object);
    QCOMPARE(r.groups[0].count, 20);
    QCOMPARE(r.groups[0].hits.size(), 8);
    // All the shops score the same, so the first record leads.
    QCOMPARE(r.groups[0].hits.front().title, QStringLiteral("Shop 1"));
    QCOMPARE(r.groups[1].count, 1);
    // A better street than every object puts its group first.
    QCOMPARE(search.search(u"shop lane").groups.front().kind, SearchKind::Street);
}

void TestCitySearch::rowsReadTheRecordsAgain()
{
    CityData doc;
    empty(doc);
    CityObject o;
    o.text = QStringLiteral("Mill");
    doc.Objects.append(o);
    // The search keeps using the document after its construction, as the change below shows, so
    // doc has to outlive it.
    CitySearch search(doc);
    search.rebuild();
    // Changed without a rebuild. The index still finds the object by the old word, but the title
    // of the hit is read from the record at search time.
    doc.Objects[1].text = QStringLiteral("Mill Museum");
    QCOMPARE(search.search(u"mill").groups.front().hits.front().title, QStringLiteral("Mill Museum"));
    search.rebuild();
    // A word that is new in a record can be counted on only after a rebuild.
    QCOMPARE(search.search(u"museum").count(SearchKind::Object), 1);
}

void TestCitySearch::directoryHoldsWhatTheLookupFinds_data()
{
    QTest::addColumn<QString>("query");
    // These queries are plain ASCII, as fromLatin1 needs. The Cyrillic ones follow as rows of
    // their own.
    for (const char *q : {"221-45-67", "petr", "PETROV", "221", "555", "sidorov", "222-22-22", "post office",
                          "office", "nobody", "ul.", "3"})
        QTest::newRow(q) << QString::fromLatin1(q);
    QTest::newRow("cyrillic name") << QStringLiteral("ива");
    QTest::newRow("cyrillic capital") << QStringLiteral("ИВАНОВ");
    QTest::newRow("name with blank") << QStringLiteral("Иванова Анна");
}

// Whatever line the lookup finds first, the index finds among its rows;
// where the index finds nothing, neither does the lookup.
void TestCitySearch::directoryHoldsWhatTheLookupFinds()
{
    QFETCH(QString, query);
    const QByteArray bytes = directoryBytes();
    const DirectoryIndex directory(bytes);
    // The lookup returns a single line, while the index returns all that match. The test therefore
    // asks whether the one is among the others, not whether they are equal.
    const PhoneEntry lookup = PhoneLookup::findIn(bytes, query);
    const QList<PhoneEntry> hits = directoryHits(directory, query);
    // An empty entry means that the lookup found nothing. The index may still have hits then, so
    // there is nothing to compare.
    if (lookup == PhoneEntry())
        return;
    QVERIFY2(hits.contains(lookup), qPrintable(lookup.name + u'|' + lookup.telephone));
}

void TestCitySearch::directoryEntriesAreTheLookupsLines()
{
    const QByteArray bytes = directoryBytes();
    const DirectoryIndex directory(bytes);
    // The line without a comma is no entry.
    QCOMPARE(directory.entryCount(), 6);
    // The expected entries are made without the index: the file is decoded as a whole, cut at its
    // line ends, and each line with a comma is split by the lookup's own function.
    const QStringList lines = TextCodec::decode(bytes.constData(), bytes.size(), TextCodec::Cp1251).split(QStringLiteral("\r\n"));
    QList<PhoneEntry> expected;
    for (const QString &line : lines)
        if (line.contains(u','))
            expected << PhoneLookup::splitLine(line);
    // Entries are numbered in file order with the line without a comma passed over, so the numbers
    // run on without a gap.
    for (int i = 0; i < directory.entryCount(); ++i)
        QCOMPARE(directory.entry(i), expected.at(i));
    // The address keeps its commas; Latin finds the Cyrillic name.
    QCOMPARE(directoryHits(directory, "rechnaya").value(0).address, QStringLiteral("ул. Речная 7, кв. 2"));
    // The folded query is also the beginning of ivanova, so both the third and the first of these
    // names in the file's order of surnames match.
    QCOMPARE(directoryHits(directory, "ivanov").size(), 2);
    // A UTF-8 file behind its byte-order mark reads the same.
    const QByteArray utf8 = QByteArray("\xEF\xBB\xBF") + lines.join(QStringLiteral("\n")).toUtf8();
    // Besides the encoding the line ends differ, a bare line feed in place of carriage return and
    // line feed. Neither may change the entries or their numbers.
    const DirectoryIndex fromUtf8(utf8);
    QCOMPARE(fromUtf8.entryCount(), 6);
    for (int i = 0; i < fromUtf8.entryCount(); ++i)
        QCOMPARE(fromUtf8.entry(i), expected.at(i));
    QCOMPARE(directoryHits(fromUtf8, QStringLiteral("ИВА")).size(), 2);
}

void TestCitySearch::directoryOnlyFromARegularFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("msvcrt_.dll"));
    // The file does not exist yet, and read() answers with a null pointer.
    QVERIFY(!DirectoryIndex::read(file));
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Never opened, so nothing waits for a writer.
    QVERIFY(!DirectoryIndex::read(fifo));
    QVERIFY(!DirectoryIndex::read(dir.path()));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(directoryBytes());
    // Closing writes out what QFile still buffers; otherwise read() could see an empty or partial
    // file.
    f.close();
    const auto directory = DirectoryIndex::read(file);
    QVERIFY(directory);
    QCOMPARE(directory->entryCount(), 6);
}

// Read from a file, the index keeps where the lines lie, not the file: a
// row is read again from it, only while it is the regular file indexed.
void TestCitySearch::directoryRowsAreReadFromTheFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("msvcrt_.dll"));
    QString text;
    // arg() replaces all three places in the line with the same number, 100 to 299. Each row can
    // thus be told from its neighbours, and entry 57 must be number 157.
    for (int n = 0; n < 200; ++n)
        text += QStringLiteral("%1-45-67,Иванов Пётр %1,ул. Садовая %1\r\n").arg(100 + n);
    const QByteArray bytes = TextCodec::encodeCp1251(text) + directoryBytes();
    {
        // The block ends the life of f, which closes the file and puts all its bytes on disk
        // before it is indexed.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const auto directory = DirectoryIndex::read(file);
    QVERIFY(directory);
    // The same bytes indexed from memory serve as the reference for every row read back from the
    // file.
    const DirectoryIndex inMemory(bytes);
    QCOMPARE(directory->entryCount(), inMemory.entryCount());
    std::vector<quint32> all;
    for (int i = 0; i < directory->entryCount(); ++i)
        all.push_back(quint32(i));
    // Reads many rows in one call, while entry() below fetches a single one. Both ways are
    // checked.
    const QList<PhoneEntry> read = directory->entries(all);
    for (int i = 0; i < directory->entryCount(); ++i)
        QCOMPARE(read.at(i), inMemory.entry(i));
    QCOMPARE(directory->entry(57).name, QStringLiteral("Иванов Пётр 157"));
    // Smaller than the texts it finds, as the lookup would hold them.
    qsizetype texts = 0;
    // Counts two bytes for each UTF-16 unit and leaves out the overhead of the strings, so the
    // bound the index has to stay under is a low one.
    for (const PhoneEntry &e : read)
        texts += (e.telephone.size() + e.name.size() + e.address.size()) * qsizetype(sizeof(QChar));
    QVERIFY2(directory->memoryBytes() < texts, qPrintable(QStringLiteral("%1 of %2").arg(directory->memoryBytes()).arg(texts)));

    // Another file of the same size put in its place, or the file written
    // anew: no row shows a line of it.
    const QString other = dir.filePath(QStringLiteral("other"));
    {
        QFile f(other);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Both surnames have six letters, one byte each in Windows-1251, so the new file is
        // exactly as long as the old one and its size cannot give it away.
        f.write(TextCodec::encodeCp1251(text.replace(QStringLiteral("Иванов"), QStringLiteral("Петров"))) + directoryBytes());
    }
    QCOMPARE(QFileInfo(other).size(), qint64(bytes.size()));
    // The POSIX call replaces an existing target, which QFile::rename refuses to do.
    QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()) == 0);
    // The new file has a readable line at this very place, so an empty entry shows that the
    // exchange was noticed.
    QCOMPARE(directory->entry(57), PhoneEntry());
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("1,Other,x\r\n");
    }
    QCOMPARE(directory->entry(57), PhoneEntry());
    // Nor is a FIFO put there opened.
    QVERIFY(QFile::remove(file));
    // Opening a FIFO for reading waits for a writer, and none ever comes here, so an attempt to
    // open it would hang the test.
    QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    QCOMPARE(directory->entry(57), PhoneEntry());
}

void TestCitySearch::directoryLoadingIsSaid()
{
    CityData doc;
    empty(doc);
    CitySearch search(doc);
    search.rebuild();
    // No directory is there yet and the flag says that one is on its way. A search must work in
    // this state and pass the flag on in its results.
    search.setDirectory(nullptr, true);
    QVERIFY(search.search(u"x").directoryLoading);
    search.setDirectory(std::make_shared<const DirectoryIndex>(directoryBytes()), false);
    const SearchResults r = search.search(u"x");
    // The flag follows the latest call of setDirectory.
    QVERIFY(!r.directoryLoading);
}

// Nothing here needs fonts or windows, so a core application without a GUI is enough and the test
// runs without a display.
QTEST_GUILESS_MAIN(TestCitySearch)
#include "tst_citysearch.moc"
