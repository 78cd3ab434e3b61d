// SPDX-License-Identifier: GPL-3.0-or-later
// moravel-data find, measure and events on small cities whose answers are
// worked out by hand: Find's walk and the phone directory, lengths and
// areas at 238 pixels to the kilometre, the day filters around a month end
// and a year end, and the exit codes.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Runs the data tool as a separate process on cities put together from byte strings, and compares
// its exit code and both output streams with results worked out by hand. Small builders each make
// one kind of record, city() joins them into a whole file, put() stores it in the test's own
// temporary folder, and run() starts the tool and collects the outcome. Nothing is converted on
// the way, so Cyrillic in a file has to be given as Windows-1251 bytes. The phone directory is
// looked for under a fixed name beside the data file, so a test controls it by what it puts in the
// same folder.
struct Run
{
    // Stays -1 for a tool that crashed. A normal exit gives 0 to 255, so a crash cannot pass for
    // one of the expected codes.
    int status = -1;
    QString out;
    QString err;
};

// Waits up to 30 seconds for the tool, collecting its output meanwhile. With stdoutFile given,
// standard output goes to that file and out stays empty.
Run run(const QStringList &args, const QString &stdoutFile = QString())
{
    QProcess p;
    if (!stdoutFile.isEmpty())
        p.setStandardOutputFile(stdoutFile);
    p.start(QStringLiteral(MORAVEL_DATA_TOOL), args);
    p.waitForFinished(30000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Replaces an existing file. The file is closed when the function returns, so a tool started
// afterwards finds the content there. The result is meant for QVERIFY: false when the file cannot
// be opened or takes fewer bytes than given.
bool put(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// Every line gets its CR LF, the last one too, so that results can be joined with + without a
// separator.
QByteArray lines(const QList<QByteArray> &body)
{
    QByteArray out;
    for (const QByteArray &l : body)
        out += l + "\r\n";
    return out;
}

// The extra fields are whole lines, tags included, and go between the tag and the coordinates.
// Titles are inserted as they are, which lets a test put a tab or code page bytes into one.
QByteArray object(const QByteArray &title, const QByteArray &tag, const QList<QByteArray> &fields = {})
{
    QList<QByteArray> body{"<object>", "<text>" + title + "</text>", "<tag>" + tag + "</tag>"};
    body += fields;
    body += {"<objx>100</objx>", "<objy>100</objy>", "</object>"};
    return lines(body);
}

// The number is what the braces of a street refer to: "{1,4}" runs from the dot written with 1 to
// the dot written with 4. Dots carry no links here, as the answers depend on their places and not
// on neighbours.
QByteArray dot(int n, int x, int y)
{
    const QByteArray number = QByteArray::number(n);
    return lines({"<dot>", "<dn>" + number + "</dn>", "<dx>" + QByteArray::number(x) + "</dx>",
                  "<dy>" + QByteArray::number(y) + "</dy>", "</dot>"});
}

// Types School (shown) and Bank (hidden), the given options, objects, dots
// and streets, and whatever else comes after the streets.
QByteArray city(const QByteArray &objects, const QByteArray &dots = {}, const QList<QByteArray> &streets = {},
                const QByteArray &rest = {}, const QList<QByteArray> &options = {})
{
    // Without options the section is still written, only empty. The closing tags stand here, so
    // the parts passed in must be complete records.
    QByteArray out = lines({"<Urbexa>", "<Version>1.5.1.0</Version>", "<CityTitle>Test</CityTitle>", "<ObjectTypes>",
                            "<ObjectType>School=school.gif</ObjectType>", "<ObjVisible>1</ObjVisible>",
                            "<ObjectType>Bank=bank.gif</ObjectType>", "<ObjVisible>0</ObjVisible>",
                            "</ObjectTypes>", "<Options>"});
    for (const QByteArray &o : options)
        out += "<option>" + o + "</option>\r\n";
    out += "</Options>\r\n<Objects>\r\n" + objects + "</Objects>\r\n<Matrix>\r\n" + dots + "</Matrix>\r\n<Streets>\r\n";
    for (const QByteArray &s : streets)
        out += "<street>" + s + "</street>\r\n";
    out += "</Streets>\r\n" + rest + "</Urbexa>\r\n";
    return out;
}

// Corners of regions and routes differ only in tags: a region wraps each pair in rPoint, a route
// writes bare pairs, asked for with an empty point name. The x tag has to come first, because the
// reader takes an rY before its rX for a field without a record.
QByteArray corners(const QList<QPoint> &points, const char *point, const char *x, const char *y)
{
    QByteArray out;
    for (const QPoint &p : points) {
        if (*point)
            out += QByteArray("<") + point + ">\r\n";
        out += QByteArray("<") + x + ">" + QByteArray::number(p.x()) + "</" + x + ">\r\n";
        out += QByteArray("<") + y + ">" + QByteArray::number(p.y()) + "</" + y + ">\r\n";
        if (*point)
            out += QByteArray("</") + point + ">\r\n";
    }
    return out;
}

// The outline is not closed by repeating the first corner: the four corners of "Square" already
// give a full square kilometre.
QByteArray region(const QByteArray &title, const QList<QPoint> &points)
{
    return lines({"<Region>", "<rTitle>" + title + "</rTitle>", "<rColor>255</rColor>", "<rFillStyle>0</rFillStyle>",
                  "<rVisible>1</rVisible>", "<rPoints>"})
           + corners(points, "rPoint", "rPointX", "rPointY") + lines({"</rPoints>", "</Region>"});
}

QByteArray route(const QByteArray &title, const QList<QPoint> &points)
{
    return lines({"<Route>", "<RouteTitle>" + title + "</RouteTitle>", "<RouteNumber>1</RouteNumber>",
                  "<RouteType>0</RouteType>", "<RouteWidth>2</RouteWidth>", "<RouteColor>255</RouteColor>",
                  "<RouteSpeed>20</RouteSpeed>", "<Coordinates>"})
           + corners(points, "", "rX", "rY") + lines({"</Coordinates>", "</Route>"});
}

// Local day counts: days since 30 December 1899, the time as the fraction,
// written with ten decimals as the program writes them.
QByteArray event(const QByteArray &title, const QByteArray &date, const QList<QByteArray> &fields = {})
{
    // The date comes first, then the title; extra fields must be inside the event, so its closing
    // tag is added last.
    QList<QByteArray> body{"<event>", "<e_date>" + date + "</e_date>", "<e_title>" + title + "</e_title>"};
    body += fields;
    body += "</event>";
    return lines(body);
}

// The tests name events by their place in this list, from 1 for Eve Dinner to 9 for Late November,
// so a new event belongs at the end or the expected numbers change. Only the first has a place,
// urgency, size, category and mood; the others show what the tool prints when those are absent.
QByteArray eventCity()
{
    // In file order, which is the list order: not by date.
    const QByteArray events =
        event("Eve Dinner", "46387.9993055556",  // 2026-12-31 23:59
              {"<e_place>Town Hall</e_place>", "<e_urgent>1</e_urgent>", "<e_size>4</e_size>",
               "<e_category>3</e_category>", "<e_mood>4</e_mood>"})
        + event("Last Year", "46386.4166666667")     // 2026-12-30 10:00
        + event("New Year", "46388")                 // 2027-01-01 00:00
        + event("Noon", "46387.5")                   // 2026-12-31 12:00
        + event("Morning", "46387.375")              // 2026-12-31 09:00
        + event("Later", "46389.3333333333")         // 2027-01-02 08:00
        + event("November", "46356.75")              // 2026-11-30 18:00
        + event("Advent", "46357.3333333333")        // 2026-12-01 08:00
        + event("Late November", "46355.4166666667"); // 2026-11-29 10:00
    return city({}, {}, {}, "<Events>\r\n" + events + "</Events>\r\n");
}

// 238 pixels are a kilometre; 100 pixels are 0.42016... km. Street 2 has
// no name; street 6 has one dot, so no length. Route 3 is 4,000,016 pixels.
QByteArray measureCity()
{
    // Dots 1 and 2 are 248 - 10 = 238 pixels apart, one kilometre, and dot 3 is another 238
    // further down. Dot 4 is 119 pixels from dot 1, half a kilometre, and dot 5 is 100. The square
    // region has the same side and so one square kilometre; the triangle cuts it in half.
    const QByteArray dots = dot(1, 10, 10) + dot(2, 248, 10) + dot(3, 248, 248) + dot(4, 129, 10) + dot(5, 110, 10);
    const QByteArray rest =
        "<Regions>\r\n" + region("Square", {{10, 10}, {248, 10}, {248, 248}, {10, 248}})
        + region("Half", {{10, 10}, {248, 10}, {248, 248}}) + "</Regions>\r\n<Routes>\r\n"
        + route("Corner", {{10, 10}, {248, 10}, {248, 248}}) + route("Short", {{10, 10}, {110, 10}})
        + route("Far", {{10, 10}, {4000026, 10}}) + "</Routes>\r\n";
    return city({}, dots,
                {"Line[1]{1,2}", "{1,2,3}", "Bend[1]{1,2,3}", "Half Way[1]{1,4}", "Short[1]{1,5}", "Single[1]{1}"},
                rest);
}

// The numbers (second field) of the lines.
QStringList numbers(const QString &out)
{
    // Empty output gives an empty list, so a filter that lets nothing pass can be compared in the
    // same way.
    QStringList n;
    for (const QString &l : out.split(u'\n', Qt::SkipEmptyParts))
        n.append(l.section(u'\t', 1, 1));
    return n;
}

} // namespace

// Each test makes its own folder and starts its own process, so no result depends on another test.
class TestDataQuery : public QObject
{
    Q_OBJECT
private slots:
    void findWalksShownObjects_data();
    void findWalksShownObjects();
    void findAsksTheDirectory_data();
    void findAsksTheDirectory();
    void measureInKilometres();
    void eventsPassTheDayFilter_data();
    void eventsPassTheDayFilter();
    void eventLineHoldsEveryField();
    void exitCodes_data();
    void exitCodes();
    void unwritableOutputIsWrongUse();
    void directoryThatIsNoFileIsMissing_data();
    void directoryThatIsNoFileIsMissing();
};

// The rows search the seven objects made in findWalksShownObjects. A result line holds the
// object's number in the file, its title and where the text was found: "Title: ..." for the title
// itself, otherwise the title, the name of the field and its value.
void TestDataQuery::findWalksShownObjects_data()
{
    QTest::addColumn<QList<QByteArray>>("options");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // With p_special=0 all shown objects are searched, with 1 only those marked special.
    const QList<QByteArray> plain{"p_special=0"};
    const QList<QByteArray> special{"p_special=1"};
    // Object 2 is of the hidden type, 4 of no type at all; 3 and 5 match
    // in other fields; 5 is the only special one.
    QTest::newRow("hidden and typeless skipped")
        << plain << QStringLiteral("post")
        << QStringLiteral("object\t1\tPost School\tTitle: Post School\n"
                          "object\t3\tLibrary\tLibrary, Description: post box here\n"
                          "object\t5\tBoard\tBoard, Unit Title: Postmaster\n");
    QTest::newRow("case of Latin and Cyrillic")
        << plain << QStringLiteral("ПОЧТА")
        << QStringLiteral("object\t6\tПочта №1\tTitle: Почта №1\n");
    QTest::newRow("a tab in a field is a blank")
        << plain << QStringLiteral("tab") << QStringLiteral("object\t7\tTab Stop\tTitle: Tab Stop\n");
    // No object has "post" after a blank, since in "post box here" it stands at the start. The
    // directory is then asked, and "Post Mortem" does not hold the blank either, so nothing is
    // printed.
    QTest::newRow("blanks of the text count") << plain << QStringLiteral(" post") << QString();
    QTest::newRow("special objects only")
        << special << QStringLiteral("post") << QStringLiteral("object\t5\tBoard\tBoard, Unit Title: Postmaster\n");
    // Object 5 holds "master" in both its unit's title and its e-mail. It is listed once, with the
    // field that comes first.
    QTest::newRow("a unit's title before its e-mail")
        << plain << QStringLiteral("master")
        << QStringLiteral("object\t5\tBoard\tBoard, Unit Title: Postmaster\n");
    QTest::newRow("e-mail of a unit")
        << plain << QStringLiteral("@mail")
        << QStringLiteral("object\t5\tBoard\tBoard, Unit Email: master@mail.example\n");
}

void TestDataQuery::findWalksShownObjects()
{
    QFETCH(QList<QByteArray>, options);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The tag "school " with a small letter and a blank at its end still counts as the shown type
    // School. The number sign is written as "\xb9" "1" in two pieces because a hex escape takes
    // every hex digit that follows, and \xb91 would be a single value too large for a char.
    const QByteArray objects =
        object("Post School", "School") + object("Post Bank", "Bank")
        + object("Library", "school ", {"<desc>post box here</desc>"}) + object("Post Stall", "Kiosk")
        + object("Board", "School",
                 {"<units>", "<unit>", "<u_title>Postmaster</u_title>", "<u_email>master@mail.example</u_email>",
                  "</unit>", "</units>", "<special>1</special>"})
        + object("\xcf\xee\xf7\xf2\xe0 \xb9" "1", "School")  // Почта №1 in the file's code page
        + object("Tab\tStop", "School");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("city.morv"));
    QVERIFY(put(file, city(objects, {}, {}, {}, options)));
    // A directory that would answer "post": never asked while an object matches.
    QVERIFY(put(dir.filePath(QStringLiteral("msvcrt_.dll")), "1,Post Mortem,x\r\n"));
    // The exit code and an empty error stream are checked along with the output: a search that
    // works must not warn either.
    const Run r = run({QStringLiteral("find"), file, text});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, expected);
}

// A directory answer is one phone line, followed by a line for each street the address names, with
// the street's number in the file. The option column says whether the directory is named on the
// command line or found beside the data.
void TestDataQuery::findAsksTheDirectory_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("option");
    QTest::addColumn<QString>("expected");

    // Three directory lines hold "petr". The one without commas is no entry, and of Petrov and
    // Petrovsky only the first in the file answers. Street 2 is marked, not 1, whose full name is
    // longer than the one in the address, nor 4, which repeats the name.
    const QString petrov = QStringLiteral("phone\t221-45-67\tPetrov\tул. Садовая 12\nstreet\t2\tSadovaya\n");
    QTest::newRow("name part, beside the file") << QStringLiteral("petr") << false << petrov;
    QTest::newRow("name part, named file") << QStringLiteral("petr") << true << petrov;
    QTest::newRow("whole telephone") << QStringLiteral("221-45-67") << true << petrov;
    // A telephone matches only as a whole, unlike a name, where a part is enough.
    QTest::newRow("part of a telephone") << QStringLiteral("221") << true << QString();
    // The entry has no name, so it can only be found by its telephone; the empty field keeps its
    // place between the tabs.
    QTest::newRow("empty name, by telephone")
        << QStringLiteral("333-00-00") << true << QStringLiteral("phone\t333-00-00\t\tул. Лесная 3\nstreet\t3\tLesnaya\n");
    // Only the first two commas separate fields. The third belongs to the address, which therefore
    // names two streets, and both are listed.
    QTest::newRow("address of two streets")
        << QStringLiteral("ivanova") << true
        << QStringLiteral("phone\t444\tIvanova\tСадовая, Лесная\nstreet\t2\tSadovaya\nstreet\t3\tLesnaya\n");
    // The address reads Sadovaya and a street has just that name, yet nothing is marked: only a
    // Cyrillic address leads to a street.
    QTest::newRow("Latin address marks nothing")
        << QStringLiteral("smith") << true << QStringLiteral("phone\t555\tSmith\tSadovaya 1\n");
    QTest::newRow("nowhere") << QStringLiteral("nobody") << true << QString();
}

void TestDataQuery::findAsksTheDirectory()
{
    QFETCH(QString, query);
    QFETCH(bool, option);
    QFETCH(QString, expected);
    // "Sadovaya Street" is not in "ulsadovaya"; the second "sadovaya" is the
    // same street for the highlight, which draws the first of the name.
    const QByteArray dots = dot(1, 10, 10) + dot(2, 248, 10) + dot(3, 248, 248);
    // The only object is a kiosk that matches none of the queries, because the directory is asked
    // only when no object was found.
    const QByteArray file = city(object("Kiosk", "School"), dots,
                                 {"Sadovaya Street[1]{1,2}", "Sadovaya[1]{1,2,3}", "Lesnaya[1]{2,3}",
                                  "sadovaya[1]{3,1}"});
    // Windows-1251, CR LF; the later Petrovsky line also holds "petr".
    const QByteArray directory =
        "100-00-00,Sidorov,\xf3\xeb. \xcb\xe5\xf1\xed\xe0\xff 1\r\n"
        "no comma here petr\r\n"
        "221-45-67,Petrov,\xf3\xeb. \xd1\xe0\xe4\xee\xe2\xe0\xff 12\r\n"
        "222-00-00,Petrovsky,\xf3\xeb. \xcb\xe5\xf1\xed\xe0\xff 2\r\n"
        "333-00-00,,\xf3\xeb. \xcb\xe5\xf1\xed\xe0\xff 3\r\n"
        "444,Ivanova,\xd1\xe0\xe4\xee\xe2\xe0\xff, \xcb\xe5\xf1\xed\xe0\xff\r\n"
        "555,Smith,Sadovaya 1\r\n";
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("city.morv"));
    QVERIFY(put(data, file));
    QStringList args{QStringLiteral("find"), data, query};
    // The same entries serve both cases: under a name of their own given with --directory, or
    // under the fixed name beside the data file.
    if (option) {
        const QString named = dir.filePath(QStringLiteral("people.txt"));
        QVERIFY(put(named, directory));
        // The file beside the data knows nobody: only the named one is read.
        QVERIFY(put(dir.filePath(QStringLiteral("msvcrt_.dll")), "1,Petrovich,x\r\n9,Smithers,y\r\n"));
        args << QStringLiteral("--directory") << named;
    } else {
        QVERIFY(put(dir.filePath(QStringLiteral("msvcrt_.dll")), directory));
    }
    const Run r = run(args);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, expected);
}

// Streets and routes are measured in kilometres, regions in square kilometres, all with three
// decimals. The nameless street 2 is left out, but the others keep their numbers, so the list goes
// from 1 to 3.
void TestDataQuery::measureInKilometres()
{
    const QByteArray file = measureCity();
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("city.morv"));
    QVERIFY(put(data, file));
    const Run r = run({QStringLiteral("measure"), data});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    // The 100 pixels of "Short" are 100 / 238 = 0.42016 km, shown as 0.420. Near 16807
    // neighbouring single precision values are 1/512 km apart, which is why the last route can be
    // off in its third decimal.
    QCOMPARE(r.out, QStringLiteral("street\t1\tLine\t1.000\n"
                                   "street\t3\tBend\t2.000\n"
                                   "street\t4\tHalf Way\t0.500\n"
                                   "street\t5\tShort\t0.420\n"
                                   "street\t6\tSingle\t0.000\n"
                                   "region\t1\tSquare\t1.000\n"
                                   "region\t2\tHalf\t0.500\n"
                                   "route\t1\tCorner\t2.000\n"
                                   "route\t2\tShort\t0.420\n"
                                   // 16806.790 km held in single precision is
                                   // 16806.7890625: the route list says 789 m.
                                   "route\t3\tFar\t16806.789\n"));
}

// The rows put a clock beside the nine events of eventCity and list which of them a filter lets
// through. The clock is fixed with --now, so the results do not depend on the day the test is run.
void TestDataQuery::eventsPassTheDayFilter_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("expected");

    // The four arguments in the order the tool gets them; further ones, such as --due, are added
    // behind.
    const auto at = [](const char *now, const char *filter) {
        return QStringList{QStringLiteral("--now"), QString::fromLatin1(now), QStringLiteral("--filter"),
                           QString::fromLatin1(filter)};
    };
    // Turns "1 4 5" into a list; an empty text gives an empty list, the form numbers() has for no
    // output.
    const auto n = [](const char *list) { return QString::fromLatin1(list).split(u' ', Qt::SkipEmptyParts); };

    // On the last day of the year, at noon; event 4 is exactly now.
    QTest::newRow("year end: all") << at("2026-12-31 12:00", "All Events") << n("1 2 3 4 5 6 7 8 9");
    // The whole calendar day counts, before and after the clock: event 5 at 09:00 is listed
    // although it is already over.
    QTest::newRow("year end: today") << at("2026-12-31 12:00", "Today's Events") << n("1 4 5");
    // Coming means later than now, on that day or after it. Event 4 is exactly now and appears
    // neither here nor among the past ones.
    QTest::newRow("year end: coming") << at("2026-12-31 12:00", "Comming Events") << n("1 3 6");
    // Event 3 at 00:00 belongs to the day that begins then. Event 6 is on 2 January, one day too
    // late.
    QTest::newRow("year end: tomorrow") << at("2026-12-31 12:00", "Tomorrow's Events") << n("3");
    QTest::newRow("year end: yesterday") << at("2026-12-31 12:00", "Yesterday's Events") << n("2");
    QTest::newRow("year end: past") << at("2026-12-31 12:00", "All Past Events") << n("2 5 7 8 9");
    // The first minute of the next year.
    QTest::newRow("new year: today") << at("2027-01-01 00:00", "Today's Events") << n("3");
    // Yesterday lies in the old year, so the day before has to be found by the calendar and not by
    // the day's number within its month or year.
    QTest::newRow("new year: yesterday") << at("2027-01-01 00:00", "Yesterday's Events") << n("1 4 5");
    QTest::newRow("new year: coming") << at("2027-01-01 00:00", "Comming Events") << n("6");
    QTest::newRow("new year: past") << at("2027-01-01 00:00", "All Past Events") << n("1 2 4 5 7 8 9");
    // The last day of November.
    QTest::newRow("month end: today") << at("2026-11-30 12:00", "Today's Events") << n("7");
    // The day after 30 November is 1 December, where event 8 lies.
    QTest::newRow("month end: tomorrow") << at("2026-11-30 12:00", "Tomorrow's Events") << n("8");
    QTest::newRow("month end: yesterday") << at("2026-11-30 12:00", "Yesterday's Events") << n("9");
    // Event 7 is on the same day at 18:00 and the clock shows 12:00, so it is still to come; only
    // event 9 has passed.
    QTest::newRow("month end: coming") << at("2026-11-30 12:00", "Comming Events") << n("1 2 3 4 5 6 7 8");
    QTest::newRow("month end: past") << at("2026-11-30 12:00", "All Past Events") << n("9");
    QTest::newRow("first of the month: yesterday")
        << at("2026-12-01 00:00", "Yesterday's Events") << n("7");
    // Due: the same minute; 23:59 is stored a little below its minute.
    QTest::newRow("due at noon") << at("2026-12-31 12:00", "All Events") + QStringList{"--due"} << n("4");
    // Both conditions must hold: event 1 is due at this minute and is also one of today's events.
    QTest::newRow("due at 23:59") << at("2026-12-31 23:59", "Today's Events") + QStringList{"--due"} << n("1");
    QTest::newRow("due at midnight") << at("2027-01-01 00:00", "All Events") + QStringList{"--due"} << n("3");
    // An event due now is not later than now, so these two conditions exclude each other.
    QTest::newRow("due and coming") << at("2026-12-31 12:00", "Comming Events") + QStringList{"--due"} << n("");
    // One minute after noon event 4 is no longer due; there is no allowance for lateness.
    QTest::newRow("due a minute late") << at("2026-12-31 12:01", "All Events") + QStringList{"--due"} << n("");
    QTest::newRow("filter defaults to all")
        << QStringList{QStringLiteral("--now"), QStringLiteral("2026-12-31 12:00")} << n("1 2 3 4 5 6 7 8 9");
}

// Compares only the numbers, so the rows stay short; the remaining fields are checked in
// eventLineHoldsEveryField.
void TestDataQuery::eventsPassTheDayFilter()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("events.morv"));
    QVERIFY(put(data, eventCity()));
    const Run r = run(QStringList{QStringLiteral("events"), data} + args);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QCOMPARE(numbers(r.out), expected);
}

void TestDataQuery::eventLineHoldsEveryField()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("events.morv"));
    QVERIFY(put(data, eventCity()));
    const Run r = run({QStringLiteral("events"), data, QStringLiteral("--now"), QStringLiteral("2027-01-01 00:00"),
                       QStringLiteral("--filter"), QStringLiteral("Yesterday's Events")});
    QCOMPARE(r.status, 0);
    // The fields are number, time, title, place, category, size, mood and urgency. For event 1 the
    // stored category 3 prints as Official, size 4 as Very Big and mood 4 as VeryBad. Events 4 and
    // 5 have none of these and show the first name of each list, an empty place and 0.
    QCOMPARE(r.out, QStringLiteral("event\t1\t2026-12-31 23:59\tEve Dinner\tTown Hall\tOfficial\tVery Big\tVeryBad\t1\n"
                                   "event\t4\t2026-12-31 12:00\tNoon\t\tPrivate\tVery Small\tVeryGood\t0\n"
                                   "event\t5\t2026-12-31 09:00\tMorning\t\tPrivate\tVery Small\tVeryGood\t0\n"));
}

// Three codes are kept apart: 0 when the command did its work, even if it found nothing, 1 when
// the data file cannot be loaded, and 2 for wrong use, which includes a file that is not there.
void TestDataQuery::exitCodes_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("said");

    // Stand for paths that are not known yet: the temporary folder exists only while exitCodes()
    // runs, which puts the real names in.
    const QString good = QStringLiteral("GOOD");
    const QString bad = QStringLiteral("BAD");
    const QString missing = QStringLiteral("MISSING");
    QTest::newRow("find: load fails") << QStringList{"find", bad, "x"} << 1 << QStringList{"Line 2"};
    QTest::newRow("measure: load fails") << QStringList{"measure", bad} << 1 << QStringList{"Line 2"};
    QTest::newRow("events: load fails") << QStringList{"events", bad} << 1 << QStringList{"Line 2"};
    QTest::newRow("find: no file") << QStringList{"find", missing, "x"} << 2 << QStringList{"no such file"};
    QTest::newRow("measure: no file") << QStringList{"measure", missing} << 2 << QStringList{"no such file"};
    QTest::newRow("events: no file") << QStringList{"events", missing} << 2 << QStringList{"no such file"};
    QTest::newRow("find: no text") << QStringList{"find", good} << 2 << QStringList{"find --help"};
    QTest::newRow("measure: two files") << QStringList{"measure", good, good} << 2 << QStringList{"measure --help"};
    // The message has to repeat the wrong name and list all six filters exactly as they must be
    // typed.
    QTest::newRow("events: unknown filter")
        << QStringList{"events", good, "--filter", "Todays Events"} << 2
        << QStringList{"Todays Events", "All Events", "Today's Events", "Comming Events", "Tomorrow's Events",
                       "Yesterday's Events", "All Past Events"};
    QTest::newRow("events: filter in other case")
        << QStringList{"events", good, "--filter", "all events"} << 2 << QStringList{"All Past Events"};
    // The form is right, but February has no 30th: the date is checked against the calendar, not
    // only by its pattern.
    QTest::newRow("events: no such day") << QStringList{"events", good, "--now", "2026-02-30 10:00"} << 2
                                         << QStringList{"2026-02-30 10:00"};
    QTest::newRow("events: seconds") << QStringList{"events", good, "--now", "2026-12-31 10:00:00"} << 2
                                     << QStringList{"YYYY-MM-DD HH:MM"};
    QTest::newRow("events: --now alone") << QStringList{"events", good, "--now"} << 2 << QStringList{"--now"};
    // A directory asked for by name must be readable. Compare directoryThatIsNoFileIsMissing,
    // where an unusable one beside the data is passed over without a message.
    QTest::newRow("find: --directory missing")
        << QStringList{"find", good, "x", "--directory", missing} << 2 << QStringList{"cannot read"};
    QTest::newRow("find: unknown option") << QStringList{"find", good, "x", "--dir", "y"} << 2
                                          << QStringList{"--dir"};
    // After "--" nothing is an option any more, so "--dir" is a text to search for, which the row
    // before shows being refused.
    QTest::newRow("find: a text like an option") << QStringList{"find", good, "--", "--dir"} << 0 << QStringList{};
    QTest::newRow("find: nothing found") << QStringList{"find", good, "zzz"} << 0 << QStringList{};
    QTest::newRow("find: empty text") << QStringList{"find", good, ""} << 0 << QStringList{};
    QTest::newRow("events: help") << QStringList{"events", "--help"} << 0 << QStringList{};
}

void TestDataQuery::exitCodes()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QStringList, said);
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.morv"));
    const QString bad = dir.filePath(QStringLiteral("bad.morv"));
    QVERIFY(put(good, city(object("Kiosk", "School"))));
    QVERIFY(put(bad, "<Urbexa>\r\n<dx>5</dx>\r\n"));
    // A directory that would answer any text: "find" of an empty text and
    // of a text in no object must still print nothing.
    QVERIFY(put(dir.filePath(QStringLiteral("msvcrt_.dll")), "1,,x\r\n"));
    // Goes by reference, as the entries are replaced in place. No file is ever made under the
    // third name.
    for (QString &a : args) {
        if (a == QLatin1String("GOOD"))
            a = good;
        else if (a == QLatin1String("BAD"))
            a = bad;
        else if (a == QLatin1String("MISSING"))
            a = dir.filePath(QStringLiteral("missing.morv"));
    }
    const Run r = run(args);
    QCOMPARE(r.status, status);
    for (const QString &s : said)
        QVERIFY2(r.err.contains(s), qPrintable(r.err));
    // Help is the one successful row that prints something; the others find nothing and must stay
    // silent.
    if (status == 0 && args.last() != QLatin1String("--help"))
        QCOMPARE(r.out, QString());
    // On failure everything goes to the error stream, so a script reading the output never gets a
    // part of a result.
    if (status != 0)
        QCOMPARE(r.out, QString());
}

// A result that could not be written must not end with code 0, or a caller would take a cut-off
// list for a whole one.
void TestDataQuery::unwritableOutputIsWrongUse()
{
    // A Linux device on which every write fails as if the disk were full; other systems may lack
    // it.
    if (!QFile::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full");
    QTemporaryDir dir;
    const QString events = dir.filePath(QStringLiteral("events.morv"));
    const QString measured = dir.filePath(QStringLiteral("measured.morv"));
    QVERIFY(put(events, eventCity()));
    QVERIFY(put(measured, measureCity()));
    for (const QStringList &args : {QStringList{QStringLiteral("events"), events},
                                    QStringList{QStringLiteral("measure"), measured}}) {
        const Run r = run(args, QStringLiteral("/dev/full"));
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(QStringLiteral("cannot write")), qPrintable(r.err));
    }
}

void TestDataQuery::directoryThatIsNoFileIsMissing_data()
{
    QTest::addColumn<QString>("kind");
    // Opening a FIFO for reading normally waits until someone opens it for writing, which nobody
    // does here.
    QTest::newRow("FIFO") << QStringLiteral("fifo");
    // Reading /dev/zero never reaches an end, so a tool that reads the whole file would fill its
    // memory.
    QTest::newRow("link to /dev/zero") << QStringLiteral("zero");
    QTest::newRow("folder") << QStringLiteral("folder");
}

// Find with no object matching asks the directory beside the file: one that
// is no regular file answers nothing. The tool is given little memory and
// little time, so that a read without end fails the test instead of the
// machine.
void TestDataQuery::directoryThatIsNoFileIsMissing()
{
    QFETCH(QString, kind);
    if (kind == QLatin1String("zero") && !QFile::exists(QStringLiteral("/dev/zero")))
        QSKIP("no /dev/zero");
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("city.morv"));
    // The kiosk does not match "petr", so the lookup goes on to the directory, which is what this
    // test needs.
    QVERIFY(put(data, city(object("Kiosk", "School"))));
    const QString directory = dir.filePath(QStringLiteral("msvcrt_.dll"));
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(directory).constData(), 0600), 0);
    else if (kind == QLatin1String("zero"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), directory));
    else
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("msvcrt_.dll")));
    // Uses a process of its own instead of run(), because it needs the memory limit and a shorter
    // wait.
    QProcess p;
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORAVEL_ADDRESS_SANITIZER
#endif
#endif
#if !defined(__SANITIZE_ADDRESS__) && !defined(MORAVEL_ADDRESS_SANITIZER)
    // A sanitizer's shadow memory needs more address space than this.
    p.setChildProcessModifier([] {
        // Two gigabytes of address space, as soft and hard limit. The type of the first operand
        // matters: 2 << 30 overflows an int. The function runs in the child between fork and exec,
        // so it limits the tool and not the test.
        const rlimit memory{rlim_t(2) << 30, rlim_t(2) << 30};
        ::setrlimit(RLIMIT_AS, &memory);
    });
#endif
    p.start(QStringLiteral(MORAVEL_DATA_TOOL), {QStringLiteral("find"), data, QStringLiteral("petr")});
    const bool finished = p.waitForFinished(10000);
    // The tool is stopped before the check below, because a failing QVERIFY2 leaves the function
    // at once and would destroy the QProcess while it is still running.
    if (!finished) {
        p.kill();
        p.waitForFinished();
    }
    QVERIFY2(finished, "the lookup waited for the directory");
    // Catches a tool that ended in time only because it ran out of memory and crashed.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    // Same outcome as a search that finds nothing: code 0 and not a word on either stream.
    QCOMPARE(p.readAllStandardOutput(), QByteArray());
    QCOMPARE(p.readAllStandardError(), QByteArray());
}

// No display is needed: the test only starts processes and compares bytes. The moc file follows
// because the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestDataQuery)
#include "tst_dataquery.moc"
