// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic of the Navigator, the Zoomer and the printed page, and the
// names pictures are saved under: plain numbers, no window.
#include "mapview/navigatorgeometry.h"
#include "mapview/pagefit.h"
#include "mapview/picturefilename.h"
#include "mapview/zoomergeometry.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace moravel;

// Checks the arithmetic row by row: where the visible part of the map lies in the overview
// picture, how typed text becomes a zoom factor and a map rectangle, how a picture is scaled into
// a printable area, and which file name comes out. The _data slots fill tables, and the slot of
// the same name fetches one row at a time and compares the result. The tests share no state, so a
// row can be added or changed without touching another.
Q_DECLARE_METATYPE(std::optional<double>)

class TestNavigatorRules : public QObject
{
    Q_OBJECT
private slots:
    void viewRect_data();
    void viewRect();
    void scaleFactors();
    void fitsAround_data();
    void fitsAround();
    void zoom_data();
    void zoom();
    void sourceRect_data();
    void sourceRect();
    void fitted_data();
    void fitted();
    void withExtension_data();
    void withExtension();
    void wholeMapProposal();
};

void TestNavigatorRules::viewRect_data()
{
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QSize>("viewport");
    QTest::addColumn<QPointF>("canvasAt");
    QTest::addColumn<QRect>("expected");

    // 2000 x 1720 on a 200 x 172 picture: ten map pixels to one.
    const QSize map(2000, 1720);
    // On this map the view covers 40 x 30 picture pixels. The canvas position is given in viewport
    // coordinates, so it turns negative as the map scrolls: -1600 puts map column 1600 at the left
    // edge, which is picture column 160.
    const QSize view(400, 300);
    QTest::newRow("top left corner") << map << view << QPointF(0, 0) << QRect(0, 0, 40, 30);
    QTest::newRow("bottom right corner") << map << view << QPointF(-1600, -1420) << QRect(160, 142, 40, 30);
    QTest::newRow("centre") << map << view << QPointF(-800, -710) << QRect(80, 71, 40, 30);
    // Left 80.5 rounds to 81 and right 120.5 to 121, so the width stays 40; likewise 71.5 and
    // 101.5 become 72 and 102.
    QTest::newRow("half pixels round at the edges") << map << view << QPointF(-805, -715) << QRect(81, 72, 40, 30);
    // A canvas dragged past the edge (before clamping) keeps the rectangle inside.
    QTest::newRow("past the left edge") << map << view << QPointF(120, -710) << QRect(0, 71, 40, 30);
    // Column 190 plus a width of 40 would end at 230, so the rectangle is held at 160, the last
    // place where it still fits.
    QTest::newRow("past the far edge") << map << view << QPointF(-1900, -1600) << QRect(160, 142, 40, 30);
    QTest::newRow("map smaller than the viewport") << QSize(300, 200) << view << QPointF(0, 0)
                                                   << QRect(0, 0, 200, 172);
    // The axes are treated apart: the map's 300 columns fit into the 400 of the viewport, so the
    // full 200 is marked, while the rows still scroll.
    QTest::newRow("narrower only") << QSize(300, 1720) << view << QPointF(0, -710) << QRect(0, 71, 200, 30);
    QTest::newRow("zero viewport") << map << QSize(0, 0) << QPointF(0, 0) << QRect();
    // One empty side is enough for a null result; a rectangle of width 40 without height would not
    // do.
    QTest::newRow("no height") << map << QSize(400, 0) << QPointF(0, 0) << QRect();
}

void TestNavigatorRules::viewRect()
{
    QFETCH(QSize, canvas);
    QFETCH(QSize, viewport);
    QFETCH(QPointF, canvasAt);
    QFETCH(QRect, expected);
    const NavigatorGeometry g(QSize(200, 172), canvas);
    QCOMPARE(g.shownRect(viewport, canvasAt.x(), canvasAt.y()), expected);
    const QRectF exact = g.viewRect(viewport, canvasAt.x(), canvasAt.y());
    QCOMPARE(exact.isNull(), expected.isNull());
    if (!exact.isNull()) {
        // QRectF::right() is left plus width, so 200 and 172 are the picture's outer edges and may
        // be reached.
        QVERIFY(exact.left() >= 0 && exact.top() >= 0);
        QVERIFY(exact.right() <= 200 && exact.bottom() <= 172);
    }
}

void TestNavigatorRules::scaleFactors()
{
    const NavigatorGeometry g(QSize(200, 172), QSize(8000, 6000));
    QCOMPARE(g.kx(), 40.0);
    // Each axis has its own factor: 8000 / 200 is 40, but 6000 / 172 is about 34.9, which takes
    // picture row 86 to map row 3000.
    QCOMPARE(g.ky(), 6000.0 / 172);
    QCOMPARE(g.toMap(QPointF(10, 86)), QPointF(400, 3000));
    QCOMPARE(g.toPicture(QPointF(400, 3000)), QPointF(10, 86));
    // An empty picture gives a factor of 0, and toPicture() has to answer the origin instead of
    // dividing by it.
    const NavigatorGeometry none(QSize(), QSize(8000, 6000));
    QCOMPARE(none.kx(), 0.0);
    QCOMPARE(none.toPicture(QPointF(400, 3000)), QPointF(0, 0));
}

void TestNavigatorRules::fitsAround_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<bool>("fits");
    // The 40 x 30 rectangle reaches 20 pixels sideways and 15 up and down from the point. Touching
    // an edge still fits: 157 + 15 is exactly 172, while row 14 would start the rectangle at -1.
    QTest::newRow("middle") << QPointF(100, 86) << true;
    QTest::newRow("touching the left edge") << QPointF(20, 86) << true;
    QTest::newRow("past the left edge") << QPointF(19, 86) << false;
    QTest::newRow("touching the right edge") << QPointF(180, 86) << true;
    QTest::newRow("past the right edge") << QPointF(181, 86) << false;
    QTest::newRow("past the top") << QPointF(100, 14) << false;
    QTest::newRow("touching the bottom") << QPointF(100, 157) << true;
    QTest::newRow("past the bottom") << QPointF(100, 158) << false;
}

void TestNavigatorRules::fitsAround()
{
    QFETCH(QPointF, at);
    QFETCH(bool, fits);
    const NavigatorGeometry g(QSize(200, 172), QSize(2000, 1720));
    QCOMPARE(g.fitsAround(at, QSizeF(40, 30)), fits);
}

void TestNavigatorRules::zoom_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<double>>("zoom");
    QTest::newRow("50") << "50" << std::optional(0.5);
    QTest::newRow("400") << "400" << std::optional(4.0);
    QTest::newRow("typed with blanks") << " 150 " << std::optional(1.5);
    QTest::newRow("fraction") << "12.5" << std::optional(0.125);
    QTest::newRow("letters") << "abc" << std::optional<double>();
    QTest::newRow("number and letters") << "150%" << std::optional<double>();
    QTest::newRow("negative") << "-100" << std::optional<double>();
    // Zero has to be refused because the map rectangle is the client size divided by the zoom.
    QTest::newRow("zero") << "0" << std::optional<double>();
    QTest::newRow("empty") << "" << std::optional<double>();
    QTest::newRow("infinite") << "inf" << std::optional<double>();
}

void TestNavigatorRules::zoom()
{
    QFETCH(QString, text);
    QFETCH(std::optional<double>, zoom);
    QCOMPARE(ZoomerGeometry::zoom(text), zoom);
}

void TestNavigatorRules::sourceRect_data()
{
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("100%") << QPointF(500, 400) << QSize(200, 100) << 1.0 << QRect(400, 350, 200, 100);
    QTest::newRow("50%: twice the area") << QPointF(500, 400) << QSize(200, 100) << 0.5 << QRect(300, 300, 400, 200);
    // 399 / 4 is 99.75, rounded to 100 map pixels, half of them on each side of the centre.
    QTest::newRow("400% of 399") << QPointF(500, 400) << QSize(399, 399) << 4.0 << QRect(450, 350, 100, 100);
    QTest::newRow("150%") << QPointF(500, 400) << QSize(300, 300) << 1.5 << QRect(400, 300, 200, 200);
    // The rectangle is not clamped to the map; negative coordinates are a valid result here.
    QTest::newRow("at the map's corner") << QPointF(0, 0) << QSize(200, 200) << 1.0 << QRect(-100, -100, 200, 200);
    // 1 / 400 of a map pixel would round to nothing, so the size is raised to 1.
    QTest::newRow("at least a pixel") << QPointF(10, 10) << QSize(1, 1) << 400.0 << QRect(10, 10, 1, 1);
}

void TestNavigatorRules::sourceRect()
{
    QFETCH(QPointF, centre);
    QFETCH(QSize, client);
    QFETCH(double, zoom);
    QFETCH(QRect, expected);
    QCOMPARE(ZoomerGeometry::sourceRect(centre, client, zoom), expected);
}

void TestNavigatorRules::fitted_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("printable");
    QTest::addColumn<QRect>("expected");
    const QRect page(0, 0, 1000, 700);
    // The smaller of the two ratios decides: 1000 / 200 is 5 and 700 / 100 is 7, so the picture
    // grows five times to 1000 x 500. It sits at the top left of the area, not in its middle.
    QTest::newRow("smaller both ways: enlarged, proportions kept") << QSize(200, 100) << page << QRect(0, 0, 1000, 500);
    QTest::newRow("taller than the page") << QSize(400, 1400) << page << QRect(0, 0, 200, 700);
    QTest::newRow("wider than the page") << QSize(4000, 700) << page << QRect(0, 0, 1000, 175);
    QTest::newRow("larger both ways") << QSize(2000, 2800) << page << QRect(0, 0, 500, 700);
    QTest::newRow("same proportions") << QSize(100, 70) << page << page;
    // The height limits the scale to 500 / 300, and 400 times that is 666.67. The width is cut to
    // 666, not rounded up.
    QTest::newRow("inside the margins") << QSize(400, 300) << QRect(40, 30, 800, 500) << QRect(40, 30, 666, 500);
    QTest::newRow("no picture") << QSize(0, 0) << page << QRect();
    QTest::newRow("no printable area") << QSize(400, 300) << QRect() << QRect();
}

void TestNavigatorRules::fitted()
{
    QFETCH(QSize, picture);
    QFETCH(QRect, printable);
    QFETCH(QRect, expected);
    const QRect fit = PageFit::fitted(picture, printable);
    QCOMPARE(fit, expected);
    // QRect::contains() is false for a null rectangle, so the rows without a result must skip this
    // check.
    if (!fit.isNull())
        QVERIFY(printable.contains(fit));
}

void TestNavigatorRules::withExtension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("bare name") << "/tmp/view" << "/tmp/view.jpg";
    // The dot already there is used, so no second one appears.
    QTest::newRow("ends in a dot") << "/tmp/view." << "/tmp/view.jpg";
    QTest::newRow("own extension kept") << "/tmp/view.jpeg" << "/tmp/view.jpeg";
    QTest::newRow("other extension kept") << "/tmp/view.png" << "/tmp/view.png";
    // Only a dot in the last part of the path counts as the start of an extension.
    QTest::newRow("dot in the folder only") << "/tmp/maps.d/view" << "/tmp/maps.d/view.jpg";
    QTest::newRow("empty stays empty") << "" << "";
}

void TestNavigatorRules::withExtension()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(PictureFileName::withExtension(path, QStringLiteral("jpg")), expected);
}

void TestNavigatorRules::wholeMapProposal()
{
    QTemporaryDir home;
    QTemporaryDir pictures;
    QCOMPARE(PictureFileName::wholeMapProposal(pictures.path(), home.path()), QDir(pictures.path()).filePath("map.bmp"));
    // The folder does not exist inside the fresh temporary one, so the proposal falls back to the
    // second folder; an empty path does the same.
    QCOMPARE(PictureFileName::wholeMapProposal(pictures.filePath("missing"), home.path()),
             QDir(home.path()).filePath("map.bmp"));
    QCOMPARE(PictureFileName::wholeMapProposal(QString(), home.path()), QDir(home.path()).filePath("map.bmp"));
    // The default folders depend on the machine, so only the file name can be compared.
    QVERIFY(PictureFileName::wholeMapProposal().endsWith(QLatin1String("/map.bmp")));
}

QTEST_APPLESS_MAIN(TestNavigatorRules)
#include "tst_navigatorrules.moc"
