// SPDX-License-Identifier: GPL-3.0-or-later
// moravel-data import-objects and import-events as a script runs them: the
// generated city's own export read back into it, and every exit code with
// what it leaves behind.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Outcome of one tool process. A status of -1 means the process crashed, so it cannot match an
// expected 0, 1 or 2.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// Runs the tool as a child process and blocks for at most 60000 ms. Both streams are read only
// after that wait, so each string holds the whole output of a finished run.
Run run(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(MORAVEL_DATA_TOOL), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Opening without the Text flag keeps CR LF bytes as given on each platform. A short write counts
// as failure, so callers can wrap the call in QVERIFY.
bool put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened yields a marker instead of empty bytes, so a comparison shows an
// absent file apart from an empty one.
QByteArray get(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The data file with its objects taken out.
QByteArray withoutObjects(const QByteArray &city)
{
    const qsizetype start = city.indexOf("<Objects>");
    const qsizetype end = city.indexOf("</Objects>");
    // left(start) cuts before the opening tag, so that tag is written again; mid(end) begins at
    // the closing tag and keeps it with everything after it.
    return city.left(start) + "<Objects>\r\n" + city.mid(end);
}

// The smallest city these cases need: one object type, Shop, and an empty object list. A row of
// type Shop can be added, and a row of another type must be refused.
const QByteArray kSmallCity = "<Urbexa>\r\n<Version>1.5.1.0</Version>\r\n<CityTitle>Test</CityTitle>\r\n"
                              "<ObjectTypes>\r\n    <ObjectType>Shop=shop.gif</ObjectType>\r\n"
                              "    <ObjVisible>1</ObjVisible>\r\n</ObjectTypes>\r\n<Options>\r\n</Options>\r\n"
                              "<Objects>\r\n</Objects>\r\n";

} // namespace

class TestDataToolImport : public QObject
{
    Q_OBJECT
private slots:
    void roundTripOfTheSampleCity();
    void exitCodes_data();
    void exitCodes();
};

// Exports the sample city's objects and units as two tables, empties a copy of the city, imports
// both tables into it and expects the same bytes as the full city saved by the tool.
void TestDataToolImport::roundTripOfTheSampleCity()
{
    QTemporaryDir dir;
    const QString city = dir.filePath("city.morv");
    QVERIFY(QFile::copy(QStringLiteral(MORAVEL_APP_FOLDER "/default.morv"), city));
    // The baseline is the city as the tool itself writes it, so differences between the shipped
    // file's formatting and the tool's cannot fail the last comparison.
    QCOMPARE(run({"resave", city, dir.filePath("before.morv")}).status, 0);
    QCOMPARE(run({"csv", city, dir.filePath("objects.csv")}).status, 0);
    QCOMPARE(run({"csv", city, dir.filePath("units.csv"), "--units"}).status, 0);
    QVERIFY(put(dir.filePath("empty.morv"), withoutObjects(get(city))));

    const Run imported = run({"import-objects", dir.filePath("empty.morv"), dir.filePath("objects.csv"),
                              dir.filePath("after.morv"), "--units", dir.filePath("units.csv")});
    // Checked before the status, so a failing run shows the tool's own words and not just a
    // number.
    QCOMPARE(imported.err, QString());
    QCOMPARE(imported.status, 0);
    // Only the end of the line is compared, because the counts before it depend on the sample
    // city.
    QVERIFY2(imported.out.endsWith(" unit(s) will be added; 0 refused.\n"), qPrintable(imported.out));
    QCOMPARE(get(dir.filePath("after.morv")), get(dir.filePath("before.morv")));
}

void TestDataToolImport::exitCodes_data()
{
    QTest::addColumn<QStringList>("args");  // {city}, {csv}, {ics}, {out} stand for the files
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("written");

    const QByteArray good = "title,type,x,y\r\nKiosk,Shop,5,6\r\n";
    // The second row is well formed, but the small city has no type Hut, so exactly one of the two
    // records is refused.
    const QByteArray oneBad = good + "Booth,Hut,7,8\r\n";
    QTest::newRow("done") << QStringList{"import-objects", "{city}", "{csv}", "{out}"} << good << 0 << true;
    // One refused record stops the whole import: the Kiosk row would be accepted, yet no output
    // file may appear.
    QTest::newRow("refused record") << QStringList{"import-objects", "{city}", "{csv}", "{out}"} << oneBad << 2
                                    << false;
    QTest::newRow("refused record skipped")
        << QStringList{"import-objects", "{city}", "{csv}", "{out}", "--skip-refused"} << oneBad << 0 << true;
    // A column can be given by header or by number counted from 1: x=3 is "left", the third of
    // Name, type, left, y. The fields type and y are not in the map and are found by their
    // headers.
    QTest::newRow("mapped by header and number")
        << QStringList{"import-objects", "{city}", "{csv}", "{out}", "--map", "title=Name,x=3"}
        << QByteArray("Name,type,left,y\r\nKiosk,Shop,5,6\r\n") << 0 << true;
    QTest::newRow("map to an unknown column")
        << QStringList{"import-objects", "{city}", "{csv}", "{out}", "--map", "title=Label"} << good << 2 << false;
    QTest::newRow("map of an unknown field")
        << QStringList{"import-objects", "{city}", "{csv}", "{out}", "--map", "colour=type"} << good << 2 << false;
    QTest::newRow("missing output") << QStringList{"import-objects", "{city}", "{csv}"} << good << 2 << false;
    QTest::newRow("unknown option") << QStringList{"import-objects", "{city}", "{csv}", "{out}", "--fast"} << good
                                    << 2 << false;
    QTest::newRow("unreadable table") << QStringList{"import-objects", "{city}", "{missing}", "{out}"} << good << 2
                                      << false;
    // Status 1 is for a data file that cannot be read; the wrong arguments, unreadable table and
    // refused records in the other rows give 2.
    QTest::newRow("broken data file") << QStringList{"import-objects", "{broken}", "{csv}", "{out}"} << good << 1
                                      << false;
    // The event rows still fill the csv column, because exitCodes() writes that table for every
    // row, whether or not the arguments name it.
    QTest::newRow("events done") << QStringList{"import-events", "{city}", "{ics}", "{out}"} << good << 0 << true;
    QTest::newRow("events refused") << QStringList{"import-events", "{city}", "{badics}", "{out}"} << good << 2
                                    << false;
    QTest::newRow("events refused skipped")
        << QStringList{"import-events", "{city}", "{badics}", "{out}", "--skip-refused"} << good << 0 << true;
}

void TestDataToolImport::exitCodes()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, csv);
    QFETCH(int, status);
    QFETCH(bool, written);
    QTemporaryDir dir;
    QVERIFY(put(dir.filePath("city.morv"), kSmallCity));
    // Matrix is opened and never closed, which makes the data file itself unreadable.
    QVERIFY(put(dir.filePath("broken.morv"), kSmallCity + "<Matrix>\r\n    <dx>1</dx>\r\n"));
    QVERIFY(put(dir.filePath("table.csv"), csv));
    const QByteArray event = "BEGIN:VEVENT\r\nSUMMARY:Fair\r\nDTSTART:20261222T100000Z\r\nEND:VEVENT\r\n";
    const QByteArray noTitle = "BEGIN:VEVENT\r\nDTSTART:20261222T100000Z\r\nEND:VEVENT\r\n";
    QVERIFY(put(dir.filePath("good.ics"), "BEGIN:VCALENDAR\r\n" + event + "END:VCALENDAR\r\n"));
    QVERIFY(put(dir.filePath("bad.ics"), "BEGIN:VCALENDAR\r\n" + event + noTitle + "END:VCALENDAR\r\n"));
    // Placeholders become paths in this run's own folder; options such as --map pass through
    // unchanged. The braces belong to each name, so {ics} does not match inside {badics}.
    for (QString &a : args) {
        a.replace("{city}", dir.filePath("city.morv"))
            .replace("{broken}", dir.filePath("broken.morv"))
            .replace("{csv}", dir.filePath("table.csv"))
            .replace("{missing}", dir.filePath("nothing.csv"))
            .replace("{badics}", dir.filePath("bad.ics"))
            .replace("{ics}", dir.filePath("good.ics"))
            .replace("{out}", dir.filePath("out.morv"));
    }
    const Run r = run(args);
    QCOMPARE(r.status, status);
    QCOMPARE(QFile::exists(dir.filePath("out.morv")), written);
    if (written) {
        const QByteArray out = get(dir.filePath("out.morv"));
        // One check serves both commands: an object import leaves the Kiosk title, an event import
        // the Fair title.
        QVERIFY(out.contains("<text>Kiosk</text>") || out.contains("<e_title>Fair</e_title>"));
        QVERIFY(!out.contains("Booth"));
    }
    // Each refusal with status 2 has to explain itself on the error stream.
    if (status == 2)
        QVERIFY(!r.err.isEmpty());
}

QTEST_GUILESS_MAIN(TestDataToolImport)
#include "tst_datatoolimport.moc"
