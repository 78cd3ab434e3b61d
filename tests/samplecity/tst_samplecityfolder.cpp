// SPDX-License-Identifier: GPL-3.0-or-later
// The generated application folder: the data file loads and round-trips,
// every file it names is there, the network is consistent, the pictures
// and the phone directory are what the program expects, and the generator
// gives the same folder every time.
#include "document/citydata.h"
#include "document/datareader.h"
#include "document/datawriter.h"
#include "document/textcodec.h"

#include "transliteration.h"

#include <QDirIterator>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <memory>

using namespace moravel;

namespace {

// Runs the sample city generator as a separate program and checks the folders it leaves behind.
// The first run supplies the folder, the loaded document and the raw bytes that most tests read.
// The second run has the same date and the third the day after, so comparing them shows what
// depends on the date and what must not change. Qt Test calls initTestCase before the other slots
// and skips them if it fails. The later tests only read the shared members, and the one that edits
// files works on a copy.
const QString kDay = QStringLiteral("2024-06-01");
const QString kNextDay = QStringLiteral("2024-06-02");

// One generator process and the temporary folder it writes to. Members are destroyed in reverse
// order, so the process is gone before its folder is removed. The pointers are null until start()
// fills them, and folder() must not be called before that.
struct Run
{
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<QProcess> process;
    QString folder() const { return dir->filePath(QStringLiteral("app")); }
};

// Launches the generator and returns at once, so several runs can overlap; the caller has to wait
// for the process. The stamp file goes beside the app folder, not into it, and so does not show up
// in filesUnder().
Run start(const QString &day, bool stamp)
{
    Run run{std::make_unique<QTemporaryDir>(), std::make_unique<QProcess>()};
    QStringList args = {QStringLiteral("--app-folder"), run.folder(), QStringLiteral("--date"), day};
    if (stamp)
        args << QStringLiteral("--stamp") << run.dir->filePath(QStringLiteral("city.stamp"));
    // Its messages too, so that a failed run says why.
    run.process->setProcessChannelMode(QProcess::ForwardedChannels);
    // A program that cannot be launched is not noticed here; it shows when waitForFinished()
    // returns false.
    run.process->start(QStringLiteral(MORAVEL_SAMPLECITY), args);
    return run;
}

// Gives paths relative to the folder, so that lists from two different folders can be compared
// directly.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    // The directory iterator promises no order, so without sorting equal folders could give
    // unequal lists.
    files.sort();
    return files;
}

// A file that cannot be opened gives the same empty result as an empty file, which is why
// initTestCase checks that the data file has content.
QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestSampleCityFolder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loadsCleanly();
    void listWindowsStandApartBesideTheMap();
    void roundTripsByteForByte();
    void counts();
    void fillStylesAndRouteTypesDiffer();
    void eventsAtObjects();
    void namedFilesExist_data();
    void namedFilesExist();
    void dotLinksAreSymmetric();
    void streetsFollowLinks();
    void routesRunAlongLinks();
    void mapPictures_data();
    void mapPictures();
    void mapShowsTheStreetsOfTheData();
    void phoneDirectoryLines();
    void phoneAddressesNameStreets();
    void streetNamesDoNotContainEachOther();
    void generatorIsDeterministic();
    void otherDayChangesOnlyEventDates();
    void editedDataFileIsKept();
    void buildFolderIsAssembled();

private:
    QString dataPath() const { return m_first.folder() + QStringLiteral("/default.morv"); }
    // Kept as members because the temporary folders vanish with them, and tests down to the last
    // one still read the first run's files.
    Run m_first, m_second, m_nextDay;
    CityData m_doc;
    // The outcome of loading m_doc, kept so that loadsCleanly can report on it.
    LoadResult m_load;
    // The data file exactly as generated, the reference for the round trip and for the runs of
    // other days.
    QByteArray m_bytes;
};

void TestSampleCityFolder::initTestCase()
{
    // Three runs at once: the folder under test, the same again, and a day later.
    m_first = start(kDay, true);
    m_second = start(kDay, false);
    m_nextDay = start(kNextDay, false);
    // The processes already run side by side, so waiting for them in turn takes about as long as
    // the slowest one.
    for (Run *run : {&m_first, &m_second, &m_nextDay}) {
        QVERIFY(run->process->waitForFinished(120000));
        QCOMPARE(run->process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(run->process->exitCode(), 0);
    }
    m_bytes = contentOf(dataPath());
    QVERIFY(!m_bytes.isEmpty());
    // LoadData() takes no arguments, so the folder and file have to be set first. Its result is
    // only stored here and not checked.
    m_doc.AppFolder = m_first.folder();
    m_doc.DataFile = dataPath();
    m_load = m_doc.LoadData();
}

void TestSampleCityFolder::loadsCleanly()
{
    QVERIFY2(m_load.ok, qPrintable(m_load.description()));
    QVERIFY(!m_load.missingFile);
    QVERIFY(m_doc.Saved);
    QCOMPARE(m_load.appliedOptions.size(), OptionIdCount);
    // Windows-1251 throughout: no byte-order mark, CR LF only.
    QVERIFY(!TextCodec::hasUtf8Bom(m_bytes));
    // Equal counts mean that no line feed stands without a carriage return before it.
    QCOMPARE(m_bytes.count("\r\n"), m_bytes.count('\n'));
    QCOMPARE(m_doc.CityTitle, QStringLiteral("Velnograd"));
    QCOMPARE(m_doc.MapType, 1);  // the Default Map
    QVERIFY(m_doc.Options.toolShown[ViewOptions::Navigator]);
    QVERIFY(m_doc.Options.toolShown[ViewOptions::ObjectList]);
    QCOMPARE(m_doc.Options.mapWidth, 2400);
    QCOMPARE(m_doc.Options.mapHeight, 1800);
    // The width has to be a whole multiple of 15 and at least 640 * 15 = 9600.
    QCOMPARE(m_doc.Options.mainWindowWidth % 15, 0);
    QVERIFY(m_doc.Options.mainWindowWidth >= 640 * 15);
}

// Opened one after another, the lists neither cover one another's title
// bars nor the main window's menu bar.
void TestSampleCityFolder::listWindowsStandApartBesideTheMap()
{
    const ViewOptions &o = m_doc.Options;
    const QList<ViewOptions::Tool> lists{ViewOptions::StreetList, ViewOptions::RegionList, ViewOptions::RouteList,
                                         ViewOptions::TypeList, ViewOptions::EventList};
    // Right edge of the main window, in the same units as toolX.
    const int mainRight = o.mainWindowLeft + o.mainWindowWidth;
    // Beside the map and never at one place; that the windows themselves do
    // not cover each other is checked with their real sizes in the program.
    for (qsizetype i = 0; i < lists.size(); ++i) {
        QVERIFY2(o.toolX[lists[i]] >= mainRight, qPrintable(QString::number(lists[i])));
        // Compares each list with those before it, 10 pairs for the five lists. Two lists may
        // share a left edge only if their tops are at least 60 * 15 = 900 apart.
        for (qsizetype j = 0; j < i; ++j)
            QVERIFY(o.toolX[lists[i]] != o.toolX[lists[j]] || std::abs(o.toolY[lists[i]] - o.toolY[lists[j]]) >= 60 * 15);
    }
}

void TestSampleCityFolder::roundTripsByteForByte()
{
    QVERIFY(m_load.ok);
    const QByteArray again = DataWriter::serialize(m_doc, false);
    // Comparing sizes first makes a failure report both lengths, which the plain comparison below
    // would not show.
    QCOMPARE(again.size(), m_bytes.size());
    QVERIFY(again == m_bytes);
}

void TestSampleCityFolder::counts()
{
    QVERIFY(m_load.ok);
    // The arrays are used from index 1, so upper() is also the number of entries.
    QVERIFY(m_doc.ObjectTypes.upper() >= 10 && m_doc.ObjectTypes.upper() <= 14);
    QVERIFY2(m_doc.ObjectCount >= 140 && m_doc.ObjectCount <= 160, qPrintable(QString::number(m_doc.ObjectCount)));
    QVERIFY2(m_load.dotsRead >= 270 && m_load.dotsRead <= 330, qPrintable(QString::number(m_load.dotsRead)));
    QCOMPARE(m_load.streetsRead, 30);
    QCOMPARE(m_doc.RegionCount, 8);
    QCOMPARE(m_doc.RouteCount, 6);
    QCOMPARE(m_doc.EventCount, 15);

    // Tallies for the loops below; each condition adds 1 when true and 0 when false.
    int photoDots = 0, special = 0, withUnits = 0, webLinks = 0, fileLinks = 0, thumbs = 0, images = 0;
    QSet<int> thicknesses;
    for (int i = 1; i <= m_doc.Matrix.upper(); ++i)
        photoDots += !m_doc.Matrix[i].s[0].isEmpty();
    for (int i = 1; i <= m_doc.ObjectCount; ++i) {
        const CityObject &o = m_doc.Objects[i];
        special += o.special;
        withUnits += CityData::UnitCount(o) > 0;
        webLinks += o.html.startsWith(QLatin1String("http://"));
        fileLinks += o.html.startsWith(u'/');
        thumbs += !o.thum.isEmpty();
        images += !o.images.isEmpty();
        QVERIFY2(!o.desc.isEmpty() && !o.tel.isEmpty(), qPrintable(o.text));
        QVERIFY2(m_doc.TypeExists(o.tag), qPrintable(o.tag));
    }
    for (int i = 1; i <= m_doc.Streets.upper(); ++i)
        thicknesses.insert(m_doc.Streets[i].thickness);
    // Counts dots whose first photograph slot is filled; a photograph in a later slot alone would
    // not be counted.
    QCOMPARE(photoDots, 12);
    QVERIFY(special >= 3 && special <= 10);
    QVERIFY(withUnits >= 10);
    QVERIFY(webLinks >= 5);
    QVERIFY(fileLinks >= 3);
    QVERIFY(thumbs >= 50);
    QVERIFY(images >= 20);
    QVERIFY(thicknesses.size() >= 4);
}

void TestSampleCityFolder::fillStylesAndRouteTypesDiffer()
{
    QSet<int> styles, types;
    for (int i = 1; i <= m_doc.RegionCount; ++i)
        styles.insert(m_doc.Regions[i].rFillStyle);
    for (int i = 1; i <= m_doc.RouteCount; ++i) {
        types.insert(m_doc.Routes[i].RouteType);
        QVERIFY(m_doc.Routes[i].Coordinates.upper() >= 2);
    }
    // The sets must be equal, so a missing style fails and so does one outside 0 to 7. With the
    // eight regions that counts() requires, each style is used exactly once.
    QCOMPARE(styles, QSet<int>({0, 1, 2, 3, 4, 5, 6, 7}));
    // With six routes, six different types mean that no two routes share one.
    QCOMPARE(types.size(), 6);
}

void TestSampleCityFolder::eventsAtObjects()
{
    // Event dates are day numbers counted from 30 December 1899, which makes 2024-06-01 day 45444.
    const double today = QDate(1899, 12, 30).daysTo(QDate::fromString(kDay, Qt::ISODate));
    int onDay = 0, nextDay = 0, past = 0;
    for (int i = 1; i <= m_doc.EventCount; ++i) {
        const CityEvent &e = m_doc.Events[i];
        // The fraction is the time of day, so 45444.75, six in the evening, still falls on day
        // 45444.
        const int day = int(std::floor(e.e_date));
        onDay += day == today;
        nextDay += day == today + 1;
        past += day < today;
        // Objects are numbered from 1, so 0 stands for not found and also keeps the loop going.
        // The first object with exactly the event's place as its title is taken.
        int object = 0;
        for (int k = 1; k <= m_doc.ObjectCount && !object; ++k)
            if (m_doc.Objects[k].text == e.e_place)
                object = k;
        QVERIFY2(object, qPrintable(e.e_place));
        // An event carries its own copy of the position, which must agree with the object it
        // names.
        QCOMPARE(e.e_x, m_doc.Objects[object].objx);
        QCOMPARE(e.e_y, m_doc.Objects[object].objy);
    }
    QVERIFY(onDay >= 3);
    QVERIFY(nextDay >= 2);
    QVERIFY(past >= 2);
}

// Apart from "links", the kind is also the subfolder in which the files are looked up, so these
// strings must match the generated folder names.
void TestSampleCityFolder::namedFilesExist_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("type icons") << "icons";
    QTest::newRow("thumbnails") << "thumbnails";
    QTest::newRow("photographs") << "images";
    QTest::newRow("street thumbnails") << "street/thumb";
    QTest::newRow("street photographs") << "street/image";
    QTest::newRow("link files") << "links";
}

void TestSampleCityFolder::namedFilesExist()
{
    QFETCH(QString, kind);
    QStringList names;
    if (kind == QLatin1String("icons"))
        for (int i = 1; i <= m_doc.ObjectTypes.upper(); ++i)
            names.append(m_doc.ObjectTypes[i].ObjIcon);
    // Runs for any kind, but adds names only when one of the conditions inside matches.
    for (int i = 1; i <= m_doc.ObjectCount; ++i) {
        const CityObject &o = m_doc.Objects[i];
        if (kind == QLatin1String("thumbnails") && !o.thum.isEmpty())
            names.append(o.thum);
        if (kind == QLatin1String("images"))
            names += o.images;
        // The leading slash stands for the application folder and is cut off: "/a/b.htm" is looked
        // up as "a/b.htm".
        if (kind == QLatin1String("links") && o.html.startsWith(u'/'))
            names.append(o.html.mid(1));
    }
    // Both street kinds collect the same names, so each street photograph must exist under
    // street/thumb and under street/image.
    if (kind.startsWith(QLatin1String("street")))
        for (int i = 1; i <= m_doc.Matrix.upper(); ++i)
            for (const QString &s : m_doc.Matrix[i].s)
                if (!s.isEmpty())
                    names.append(s);
    // With no names the loop below would pass without checking anything.
    QVERIFY(!names.isEmpty());
    // Link files are looked up from the application folder itself, the others from the subfolder
    // named by their kind.
    const QString folder = m_first.folder() + u'/' + (kind == QLatin1String("links") ? QString() : kind + u'/');
    for (const QString &name : std::as_const(names)) {
        const QString path = folder + name;
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        // Pictures must also decode; a link file need not be a picture, so its presence is enough.
        if (kind != QLatin1String("links"))
            QVERIFY2(!QImage(path).isNull(), qPrintable(path));
    }
}

void TestSampleCityFolder::dotLinksAreSymmetric()
{
    for (int a = 1; a <= m_doc.Matrix.upper(); ++a) {
        const MatrixDot &dot = m_doc.Matrix[a];
        // A dot has six link slots, and s[k] holds the photograph for the link in r[k]. A zero in
        // r marks a free slot, and one may come before a used slot, so the loop goes on instead of
        // stopping there.
        for (int k = 0; k < 6; ++k) {
            const int b = dot.r[k];
            if (!b) {
                QVERIFY2(dot.s[k].isEmpty(), "a photograph without a linked dot");
                continue;
            }
            // Checked before b is used as an index below.
            QVERIFY(m_doc.Matrix.has(b));
            QVERIFY(b != a);
            const qint16 *back = m_doc.Matrix[b].r;
            // The way back may sit in any of the six slots: if dot 5 lists dot 9 in its first
            // slot, dot 9 may list dot 5 in its last.
            QVERIFY2(std::find(back, back + 6, a) != back + 6, qPrintable(QStringLiteral("%1 -> %2").arg(a).arg(b)));
        }
    }
}

void TestSampleCityFolder::streetsFollowLinks()
{
    for (int i = 1; i <= m_doc.Streets.upper(); ++i) {
        const Street &s = m_doc.Streets[i];
        QVERIFY2(s.dots.upper() >= 2, qPrintable(s.name));
        // Starts at the second dot and looks back, so each step of the street is checked once. One
        // direction is enough because dotLinksAreSymmetric covers the other.
        for (int k = 2; k <= s.dots.upper(); ++k) {
            const qint16 *r = m_doc.Matrix[s.dots[k - 1]].r;
            QVERIFY2(std::find(r, r + 6, s.dots[k]) != r + 6,
                     qPrintable(QStringLiteral("%1: %2 to %3").arg(s.name).arg(s.dots[k - 1]).arg(s.dots[k])));
        }
    }
}

void TestSampleCityFolder::routesRunAlongLinks()
{
    // Every corner is a dot and every leg a link, so routes lie on the streets.
    QHash<QPair<int, int>, int> dotAt;
    // Looks dots up by position. Route corners store coordinates and not dot numbers, so this
    // leads from a corner back to its links.
    for (int i = 1; i <= m_doc.Matrix.upper(); ++i)
        dotAt.insert({int(m_doc.Matrix[i].dx), int(m_doc.Matrix[i].dy)}, i);
    for (int i = 1; i <= m_doc.RouteCount; ++i) {
        const Route &route = m_doc.Routes[i];
        for (int k = 1; k <= route.Coordinates.upper(); ++k) {
            // value() gives 0 for a position without a dot, and no dot has that number. The match
            // is exact, so a corner one unit off a dot fails.
            const int d = dotAt.value({route.Coordinates[k].x, route.Coordinates[k].y});
            QVERIFY2(d, qPrintable(route.RouteTitle));
            // The first corner has no leg leading to it. From the second on, the previous corner
            // has already been found to be a dot, so prev is a valid index.
            if (k > 1) {
                const int prev = dotAt.value({route.Coordinates[k - 1].x, route.Coordinates[k - 1].y});
                const qint16 *r = m_doc.Matrix[prev].r;
                QVERIFY2(std::find(r, r + 6, d) != r + 6, qPrintable(route.RouteTitle));
            }
        }
    }
}

// Pairs each picture's file name with the format its content must have.
void TestSampleCityFolder::mapPictures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("Default Map") << "msfrag.vxd" << QByteArray("jpeg");
    QTest::newRow("Sharper Map") << "msfrag.dl_" << QByteArray("png");
    QTest::newRow("Night Map") << "msfrag.dll" << QByteArray("jpeg");
    QTest::newRow("Original") << "msfrag.tut" << QByteArray("jpeg");
}

void TestSampleCityFolder::mapPictures()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, format);
    // The program finds the format from the content, whatever the name says.
    QImageReader reader(m_first.folder() + u'/' + file);
    QCOMPARE(reader.format(), format);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    // All four pictures must have the size given in the data file, so that a position means the
    // same place on each of them.
    QCOMPARE(image.size(), QSize(m_doc.Options.mapWidth, m_doc.Options.mapHeight));
    if (file == QLatin1String("msfrag.dll")) {
        // Night: dark on average.
        const QImage tiny = image.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Scaling to one pixel averages the picture, and its grey value has to stay below 80 on a
        // scale up to 255.
        QVERIFY(qGray(tiny.pixel(0, 0)) < 80);
    }
}

void TestSampleCityFolder::mapShowsTheStreetsOfTheData()
{
    // On the Sharper Map (lossless) the points along every street of the data
    // file are street surface, apart from the names printed on them.
    const QImage map(m_first.folder() + QStringLiteral("/msfrag.dl_"));
    QVERIFY(!map.isNull());
    // The accepted street surface colours. A pixel matches if red, green and blue each lie within
    // 6 of one of them.
    const QList<QColor> surfaces = {QColor(255, 255, 255), QColor(255, 232, 120), QColor(252, 180, 70)};
    // Dot and object positions are used directly as pixel positions of the map, rounded to the
    // nearest pixel.
    auto onStreet = [&](const QPointF &p) {
        const QColor c = map.pixelColor(p.toPoint());
        return std::any_of(surfaces.cbegin(), surfaces.cend(), [&](const QColor &s) {
            return std::abs(c.red() - s.red()) <= 6 && std::abs(c.green() - s.green()) <= 6
                   && std::abs(c.blue() - s.blue()) <= 6;
        });
    };
    int samples = 0, hits = 0;
    for (int i = 1; i <= m_doc.Streets.upper(); ++i) {
        const Street &s = m_doc.Streets[i];
        for (int k = 2; k <= s.dots.upper(); ++k) {
            const QLineF leg(QPointF(m_doc.Matrix[s.dots[k - 1]].dx, m_doc.Matrix[s.dots[k - 1]].dy),
                             QPointF(m_doc.Matrix[s.dots[k]].dx, m_doc.Matrix[s.dots[k]].dy));
            // Samples inside the leg and not at its ends: from (100, 200) to (300, 200) these are
            // x = 150, 200 and 250.
            for (double t : {0.25, 0.5, 0.75}) {
                ++samples;
                hits += onStreet(leg.pointAt(t));
            }
        }
    }
    // Three samples a leg, so at least 167 legs are needed. This keeps the share below from
    // resting on a handful of points.
    QVERIFY(samples > 500);
    // At least 85 in 100 samples must hit, for instance 510 of 600; the rest leaves room for
    // printed names.
    QVERIFY2(hits >= samples * 85 / 100, qPrintable(QStringLiteral("%1 of %2").arg(hits).arg(samples)));
    // And the blocks between them are not.
    int offStreet = 0;
    // The opposite check, without which a map painted wholly in a street colour would pass. It
    // samples 16 pixels right of and below each object's position.
    for (int i = 1; i <= m_doc.ObjectCount; ++i)
        offStreet += !onStreet(QPointF(m_doc.Objects[i].objx + 16, m_doc.Objects[i].objy + 16));
    // Up to a tenth of the objects may touch a street colour: with 150 objects, 135 must be clear
    // of it.
    QVERIFY2(offStreet >= m_doc.ObjectCount * 9 / 10, qPrintable(QString::number(offStreet)));
}

void TestSampleCityFolder::phoneDirectoryLines()
{
    const QByteArray bytes = contentOf(m_first.folder() + QStringLiteral("/msvcrt_.dll"));
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));
    // Together with the check above, this rules out a carriage return that stands alone.
    QCOMPARE(bytes.count('\r'), bytes.count('\n'));
    const QList<QByteArray> lines = bytes.chopped(2).split('\n');
    QVERIFY2(lines.size() >= 380 && lines.size() <= 420, qPrintable(QString::number(lines.size())));
    QSet<QString> phones;
    for (QByteArray line : lines) {
        line.chop(1);  // the CR
        const QString text = TextCodec::decode(line.constData(), line.size(), TextCodec::Cp1251);
        bool ok = false;
        // Encoding the decoded text must give back the same bytes, so nothing was lost or replaced
        // in decoding.
        QCOMPARE(TextCodec::encodeCp1251(text, &ok), line);
        QVERIFY(ok);
        // Number, name and address are parted by commas, and the address may hold further commas
        // of its own.
        QVERIFY2(text.count(u',') >= 2, qPrintable(text));
        const QString tel = text.section(u',', 0, 0);
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d-\\d\\d-\\d\\d$")).match(tel).hasMatch(), qPrintable(tel));
        // A number may appear only once in the directory.
        QVERIFY2(!phones.contains(tel), qPrintable(tel));
        phones.insert(tel);
        QVERIFY(!text.section(u',', 1, 1).isEmpty());
    }
}

void TestSampleCityFolder::phoneAddressesNameStreets()
{
    QStringList streets;
    for (int i = 1; i <= m_doc.Streets.upper(); ++i)
        streets.append(m_doc.Streets[i].name.toUpper());
    // Collects the streets that some address has matched, so the last check can tell whether one
    // was left out.
    QSet<QString> named;
    const QByteArray bytes = contentOf(m_first.folder() + QStringLiteral("/msvcrt_.dll"));
    for (QByteArray line : bytes.chopped(2).split('\n')) {
        line.chop(1);
        const QString text = TextCodec::decode(line.constData(), line.size(), TextCodec::Cp1251);
        // Takes everything after the second comma, so an address with commas of its own stays
        // whole.
        const QString address = text.section(u',', 2);
        // The address has to contain Cyrillic letters, as the table in transliterate() knows no
        // others.
        QVERIFY2(address.contains(QRegularExpression(QStringLiteral("[а-яё]"))), qPrintable(text));
        // Spaces, digits and punctuation vanish here, so a street name is searched for in one
        // unbroken run of letters. Both sides are in capitals, which makes the search independent
        // of case.
        const QString latin = transliterate(address).toUpper();
        int hits = 0;
        for (const QString &s : std::as_const(streets))
            if (latin.contains(s)) {
                ++hits;
                named.insert(s);
            }
        // No match would leave the address without a street, and two would make it ambiguous. This
        // relies on no street name being part of another, which streetNamesDoNotContainEachOther
        // checks.
        QVERIFY2(hits == 1, qPrintable(text + QStringLiteral(" -> ") + latin));
    }
    // Every street has somebody living on it.
    QCOMPARE(named.size(), streets.size());
}

void TestSampleCityFolder::streetNamesDoNotContainEachOther()
{
    // Tries each pair both ways round, because a longer name can contain a shorter one but not the
    // reverse. Two equal names fail as well.
    for (int i = 1; i <= m_doc.Streets.upper(); ++i)
        for (int k = 1; k <= m_doc.Streets.upper(); ++k)
            if (i != k)
                QVERIFY2(!m_doc.Streets[i].name.contains(m_doc.Streets[k].name, Qt::CaseInsensitive),
                         qPrintable(m_doc.Streets[i].name + u'/' + m_doc.Streets[k].name));
}

void TestSampleCityFolder::generatorIsDeterministic()
{
    const QStringList files = filesUnder(m_first.folder());
    // Guards against comparing two folders that are both nearly empty.
    QVERIFY(files.size() > 200);
    // Comparing the lists first finds files that exist in only one folder; the loop then compares
    // contents under the shared names.
    QCOMPARE(filesUnder(m_second.folder()), files);
    for (const QString &f : files)
        QVERIFY2(contentOf(m_first.folder() + u'/' + f) == contentOf(m_second.folder() + u'/' + f), qPrintable(f));
}

void TestSampleCityFolder::otherDayChangesOnlyEventDates()
{
    const QStringList files = filesUnder(m_first.folder());
    QCOMPARE(filesUnder(m_nextDay.folder()), files);
    for (const QString &f : files)
        if (f != QLatin1String("default.morv"))
            QVERIFY2(contentOf(m_first.folder() + u'/' + f) == contentOf(m_nextDay.folder() + u'/' + f), qPrintable(f));
    const QList<QByteArray> a = m_bytes.split('\n');
    const QList<QByteArray> b = contentOf(m_nextDay.folder() + QStringLiteral("/default.morv")).split('\n');
    // With equal line counts, line i of one file can be set against line i of the other.
    QCOMPARE(a.size(), b.size());
    int changed = 0;
    for (int i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            // A line may differ only if it holds an event's date; trimming removes the indentation
            // and the carriage return.
            QVERIFY2(a[i].trimmed().startsWith("<e_date>"), a[i].constData());
            ++changed;
        }
    // Each event must have moved with the day, past and future ones included. A smaller count
    // would mean that some date is fixed.
    QCOMPARE(changed, m_doc.EventCount);
}

void TestSampleCityFolder::editedDataFileIsKept()
{
    // The user's own data survives a later run of the generator...
    const QString stamp = m_first.dir->filePath(QStringLiteral("city.stamp"));
    // Works on a copy, because the first run's folder is still needed unchanged by other tests.
    QTemporaryDir work;
    const QString folder = work.filePath(QStringLiteral("app"));
    QVERIFY(QDir().mkpath(folder));
    for (const QString &f : filesUnder(m_first.folder())) {
        // QFile::copy() does not create missing folders, so the parent of each file is made first.
        QVERIFY(QDir().mkpath(QFileInfo(folder + u'/' + f).absolutePath()));
        QVERIFY(QFile::copy(m_first.folder() + u'/' + f, folder + u'/' + f));
    }
    const QString workStamp = work.filePath(QStringLiteral("city.stamp"));
    // The stamp belongs to the first run and goes along with its files, so the copy looks to the
    // generator like its own earlier output.
    QVERIFY(QFile::copy(stamp, workStamp));
    QByteArray edited = m_bytes;
    edited.replace("<CityTitle>Velnograd</CityTitle>", "<CityTitle>My Town</CityTitle>");
    // replace() does nothing if the title is not found, and the test would then run on an unedited
    // file.
    QVERIFY(edited != m_bytes);
    {
        // The block closes the file, so the edit is written out before the generator starts.
        QFile f(folder + QStringLiteral("/default.morv"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(edited);
    }
    // Runs the generator on the copied folder and waits for it. It must end normally with exit
    // code 0 even when it leaves the data file alone.
    auto generate = [&](const QString &day, const QStringList &extra) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        p.start(QStringLiteral(MORAVEL_SAMPLECITY),
                QStringList{QStringLiteral("--app-folder"), folder, QStringLiteral("--date"), day,
                            QStringLiteral("--stamp"), workStamp} + extra);
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    // A different day is used on purpose: a regenerated file would have other event dates, so the
    // comparison shows that it was kept.
    QVERIFY(generate(kNextDay, {}));
    QCOMPARE(contentOf(folder + QStringLiteral("/default.morv")), edited);
    // ...until it is asked to replace them.
    QVERIFY(generate(kNextDay, {QStringLiteral("--force")}));
    // The result must equal that of a fresh run for the same day, with nothing left of the edit.
    QCOMPARE(contentOf(folder + QStringLiteral("/default.morv")), contentOf(m_nextDay.folder() + QStringLiteral("/default.morv")));
    // A file nobody edited is simply regenerated.
    QVERIFY(generate(kDay, {}));
    // This step needs the forced run before it, which left an unedited file for the next day.
    // Going back to the first day must then replace it without --force.
    QCOMPARE(contentOf(folder + QStringLiteral("/default.morv")), m_bytes);
}

void TestSampleCityFolder::buildFolderIsAssembled()
{
    // The build runs the generator into the folder beside the program.
    const QString app = QStringLiteral(MORAVEL_APP_FOLDER);
    // Only the presence of the files is compared, not their content, and additional files in the
    // build folder are accepted.
    for (const QString &f : filesUnder(m_first.folder()))
        QVERIFY2(QFileInfo::exists(app + u'/' + f), qPrintable(app + u'/' + f));
    CityData doc;
    doc.AppFolder = app;
    doc.DataFile = app + QStringLiteral("/default.morv");
    // Presence alone does not show that the data file is usable, so it is loaded as well.
    const LoadResult loaded = doc.LoadData();
    QVERIFY2(loaded.ok, qPrintable(loaded.description()));
    QVERIFY(doc.ObjectCount > 0);
}

// Runs with a core application only, so no display is needed; QImage and QImageReader work without
// one.
QTEST_GUILESS_MAIN(TestSampleCityFolder)
#include "tst_samplecityfolder.moc"
