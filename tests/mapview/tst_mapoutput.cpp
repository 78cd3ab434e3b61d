// SPDX-License-Identifier: GPL-3.0-or-later
// The map leaving the program: the printed page (painted into a picture, and
// once into a PDF), the JPEG of the view, the bitmap of the whole map and
// the clipboard, with the scripted platform's dialogs and messages.
#include "navigatorfixture.h"

#include "mapview/mapcanvas.h"
#include "mapview/mappictures.h"
#include "mapview/mapprinter.h"
#include "mapview/mapoverlay.h"
#include "support/testcity.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <csignal>
#include <sys/resource.h>

using namespace moravel;
using namespace moravel::test;

namespace {

using Kind = ScriptedPlatform::Kind;

// Files may not grow past `limit` bytes while it lives, as on a full disk.
class FileSizeLimit
{
public:
    // The limit holds for the whole process, not just the file under test, so an object of this
    // class should live only around the action being tested.
    explicit FileSizeLimit(rlim_t limit)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        // A write past the limit raises SIGXFSZ, which by default ends the process. With the
        // signal ignored the write fails with an error instead, and the code under test can report
        // it.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_old;
        // Only the soft limit is lowered. A process without privileges cannot raise its hard limit
        // again, so the destructor could not restore that one.
        lowered.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        // The handler comes back after the limit, so no write can meet the lowered limit while the
        // signal is deadly.
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_old{};
    void (*m_handler)(int) = nullptr;
};

QStringList entries(const QString &folder)
{
    // Hidden files are listed too, so a temporary file left behind shows up. Sorting by name makes
    // the result comparable with a fixed list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// JPEG changes colours slightly, so each channel may differ by up to the tolerance.
bool near(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
           && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The bounding box of the pixels that are not white.
QRect painted(const QImage &page)
{
    // The box starts out null, and uniting it with the first pixel gives just that pixel. A page
    // that is all white returns the null rectangle.
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

int pageCount(const QByteArray &pdf)
{
    int pages = 0;
    // The lookahead leaves out /Pages, the node of the page tree, which would otherwise count as
    // one more page.
    auto it = QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)")).globalMatch(QString::fromLatin1(pdf));
    for (; it.hasNext(); it.next())
        ++pages;
    return pages;
}

// The pictures a PDF holds as JPEG streams.
QList<QImage> jpegsIn(const QByteArray &pdf)
{
    QList<QImage> images;
    qsizetype at = 0;
    // The search goes from the filter's name to the stream that follows it, and from there to its
    // end. A stream with either mark missing ends the search with the pictures found so far.
    while ((at = pdf.indexOf("/DCTDecode", at)) >= 0) {
        const qsizetype start = pdf.indexOf("stream", at);
        const qsizetype end = pdf.indexOf("endstream", start);
        if (start < 0 || end < 0)
            break;
        // Skips the six letters of "stream" and the line end after them, so that the data begins
        // with the JPEG's first byte.
        qsizetype data = start + 6;
        while (data < end && (pdf[data] == '\r' || pdf[data] == '\n'))
            ++data;
        images << QImage::fromData(pdf.mid(data, end - data), "JPEG");
        // Going on from the end of the stream keeps bytes inside the picture from being taken for
        // another filter name.
        at = end;
    }
    return images;
}

// A counter at the end of every rebuild.
struct RebuildCounter
{
    int count = 0;
    explicit RebuildCounter(MapView &view)
    {
        // The layer captures this object's address, so the counter must not be copied or moved,
        // and no rebuild may run once it is gone.
        view.addLayer(RedrawSlot::Screen, QStringLiteral("counter"), [this] { ++count; });
    }
};

// An item above the icons that the view paints, as street photographs are.
class Marker : public MapOverlay
{
public:
    explicit Marker(QRect area) : m_area(area) {}
    OverlayLayer layer() const override { return OverlayLayer::Front; }
    void paint(QPainter &painter, const QRectF &, QPoint offset) override
    {
        // The area is in map pixels; the offset turns it into the painter's coordinates.
        painter.fillRect(m_area.translated(offset), Qt::blue);
    }
    bool contains(QPointF) const override { return false; }

private:
    QRect m_area;
};

} // namespace

// Each test builds an Output, queues the answers the user would give on the scripted platform,
// triggers a menu action or button, and then looks at the files, the recorded dialogs and the
// messages. A dialog without a queued answer counts as cancelled, so a test that expects a file
// has to queue one before the trigger.
class TestMapOutput : public QObject
{
    Q_OBJECT

    struct Output
    {
        // The fixture comes first because the printer and the pictures are built from its platform
        // and view, and members are destroyed in reverse order.
        NavigatorFixture s;
        QTemporaryDir dir;
        MapPrinter printer;
        MapPictures pictures;

        Output() : printer(s.platform, *s.view), pictures(s.platform, *s.view)
        {
            s.addShop(1100, 900);
            s.addShop(1500, 1200);
            s.ready();
            s.view->show();
            // The view is 400 x 300, so the centre gives 200 - 1000 = -800 and 150 - 860 = -710.
            // The second shop would stand at (700, 490), outside the view, which the whole map
            // tests make use of.
            s.view->Enlarge(1000, 860);  // the canvas at (-800, -710): the first shop in view
        }
        ~Output() { s.view->hide(); }
        QString path(const QString &name) const { return dir.filePath(name); }
        // Turns a map point into the pixel of the view where it appears, for example (1110, 910)
        // into (310, 200) at the starting position.
        QPoint shown(QPointF map) const { return s.view->viewport().toViewport(map).toPoint(); }
        void toPdf(const QString &file)
        {
            // PDF output to a named file lets the print action run without a real printer.
            printer.printer().setOutputFormat(QPrinter::PdfFormat);
            printer.printer().setOutputFileName(file);
        }
    };

private slots:
    void pagePaintedFitted_data();
    void pagePaintedFitted();
    void pageImageIsTheViewWithIcons();
    void cancelPrintsNothing();
    void reDrawAfterPrinting_data();
    void reDrawAfterPrinting();
    void pdfEndToEnd();
    void pdfThatCannotBeWrittenKeepsTheOldFile();

    void jpegOfTheView();
    void bitmapOfTheWholeMap_data();
    void bitmapOfTheWholeMap();
    void cancelWritesNothing_data();
    void cancelWritesNothing();
    void extensionsAdded_data();
    void extensionsAdded();
    void unwritableTargetReported_data();
    void unwritableTargetReported();
    void copyToTheClipboard();
};

void TestMapOutput::pagePaintedFitted_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("printable");
    QTest::addColumn<QRect>("expected");
    // The picture is scaled by the smaller of the two ratios and put at the top left. Here they
    // are 400 / 100 = 4 and 300 / 50 = 6, so it grows fourfold to 400 x 200.
    QTest::newRow("smaller both ways") << QSize(100, 50) << QRect(0, 0, 400, 300) << QRect(0, 0, 400, 200);
    // The height decides: 300 / 600 = 0.5, which leaves 50 x 300.
    QTest::newRow("taller") << QSize(100, 600) << QRect(0, 0, 400, 300) << QRect(0, 0, 50, 300);
    QTest::newRow("wider") << QSize(800, 100) << QRect(0, 0, 400, 300) << QRect(0, 0, 400, 50);
    // 150 / 200 = 0.75 is the smaller ratio, giving 225 x 150, and the picture starts at the
    // corner of the printable area, not of the page.
    QTest::newRow("margins") << QSize(300, 200) << QRect(30, 40, 300, 150) << QRect(30, 40, 225, 150);
}

void TestMapOutput::pagePaintedFitted()
{
    QFETCH(QSize, picture);
    QFETCH(QRect, printable);
    QFETCH(QRect, expected);
    // Red with a blue top left and a green bottom right corner, large
    // enough to survive a reduction to a quarter.
    QImage image = solid(picture, Qt::red);
    QPainter corners(&image);
    corners.fillRect(0, 0, 4, 4, Qt::blue);
    corners.fillRect(picture.width() - 4, picture.height() - 4, 4, 4, Qt::green);
    corners.end();
    // The page is larger than every printable area in the table, so paint outside the area would
    // widen the box that is measured.
    QImage page = solid(QSize(500, 400), Qt::white);
    QPainter painter(&page);
    MapPrinter::paintPage(painter, image, printable);
    painter.end();
    QCOMPARE(painted(page), expected);
    // The coloured corners show that the whole picture is there and neither cropped nor turned,
    // which the box alone could not tell.
    QCOMPARE(page.pixel(expected.topLeft()), qRgb(0, 0, 255));
    QCOMPARE(page.pixel(expected.bottomRight()), qRgb(0, 255, 0));
    QCOMPARE(page.pixel(expected.center()), qRgb(255, 0, 0));
}

void TestMapOutput::pageImageIsTheViewWithIcons()
{
    Output o;
    const QImage before = o.s.view->canvas();
    const QImage page = o.printer.pageImage();
    QCOMPARE(page.size(), QSize(400, 300));
    // The icons are stamped on a copy for the page; the view's own canvas must stay as it was.
    QCOMPARE(o.s.view->canvas(), before);
    const QImage &canvas = o.s.view->canvas();
    // With the canvas at (-800, -710), page pixel (0, 0) shows map pixel (800, 710), and (399,
    // 299) shows (1199, 1009).
    QCOMPARE(page.pixel(0, 0), canvas.pixel(800, 710));
    QCOMPARE(page.pixel(399, 299), canvas.pixel(1199, 1009));
    // The icon at (1100, 900) stamped, its frame left out.
    QCOMPARE(page.pixel(o.shown(QPointF(1110, 910))), stampedRed(canvas.pixel(1110, 910)));
    QCOMPARE(page.pixel(o.shown(QPointF(1100, 900))), canvas.pixel(1100, 900));

    // A map smaller than the view: the canvas colour beyond it.
    NavigatorFixture small(QSize(300, 200));
    small.ready();
    small.view->show();
    MapPrinter printer(small.platform, *small.view);
    const QImage smallPage = printer.pageImage();
    QCOMPARE(smallPage.size(), QSize(400, 300));
    // A map smaller than the view lies at the top left, so its last pixel is (299, 199) and the
    // point tested next is past it.
    QCOMPARE(smallPage.pixel(299, 199), small.view->canvas().pixel(299, 199));
    QCOMPARE(smallPage.pixel(350, 250), MapCanvas::canvasColour().rgb());
}

void TestMapOutput::cancelPrintsNothing()
{
    Output o;
    RebuildCounter rebuilds(*o.s.view);
    o.toPdf(o.path("map.pdf"));
    // Portrait is set beforehand so that the check for landscape below proves the action changes
    // the orientation, even when the dialog is cancelled.
    o.printer.printer().setPageOrientation(QPageLayout::Portrait);
    const QImage before = o.s.view->canvas();
    o.printer.mnPrint()->trigger();
    QCOMPARE(o.s.platform.calls(Kind::Printer).size(), 1);
    QCOMPARE(o.printer.printer().pageLayout().orientation(), QPageLayout::Landscape);
    QVERIFY(!QFile::exists(o.path("map.pdf")));
    // Printing ends with a rebuild of the map, but a cancelled dialog must not cause one.
    QCOMPARE(rebuilds.count, 0);
    QCOMPARE(o.s.view->canvas(), before);
    QVERIFY(o.s.platform.messages().isEmpty());
}

void TestMapOutput::reDrawAfterPrinting_data()
{
    QTest::addColumn<bool>("startFails");
    QTest::newRow("printed") << false;
    QTest::newRow("printing could not start") << true;
}

void TestMapOutput::reDrawAfterPrinting()
{
    QFETCH(bool, startFails);
    Output o;
    RebuildCounter rebuilds(*o.s.view);
    // A folder in place of the file's folder: nothing can be written there.
    QFile(o.path("plain")).open(QIODevice::WriteOnly);
    // On failure the path leads through "plain", an ordinary file, so opening the target fails
    // whatever rights the test runs with.
    const QString target = startFails ? o.path("plain/map.pdf") : o.path("map.pdf");
    o.toPdf(target);
    o.s.platform.queuePrinter(true);
    o.printer.mnPrint()->trigger();
    // The map is rebuilt once whether or not printing could start, so the failing path may not
    // return before the rebuild.
    QCOMPARE(rebuilds.count, 1);
    QCOMPARE(QFile::exists(target), !startFails);
    if (startFails) {
        QCOMPARE(o.s.platform.messages().size(), 1);
        const QString text = o.s.platform.messages().first();
        QVERIFY2(text.startsWith("The map was not printed!\n\n" + target + "\n"), qPrintable(text));
        // The text has to be longer than its fixed head, meaning that a reason follows the file
        // name.
        QVERIFY(text.size() > QString("The map was not printed!\n\n" + target + "\n").size());
    } else {
        QVERIFY(o.s.platform.messages().isEmpty());
    }
}

void TestMapOutput::pdfEndToEnd()
{
    Output o;
    const QString file = o.path("map.pdf");
    o.toPdf(file);
    o.s.platform.queuePrinter(true);
    const QImage page = o.printer.pageImage();  // the rebuild after printing clears the blocks
    o.printer.mnPrint()->trigger();
    QVERIFY(o.s.platform.messages().isEmpty());
    const QByteArray pdf = get(file);
    QVERIFY(pdf.startsWith("%PDF"));
    QVERIFY(pdf.size() > 1000);
    QCOMPARE(pageCount(pdf), 1);
    QCOMPARE(entries(o.dir.path()), QStringList{"map.pdf"});  // no temporary file left
    // Landscape A4.
    const QRegularExpressionMatch box = QRegularExpression("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]").match(pdf);
    QVERIFY(box.hasMatch());
    // A width greater than the height shows that the page itself is landscape, not only the
    // printer's setting.
    QVERIFY(box.captured(1).toDouble() > box.captured(2).toDouble());
    // The page image went in as a JPEG: what the view showed, with the icon.
    const QList<QImage> images = jpegsIn(pdf);
    QCOMPARE(images.size(), 1);
    const QImage &printed = images.first();
    QCOMPARE(printed.size(), QSize(400, 300));
    // Two points near opposite corners, the middle and one inside the icon, at (312, 202) in the
    // view. Together they would show a shifted, cropped or iconless picture.
    for (const QPoint p : {QPoint(3, 3), QPoint(200, 150), QPoint(396, 296), o.shown(QPointF(1112, 912))})
        QVERIFY2(near(printed.pixel(p), page.pixel(p), 40),
                 qPrintable(QString("at %1,%2: %3 for %4").arg(p.x()).arg(p.y()).arg(printed.pixel(p), 0, 16).arg(page.pixel(p), 0, 16)));
}

void TestMapOutput::pdfThatCannotBeWrittenKeepsTheOldFile()
{
    Output o;
    const QString file = o.path("map.pdf");
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    o.toPdf(file);
    o.s.platform.queuePrinter(true);
    {
        // The block ends the limit before the checks. 2000 bytes are too few for the PDF, so
        // writing breaks off partway and not at opening.
        FileSizeLimit full(2000);
        o.printer.mnPrint()->trigger();
    }
    // The old content must survive, so the target may not be emptied or overwritten before the new
    // PDF is complete.
    QCOMPARE(get(file), QByteArray("old"));
    QCOMPARE(entries(o.dir.path()), QStringList{"map.pdf"});
    QCOMPARE(o.s.platform.messages().size(), 1);
    QVERIFY(o.s.platform.messages().first().startsWith("The map was not printed!\n\n" + file + "\n"));
}

void TestMapOutput::jpegOfTheView()
{
    Output o;
    // In map pixels; with the canvas at (-800, -710) the marker appears at (200, 50) in the view.
    Marker marker(QRect(1000, 760, 20, 20));
    o.s.view->addOverlay(&marker);
    o.s.platform.queueSaveFile(o.path("view.jpg"));
    o.pictures.mnSaveMapAs()->trigger();
    // The view was given a pointer to a local object, so the marker is taken out before it goes
    // out of scope.
    o.s.view->removeOverlay(&marker);
    const auto calls = o.s.platform.calls(Kind::SaveFile);
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].filter, QString("JPEG File (*.jpg)|*.jpg"));
    QCOMPARE(calls[0].title, QString("Saving Visible Area of the Map as Image"));
    QCOMPARE(calls[0].extension, QString("jpg"));
    QVERIFY(o.s.platform.messages().isEmpty());

    const QImage saved(o.path("view.jpg"), "JPEG");
    QCOMPARE(saved.size(), QSize(400, 300));
    const QImage &canvas = o.s.view->canvas();
    // The map where it is shown, the icon over it (painted, not stamped),
    // and the item above the icons.
    QVERIFY(near(saved.pixel(o.shown(QPointF(1004, 864))), canvas.pixel(1004, 864), 40));
    // Plain red is expected here, whereas the printed page and the whole map hold stampedRed, a
    // colour that depends on the map beneath.
    QVERIFY(near(saved.pixel(o.shown(QPointF(1114, 914))), qRgb(255, 0, 0), 40));
    QVERIFY(near(saved.pixel(o.shown(QPointF(1010, 770))), qRgb(0, 0, 255), 40));
    QCOMPARE(o.s.view->canvas(), canvas);
}

void TestMapOutput::bitmapOfTheWholeMap_data()
{
    QTest::addColumn<QPointF>("viewAt");
    QTest::addColumn<double>("stretch");
    QTest::newRow("top left in view") << QPointF(0, 0) << 1.0;
    // Enlarge stops at the limits, so the canvas ends up at (-1600, -1420) and the map's far
    // corner is in view. The saved file must not depend on that.
    QTest::newRow("bottom right in view") << QPointF(2000, 1720) << 1.0;
    // The stretch is a divisor: 2.0 shows a 30 pixel icon at 15 pixels.
    QTest::newRow("icons shown at 50%") << QPointF(1000, 860) << 2.0;
}

void TestMapOutput::bitmapOfTheWholeMap()
{
    QFETCH(QPointF, viewAt);
    QFETCH(double, stretch);
    Output o;
    o.s.f.doc.IconStretch = stretch;
    o.s.view->strechIcons(stretch != 1.0);
    o.s.view->Enlarge(viewAt.x(), viewAt.y());
    const QImage before = o.s.view->canvas();
    o.s.platform.queueSaveFile(o.path("whole.bmp"));
    o.pictures.Command2()->click();

    const auto calls = o.s.platform.calls(Kind::SaveFile);
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].filter, QString("Bitmap File (*.bmp)|*.bmp"));
    QCOMPARE(calls[0].title, QString("Saving the Whole Map as Image"));
    QCOMPARE(calls[0].extension, QString("bmp"));
    QVERIFY(calls[0].proposed.endsWith("/map.bmp"));
    QVERIFY(o.s.platform.messages().isEmpty());

    // The loaded file may use another pixel format, so it is converted to one whose pixel values
    // compare directly with the canvas.
    const QImage saved = QImage(o.path("whole.bmp"), "BMP").convertToFormat(QImage::Format_RGB32);
    QCOMPARE(saved.size(), QSize(2000, 1720));
    QCOMPARE(o.s.view->canvas(), before);  // the stamps are in the file only
    for (const QPointF icon : {QPointF(1100, 900), QPointF(1500, 1200)}) {
        // Both icons, wherever the view is; at 50% each is a 15 x 15 stamp
        // around the same centre.
        const QPointF centre = icon + QPointF(15, 15);
        QCOMPARE(saved.pixel(centre.toPoint()), stampedRed(before.pixel(centre.toPoint())));
        // At full size this is one pixel in from the icon's left edge, in the frame that is not
        // stamped. At 50% the stamp begins about 7 pixels in, so 4 pixels in is still bare map.
        const QPoint beside = (icon + QPointF(stretch == 1.0 ? 1 : 4, 15)).toPoint();
        QCOMPARE(saved.pixel(beside), before.pixel(beside));
    }
    QCOMPARE(saved.pixel(5, 5), before.pixel(5, 5));
}

void TestMapOutput::cancelWritesNothing_data()
{
    QTest::addColumn<bool>("whole");
    QTest::addColumn<bool>("emptyName");
    QTest::newRow("view, cancelled") << false << false;
    QTest::newRow("view, empty name") << false << true;
    QTest::newRow("whole map, cancelled") << true << false;
    QTest::newRow("whole map, empty name") << true << true;
}

void TestMapOutput::cancelWritesNothing()
{
    QFETCH(bool, whole);
    QFETCH(bool, emptyName);
    Output o;
    // An empty name is an answer in its own right, unlike an empty queue, and must be treated like
    // a cancel.
    if (emptyName)
        o.s.platform.queueSaveFile(QString(""));
    if (whole)
        o.pictures.Command2()->click();
    else
        o.pictures.mnSaveMapAs()->trigger();
    QCOMPARE(o.s.platform.calls(Kind::SaveFile).size(), 1);
    QVERIFY(entries(o.dir.path()).isEmpty());
    QVERIFY(o.s.platform.messages().isEmpty());
}

void TestMapOutput::extensionsAdded_data()
{
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("view") << false << "shot" << "shot.jpg";
    // An extension is added only where the typed name has none; one that is there stays, even if
    // it is unknown, as "whole.picture" below.
    QTest::newRow("view, own extension") << false << "shot.jpeg" << "shot.jpeg";
    QTest::newRow("whole map") << true << "whole" << "whole.bmp";
    QTest::newRow("whole map, other extension") << true << "whole.picture" << "whole.picture";
}

void TestMapOutput::extensionsAdded()
{
    QFETCH(bool, whole);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    Output o;
    o.s.platform.queueSaveFile(o.path(typed));
    if (whole)
        o.pictures.Command2()->click();
    else
        o.pictures.mnSaveMapAs()->trigger();
    // The folder holds exactly one file, so the name without the added extension must not be
    // created as well.
    QCOMPARE(entries(o.dir.path()), QStringList{written});
    QVERIFY(!QImage(o.path(written)).isNull());  // the format from the content
}

void TestMapOutput::unwritableTargetReported_data()
{
    QTest::addColumn<bool>("whole");
    QTest::addColumn<bool>("fullDisk");
    QTest::newRow("view, no such folder") << false << false;
    QTest::newRow("view, disk full, old file kept") << false << true;
    QTest::newRow("whole map, no such folder") << true << false;
    QTest::newRow("whole map, disk full, old file kept") << true << true;
}

void TestMapOutput::unwritableTargetReported()
{
    QFETCH(bool, whole);
    QFETCH(bool, fullDisk);
    Output o;
    const QString target = fullDisk ? o.path(whole ? "whole.bmp" : "view.jpg") : o.path("missing/picture.bmp");
    if (fullDisk) {
        // The file object lives only in this block; its destructor closes it, so "old" is on the
        // disk before the limit applies.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    o.s.platform.queueSaveFile(target);
    {
        // The rows with a missing folder need no limit, since opening the file already fails
        // there.
        FileSizeLimit limit(fullDisk ? 2000 : RLIM_INFINITY);
        if (whole)
            o.pictures.Command2()->click();
        else
            o.pictures.mnSaveMapAs()->trigger();
    }
    const QStringList messages = o.s.platform.messages();
    QCOMPARE(messages.size(), 1);
    const QString head = "The picture was not saved!\n\n" + target + "\n";
    QVERIFY2(messages[0].startsWith(head) && messages[0].size() > head.size(), qPrintable(messages[0]));
    QCOMPARE(o.s.platform.calls(Kind::Message).first().icon, Platform::Icon::Exclamation);
    if (fullDisk) {
        // A failed save leaves the former picture whole, the same rule the printed PDF keeps.
        QCOMPARE(get(target), QByteArray("old"));
        QCOMPARE(entries(o.dir.path()).size(), 1);  // no temporary file left
    } else {
        // The missing folder must not be created on the way to the failure.
        QVERIFY(entries(o.dir.path()).isEmpty());
    }
}

void TestMapOutput::copyToTheClipboard()
{
    Output o;
    // A null picture is ignored, so whatever the clipboard holds is not replaced by nothing.
    o.pictures.mnCopy(QImage());
    QVERIFY(o.s.platform.calls(Kind::Clipboard).isEmpty());
    const QImage photo = varied(QSize(40, 30));
    o.pictures.mnCopy(photo);
    const auto calls = o.s.platform.calls(Kind::Clipboard);
    QCOMPARE(calls.size(), 1);
    // The copy is compared exactly, since no lossy format lies between the picture and the
    // clipboard.
    QCOMPARE(calls[0].picture.value<QImage>(), photo);
}

// Unlike a guiless main this one creates the application object that the views, actions and
// buttons need.
QTEST_MAIN(TestMapOutput)
#include "tst_mapoutput.moc"
