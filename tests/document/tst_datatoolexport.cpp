// SPDX-License-Identifier: GPL-3.0-or-later
// moravel-data geojson, ics and csv as a script runs them: a small data
// file in, the open formats out, and every exit code with what it leaves
// behind.
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds a city file small enough to check by hand, runs the data tool on it as a child process
// and compares exit code, both output streams and files on disk with values worked out beforehand.
// Control passes from a test slot through run(), which starts the tool and returns a Run, while
// put() and get() write the inputs and fetch the results. initTestCase comes first: it writes a
// good and a damaged city into one temporary folder, and the other slots take those paths from
// members. Exact numbers in the slots depend on the coordinates in smallCity(), so the two must
// change together.
struct Run
{
    // The tool's exit code, or -1 after a crash, which equals none of the codes the tests expect
    // (0, 1 and 2).
    int status = -1;
    // Kept as raw bytes, because it is compared byte for byte with files that may start with a
    // byte order mark.
    QByteArray out;
    QString err;
};

// Arguments go to the tool as a list with no shell between, so blanks and quotes in paths need no
// escaping. The call blocks until the tool ends, for 60 seconds at the longest.
Run run(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(MORAVEL_DATA_TOOL), args);
    p.waitForFinished(60000);
    // An exit code means something only after a normal exit, so a crash is turned into -1 here.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            QString::fromUtf8(p.readAllStandardError())};
}

// Opening with WriteOnly empties a file that is already there. True needs every byte accepted; the
// file is closed when f goes out of scope, so a tool started afterwards finds it complete.
bool put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened gives the text <missing>, so a failed comparison tells it apart
// from a file that exists but is empty.
QByteArray get(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A city worked out by hand: street dots 238 pixels (a kilometre) apart, a
// square region of side 238, the route (10, 10), (248, 10), (248, 248), an
// object whose name has a comma and quotes, two events of which one names
// that object as its place. No icons folder: icons keep 32 x 32.
QByteArray smallCity()
{
    QByteArray f = "<Urbexa>\r\n<Version>1.5.1.0</Version>\r\n<CityTitle>Test City</CityTitle>\r\n";
    // The object below carries the tag Shop, which must match this type's name; the csv test
    // expects it in the type column.
    f += "<ObjectTypes>\r\n    <ObjectType>Shop=shop.gif</ObjectType>\r\n    <ObjVisible>1</ObjVisible>\r\n"
         "</ObjectTypes>\r\n<Options>\r\n</Options>\r\n<Objects>\r\n";
    // The five high bytes are Cyrillic letters in a single-byte code page; the exports must give
    // them as ten bytes of UTF-8. The position is the icon's corner: with a 32 x 32 icon the
    // centre is 1184 + 16 = 1200 and 884 + 16 = 900.
    f += "    <object>\r\n        <text>Shop \"Morning\", No. 1</text>\r\n        <tag>Shop</tag>\r\n"
         "        <desc>Bread, milk; \xf1\xe0\xf5\xe0\xf0</desc>\r\n        <units>\r\n            <unit>\r\n"
         "                <u_title>Bakery</u_title>\r\n                <u_tel>1-2</u_tel>\r\n            </unit>\r\n"
         "        </units>\r\n        <objx>1184</objx>\r\n        <objy>884</objy>\r\n    </object>\r\n";
    f += "</Objects>\r\n<Matrix>\r\n";
    // Two steps of 238 at the same height, so a street through all three dots is 2 km long.
    const int xs[] = {1000, 1238, 1476};
    // Dots are numbered from 1, and the street below refers to them by these numbers.
    for (int i = 0; i < 3; ++i)
        f += "    <dot>\r\n       <dn>" + QByteArray::number(i + 1) + "</dn>\r\n       <dx>"
             + QByteArray::number(xs[i]) + "</dx>\r\n       <dy>900</dy>\r\n    </dot>\r\n";
    // Name, thickness in square brackets, then the dot numbers in braces: here thickness 1 through
    // dots 1, 2 and 3.
    f += "</Matrix>\r\n<Streets>\r\n    <street>Sadovaya[1]{1,2,3}</street>\r\n</Streets>\r\n";
    f += "<Regions>\r\n    <Region>\r\n        <rTitle>Square</rTitle>\r\n        <rColor>255</rColor>\r\n"
         "        <rFillStyle>0</rFillStyle>\r\n        <rVisible>1</rVisible>\r\n        <rPoints>\r\n";
    // Four corners, with the first not repeated at the end. 238 by 238 pixels is 1 km by 1 km,
    // hence the expected area of 1.0.
    const int corners[4][2] = {{1000, 900}, {1238, 900}, {1238, 1138}, {1000, 1138}};
    for (const auto &c : corners)
        f += "            <rPoint>\r\n                <rPointX>" + QByteArray::number(c[0])
             + "</rPointX>\r\n                <rPointY>" + QByteArray::number(c[1])
             + "</rPointY>\r\n            </rPoint>\r\n";
    f += "        </rPoints>\r\n    </Region>\r\n</Regions>\r\n";
    // X and Y alternate in one flat list. The legs are 248 - 10 = 238 across and 238 down, 2 km
    // together.
    f += "<Routes>\r\n    <Route>\r\n        <RouteTitle>Bus 3</RouteTitle>\r\n        <RouteType>0</RouteType>\r\n"
         "        <RouteWidth>2</RouteWidth>\r\n        <RouteColor>0</RouteColor>\r\n        <Coordinates>\r\n"
         "            <rX>10</rX>\r\n            <rY>10</rY>\r\n            <rX>248</rX>\r\n            <rY>10</rY>\r\n"
         "            <rX>248</rX>\r\n            <rY>248</rY>\r\n        </Coordinates>\r\n    </Route>\r\n</Routes>\r\n";
    // The date is a day count whose fraction is the time of day: 36894.5 is noon on 3 January
    // 2001. The place must repeat the object's text exactly, since the event gets its coordinates
    // through that name.
    f += "<Events>\r\n    <event>\r\n        <e_date>36894.5</e_date>\r\n        <e_title>Fair, big</e_title>\r\n"
         "        <e_urgent>1</e_urgent>\r\n        <e_category>5</e_category>\r\n"
         "        <e_place>Shop \"Morning\", No. 1</e_place>\r\n    </event>\r\n";
    // Place, urgency and category are left out on purpose of the checks below: this event must
    // export with a null geometry and without a PRIORITY line. 36895 is midnight on 4 January
    // 2001.
    f += "    <event>\r\n        <e_date>36895</e_date>\r\n        <e_title>Walk</e_title>\r\n    </event>\r\n";
    f += "</Events>\r\n</Urbexa>\r\n";
    return f;
}

QByteArray brokenCity()
{
    return "<Urbexa>\r\n<Matrix>\r\n<dot>\r\n<dx>5</dx>\r\n";
}

} // namespace

// Qt Test runs the slots in the order declared, and a slot with a _data partner once per row. They
// share one folder, so each output name there must suit the other slots: a-folder, for one, must
// not exist before its slot creates it.
class TestDataToolExport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void geojsonOfTheCity();
    void icsOfTheCity();
    void csvOfTheCity();
    void standardOutputWhenNoFileIsNamed_data();
    void standardOutputWhenNoFileIsNamed();
    void exitCodes_data();
    void exitCodes();
    void unwritableOutputKeepsThePreviousFile();
    void aPipeIsWrittenIntoNotReplaced();
    void helpDescribesEachCommand_data();
    void helpDescribesEachCommand();

private:
    // Deleted with everything in it when the test object is destroyed.
    QTemporaryDir m_dir;
    // Set in initTestCase, like m_broken, and left unchanged by the slots after it.
    QString m_city;
    QString m_broken;
};

// If a check fails here, Qt Test runs none of the other slots, so they may rely on both city files
// being in place.
void TestDataToolExport::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_city = m_dir.filePath(QStringLiteral("city.morv"));
    m_broken = m_dir.filePath(QStringLiteral("broken.morv"));
    QVERIFY(put(m_city, smallCity()));
    QVERIFY(put(m_broken, brokenCity()));
    // Counting the parts first shows that the tool reads the hand-made file as meant; a wrong
    // count here points to the input and not to an exporter.
    const Run check = run({QStringLiteral("check"), m_city});
    QCOMPARE(check.status, 0);
    QCOMPARE(check.out, QByteArray("types=1 objects=1 dots=3 streets=1 regions=1 routes=1 events=2\n"));
}

void TestDataToolExport::geojsonOfTheCity()
{
    const QString out = m_dir.filePath(QStringLiteral("city.geojson"));
    const Run r = run({QStringLiteral("geojson"), m_city, out});
    QCOMPARE(r.status, 0);
    // With an output file named, nothing may go to standard output as well.
    QVERIFY(r.out.isEmpty());
    QJsonParseError error;
    // Broken JSON yields an empty object, so the parse error is compared next, before any member
    // is looked at.
    const QJsonObject top = QJsonDocument::fromJson(get(out), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(top.value(QLatin1String("type")).toString(), QStringLiteral("FeatureCollection"));
    QCOMPARE(top.value(QLatin1String("name")).toString(), QStringLiteral("Test City"));
    // Both lists grow by one entry per feature, so the same index in each describes the same
    // feature.
    QStringList kinds, types;
    QHash<QString, QJsonObject> byKind;
    for (const QJsonValue &v : top.value(QLatin1String("features")).toArray()) {
        const QJsonObject f = v.toObject();
        QCOMPARE(f.value(QLatin1String("type")).toString(), QStringLiteral("Feature"));
        const QJsonObject p = f.value(QLatin1String("properties")).toObject();
        const QString kind = p.value(QLatin1String("kind")).toString();
        kinds.append(kind);
        // A null geometry has no type to read, so the word null is put in its place to keep the
        // two lists in step.
        types.append(f.value(QLatin1String("geometry")).isNull()
                         ? QStringLiteral("null")
                         : f.value(QLatin1String("geometry")).toObject().value(QLatin1String("type")).toString());
        // Keys join kind and number, such as object1 or event2, because the number alone repeats
        // from one kind to the next.
        byKind.insert(kind + QString::number(p.value(QLatin1String("number")).toInt()), p);
    }
    // Fixes the order of the features too: objects, streets, regions, routes, then events in file
    // order.
    QCOMPARE(kinds, (QStringList{"object", "street", "region", "route", "event", "event"}));
    QCOMPARE(types, (QStringList{"Point", "LineString", "Polygon", "LineString", "Point", "null"}));
    // Read through the program's reader: the file's code page became UTF-8.
    QCOMPARE(byKind[QStringLiteral("object1")].value(QLatin1String("description")).toString(),
             QStringLiteral("Bread, milk; сахар"));
    // Dots at 1000, 1238 and 1476 make (238 + 238) / 238 = 2 km. QCOMPARE allows doubles a tiny
    // relative difference.
    QCOMPARE(byKind[QStringLiteral("street1")].value(QLatin1String("length_km")).toDouble(), 2.0);
    QCOMPARE(byKind[QStringLiteral("region1")].value(QLatin1String("area_km2")).toDouble(), 1.0);
    QCOMPARE(byKind[QStringLiteral("route1")].value(QLatin1String("length_km")).toDouble(), 2.0);
    // The file stores category 5; the export must give its name.
    QCOMPARE(byKind[QStringLiteral("event1")].value(QLatin1String("e_category")).toString(), QStringLiteral("National"));
    QCOMPARE(byKind[QStringLiteral("event2")].value(QLatin1String("e_date")).toString(), QStringLiteral("2001-01-04T00:00:00"));
    // The object's icon centre is the calibration's reference point.
    const QByteArray text = get(out);
    // GeoJSON puts longitude before latitude, the reverse of the GEO line in the ics export. The
    // raw text is searched, so the spacing and the number format count as well.
    QVERIFY(text.contains("\"coordinates\":[36.5,54.5]"));
}

void TestDataToolExport::icsOfTheCity()
{
    const QString out = m_dir.filePath(QStringLiteral("city.ics"));
    // DTSTAMP holds whole seconds, so it can lie just before the true start: a run at 12:00:00.9
    // is stamped 12:00:00. One second of slack on each side covers that.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    QCOMPARE(run({QStringLiteral("ics"), m_city, out}).status, 0);
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);
    QByteArray ics = get(out);
    QVERIFY(ics.startsWith("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"));
    // Long lines are folded as a line break followed by a blank. Joining them first lets the
    // searches below find text that a fold would cut in two.
    ics.replace("\r\n ", "");
    const QList<QByteArray> lines = ics.split('\n');
    QList<QByteArray> summaries, stamps, starts;
    for (QByteArray line : lines) {
        // Splitting at the line feed leaves a carriage return on each line; trimming removes it
        // before the values are compared.
        line = line.trimmed();
        // All three prefixes are eight characters long with their colon, hence mid(8). A property
        // with parameters before the colon would not match and would leave its list short.
        if (line.startsWith("SUMMARY:"))
            summaries.append(line.mid(8));
        if (line.startsWith("DTSTAMP:"))
            stamps.append(line.mid(8));
        if (line.startsWith("DTSTART:"))
            starts.append(line.mid(8));
    }
    // A comma in a text value is escaped with a backslash.
    QCOMPARE(summaries, (QList<QByteArray>{"Fair\\, big", "Walk"}));
    // No trailing Z: the start is the clock time of the file, with no shift to UTC. 36894.5 gives
    // 20010103T120000.
    QCOMPARE(starts, (QList<QByteArray>{"20010103T120000", "20010104T000000"}));
    // One stamp per event; this also guards the access to stamps[0] below.
    QCOMPARE(stamps.size(), 2);
    const QDateTime stamp = QDateTime::fromString(QString::fromLatin1(stamps[0]), QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QVERIFY(stamp.isValid());
    QDateTime utc = stamp;
    // The parsed value carries local time, as the quoted Z is matched as a plain letter. This
    // relabels it as UTC without moving the clock, so 12:00 stays 12:00.
    utc.setTimeSpec(Qt::UTC);
    QVERIFY2(utc >= before && utc <= after, stamps[0].constData());
    QVERIFY(ics.contains("PRIORITY:1\r\n"));
    // Exactly one of the two events is urgent, so a second PRIORITY line would be wrong.
    QCOMPARE(ics.count("PRIORITY:"), 1);
    // Quotes stay as they are in a text value, while the comma is escaped.
    QVERIFY(ics.contains("LOCATION:Shop \"Morning\"\\, No. 1\r\n"));
    QVERIFY(ics.contains("GEO:54.5;36.5\r\n"));
}

void TestDataToolExport::csvOfTheCity()
{
    const QString objects = m_dir.filePath(QStringLiteral("objects.csv"));
    const QString units = m_dir.filePath(QStringLiteral("units.csv"));
    QCOMPARE(run({QStringLiteral("csv"), m_city, objects}).status, 0);
    QCOMPARE(run({QStringLiteral("csv"), QStringLiteral("--units"), m_city, units}).status, 0);
    // Fields with a comma or quotes are quoted and inner quotes doubled. x and y are the stored
    // corner 1184, 884, whereas longitude and latitude belong to the icon's centre. In the
    // literal, a column name starting with a to f right after \xBF would be swallowed by the
    // escape.
    QCOMPARE(get(objects), QByteArray("\xEF\xBB\xBFnumber,type,title,description,tel,html,thum,special,images,x,y,"
                                      "longitude,latitude,units\r\n"
                                      "1,Shop,\"Shop \"\"Morning\"\", No. 1\",\"Bread, milk; \xd1\x81\xd0\xb0\xd1\x85"
                                      "\xd0\xb0\xd1\x80\",,,,0,,1184,884,36.5,54.5,1\r\n"));
    // One row per unit, tied to its object by number and title; fields missing in the file stay
    // empty between their commas.
    QCOMPARE(get(units), QByteArray("\xEF\xBB\xBFobject,object_title,u_title,u_appt,u_tel,u_email,u_fax\r\n"
                                    "1,\"Shop \"\"Morning\"\", No. 1\",Bakery,,1-2,,\r\n"));
}

// There is no row for ics: its DTSTAMP holds the time of the run, so two runs need not give equal
// bytes.
void TestDataToolExport::standardOutputWhenNoFileIsNamed_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("geojson") << QStringList{QStringLiteral("geojson")};
    QTest::newRow("csv") << QStringList{QStringLiteral("csv")};
    QTest::newRow("csv --units") << QStringList{QStringLiteral("csv"), QStringLiteral("--units")};
}

void TestDataToolExport::standardOutputWhenNoFileIsNamed()
{
    QFETCH(QStringList, options);
    const QString file = m_dir.filePath(QStringLiteral("to-file.out"));
    // Each row writes the same file again, so what is compared below comes from this row's
    // options.
    QCOMPARE(run(options + QStringList{m_city, file}).status, 0);
    const Run toOut = run(options + QStringList{m_city});
    QCOMPARE(toOut.status, 0);
    QCOMPARE(toOut.out, get(file));
    // A dash in place of the output file must act like leaving it out.
    const Run dash = run(options + QStringList{m_city, QStringLiteral("-")});
    QCOMPARE(dash.status, 0);
    QCOMPARE(dash.out, get(file));
}

// Eight rows for each of three commands and one extra make 25. Status 0 is success, 1 a city that
// fails to load, 2 a wrong command line or a path that cannot be used.
void TestDataToolExport::exitCodes_data()
{
    QTest::addColumn<QStringList>("args");  // OUT stands for an output file that exists beforehand
    QTest::addColumn<int>("status");
    // Stand for real paths, which exitCodes puts in; the output path is created anew for each row
    // and is not known yet.
    const QString city = QStringLiteral("CITY"), broken = QStringLiteral("BROKEN"), out = QStringLiteral("OUT");
    for (const char *command : {"geojson", "ics", "csv"}) {
        const QString c = QLatin1String(command);
        QTest::addRow("%s done", command) << QStringList{c, city, out} << 0;
        QTest::addRow("%s failed load", command) << QStringList{c, broken, out} << 1;
        QTest::addRow("%s missing input", command) << QStringList{c, QStringLiteral("/nonexistent/x.morv"), out} << 2;
        QTest::addRow("%s folder as input", command) << QStringList{c, QStringLiteral("/tmp"), out} << 2;
        QTest::addRow("%s no file", command) << QStringList{c} << 2;
        QTest::addRow("%s three files", command) << QStringList{c, city, out, out} << 2;
        QTest::addRow("%s unknown option", command) << QStringList{c, city, out, QStringLiteral("--frob")} << 2;
        QTest::addRow("%s output in a missing folder", command)
            << QStringList{c, city, QStringLiteral("/nonexistent/dir/out")} << 2;
    }
    // The option is valid for csv, so this shows that options are checked per command.
    QTest::newRow("geojson takes no --units") << QStringList{"geojson", city, out, "--units"} << 2;
}

// Whatever fails, the output file that was there stays as it was.
void TestDataToolExport::exitCodes()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    // A folder per row, so the listing at the end shows what this run alone left behind.
    QTemporaryDir outDir;
    const QString out = outDir.filePath(QStringLiteral("previous.out"));
    QVERIFY(put(out, "previous"));
    // The anchors make a whole argument match. Without them a temporary path that happens to
    // contain one of these words would be rewritten by a later replacement.
    args.replaceInStrings(QRegularExpression(QStringLiteral("^CITY$")), m_city);
    args.replaceInStrings(QRegularExpression(QStringLiteral("^BROKEN$")), m_broken);
    args.replaceInStrings(QRegularExpression(QStringLiteral("^OUT$")), out);
    const Run r = run(args);
    QCOMPARE(r.status, status);
    if (status == 0) {
        QVERIFY(get(out) != "previous");
        QVERIFY(r.err.isEmpty());
        return;
    }
    // A failed run must leave the old bytes, print nothing to standard output and say why on
    // standard error.
    QCOMPARE(get(out), QByteArray("previous"));
    QVERIFY(r.out.isEmpty());
    QVERIFY(!r.err.isEmpty());
    if (status == 1)  // the failing line named, as check names it
        QVERIFY2(r.err.contains(QStringLiteral("Line 4")), qPrintable(r.err));
    // No temporary file left beside the output.
    QCOMPARE(QDir(outDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("previous.out")});
}

void TestDataToolExport::unwritableOutputKeepsThePreviousFile()
{
    // A folder in the way is never replaced.
    const QString folder = m_dir.filePath(QStringLiteral("a-folder"));
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("a-folder")));
    // A file inside the folder shows whether its contents survive as well as the folder itself.
    QVERIFY(put(folder + QStringLiteral("/inside"), "kept"));
    const Run intoFolder = run({QStringLiteral("geojson"), m_city, folder});
    QCOMPARE(intoFolder.status, 2);
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(get(folder + QStringLiteral("/inside")), QByteArray("kept"));

    // A full disk: a small tmpfs in a mount namespace of its own, holding
    // the previous output. The export of a city of many objects cannot fit.
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    // The skip leaves the slot here, after the folder checks above have already run.
    if (unshare.isEmpty())
        QSKIP("unshare is not installed");
    QByteArray big = smallCity();
    QByteArray objects;
    // 64 KiB shared by 2000 objects leaves under 33 bytes each, less than one exported row with
    // its number, type, title, position and coordinates.
    for (int i = 0; i < 2000; ++i)
        objects += "    <object>\r\n        <text>Object " + QByteArray::number(i)
                   + "</text>\r\n        <tag>Shop</tag>\r\n        <objx>" + QByteArray::number(10 + i)
                   + "</objx>\r\n        <objy>20</objy>\r\n    </object>\r\n";
    big.replace("</Objects>", objects + "</Objects>");
    const QString bigCity = m_dir.filePath(QStringLiteral("big.morv"));
    QVERIFY(put(bigCity, big));
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("disk")));
    for (const char *command : {"geojson", "csv"}) {
        // $1 is the mount point, $2 the tool, $3 the city; %1 is filled in by arg(). The tool's
        // status is saved at once because cat and ls would overwrite $?. Code 99 marks a failed
        // mount, apart from the tool's own codes. The old output goes to standard output, the
        // folder listing to standard error.
        const QString script = QStringLiteral(
            "mount -t tmpfs -o size=64k tmpfs \"$1\" || exit 99; printf old > \"$1/out\"; "
            "\"$2\" %1 \"$3\" \"$1/out\"; status=$?; cat \"$1/out\"; ls -A \"$1\" >&2; exit $status")
                                   .arg(QLatin1String(command));
        QProcess p;
        // The options give the shell a user namespace where it is root and a mount namespace of
        // its own, so the tmpfs vanishes with it and the next command mounts a fresh one. The
        // second sh becomes $0, which makes the paths start at $1.
        p.start(unshare, {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"),
                          m_dir.filePath(QStringLiteral("disk")), QStringLiteral(MORAVEL_DATA_TOOL), bigCity});
        QVERIFY(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // Systems that forbid such namespaces or mounts say nothing about the tool, so they skip
        // the test.
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() == 99 || err.contains(QStringLiteral("unshare:")))
            QSKIP(qPrintable(QStringLiteral("no private tmpfs can be mounted here: %1").arg(err.trimmed())));
        QCOMPARE(p.exitCode(), 2);
        QVERIFY2(err.contains(QStringLiteral("No space left on device")), qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("the previous file is left as it was")), qPrintable(err));
        // Exactly the old text also means that the tool itself printed nothing there.
        QCOMPARE(p.readAllStandardOutput(), QByteArray("old"));
        QVERIFY2(err.endsWith(QStringLiteral("\nout\n")), qPrintable(err));  // no temporary file left
    }
}

// A FIFO (like /dev/null or any device) at OUT takes the bytes and stays;
// a temporary file renamed over it would replace it for every program.
void TestDataToolExport::aPipeIsWrittenIntoNotReplaced()
{
    // The same export into an ordinary file gives the bytes that the pipe must deliver.
    const QString expected = m_dir.filePath(QStringLiteral("expected.csv"));
    QCOMPARE(run({QStringLiteral("csv"), m_city, expected}).status, 0);
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("pipe")));
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    // Opened for reading first, without waiting for a writer.
    const int fd = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(fd >= 0);
    QProcess p;
    p.start(QStringLiteral(MORAVEL_DATA_TOOL), {QStringLiteral("csv"), m_city, QFile::decodeName(fifo)});
    QByteArray got;
    QElapsedTimer t;
    t.start();
    bool finished = false;
    // Reading and waiting take turns, because a pipe holds a limited amount: waiting alone could
    // leave the tool blocked in a write for good. The loop ends after 30 seconds at the latest.
    while (t.elapsed() < 30000) {
        char block[4096];
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n > 0) {
            got.append(block, n);
            continue;
        }
        // EAGAIN means that a writer is there but has sent nothing yet, and 0 that no writer has
        // the pipe open, before the tool opens it or after it closes it. Neither ends the loop by
        // itself.
        if (n < 0 && errno != EAGAIN)
            break;
        if (finished)
            break;  // drained after the tool ended
        // The short wait also keeps the loop from spinning. waitForFinished returns false for a
        // process that has already ended, hence the look at its state. One more read follows
        // before the loop stops, so bytes written just before the exit are kept.
        finished = p.waitForFinished(20) || p.state() == QProcess::NotRunning;
    }
    ::close(fd);
    QVERIFY(finished);
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(got, get(expected));
    struct stat st;
    QCOMPARE(::stat(fifo.constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
    // QDir lists a FIFO only when the System filter is set. Any other name would be a leftover
    // temporary file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("pipe")});
}

void TestDataToolExport::helpDescribesEachCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("synopsis");
    QTest::newRow("geojson") << "geojson" << "Usage: moravel-data geojson FILE [OUT]";
    QTest::newRow("ics") << "ics" << "Usage: moravel-data ics FILE [OUT]";
    QTest::newRow("csv") << "csv" << "Usage: moravel-data csv FILE [OUT] [--units]";
}

void TestDataToolExport::helpDescribesEachCommand()
{
    QFETCH(QString, command);
    QFETCH(QString, synopsis);
    const Run r = run({command, QStringLiteral("--help")});
    QCOMPARE(r.status, 0);
    QVERIFY2(QString::fromUtf8(r.out).startsWith(synopsis), r.out.constData());
    // The general help must list the command too. The two blanks before it and the one after keep
    // a longer word from matching.
    const Run all = run({QStringLiteral("--help")});
    QVERIFY(QString::fromUtf8(all.out).contains(QStringLiteral("\n  ") + command + u' '));
}

// Creates an application object without a GUI, so the test needs no display.
QTEST_GUILESS_MAIN(TestDataToolExport)
#include "tst_datatoolexport.moc"
