// SPDX-License-Identifier: GPL-3.0-or-later
// The canvas and its layers drawn on a bare image: raster operations, the
// map variants, the rebuild order, grid, captions, ring, icons and stamps,
// and the clipping of far segments the painters share.
#include "mapfixture.h"

#include "document/objectvisibility.h"
#include "mapview/captionpainter.h"
#include "mapview/iconlayer.h"
#include "mapview/mapcanvas.h"
#include "mapview/mapscene.h"
#include "mapview/rasterop.h"
#include "mapview/segmentclip.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <stdexcept>

using namespace moravel;
using namespace moravel::test;

namespace {

// The values travel through the int columns of the test data, so drawFigure takes a plain int and
// the data functions cast.
enum Figure { Line, WideLine, Dashes, Polyline, Ellipse, FilledRect, FilledPolygon, Text };

// Draws one test shape with whatever raster operation the caller has put on the painter. The same
// call paints the image under test and, through maskOf, the mask of touched pixels, so the
// geometry must depend on the figure alone. The coordinates are chosen for the 80 x 50 images of
// the callers.
void drawFigure(QPainter &p, int figure, QColor colour)
{
    // Pen and brush are set anew on each call, since a shape may replace them below; the painter
    // is otherwise left as the caller prepared it.
    p.setPen(QPen(colour, 1));
    p.setBrush(Qt::NoBrush);
    switch (figure) {
    case Line: p.drawLine(3, 5, 70, 41); break;
    case WideLine: p.setPen(QPen(colour, 5)); p.drawLine(10, 40, 70, 12); break;
    case Dashes: p.setPen(QPen(colour, 3, Qt::DotLine)); p.drawLine(0, 20, 79, 20); break;
    case Polyline: {
        const QPoint pts[] = {{5, 5}, {40, 10}, {60, 45}, {20, 40}};
        p.drawPolyline(pts, 4);
        break;
    }
    case Ellipse: p.setPen(QPen(colour, 5)); p.drawEllipse(QPoint(40, 25), 18, 18); break;
    case FilledRect: p.fillRect(QRect(10, 10, 30, 20), colour); break;
    case FilledPolygon: {
        const QPoint pts[] = {{5, 45}, {40, 2}, {75, 45}};
        // Without a pen the polygon is pure fill. An outline would run over filled pixels and
        // apply the operation to them a second time, which with not-xor undoes the first.
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPolygon(pts, 3);
        break;
    }
    case Text: {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(14);
        // Smoothed glyph edges would give blended colours that equal neither the full operation
        // nor the untouched map, and the exact comparison in rasterOps would fail on them.
        f.setStyleStrategy(QFont::NoAntialias);
        p.setFont(f);
        p.drawText(4, 30, QStringLiteral("Mill Street"));
        break;
    }
    }
}

// Pixels a figure touches: drawn white on black with the copy operation.
QImage maskOf(int figure, QSize size)
{
    QImage mask = solid(size, Qt::black);
    QPainter p(&mask);
    // With the copy operation the result does not depend on what lies below, so a pixel that is
    // not black in the mask is a pixel the figure covers.
    RasterOp::apply(p, RasterOp::Copy);
    drawFigure(p, figure, Qt::white);
    return mask;
}

// Drops the alpha byte, so that expected values can be written as plain 0xrrggbb numbers and
// images with and without alpha compare by colour alone.
QRgb pixel(const QImage &image, int x, int y)
{
    return image.pixel(x, y) & 0xffffff;
}

// Compares channel by channel, for pictures that may have gone through lossy storage. With a
// tolerance of 4, a blue of 246 passes for 250 and 245 does not.
bool sameRgb(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace

// Qt Test runs the private slots as separate cases, and a slot whose name ends in _data supplies
// the rows for its namesake. The cases build their own images, documents and scenes and share no
// members, so a case can be run alone or moved without regard to the others.
class TestMapRender : public QObject
{
    Q_OBJECT

private slots:
    // ---- raster operations ----

    void rasterOps_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("figure");
        const std::pair<RasterOp::Mode, const char *> modes[] = {
            {RasterOp::NotXor, "not-xor"}, {RasterOp::Invert, "invert"}, {RasterOp::And, "and"},
            {RasterOp::NotMaskPen, "not-mask-pen"}, {RasterOp::MergePenNot, "merge-pen-not"}};
        const std::pair<Figure, const char *> figures[] = {
            {Line, "line"}, {WideLine, "wide line"}, {Dashes, "dashes"}, {Polyline, "polyline"},
            {Ellipse, "ellipse"}, {FilledRect, "filled rect"}, {FilledPolygon, "polygon"}, {Text, "text"}};
        // Crosses 5 modes with 8 figures into 40 rows. The names are joined as in "not-xor wide
        // line", which is how a failing combination shows up in the log.
        for (const auto &[mode, mname] : modes)
            for (const auto &[figure, fname] : figures)
                QTest::addRow("%s %s", mname, fname) << int(mode) << int(figure);
    }
    void rasterOps()
    {
        // Every touched pixel gets exactly the operation, every other pixel
        // stays.
        QFETCH(int, mode);
        QFETCH(int, figure);
        const QSize size(80, 50);
        const QImage dest = varied(size);
        // Each channel of the pen has both set and cleared bits, so an operation that mixes up pen
        // and map, or forgets a negation, shows in the result.
        const QColor pen(0x35, 0xc8, 0x5a);
        QImage image = dest;
        {
            // The inner scope ends the painter before the image is read back below.
            QPainter p(&image);
            RasterOp::apply(p, RasterOp::Mode(mode));
            drawFigure(p, figure, pen);
        }
        const QImage mask = maskOf(figure, size);
        int touched = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const bool on = pixel(mask, x, y) != 0;
                touched += on;
                // RasterOp::combine is the reference for a single pixel, and the painter must
                // agree with it. With not-xor, for example, a pen red of 0x35 on a map red of 0xf0
                // gives ~(0x35 ^ 0xf0) = 0x3a. Outside the mask the old pixel itself is expected,
                // so a stray pixel fails as well.
                const QRgb want = on ? RasterOp::combine(RasterOp::Mode(mode), pen.rgb(), dest.pixel(x, y))
                                     : dest.pixel(x, y);
                if (pixel(image, x, y) != (want & 0xffffff))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2: %3 instead of %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(pixel(image, x, y), 6, 16)
                                         .arg(want & 0xffffff, 6, 16)));
            }
        }
        // A figure that drew nothing would leave both the mask and the image unchanged and pass
        // the loop, so a minimum number of covered pixels is required.
        QVERIFY(touched > 20);
    }

    void notXorTwiceRestores_data()
    {
        QTest::addColumn<int>("figure");
        QTest::newRow("line") << int(Line);
        QTest::newRow("wide line") << int(WideLine);
        QTest::newRow("dashes") << int(Dashes);
        QTest::newRow("ellipse") << int(Ellipse);
        QTest::newRow("polygon") << int(FilledPolygon);
        QTest::newRow("text") << int(Text);
    }
    void notXorTwiceRestores()
    {
        // Not-xor is its own inverse: ~(p ^ ~(p ^ d)) is d again for any pen p and map value d.
        // That holds only if both drawings cover exactly the same pixels, hence the same figure
        // and colour are used twice.
        QFETCH(int, figure);
        const QImage before = varied(QSize(80, 50));
        QImage image = before;
        QPainter p(&image);
        RasterOp::apply(p, RasterOp::NotXor);
        drawFigure(p, figure, QColor(80, 200, 50));
        p.end();
        // The image must differ after the first drawing, or a painter that does nothing would pass
        // the final comparison too.
        QVERIFY(image != before);
        p.begin(&image);
        RasterOp::apply(p, RasterOp::NotXor);
        drawFigure(p, figure, QColor(80, 200, 50));
        p.end();
        QCOMPARE(image, before);
    }

    void notXorRectMatchesPainter()
    {
        const QImage before = varied(QSize(60, 40));
        QImage byLoop = before, byPainter = before;
        // The numbers are edges, not a size: left -3, top 5, right 20, bottom 90. Cut to the 60 x
        // 40 image they leave columns 0 to 19 and rows 5 to 39, which is the 20 x 35 rectangle
        // filled by the painter below. Taken as a width, 20 would end at column 16 instead.
        RasterOp::notXorRect(byLoop, -3, 5, 20, 90, QColor(0, 255, 0));
        QPainter p(&byPainter);
        RasterOp::apply(p, RasterOp::NotXor);
        p.fillRect(QRect(0, 5, 20, 35), QColor(0, 255, 0));
        p.end();
        QCOMPARE(byLoop, byPainter);
    }

    // ---- canvas ----

    void clearCutsOrFills()
    {
        MapCanvas canvas;
        canvas.setSize(QSize(100, 60));
        // The picture is wider and lower than the canvas: its columns from 100 on are cut off, and
        // canvas rows 40 to 59 have no picture under them.
        const QImage big = varied(QSize(150, 40));
        canvas.setPicture(big);
        // Black stands for old drawing, so that clear() has to write the pixels checked below and
        // cannot pass by leaving them alone.
        canvas.image().fill(Qt::black);
        canvas.clear();
        QCOMPARE(canvas.size(), QSize(100, 60));  // the picture does not size the canvas
        QCOMPARE(pixel(canvas.image(), 99, 39), pixel(big, 99, 39));
        QCOMPARE(pixel(canvas.image(), 0, 0), pixel(big, 0, 0));
        // Row 40 is the first one below the picture, so it shows the plain canvas colour.
        QCOMPARE(pixel(canvas.image(), 50, 40), MapCanvas::canvasColour().rgb() & 0xffffff);
        canvas.removePicture();
        canvas.clear();
        QCOMPARE(canvas.image(), solid(QSize(100, 60), MapCanvas::canvasColour()));
    }

    void transparentPictureShowsCanvasColour()
    {
        MapCanvas canvas;
        // Fully transparent apart from one opaque red pixel. The picture has to be blended over
        // the canvas colour; copying its pixels as they are would bring the black hidden under
        // zero alpha onto the map.
        QImage picture = solid(QSize(20, 20), QColor(0, 0, 0, 0), QImage::Format_ARGB32);
        picture.setPixel(5, 5, qRgba(255, 0, 0, 255));
        canvas.setPicture(picture);
        canvas.clear();
        QCOMPARE(pixel(canvas.image(), 5, 5), 0xff0000u);
        QCOMPARE(pixel(canvas.image(), 6, 5), MapCanvas::canvasColour().rgb() & 0xffffff);
    }

    void simpleBaseKeepsTopRowAndLeftColumn()
    {
        // The base fill starts at (1, 1) and runs to the last column and row. Row 0 and column 0
        // keep the canvas colour laid down by clear(), which is why clear() has to come before
        // fillBase().
        MapCanvas canvas;
        canvas.setSize(QSize(40, 30));
        canvas.clear();
        canvas.fillBase(MapCanvas::fromBgr(0x00ff8040));  // blue ff, green 80, red 40
        const QRgb back = MapCanvas::canvasColour().rgb() & 0xffffff;
        QCOMPARE(pixel(canvas.image(), 0, 0), back);
        QCOMPARE(pixel(canvas.image(), 10, 0), back);
        QCOMPARE(pixel(canvas.image(), 0, 10), back);
        QCOMPARE(pixel(canvas.image(), 1, 1), 0x4080ffu);
        QCOMPARE(pixel(canvas.image(), 39, 29), 0x4080ffu);
    }

    void strategicTilesFromOne()
    {
        // Tiling starts at (1, 1) like the simple base, so canvas pixel (x, y) shows tile pixel
        // ((x - 1) mod 123, (y - 1) mod 123). At (299, 129) that is 298 - 246 = 52 and 128 - 123 =
        // 5; at (123, 1) it is still the last tile column, 122, and at (124, 1) the next tile
        // begins.
        MapCanvas canvas;
        canvas.setSize(QSize(300, 130));
        canvas.clear();
        const QImage tile = varied(QSize(123, 123));
        canvas.tile(tile);
        const QRgb back = MapCanvas::canvasColour().rgb() & 0xffffff;
        QCOMPARE(pixel(canvas.image(), 0, 0), back);
        QCOMPARE(pixel(canvas.image(), 0, 50), back);
        QCOMPARE(pixel(canvas.image(), 1, 1), pixel(tile, 0, 0));
        QCOMPARE(pixel(canvas.image(), 123, 1), pixel(tile, 122, 0));
        QCOMPARE(pixel(canvas.image(), 124, 1), pixel(tile, 0, 0));
        QCOMPARE(pixel(canvas.image(), 247, 124), pixel(tile, 0, 0));
        QCOMPARE(pixel(canvas.image(), 299, 129), pixel(tile, 52, 5));
    }

    void gridLines_data()
    {
        // Vertical lines stand at multiples of 238. The one at 0 shows only column 0, as column -1
        // is off the canvas.
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("columns");
        // A line at x covers columns x - 1 and x.
        QTest::newRow("238 wide") << 238 << QList<int>{0, 237};
        // One more column brings the second half of the line at 238 into view. In the 238 wide
        // canvas that line already shows its left half in column 237, so lines must be drawn up to
        // and including x = width.
        QTest::newRow("239 wide") << 239 << QList<int>{0, 237, 238};
        QTest::newRow("500 wide") << 500 << QList<int>{0, 237, 238, 475, 476};
    }
    void gridLines()
    {
        QFETCH(int, width);
        QFETCH(QList<int>, columns);
        MapCanvas canvas;
        canvas.setSize(QSize(width, 100));
        // A picture of the same size as the canvas covers it whole, so each canvas pixel has a
        // known value from before the grid was drawn.
        const QImage base = varied(canvas.size());
        canvas.setPicture(base);
        canvas.clear();
        canvas.drawGrid();
        const int y = 50;  // no horizontal line here (only at row 0)
        for (int x = 0; x < width; ++x) {
            const QRgb was = pixel(base, x, y), now = pixel(canvas.image(), x, y);
            if (columns.contains(x)) {
                // Green stays, red and blue are inverted.
                QCOMPARE(qGreen(now), qGreen(was));
                // Not-xor with pure green explains the pattern: a pen value of 0 inverts the
                // channel and 255 keeps it. A map pixel of (40, 90, 200) turns into (215, 90, 55).
                QCOMPARE(qRed(now), 255 - qRed(was));
                QCOMPARE(qBlue(now), 255 - qBlue(was));
            } else {
                QCOMPARE(now, was);
            }
        }
        // Row 0 carries the horizontal line; its crossing with a vertical
        // line cancels.
        QCOMPARE(qRed(pixel(canvas.image(), 100, 0)), 255 - qRed(pixel(base, 100, 0)));
        // The pixel (0, 0) is covered by both the vertical and the horizontal line, and two
        // not-xor drawings restore it. Lines painted in one go, with covered pixels touched once,
        // would fail here.
        QCOMPARE(pixel(canvas.image(), 0, 0), pixel(base, 0, 0));
        // Of the horizontal line at y = 0 only row 0 is on the canvas, so row 1 keeps the map.
        QCOMPARE(pixel(canvas.image(), 100, 1), pixel(base, 100, 1));
        // Drawing the grid a second time takes it away again, so the grid must be drawn exactly
        // once for each rebuild.
        canvas.drawGrid();
        QCOMPARE(canvas.image(), base);
    }

    void invertTwiceIsIdentity()
    {
        MapCanvas canvas;
        canvas.setSize(QSize(64, 48));
        const QImage base = varied(canvas.size());
        canvas.setPicture(base);
        canvas.clear();
        canvas.invert();
        // The complement also flips the eight upper bits, which the mask removes before the
        // comparison.
        QCOMPARE(pixel(canvas.image(), 7, 9), ~pixel(base, 7, 9) & 0xffffff);
        // Inversion changes the colour bits alone; the alpha must still read as fully opaque.
        QCOMPARE(canvas.image().pixel(7, 9) >> 24, 0xffu);
        canvas.invert();
        QCOMPARE(canvas.image(), base);
    }

    // The suffixes here are unknown to the image plugins or name another format than the one
    // stored, so a row passes only if loadPicture() looks at the bytes and not at the name.
    void picturesByContent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png as vxd") << "msfrag.vxd" << QByteArray("PNG");
        QTest::newRow("jpeg as dll") << "msfrag.dll" << QByteArray("JPEG");
        QTest::newRow("bmp as dl_") << "msfrag.dl_" << QByteArray("BMP");
        QTest::newRow("gif-named png") << "map.gif" << QByteArray("PNG");
    }
    void picturesByContent()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QTemporaryDir dir;
        const QString file = dir.filePath(name);
        // The format is passed explicitly, since save() would otherwise derive it from the file
        // name, and a suffix such as vxd names none.
        QVERIFY(solid(QSize(30, 20), QColor(0, 0, 250)).save(file, format.constData(), 100));
        MapCanvas canvas;
        QVERIFY(canvas.loadPicture(file));
        QCOMPARE(canvas.picture().size(), QSize(30, 20));
        // The JPEG row may come back slightly off even at quality 100, so the colour is compared
        // with a small tolerance.
        QVERIFY(sameRgb(canvas.picture().pixel(10, 10), qRgb(0, 0, 250), 4));
    }

    void unreadablePictureKeepsThePrevious()
    {
        // Both kinds of failure are covered, a file that exists but is no image and a path with no
        // file. Each must answer false and leave the 5 x 5 picture in place.
        QTemporaryDir dir;
        QFile text(dir.filePath("msfrag.tut"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture\r\n");
        text.close();
        MapCanvas canvas;
        canvas.setPicture(solid(QSize(5, 5), Qt::red));
        QVERIFY(!canvas.loadPicture(text.fileName()));
        QVERIFY(!canvas.loadPicture(dir.filePath("missing.png")));
        QCOMPARE(canvas.picture().size(), QSize(5, 5));
    }

    // ---- map variants ----

    void setMapVariants_data()
    {
        QTest::addColumn<int>("requested");
        // setMap() takes its argument by reference and may change it. "result" is what the
        // argument holds afterwards, "mapType" what the document holds, and "checked" the variant
        // reported as chosen.
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("mapType");
        QTest::addColumn<int>("checked");
        QTest::addColumn<QRgb>("colour");  // of a canvas pixel away from the edges
        QTest::newRow("simple") << 0 << 0 << 0 << 0 << qRgb(0x40, 0x80, 0xff);
        QTest::newRow("default") << 1 << 1 << 1 << 1 << qRgb(10, 20, 30);
        QTest::newRow("sharper") << 2 << 2 << 2 << 2 << qRgb(200, 40, 40);
        QTest::newRow("night") << 3 << 3 << 3 << 3 << qRgb(0, 0, 250);
        QTest::newRow("original") << 4 << 4 << 4 << 4 << qRgb(90, 200, 90);
        QTest::newRow("strategic") << 5 << 5 << 5 << 5 << qRgb(1, 2, 3);
        QTest::newRow("custom") << 6 << 6 << 6 << 6 << qRgb(250, 250, 0);
        // An unknown number is left in the argument, but the document stays at type 4 from the
        // first setMap() call and the canvas keeps that picture. No variant counts as checked,
        // which is reported as -1.
        QTest::newRow("out of range") << 9 << 9 << 4 << -1 << qRgb(90, 200, 90);
    }
    void setMapVariants()
    {
        QFETCH(int, requested);
        QFETCH(int, result);
        QFETCH(int, mapType);
        QFETCH(int, checked);
        QFETCH(QRgb, colour);
        MapFixture f;
        f.doc.Options.mapWidth = 120;
        f.doc.Options.mapHeight = 80;
        f.writePreparedMaps(QSize(120, 80));
        // The document stores colours as 0x00bbggrr, so this one appears on the simple map as RGB
        // 0x4080ff, the colour in the first row of the data.
        f.doc.BackColor = 0x00ff8040;
        f.doc.BackPicture = f.path(QStringLiteral("own picture.jpg"));
        // PNG data under a jpg name: the custom picture, too, has to be recognised by its content.
        QVERIFY(solid(QSize(120, 80), QColor(250, 250, 0)).save(f.doc.BackPicture, "PNG"));
        MapScene scene(f.doc);
        scene.setStrategicTile(solid(QSize(123, 123), QColor(1, 2, 3)));
        // setMap() needs a variable it can write to, hence the two locals in place of plain
        // numbers.
        int before = 4;  // start from the Original map
        scene.setMap(before);
        int mt = requested;
        scene.setMap(mt);
        QCOMPARE(mt, result);
        QCOMPARE(f.doc.MapType, mapType);
        QCOMPARE(scene.checkedVariant(), checked);
        QVERIFY(sameRgb(scene.canvas().image().pixel(60, 40), colour, 4));
    }

    void missingPreparedMapKeepsPicture()
    {
        MapFixture f;
        f.doc.Options.mapWidth = 120;
        f.doc.Options.mapHeight = 80;
        f.writePreparedMaps(QSize(120, 80));
        // Takes away the picture of variant 3 and leaves that of variant 2, so the switch below
        // starts from a map that did load.
        QFile::remove(f.path(QStringLiteral("msfrag.dll")));
        MapScene scene(f.doc);
        int mt = 2;
        scene.setMap(mt);
        // Connected after the first setMap(), so that the messages of the successful load are not
        // counted.
        QSignalSpy status(&scene, &MapScene::statusTextChanged);
        mt = 3;
        scene.setMap(mt);
        // The choice itself goes through: type and checked variant become 3. Only the pixels stay
        // those of variant 2, and the status remains at "Loading..." because no new picture
        // arrived to clear it.
        QCOMPARE(f.doc.MapType, 3);
        QCOMPARE(scene.checkedVariant(), 3);
        QCOMPARE(scene.canvas().image().pixel(60, 40), qRgb(200, 40, 40));
        QCOMPARE(status.size(), 1);
        QCOMPARE(status.at(0).at(0).toString(), QStringLiteral("Loading..."));
    }

    void missingCustomPictureGivesSimpleMap_data()
    {
        QTest::addColumn<QString>("backPicture");
        QTest::newRow("missing") << "gone.jpg";
        QTest::newRow("empty") << "";
        QTest::newRow("not a picture") << "notes.txt";
    }
    void missingCustomPictureGivesSimpleMap()
    {
        QFETCH(QString, backPicture);
        MapFixture f;
        f.writePreparedMaps(QSize(551, 240));
        QFile notes(f.path(QStringLiteral("notes.txt")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("text");
        notes.close();
        // For the "empty" row the field itself is left empty, as in a document without a custom
        // picture, and does not go through f.path().
        f.doc.BackPicture = backPicture.isEmpty() ? QString() : f.path(backPicture);
        f.doc.BackColor = 0x00ffffff;
        MapScene scene(f.doc);
        // Starts from a prepared map, so that there is a picture which the fallback has to drop.
        int mt = 1;
        scene.setMap(mt);
        QSignalSpy status(&scene, &MapScene::statusTextChanged);
        mt = 6;
        scene.setMap(mt);
        // The fallback is written to three places: the caller's variable, the document and the
        // checked variant all go from 6 to 0. If one stayed at 6, menu and map would disagree.
        QCOMPARE(mt, 0);
        QCOMPARE(f.doc.MapType, 0);
        QCOMPARE(scene.checkedVariant(), 0);
        // Unlike a missing prepared map, which keeps the old picture, a missing custom one removes
        // it; otherwise it would cover the back colour checked next.
        QVERIFY(!scene.canvas().hasPicture());
        QCOMPARE(scene.canvas().image().pixel(100, 100), qRgb(255, 255, 255));
        QCOMPARE(status.size(), 2);  // "Loading...", then cleared by the new picture
        QCOMPARE(status.at(1).at(0).toString(), QString());
    }

    // ---- the rebuild ----

    void redrawOrder()
    {
        MapFixture f;
        MapScene scene(f.doc);
        QCOMPARE(scene.pipeline().order(),
                 (QStringList{"clear", "base", "filter objects", "grid", "captions", "highlight", "invert",
                              "navigator", "screen"}));
        auto &p = scene.pipeline();
        // The steps are added out of order on purpose. The slot decides where a step goes, and
        // steps in the same slot keep the order in which they were added, as "forget street"
        // before "forget route" and "regions" before "broken" show.
        p.add(RedrawSlot::StreetTitles, "titles", [] {});
        p.add(RedrawSlot::Regions, "regions", [] {});
        p.add(RedrawSlot::StreetNetwork, "streets", [] {});
        p.add(RedrawSlot::ForgetMarks, "forget street", [] {});
        p.add(RedrawSlot::ForgetMarks, "forget route", [] {});
        // Throws in the middle of the sequence. The steps after it must still run, or one damaged
        // region would cost the map its grid, captions and ring.
        p.add(RedrawSlot::Regions, "broken", [] { throw std::runtime_error("damaged region"); });
        QCOMPARE(p.order(), (QStringList{"clear", "forget street", "forget route", "base", "streets", "regions",
                                         "broken", "filter objects", "grid", "titles", "captions", "highlight",
                                         "invert", "navigator", "screen"}));

        // Street network only on the drawn maps, titles only with a direction;
        // the failing step is skipped.
        f.doc.MapType = 1;
        f.doc.TitlesDirection = 0;
        scene.reDraw();
        // lastRun() lists the steps that ran to their end. "streets" is held back by map type 1,
        // "titles" by direction 0, and "broken" is absent because it threw.
        QCOMPARE(p.lastRun(), (QStringList{"clear", "forget street", "forget route", "base", "regions",
                                           "filter objects", "grid", "captions", "highlight", "invert", "navigator",
                                           "screen"}));
        f.doc.MapType = 5;
        f.doc.TitlesDirection = 2;
        scene.reDraw();
        QVERIFY(p.lastRun().contains("streets"));
        QVERIFY(p.lastRun().contains("titles"));
        QVERIFY(!p.lastRun().contains("broken"));
    }

    void redrawLayersInPlace()
    {
        // Grid, then captions, then the inversion: the caption box sits on
        // top of the grid and everything is inverted.
        MapFixture f;
        f.doc.Options.mapWidth = 300;
        f.doc.Options.mapHeight = 200;
        f.doc.MapType = 0;
        f.doc.BackColor = 0x00ffffff;
        // The 30 pixel wide icon at x = 223 has its centre at 238, right on a grid line, and its
        // caption starts at row 150 + 30 + 5 = 185. Pixel (237, 186) therefore lies on both the
        // grid line and the caption box.
        f.addObject("Shop", "Mill", 223, 150);  // caption box crosses x = 238
        MapScene scene(f.doc);
        scene.icons().rebuild(f.doc);
        f.doc.Options.grid = true;
        f.doc.Options.objectCaptions = true;
        scene.setInvertMap(true);
        QSignalSpy navigator(&scene, &MapScene::navigatorCopyRequested);
        scene.reDraw();
        // The copy for the navigator has to be requested with setUpdateNavigator(); a plain redraw
        // sends none.
        QCOMPARE(navigator.size(), 0);
        const QImage &c = scene.canvas().image();
        const QRgb box = ~MapCanvas::canvasColour().rgb() & 0xffffff;
        // Under the box the grid line is covered; away from it, inverted grid.
        QCOMPARE(pixel(c, 237, 186), box);
        // White not-xor green is green, 0x00ff00, and inverted it is 0xff00ff. The mask drops the
        // alpha byte and also the green byte, which is 0 by then anyway.
        QCOMPARE(pixel(c, 237, 100), ~qRgb(0, 255, 0) & 0xff00ff);  // white not-xor green, inverted
        QCOMPARE(pixel(c, 100, 100), 0u);                                // white, inverted

        scene.setUpdateNavigator(true);
        scene.reDraw();
        QCOMPARE(navigator.size(), 1);
        // The image sent equals the finished canvas, since "navigator" comes after "invert" in the
        // order of steps.
        QCOMPARE(navigator.at(0).at(0).value<QImage>(), scene.canvas().image());
    }

    void oneRingAfterRedraws()
    {
        MapFixture f;
        f.doc.Options.mapWidth = 300;
        f.doc.Options.mapHeight = 200;
        f.doc.MapType = 0;
        f.doc.BackColor = 0x00c0c0c0;
        f.addObject("Shop", "Mill", 40, 50);
        f.addObject("School", "School 5", 150, 100);
        MapScene scene(f.doc);
        scene.icons().rebuild(f.doc);
        f.doc.ActiveObject = 1;

        // A second scene on the same document supplies the map without a ring. ActiveObject must
        // be 0 by the time it redraws, or its image would carry a ring as well.
        MapScene clean(f.doc);
        clean.icons().rebuild(f.doc);
        f.doc.ActiveObject = 0;
        clean.reDraw();
        const QImage base = clean.canvas().image();
        // Builds the expected image from scratch: the clean map is used as the picture and a
        // single ring is drawn on it.
        auto withRing = [&](QPoint centre, int radius) {
            MapCanvas c;
            c.setSize(base.size());
            c.setPicture(base);
            c.clear();
            c.drawRing(centre, radius);
            return c.image();
        };

        f.doc.ActiveObject = 1;
        // Repeated on purpose. Each rebuild starts from a cleared canvas and has to end with
        // exactly one ring, neither doubled nor cancelled by what the scene remembers of the
        // previous one.
        for (int i = 0; i < 3; ++i)
            scene.reDraw();
        QCOMPARE(scene.highlightedIcon(), 1);
        // The 30 x 30 icon at (40, 50) has its centre at (55, 65), and the radius is half its
        // width.
        QCOMPARE(scene.canvas().image(), withRing(QPoint(55, 65), 15));

        scene.HighlightIcon(2);  // the school is 20 x 10 at (150, 100)
        // For an oblong icon the radius is half the longer side: 20 / 2 = 10, not 5. The full
        // comparison also proves that the ring around the first icon is gone.
        QCOMPARE(scene.canvas().image(), withRing(QPoint(160, 105), 10));
        scene.HighlightIcon(2);
        // Highlighting the same icon again must leave its ring standing. Drawing it once more
        // would erase it, because the drawing is undone by repetition.
        QCOMPARE(scene.canvas().image(), withRing(QPoint(160, 105), 10));
        // Icon numbers start at 1, and 0 stands for no icon: the ring is removed and the map is as
        // it was.
        scene.HighlightIcon(0);
        QCOMPARE(scene.canvas().image(), base);
    }

    void ringAroundTheShownIcon()
    {
        // A 31 x 31 icon at half size is 15.5 pixels wide in map units but
        // shown as 16 x 16 at (108, 108): ring, caption and pop-up follow
        // what is shown.
        MapFixture f;
        f.doc.MapType = 0;
        f.doc.BackColor = 0x00ffffff;
        QVERIFY(solid(QSize(31, 31), Qt::red).save(f.path("icons/kiosk.png")));
        QVERIFY(solid(QSize(40, 20), Qt::green).save(f.path("thumbnails/kiosk.png")));
        f.addType("Kiosk", "kiosk.png", true);
        f.addObject("Kiosk", "K", 100, 100);
        f.doc.Objects[1].thum = "kiosk.png";
        // The stretch divides the icon size, so 2.0 means half size.
        f.doc.IconStretch = 2.0;
        MapScene scene(f.doc);
        scene.icons().rebuild(f.doc);
        // The centre is 100 + 15.5 = 115.5, so the exact rectangle starts at 115.5 - 7.75 = 107.75
        // and is 15.5 wide. On the screen this becomes a start of 108 and a size of 16, with the
        // centre at 116.
        QCOMPARE(scene.icons().icon(1).shownRect(), QRect(108, 108, 16, 16));
        f.doc.ActiveObject = 0;
        scene.reDraw();
        MapCanvas expected;
        expected.setSize(scene.canvas().size());
        expected.setPicture(scene.canvas().image());
        expected.clear();
        expected.drawRing(QPoint(116, 116), 8);
        scene.HighlightIcon(1);
        QCOMPARE(scene.canvas().image(), expected.image());

        QVERIFY(scene.showThumbnail(1));
        // The pop-up is centred on 116, so its left edge is 116 - 20 = 96. It ends 5 pixels above
        // the shown icon: 108 - 5 - 20 = 83.
        QCOMPARE(scene.showerRect(), QRect(96, 83, 40, 20));

        // The caption's box starts 5 pixels under the shown icon.
        f.doc.Options.objectCaptions = true;
        scene.reDraw();
        const QImage &c = scene.canvas().image();
        const QRgb box = MapCanvas::canvasColour().rgb() & 0xffffff;
        // The shown icon ends before row 108 + 16 = 124, so the box begins in row 129 and row 128
        // is still bare map.
        QCOMPARE(pixel(c, 116, 129), box);
        QCOMPARE(pixel(c, 116, 128), 0xffffffu);
    }

    void ringErasedWhereItWasDrawn()
    {
        // Resizing the icons between the two drawings must not leave a ring.
        MapFixture f;
        f.doc.MapType = 0;
        f.addObject("Shop", "Mill", 40, 50);
        f.addObject("Shop", "Bakery", 200, 50);
        MapScene scene(f.doc);
        scene.icons().rebuild(f.doc);
        f.doc.ActiveObject = 0;
        scene.reDraw();
        const QImage base = scene.canvas().image();
        // The ring is drawn with radius 15. After the resize the icon is only 15 wide, so erasing
        // by its new size would leave the old ring and add a smaller one. The scene must remember
        // centre and radius as they were drawn.
        scene.HighlightIcon(1);
        scene.icons().strechIcons(2.0, true);
        scene.HighlightIcon(0);
        QCOMPARE(scene.canvas().image(), base);
    }

    void captionsOnlyForVisibleIcons()
    {
        MapFixture f;
        f.doc.Options.mapWidth = 400;
        f.doc.Options.mapHeight = 200;
        f.doc.MapType = 0;
        f.doc.BackColor = 0x00ffffff;
        f.addObject("Shop", "Mill", 50, 50);
        f.addObject("Hidden", "Secret", 250, 50);
        MapScene scene(f.doc);
        scene.icons().rebuild(f.doc);
        f.doc.Options.objectCaptions = true;
        scene.reDraw();
        const QImage &c = scene.canvas().image();
        // QRect::right() and bottom() name the last column and row inside the rectangle, hence the
        // loops run up to and including them.
        auto countIn = [&](QRect r, QRgb colour) {
            int n = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    n += pixel(c, x, y) == colour;
            return n;
        };
        const QRgb box = MapCanvas::canvasColour().rgb() & 0xffffff;
        // Below the icon: top at icon bottom + 5 = 85.
        const QRect under1(20, 85, 90, 14), under2(220, 85, 90, 14);
        QVERIFY(countIn(under1, 0x000000) > 10);  // black letters
        QVERIFY(countIn(under1, box) > 100);       // on the opaque box
        QCOMPARE(pixel(c, 60, 84), 0xffffffu);     // nothing above the box
        // All 90 x 14 = 1260 pixels must be plain white; a single letter or box pixel fails.
        QCOMPARE(countIn(under2, 0xffffff), under2.width() * under2.height());
    }

    void captionLooksLikePlainText_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("latin") << QStringLiteral("Mill & Bakery 12");
        QTest::newRow("cyrillic") << QStringLiteral("Школа №5, ул. Садовая");
        // An object without a title still gets a box, as wide as the two blanks printed around the
        // empty text.
        QTest::newRow("empty") << QString();
    }
    void captionLooksLikePlainText()
    {
        // The glyph cache prints what the painter itself would print.
        QFETCH(QString, title);
        MapFixture f;
        f.doc.MapType = 0;
        f.doc.BackColor = 0x00ffffff;
        f.addObject("Shop", title, 100, 60);
        MapScene scene(f.doc);
        scene.icons().rebuild(f.doc);
        scene.reDraw();
        // Taken before captions are switched on, so the caption painted on it below is the only
        // difference expected between the two images.
        QImage expected = scene.canvas().image();
        f.doc.Options.objectCaptions = true;
        scene.reDraw();

        const QFont font = CaptionPainter::captionFont();
        const QFontMetrics fm(font);
        // Centred by the title alone, printed with a blank either side.
        const QString printed = QLatin1Char(' ') + title + QLatin1Char(' ');
        // The icon's centre is at 100 + 15 = 115. A title 51 pixels wide gives 115 - 25.5 = 89.5,
        // which lround() takes to 90. The leading blank starts there, so the letters stand one
        // blank to the right of true centre.
        const int x = int(std::lround(100 + 15 - fm.horizontalAdvance(title) / 2.0)), y = 60 + 30 + 5;
        QPainter p(&expected);
        p.fillRect(QRect(x, y, fm.horizontalAdvance(printed), fm.height()), MapCanvas::canvasColour());
        p.setFont(font);
        p.setPen(Qt::black);
        // drawText() with a point expects the baseline, so the ascent is added to the top of the
        // box.
        p.drawText(x, y + fm.ascent(), printed);
        p.end();
        QCOMPARE(scene.canvas().image(), expected);
    }

    // ---- icons ----

    void specialOnly_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("special");
        QTest::addColumn<bool>("specialOnly");
        QTest::addColumn<bool>("visible");
        // The rows follow one rule: an object shows if its type is visible and, with the special
        // view on, the object is special too. Being special never overrides a hidden type, and
        // type names match regardless of case and outer blanks.
        QTest::newRow("visible type") << "Shop" << false << false << true;
        QTest::newRow("hidden type") << "Hidden" << true << false << false;
        QTest::newRow("special only, special") << "Shop" << true << true << true;
        QTest::newRow("special only, not special") << "Shop" << false << true << false;
        QTest::newRow("special only, special of hidden type") << "Hidden" << true << true << false;
        QTest::newRow("name matched loosely") << "  sHOP " << false << false << true;
    }
    void specialOnly()
    {
        QFETCH(QString, tag);
        QFETCH(bool, special);
        QFETCH(bool, specialOnly);
        QFETCH(bool, visible);
        MapFixture f;
        const int n = f.addObject(tag, "Thing", 10, 10, special);
        IconLayer icons;
        icons.rebuild(f.doc);
        icons.FilterObjects(f.doc, specialOnly);
        QCOMPARE(icons.icon(n).visible, visible);
    }

    void unmatchedTagKeepsVisibility()
    {
        MapFixture f;
        // The fixture's document has no type called "Mill", so the object matches nothing until
        // types are added further down.
        const int n = f.addObject("Mill", "Old mill", 10, 10);
        IconLayer icons;
        icons.rebuild(f.doc);
        QVERIFY(icons.exists(n));
        QVERIFY(!icons.icon(n).visible);  // no type of that name: hidden, template picture
        QCOMPARE(icons.icon(n).picture, -1);
        // Shown by hand first: a filter that hid unmatched objects and one that leaves them alone
        // could not be told apart on an icon that is already hidden.
        icons.setIconVisible(n, true);
        icons.FilterObjects(f.doc, false);
        QVERIFY(icons.icon(n).visible);
        // The last type of a name decides.
        f.addType(" mill", "shop.png", true);
        f.addType("MILL", "shop.png", false);
        icons.FilterObjects(f.doc, false);
        QVERIFY(!icons.icon(n).visible);
    }

    // The icons a loaded file shows are the ones moravel-data's Find walks.
    void layerShowsWhatTheRuleSays_data()
    {
        QTest::addColumn<bool>("specialOnly");
        QTest::newRow("all objects") << false;
        QTest::newRow("special objects only") << true;
    }
    void layerShowsWhatTheRuleSays()
    {
        QFETCH(bool, specialOnly);
        MapFixture f;
        f.doc.Options.special = specialOnly;
        f.addType(" SHOP ", "shop.png", false);  // the last type of the name hides Shop
        // Each tag adds a plain object and then a special one, so the odd numbers are plain and
        // the even ones special: Shop 1 and 2, School 3 and 4, "school " 5 and 6, Hidden 7 and 8,
        // Mill 9 and 10.
        for (const char *tag : {"Shop", "School", "school ", "Hidden", "Mill"}) {
            f.addObject(tag, "plain", 10, 10);
            f.addObject(tag, "special", 40, 40, true);
        }
        IconLayer icons;
        icons.rebuild(f.doc);
        icons.FilterObjects(f.doc, f.doc.Options.special);
        const ObjectVisibility rule(f.doc);
        QList<int> shown;
        // Objects are numbered from 1; entry 0 is the template and is left out.
        for (int n = 1; n <= f.doc.Objects.upper(); ++n) {
            QCOMPARE(icons.icon(n).visible, rule.shownAfterLoad(n));
            if (rule.shownAfterLoad(n))
                shown.append(n);
        }
        // School objects 3-6; of them only the special ones with the view on.
        const QList<int> expected = specialOnly ? QList<int>{4, 6} : QList<int>{3, 4, 5, 6};
        // Agreement alone would also hold if layer and rule were wrong in the same way, so the
        // numbers are checked against a fixed list as well.
        QCOMPARE(shown, expected);
    }

    void typeHiddenHidesItsCaption()
    {
        MapFixture f;
        f.doc.MapType = 0;
        f.doc.BackColor = 0x00ffffff;
        f.addObject("Shop", "Mill", 50, 50);
        MapScene scene(f.doc);
        scene.icons().rebuild(f.doc);
        f.doc.Options.objectCaptions = true;
        // Changed after the icons were built, so the redraw itself has to apply it. The "filter
        // objects" step comes before "captions"; the other way round, the caption would still be
        // printed.
        f.doc.ObjectTypes[1].ObjVisible = false;
        scene.reDraw();
        QVERIFY(!scene.icons().icon(1).visible);
        // The caption would start at row 50 + 30 + 5 = 85 around column 65, so this pixel would
        // lie within its text line.
        QCOMPARE(pixel(scene.canvas().image(), 60, 90), 0xffffffu);
    }

    void rebuildMirrorsTheDocument()
    {
        MapFixture f;
        f.addObject("Shop", "Mill", 10, 20);
        f.addObject("School", "School 5", 100, 40);
        f.addObject("Shop", "Gone", 200, 40);
        f.doc.Objects[3].hasIcon = false;  // deleted, or never closed in the file
        IconLayer icons;
        icons.rebuild(f.doc);
        // The last object has no icon, so the layer ends at 2 although the document has three
        // objects.
        QCOMPARE(icons.upper(), 2);
        QVERIFY(!icons.exists(0));  // the template shows nothing
        QVERIFY(!icons.exists(3));
        QCOMPARE(icons.icon(1).rect, QRectF(10, 20, 30, 30));
        QCOMPARE(icons.icon(2).rect, QRectF(100, 40, 20, 10));
        QCOMPARE(icons.icon(1).tooltip, QStringLiteral("Mill"));
        QCOMPARE(icons.icon(2).tag, QStringLiteral("School"));
        QCOMPARE(icons.iconPicture(1), f.path("icons/shop.png"));

        // A stretched document: icons centred on their natural-size places.
        f.doc.IconStretch = 1.5;
        icons.rebuild(f.doc);
        // At a stretch of 1.5 the size is 30 / 1.5 = 20. The natural icon at (10, 20) has its
        // centre at (25, 35), which puts the corner at (15, 25).
        QCOMPARE(icons.icon(1).rect, QRectF(15, 25, 20, 20));
        // A gap in the middle: the object keeps its number, but the icon with that number no
        // longer exists.
        f.doc.Objects[1].hasIcon = false;
        icons.rebuild(f.doc);
        QVERIFY(!icons.exists(1));
    }

    void iconSizesAroundTheCentre()
    {
        MapFixture f;
        f.addObject("Shop", "Mill", 100, 200);
        IconLayer icons;
        icons.rebuild(f.doc);
        const QPointF centre(115, 215);
        // The steps go smaller, smaller still and back to natural size. Each size must come from
        // the natural 30 x 30 and not from the step before, or the last one would not return to
        // 30.
        const std::pair<double, QSizeF> steps[] = {{1.5, {20, 20}}, {2.0, {15, 15}}, {1.0, {30, 30}}};
        for (const auto &[stretch, size] : steps) {
            icons.strechIcons(stretch, stretch != 1.0);
            QCOMPARE(icons.icon(1).rect.size(), size);
            QCOMPARE(icons.icon(1).centre(), centre);
        }
        // Resizing must not write the moved corner back: positions are worked out from the
        // record's natural-size corner, and each change of size would shift the object further.
        QCOMPARE(f.doc.Objects[1].objx, 100.0f);  // the record keeps its corner
        icons.strechIcons(1.5, false);             // "false" means natural size
        QCOMPARE(icons.icon(1).rect.size(), QSizeF(30, 30));
    }

    void singleIconsInStep()
    {
        MapFixture f;
        f.doc.IconStretch = 2.0;
        f.addObject("Shop", "Mill", 100, 100);
        IconLayer icons;
        icons.rebuild(f.doc);
        const int n = f.addObject("School", "New", 300, 300);
        // The picture is handed over directly and decides the size: the tag says School, but the
        // icon gets the 30 x 30 shop picture. At stretch 2.0 it is 15 wide around the centre 315,
        // so it starts at 307.5.
        icons.createIcon(f.doc, n, f.path("icons/shop.png"));
        QCOMPARE(icons.icon(n).rect, QRectF(307.5, 307.5, 15, 15));
        QVERIFY(icons.icon(n).visible);
        QCOMPARE(icons.iconAt(QPointF(310, 310)), n);
        // The new picture is 20 x 10, shown as 10 x 5, and the centre stays at (315, 315). That
        // gives the corner (310, 312.5) checked below, which the failed change after it must not
        // disturb.
        QVERIFY(icons.setIconPicture(n, f.path("icons/school.png")));
        QVERIFY(!icons.setIconPicture(n, f.path("icons/none.png")));
        QCOMPARE(icons.icon(n).rect, QRectF(310, 312.5, 10, 5));
        f.doc.Objects[n].objx = 0;
        f.doc.Objects[n].text = "Renamed";
        // The centre is worked out anew from the record and the current picture: (0 + 10, 300 + 5)
        // = (10, 305), and half of 10 x 5 is taken off it.
        icons.updateIcon(f.doc, n);
        // Placed from the record: the natural-size 20 x 10 at (0, 300).
        QCOMPARE(icons.icon(n).rect, QRectF(5, 302.5, 10, 5));
        QCOMPARE(icons.icon(n).tooltip, QStringLiteral("Renamed"));
        // 0 means that no icon is hit. The old place must be free at once, and the new one must
        // answer.
        QCOMPARE(icons.iconAt(QPointF(310, 313)), 0);
        QCOMPARE(icons.iconAt(QPointF(6, 303)), n);
        icons.removeIcon(n);
        QCOMPARE(icons.iconAt(QPointF(6, 303)), 0);
    }

    void hitTestFrontMost()
    {
        MapFixture f;
        f.addObject("Shop", "Under", 100, 100);
        f.addObject("Shop", "Over", 110, 110);
        f.addObject("Hidden", "Ghost", 115, 115);
        IconLayer icons;
        // The icons overlap along the diagonal: 1 covers 100 to 130 and 2 covers 110 to 140, while
        // the hidden one starts at 115. The points below are picked to fall into one or several of
        // them.
        icons.rebuild(f.doc);
        QCOMPARE(icons.iconAt(QPointF(105, 105)), 1);
        QCOMPARE(icons.iconAt(QPointF(120, 120)), 2);  // later icons lie in front
        icons.bringToFront(1);
        QCOMPARE(icons.iconAt(QPointF(120, 120)), 1);
        QCOMPARE(icons.iconAt(QPointF(141, 141)), 0);  // the hidden one takes nothing
        QCOMPARE(icons.iconAt(QPointF(139, 139)), 2);
        QCOMPARE(icons.iconAt(QPointF(99, 105)), 0);
        // The list runs from back to front. After bringToFront(1) icon 2 comes first, and the
        // hidden icon does not appear.
        QCOMPARE(icons.visibleIn(QRectF(0, 0, 500, 500)), (QList<int>{2, 1}));
        QCOMPARE(icons.visibleIn(QRectF(135, 135, 10, 10)), (QList<int>{2}));
    }

    void stampsDarkenWithAnd()
    {
        MapFixture f;
        f.doc.Options.mapWidth = 100;
        f.doc.Options.mapHeight = 100;
        f.doc.MapType = 0;
        f.doc.BackColor = 0x0000ffff;  // yellow
        f.addObject("Shop", "Mill", 10, 10);
        f.addObject("Hidden", "Secret", 50, 50);
        MapScene scene(f.doc);
        scene.icons().rebuild(f.doc);
        scene.reDraw();
        // And can only clear bits, so red on yellow gives 0xff0000 & 0xffff00 = 0xff0000, and
        // white leaves the map as it is. Transparent pixels have to be turned into white first;
        // taken as zero they would stamp black.
        scene.StampIcons();
        const QImage &c = scene.canvas().image();
        QCOMPARE(pixel(c, 20, 20), 0xff0000u);  // red and yellow
        QCOMPARE(pixel(c, 11, 11), 0xffff00u);  // the white frame leaves the map
        QCOMPARE(pixel(c, 10, 10), 0xffff00u);  // transparent shows as white
        QCOMPARE(pixel(c, 60, 60), 0xffff00u);  // hidden icons are not stamped
    }

    void thumbnailAboveIcon()
    {
        MapFixture f;
        f.addObject("Shop", "Mill", 100, 100);
        f.addObject("Shop", "Bakery", 200, 100);
        f.addObject("Shop", "Inn", 300, 100);
        // Three cases: the first object has a thumbnail that exists, the second names a file that
        // is not there, and the third names none.
        f.doc.Objects[1].thum = "mill.png";
        f.doc.Objects[2].thum = "missing.png";
        QVERIFY(solid(QSize(40, 20), Qt::green).save(f.path("thumbnails/mill.png")));
        MapScene scene(f.doc);
        scene.icons().rebuild(f.doc);
        QVERIFY(scene.showThumbnail(1));
        // Centred over the icon: 115 - 20 = 95. The top is 100 - 5 - 20 = 75, which leaves a gap
        // of 5 above the icon.
        QCOMPARE(scene.showerRect(), QRect(95, 75, 40, 20));
        scene.hideShower();
        QVERIFY(!scene.showThumbnail(2));
        QVERIFY(!scene.showThumbnail(3));
        QVERIFY(!scene.showerShown());
    }

    void thumbnailOnTheVisibleMap_data()
    {
        QTest::addColumn<QPointF>("corner");  // of the 30 x 30 icon
        QTest::addColumn<QRect>("visible");
        QTest::addColumn<QRect>("shower");  // 40 x 20
        QTest::newRow("room above") << QPointF(100, 100) << QRect(0, 0, 400, 300) << QRect(95, 75, 40, 20);
        // A null rectangle means no limit, so the pop-up may start above the map, at 10 - 25 =
        // -15.
        QTest::newRow("no limit") << QPointF(100, 10) << QRect() << QRect(95, -15, 40, 20);
        // Above the icon it would start at 75, over the visible top of 90, so it goes below
        // instead: 100 + 30 + 5 = 135.
        QTest::newRow("under the top edge") << QPointF(100, 100) << QRect(0, 90, 400, 300) << QRect(95, 135, 40, 20);
        QTest::newRow("icon cut by the top edge")
            << QPointF(100, 80) << QRect(0, 90, 400, 300) << QRect(95, 115, 40, 20);
        // Below it would end at 155, past the visible end of 150. With no room on either side it
        // is pushed against the visible top and may cover the icon.
        QTest::newRow("no room below either") << QPointF(100, 100) << QRect(0, 90, 400, 60) << QRect(95, 90, 40, 20);
        QTest::newRow("left edge") << QPointF(10, 100) << QRect(10, 0, 400, 300) << QRect(10, 75, 40, 20);
        // Centred it would reach from 95 to 135, but only 120 columns are visible, so it moves
        // left to 120 - 40 = 80.
        QTest::newRow("right edge") << QPointF(100, 100) << QRect(0, 0, 120, 300) << QRect(80, 75, 40, 20);
        // Both corrections at once: the left edge moves from 185 to 190, and since 275 lies above
        // the visible top of 290, the pop-up goes below the icon to 335.
        QTest::newRow("top left corner") << QPointF(190, 300) << QRect(190, 290, 400, 300) << QRect(190, 335, 40, 20);
    }

    void thumbnailOnTheVisibleMap()
    {
        QFETCH(QPointF, corner);
        QFETCH(QRect, visible);
        QFETCH(QRect, shower);
        MapFixture f;
        f.addObject("Shop", "Mill", float(corner.x()), float(corner.y()));
        f.doc.Objects[1].thum = "mill.png";
        QVERIFY(solid(QSize(40, 20), Qt::green).save(f.path("thumbnails/mill.png")));
        MapScene scene(f.doc);
        scene.icons().rebuild(f.doc);
        QVERIFY(scene.showThumbnail(1, visible));
        QCOMPARE(scene.showerRect(), shower);
        if (!visible.isNull())
            QVERIFY(visible.contains(scene.showerRect()));
    }

    void thumbnailOfAnotherIconGoes()
    {
        MapFixture f;
        f.addObject("Shop", "Mill", 100, 100);
        f.addObject("Shop", "Bakery", 200, 100);
        f.doc.Objects[1].thum = "mill.png";
        QVERIFY(solid(QSize(40, 20), Qt::green).save(f.path("thumbnails/mill.png")));
        MapScene scene(f.doc);
        scene.icons().rebuild(f.doc);
        QSignalSpy changed(&scene, &MapScene::changed);

        QVERIFY(scene.showThumbnail(1));
        QCOMPARE(scene.showerIcon(), 1);
        // A failed call also takes down the pop-up that is showing, and showerIcon() goes back to
        // 0.
        QVERIFY(!scene.showThumbnail(2));  // no thumbnail: the mill's must not pass for the bakery's
        QVERIFY(!scene.showerShown());
        QCOMPARE(scene.showerIcon(), 0);

        QVERIFY(scene.showThumbnail(1));
        // The call names an icon other than the one whose pop-up is up, so nothing happens; a late
        // request for one icon cannot close the pop-up of another.
        scene.hideShowerOf(2);
        QVERIFY(scene.showerShown());
        // Drops the signals collected so far, so that the count below belongs to the one
        // hideShowerOf() call.
        changed.clear();
        scene.hideShowerOf(1);
        QVERIFY(!scene.showerShown());
        QCOMPARE(changed.size(), 1);  // repainted without it
    }

    void paintShowsCanvasIconsAndArrow()
    {
        MapFixture f;
        f.doc.Options.mapWidth = 400;
        f.doc.Options.mapHeight = 300;
        f.doc.MapType = 0;
        f.doc.BackColor = 0x00ffffff;
        f.addObject("Shop", "Mill", 100, 100);
        MapScene scene(f.doc);
        // The arrow is centred over the target and ends above it: for a blink at (200, 100) the 30
        // x 40 picture lies over columns 185 to 215 and rows 52 to 92.
        scene.setArrowPicture(solid(QSize(30, 40), Qt::yellow));
        scene.icons().rebuild(f.doc);
        scene.reDraw();
        scene.Blink(200, 100, 1);
        // With a count of 1 the first tick answers true and brings up the arrow, and the next tick
        // answers false.
        QVERIFY(scene.blinkTick());

        QImage view = solid(QSize(200, 150), Qt::black);
        QPainter p(&view);
        // The offset is added to map positions, so map (50, 40) lands in the view's corner and the
        // icon centre at (115, 115) lands at (65, 75).
        scene.paint(p, view.rect(), QPoint(-50, -40));  // the map scrolled by (50, 40)
        p.end();
        QCOMPARE(pixel(view, 0, 0), 0xffffffu);
        QCOMPARE(pixel(view, 50 + 15, 60 + 15), 0xff0000u);   // icon centre at map (115, 115)
        QCOMPARE(pixel(view, 200 - 50 - 1, 52 - 40 + 10), 0xffff00u);  // arrow over (185..215, 52..92)
        QVERIFY(!scene.blinkTick());
        view.fill(Qt::black);
        p.begin(&view);
        scene.paint(p, view.rect(), QPoint(-50, -40));
        p.end();
        QCOMPARE(pixel(view, 149, 62), 0xffffffu);
    }

    // ---- clipping far segments ----

    void segmentClip_data()
    {
        QTest::addColumn<QPointF>("a");
        QTest::addColumn<QPointF>("b");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        // The box is (0, 0) to (100, 50).
        QTest::newRow("whole inside") << QPointF(10, 10) << QPointF(90, 40) << true << QPointF(10, 10) << QPointF(90, 40);
        // The segment is 300 long and enters the box after 100 and leaves it after 200, so the
        // parameters are 1/3 and 2/3.
        QTest::newRow("across, both ends cut") << QPointF(-100, 25) << QPointF(200, 25) << true << QPointF(0, 25)
                                               << QPointF(100, 25);
        QTest::newRow("far corner to inside") << QPointF(50, -1e9) << QPointF(50, 20) << true << QPointF(50, 0)
                                              << QPointF(50, 20);
        // It enters exactly at the corner (0, 0), halfway along, and ends on the lower edge.
        // Points on the border count as inside.
        QTest::newRow("diagonal through a corner") << QPointF(-50, -50) << QPointF(50, 50) << true << QPointF(0, 0)
                                                   << QPointF(50, 50);
        QTest::newRow("beside, parallel") << QPointF(-10, 60) << QPointF(110, 60) << false << QPointF() << QPointF();
        // Each axis alone overlaps the box, but not at the same time: x is within it up to a
        // quarter of the way, y only from halfway on. A test of the bounding rectangles would
        // wrongly accept this one.
        QTest::newRow("passing a corner outside") << QPointF(90, -20) << QPointF(130, 20) << false << QPointF() << QPointF();
        // A segment without length has no direction to divide by, so the answer depends only on
        // whether the point lies in the box.
        QTest::newRow("a point inside") << QPointF(5, 5) << QPointF(5, 5) << true << QPointF(5, 5) << QPointF(5, 5);
        QTest::newRow("a point outside") << QPointF(-5, 5) << QPointF(-5, 5) << false << QPointF() << QPointF();
    }
    void segmentClip()
    {
        QFETCH(QPointF, a);
        QFETCH(QPointF, b);
        QFETCH(bool, inside);
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        const QRectF box(0, 0, 100, 50);
        // Starting from -1 makes the range check below fail if parameters() answers true without
        // setting both values.
        double t0 = -1, t1 = -1;
        QCOMPARE(SegmentClip::parameters(a, b, box, &t0, &t1), inside);
        // clip() moves its points in place, so it works on copies and the original ends remain for
        // the parameter checks.
        QPointF ca = a, cb = b;
        QCOMPARE(SegmentClip::clip(ca, cb, box), inside);
        // For a miss only the answer counts; neither the parameters nor the points are looked at.
        if (!inside)
            return;
        QVERIFY(0 <= t0 && t0 <= t1 && t1 <= 1);
        // The parameters run from 0 at a to 1 at b. Applied to the original ends they must lead to
        // the same points as clip(), so the two functions cannot drift apart.
        QCOMPARE(a + (b - a) * t0, from);
        QCOMPARE(a + (b - a) * t1, to);
        QCOMPARE(ca, from);
        QCOMPARE(cb, to);
    }
};

// Supplies main() with the Qt application object that fonts and painting need. The moc file is
// included after it because a Q_OBJECT class defined in a source file has its generated code
// compiled in the same unit.
QTEST_MAIN(TestMapRender)
#include "tst_maprender.moc"
