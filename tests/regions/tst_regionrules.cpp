// SPDX-License-Identifier: GPL-3.0-or-later
// The region rules: hit test, area, bounds, the lookups of the list and the
// changes to the Regions array.
#include "regionfixture.h"

#include "document/datawriter.h"
#include "regions/regionhitindex.h"
#include "regions/regionrules.h"
#include "regions/regionscan.h"
#include "support/testcity.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace moravel;
using namespace moravel::RegionRules;
using namespace moravel::test;

namespace {

// The ends of the 32-bit corner range. The difference kMax - kMin is 2^32 - 1 and does not fit in
// qint32, so a region built from these corners exposes any step that is computed in 32 bits.
constexpr qint32 kMin = std::numeric_limits<qint32>::min();
constexpr qint32 kMax = std::numeric_limits<qint32>::max();

// An independent reference: the pixel's centre against every edge, in
// floating point, the rule of ties being "a centre on an edge counts as
// right of it". Exact for the small corners it is used on.
bool centreInside(const Region &r, int px, int py)
{
    // Corners are whole numbers and cy always ends in .5, so a row's centre line never passes
    // through a corner. Two edges that meet at a corner therefore cannot both be counted for it.
    const double cx = px + 0.5, cy = py + 0.5;
    const int n = r.rPoints.upper();
    bool inside = false;
    for (int i = 1; i <= n; ++i) {
        // rPoints counts from 1 and the last corner joins back to the first. With one corner the
        // edge runs from the point to itself and is skipped as horizontal; with none the loop does
        // not run.
        const MapPoint a = r.rPoints[i], b = r.rPoints[i == n ? 1 : i + 1];
        if (a.y == b.y || cy < qMin(a.y, b.y) || cy > qMax(a.y, b.y))
            continue;
        const double xc = a.x + (cy - a.y) * (b.x - a.x) / double(b.y - a.y);
        // Even-odd rule: each edge at or left of the centre flips the state. The <= makes a tie
        // count as crossed, so a centre on a left edge is inside and one on a right edge is
        // outside.
        if (xc <= cx)
            inside = !inside;
    }
    return inside;
}

// Lists the pixels row by row, left to right, the same order as coveredByContains, because the
// lists are compared element by element. Overlapping or unsorted spans would show up as duplicates
// or a different order.
QList<QPoint> coveredBySpans(const RegionScan &scan, QRect box)
{
    QList<QPoint> covered;
    scan.forEachRow(box.top(), box.bottom(), [&](qint64 y, const std::vector<RegionScan::Span> &spans) {
        for (const RegionScan::Span &s : spans)
            for (qint64 x = qMax<qint64>(s.from, box.left()); x < qMin<qint64>(s.to, box.right() + 1); ++x)
                covered.append(QPoint(int(x), int(y)));
    });
    return covered;
}

QList<QPoint> coveredByContains(const RegionScan &scan, QRect box)
{
    QList<QPoint> covered;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (scan.contains(x, y))
                covered.append(QPoint(x, y));
    return covered;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. The class has no fields: every test builds its own regions or CityData,
// so tests do not depend on the order they run in. Rows fix the expected values by hand, and only
// the scan test computes its reference with centreInside.
class TestRegionRules : public QObject
{
    Q_OBJECT
private slots:
    void fillStyleTexts()
    {
        const QStringList expected{"0-FSSolid",       "1-FSTransparent",   "2-HorizontalLine", "3-VerticalLine",
                                   "4-UpwardDiagonal", "5-DownwardDiagonal", "6-Cross",          "7-DiagonalCross"};
        QStringList texts;
        for (int s = 0; s < FillStyleCount; ++s)
            texts << FillStyleText(s);
        QCOMPARE(texts, expected);
        // One past the last style and one before the first: both give an empty text.
        QCOMPARE(FillStyleText(8), QString());
        QCOMPARE(FillStyleText(-1), QString());
    }

    void area_data()
    {
        QTest::addColumn<Region>("r");
        QTest::addColumn<float>("km2");
        QTest::addColumn<QString>("tooltip");
        // 238 pixels make one kilometre, so 238 x 238 = 56,644 px2 are 1 km2.
        QTest::newRow("square of 238 px") << rectangle("Park", QRect(100, 100, 238, 238)) << 1.0f << "Park - 1 km2";
        // 265 x 171 / 2 = 22,657.5 px2, divided by 56,644 is 0.399998, which shows as .4: the text
        // drops the zero before the point and trailing zeros.
        QTest::newRow("0.4 km2, clockwise") << region("Field", {{0, 0}, {265, 0}, {0, 171}}) << 0.4f
                                            << "Field - .4 km2";
        // The same triangle with its corners reversed. A signed corner sum changes its sign with
        // the direction, so the area has to come out the same for both.
        QTest::newRow("0.4 km2, counter-clockwise") << region("Field", {{0, 171}, {265, 0}, {0, 0}}) << 0.4f
                                                    << "Field - .4 km2";
        QTest::newRow("0.125 km2") << region("Old Town", {{10, 10}, {129, 10}, {10, 129}}) << 0.125f
                                   << "Old Town - .125 km2";
        QTest::newRow("12.5 km2") << rectangle("Lake", QRect(0, 0, 238, 2975)) << 12.5f << "Lake - 12.5 km2";
        // 3 px x 1 px = 0.0000529 km2: rounded away to nothing.
        QTest::newRow("too small to show") << rectangle("Dot", QRect(5, 5, 3, 1)) << 0.0f << "Dot - 0 km2";
        // With two corners the closing edge runs back along the first and the enclosed area
        // cancels out.
        QTest::newRow("a line has none") << region("Line", {{0, 0}, {500, 500}}) << 0.0f << "Line - 0 km2";
        // 28,322 px2 are 0.49999 km2: three decimals, not one.
        QTest::newRow("rounded to thousandths") << rectangle("Strip", QRect(0, 0, 28322, 1)) << 0.5f
                                                << "Strip - .5 km2";
        QTest::newRow("a thousandth shows") << rectangle("Yard", QRect(0, 0, 57, 1)) << 0.001f << "Yard - .001 km2";
    }

    void area()
    {
        // QFETCH finds a column by the variable's name and type, so both must match the addColumn
        // calls of the data slot.
        QFETCH(Region, r);
        QFETCH(float, km2);
        QFETCH(QString, tooltip);
        QCOMPARE(RegionArea(r), km2);
        QCOMPARE(TooltipText(r), tooltip);
    }

    void areaOfFarCornersStaysFinite()
    {
        // A square with sides of 2^32 - 1 pixels: its area in pixels is near 2^64, beyond signed
        // 64-bit integers.
        const Region huge = region("Everything", {{kMin, kMin}, {kMax, kMin}, {kMax, kMax}, {kMin, kMax}});
        const float a = RegionArea(huge);
        QVERIFY(std::isfinite(a));
        // (2^32 / 238)^2 km2, within single precision.
        QVERIFY(qAbs(a / 3.2563e14f - 1) < 1e-3f);
        QCOMPARE(RegionArea(Region()), 0.0f);
    }

    void pointInRegion_data()
    {
        QTest::addColumn<Region>("r");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<bool>("inside");
        // The rectangle's far corners lie at 10, one past the last pixel, so its width equals the
        // number of columns covered.
        const Region box = rectangle("Box", QRect(0, 0, 10, 10));  // pixels 0..9
        QTest::newRow("corner pixel") << box << 0.0 << 0.0 << true;
        QTest::newRow("last pixel") << box << 9.0 << 9.0 << true;
        QTest::newRow("right edge is not covered") << box << 10.0 << 5.0 << false;
        QTest::newRow("bottom edge is not covered") << box << 5.0 << 10.0 << false;
        // Coordinates are rounded to a pixel before the test, halves going to the even neighbour:
        // 9.5 becomes 10 and misses, 8.5 becomes 8 and hits.
        QTest::newRow("9.5 rounds to 10") << box << 9.5 << 5.0 << false;
        QTest::newRow("8.5 rounds to 8") << box << 8.5 << 5.0 << true;
        QTest::newRow("-0.5 rounds to 0") << box << -0.5 << 5.0 << true;
        QTest::newRow("-0.6 rounds to -1") << box << -0.6 << 5.0 << false;
        QTest::newRow("not a number") << box << qQNaN() << 5.0 << false;
        const Region s = star("Star", QPoint(100, 100), 50);
        // The star's edges cross each other and wind twice around the middle, which even-odd
        // counting leaves out.
        QTest::newRow("star centre: even-odd hole") << s << 100.0 << 100.0 << false;
        QTest::newRow("star point") << s << 100.0 << 60.0 << true;
        QTest::newRow("no corners") << Region() << 0.0 << 0.0 << false;
        QTest::newRow("one corner") << region("P", {{5, 5}}) << 5.0 << 5.0 << false;
        // Corners anywhere in 32 bits: the hypotenuse x + y = -1 bounds it.
        const Region far = region("Far", {{kMin, kMin}, {kMax, kMin}, {kMin, kMax}});
        // Pixel (-2, -1) has its centre at (-1.5, -0.5), whose sum -2 is below -1, so it is
        // inside. Pixel (-1, -1) has the sum -1 exactly: it lies on the right-hand edge and is
        // outside.
        QTest::newRow("far: inside") << far << -2.0 << -1.0 << true;
        QTest::newRow("far: centre on the hypotenuse") << far << -1.0 << -1.0 << false;
        QTest::newRow("far: outside") << far << 0.0 << 0.0 << false;
        QTest::newRow("far: near the corner") << far << double(kMin) << double(kMin) << true;
        // 1e12 does not fit in 32 bits. It must miss rather than wrap round to a coordinate that
        // might hit.
        QTest::newRow("far: beyond 32 bits") << far << 1e12 << 1e12 << false;
    }

    void pointInRegion()
    {
        QFETCH(Region, r);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(bool, inside);
        QCOMPARE(PointInRegion(r, x, y), inside);
    }

    void scanMatchesPixelCentres()
    {
        // Random polygons, self-crossing and with diagonal edges through
        // pixel centres: the row spans, the point test and the centre rule
        // agree on every pixel.
        QRandomGenerator random(12);
        // Covers pixels -3 to 42 both ways while corners stay within 0 to 39, so pixels wrongly
        // covered just outside a polygon are noticed too.
        const QRect box(-3, -3, 46, 46);
        for (int round = 0; round < 200; ++round) {
            Region r;
            // 1 to 9 corners, which includes points and lines that cover nothing.
            const int n = 1 + random.bounded(9);
            r.rPoints.reset(n);
            for (int i = 1; i <= n; ++i)
                r.rPoints[i] = MapPoint{random.bounded(40), random.bounded(40)};
            const RegionScan scan(r.rPoints);
            QList<QPoint> reference;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    if (centreInside(r, x, y))
                        reference.append(QPoint(x, y));
            QCOMPARE(coveredByContains(scan, box), reference);
            QCOMPARE(coveredBySpans(scan, box), reference);
        }
    }

    void scanOfFarCornersKeepsToItsRows()
    {
        const Region far = region("Far", {{kMin, kMin}, {kMax, kMin}, {kMin, kMax}});
        const RegionScan scan(far.rPoints);
        QCOMPARE(scan.firstRow(), qint64(kMin));
        // The corner at kMax bounds the region from below, and the last row whose centre lies
        // above it is kMax - 1.
        QCOMPARE(scan.lastRow(), qint64(kMax) - 1);
        // Row 0 runs from the left edge to the hypotenuse's crossing.
        qint64 from = 0, to = 0;
        int rows = 0;
        // Asks for row 0 alone; walking all 2^32 rows would take far too long. A failing QCOMPARE
        // returns from the lambda only, which still keeps spans[0] from being read when there is
        // no span.
        scan.forEachRow(0, 0, [&](qint64, const std::vector<RegionScan::Span> &spans) {
            ++rows;
            QCOMPARE(spans.size(), size_t(1));
            from = spans[0].from;
            to = spans[0].to;
        });
        QCOMPARE(rows, 1);
        QCOMPARE(from, qint64(kMin));
        // The hypotenuse crosses the row's centre line at x = -1.5: column -2
        // has its centre there, so -3 is the last column inside.
        QCOMPARE(to, qint64(-2));
    }

    void bounds_data()
    {
        QTest::addColumn<Region>("r");
        QTest::addColumn<QRect>("box");  // minX, minY, maxX, maxY as left, top, right, bottom
        // The QRect only carries the four limits here: right and bottom are the largest corner
        // coordinates themselves, without the usual one-pixel step.
        QTest::newRow("plain") << region("A", {{30, 40}, {10, 90}, {70, 20}}) << QRect(QPoint(10, 20), QPoint(70, 90));
        // A running minimum of 0 counts as not set: the corner after it wins.
        QTest::newRow("zero then a larger x") << region("B", {{5, 8}, {0, 9}, {7, 10}})
                                              << QRect(QPoint(7, 8), QPoint(7, 10));
        // The largest values are -2 and -1. A maximum that simply started at 0 would give 0 for
        // both.
        QTest::newRow("negative corners") << region("C", {{-5, -8}, {-2, -1}}) << QRect(QPoint(-5, -8), QPoint(-2, -1));
        QTest::newRow("no corners") << Region() << QRect(QPoint(0, 0), QPoint(0, 0));
    }

    void bounds()
    {
        QFETCH(Region, r);
        QFETCH(QRect, box);
        const RegionBox b = RegionBounds(r);
        QCOMPARE(QRect(QPoint(b.minX, b.minY), QPoint(b.maxX, b.maxY)), box);
    }

    void titlePoint_data()
    {
        QTest::addColumn<Region>("r");
        QTest::addColumn<QPoint>("point");
        QTest::newRow("even span") << rectangle("A", QRect(10, 20, 40, 60)) << QPoint(30, 50);
        // 10 + 41 / 2 = 30.5 -> 30 (halves to even); 20 + 61 / 2 = 50.5 -> 50.
        QTest::newRow("halves to even, down") << rectangle("B", QRect(10, 20, 41, 61)) << QPoint(30, 50);
        // 10 + 43 / 2 = 31.5 -> 32.
        QTest::newRow("halves to even, up") << rectangle("C", QRect(10, 20, 43, 40)) << QPoint(32, 40);
        // The exact middle is kMin + (2^32 - 1) / 2 = -0.5, which rounds to the even 0. The width
        // has to be taken in more than 32 bits.
        QTest::newRow("full 32-bit box") << region("D", {{kMin, kMin}, {kMax, kMax}}) << QPoint(0, 0);
    }

    void titlePoint()
    {
        QFETCH(Region, r);
        QFETCH(QPoint, point);
        // Starting at 1 makes an output left unwritten fail in the row that expects 0.
        qint32 x = 1, y = 1;
        TitlePoint(r, &x, &y);
        QCOMPARE(QPoint(x, y), point);
    }

    void addRegionFillsThePlaceholder()
    {
        CityData doc;  // as after a load without regions: one empty record
        // An array without regions still holds one empty record, so RegionCount, not upper(),
        // tells how many regions there are. The first AddRegion overwrites that record and the
        // second one grows the array.
        QCOMPARE(doc.Regions.upper(), 1);
        QVERIFY(AddRegion(doc, rectangle("A", QRect(0, 0, 5, 5))));
        QCOMPARE(doc.RegionCount, 1);
        QCOMPARE(doc.Regions.upper(), 1);
        QVERIFY(AddRegion(doc, rectangle("B", QRect(0, 0, 5, 5))));
        QCOMPARE(doc.Regions.upper(), 2);
        QCOMPARE(doc.Regions[2].rTitle, QString("B"));

        CityData bare;  // before the first load: no record at all
        bare.Regions.reset(0);
        QVERIFY(AddRegion(bare, rectangle("A", QRect(0, 0, 5, 5))));
        QCOMPARE(bare.Regions.upper(), 1);
    }

    void addRegionRefuses_data()
    {
        QTest::addColumn<Region>("r");
        QTest::addColumn<int>("count");
        QTest::newRow("empty title") << rectangle("", QRect(0, 0, 5, 5)) << 0;
        QTest::newRow("no corners") << region("A", {}) << 0;
        // RegionCount already stands at MaxRecords, so a region that is valid in itself is
        // refused.
        QTest::newRow("array full") << rectangle("A", QRect(0, 0, 5, 5)) << int(MaxRecords);
    }

    void addRegionRefuses()
    {
        QFETCH(Region, r);
        QFETCH(int, count);
        CityData doc;
        doc.RegionCount = count;
        // Keeps the array in step with the count, with the one empty record when the count is 0. A
        // refused call must leave both unchanged.
        doc.Regions.resize(qMax(1, count));
        QVERIFY(!AddRegion(doc, r));
        QCOMPARE(doc.RegionCount, count);
        QCOMPARE(doc.Regions.upper(), qMax(1, count));
    }

    void oneCornerIsStored()
    {
        CityData doc;
        // One corner is enough to be stored, although such a region covers no pixel.
        QVERIFY(AddRegion(doc, region("Point", {{4, 4}})));
        QCOMPARE(doc.RegionCount, 1);
    }

    void regionByTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("except");
        QTest::addColumn<int>("found");
        QTest::addColumn<bool>("inUse");
        // An except of 0 excludes nothing, since regions are numbered from 1. Likewise a found of
        // 0 means no match.
        QTest::newRow("exact") << "Old Town" << 0 << 1 << true;
        QTest::newRow("case and blanks") << "  old TOWN " << 0 << 1 << true;
        QTest::newRow("Cyrillic case") << QString::fromUtf8("ЦЕНТР") << 0 << 2 << true;
        QTest::newRow("the earlier of two") << "Park" << 0 << 3 << true;
        // The lookup finds 3, the very region being edited, so its title is not reported as in
        // use. Record 4 matches as well and does not change the answer.
        QTest::newRow("its own title") << "park" << 3 << 3 << false;
        QTest::newRow("another's title while editing") << "Old Town" << 3 << 1 << true;
        QTest::newRow("none") << "Harbour" << 0 << 0 << false;
        QTest::newRow("empty") << "" << 0 << 0 << false;
    }

    void regionByTitle()
    {
        QFETCH(QString, title);
        QFETCH(int, except);
        QFETCH(int, found);
        QFETCH(bool, inUse);
        CityData doc;
        put(doc, rectangle("Old Town", QRect(0, 0, 5, 5)));
        put(doc, rectangle(QString::fromUtf8("Центр"), QRect(0, 0, 5, 5)));
        put(doc, rectangle("Park", QRect(0, 0, 5, 5)));
        // Equals "Park" once case and outer blanks are ignored, so it gives the lookup two
        // candidates.
        put(doc, rectangle("PARK ", QRect(0, 0, 5, 5)));
        QCOMPARE(RegionByTitle(doc, title), found);
        QCOMPARE(RegionTitleInUse(doc, title, except), inUse);
    }

    void deleteOneOfThree_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("first") << 1 << QStringList{"B", "C"};
        QTest::newRow("middle") << 2 << QStringList{"A", "C"};
        QTest::newRow("last") << 3 << QStringList{"A", "B"};
        QTest::newRow("0 does nothing") << 0 << QStringList{"A", "B", "C"};
        QTest::newRow("beyond the count does nothing") << 4 << QStringList{"A", "B", "C"};
    }

    void deleteOneOfThree()
    {
        QFETCH(int, index);
        QFETCH(QStringList, left);
        CityData doc;
        for (const char *t : {"A", "B", "C"})
            put(doc, rectangle(t, QRect(0, 0, 5, 5)));
        // The regions after the deleted one move down by one and keep their order: deleting 1
        // leaves B as 1 and C as 2. Numbers held from before the call may then mean another
        // region.
        DeleteRegion(doc, index);
        QStringList titles;
        for (int i = 1; i <= doc.RegionCount; ++i)
            titles << doc.Regions[i].rTitle;
        QCOMPARE(titles, left);
        QCOMPARE(doc.Regions.upper(), int(left.size()));
    }

    void deletingTheOnlyRegionWritesNoSection()
    {
        QTemporaryDir dir;
        CityData doc;
        put(doc, rectangle("Only", QRect(0, 0, 5, 5)));
        const QString before = dir.filePath("before.morv"), after = dir.filePath("after.morv");
        QVERIFY(DataWriter::write(doc, before, false).ok());
        QVERIFY(get(before).contains("<Regions>"));

        // The title is matched as in the lookup, ignoring case and outer blanks.
        DeleteRegionByTitle(doc, " ONLY");
        QCOMPARE(doc.RegionCount, 0);
        // The array does not shrink to nothing: the last record stays and is reset to an empty
        // one, the same state as a new CityData.
        QCOMPARE(doc.Regions.upper(), 1);
        QCOMPARE(doc.Regions[1], Region());
        QVERIFY(DataWriter::write(doc, after, false).ok());
        // Searches for the bare word, so that neither the section nor any other element with
        // Region in its name may remain.
        QVERIFY(!get(after).contains("Region"));
        DeleteRegionByTitle(doc, "Only");  // nothing left: nothing happens
        QCOMPARE(doc.RegionCount, 0);
    }

    void hitIndexTakesTheEarlierVisible()
    {
        CityData doc;
        // Hidden covers pixels 0 to 99, Lower 20 to 69 and Upper 40 to 89. The hidden one comes
        // first, so it would win each of the hits below if visibility were ignored.
        put(doc, rectangle("Hidden", QRect(0, 0, 100, 100), 1, 0, false));
        put(doc, rectangle("Lower", QRect(20, 20, 50, 50)));
        put(doc, rectangle("Upper", QRect(40, 40, 50, 50)));
        RegionHitIndex hits;
        QCOMPARE(hits.RegionAt(doc, 50, 50), 2);  // in both: the earlier one
        QCOMPARE(hits.RegionAt(doc, 80, 80), 3);
        QCOMPARE(hits.RegionAt(doc, 10, 10), 0);  // only in the hidden one
        QCOMPARE(hits.RegionAt(doc, 89.5, 60), 0);  // rounds to column 90, past the right edge
        // The same index object is asked again with no call to tell it of the change, so it has to
        // notice by itself that the region is now visible.
        doc.Regions[1].rVisible = true;
        QCOMPARE(hits.RegionAt(doc, 10, 10), 1);
    }

    void hitIndexFollowsChangedRegions()
    {
        CityData doc;
        put(doc, rectangle("A", QRect(0, 0, 10, 10)));
        put(doc, rectangle("B", QRect(100, 100, 10, 10)));
        RegionHitIndex hits;
        QCOMPARE(hits.RegionAt(doc, 105, 105), 2);
        // Moved in place, as a window changes the array.
        doc.Regions[2].rPoints[1].x = 200;
        doc.Regions[2].rPoints[4].x = 200;
        QCOMPARE(hits.RegionAt(doc, 105, 105), 0);
        QCOMPARE(hits.RegionAt(doc, 150, 105), 2);
        // Deleted, and another one moved into its number.
        DeleteRegion(doc, 1);
        QCOMPARE(hits.RegionAt(doc, 150, 105), 1);
        QCOMPARE(hits.RegionAt(doc, 5, 5), 0);
        // Counted regions only: a record beyond RegionCount is not one.
        doc.Regions.append(rectangle("Stray", QRect(0, 0, 10, 10)));
        QCOMPARE(hits.RegionAt(doc, 5, 5), 0);
    }
};

// Supplies main() with an application object that needs no display. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestRegionRules)
#include "tst_regionrules.moc"
