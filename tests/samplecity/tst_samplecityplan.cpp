// SPDX-License-Identifier: GPL-3.0-or-later
// The city model behind the generated folder: street names the phone
// lookup can spell, the network builder's crossings and cuts, and the large
// benchmark city up to the data file's limits.
#include "citydatabuilder.h"
#include "mappainter.h"
#include "largecityplan.h"
#include "networkbuilder.h"
#include "samplecityplan.h"

#include "document/citydata.h"
#include "document/datareader.h"
#include "document/datawriter.h"

#include "transliteration.h"

#include <QFontMetrics>
#include <QtTest>

using namespace moravel;

// Checks the generated sample city, the builder that turns drawn streets into linked nodes, and
// the benchmark city. initTestCase builds the sample city once into a shared model, which the
// street name and region title tests then only read, so it has to succeed before them. The network
// tests use small models of their own, where expected nodes and links can be counted by hand. The
// benchmark tests fill a document from the plan, write it to bytes and read it back, so that
// counts are compared after a full round trip.
class TestSampleCityPlan : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void streetNamesTransliterate_data();
    void streetNamesTransliterate();
    void crossingIsOneSharedNode();
    void streetStopsAtTheStreetItMeets();
    void longStretchesGetNodes();
    void tooManyLinksAreReported();
    void largeCityCounts_data();
    void largeCityCounts();
    void largeCityRefusesCountsBeyondTheFormat_data();
    void largeCityRefusesCountsBeyondTheFormat();
    void regionTitlesStandApart();
    void regionTitlesRead_data();
    void regionTitlesRead();

private:
    // Where the program writes region r's title: centred on the middle of
    // its bounds, 10 points bold.
    QRect regionTitleBox(const PlanRegion &r) const;
    // Filled by initTestCase. The _data functions read it too, which works because QtTest runs
    // initTestCase before them.
    CityModel m_city;
};

namespace {

// Relative luminance of an sRGB colour, 0 for black to 1 for white. Each channel has its gamma
// undone first, since the three weights hold only for linear light.
double luminance(QColor c)
{
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// Contrast ratio from 1 for equal colours to 21 for black on white, 1.05 / 0.05. The lighter
// colour is put on top, so the order of the arguments does not matter.
double contrast(QColor a, QColor b)
{
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

} // namespace

QRect TestSampleCityPlan::regionTitleBox(const PlanRegion &r) const
{
    // The limits start inverted so that the first corner sets all four. A region needs at least
    // one corner, or the subtractions below would overflow on these starting values.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (QPoint p : r.corners) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    QFont font(QStringLiteral("MS Sans Serif"));
    // 10 points at 96 dots per inch are 13.3 pixels. A size in pixels keeps the box independent of
    // the resolution of the screen the test runs on.
    font.setPixelSize(13);
    font.setBold(true);
    const QFontMetrics m(font);
    const QPoint centre(left + (right - left) / 2, top + (bottom - top) / 2);
    const QSize size(m.horizontalAdvance(r.title), m.height());
    // Halves are rounded down: a title 81 pixels wide centred on x = 100 starts at 60 and ends at
    // 140.
    return QRect(centre - QPoint(size.width() / 2, size.height() / 2), size);
}

// No region's title is written over another's or over a district name
// printed on the map.
void TestSampleCityPlan::regionTitlesStandApart()
{
    QFont district(QStringLiteral("DejaVu Serif"));
    district.setPixelSize(22);
    // The spacing adds 6 pixels to each letter, so a name of ten letters is some 60 pixels wider
    // than its plain text. Without it the district boxes would come out too narrow.
    district.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    const QFontMetrics dm(district);
    // Holds the district names first and then each title already checked, so every pair of titles
    // is compared once. District names are not compared with one another.
    QList<QPair<QString, QRect>> boxes;
    for (const auto &label : std::as_const(m_city.labels)) {
        const QSize size(dm.horizontalAdvance(label.second), dm.height());
        boxes.append({label.second, QRect(label.first.toPoint() - QPoint(size.width() / 2, size.height() / 2), size)});
    }
    for (const PlanRegion &r : std::as_const(m_city.regions)) {
        // The margin is part of the stored box as well, so two titles need 8 free pixels between
        // them, a title and a district name 4.
        const QRect box = regionTitleBox(r).adjusted(-4, -4, 4, 4);
        for (const auto &[name, other] : std::as_const(boxes))
            QVERIFY2(!box.intersects(other), qPrintable(r.title + " over " + name));
        // Appended only after the check, or the title would collide with itself.
        boxes.append({r.title, box});
    }
}

void TestSampleCityPlan::regionTitlesRead_data()
{
    QTest::addColumn<int>("style");
    // The style goes through the table as a plain int, which needs no metatype declaration, and is
    // cast back in regionTitlesRead.
    QTest::newRow("default") << int(MapPainter::Style::Default);
    QTest::newRow("sharper") << int(MapPainter::Style::Sharper);
    QTest::newRow("night") << int(MapPainter::Style::Night);
    QTest::newRow("original") << int(MapPainter::Style::Original);
}

// Titles are written in their region's colour: each colour stands out on
// what every map shows under its title by the 3:1 of bold text, on the
// paper maps and the night map alike.
void TestSampleCityPlan::regionTitlesRead()
{
    QFETCH(int, style);
    const QImage map = MapPainter::paint(m_city, MapPainter::Style(style)).convertToFormat(QImage::Format_RGB32);
    // Collects every title that fails, so that one run names them all instead of stopping at the
    // first.
    QStringList faint;
    for (const PlanRegion &r : std::as_const(m_city.regions)) {
        // Cut to the image, because pixel() must not be asked for a point outside it. Some of the
        // box has to remain, since its area is the divisor below.
        const QRect box = regionTitleBox(r) & map.rect();
        double red = 0, green = 0, blue = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QRgb p = map.pixel(x, y);
                red += qRed(p);
                green += qGreen(p);
                blue += qBlue(p);
            }
        const double n = double(box.width()) * box.height();
        // The background is the plain mean of each channel: a box half at 200 and half at 100
        // counts as 150.
        const QColor under(int(red / n), int(green / n), int(blue / n));
        const QColor title = QColor::fromRgb(QRgb(r.colour));
        const double ratio = contrast(title, under);
        // On pure white a title may have a luminance of 0.30 at most, as 1.05 / 0.35 is 3.
        if (ratio < 3.0)
            faint << QStringLiteral("%1 %2 on %3: %4").arg(r.title, title.name(), under.name()).arg(ratio, 0, 'f', 2);
    }
    QVERIFY2(faint.isEmpty(), qPrintable(faint.join("; ")));
}

void TestSampleCityPlan::initTestCase()
{
    // build() returns the text of an error, empty on success. A failure here makes QtTest skip all
    // the other tests.
    QCOMPARE(SampleCityPlan::build(m_city), QString());
}

void TestSampleCityPlan::streetNamesTransliterate_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cyrillic");
    for (const PlanStreet &s : std::as_const(m_city.streets))
        if (s.named)
            QTest::newRow(qPrintable(s.name)) << s.name << s.cyrillic;
}

void TestSampleCityPlan::streetNamesTransliterate()
{
    QFETCH(QString, name);
    QFETCH(QString, cyrillic);
    // One word, exactly what the table makes of the Cyrillic name.
    QVERIFY(!name.contains(u' '));
    // The table's output is in lower case, hence the lowered name.
    QCOMPARE(transliterate(cyrillic), name.toLower());
    // The name must also come out whole from a full address, between the street abbreviation and
    // the house number.
    QVERIFY(transliterate(QStringLiteral("ул. ") + cyrillic + QStringLiteral(" 12, кв. 5")).contains(name.toLower()));
}

void TestSampleCityPlan::crossingIsOneSharedNode()
{
    NetworkBuilder b;
    QVERIFY(b.add({QStringLiteral("A"), QString(), 1, true, QPolygonF{QPointF(0, 100), QPointF(200, 100)}, {}, {}}));
    QVERIFY(b.add({QStringLiteral("B"), QString(), 1, true, QPolygonF{QPointF(100, 0), QPointF(100, 200)}, {}, {}}));
    CityModel m;
    QCOMPARE(b.build(m, 1000), QString());
    // Four ends and one crossing. A crossing made separately for each street would give six.
    QCOMPARE(m.nodes.size(), 5);
    const QList<int> a = m.streets[0].nodes, c = m.streets[1].nodes;
    QCOMPARE(a.size(), 3);
    QCOMPARE(c.size(), 3);
    QCOMPARE(a[1], c[1]);
    QCOMPARE(m.node(a[1]).pos, QPoint(100, 100));
    // One link to each of the four ends, as both streets run on through the crossing.
    QCOMPARE(m.node(a[1]).links.size(), 4);
}

void TestSampleCityPlan::streetStopsAtTheStreetItMeets()
{
    // B is drawn short of A and past C; it is cut to run from A to C exactly.
    NetworkBuilder b;
    QVERIFY(b.add({QStringLiteral("A"), QString(), 1, true, QPolygonF{QPointF(0, 100), QPointF(300, 100)}, {}, {}}));
    QVERIFY(b.add({QStringLiteral("C"), QString(), 1, true, QPolygonF{QPointF(0, 300), QPointF(300, 300)}, {}, {}}));
    QVERIFY(b.add({QStringLiteral("B"), QString(), 1, true, QPolygonF{QPointF(150, 130), QPointF(150, 340)},
                   {QStringLiteral("A")}, {QStringLiteral("C")}}));
    // A street to be met has to be known when add() is called, so an unknown name is refused at
    // once. The streets accepted before still build.
    QVERIFY(!b.add({QStringLiteral("D"), QString(), 1, true, QPolygonF{QPointF(0, 0), QPointF(9, 9)},
                    {QStringLiteral("nowhere")}, {}}));
    CityModel m;
    QCOMPARE(b.build(m, 1000), QString());
    const PlanStreet &s = m.streets[2];
    // The start moves from y = 130 up to 100 and the end from 340 back to 300, with no node left
    // at the drawn ends.
    QCOMPARE(s.nodes.size(), 2);
    QCOMPARE(m.node(s.nodes.first()).pos, QPoint(150, 100));
    QCOMPARE(m.node(s.nodes.last()).pos, QPoint(150, 300));
    // Lying on the same spot is not enough: the end must be a node of the street it meets, or no
    // way would lead from one to the other.
    QVERIFY(m.streets[0].nodes.contains(s.nodes.first()));
    QVERIFY(m.streets[1].nodes.contains(s.nodes.last()));
}

void TestSampleCityPlan::longStretchesGetNodes()
{
    NetworkBuilder b;
    QVERIFY(b.add({QStringLiteral("A"), QString(), 1, true, QPolygonF{QPointF(10, 10), QPointF(1010, 10)}, {}, {}}));
    CityModel m;
    QCOMPARE(b.build(m, 150), QString());
    const QList<int> nodes = m.streets[0].nodes;
    // 1000 / 150 is 6.7, so seven stretches of about 143 are needed, and these have eight nodes.
    QCOMPARE(nodes.size(), 8);
    for (int k = 1; k < nodes.size(); ++k) {
        QVERIFY(QLineF(m.node(nodes[k - 1]).pos, m.node(nodes[k]).pos).length() <= 150);
        QVERIFY(m.node(nodes[k]).links.contains(nodes[k - 1]));
    }
}

void TestSampleCityPlan::tooManyLinksAreReported()
{
    // Four streets through one point give eight links: more than a dot holds.
    NetworkBuilder b;
    for (int i = 0; i < 4; ++i) {
        // Steps of 45 degrees from 0 to 135. Each line runs both ways through the centre, so 180
        // would draw the first one again.
        const double a = M_PI * i / 4;
        const QPointF d(100 * std::cos(a), 100 * std::sin(a));
        QVERIFY(b.add({QStringLiteral("S%1").arg(i), QString(), 1, true,
                       QPolygonF{QPointF(200, 200) - d, QPointF(200, 200) + d}, {}, {}}));
    }
    CityModel m;
    // Each street is accepted by itself; the excess shows only when build() joins them.
    QVERIFY(b.build(m, 1000).contains(QLatin1String("8 links")));
}

void TestSampleCityPlan::largeCityCounts_data()
{
    QTest::addColumn<int>("objects");
    QTest::addColumn<int>("dots");
    QTest::addColumn<int>("streets");
    QTest::addColumn<int>("events");
    QTest::newRow("small") << 300 << 500 << 20 << 40;
    // 400 dots laid out 20 by 20 have only 40 rows and columns, far fewer than 300 streets.
    QTest::newRow("more streets than rows and columns") << 10 << 400 << 300 << 0;
    // 32767 is the largest signed 16-bit number.
    QTest::newRow("the format's limits") << 32767 << 32767 << 32767 << 32767;
}

void TestSampleCityPlan::largeCityCounts()
{
    QFETCH(int, objects);
    QFETCH(int, dots);
    QFETCH(int, streets);
    QFETCH(int, events);
    LargeCityPlan::Settings s;
    s.width = 6000;
    s.height = 5000;
    s.objects = objects;
    s.dots = dots;
    s.streets = streets;
    s.regions = 9;
    s.routes = 7;
    s.events = events;
    CityModel model;
    QCOMPARE(LargeCityPlan::build(s, model), QString());
    CityData doc;
    // A fixed date keeps the document the same on whatever day the test runs.
    CityDataBuilder::fill(model, QDate(2024, 6, 1), doc);
    const QByteArray bytes = DataWriter::serialize(doc, false);
    CityData loaded;
    const LoadResult result = DataReader::read(loaded, bytes);
    QVERIFY2(result.ok, qPrintable(result.description()));
    QCOMPARE(loaded.ObjectCount, objects);
    // Dots and streets are taken from the reader's own result, the other counts from the loaded
    // document.
    QCOMPARE(result.dotsRead, dots);
    QCOMPARE(result.streetsRead, streets);
    QCOMPARE(loaded.RegionCount, 9);
    QCOMPARE(loaded.RouteCount, 7);
    QCOMPARE(loaded.EventCount, events);
    QCOMPARE(loaded.Options.mapWidth, 6000);
}

void TestSampleCityPlan::largeCityRefusesCountsBeyondTheFormat_data()
{
    QTest::addColumn<int>("objects");
    QTest::addColumn<int>("dots");
    // One above the limit. In each row the other value is a permitted one, so that only the named
    // count can cause the refusal.
    QTest::newRow("objects") << 32768 << 1000;
    QTest::newRow("dots") << 10 << 32768;
    QTest::newRow("negative") << -1 << 1000;
}

void TestSampleCityPlan::largeCityRefusesCountsBeyondTheFormat()
{
    QFETCH(int, objects);
    QFETCH(int, dots);
    LargeCityPlan::Settings s;
    s.objects = objects;
    s.dots = dots;
    CityModel model;
    QVERIFY(!LargeCityPlan::build(s, model).isEmpty());
}

// Needs the variant with a GUI application, since fonts are measured and a map is painted.
QTEST_MAIN(TestSampleCityPlan)
#include "tst_samplecityplan.moc"
