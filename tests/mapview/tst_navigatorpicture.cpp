// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures behind the Navigator, the Zoomer and the map's files, on bare
// images: ripples, dots and the canvas copy, icon stamps outside the canvas,
// the magnified view and the whole-map bitmap written band by band.
#include "mapfixture.h"

#include "mapview/iconlayer.h"
#include "mapview/iconstamps.h"
#include "mapview/mapbitmapwriter.h"
#include "mapview/mapcanvas.h"
#include "mapview/navigatorpicture.h"
#include "mapview/zoomerpicture.h"

#include <QBuffer>
#include <QTest>

using namespace moravel;
using namespace moravel::test;

namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kMagenta = qRgb(255, 55, 255);  // not-mask-pen of the ripple green on white

QImage white(QSize size = QSize(200, 172))
{
    return solid(size, Qt::white);
}

// A device that takes only so many bytes, as a full disk does.
class ShortDevice : public QBuffer
{
public:
    explicit ShortDevice(qint64 room) : m_room(room) {}

protected:
    qint64 writeData(const char *data, qint64 size) override
    {
        const qint64 taken = std::min(size, m_room - pos());
        return taken <= 0 ? 0 : QBuffer::writeData(data, taken);
    }

private:
    qint64 m_room;
};

} // namespace

class TestNavigatorPicture : public QObject
{
    Q_OBJECT
private slots:
    void missingBaseIsPlain();
    void waveRadii();
    void twoRipplesShareTheRadius();
    void rippleColours_data();
    void rippleColours();
    void clearRestoresTheBase();
    void drawPoints_data();
    void drawPoints();
    void copyCanvasTakesTheNearestPixel();
    void stampsGoIntoThePictureOnly();
    void zoomedViewOfIcons();
    void wholeMapBitmap_data();
    void wholeMapBitmap();
    void shortWriteFails();

private:
    // A 400 x 300 map with a visible shop at (100, 100), a reduced one and a
    // hidden one.
    struct Icons
    {
        MapFixture f;
        IconLayer layer;
        explicit Icons(QSize map = QSize(400, 300))
        {
            layer.setMapSize(map);
            f.addObject("Shop", "Mill", 100, 100);
            f.addObject("Hidden", "Cellar", 200, 150);
            f.addObject("Shop", "Bakery", 300, 80);
            layer.rebuild(f.doc);
            layer.FilterObjects(f.doc, false);
        }
    };
};

void TestNavigatorPicture::missingBaseIsPlain()
{
    const NavigatorPicture picture;
    QCOMPARE(picture.size(), QSize(200, 172));
    QCOMPARE(picture.image().pixel(100, 80), MapCanvas::canvasColour().rgb());
}

// 2, 4 .. 16 after start-up, then 3, 5 .. 15 again and again: the radius
// drawn is the one whose circle shows, the inner circle 2 less.
void TestNavigatorPicture::waveRadii()
{
    NavigatorPicture picture(white(QSize(60, 60)));
    QList<int> drawn;
    for (int pulse = 0; pulse < 20; ++pulse) {
        picture.clear();
        picture.SpreadWave(30, 30);
        const QImage &image = picture.image();
        int outer = 0;
        for (int r = 1; r <= 20; ++r)
            if (image.pixel(30 + r, 30) == kMagenta)
                outer = r;
        drawn << outer;
        if (outer >= 3)
            QCOMPARE(image.pixel(30 + outer - 2, 30), kMagenta);
        QCOMPARE(image.pixel(30 + outer - 1, 30), kWhite);
    }
    QCOMPARE(drawn, (QList<int>{2, 4, 6, 8, 10, 12, 14, 16, 3, 5, 7, 9, 11, 13, 15, 3, 5, 7, 9, 11}));
}

void TestNavigatorPicture::twoRipplesShareTheRadius()
{
    NavigatorPicture picture(white());
    picture.SpreadWave(50, 50);
    picture.SpreadWave(150, 100);
    const QImage &image = picture.image();
    // The first took radius 2 (and its centre for the inner circle of 0),
    // the second 4 and 2.
    QCOMPARE(image.pixel(52, 50), kMagenta);
    QCOMPARE(image.pixel(50, 50), kMagenta);
    QCOMPARE(image.pixel(54, 50), kWhite);
    QCOMPARE(image.pixel(154, 100), kMagenta);
    QCOMPARE(image.pixel(152, 100), kMagenta);
    QCOMPARE(image.pixel(156, 100), kWhite);
    QCOMPARE(picture.waveRadius(), qint16(4));
}

void TestNavigatorPicture::rippleColours_data()
{
    QTest::addColumn<QColor>("under");
    QTest::addColumn<QRgb>("after");
    QTest::newRow("white") << QColor(Qt::white) << kMagenta;
    QTest::newRow("black") << QColor(Qt::black) << kWhite;
    // NOT (green AND pixel): only the pixel's green meets the pen.
    QTest::newRow("grey") << QColor(128, 128, 128) << qRgb(255, 127, 255);
}

void TestNavigatorPicture::rippleColours()
{
    QFETCH(QColor, under);
    QFETCH(QRgb, after);
    NavigatorPicture picture(solid(QSize(40, 40), under));
    picture.SpreadWave(20, 20);
    QCOMPARE(picture.image().pixel(22, 20), after);
    QCOMPARE(picture.image().pixel(25, 20), under.rgb());
}

void TestNavigatorPicture::clearRestoresTheBase()
{
    const QImage base = varied(QSize(200, 172));
    NavigatorPicture picture(base);
    picture.SpreadWave(100, 80);
    picture.copyCanvas(solid(QSize(1000, 800), Qt::blue));
    QVERIFY(picture.image() != base);
    picture.clear();
    QCOMPARE(picture.image(), base);
    // The radius is the window's, not the picture's: it goes on.
    picture.SpreadWave(100, 80);
    QCOMPARE(picture.waveRadius(), qint16(4));
}

void TestNavigatorPicture::drawPoints_data()
{
    QTest::addColumn<bool>("keepPicture");
    QTest::newRow("over the base picture") << false;
    QTest::newRow("over the canvas copy") << true;
}

void TestNavigatorPicture::drawPoints()
{
    QFETCH(bool, keepPicture);
    Icons icons(QSize(2000, 1720));
    NavigatorPicture picture(white());
    picture.copyCanvas(solid(QSize(2000, 1720), Qt::blue));
    picture.drawPoints(icons.layer, Qt::red, 10, 10, keepPicture);
    const QImage &image = picture.image();
    const QRgb under = keepPicture ? qRgb(0, 0, 255) : kWhite;
    // A circle of radius 1 at the icon's top left / (kx, ky): (10, 10), (30, 8).
    for (const QPoint centre : {QPoint(10, 10), QPoint(30, 8)}) {
        for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
            QCOMPARE(image.pixel(centre + d), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(centre), under);
        QCOMPARE(image.pixel(centre + QPoint(2, 0)), under);
    }
    // The hidden object has no dot.
    QCOMPARE(image.pixel(21, 15), under);
    QCOMPARE(image.pixel(20, 16), under);

    picture.drawPoints(icons.layer, Qt::black, 10, 10, keepPicture);
    QCOMPARE(picture.image().pixel(11, 10), qRgb(0, 0, 0));
}

void TestNavigatorPicture::copyCanvasTakesTheNearestPixel()
{
    const QImage canvas = varied(QSize(2000, 1720));
    NavigatorPicture picture(white());
    picture.copyCanvas(canvas);
    const QImage &image = picture.image();
    // Each picture pixel shows the canvas pixel under its centre.
    for (const QPoint p : {QPoint(0, 0), QPoint(199, 171), QPoint(57, 33), QPoint(120, 150)})
        QCOMPARE(image.pixel(p), canvas.pixel(p.x() * 10 + 5, p.y() * 10 + 5));
    // A canvas smaller than the picture is enlarged.
    picture.copyCanvas(canvas.copy(0, 0, 100, 86));
    QCOMPARE(picture.image().pixel(199, 171), canvas.pixel(99, 85));
    QCOMPARE(picture.image().pixel(1, 1), canvas.pixel(0, 0));
}

void TestNavigatorPicture::stampsGoIntoThePictureOnly()
{
    Icons icons;
    QImage canvas = varied(QSize(400, 300));
    const QImage before = canvas;
    // A page showing the map from (90, 95) on.
    QImage page = canvas.copy(90, 95, 100, 60);
    IconStamps::stamp(icons.layer, page, QPoint(90, 95));
    QCOMPARE(canvas, before);
    // The red inside of the icon at (100, 100) darkens the map; its white
    // frame and the map beside it stay.
    QCOMPARE(page.pixel(15, 15), qRgb(qRed(canvas.pixel(105, 110)), 0, 0));
    QCOMPARE(page.pixel(10, 5), canvas.pixel(100, 100));
    QCOMPARE(page.pixel(5, 5), canvas.pixel(95, 100));
    // The icon reaching past the page's right edge is cut there.
    QCOMPARE(page.pixel(99, 59), canvas.pixel(189, 154));

    // The same stamps as the canvas's own StampIcons would make.
    QImage whole = canvas;
    IconStamps::stamp(icons.layer, whole, QPoint(0, 0));
    icons.layer.StampIcons(canvas);
    QCOMPARE(whole, canvas);
}

void TestNavigatorPicture::zoomedViewOfIcons()
{
    Icons icons;
    const QImage canvas = varied(QSize(400, 300));
    const QImage before = canvas;
    QImage view(200, 200, QImage::Format_RGB32);
    // 400%: the 50 x 50 map rectangle from (90, 90) on.
    ZoomerPicture::View(view, canvas, icons.layer, QRect(90, 90, 50, 50));
    QCOMPARE(canvas, before);
    // Map pixel (95, 95) fills picture pixels 20..23; inside the icon it is stamped.
    for (const QPoint p : {QPoint(20, 20), QPoint(23, 23)})
        QCOMPARE(view.pixel(p), canvas.pixel(95, 95));
    QCOMPARE(view.pixel(60, 60), qRgb(qRed(canvas.pixel(105, 105)), 0, 0));
    // Past the canvas: the canvas colour.
    ZoomerPicture::View(view, canvas, icons.layer, QRect(380, 280, 50, 50));
    QCOMPARE(view.pixel(0, 0), canvas.pixel(380, 280));
    QCOMPARE(view.pixel(100, 100), MapCanvas::canvasColour().rgb());
}

void TestNavigatorPicture::wholeMapBitmap_data()
{
    QTest::addColumn<QSize>("map");
    QTest::addColumn<double>("stretch");
    // Rows of 201 pixels need padding; 150 rows end in a short band, and
    // the icon at (300, 80) straddles the band boundary at row 86.
    QTest::newRow("padded rows, short band") << QSize(401, 150) << 1.0;
    QTest::newRow("whole bands") << QSize(400, 256) << 1.0;
    QTest::newRow("icons shown reduced") << QSize(400, 300) << 2.0;
}

void TestNavigatorPicture::wholeMapBitmap()
{
    QFETCH(QSize, map);
    QFETCH(double, stretch);
    Icons icons(map);
    icons.layer.strechIcons(stretch, stretch != 1.0);
    const QImage canvas = varied(map);
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    QString error;
    QVERIFY(MapBitmapWriter::write(file, canvas, icons.layer, &error));
    QVERIFY(error.isEmpty());
    QCOMPARE(file.data().left(2), QByteArray("BM"));
    QCOMPARE(file.size(), 54 + qint64((map.width() * 3 + 3) / 4 * 4) * map.height());

    QImage expected = canvas;
    icons.layer.StampIcons(expected);
    const QImage read = QImage::fromData(file.data(), "BMP").convertToFormat(QImage::Format_RGB32);
    QCOMPARE(read.size(), map);
    QCOMPARE(read, expected);
    // Reduced icons are stamped at the size they are shown, not cut off.
    const QRect shown = icons.layer.icon(1).shownRect();
    QCOMPARE(shown.width(), int(std::lround(30 / stretch)));
    QCOMPARE(read.pixel(shown.center()), qRgb(qRed(canvas.pixel(shown.center())), 0, 0));
}

void TestNavigatorPicture::shortWriteFails()
{
    Icons icons;
    const QImage canvas = varied(QSize(400, 300));
    ShortDevice device(100000);
    device.open(QIODevice::WriteOnly);
    QString error;
    QVERIFY(!MapBitmapWriter::write(device, canvas, icons.layer, &error));
    QVERIFY(!error.isEmpty());
}

QTEST_MAIN(TestNavigatorPicture)
#include "tst_navigatorpicture.moc"
