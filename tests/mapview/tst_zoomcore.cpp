// SPDX-License-Identifier: GPL-3.0-or-later
// The zoom of the main map without a window: the steps, the conversion
// between viewport and map pixels at every step, clamping, zooming about a
// point, and the p_zoom option in the data file.
#include "document/citydata.h"
#include "document/datareader.h"
#include "document/datawriter.h"
#include "document/viewoptions.h"
#include "mapview/navigatorgeometry.h"
#include "mapview/viewport.h"
#include "mapview/zoomsteps.h"

#include <QTest>

#include <cmath>

using namespace moravel;

namespace {

QList<double> allSteps()
{
    QList<double> steps;
    for (int i = 0; i < ZoomSteps::Count; ++i)
        steps << ZoomSteps::step(i);
    return steps;
}

Viewport viewport(QSize map, QSize view, double zoom)
{
    Viewport v;
    v.setCanvasSize(map);
    v.setViewportSize(view);
    v.setZoomFactor(zoom);
    return v;
}

// The canvas covers the viewport along a side where it is larger; along a
// smaller side it is centred, or at natural size pinned to the top left.
bool placedWell(const Viewport &v, double z)
{
    const QSizeF shown = v.shownCanvasSize();
    const QSize view = v.viewportSize();
    const auto side = [z](double edge, double shownSize, int viewSize) {
        if (shownSize > viewSize)
            return edge <= 0 && edge + shownSize >= viewSize - 1e-9;
        if (z == 1.0)
            return edge == 0;
        return edge == std::floor((viewSize - shownSize) / 2);
    };
    return side(v.canvasLeft(), shown.width(), view.width()) && side(v.canvasTop(), shown.height(), view.height());
}

} // namespace

class TestZoomCore : public QObject
{
    Q_OBJECT

private slots:
    void stepsUpAndDown()
    {
        const QList<double> expected{1.0 / 8, 1.0 / 6, 1.0 / 4, 1.0 / 3, 1.0 / 2, 2.0 / 3, 1, 1.5, 2, 3, 4};
        QCOMPARE(allSteps(), expected);
        QList<double> up{ZoomSteps::Smallest};
        while (up.last() < ZoomSteps::Largest)
            up << ZoomSteps::larger(up.last());
        QCOMPARE(up, expected);
        QList<double> down{ZoomSteps::Largest};
        while (down.last() > ZoomSteps::Smallest)
            down << ZoomSteps::smaller(down.last());
        std::reverse(down.begin(), down.end());
        QCOMPARE(down, expected);
        // The ends hold; a zoom between steps (Fit Map) goes to its neighbours.
        QCOMPARE(ZoomSteps::larger(4), 4.0);
        QCOMPARE(ZoomSteps::smaller(1.0 / 8), 1.0 / 8);
        QCOMPARE(ZoomSteps::larger(0.21), 0.25);
        QCOMPARE(ZoomSteps::smaller(0.21), 1.0 / 6);
        // A third read back from a file with fewer digits is still between its neighbours.
        QCOMPARE(ZoomSteps::larger(0.33333), 0.5);
        QCOMPARE(ZoomSteps::smaller(0.33334), 0.25);
    }

    void percentText_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QString>("text");
        QTest::newRow("1/8") << 1.0 / 8 << "12.5%";
        QTest::newRow("1/6") << 1.0 / 6 << "16.7%";
        QTest::newRow("1/3") << 1.0 / 3 << "33.3%";
        QTest::newRow("1/2") << 0.5 << "50%";
        QTest::newRow("2/3") << 2.0 / 3 << "66.7%";
        QTest::newRow("1") << 1.0 << "100%";
        QTest::newRow("1.5") << 1.5 << "150%";
        QTest::newRow("4") << 4.0 << "400%";
    }
    void percentText()
    {
        QFETCH(double, zoom);
        QFETCH(QString, text);
        QCOMPARE(ZoomSteps::percentText(zoom), text);
    }

    // Viewport pixel -> map point, with the canvas at an odd position.
    void toMap_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPoint>("canvas");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QPointF>("map");
        QTest::newRow("1/8") << 1.0 / 8 << QPoint(-37, -11) << QPoint(3, 5) << QPointF(320, 128);
        QTest::newRow("1/6") << 1.0 / 6 << QPoint(-37, -11) << QPoint(3, 5) << QPointF(240, 96);
        QTest::newRow("1/4") << 0.25 << QPoint(-37, -11) << QPoint(3, 5) << QPointF(160, 64);
        QTest::newRow("1/3") << 1.0 / 3 << QPoint(-37, -11) << QPoint(3, 5) << QPointF(120, 48);
        QTest::newRow("1/2") << 0.5 << QPoint(-37, -11) << QPoint(3, 5) << QPointF(80, 32);
        QTest::newRow("2/3") << 2.0 / 3 << QPoint(-37, -11) << QPoint(3, 5) << QPointF(60, 24);
        QTest::newRow("1") << 1.0 << QPoint(-37, -11) << QPoint(3, 5) << QPointF(40, 16);
        QTest::newRow("1.5") << 1.5 << QPoint(-37, -11) << QPoint(2, 1) << QPointF(26, 8);
        QTest::newRow("2") << 2.0 << QPoint(-37, -11) << QPoint(3, 5) << QPointF(20, 8);
        QTest::newRow("2, odd pixel") << 2.0 << QPoint(-37, -11) << QPoint(4, 6) << QPointF(20.5, 8.5);
        QTest::newRow("3") << 3.0 << QPoint(-37, -11) << QPoint(2, 1) << QPointF(13, 4);
        QTest::newRow("4") << 4.0 << QPoint(-37, -11) << QPoint(3, 5) << QPointF(10, 4);
        // Centred on a small map: the offset is positive.
        QTest::newRow("1/2, centred") << 0.5 << QPoint(25, 40) << QPoint(125, 90) << QPointF(200, 100);
    }
    void toMap()
    {
        QFETCH(double, zoom);
        QFETCH(QPoint, canvas);
        QFETCH(QPoint, at);
        QFETCH(QPointF, map);
        Viewport v = viewport(QSize(8000, 6000), QSize(1601, 999), zoom);
        v.setCanvasPosition(canvas.x(), canvas.y());
        const QPointF got = v.toMap(at);
        QVERIFY2(std::abs(got.x() - map.x()) < 1e-9 && std::abs(got.y() - map.y()) < 1e-9,
                 qPrintable(QStringLiteral("%1,%2").arg(got.x()).arg(got.y())));
        // And back to the same viewport pixel.
        QCOMPARE(v.toViewport(got).toPoint(), at);
    }

    // Enlarge against each edge at every step: the map's corner sits on the
    // viewport's corner, a map smaller than the viewport is centred in it
    // (at natural size pinned to the top left, as always).
    void clampingAtEveryStep()
    {
        const QSize map(3001, 2203), view(801, 599);
        for (double z : allSteps()) {
            Viewport v = viewport(map, view, z);
            const QSizeF shown = QSizeF(map) * z;
            const bool wide = shown.width() > view.width(), tall = shown.height() > view.height();
            const auto check = [&](double x, double y) {
                v.Enlarge(x, y);
                return placedWell(v, z) ? QPointF(v.canvasLeft(), v.canvasTop()) : QPointF(1e9, 1e9);
            };
            const QPointF topLeft = check(0, 0);
            QVERIFY2(topLeft.x() < 1e9, qPrintable(QString::number(z)));
            if (wide)
                QCOMPARE(topLeft.x(), 0.0);
            if (tall)
                QCOMPARE(topLeft.y(), 0.0);
            const QPointF bottomRight = check(map.width(), map.height());
            QVERIFY2(bottomRight.x() < 1e9, qPrintable(QString::number(z)));
            if (wide)
                QCOMPARE(bottomRight.x(), view.width() - shown.width());
            if (tall)
                QCOMPARE(bottomRight.y(), view.height() - shown.height());
            QVERIFY(check(0, map.height()).x() < 1e9);
            QVERIFY(check(map.width(), 0).x() < 1e9);
            // The centre of the map is the centre of the view wherever there is room.
            v.Enlarge(map.width() / 2.0, map.height() / 2.0);
            const QPointF centre = v.toMap(QPoint(view.width() / 2, view.height() / 2));
            QVERIFY2(std::abs(centre.x() - map.width() / 2.0) <= 1 / z + 1e-9, qPrintable(QString::number(z)));
            QVERIFY2(std::abs(centre.y() - map.height() / 2.0) <= 1 / z + 1e-9, qPrintable(QString::number(z)));
        }
    }

    void smallMapIsCentredWhenZoomed()
    {
        Viewport v = viewport(QSize(551, 240), QSize(800, 600), 1.0);
        v.Enlarge(300, 100);
        QCOMPARE(QPointF(v.canvasLeft(), v.canvasTop()), QPointF(0, 0));
        v.setZoom(0.5);
        QCOMPARE(QPointF(v.canvasLeft(), v.canvasTop()), QPointF(262, 240));  // (800 - 275.5) / 2, (600 - 120) / 2
        v.setZoom(2);
        // 1102 wide: map point 276 (under the centre) stays there; 480 high: centred.
        QCOMPARE(QPointF(v.canvasLeft(), v.canvasTop()), QPointF(400 - 552, 60));
    }

    // Zooming about a viewport position keeps the map point under it there.
    void zoomAboutAPoint_data()
    {
        QTest::addColumn<QPoint>("anchor");
        QTest::newRow("centre") << QPoint(400, 300);
        QTest::newRow("near top left") << QPoint(13, 7);
        QTest::newRow("near bottom right") << QPoint(790, 590);
    }
    void zoomAboutAPoint()
    {
        QFETCH(QPoint, anchor);
        // Large enough that no zoom clamps the view.
        Viewport v = viewport(QSize(32000, 24000), QSize(800, 600), 1.0);
        v.Enlarge(16000, 12000);
        for (double z : allSteps() + QList<double>{2.0 / 3, 0.125, 4, 1}) {
            const QPointF before = v.toMap(anchor);
            v.setZoom(z, anchor);
            QCOMPARE(v.zoom(), z);
            const QPointF after = v.toMap(anchor);
            // Within one viewport pixel: the canvas keeps whole-pixel positions.
            QVERIFY2(std::abs(after.x() - before.x()) <= 1 / z && std::abs(after.y() - before.y()) <= 1 / z,
                     qPrintable(QStringLiteral("zoom %1").arg(z)));
        }
    }

    void zoomStaysWithinTheSteps()
    {
        Viewport v = viewport(QSize(8000, 6000), QSize(800, 600), 1.0);
        v.setZoom(100);
        QCOMPARE(v.zoom(), 4.0);
        v.setZoom(0.001);
        QCOMPARE(v.zoom(), 0.125);
    }

    void fitZoom_data()
    {
        QTest::addColumn<QSize>("map");
        QTest::addColumn<double>("fit");
        QTest::newRow("wide") << QSize(8000, 6000) << 0.1375;   // 1100 / 8000
        QTest::newRow("tall") << QSize(2000, 7000) << 0.128571;  // 900 / 7000
        QTest::newRow("taller") << QSize(2000, 9000) << 0.125;   // 900 / 9000, but no smaller than 1/8
        QTest::newRow("small") << QSize(551, 240) << 1.996370;   // 1100 / 551 (900 / 240 would be 3.75)
        QTest::newRow("tiny") << QSize(100, 50) << 4.0;
    }
    void fitZoom()
    {
        QFETCH(QSize, map);
        QFETCH(double, fit);
        Viewport v = viewport(map, QSize(1100, 900), 1.0);
        QVERIFY2(std::abs(v.fitZoom() - fit) < 1e-3, qPrintable(QString::number(v.fitZoom())));
    }

    // Arrow keys move the canvas by 10 screen pixels: the reference point
    // moves by as many map pixels as that shows.
    void arrowKeysAtZoom()
    {
        Viewport v = viewport(QSize(8000, 6000), QSize(800, 600), 2.0);
        v.Enlarge(4000, 3000);
        v.setReferencePoint(QPointF(4000, 3000));
        const double left = v.canvasLeft();
        v.scrollStep(Viewport::Step::Right);
        QCOMPARE(v.canvasLeft(), left - 10);
        QCOMPARE(v.referencePoint(), QPointF(4005, 3000));
        v.setZoomFactor(0.25);
        v.scrollStep(Viewport::Step::Up);
        QCOMPARE(v.referencePoint(), QPointF(4005, 2960));
    }

    // A drag at zoom: the canvas follows the pointer by the screen distance.
    void dragAtZoom()
    {
        Viewport v = viewport(QSize(8000, 6000), QSize(800, 600), 0.5);
        v.setCanvasPosition(-1000, -800);
        v.setReferencePoint(v.toMap(QPoint(100, 100)));
        v.followPointer(v.toMap(QPoint(160, 70)));
        QCOMPARE(QPointF(v.canvasLeft(), v.canvasTop()), QPointF(-940, -830));
        QCOMPARE(v.toMap(QPoint(160, 70)), v.referencePoint());
    }

    // Zoomed out, the Navigator's rectangle covers more of the map.
    void navigatorRectangle_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QRect>("rect");
        // 2000 x 1720 map, 200 x 172 picture, 400 x 300 viewport centred on (1000, 860).
        QTest::newRow("1/8: the whole map") << 0.125 << QRect(0, 0, 200, 172);
        QTest::newRow("1/4") << 0.25 << QRect(20, 26, 160, 120);
        QTest::newRow("1/2") << 0.5 << QRect(60, 56, 80, 60);
        QTest::newRow("1") << 1.0 << QRect(80, 71, 40, 30);
        QTest::newRow("2") << 2.0 << QRect(90, 79, 20, 15);
        QTest::newRow("4") << 4.0 << QRect(95, 82, 10, 8);
    }
    void navigatorRectangle()
    {
        QFETCH(double, zoom);
        QFETCH(QRect, rect);
        Viewport v = viewport(QSize(2000, 1720), QSize(400, 300), zoom);
        v.Enlarge(1000, 860);
        const NavigatorGeometry g(QSize(200, 172), QSize(2000, 1720));
        QCOMPARE(g.shownRect(v.viewportSize(), v.canvasLeft(), v.canvasTop(), v.zoom()), rect);
    }

    void zoomOption_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<double>("zoom");
        QTest::newRow("half") << "0.5" << true << 0.5;
        QTest::newRow("no leading zero") << ".25" << true << 0.25;
        QTest::newRow("largest") << "4" << true << 4.0;
        QTest::newRow("smallest") << "0.125" << true << 0.125;
        QTest::newRow("between steps") << "0.2" << true << 0.2;
        QTest::newRow("too large") << "5" << false << 0.75;
        QTest::newRow("too small") << "0.1" << false << 0.75;
        QTest::newRow("zero") << "0" << false << 0.75;
        QTest::newRow("negative") << "-1" << false << 0.75;
        QTest::newRow("not a number") << "big" << false << 0.75;
    }
    void zoomOption()
    {
        QFETCH(QString, value);
        QFETCH(bool, taken);
        QFETCH(double, zoom);
        CityData doc;
        doc.Options.zoom = 0.75;
        QCOMPARE(ApplyOption(doc, u" P_ZOOM ", value), taken);
        QCOMPARE(doc.Options.zoom, zoom);
    }

    // The block is the one every reader knows at natural size; zoomed, one
    // line more after p_backpicture, read back as written.
    void zoomWrittenOnlyWhenZoomed()
    {
        CityData doc;
        QVERIFY(!DataWriter::serialize(doc, false).contains("p_zoom"));
        for (double z : allSteps()) {
            if (z == 1.0)
                continue;
            doc.Options.zoom = z;
            const QByteArray file = DataWriter::serialize(doc, false);
            const qsizetype back = file.indexOf("<option>p_backpicture=");
            const qsizetype zoom = file.indexOf("<option>p_zoom=");
            QVERIFY(back > 0 && zoom > back);
            QVERIFY(file.indexOf("</Options>") > zoom);
            CityData read;
            const LoadResult r = DataReader::read(read, file);
            QVERIFY(r.ok);
            QVERIFY(r.appliedOptions.contains(OptionId::Zoom));
            QVERIFY2(std::abs(read.Options.zoom - z) < 1e-9, qPrintable(QString::number(read.Options.zoom)));
        }
    }

    // Why the key may be written: a reader skips a key it does not know and
    // goes on with the next line.
    void unknownKeyIsSkipped()
    {
        CityData doc;
        QByteArray file = DataWriter::serialize(doc, false);
        file.replace("<option>p_backpicture=", "<option>p_somethingnew=7</option>\r\n    <option>p_backpicture=");
        file.replace("<option>p_grid=0</option>", "<option>p_grid=1</option>");
        CityData read;
        const LoadResult r = DataReader::read(read, file);
        QVERIFY2(r.ok, qPrintable(r.description()));
        QVERIFY(read.Options.grid);
        QCOMPARE(r.appliedOptions.size(), OptionIdCount);
    }
};

QTEST_GUILESS_MAIN(TestZoomCore)
#include "tst_zoomcore.moc"
