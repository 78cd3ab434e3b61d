// SPDX-License-Identifier: GPL-3.0-or-later
// A big city's start-up: the canvas that shares its picture until something
// is drawn on it, the map picture decoded ahead of the load, the guess of
// which picture that is, and icon visibility worked out per type.
#include "mapfixture.h"

#include "document/datareader.h"
#include "document/datawriter.h"
#include "mapview/iconlayer.h"
#include "mapview/mapcanvas.h"
#include "mapview/mapscene.h"
#include "mapview/mapvariants.h"
#include "mapview/pictureprefetch.h"
#include "mapview/rasterop.h"

#include <QFile>
#include <QImageReader>
#include <QTest>

#include <functional>

using namespace moravel;
using namespace moravel::test;

namespace {

using Drawing = std::function<void(MapCanvas &)>;

// Four bytes a pixel, so an 80 by 60 canvas counts as 19200. The width is widened to qint64 before
// the multiplication, so the product of a large size is not worked out in int.
qint64 bytesOf(QSize size)
{
    return qint64(size.width()) * size.height() * 4;
}

} // namespace

// Lets a drawing function travel through QTest's data table, which keeps its cells as QVariant.
// The macro has to stand outside any namespace and before the first use of the type in addColumn
// or QFETCH.
Q_DECLARE_METATYPE(Drawing)

class TestMapStartup : public QObject
{
    Q_OBJECT

private slots:
    // ---- the canvas ----

    void newSizeAllocatesWhenUsed()
    {
        // Three sizes in a row with no use in between must cost nothing; only the last one counts.
        // An allocation at setSize would show here as 19200 bytes or more.
        MapCanvas canvas;
        canvas.setSize(QSize(800, 600));
        canvas.setSize(QSize(8000, 600));
        canvas.setSize(QSize(80, 60));
        QCOMPARE(canvas.heldBytes(), 0);
        QCOMPARE(canvas.size(), QSize(80, 60));
        // Used before any clear: the canvas colour, as always.
        QCOMPARE(canvas.image(), solid(QSize(80, 60), MapCanvas::canvasColour()));
        // Asking for the image is what allocated the pixels: 80 * 60 * 4 = 19200 bytes, for the
        // last size only.
        QCOMPARE(canvas.heldBytes(), bytesOf(QSize(80, 60)));
    }

    void clearedCanvasIsThePicture()
    {
        MapCanvas canvas;
        canvas.setSize(QSize(60, 40));
        canvas.setPicture(varied(QSize(60, 40)));
        // Not used since its size changed: already the picture, nothing allocated.
        QCOMPARE(canvas.heldBytes(), bytesOf(QSize(60, 40)));
        canvas.clear();
        QCOMPARE(canvas.image(), varied(QSize(60, 40)));
        // Equal pixels would not prove sharing, so the addresses are compared. constBits() is used
        // because bits() would detach a shared image and so make the very copy this looks for.
        QCOMPARE(canvas.image().constBits(), canvas.picture().constBits());
        QCOMPARE(canvas.heldBytes(), bytesOf(QSize(60, 40)));
    }

    // Each row is one way to write to the canvas. Some go through methods of MapCanvas, the others
    // through the image it hands out, because the picture must survive a caller that draws
    // straight into that image too.
    void drawingLeavesThePictureAlone_data()
    {
        QTest::addColumn<Drawing>("draw");
        QTest::newRow("ring") << Drawing([](MapCanvas &c) { c.drawRing(QPoint(30, 20), 10); });
        QTest::newRow("invert") << Drawing([](MapCanvas &c) { c.invert(); });
        QTest::newRow("grid") << Drawing([](MapCanvas &c) { c.drawGrid(); });
        QTest::newRow("simple base") << Drawing([](MapCanvas &c) { c.fillBase(Qt::darkCyan); });
        QTest::newRow("painter") << Drawing([](MapCanvas &c) { QPainter(&c.image()).fillRect(5, 5, 9, 9, Qt::red); });
        QTest::newRow("not-xor rect") << Drawing([](MapCanvas &c) { RasterOp::notXorRect(c.image(), 0, 0, 7, 3, Qt::green); });
        QTest::newRow("pixel") << Drawing([](MapCanvas &c) { c.image().setPixel(1, 1, qRgb(1, 2, 3)); });
        // Writes one pixel, x 3 in row 2, through a raw pointer. Nothing tells the canvas about
        // this write, so the pixels must be its own by the time scanLine() returns.
        QTest::newRow("scan line") << Drawing([](MapCanvas &c) { reinterpret_cast<QRgb *>(c.image().scanLine(2))[3] = 0; });
    }
    void drawingLeavesThePictureAlone()
    {
        QFETCH(Drawing, draw);
        const QImage original = varied(QSize(60, 40));
        MapCanvas canvas;
        canvas.setSize(original.size());
        // The canvas gets a deep copy, so a drawing that wrongly reached the picture's pixels
        // could not change the yardstick along with it.
        canvas.setPicture(original.copy());
        canvas.clear();
        draw(canvas);
        QCOMPARE(canvas.picture(), original);
        QVERIFY(canvas.image() != original);
        // One image for the picture and one for the canvas: 2 * 9600 bytes for 60 by 40.
        QCOMPARE(canvas.heldBytes(), 2 * bytesOf(original.size()));

        // The next clear copies the picture into the canvas's own pixels.
        const uchar *own = canvas.image().constBits();
        canvas.clear();
        QCOMPARE(canvas.image(), original);
        // The same address shows that the canvas kept its buffer and copied into it, neither
        // allocating again nor going back to sharing.
        QCOMPARE(canvas.image().constBits(), own);
        // A second round, because the canvas now starts from a copied picture and not from a
        // shared one; the picture must stay untouched on this path as well.
        draw(canvas);
        QCOMPARE(canvas.picture(), original);
    }

    void otherSizedPictureIsCopied_data()
    {
        QTest::addColumn<QSize>("picture");
        // 90 by 50 covers the whole 60 by 40 canvas and is cut off at the right and the bottom; 30
        // by 20 leaves a margin that has to show the canvas colour.
        QTest::newRow("larger") << QSize(90, 50);
        QTest::newRow("smaller") << QSize(30, 20);
    }
    void otherSizedPictureIsCopied()
    {
        QFETCH(QSize, picture);
        const QImage original = varied(picture);
        MapCanvas canvas;
        canvas.setSize(QSize(60, 40));
        canvas.setPicture(original);
        canvas.clear();
        QCOMPARE(canvas.image().size(), QSize(60, 40));
        // With the small picture, (29,19) is its last pixel, (45,10) lies beside it and (59,39) is
        // the far corner of the canvas. With the large one all four points are covered.
        for (const QPoint p : {QPoint(0, 0), QPoint(29, 19), QPoint(59, 39), QPoint(45, 10)}) {
            const bool covered = QRect(QPoint(), picture).contains(p);
            // The same coordinates are read from both images, so this also holds the picture to
            // the top left corner and to its own scale.
            QCOMPARE(canvas.image().pixel(p), covered ? original.pixel(p) : MapCanvas::canvasColour().rgb());
        }
    }

    void sceneStartsFromThePicture()
    {
        // A start-up: the map size from the file, then the picture and the
        // rebuild. Nothing draws on this map, so canvas and picture are one.
        MapFixture f;
        f.writePreparedMaps(QSize(120, 80));
        MapScene scene(f.doc);
        // The size is known before the picture is set, so the canvas has no pixels of its own yet
        // and can take the picture as it is.
        scene.setMapSize(QSize(120, 80));
        int mt = MapVariants::Default;
        scene.setMap(mt);
        QCOMPARE(scene.canvas().image(), solid(QSize(120, 80), QColor(10, 20, 30)));
        // 120 * 80 * 4 = 38400 bytes, one image and not two.
        QCOMPARE(scene.canvas().heldBytes(), bytesOf(QSize(120, 80)));
        // A rebuild with a ring copies once, and later rebuilds reuse that copy.
        f.addObject("Shop", "Mill", 10, 20);
        scene.icons().rebuild(f.doc);
        // Objects are counted from 1, so this makes the mill just added the active one, and the
        // rebuild draws a ring for it.
        f.doc.ActiveObject = 1;
        scene.reDraw();
        QCOMPARE(scene.canvas().picture(), solid(QSize(120, 80), QColor(10, 20, 30)));
        QVERIFY(scene.canvas().image() != scene.canvas().picture());
        const uchar *own = scene.canvas().image().constBits();
        scene.reDraw();
        // An unchanged address means the second rebuild drew into the copy the first one made.
        QCOMPARE(scene.canvas().image().constBits(), own);
    }

    // ---- the picture decoded ahead ----

    void picturesReadAsTheReaderGivesThem_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("size");
        QTest::newRow("jpeg") << QByteArray("JPEG") << QSize(70, 50);
        // 1700 by 1400 is about 9.5 million bytes once decoded, which takes the reading well past
        // the size of the other rows.
        QTest::newRow("large jpeg") << QByteArray("JPEG") << QSize(1700, 1400);
        QTest::newRow("png with alpha") << QByteArray("PNG") << QSize(70, 50);
        QTest::newRow("bmp") << QByteArray("BMP") << QSize(70, 50);
    }
    void picturesReadAsTheReaderGivesThem()
    {
        QFETCH(QByteArray, format);
        QFETCH(QSize, size);
        QTemporaryDir dir;
        // The suffix says nothing about the format, so the reader has to tell it from the content.
        // For the same reason save() below is given the format by name.
        const QString file = dir.filePath(QStringLiteral("msfrag.vxd"));
        QImage picture = varied(size).convertToFormat(QImage::Format_ARGB32);
        // One fully transparent pixel shows what lies behind the picture. Only a format that
        // stores alpha keeps it; JPEG does not.
        picture.setPixel(3, 3, qRgba(0, 0, 0, 0));
        QVERIFY(picture.save(file, format.constData(), 90));
        // What a plain reader gives, on the canvas colour where transparent.
        QImageReader::setAllocationLimit(0);
        // The expected image is built without MapCanvas: opaque, filled with the canvas colour,
        // with the decoded picture painted over it. Zero, set above, switches off the reader's
        // limit on decoded size for the whole process.
        QImage expected(size, QImage::Format_RGB32);
        expected.fill(MapCanvas::canvasColour());
        // The painter and the reader are temporaries that end with this statement, so nothing is
        // still painting on the image when it is compared.
        QPainter(&expected).drawImage(0, 0, QImageReader(file).read());

        MapCanvas direct;
        // The load without a prefetch is held to the same expected image, so that the two ways
        // cannot drift apart.
        QVERIFY(direct.loadPicture(file));
        QCOMPARE(direct.picture(), expected);

        PicturePrefetch prefetch;
        prefetch.start(file);
        QVERIFY(prefetch.started());
        MapCanvas ahead;
        ahead.setPrefetch(&prefetch);
        QVERIFY(ahead.loadPicture(file));
        QCOMPARE(ahead.picture(), expected);
        QCOMPARE(ahead.picture().format(), QImage::Format_RGB32);
        QVERIFY(!prefetch.take(file));  // taken once; a later load reads again
        QVERIFY(ahead.loadPicture(file));
        QCOMPARE(ahead.picture(), expected);

        // The canvas shares it and copies it at the first drawing, as any.
        ahead.setSize(size);
        ahead.clear();
        ahead.drawRing(QPoint(20, 20), 10);
        QCOMPARE(ahead.picture(), expected);
        ahead.clear();
        QCOMPARE(ahead.image(), expected);
    }

    void prefetchServesOnlyItsUnchangedFile_data()
    {
        // The table gives the file asked for, whether the decoded file is replaced in between, and
        // whether the prefetch may then answer.
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("rewrite");
        QTest::addColumn<bool>("served");
        QTest::newRow("same file") << "msfrag.vxd" << false << true;
        QTest::newRow("another file") << "msfrag.dll" << false << false;
        QTest::newRow("rewritten since") << "msfrag.vxd" << true << false;
    }
    void prefetchServesOnlyItsUnchangedFile()
    {
        QFETCH(QString, asked);
        QFETCH(bool, rewrite);
        QFETCH(bool, served);
        MapFixture f;
        f.writePreparedMaps(QSize(40, 30));
        PicturePrefetch prefetch;
        prefetch.start(f.path("msfrag.vxd"));
        // The file is replaced after start(). However far the decoding has come by then, the
        // result must be refused, since it may belong to the old content.
        if (rewrite) {
            QFile::remove(f.path("msfrag.vxd"));
            // One pixel wider and of another colour, so an old picture handed out by mistake would
            // differ in both size and content.
            QVERIFY(solid(QSize(41, 30), Qt::yellow).save(f.path("msfrag.vxd"), "PNG"));
        }
        const std::optional<QImage> picture = prefetch.take(f.path(asked));
        QCOMPARE(bool(picture), served);
        if (served)
            QCOMPARE(*picture, solid(QSize(40, 30), QColor(10, 20, 30)));

        // Through the canvas, what it shows is the file as it is now.
        MapCanvas canvas;
        // A new prefetch, started after any rewriting, so it is current for msfrag.vxd. In the row
        // that asks for msfrag.dll the canvas must pass it by and read the file itself.
        PicturePrefetch again;
        again.start(f.path("msfrag.vxd"));
        canvas.setPrefetch(&again);
        QVERIFY(canvas.loadPicture(f.path(asked)));
        MapCanvas direct;
        QVERIFY(direct.loadPicture(f.path(asked)));
        // A canvas with no prefetch is the yardstick: decoding ahead may change when the work is
        // done but not what is shown.
        QCOMPARE(canvas.picture(), direct.picture());
    }

    // The worker only decodes: the canvas that takes the picture is it, and
    // the first drawing on it makes the one copy there ever is.
    void pictureDecodedAheadIsTheCanvas()
    {
        MapFixture f;
        f.writePreparedMaps(QSize(40, 30));
        const qint64 one = qint64(40) * 30 * 4;
        PicturePrefetch prefetch;
        prefetch.start(f.path("msfrag.vxd"));
        MapCanvas canvas;
        // The size equals the picture's, which is what allows sharing; a picture of another size
        // has to be copied onto the canvas.
        canvas.setSize(QSize(40, 30));
        canvas.setPrefetch(&prefetch);
        QVERIFY(canvas.loadPicture(f.path("msfrag.vxd")));
        QCOMPARE(canvas.heldBytes(), one);
        QVERIFY(canvas.sharesPicture());
        const QImage picture = canvas.picture();
        canvas.drawRing(QPoint(20, 15), 8);
        QVERIFY(!canvas.sharesPicture());
        // 40 * 30 * 4 = 4800 bytes for the picture and as much again for the copy the ring was
        // drawn on.
        QCOMPARE(canvas.heldBytes(), 2 * one);
        const uchar *own = canvas.image().constBits();
        canvas.drawRing(QPoint(20, 15), 8);
        QCOMPARE(canvas.image().constBits(), own);  // drawn in place, not copied again
        // The same ring drawn twice cancels itself out, so the canvas equals the picture again
        // although it now has pixels of its own.
        QCOMPARE(canvas.image(), picture);
        QCOMPARE(canvas.picture(), picture);
    }

    // Parts laid over a canvas that is still its picture stay aside: it is
    // painted with them, and its pixels, once asked for, hold them.
    void partsLaidOverThePicture()
    {
        const QImage original = varied(QSize(60, 40));
        const qint64 one = bytesOf(original.size());
        MapCanvas canvas;
        canvas.setSize(original.size());
        canvas.setPicture(original);
        const QImage first = solid(QSize(20, 10), Qt::red), second = solid(QSize(10, 30), Qt::blue);
        canvas.drawOver(QPoint(5, 5), first);
        // The first part covers x 5 to 24 and y 5 to 14, this one x 15 to 24 and y 8 to 37. Where
        // they overlap the later one must win.
        canvas.drawOver(QPoint(15, 8), second);  // over a part of the first
        canvas.drawOver(QPoint(55, 35), first);  // cut off at the edges
        QVERIFY(canvas.sharesPicture());
        // The laid part counts in full even where it is cut off: 9600 for the picture, 2 * 800 for
        // the red part laid twice and 1200 for the blue one, 12400 together.
        QCOMPARE(canvas.heldBytes(), one + 2 * first.sizeInBytes() + second.sizeInBytes());
        // (24,14) is the last pixel of the first part, so an area test that stops one short would
        // miss it. The area checked next, x 40 to 49, touches none of the parts.
        QVERIFY(canvas.laidOver(QRect(24, 14, 1, 1)));
        QVERIFY(!canvas.laidOver(QRect(40, 0, 10, 10)));

        // The expected image is painted directly, in the order the parts were laid, on a deep copy
        // so that the original stays usable for later checks.
        QImage expected = original.copy();
        {
            QPainter p(&expected);
            p.drawImage(5, 5, first);
            p.drawImage(15, 8, second);
            p.drawImage(55, 35, first);
        }
        // Painted in pieces, at an offset, without the canvas copying its picture.
        QImage painted(original.size() + QSize(7, 3), QImage::Format_RGB32);
        painted.fill(Qt::black);
        {
            QPainter p(&painted);
            canvas.paint(p, QPoint(7, 3), QRect(0, 0, 60, 20));
            // The point is where the top left of the given area lands on the painter, so the lower
            // half goes to 3 + 20 = 23. The cut at row 20 runs through the blue part, which must
            // join without a seam.
            canvas.paint(p, QPoint(7, 23), QRect(0, 20, 60, 20));
        }
        QCOMPARE(painted.copy(7, 3, 60, 40), expected);
        QVERIFY(canvas.sharesPicture());

        QCOMPARE(canvas.image(), expected);
        QCOMPARE(canvas.picture(), original);
        // The parts are dropped once they are painted into the canvas's own pixels: two images of
        // 9600 bytes and nothing beside them.
        QCOMPARE(canvas.heldBytes(), 2 * one);
        canvas.clear();
        // A clear takes the laid parts away as well, not just what was drawn into the pixels.
        QCOMPARE(canvas.image(), original);
    }

    // A start-up that paints only what the screen shows holds the picture
    // and that part, yet shows what a full rebuild draws, also once the ring
    // moves off a part laid over the picture.
    void lazyStartUpHoldsOnePicture()
    {
        MapFixture f;
        f.writePreparedMaps(QSize(640, 480));
        f.addObject("Shop", "Mill", 100, 100);
        f.addObject("Shop", "Bakery", 500, 400);
        f.doc.ActiveObject = 1;
        f.doc.Options.grid = true;
        const auto start = [&](MapScene &scene) {
            scene.setMapSize(QSize(640, 480));
            scene.icons().rebuild(f.doc);
            int mt = MapVariants::Default;
            scene.setMap(mt);
        };
        // Both scenes read the same document, so each change to it below applies to both. The full
        // one is redrawn as a whole and serves as the yardstick for the lazy one.
        MapScene lazy(f.doc), full(f.doc);
        start(lazy);
        start(full);
        full.reDraw();
        // Paints one part of the map on a surface of just that size. The map's origin goes to
        // minus the part's corner, so for a part at (40,40) it lies at (-40,-40).
        const auto painted = [](MapScene &scene, const QRect &part) {
            QImage surface(part.size(), QImage::Format_RGB32);
            surface.fill(Qt::black);
            QPainter p(&surface);
            scene.paint(p, QRect(QPoint(), part.size()), -part.topLeft());
            return surface;
        };
        // This part holds the mill at (100,100) but not the bakery at (500,400), so the lazy scene
        // has not yet been asked for the bakery's surroundings.
        const QRect shown(40, 40, 200, 150);
        QCOMPARE(painted(lazy, shown), painted(full, shown));
        // One picture takes 640 * 480 * 4 = 1228800 bytes, so the limit is 1843200. A full canvas
        // beside the picture would need 2457600 and fail.
        QVERIFY(lazy.heldImageBytes() < bytesOf(QSize(640, 480)) * 3 / 2);

        // The ring and the captions go from the part painted.
        f.doc.ActiveObject = 2;
        f.doc.Options.objectCaptions = !f.doc.Options.objectCaptions;
        QVERIFY(lazy.canRedrawIconsOnly());
        lazy.reDrawIcons();
        full.reDraw();
        QCOMPARE(painted(lazy, shown), painted(full, shown));
        QVERIFY(lazy.heldImageBytes() < bytesOf(QSize(640, 480)) * 3 / 2);
        // The part with the bakery is painted here for the first time, after the ring has moved to
        // it.
        QCOMPARE(painted(lazy, QRect(400, 300, 200, 150)), painted(full, QRect(400, 300, 200, 150)));
        // Asking for the whole canvas comes last, because it needs every pixel and would end the
        // saving that the checks above measure.
        QCOMPARE(lazy.canvasImage(), full.canvasImage());
    }

    void prefetchOfNoPicture()
    {
        QTemporaryDir dir;
        const QString text = dir.filePath(QStringLiteral("msfrag.tut"));
        QVERIFY(put(text, "not a picture\r\n"));
        PicturePrefetch prefetch;
        // The file exists, so the prefetch starts; it is the decoding that fails. The canvas must
        // then report failure and keep its red picture.
        prefetch.start(text);
        MapCanvas canvas;
        canvas.setPicture(solid(QSize(5, 5), Qt::red));
        canvas.setPrefetch(&prefetch);
        QVERIFY(!canvas.loadPicture(text));
        QCOMPARE(canvas.picture(), solid(QSize(5, 5), Qt::red));

        PicturePrefetch missing;
        missing.start(dir.filePath(QStringLiteral("missing.jpg")));
        // With no file there is nothing to start, and take() has to answer with nothing as well.
        QVERIFY(!missing.started());
        QVERIFY(!missing.take(dir.filePath(QStringLiteral("missing.jpg"))));
    }

    // ---- which picture a data file will show ----

    void expectedPictureOfADataFile_data()
    {
        QTest::addColumn<int>("mapType");
        QTest::addColumn<QString>("backPicture");
        QTest::addColumn<QString>("expected");  // in the application folder; "=" the back picture
        QTest::newRow("simple") << 0 << "" << "";
        QTest::newRow("default") << 1 << "" << "msfrag.vxd";
        QTest::newRow("sharper") << 2 << "" << "msfrag.dl_";
        QTest::newRow("night") << 3 << "" << "msfrag.dll";
        QTest::newRow("original") << 4 << "" << "msfrag.tut";
        QTest::newRow("strategic") << 5 << "" << "";
        // The back picture has a full path of its own and a name outside Latin letters, so writing
        // and reading the data file must keep both intact.
        QTest::newRow("custom") << 6 << "/pictures/Карта города.jpg" << "=";
        QTest::newRow("custom, none named") << 6 << "" << "";
        // The types in the rows above end at 6. A number beyond them yields no picture, even
        // though a back picture is named.
        QTest::newRow("out of range") << 9 << "/pictures/old.jpg" << "";
    }
    void expectedPictureOfADataFile()
    {
        QFETCH(int, mapType);
        QFETCH(QString, backPicture);
        QFETCH(QString, expected);
        MapFixture f;
        f.addObject("Shop", "Mill", 10, 20);
        f.doc.MapType = mapType;
        f.doc.BackPicture = backPicture;
        const QString file = f.path("city.morv");
        QVERIFY(DataWriter::write(f.doc, file, false).ok());
        const QString want = expected == QLatin1String("=") ? backPicture
                             : expected.isEmpty()            ? QString()
                                                             : f.path(expected);
        // Only the folder and the file name are handed over, so the map type has to come back out
        // of the file just written.
        QCOMPARE(MapVariants::expectedPicture(f.dir.path(), file), want);
    }

    void expectedPictureAgreesWithTheLoad_data()
    {
        // The rows name no expected picture. The yardstick is whatever LoadData makes of the same
        // lines, so the guess has to follow the loader's reading of odd keys and values.
        QTest::addColumn<QList<QByteArray>>("options");
        QTest::newRow("none") << QList<QByteArray>{};
        QTest::newRow("last line decides") << QList<QByteArray>{"p_maptype=3", "p_maptype=2"};
        QTest::newRow("key spelled loosely") << QList<QByteArray>{" P_MapType =4"};
        QTest::newRow("rounded") << QList<QByteArray>{"p_maptype=2.6"};
        QTest::newRow("not a number") << QList<QByteArray>{"p_maptype=3", "p_maptype=x"};
        QTest::newRow("custom") << QList<QByteArray>{"p_backpicture= /maps/mine.png ", "p_maptype=6"};
        QTest::newRow("among others") << QList<QByteArray>{"p_grid=1", "p_maptype=1", "p_mapwidth=900"};
    }
    void expectedPictureAgreesWithTheLoad()
    {
        QFETCH(QList<QByteArray>, options);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("city.morv"));
        QVERIFY(put(file, city("Town", {"Mill"}, options)));
        CityData doc;
        doc.AppFolder = dir.path();
        doc.DataFile = file;
        QVERIFY(doc.LoadData().ok);
        // Repeats the choice a start-up makes after loading: the named back picture for the custom
        // type, the prepared file of the type otherwise.
        const QString loaded = doc.MapType == MapVariants::Custom ? doc.BackPicture
                                                                  : MapVariants::preparedFile(dir.path(), doc.MapType);
        QCOMPARE(MapVariants::expectedPicture(dir.path(), file), loaded);
    }

    void expectedPictureOfNoFile()
    {
        QTemporaryDir dir;
        // A missing data file gives an empty name, the same answer as for a map type without a
        // picture.
        QCOMPARE(MapVariants::expectedPicture(dir.path(), dir.filePath(QStringLiteral("missing.morv"))), QString());
    }

    // ---- icons ----

    void typeDecidesPictureAndVisibility_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::newRow("exact") << "Shop";
        QTest::newRow("other case") << "shop";
        QTest::newRow("spaces") << "  Shop ";
        QTest::newRow("hidden type") << "Hidden";
        QTest::newRow("no such type") << "Tower";
        QTest::newRow("named twice, last decides") << "Twice";
        QTest::newRow("twice, other case") << "TWICE";
        QTest::newRow("empty") << "";
    }
    void typeDecidesPictureAndVisibility()
    {
        QFETCH(QString, tag);
        MapFixture f;
        f.addType(QStringLiteral("Twice"), QStringLiteral("shop.png"), true);
        f.addType(QStringLiteral("twice "), QStringLiteral("school.png"), false);
        // Three types whose names differ at most in case and spaces. The last has a different
        // picture from the first and a different flag from the second, so picking either by
        // mistake shows.
        f.addType(QStringLiteral("Twice"), QStringLiteral("school.png"), true);
        // The same tag on many objects, among others, is looked up once and
        // must still give each the same answer.
        for (int i = 0; i < 5; ++i) {
            // Objects are added in pairs, so odd numbers carry the tag under test and even ones
            // are schools. An answer kept for one tag and given to the other would show up between
            // neighbours.
            f.addObject(tag, QStringLiteral("A%1").arg(i), 10 * i, 5);
            f.addObject("School", QStringLiteral("B%1").arg(i), 10 * i, 50);
        }
        IconLayer icons;
        icons.rebuild(f.doc);
        const int type = f.doc.iconTypeOf(tag);
        // Type 0 means that no type has this name; the icon's picture is then expected to be
        // empty.
        const QString picture = type ? IconLayer::iconFile(f.doc, type) : QString();
        for (int n = 1; n <= 10; n += 2) {
            // The icon layer works out visibility for all objects together; the document's answer
            // for the single tag is what it must agree with.
            QCOMPARE(icons.icon(n).visible, f.doc.iconVisibleByType(tag));
            QCOMPARE(icons.iconPicture(n), picture);
            QCOMPARE(icons.icon(n).tag, tag);
            // The tag stays as written while the key is trimmed and put in lower case: "  Shop "
            // is kept, with "shop" as its key.
            QCOMPARE(icons.icon(n).tagKey, tag.trimmed().toLower());
            QCOMPARE(icons.icon(n + 1).visible, true);
            QCOMPARE(icons.iconPicture(n + 1), f.path("icons/school.png"));
        }
    }
};

QTEST_MAIN(TestMapStartup)
#include "tst_mapstartup.moc"
