// SPDX-License-Identifier: GPL-3.0-or-later
// Regions on the canvas: the scan-line fill against the hit test, the eight
// styles under both raster operations, colour 0, titles and any target.
#include "regionfixture.h"

#include "mapview/mapvariants.h"
#include "mapview/rasterop.h"
#include "regions/regionpainter.h"
#include "regions/regionrules.h"
#include "regions/regionscan.h"
#include "support/pictures.h"

#include <QImage>
#include <QTest>

#include <functional>
#include <limits>

using namespace moravel;
using namespace moravel::test;

// A change made to the document's regions between two drawings.
using Change = std::function<void(CityData &)>;
// Lets Qt Test store a Change in a data column. The macro has to stand at global scope, so it
// comes before the unnamed namespace.
Q_DECLARE_METATYPE(Change)

namespace {

// What the raster operation makes of a pixel the fill touches.
QRgb inked(RasterOp::Mode mode, QRgb pen, QRgb dest)
{
    // Expected pixels come from the same combine() that defines the operation, so these tests
    // check which pixels are inked and in which mode, not the arithmetic itself.
    return RasterOp::combine(mode, pen, dest);
}

// The base a map kind shows: the Simple map's back colour, or a picture.
QImage baseFor(int mapType, QSize size)
{
    return mapType == MapVariants::Simple ? solid(size, QColor(250, 250, 240)) : varied(size);
}

// The inked pixels of an image against its base, in map coordinates.
QSet<QPoint> changedPixels(const QImage &before, const QImage &after, QPoint origin)
{
    // A pixel counts as touched only if its colour changed; ink that happens to equal the base
    // goes unseen. Adding origin turns image positions into map positions: with origin (5, -3),
    // pixel (0, 0) is map point (5, -3).
    QSet<QPoint> changed;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                changed.insert(QPoint(x, y) + origin);
    return changed;
}

using Family = std::function<int(QPoint)>;
// Each family gives a pixel the number of the line it lies on, the same all along that line. For
// the rising one, (2, 5) and (3, 4) both give 7; for the falling one, (2, 5) and (3, 6) both give
// -3.
const Family kRows = [](QPoint p) { return p.y(); };
const Family kColumns = [](QPoint p) { return p.x(); };
const Family kRising = [](QPoint p) { return p.x() + p.y(); };   // "/" in y-down coordinates
const Family kFalling = [](QPoint p) { return p.x() - p.y(); };  // "\"

int mod8(int v)
{
    // C++ keeps the sign in a remainder: -3 % 8 is -3, and adding 8 makes it 5. Falling lines and
    // negative origins do give negative numbers.
    return ((v % 8) + 8) % 8;
}

// Whether `inked` is exactly the inside pixels on every eighth line of each
// family (at some phase per family).
bool isHatch(const QSet<QPoint> &inked, const QSet<QPoint> &inside, const QList<Family> &families)
{
    // Three bits of c hold the phase, 0 to 7, of each family: 8 combinations for one family, 64
    // for two. With c = 19, binary 010 011, the first family has phase 3 and the second phase 2.
    const int combos = 1 << (3 * int(families.size()));
    for (int c = 0; c < combos; ++c) {
        QSet<QPoint> expected;
        for (QPoint p : inside) {
            for (int f = 0; f < families.size(); ++f)
                if (mod8(families[f](p)) == ((c >> (3 * f)) & 7)) {
                    // One match is enough: a crossed hatch is the union of its two families, and a
                    // crossing point is inked once.
                    expected.insert(p);
                    break;
                }
        }
        // Any phase is accepted here; that hatches line up with the map is left to
        // offsetTargetShowsTheSamePixels(). Two empty sets also match, so the caller must check
        // the amount of ink itself.
        if (expected == inked)
            return true;
    }
    return false;
}

} // namespace

// Each test gets its expected pixels by another route than the drawing under test: the hit test
// asked pixel by pixel, a fresh painter drawing the whole map, or the regions drawn singly.
// DrawRegion() paints one region, with its outline if the flag is true, and is told the map type;
// DrawRegions() takes the regions, their titles and the map type from the document. In both, the
// origin is the map point shown at the image's top left pixel.
class TestRegionPainter : public QObject
{
    Q_OBJECT
private slots:
    void solidFillCoversExactlyThePointsInside_data()
    {
        QTest::addColumn<Region>("r");
        QTest::addColumn<int>("mapType");
        // The shapes are chosen to strain a scan-line fill: a hole in the middle, a concave side,
        // a polygon barely wider than a pixel, edges that cross, and corners outside the image on
        // several sides.
        const QList<QPair<const char *, Region>> shapes{
            {"star", star("S", QPoint(45, 40), 35)},
            {"crescent", crescent("C")},
            {"sliver", region("L", {{3, 2}, {80, 70}, {82, 69}})},
            {"bow tie", region("B", {{5, 5}, {70, 60}, {70, 5}, {5, 60}})},
            {"beyond the image", region("X", {{-40, 30}, {50, -20}, {140, 90}})},
        };
        // Each shape runs once on the Simple map and once on a map picture, since modeFor()
        // chooses the operation by map type.
        for (const auto &[name, shape] : shapes) {
            QTest::addRow("%s, Simple map", name) << shape << int(MapVariants::Simple);
            QTest::addRow("%s, map picture", name) << shape << int(MapVariants::Default);
        }
    }

    void solidFillCoversExactlyThePointsInside()
    {
        QFETCH(Region, r);
        QFETCH(int, mapType);
        // Two different, non-zero offsets, so an origin that is ignored, swapped or given the
        // wrong sign moves the fill visibly.
        const QPoint origin(-4, 3);
        const QImage before = baseFor(mapType, QSize(90, 80));
        QImage image = before;
        RegionPainter painter;
        // Replaces the shape's default colour so that it matches pen below. The low byte is red:
        // 0xc8 is 200, 0x1e is 30 and 0x3c is 60.
        r.rColor = 0x3c1ec8;  // RGB(200, 30, 60)
        painter.DrawRegion(image, origin, r, false, mapType);
        const RasterOp::Mode mode = RegionPainter::modeFor(mapType);
        const QRgb pen = qRgb(200, 30, 60);
        int covered = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const bool inside = RegionRules::PointInRegion(r, x + origin.x(), y + origin.y());
                covered += inside;
                // Outside pixels must equal the base exactly, so stray ink fails just as a gap
                // does.
                const QRgb want = inside ? inked(mode, pen, before.pixel(x, y)) : before.pixel(x, y);
                if (image.pixel(x, y) != want)
                    QFAIL(qPrintable(QString("pixel %1,%2: %3 instead of %4")
                                         .arg(x).arg(y).arg(image.pixel(x, y), 8, 16).arg(want, 8, 16)));
            }
        // Keeps the test from passing on nothing: if the hit test found no point inside, an
        // untouched image would match. The sliver, the smallest shape, has an area of about 106
        // pixels.
        QVERIFY(covered > 50);
    }

    void styles_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("mapType");
        // Nine styles on two maps make eighteen rows. The row name takes map type 0 to be the
        // Simple map.
        for (int mapType : {int(MapVariants::Simple), int(MapVariants::Night)})
            for (int style = 0; style <= 9; ++style)
                if (style != 8)
                    QTest::addRow("style %d, %s", style, mapType ? "map picture" : "Simple map") << style << mapType;
    }

    void styles()
    {
        QFETCH(int, style);
        QFETCH(int, mapType);
        const QPoint origin(5, -3);
        const Region r = star("S", QPoint(40, 35), 34, 0x3c1ec8, style);
        const QImage before = baseFor(mapType, QSize(80, 72));
        QImage image = before;
        RegionPainter().DrawRegion(image, origin, r, false, mapType);

        // Held in map coordinates, like the set from changedPixels(), so the two can be compared
        // directly and the hatch families work on map positions.
        QSet<QPoint> inside;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (RegionRules::PointInRegion(r, x + origin.x(), y + origin.y()))
                    inside.insert(QPoint(x, y) + origin);
        const QSet<QPoint> changed = changedPixels(before, image, origin);
        // Touched pixels carry the operation's result; gaps keep the map.
        const RasterOp::Mode mode = RegionPainter::modeFor(mapType);
        // Every changed pixel must hold the full result of the operation, which rules out softened
        // or half-blended edges.
        for (QPoint p : changed) {
            QVERIFY2(inside.contains(p), "ink outside the region");
            const QPoint at = p - origin;
            QCOMPARE(image.pixel(at), inked(mode, qRgb(200, 30, 60), before.pixel(at)));
        }
        switch (style) {
        case 0: QCOMPARE(changed, inside); break;
        case 1: QVERIFY(changed.isEmpty()); break;
        case 2: QVERIFY(isHatch(changed, inside, {kRows})); break;
        case 3: QVERIFY(isHatch(changed, inside, {kColumns})); break;
        case 4: QVERIFY(isHatch(changed, inside, {kRising})); break;
        case 5: QVERIFY(isHatch(changed, inside, {kFalling})); break;
        case 6: QVERIFY(isHatch(changed, inside, {kRows, kColumns})); break;
        case 7: QVERIFY(isHatch(changed, inside, {kRising, kFalling})); break;
        default: QVERIFY(changed.isEmpty()); break;  // no such style: no fill
        }
        // isHatch() does not judge the amount of ink. One family inks about an eighth of the
        // inside and a crossed pair about a quarter, so both fall between a tenth and a half.
        if (style >= 2 && style <= 7)
            QVERIFY(changed.size() > inside.size() / 10 && changed.size() < inside.size() / 2);
    }

    void colourZeroIsLightGreen_data()
    {
        QTest::addColumn<int>("mapType");
        // Of the three maps only the Simple one shows the plain green; the Strategic map merges
        // the pen with what lies below, as a picture does.
        QTest::newRow("Simple map") << int(MapVariants::Simple);
        QTest::newRow("Strategic map") << int(MapVariants::Strategic);
        QTest::newRow("map picture") << int(MapVariants::Sharper);
    }

    void colourZeroIsLightGreen()
    {
        QFETCH(int, mapType);
        CityData doc;
        doc.MapType = mapType;
        // The fill covers columns 2 to 61 and rows 2 to 41, so (4, 4) is inside and (65, 45)
        // outside.
        put(doc, rectangle("Lawn", QRect(2, 2, 60, 40), 0));
        const QImage before = baseFor(mapType, QSize(70, 50));
        QImage image = before;
        RegionPainter().DrawRegions(image, QPoint(), doc);
        const QRgb green = qRgb(150, 220, 150);
        // The operation is named outright instead of being asked of modeFor(), so a wrong mode for
        // one of these maps is caught here.
        const QRgb want = mapType == MapVariants::Simple ? green : inked(RasterOp::MergePenNot, green, before.pixel(4, 4));
        QCOMPARE(image.pixel(4, 4), want);  // a corner, away from the title
        QCOMPARE(image.pixel(65, 45), before.pixel(65, 45));
    }

    void titleInTheRegionColourAtTheCentre()
    {
        CityData doc;
        doc.MapType = MapVariants::Simple;
        // With the transparent style the title is the only ink, so every pixel that is not white
        // belongs to it. Colour 0 stands for light green in fills only.
        put(doc, rectangle("Harbour", QRect(10, 10, 120, 40), 0x000000, 1));  // black, transparent fill
        QImage image = solid(QSize(140, 60));
        RegionPainter().DrawRegions(image, QPoint(), doc);
        QRect ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                    // Exact black is required, so smoothed text with grey edges would fail.
                    QCOMPARE(image.pixel(x, y), qRgb(0, 0, 0));  // the title in rColor, 0 being black
                    // Starts as a null rectangle, which a union ignores, and grows to the bounds
                    // of all the ink.
                    ink |= QRect(x, y, 1, 1);
                }
        // Without these minimum sizes, a dot in the right place would pass as a title.
        QVERIFY(ink.width() > 30);
        QVERIFY(ink.height() >= 7);
        // Centred on (70, 30) within the glyphs' side bearings.
        QVERIFY2(qAbs(ink.center().x() - 70) <= 2, qPrintable(QString::number(ink.center().x())));
        // The vertical slack is wider because "Harbour" has no descenders, so the middle of its
        // ink need not be the middle of the text line.
        QVERIFY2(qAbs(ink.center().y() - 30) <= 3, qPrintable(QString::number(ink.center().y())));
    }

    void titles_data()
    {
        QTest::addColumn<Region>("r");
        QTest::addColumn<bool>("fill");
        QTest::addColumn<bool>("title");
        // The crescent's box runs from 10 to 60 both ways, so its centre (35, 35) lies in the
        // bite, which starts at x = 25 and y = 20. A title is drawn only if that centre is inside
        // the polygon.
        QTest::newRow("crescent: centre outside, no title") << crescent("Bay", 0xff0000, 0) << true << false;
        QTest::newRow("hidden: title, no fill") << crescent("Bay", 0xff0000, 0, false) << false << false;
        // Hiding a region removes its fill but not its title.
        QTest::newRow("hidden box: title, no fill") << rectangle("Bay", QRect(10, 10, 50, 50), 0xff0000, 0, false)
                                                    << false << true;
        QTest::newRow("style 9: title, no fill") << rectangle("Bay", QRect(10, 10, 50, 50), 0xff0000, 9) << false
                                                 << true;
        // A single corner encloses nothing, so it gets neither fill nor title, although it is its
        // own centre.
        QTest::newRow("one corner: nothing") << region("Bay", {{35, 35}}, 0xff0000) << false << false;
    }

    void titles()
    {
        QFETCH(Region, r);
        QFETCH(bool, fill);
        QFETCH(bool, title);
        CityData doc;
        doc.MapType = MapVariants::Simple;
        put(doc, r);
        QImage image = solid(QSize(70, 70));
        RegionPainter().DrawRegions(image, QPoint(), doc);
        const QRgb blue = qRgb(0, 0, 255);  // 0xff0000 packed blue-green-red
        // The bite of the crescent, around the box's centre: where a title goes.
        int titleInk = 0;
        // These bounds stay just within the bite, so the crescent's own fill cannot be counted as
        // title ink.
        for (int y = 21; y < 50; ++y)
            for (int x = 26; x < 60; ++x)
                titleInk += image.pixel(x, y) == blue;
        // (12, 12) lies near the top left corner of the crescent and of the rectangles alike, away
        // from any title.
        QCOMPARE(image.pixel(12, 12) == blue, fill);
        // A blue title cannot be told from a blue fill, so the title column is compared only where
        // no fill is expected. A filled rectangle added as a row would fail the last check.
        if (!fill)
            QCOMPARE(titleInk > 0, title);
        else
            QCOMPARE(titleInk, 0);  // the crescent's bite stays white
    }

    void offsetTargetShowsTheSamePixels_data()
    {
        QTest::addColumn<int>("mapType");
        QTest::newRow("Simple map") << int(MapVariants::Simple);
        QTest::newRow("map picture") << int(MapVariants::Default);
    }

    void offsetTargetShowsTheSamePixels()
    {
        // A printed page or a picture of part of the map gets the pixels the
        // canvas has there: hatches lined up with the map, titles cut off.
        QFETCH(int, mapType);
        CityData doc;
        doc.MapType = mapType;
        // One star for each of the eight styles, overlapping and in different colours, so the
        // parts below cut through fills, hatches and titles together.
        for (int s = 0; s < 8; ++s)
            put(doc, star(QString("Star %1").arg(s), QPoint(30 + 24 * s, 40 + 9 * s), 28, 0x103070 + s * 0x201010, s));
        put(doc, rectangle("Wide title over the edge", QRect(60, 90, 100, 40), 0x00a000, 3));
        const QImage base = baseFor(mapType, QSize(230, 150));
        QImage whole = base;
        RegionPainter painter;
        painter.DrawRegions(whole, QPoint(), doc);
        // The first two parts start at positions that are not multiples of 8 (33 and 47, 101 and
        // 95), so a hatch counted from the image's corner instead of the map's would be shifted.
        // The last part is the whole map.
        for (const QRect part : {QRect(33, 47, 70, 60), QRect(101, 95, 57, 31), QRect(0, 0, 230, 150)}) {
            QImage image = base.copy(part);
            // A new painter for each part, so nothing remembered from drawing the whole can help.
            RegionPainter().DrawRegions(image, part.topLeft(), doc);
            QCOMPARE(image, whole.copy(part));
        }
    }

    void partsBesideRegionsAndTitles_data()
    {
        QTest::addColumn<int>("mapType");
        QTest::addColumn<QRect>("part");
        // The edges are exact. Block fills columns 20 to 79 and rows 10 to 59, so a part starting
        // at 80 or 60 just misses it and one starting at 79 or 59 holds its last line. The long
        // title is centred on x = 235, while its region covers only columns 230 to 239: the parts
        // ending at 211 and starting at 262 can contain the title but none of the region.
        const QList<std::pair<const char *, QRect>> parts = {
            {"right of a fill's last column", QRect(80, 0, 40, 200)},
            {"on a fill's last column", QRect(79, 0, 40, 200)},
            {"below a fill's last row", QRect(0, 60, 300, 30)},
            {"on a fill's last row", QRect(0, 59, 300, 30)},
            {"left of a long title's centre", QRect(150, 100, 62, 30)},
            {"right of a long title's centre", QRect(262, 100, 60, 30)},
            {"between the regions", QRect(125, 65, 20, 20)},
        };
        for (const auto &[name, rect] : parts) {
            QTest::addRow("Simple map, %s", name) << int(MapVariants::Simple) << rect;
            QTest::addRow("map picture, %s", name) << int(MapVariants::Default) << rect;
        }
    }

    // Parts next to a region or a title still get every pixel of it that
    // reaches into them.
    void partsBesideRegionsAndTitles()
    {
        QFETCH(int, mapType);
        QFETCH(QRect, part);
        CityData doc;
        doc.MapType = mapType;
        put(doc, rectangle("Block", QRect(20, 10, 60, 50), 0x2040a0, 0));
        put(doc, rectangle("Hatched", QRect(150, 20, 60, 40), 0x00a000, 5));
        // A narrow region with a long title far wider than itself.
        put(doc, rectangle("A very long title indeed for so narrow a place", QRect(230, 90, 10, 50), 0x800080, 1));
        put(doc, star("Star", QPoint(60, 120), 40, 0x103070, 7));
        const QImage base = baseFor(mapType, QSize(360, 200));
        QImage whole = base;
        RegionPainter().DrawRegions(whole, QPoint(), doc);
        QImage image = base.copy(part);
        RegionPainter().DrawRegions(image, part.topLeft(), doc);
        // Skipping a region because its polygon misses the part would lose the title here;
        // skipping nothing but drawing from the wrong origin would shift it.
        QCOMPARE(image, whole.copy(part));
    }

    void keptPainterFollowsTheRegions_data()
    {
        // Each row changes the document directly or through RegionRules, and the painter is not
        // told. It has to notice by itself that what it kept no longer fits.
        QTest::addColumn<Change>("change");
        QTest::newRow("nothing") << Change([](CityData &) {});
        // Corners are numbered from 1 to upper(). Region 2 is the hatched "Edge", moved down by
        // 150 rows.
        QTest::newRow("corners moved") << Change([](CityData &d) {
            for (int k = 1; k <= d.Regions[2].rPoints.upper(); ++k)
                d.Regions[2].rPoints[k].y += 150;
        });
        // Corner 3 is the lower right one of "Tall", moved from x = 160 to 115. The number of
        // corners stays the same, so comparing counts would not reveal the change.
        QTest::newRow("one corner moved in place") << Change([](CityData &d) { d.Regions[1].rPoints[3].x -= 45; });
        // New storage with the same coordinates: the drawing must come out the same whether or not
        // the painter notices.
        QTest::newRow("corners replaced by equal ones")
            << Change([](CityData &d) { d.Regions[3].rPoints = star("", QPoint(300, 400), 120).rPoints; });
        QTest::newRow("title changed") << Change([](CityData &d) { d.Regions[3].rTitle = "A much longer title now"; });
        QTest::newRow("title emptied") << Change([](CityData &d) { d.Regions[4].rTitle.clear(); });
        // None of these touches a corner, so a painter that watches only the corners would go on
        // drawing the old look.
        QTest::newRow("colour, style and visibility") << Change([](CityData &d) {
            d.Regions[1].rColor = 0x00ff00;
            d.Regions[2].rFillStyle = 6;
            d.Regions[3].rVisible = false;
        });
        QTest::newRow("region deleted") << Change([](CityData &d) { RegionRules::DeleteRegion(d, 2); });
        // Deletes the first region until none is left; the loop relies on DeleteRegion() lowering
        // RegionCount.
        QTest::newRow("every region deleted") << Change([](CityData &d) {
            while (d.RegionCount > 0)
                RegionRules::DeleteRegion(d, 1);
        });
        QTest::newRow("region added") << Change([](CityData &d) {
            put(d, rectangle("New", QRect(250, 100, 200, 500), 0x808000, 5));
        });
        // The shapes stay the same and only their order changes, which matters because overlapping
        // merged fills depend on it.
        QTest::newRow("order swapped") << Change([](CityData &d) { std::swap(d.Regions[1], d.Regions[3]); });
        // The corners end up about 4,000,000,000 rows apart, more than a 32-bit integer holds, so
        // a height worked out in 32 bits would overflow. Storage for each row in between would be
        // out of reach as well.
        QTest::newRow("a region far away") << Change([](CityData &d) {
            put(d, rectangle("Far", QRect(0, 2000000000, 10, 10)));
            d.Regions[d.RegionCount].rPoints[1].y = -2000000000;
        });
    }

    // One painter draws the map again and again (parts of it, as they are
    // painted, and the whole) while the regions change between drawings:
    // every part equals that part of the whole map drawn by a fresh painter.
    void keptPainterFollowsTheRegions()
    {
        QFETCH(Change, change);
        CityData doc;
        doc.MapType = MapVariants::Default;
        // Tall regions cross many bands of rows; titles sit on band edges.
        put(doc, rectangle("Tall", QRect(40, 10, 120, 680), 0x2040a0, 0));
        put(doc, rectangle("Edge", QRect(200, 210, 300, 110), 0x00a000, 3));
        put(doc, star("Star", QPoint(300, 400), 120, 0x103070, 7));
        put(doc, rectangle("Low", QRect(100, 500, 400, 180), 0x800080, 4));
        const QImage base = varied(QSize(600, 700));
        // Besides the whole map there are a low part, a single row and sixteen strips two rows
        // high. The strips cover rows 250 to 281, around the centre (350, 265) of "Edge", so its
        // title is cut into slices that each must be right.
        QList<QRect> parts = {QRect(0, 0, 600, 700), QRect(30, 600, 200, 100), QRect(0, 128, 600, 1)};
        // Thin parts across the rows of a title, above and below its centre.
        for (int y = 250; y < 282; y += 2)
            parts << QRect(250, y, 90, 2);
        RegionPainter kept;
        // Returns a bool because a failed QVERIFY in a lambda would leave only the lambda. It
        // reads doc by reference, so each call sees the regions as they are then.
        const auto same = [&] {
            QImage whole = base;
            RegionPainter().DrawRegions(whole, QPoint(), doc);
            for (const QRect &part : parts) {
                QImage image = base.copy(part);
                kept.DrawRegions(image, part.topLeft(), doc);
                if (image != whole.copy(part))
                    return false;
            }
            return true;
        };
        // This first round also fills whatever the kept painter remembers. Without it the second
        // round would test a painter that had seen nothing before the change.
        QVERIFY(same());
        change(doc);
        QVERIFY(same());
    }

    void layerIsTheRegionsOneAfterAnother()
    {
        // Overlapping regions under merge-pen-not depend on their order: the
        // layer gives what drawing them one by one in their order gives.
        CityData doc;
        doc.MapType = MapVariants::Default;
        // The centres move by only (9, 5) against a radius of 45, so neighbouring stars overlap
        // heavily, each with another colour and style.
        for (int s = 0; s < 8; ++s)
            put(doc, star(QString("S%1").arg(s), QPoint(60 + 9 * s, 50 + 5 * s), 45, 0x102030 * (s + 1), s));
        for (int i = 1; i <= doc.RegionCount; ++i)
            doc.Regions[i].rTitle = QString();  // fills alone
        const QImage base = varied(QSize(150, 130));
        QImage layer = base, oneByOne = base;
        RegionPainter painter;
        // With origin row -7 the stars appear seven rows lower in the image than on the map.
        painter.DrawRegions(layer, QPoint(0, -7), doc);
        for (int i = 1; i <= doc.RegionCount; ++i)
            painter.DrawRegion(oneByOne, QPoint(0, -7), doc.Regions[i], false, doc.MapType);
        QCOMPARE(layer, oneByOne);
        // Two blank images would be equal as well, so this proves that something was drawn.
        QVERIFY(layer != base);
    }

    void anyImageFormat()
    {
        CityData doc;
        doc.MapType = MapVariants::Default;
        put(doc, star("Star", QPoint(30, 30), 25, 0x3c1ec8, 7));
        QImage rgb32 = varied(QSize(60, 60));
        // Three bytes to a pixel instead of four, so code that treats each row as 32-bit pixels
        // would give wrong colours or write past its end.
        QImage rgb888 = rgb32.convertToFormat(QImage::Format_RGB888);
        RegionPainter painter;
        painter.DrawRegions(rgb32, QPoint(), doc);
        painter.DrawRegions(rgb888, QPoint(), doc);
        // The caller's image must keep its format, even if the painter converts it for its own
        // work.
        QCOMPARE(rgb888.format(), QImage::Format_RGB888);
        QCOMPARE(rgb888.convertToFormat(QImage::Format_RGB32), rgb32);
    }

    void farCornersAreClipped()
    {
        constexpr qint32 lo = std::numeric_limits<qint32>::min(), hi = std::numeric_limits<qint32>::max();
        // The sides are 4,294,967,295 long, one less than two to the power 32, so differences
        // between corners need more than 32 bits.
        const Region everything = region("All", {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}}, 0x3c1ec8, 0);
        QImage image = solid(QSize(50, 40));
        RegionPainter painter;
        painter.DrawRegion(image, QPoint(1000, 2000), everything, true, MapVariants::Simple);
        // The whole image lies inside the region and the outline is far away, so every pixel is
        // plain fill.
        QCOMPARE(image, solid(QSize(50, 40), QColor(200, 30, 60)));
        // A far edge passing through the image: the outline's clipped part.
        const Region slanted = region("Slant", {{lo, lo}, {hi, hi}, {lo, hi}}, 0x3c1ec8, 1);
        QImage edge = solid(QSize(40, 40));
        painter.DrawRegion(edge, QPoint(0, 0), slanted, true, MapVariants::Simple);
        QCOMPARE(edge.pixel(20, 20), qRgb(200, 30, 60));
        QCOMPARE(edge.pixel(30, 10), qRgb(255, 255, 255));
    }

    void outlineOfAFewCorners_data()
    {
        QTest::addColumn<Region>("r");
        QTest::addColumn<QList<QPoint>>("on");
        QTest::addColumn<QList<QPoint>>("off");
        // Below three corners there is no area, so style 0 fills nothing and only the outline
        // shows.
        QTest::newRow("one corner: a point") << region("P", {{7, 8}}, 0x3c1ec8, 0) << QList<QPoint>{{7, 8}}
                                             << QList<QPoint>{{8, 8}, {7, 9}};
        // Both end points belong to the line: (2, 10) and (18, 10) are inked, and (1, 10), just
        // before the start, is not.
        QTest::newRow("two corners: a line") << region("L", {{2, 10}, {18, 10}}, 0x3c1ec8, 0)
                                             << QList<QPoint>{{2, 10}, {10, 10}, {18, 10}}
                                             << QList<QPoint>{{10, 9}, {10, 11}, {1, 10}};
        // The corners are at 4 and 14, so the outline runs through column and row 14, one beyond
        // the last pixel a fill would cover.
        QTest::newRow("square: its border") << rectangle("Q", QRect(4, 4, 10, 10), 0x3c1ec8, 1)
                                            << QList<QPoint>{{4, 4}, {14, 9}, {9, 14}} << QList<QPoint>{{9, 9}};
    }

    void outlineOfAFewCorners()
    {
        QFETCH(Region, r);
        QFETCH(QList<QPoint>, on);
        QFETCH(QList<QPoint>, off);
        QImage image = solid(QSize(24, 24));
        RegionPainter().DrawRegion(image, QPoint(), r, true, MapVariants::Simple);
        // Only chosen points are checked, not the whole image, so a row fixes no more of the
        // outline than it lists.
        for (QPoint p : on)
            QVERIFY2(image.pixel(p) == qRgb(200, 30, 60), qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
        for (QPoint p : off)
            QVERIFY2(image.pixel(p) == qRgb(255, 255, 255), qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
    }
};

// Creates the application object, which Qt needs before text such as the titles can be drawn.
QTEST_MAIN(TestRegionPainter)
#include "tst_regionpainter.moc"
