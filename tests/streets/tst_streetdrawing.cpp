// SPDX-License-Identifier: GPL-3.0-or-later
// Streets on the canvas: the network of the drawn maps, the highlight, and
// the titles with their glyph caches.
#include "streetfixture.h"

#include "document/citydata.h"
#include "mapview/mapvariants.h"
#include "mapview/redrawpipeline.h"
#include "streets/rotator.h"
#include "streets/streetpainter.h"
#include "streets/streettitlelayout.h"
#include "streets/streettitlepainter.h"
#include "support/pictures.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTest>

using namespace moravel;
using namespace moravel::test;

namespace {

// Renders small made-up cities into images and compares them with expected colours, rows or a
// second picture drawn another way. The fixtures Pair and TitledCity build a document, network()
// and drawnTitles() paint one layer of it, and firstInk() and inkCount() read the result back.
// Colours are compared exactly, so blended edge pixels would make checks fail. Tests share no
// document; a StreetTitlePainter is handed to drawnTitles() by reference because its glyph caches
// have to survive from one drawing to the next within a test.
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kLink = qRgb(220, 220, 220);
const QRgb kStreet = qRgb(255, 225, 255);
const QRgb kShadow = qRgb(130, 150, 130);
const QRgb kShadowEdge = qRgb(120, 130, 120);

QImage network(const CityData &doc, QSize size = QSize(140, 90), QPoint origin = QPoint())
{
    QImage image = solid(size);
    RenderTarget t{image, origin, true};
    StreetPainter::DrawStreetNetwork(t, doc);
    return image;
}

// The first row, from the top, where column x is not white.
int firstInk(const QImage &image, int x)
{
    for (int y = 0; y < image.height(); ++y)
        if (image.pixel(x, y) != kWhite)
            return y;
    return -1;
}

// Dots 1 (20, 40) and 2 (100, 40); how they are linked is the test's.
struct Pair
{
    CityData doc;
    Pair()
    {
        // The network is emptied first so that the two dots get the numbers 1 and 2, which the
        // tests write out by hand.
        emptyNetwork(doc);
        addDot(doc, 20, 40);
        addDot(doc, 100, 40);
        doc.MapType = MapVariants::Simple;
    }
};

// A few streets in every direction, Latin and Cyrillic, for the titles.
struct TitledCity
{
    CityData doc;
    TitledCity()
    {
        emptyNetwork(doc);
        // The addDot calls stand inside braces, where C++ evaluates them from left to right, so
        // the numbering is fixed. Three dots give the street a last segment, which has to stay
        // free of letters.
        addStreet(doc, QStringLiteral("Garden Street"),
                  {addDot(doc, 20, 40), addDot(doc, 180, 40), addDot(doc, 260, 40)});
        addStreet(doc, QStringLiteral("Садовая"),
                  {addDot(doc, 30, 190), addDot(doc, 150, 70), addDot(doc, 200, 20)});
        addStreet(doc, QStringLiteral("Mill Lane"),
                  {addDot(doc, 260, 60), addDot(doc, 260, 190), addDot(doc, 260, 230)});
        addStreet(doc, QStringLiteral("West Way"),
                  {addDot(doc, 230, 215), addDot(doc, 60, 215), addDot(doc, 40, 215)});
    }
};

// Each character as the painter itself writes it: no cache.
QImage paintedTitles(const CityData &doc, int direction, QSize size)
{
    QImage image = solid(size);
    QPainter p(&image);
    // Turned titles are smooth, upright ones hard-edged.
    const bool smooth = direction == 2;
    p.setRenderHint(QPainter::Antialiasing, smooth);
    p.setRenderHint(QPainter::TextAntialiasing, smooth);
    QFont font = direction == 2 ? Rotator::labelFont() : StreetTitlePainter::canvasFont();
    font.setStyleStrategy(smooth ? QFont::PreferAntialias : QFont::NoAntialias);
    font.setKerning(false);
    p.setFont(font);
    p.setPen(StreetTitlePainter::textColour());
    const int ascent = QFontMetrics(font).ascent();
    for (int s = 1; s <= doc.Streets.upper(); ++s)
        for (const TitleChar &c : StreetTitleLayout::layout(doc, s, direction)) {
            p.save();
            p.translate(std::nearbyint(float(c.at.x())), std::nearbyint(float(c.at.y())));
            p.rotate(-c.angle);
            p.drawText(QPointF(0, ascent), QString(c.c));
            p.restore();
        }
    return image;
}

QImage drawnTitles(StreetTitlePainter &painter, const CityData &doc, QSize size, QPoint origin = QPoint())
{
    QImage image = solid(size);
    RenderTarget t{image, origin, true};
    painter.DrawStreetTitles(t, doc);
    return image;
}

// The largest difference of one colour channel between two images of one
// size; 256 when the sizes differ.
int channelDistance(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 256;
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q))});
        }
    return most;
}

// A pixel between white and the ink: a blend of the two, by how much of it
// the glyph covers.
bool blendOfWhiteAnd(QRgb pixel, QRgb ink)
{
    const auto channel = [](int p, int i) { return p >= std::min(i, 255) - 1 && p <= 255; };
    if (!channel(qRed(pixel), qRed(ink)) || !channel(qGreen(pixel), qGreen(ink)) || !channel(qBlue(pixel), qBlue(ink)))
        return false;
    // The same share of the way from white to the ink in every channel.
    const auto share = [](int p, int i) { return i == 255 ? -1.0 : double(255 - p) / (255 - i); };
    double t = -1;
    for (double u : {share(qRed(pixel), qRed(ink)), share(qGreen(pixel), qGreen(ink)), share(qBlue(pixel), qBlue(ink))}) {
        if (u < 0)
            continue;
        if (t >= 0 && qAbs(u - t) > 0.05)
            return false;
        t = u;
    }
    return true;
}

// Pixels the ink touched at all, fully or in part, on a white map.
int touchCount(const QImage &image, QRect r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += image.pixel(x, y) != kWhite;
    return n;
}

// Both bounds are inclusive because QRect::right() is left() + width() - 1.
int inkCount(const QImage &image, QRect r, QRgb ink)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += image.pixel(x, y) == ink;
    return n;
}

} // namespace

class TestStreetDrawing : public QObject
{
    Q_OBJECT
private slots:
    // A link of width 6 in grey, the street of width 2 on it.
    void linksUnderStreets()
    {
        Pair c;
        link(c.doc, 1, 2);
        addStreet(c.doc, QStringLiteral("A"), {1, 2});
        const QImage image = network(c.doc);
        // A line along y = 40 covers the rows whose centres lie within half its width: width 6
        // takes rows 37 to 42, width 2 only 39 and 40.
        QCOMPARE(image.pixel(60, 36), kWhite);
        QCOMPARE(image.pixel(60, 37), kLink);
        QCOMPARE(image.pixel(60, 38), kLink);
        QCOMPARE(image.pixel(60, 39), kStreet);
        QCOMPARE(image.pixel(60, 40), kStreet);
        QCOMPARE(image.pixel(60, 41), kLink);
        QCOMPARE(image.pixel(60, 42), kLink);
        QCOMPARE(image.pixel(60, 43), kWhite);
    }

    void thickness_data()
    {
        QTest::addColumn<int>("thickness");
        QTest::addColumn<int>("top");  // first row of the street at x = 60
        // The width is twice the thickness, with 2 for thickness 0 and for values out of range.
        // The top row is 40 minus half the width: thickness 5 means width 10 and 40 - 5 = 35.
        QTest::newRow("0: width 2") << 0 << 39;
        QTest::newRow("1: width 2") << 1 << 39;
        QTest::newRow("2: width 4") << 2 << 38;
        QTest::newRow("3: width 6") << 3 << 37;
        QTest::newRow("5: width 10") << 5 << 35;
        QTest::newRow("6 is drawn at width 2") << 6 << 39;
        QTest::newRow("-1 is drawn at width 2") << -1 << 39;
    }

    void thickness()
    {
        QFETCH(int, thickness);
        QFETCH(int, top);
        Pair c;
        addStreet(c.doc, QStringLiteral("A"), {1, 2}, thickness);
        const QImage image = network(c.doc);
        QCOMPARE(firstInk(image, 60), top);
        QCOMPARE(image.pixel(60, top), kStreet);
        QCOMPARE(c.doc.Streets[1].thickness, qint16(thickness));  // kept as it was
    }

    // A slanted line covers the pixels whose centres lie within half its
    // width of it, and half a width beyond its ends.
    void slantedLine_data()
    {
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("thickness");
        QTest::newRow("gentle, width 2") << QPoint(100, 60) << 0;
        QTest::newRow("gentle, width 6") << QPoint(100, 60) << 3;
        QTest::newRow("steep, width 10") << QPoint(40, 85) << 5;
        QTest::newRow("diagonal, width 4") << QPoint(65, 85) << 2;
        // This end lies two pixels below the image's top edge, so the half width of 3 runs over
        // the border and clipping is tested too.
        QTest::newRow("up to the left, width 6") << QPoint(4, 2) << 3;
    }

    void slantedLine()
    {
        QFETCH(QPoint, to);
        QFETCH(int, thickness);
        CityData doc;
        emptyNetwork(doc);
        addStreet(doc, QStringLiteral("A"), {addDot(doc, 20, 40), addDot(doc, float(to.x()), float(to.y()))},
                  thickness);
        const QImage image = network(doc);
        const QPointF a(20, 40), b(to);
        const double half = StreetPainter::lineWidth(thickness) / 2.0;
        const QPointF u = (b - a) / std::hypot(b.x() - a.x(), b.y() - a.y());
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QPointF c = QPointF(x + 0.5, y + 0.5) - a;
                // Splits the offset from a into a part along the line and a part square to it. For
                // the first row u is about (0.970, 0.243); pixel (60, 50) has the offset (40.5,
                // 10.5), which gives along = 41.8 and across = 0.36, inside the half width of 1.
                const double along = c.x() * u.x() + c.y() * u.y(), across = c.x() * -u.y() + c.y() * u.x();
                const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
                const double margin = 0.01;  // centres on the edge may go either way
                const bool inside = along > -half + margin && along < length + half - margin
                                 && std::fabs(across) < half - margin;
                const bool outside = along < -half - margin || along > length + half + margin
                                  || std::fabs(across) > half + margin;
                // Pixels within 0.01 of the edge are neither inside nor outside and go unchecked.
                // QVERIFY2 leaves the test at the first wrong pixel and reports its x and y.
                if (inside)
                    QVERIFY2(image.pixel(x, y) == kStreet, qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
                else if (outside)
                    QVERIFY2(image.pixel(x, y) == kWhite, qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
            }
    }

    // A link entered in one dot or in both gives the same picture.
    void linkHeldOnceOrTwice_data()
    {
        QTest::addColumn<bool>("oneToTwo");
        QTest::addColumn<bool>("twoToOne");
        QTest::newRow("both") << true << true;
        QTest::newRow("only in dot 1") << true << false;
        QTest::newRow("only in dot 2") << false << true;
    }

    void linkHeldOnceOrTwice()
    {
        QFETCH(bool, oneToTwo);
        QFETCH(bool, twoToOne);
        Pair c;
        if (oneToTwo)
            c.doc.Matrix[1].r[0] = 2;
        if (twoToOne)
            c.doc.Matrix[2].r[3] = 1;
        Pair reference;
        reference.doc.Matrix[1].r[0] = 2;
        const QImage image = network(c.doc);
        QCOMPARE(image, network(reference.doc));
        // Without this, two equally blank pictures would pass.
        QCOMPARE(image.pixel(60, 38), kLink);
    }

    // Entries naming no dot, from a damaged file, are passed over.
    void entriesThatAreNoDot()
    {
        Pair c;
        c.doc.Matrix[1].r[0] = 77;
        c.doc.Matrix[1].r[1] = -3;
        c.doc.Matrix[2].r[5] = 3;
        addStreet(c.doc, QStringLiteral("Broken"), {1, 99, -5, 0, 2});
        const QImage image = network(c.doc);
        QCOMPARE(image, solid(image.size()));
        c.doc.Matrix.reset(0);  // no dots at all
        QCOMPARE(network(c.doc), solid(image.size()));
    }

    // The shadow goes up and to the left in each street's own width.
    void strategicShadow_data()
    {
        QTest::addColumn<int>("thickness");
        QTest::addColumn<int>("top");  // first shadow row at x = 60
        // Each top is two rows above the street's own in thickness_data(): 39 - 2 = 37, 37 - 2 =
        // 35 and 35 - 2 = 33.
        QTest::newRow("width 2") << 0 << 37;
        QTest::newRow("width 6") << 3 << 35;
        QTest::newRow("width 10") << 5 << 33;
    }

    void strategicShadow()
    {
        QFETCH(int, thickness);
        QFETCH(int, top);
        Pair c;
        addStreet(c.doc, QStringLiteral("A"), {1, 2}, thickness);
        const QImage simple = network(c.doc);
        c.doc.MapType = MapVariants::Strategic;
        const QImage strategic = network(c.doc);
        QCOMPARE(firstInk(strategic, 60), top);
        const QRgb shadow = strategic.pixel(60, top);
        QVERIFY(shadow == kShadow || shadow == kShadowEdge);
        // The street itself lies on top, as on the Simple map.
        for (int y = firstInk(simple, 60); y < 48 && simple.pixel(60, y) != kWhite; ++y)
            QCOMPARE(strategic.pixel(60, y), kStreet);
        // Nothing below or to the right of the street.
        QCOMPARE(firstInk(strategic.copy(0, 48, 140, 42), 60), -1);
        // Both passes show: the second ends one pixel nearer its dot.
        QVERIFY(inkCount(strategic, strategic.rect(), kShadow) > 0);
        QVERIFY(inkCount(strategic, strategic.rect(), kShadowEdge) > 0);
    }

    // Printing and pictures draw the same layer into an image of a part.
    void partOfTheMap()
    {
        Pair c;
        link(c.doc, 1, 2);
        addDot(c.doc, 60, 80);
        link(c.doc, 2, 3);
        addStreet(c.doc, QStringLiteral("A"), {1, 2, 3}, 2);
        c.doc.MapType = MapVariants::Strategic;
        const QImage whole = network(c.doc, QSize(140, 90));
        // The part covers x 35 to 114 and y 25 to 74: dot 2 is inside, dots 1 and 3 are outside.
        // Both segments are therefore cut by the border, and the shift by the origin must not move
        // a slanted edge by even one pixel.
        const QRect part(35, 25, 80, 50);
        QCOMPARE(network(c.doc, part.size(), part.topLeft()), whole.copy(part));
    }

    void highlightTwiceGivesTheMapBack()
    {
        Pair c;
        addDot(c.doc, 60, 80);
        addStreet(c.doc, QStringLiteral("Oak Lane"), {1, 2, 3});
        const QImage map = varied(QSize(140, 90));
        QImage canvas = map;
        // The pen combines by not-xor, which undoes itself: ~(~(d ^ p) ^ p) = d. The search
        // ignores case, so both spellings reach the same street.
        const StreetPen pen = StreetPen::highlight();
        StreetPainter::HighlightStreet(canvas, c.doc, QStringLiteral("oak lane"), pen);
        // Guards against a highlight that draws nothing, which would also give the map back.
        QVERIFY(canvas != map);
        StreetPainter::HighlightStreet(canvas, c.doc, QStringLiteral("OAK LANE"), pen);
        QCOMPARE(canvas, map);
    }

    void highlightLook()
    {
        Pair c;
        addStreet(c.doc, QStringLiteral("Oak Lane"), {1, 2});
        QImage canvas = solid(QSize(140, 90));
        StreetPainter::HighlightStreet(canvas, c.doc, QStringLiteral("Oak Lane"), StreetPen::highlight());
        // Not-xor over white shows the pen's colour; width 5.
        QCOMPARE(canvas.pixel(60, 40), qRgb(255, 180, 180));
        QCOMPARE(firstInk(canvas, 60), 38);
        QCOMPARE(canvas.pixel(60, 42), qRgb(255, 180, 180));
        QCOMPARE(canvas.pixel(60, 43), kWhite);
        // Over black, the inverse of the pen.
        canvas = solid(QSize(140, 90), Qt::black);
        StreetPainter::HighlightStreet(canvas, c.doc, QStringLiteral("Oak Lane"), StreetPen::highlight());
        QCOMPARE(canvas.pixel(60, 40), qRgb(0, 75, 75));
    }

    void highlightOfNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("no such street") << QStringLiteral("Elm");
        QTest::newRow("the empty record's name") << QStringLiteral("");
    }

    void highlightOfNothing()
    {
        QFETCH(QString, text);
        Pair c;
        c.doc.Streets.reset(1);  // the empty record a file without streets loads as
        addStreet(c.doc, QStringLiteral("Oak"), {1, 2});
        const QImage map = varied(QSize(140, 90));
        QImage canvas = map;
        StreetPainter::HighlightStreet(canvas, c.doc, text, StreetPen::highlight());
        QCOMPARE(canvas, map);
    }

    // Cached glyphs give exactly what the painter writes character by
    // character, upright and turned.
    void titles_data()
    {
        QTest::addColumn<int>("direction");
        QTest::newRow("direct") << 1;
        QTest::newRow("indirect") << 2;
    }

    void titles()
    {
        QFETCH(int, direction);
        TitledCity city;
        city.doc.TitlesDirection = direction;
        StreetTitlePainter painter;
        const QSize size(300, 250);
        const QImage drawn = drawnTitles(painter, city.doc, size);
        // Hard edges exactly; smooth ones within rounding of the blend.
        QVERIFY(channelDistance(drawn, paintedTitles(city.doc, direction, size)) <= (direction == 2 ? 3 : 0));
        // Warm: the same again from the cache.
        const int glyphs = painter.upright().glyphCount() + painter.rlabel().glyphs().glyphCount();
        QCOMPARE(drawnTitles(painter, city.doc, size), drawn);
        QCOMPARE(painter.upright().glyphCount() + painter.rlabel().glyphs().glyphCount(), glyphs);
        QVERIFY(painter.cacheBytes() > 0);

        const QRgb ink = StreetTitlePainter::textColour().rgb();
        // Smooth ink is mostly partly covered pixels.
        const auto inked = [&](QRect r) { return direction == 2 ? touchCount(drawn, r) : inkCount(drawn, r, ink); };
        // Garden Street: its first segment carries ink, its last none.
        QVERIFY(inked(QRect(20, 20, 150, 30)) > 50);
        QCOMPARE(inked(QRect(195, 20, 60, 40)), 0);
        // Every street is titled.
        QVERIFY(inked(QRect(40, 60, 100, 130)) > 30);   // Садовая
        QVERIFY(inked(QRect(240, 55, 40, 130)) > 30);   // Mill Lane
        QVERIFY(inked(QRect(70, 195, 170, 30)) > 30);   // West Way
        // Only ink and the white map, and upright, nothing between them.
        int blended = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb p = drawn.pixel(x, y);
                QVERIFY(blendOfWhiteAnd(p, ink));
                blended += p != kWhite && p != ink;
            }
        if (direction == 1)
            QCOMPARE(blended, 0);
        else
            QVERIFY2(blended > 100, qPrintable(QString::number(blended)));
    }

    // A turned title keeps its thin strokes: antialiased, a sloped "r" or
    // Cyrillic "е" has partly covered pixels along every stroke, and ink
    // of about the weight of the upright letter.
    void turnedTitlesAreSmooth_data()
    {
        QTest::addColumn<int>("angle");
        QTest::addColumn<QString>("text");
        QTest::newRow("r at 30") << 30 << "r";
        QTest::newRow("е at 30") << 30 << "е";
        QTest::newRow("е at -50") << -50 << "е";
        QTest::newRow("Garden at 17") << 17 << "Garden";
    }
    void turnedTitlesAreSmooth()
    {
        QFETCH(int, angle);
        QFETCH(QString, text);
        const auto weight = [](const QImage &image) {
            double total = 0;
            int partial = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const int grey = qGray(image.pixel(x, y));
                    total += (255 - grey) / 255.0;
                    partial += grey > 0 && grey < 255;
                }
            return std::make_pair(total, partial);
        };
        QImage upright = solid(QSize(120, 120)), turned = solid(QSize(120, 120));
        Rotator r;
        r.setTextColour(Qt::black);
        r.setCurrentPosition(QPointF(60, 60));
        r.Device(upright);
        r.Label(text);
        r.Device(turned);
        r.Angle(angle);
        r.Label(text);
        const auto [uprightInk, uprightPartial] = weight(upright);
        const auto [turnedInk, turnedPartial] = weight(turned);
        QVERIFY2(turnedPartial >= 4 * text.size(), qPrintable(QString::number(turnedPartial)));
        // Turning neither drops strokes nor thickens them much.
        QVERIFY2(turnedInk > 0.8 * uprightInk && turnedInk < 1.25 * uprightInk,
                 qPrintable(QStringLiteral("%1 against %2").arg(turnedInk).arg(uprightInk)));
        Q_UNUSED(uprightPartial);
    }

    void titlesOnPartOfTheMap()
    {
        TitledCity city;
        city.doc.TitlesDirection = 2;
        StreetTitlePainter painter;
        const QImage whole = drawnTitles(painter, city.doc, QSize(300, 250));
        const QRect part(50, 30, 180, 170);
        QCOMPARE(drawnTitles(painter, city.doc, part.size(), part.topLeft()), whole.copy(part));
    }

    void noTitles_data()
    {
        QTest::addColumn<int>("direction");
        QTest::newRow("none") << 0;
        QTest::newRow("3, kept as read") << 3;
        QTest::newRow("-1") << -1;
    }

    void noTitles()
    {
        QFETCH(int, direction);
        TitledCity city;
        city.doc.TitlesDirection = direction;
        StreetTitlePainter painter;
        QCOMPARE(drawnTitles(painter, city.doc, QSize(300, 250)), solid(QSize(300, 250)));
        QCOMPARE(painter.cacheBytes(), painter.upright().bytes() + painter.rlabel().glyphs().bytes());
        QCOMPARE(painter.upright().glyphCount(), 0);
    }

    // Two streets of one name are each titled once.
    void twoStreetsOfOneName()
    {
        CityData doc;
        emptyNetwork(doc);
        // The two streets have the same shape, 100 pixels apart, so their titles must hold equal
        // ink. If the painter looked streets up by name, the first would be titled twice and the
        // lower half would stay empty.
        addStreet(doc, QStringLiteral("Twin"), {addDot(doc, 20, 30), addDot(doc, 200, 30), addDot(doc, 240, 30)});
        addStreet(doc, QStringLiteral("Twin"), {addDot(doc, 20, 130), addDot(doc, 200, 130), addDot(doc, 240, 130)});
        doc.TitlesDirection = 1;
        StreetTitlePainter painter;
        const QImage drawn = drawnTitles(painter, doc, QSize(260, 160));
        const QRgb ink = StreetTitlePainter::textColour().rgb();
        const int first = inkCount(drawn, QRect(0, 0, 260, 80), ink);
        QVERIFY(first > 50);
        QCOMPARE(inkCount(drawn, QRect(0, 80, 260, 80), ink), first);
    }

    // Qt turns by -Angle: counter-clockwise on the screen, about the cell's
    // top left corner.
    void rotatorTurnsCounterClockwise_data()
    {
        QTest::addColumn<int>("angle");
        QTest::addColumn<QRect>("inside");  // where the ink of "M" at (60, 60) may lie
        const QFontMetrics m(Rotator::labelFont());
        const int w = m.horizontalAdvance(QLatin1Char('M')) + 1, h = m.height() + 1;
        QTest::newRow("0: right and below") << 0 << QRect(60, 60, w, h);
        // At 90 degrees the writing direction turns from right to up, and the cell's downward side
        // from down to right. The cell of w by h thus becomes h wide and w high, with its pivot at
        // the bottom left.
        QTest::newRow("90: right and above") << 90 << QRect(60, 60 - w, h, w);
        QTest::newRow("-90: left and below") << -90 << QRect(60 - h, 60, h, w);
        QTest::newRow("180: left and above") << 180 << QRect(60 - w, 60 - h, w, h);
    }

    void rotatorTurnsCounterClockwise()
    {
        QFETCH(int, angle);
        QFETCH(QRect, inside);
        QImage image = solid(QSize(120, 120));
        Rotator r;
        r.Device(image);
        r.setTextColour(Qt::black);
        r.Angle(angle);
        QCOMPARE(r.Angle(), angle);
        r.setCurrentPosition(QPointF(60, 60));
        r.Label(QStringLiteral("M"));
        const int all = touchCount(image, image.rect());
        QVERIFY(all > 10);
        QCOMPARE(touchCount(image, inside), all);
    }

    void rotatorPixels_data()
    {
        QTest::addColumn<QPoint>("origin");
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("pixel");
        QTest::newRow("whole") << QPoint() << 10.0 << 10;
        // Halves go to the even neighbour; plain rounding up would turn 10.5 into 11.
        QTest::newRow("half to even, down") << QPoint() << 10.5 << 10;
        QTest::newRow("half to even, up") << QPoint() << 11.5 << 12;
        QTest::newRow("from an origin") << QPoint(100, 100) << 130.25 << 30;
    }

    void rotatorPixels()
    {
        QFETCH(QPoint, origin);
        QFETCH(double, x);
        QFETCH(int, pixel);
        QImage image = solid(QSize(50, 50));
        Rotator r;
        r.Device(image, origin);
        QCOMPARE(r.ToPixelX(x), pixel);
        QCOMPARE(r.ToPixelY(x), pixel);
    }

    // A text of several characters runs along its turned baseline.
    void rotatorLabelsText()
    {
        QImage across = solid(QSize(200, 200)), up = solid(QSize(200, 200));
        Rotator r;
        r.setTextColour(Qt::black);
        r.setCurrentPosition(QPointF(100, 100));
        r.Device(across);
        r.Label(QStringLiteral("MMMM"));
        r.Device(up);
        r.Angle(90);
        r.Label(QStringLiteral("MMMM"));
        const QFontMetrics m(Rotator::labelFont());
        const int length = 4 * m.horizontalAdvance(QLatin1Char('M'));
        const int ink = touchCount(across, across.rect());
        QCOMPARE(touchCount(across, QRect(100, 100, length + 2, m.height() + 1)), ink);
        QCOMPARE(touchCount(up, QRect(100, 100 - length - 1, m.height() + 1, length + 2)), touchCount(up, up.rect()));
        QVERIFY(touchCount(across, QRect(100 + length * 3 / 4, 100, length / 4 + 2, m.height())) > 0);
    }

    void glyphCachePerCharacterAndDegree()
    {
        TitleGlyphs glyphs(Rotator::labelFont());
        QImage image = solid(QSize(100, 100));
        glyphs.draw(image, QPoint(50, 50), QLatin1Char('a'), 10, qRgb(0, 0, 0));
        glyphs.draw(image, QPoint(20, 20), QLatin1Char('a'), 10, qRgb(0, 0, 0));
        QCOMPARE(glyphs.glyphCount(), 1);
        glyphs.draw(image, QPoint(50, 50), QLatin1Char('a'), 370, qRgb(0, 0, 0));  // the same degree
        QCOMPARE(glyphs.glyphCount(), 1);
        glyphs.draw(image, QPoint(50, 50), QLatin1Char('a'), 11, qRgb(0, 0, 0));
        glyphs.draw(image, QPoint(50, 50), QChar(0x416), 11, qRgb(0, 0, 0));  // Ж
        glyphs.draw(image, QPoint(50, 50), QChar(0x4E8), 11, qRgb(0, 0, 0));  // beyond the fast table
        QCOMPARE(glyphs.glyphCount(), 4);
        QVERIFY(glyphs.bytes() > 0);
        glyphs.clear();
        QCOMPARE(glyphs.glyphCount(), 0);
        QCOMPARE(TitleGlyphs::normalAngle(-180), 180);
        QCOMPARE(TitleGlyphs::normalAngle(540), 180);
        QCOMPARE(TitleGlyphs::normalAngle(-181), 179);
    }
};

// Fonts need a GUI application object, which QTEST_MAIN creates before the tests run.
QTEST_MAIN(TestStreetDrawing)
#include "tst_streetdrawing.moc"
