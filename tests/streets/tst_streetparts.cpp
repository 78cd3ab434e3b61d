// SPDX-License-Identifier: GPL-3.0-or-later
// The street network and the street titles drawn into a part of the map
// give exactly the pixels of drawing the whole map: what lies outside the
// part is passed over, never what reaches into it.
#include "streetfixture.h"

#include "document/citydata.h"
#include "mapview/mapvariants.h"
#include "mapview/redrawpipeline.h"
#include "streets/streetpainter.h"
#include "streets/streettitlelayout.h"
#include "streets/streettitlepainter.h"

#include <QGuiApplication>
#include <QImage>
#include <QTest>

using namespace moravel;
using namespace moravel::test;

namespace {

// The whole drawing reaches this far around the parts tried.
const QRect kWhole(-200, -200, 1400, 1100);

// Streets that run in and out of every part below: long many-segment ones
// whose names run on over segments far away, diagonals, all widths, one
// with an entry that names no dot, one far beyond the map.
void buildCity(CityData &doc)
{
    emptyNetwork(doc);
    // A zig-zag across the map, twenty segments.
    QList<int> zig;
    for (int i = 0; i <= 20; ++i)
        zig << addDot(doc, float(-60 + i * 55), float(i % 2 ? 120 : 380));
    for (int i = 0; i + 1 < zig.size(); ++i)
        link(doc, zig[i], zig[i + 1]);
    Street z;
    z.name = QStringLiteral("Zigzag Boulevard");
    z.dots.reset(0);
    for (int d : zig)
        z.dots.append(qint16(d));
    z.thickness = 3;
    doc.Streets.append(z);

    const int a = addDot(doc, 10.4f, 600.6f), b = addDot(doc, 500.5f, 590.2f), c = addDot(doc, 930.7f, 612.9f),
              d = addDot(doc, 935.2f, 20.3f);
    link(doc, a, b);
    link(doc, b, c);
    link(doc, c, d);
    addStreet(doc, QStringLiteral("Long Road"), {a, b, c, d, b}, 5);
    const int e = addDot(doc, 300, 50), f = addDot(doc, 640, 700), g = addDot(doc, 700, 20), h = addDot(doc, 200, 760);
    link(doc, e, f);
    addStreet(doc, QStringLiteral("Xy"), {e, f, g, h, e}, 1);
    addStreet(doc, QStringLiteral("Gap Lane"), {g, 999, h, f, e, g}, 2);
    const int far1 = addDot(doc, 5000, 5000), far2 = addDot(doc, 5400, 5300), far3 = addDot(doc, 5800, 5000);
    link(doc, far1, far2);
    addStreet(doc, QStringLiteral("Far Away"), {far1, far2, far3, far1}, 4);
    // A wide street ending just left of a part: its square end reaches in.
    const int p = addDot(doc, 700, 740), q = addDot(doc, 940, 740);
    link(doc, p, q);
    addStreet(doc, QStringLiteral("Stub"), {p, q}, 5);
    // A link no street takes, crossing the map.
    const int l1 = addDot(doc, 20, 20), l2 = addDot(doc, 980, 780);
    link(doc, l1, l2);
}

QImage blank(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(qRgb(240, 236, 228));
    return image;
}

} // namespace

class TestStreetParts : public QObject
{
    Q_OBJECT

private slots:
    void partsMatchTheWhole_data()
    {
        QTest::addColumn<int>("mapType");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QRect>("part");
        const QList<std::pair<const char *, QRect>> parts = {
            {"middle", QRect(300, 200, 250, 180)},
            {"one square", QRect(448, 320, 64, 64)},
            {"thin column", QRect(611, -40, 3, 900)},
            {"thin row", QRect(-100, 377, 1200, 2)},
            {"top left corner", QRect(-30, -30, 90, 90)},
            {"a segment's far end", QRect(925, 5, 40, 40)},
            {"beside a street's end", QRect(943, 720, 30, 40)},
            {"straddling the right edge", QRect(900, 300, 200, 200)},
            {"nothing in it", QRect(1050, 770, 100, 100)},
        };
        const QList<std::pair<const char *, int>> maps = {{"simple", MapVariants::Simple},
                                                          {"strategic", MapVariants::Strategic}};
        for (const auto &[mapName, mapType] : maps)
            for (int direction : {1, 2})
                for (const auto &[name, rect] : parts)
                    QTest::addRow("%s, direction %d, %s", mapName, direction, name) << mapType << direction << rect;
    }

    // The network and then the titles, into the part and into the whole.
    void partsMatchTheWhole()
    {
        QFETCH(int, mapType);
        QFETCH(int, direction);
        QFETCH(QRect, part);
        CityData doc;
        buildCity(doc);
        doc.MapType = mapType;
        doc.TitlesDirection = direction;
        StreetTitlePainter titles;
        const auto draw = [&](QImage &image, QPoint origin) {
            RenderTarget target{image, origin, false};
            StreetPainter::DrawStreetNetwork(target, doc);
            titles.DrawStreetTitles(target, doc);
        };
        QImage whole = blank(kWhole.size());
        draw(whole, kWhole.topLeft());
        QImage piece = blank(part.size());
        draw(piece, part.topLeft());

        const QImage expected = whole.copy(part.translated(-kWhole.topLeft()));
        // The fixture must put ink in the parts that should have some.
        if (part.intersects(QRect(0, 0, 1000, 800)))
            QVERIFY(expected != blank(part.size()));
        QCOMPARE(piece, expected);
    }

    // A box leaves out whole segments' characters and nothing else: the
    // name runs on over them as if they were laid.
    void boxLeavesOutOnlyFarSegments_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QRectF>("box");
        QTest::newRow("upright, middle") << 1 << QRectF(380, 60, 160, 380);
        QTest::newRow("turned, middle") << 2 << QRectF(380, 60, 160, 380);
        QTest::newRow("upright, right end") << 1 << QRectF(900, 300, 200, 200);
        QTest::newRow("turned, left end") << 2 << QRectF(-100, 0, 90, 500);
        QTest::newRow("upright, nothing") << 1 << QRectF(2000, 2000, 10, 10);
    }

    void boxLeavesOutOnlyFarSegments()
    {
        QFETCH(int, direction);
        QFETCH(QRectF, box);
        CityData doc;
        buildCity(doc);
        const QList<TitleChar> all = StreetTitleLayout::layout(doc, 1, direction);
        QList<TitleChar> near;
        StreetTitleLayout::layout(doc, 1, direction, near, box);
        // Every character the box keeps is the one the whole layout has
        // there, in the same order.
        qsizetype from = 0;
        for (const TitleChar &ch : std::as_const(near)) {
            const qsizetype at = all.indexOf(ch, from);
            QVERIFY2(at >= 0, qPrintable(QStringLiteral("%1 at %2, %3 is not in the whole layout")
                                             .arg(ch.c)
                                             .arg(ch.at.x())
                                             .arg(ch.at.y())));
            from = at + 1;
        }
        // And every character well inside the box (by more than a gap and a
        // turned character's shift) is kept.
        const QRectF inside = box.adjusted(40, 40, -40, -40);
        for (const TitleChar &ch : all)
            if (inside.contains(ch.at))
                QVERIFY(near.contains(ch));
        QVERIFY(near.size() < all.size());
    }
};

QTEST_MAIN(TestStreetParts)
#include "tst_streetparts.moc"
