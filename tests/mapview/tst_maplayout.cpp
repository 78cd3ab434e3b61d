// SPDX-License-Identifier: GPL-3.0-or-later
// The map layout's page drawn on a bare picture: the scale bar against the
// map's scale at the picture's resolution, the legend against the types
// shown, the north arrow, and the map picture made band by band.
#include "mapfixture.h"

#include "mapview/calibration.h"
#include "mapview/layoutmappicture.h"
#include "mapview/maplayoutpainter.h"
#include "mapview/maplegend.h"
#include "mapview/mapscene.h"

#include <QTest>

#include <cmath>
#include <memory>

using namespace moravel;
using namespace moravel::test;

namespace {

// A white Simple map with the fixture's three types and their icons.
struct LayoutCity
{
    MapFixture f;
    std::unique_ptr<MapScene> scene;

    explicit LayoutCity(QSize map)
    {
        f.doc.Options.mapWidth = map.width();
        f.doc.Options.mapHeight = map.height();
        f.doc.MapType = 0;
        f.doc.BackColor = 0x00ffffff;
    }
    MapScene &draw()
    {
        scene = std::make_unique<MapScene>(f.doc);
        scene->icons().rebuild(f.doc);
        scene->reDraw();
        return *scene;
    }
};

QImage blankPage(QSizeF mm, int dpi)
{
    QImage page(qRound(mm.width() / 25.4 * dpi), qRound(mm.height() / 25.4 * dpi), QImage::Format_RGB32);
    page.setDotsPerMeterX(qRound(dpi / 0.0254));
    page.setDotsPerMeterY(qRound(dpi / 0.0254));
    page.fill(Qt::white);
    return page;
}

bool dark(QRgb c)
{
    return qGray(c) < 100;
}

// The longest run of dark pixels on row y between x0 and x1.
int longestDarkRun(const QImage &image, int y, int x0, int x1)
{
    int best = 0, run = 0;
    for (int x = qMax(0, x0); x <= qMin(image.width() - 1, x1); ++x) {
        run = dark(image.pixel(x, y)) ? run + 1 : 0;
        best = qMax(best, run);
    }
    return best;
}

// The icons in a column: runs of rows holding a pixel that is not white,
// each with whether it holds red (the shop icon) or blue (the school's).
struct Icons
{
    int count = 0;
    int red = 0;
    int blue = 0;
};
Icons iconsIn(const QImage &image, const QRect &column)
{
    Icons icons;
    bool inside = false;
    bool red = false, blue = false;
    for (int y = column.top(); y <= column.bottom() + 1; ++y) {
        bool any = false;
        for (int x = column.left(); y <= column.bottom() && x <= column.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (c == qRgb(255, 255, 255))
                continue;
            any = true;
            red |= qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80;
            blue |= qBlue(c) > 200 && qRed(c) < 80 && qGreen(c) < 80;
        }
        if (any && !inside) {
            inside = true;
            red = blue = false;
        } else if (!any && inside) {
            inside = false;
            ++icons.count;
            icons.red += red;
            icons.blue += blue;
        }
    }
    return icons;
}

} // namespace

class TestMapLayout : public QObject
{
    Q_OBJECT

private slots:
    void barKilometres_data()
    {
        QTest::addColumn<double>("unitsPerKm");
        QTest::addColumn<double>("longest");
        QTest::addColumn<double>("km");
        QTest::newRow("one km fits exactly") << 238.0 << 238.0 << 1.0;
        QTest::newRow("a little short of one") << 238.0 << 237.0 << 0.5;
        QTest::newRow("four km room") << 238.0 << 1000.0 << 2.0;
        QTest::newRow("five") << 100.0 << 520.0 << 5.0;
        QTest::newRow("tenths") << 100.0 << 49.0 << 0.2;
        QTest::newRow("hundreds") << 10.0 << 5000.0 << 500.0;
        QTest::newRow("no room") << 10.0 << 0.0 << 0.0;
    }
    void barKilometres()
    {
        QFETCH(double, unitsPerKm);
        QFETCH(double, longest);
        QFETCH(double, km);
        QCOMPARE(MapLayoutPainter::barKilometres(unitsPerKm, longest), km);
    }

    // The bar measured on the picture against 238 map pixels a km at the
    // scale the map frame measured on the same picture shows.
    void scaleBarLength_data()
    {
        QTest::addColumn<QSize>("map");
        QTest::addColumn<QRect>("shown");
        QTest::addColumn<QSizeF>("pageMm");
        QTest::addColumn<int>("dpi");
        QTest::newRow("whole, landscape, 100 dpi") << QSize(600, 400) << QRect(0, 0, 600, 400) << QSizeF(297, 210) << 100;
        QTest::newRow("one km square, portrait, 300 dpi")
            << QSize(600, 400) << QRect(100, 50, 238, 238) << QSizeF(210, 297) << 300;
        QTest::newRow("tall, 150 dpi") << QSize(300, 2000) << QRect(0, 0, 300, 2000) << QSizeF(297, 210) << 150;
        QTest::newRow("wide, 72 dpi") << QSize(5000, 300) << QRect(0, 0, 5000, 300) << QSizeF(297, 210) << 72;
    }
    void scaleBarLength()
    {
        QFETCH(QSize, map);
        QFETCH(QRect, shown);
        QFETCH(QSizeF, pageMm);
        QFETCH(int, dpi);
        LayoutCity city(map);
        MapScene &scene = city.draw();
        MapLayoutPainter::Content content;
        content.title = QStringLiteral("Scale");
        content.mapRect = shown;
        QImage page = blankPage(pageMm, dpi);
        QPainter painter(&page);
        const MapLayoutPainter::Parts parts = MapLayoutPainter(content).paint(painter, scene, QRectF(page.rect()));
        painter.end();

        // The frame's outer edges across the middle of the white map.
        const int midY = qRound(parts.map.center().y());
        int left = -1, right = -1;
        for (int x = 0; x < page.width(); ++x)
            if (dark(page.pixel(x, midY))) {
                if (left < 0)
                    left = x;
                right = x;
            }
        QVERIFY(left >= 0);
        const double frameWidth = right - left + 1;
        // The frame line is 0.3 mm; its middle runs round the map.
        const double line = 0.3 / 25.4 * dpi;
        const double pixelsPerKm = PixelsPerKilometre * (frameWidth - line) / shown.width();

        const double km = parts.barKilometres;
        const double mantissa = km / std::pow(10.0, std::floor(std::log10(km)));
        QVERIFY2(qFuzzyCompare(mantissa, 1.0) || qFuzzyCompare(mantissa, 2.0) || qFuzzyCompare(mantissa, 5.0),
                 qPrintable(QString::number(km)));
        const int bar = longestDarkRun(page, qRound(parts.scaleBar.center().y()), 0, page.width() - 1);
        QVERIFY2(qAbs(bar - km * pixelsPerKm) <= 2.0 + line,
                 qPrintable(QStringLiteral("bar %1 px, %2 km at %3 px/km").arg(bar).arg(km).arg(pixelsPerKm)));
        // The longest round length: the next one up would not fit in 40 %.
        QVERIFY(bar <= 0.4 * frameWidth + 2);
        QVERIFY(bar * 2.5 > 0.4 * (frameWidth - line) - 2);
    }

    void legendOfShownTypes_data()
    {
        QTest::addColumn<QRect>("shown");
        QTest::addColumn<bool>("shopVisible");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("whole map") << QRect(0, 0, 600, 400) << true << QStringList{"Shop", "School"};
        QTest::newRow("left half: no school there") << QRect(0, 0, 300, 400) << true << QStringList{"Shop"};
        QTest::newRow("shops hidden") << QRect(0, 0, 600, 400) << false << QStringList{"School"};
        QTest::newRow("a corner without icons") << QRect(200, 0, 100, 100) << true << QStringList{};
    }
    void legendOfShownTypes()
    {
        QFETCH(QRect, shown);
        QFETCH(bool, shopVisible);
        QFETCH(QStringList, names);
        LayoutCity city(QSize(600, 400));
        city.f.addObject(QStringLiteral("Shop"), QStringLiteral("Mill"), 50, 50);
        city.f.addObject(QStringLiteral("shop "), QStringLiteral("Bakery"), 100, 200);
        city.f.addObject(QStringLiteral("School"), QStringLiteral("School 5"), 500, 50);
        // The hidden type shares the shop's picture: an entry for it would
        // show as a second red icon.
        city.f.addObject(QStringLiteral("Hidden"), QStringLiteral("Depot"), 100, 300);
        city.f.doc.ObjectTypes[1].ObjVisible = shopVisible;
        MapScene &scene = city.draw();

        MapLayoutPainter::Content content;
        content.mapRect = shown;
        content.legend = MapLegend::entries(city.f.doc, scene.icons(), shown);
        QStringList got;
        for (const MapLegend::Entry &e : content.legend)
            got << e.name;
        QCOMPARE(got, names);

        QImage page = blankPage(QSizeF(297, 210), 150);
        QPainter painter(&page);
        const MapLayoutPainter::Parts parts = MapLayoutPainter(content).paint(painter, scene, QRectF(page.rect()));
        painter.end();
        QCOMPARE(parts.legend.isEmpty(), names.isEmpty());
        if (names.isEmpty()) {
            // No legend: the map takes the width.
            QVERIFY(parts.map.width() > page.width() * 0.5 || parts.map.height() > page.height() * 0.5);
            return;
        }
        // The icon column below the heading row.
        const double mm = 150 / 25.4;
        const QRect column = QRectF(parts.legend.left(), parts.legend.top() + 7 * mm, 5 * mm,
                                    parts.legend.height() - 7 * mm).toAlignedRect();
        const Icons icons = iconsIn(page, column);
        QCOMPARE(icons.count, int(names.size()));
        QCOMPARE(icons.red, int(names.contains("Shop")));
        QCOMPARE(icons.blue, int(names.contains("School")));
    }

    void northArrowOnlyWhenKnown_data()
    {
        QTest::addColumn<bool>("known");
        QTest::newRow("north known") << true;
        QTest::newRow("north unknown") << false;
    }
    void northArrowOnlyWhenKnown()
    {
        QFETCH(bool, known);
        LayoutCity city(QSize(600, 400));
        MapScene &scene = city.draw();
        MapLayoutPainter::Content content;
        content.mapRect = QRect(0, 0, 600, 400);
        if (known)
            content.north = 0.0;
        QImage page = blankPage(QSizeF(297, 210), 100);
        QPainter painter(&page);
        const MapLayoutPainter::Parts parts = MapLayoutPainter(content).paint(painter, scene, QRectF(page.rect()));
        painter.end();
        // The map's top right corner, where the arrow goes, inside the frame.
        const double mm = 100 / 25.4;
        const QRect corner = QRectF(parts.map.right() - 14 * mm, parts.map.top() + mm, 13 * mm, 20 * mm).toAlignedRect();
        int darkPixels = 0;
        for (int y = corner.top(); y <= corner.bottom(); ++y)
            for (int x = corner.left(); x <= corner.right(); ++x)
                darkPixels += dark(page.pixel(x, y));
        QCOMPARE(parts.north.isEmpty(), !known);
        QCOMPARE(darkPixels > 20, known);
    }

    // The whole map scaled band by band matches one scaled copy of the
    // whole rendered map, away from rounding at the band joins.
    void bandsMatchOnePicture()
    {
        LayoutCity city(QSize(400, 1300));
        city.f.doc.MapType = 0;
        city.f.doc.Options.grid = true;  // a kilometre grid: lines across every band
        city.f.addObject(QStringLiteral("Shop"), QStringLiteral("Mill"), 200, 505);  // across a band join
        MapScene &scene = city.draw();
        const QRect whole(0, 0, 400, 1300);
        const QImage full = LayoutMapPicture::render(scene, whole, QSize(400, 1300));
        QCOMPARE(full.size(), QSize(400, 1300));
        // The renderer's own layers, as the canvas has them, with the icon stamped.
        QCOMPARE(full.pixel(10, 10), scene.canvasImage().pixel(10, 10));
        QCOMPARE(full.pixel(215, 520) & 0xffffff, qRgb(255, 0, 0) & 0xffffff);

        const QImage banded = LayoutMapPicture::render(scene, whole, QSize(200, 650));
        const QImage once = full.scaled(200, 650, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        int differing = 0;
        for (int y = 0; y < 650; ++y)
            for (int x = 0; x < 200; ++x) {
                const QRgb a = banded.pixel(x, y), b = once.pixel(x, y);
                differing += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b)) > 60;
            }
        QVERIFY2(differing < 200 * 4, qPrintable(QString::number(differing)));
    }
};

QTEST_MAIN(TestMapLayout)
#include "tst_maplayout.moc"
