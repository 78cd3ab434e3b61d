// SPDX-License-Identifier: GPL-3.0-or-later
// The map layout from a map view: the PDF read back as text, the SVG read
// back as XML, the PNG at its resolution, the printer and the file dialogs
// through the scripted platform, and the dialog's choices and preview.
#include "pdftext.h"
#include "cityview.h"

#include "mapview/maplayoutdialog.h"
#include "mapview/maplayoutprinter.h"
#include "support/testcity.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace moravel;
using namespace moravel::test;

namespace {

using Kind = ScriptedPlatform::Kind;

// Cyrillic, and characters that mean something in markup: they must come
// out as the user typed them.
const QString kTitle = QString::fromUtf8("Старый город <Mill & Bridge>");

// A city view with a layout printer on top. The base is built first, so its platform and view
// exist by the time the printer takes them, and they outlive it. The map is 1200 by 900 and the
// window on it 600 by 400; the expected rectangles below follow from these sizes.
struct LayoutView : CityView
{
    MapLayoutPrinter layout;

    LayoutView() : CityView(QSize(1200, 900), QSize(600, 400)), layout(platform, *view)
    {
        // The shop and the school lie far apart so that a window on one corner of the map can show
        // one without the other. The type named Hidden must not reach the legend or the page;
        // pdfReadBack looks for it.
        f.addObject(QStringLiteral("Shop"), QStringLiteral("Mill"), 100, 100);
        f.addObject(QStringLiteral("School"), QStringLiteral("School 5"), 1000, 700);
        f.addObject(QStringLiteral("Hidden"), QStringLiteral("Depot"), 120, 200);
        // The clock is fixed before anything is laid out, because the date printed on the page is
        // compared as text.
        platform.setNow(QDateTime(QDate(2026, 5, 4), QTime(10, 30)));
        view->rebuildIcons();
        view->reDraw();
    }
    // Starts from the printer's defaults, whose area is the visible part, and switches to the
    // whole map unless the test asks otherwise. The title is replaced by the one with Cyrillic and
    // markup characters.
    MapLayoutPrinter::Settings settings(MapLayoutPrinter::Area area = MapLayoutPrinter::Area::Whole)
    {
        MapLayoutPrinter::Settings s = layout.defaults();
        s.area = area;
        s.title = kTitle;
        return s;
    }
};

// Checks the frame of the file in the raw bytes and the texts through pdfText, which reads the
// file at the path. A failed check returns from this helper only: the test is marked as failed,
// but its remaining lines still run.
void checkPdf(const QByteArray &pdf, const QString &path, const QStringList &texts)
{
    QVERIFY2(pdf.startsWith("%PDF-1."), pdf.left(16).constData());
    // Trimmed, because a line end may follow the end marker.
    QVERIFY(pdf.trimmed().endsWith("%%EOF"));
    QVERIFY(pdf.contains("startxref"));
    const QString text = pdfText(path);
    for (const QString &t : texts)
        QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral(" not in: ") + text));
}

} // namespace

class TestLayoutOutput : public QObject
{
    Q_OBJECT

private slots:
    void defaultsFollowTheCity()
    {
        // The printer already exists when the title is set, so defaults() has to read the city at
        // the time of the call.
        LayoutView v;
        v.f.doc.CityTitle = QStringLiteral("Riverside");
        const MapLayoutPrinter::Settings s = v.layout.defaults();
        QCOMPARE(s.title, QStringLiteral("Riverside"));
        QCOMPARE(s.area, MapLayoutPrinter::Area::Visible);
        QCOMPARE(v.layout.mnPrintLayout()->text(), QString::fromUtf8("Print Layout\u2026"));
    }

    void visibleOrWholeMap()
    {
        LayoutView v;
        // Moving the canvas by -700, -500 puts map point (700, 500) in the window's corner. The
        // window would reach x = 1300, but the map ends at 1200, so the width is cut from 600 to
        // 500; 500 + 400 = 900 just fits the height.
        v.view->viewport().setCanvasPosition(-700, -500);
        QCOMPARE(v.layout.mapRect(MapLayoutPrinter::Area::Visible), QRect(700, 500, 500, 400));
        QCOMPARE(v.layout.mapRect(MapLayoutPrinter::Area::Whole), QRect(0, 0, 1200, 900));
        // The legend follows the part shown: only the school lies there.
        const MapLayoutPainter::Content c = v.layout.content(v.settings(MapLayoutPrinter::Area::Visible));
        QCOMPARE(c.legend.size(), 1);
        QCOMPARE(c.legend.at(0).name, QStringLiteral("School"));
        // Both sides format the date with the default locale, so the test holds whatever language
        // the machine is set to.
        QCOMPARE(c.date, QLocale().toString(QDate(2026, 5, 4), QLocale::LongFormat));
        // The city's calibration knows north.
        QCOMPARE(c.north, std::optional<double>(0.0));
        // With no pixels per minute of latitude there is no direction to work out. The result must
        // then be empty, not 0.0, which would be a valid north.
        GeoCalibration none = GeoCalibration::city();
        none.latPixelsPerMinute = 0;
        v.view->setCalibration(none);
        QVERIFY(!v.layout.content(v.settings()).north);
    }

    void pdfReadBack()
    {
        LayoutView v;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("layout.pdf"));
        QVERIFY(v.layout.writePdf(v.settings(), path));
        QVERIFY(v.platform.messages().isEmpty());
        checkPdf(moravel::test::get(path), path,
                 {kTitle, QStringLiteral("Legend"), QStringLiteral("Shop"), QStringLiteral("School"), QStringLiteral("km"),
                  QLocale().toString(QDate(2026, 5, 4), QLocale::LongFormat)});
        // The whole map is laid out here, so the object's position cannot be what keeps it off the
        // page.
        QVERIFY(!pdfText(path).contains(QStringLiteral("Hidden")));
    }

    void svgReadBack()
    {
        LayoutView v;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("layout.svg"));
        QVERIFY(v.layout.writeSvg(v.settings(), path));
        QXmlStreamReader xml(moravel::test::get(path));
        // Counts the pictures and paths and gathers the texts in one pass. Text pieces are joined
        // without a separator, so a title split where the script changes still matches as one
        // string.
        int paths = 0, images = 0;
        QString text, title;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (xml.name() == u"path")
                    ++paths;
                else if (xml.name() == u"image")
                    ++images;
                else if (xml.name() == u"title")
                    title = xml.readElementText();
                // One drawn line may come as a text element per script.
                else if (xml.name() == u"text")
                    text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            }
        }
        // The loop also ends when the reader meets bad XML, so the error has to be looked at
        // before the counts mean anything.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        // The frame, the scale bar and the arrow are vectors; the map a picture.
        QVERIFY(paths > 0);
        QVERIFY(images >= 1);
        // The reader turns entities back into characters. Equality therefore shows that the angle
        // brackets and the ampersand were escaped when written.
        QCOMPARE(title, kTitle);
        QVERIFY2(text.contains(kTitle), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Shop")));
    }

    // Qt Test calls this first and then runs the test of the same name once for each row. The
    // orientation travels as an int and is cast back there.
    void pngAtItsResolution_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("orientation");
        QTest::newRow("72 dpi landscape") << 72 << int(QPageLayout::Landscape);
        QTest::newRow("200 dpi portrait") << 200 << int(QPageLayout::Portrait);
    }
    void pngAtItsResolution()
    {
        QFETCH(int, dpi);
        QFETCH(int, orientation);
        LayoutView v;
        QTemporaryDir dir;
        MapLayoutPrinter::Settings s = v.settings();
        s.pictureDpi = dpi;
        s.orientation = QPageLayout::Orientation(orientation);
        const QString path = dir.filePath(QStringLiteral("layout.png"));
        QVERIFY(v.layout.writePng(s, path));
        const QImage png(path);
        // A4 is 297 by 210 mm. At 72 dpi that is 841.9 by 595.3, rounded to 842 by 595; at 200 dpi
        // it is 2339 by 1654, swapped for portrait. One pixel of difference is allowed for another
        // way of rounding.
        QSize a4(qRound(297 / 25.4 * dpi), qRound(210 / 25.4 * dpi));
        if (s.orientation == QPageLayout::Portrait)
            a4.transpose();
        QVERIFY2(qAbs(png.width() - a4.width()) <= 1 && qAbs(png.height() - a4.height()) <= 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(png.width()).arg(png.height())));
        // The PNG stores whole dots per metre: 72 dpi becomes 2835, which gives 72.009 on the way
        // back, hence the rounding.
        QCOMPARE(qRound(png.dotsPerMeterX() * 0.0254), dpi);
    }

    void failedWriteKeepsTheFileAndSays()
    {
        LayoutView v;
        QTemporaryDir dir;
        // The folder "missing" is never created, so the file cannot be opened for writing. The
        // user must get exactly one message, and it must name the path.
        const QString path = dir.filePath(QStringLiteral("missing/layout.pdf"));
        QVERIFY(!v.layout.writePdf(v.settings(), path));
        QCOMPARE(v.platform.messages().size(), 1);
        QVERIFY(v.platform.messages().at(0).startsWith(QStringLiteral("The layout was not saved!")));
        QVERIFY(v.platform.messages().at(0).contains(path));
        QVERIFY(!QFile::exists(path));
    }

    void fileDialogs_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::newRow("pdf") << QStringLiteral("pdf");
        QTest::newRow("svg") << QStringLiteral("svg");
        QTest::newRow("png") << QStringLiteral("png");
    }
    void fileDialogs()
    {
        QFETCH(QString, extension);
        LayoutView v;
        QTemporaryDir dir;
        // Picks the save method by the row's extension and takes fresh settings each time, so the
        // cancelled and the accepted call start alike.
        auto saveAs = [&] {
            const MapLayoutPrinter::Settings s = v.settings();
            return extension == u"pdf" ? v.layout.savePdfAs(s)
                   : extension == u"svg" ? v.layout.saveSvgAs(s)
                                         : v.layout.savePngAs(s);
        };
        QVERIFY(!saveAs());  // cancelled: nothing written, nothing said
        QVERIFY(v.platform.messages().isEmpty());
        // The chosen name has no extension. The layout must add the one that fits the format, so
        // "plan" becomes "plan.pdf" in the first row.
        v.platform.queueSaveFile(dir.filePath(QStringLiteral("plan")));
        QVERIFY(saveAs());
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("plan.") + extension)));
        QCOMPARE(v.platform.calls().last().kind, Kind::SaveFile);
    }

    void printerThroughThePlatform()
    {
        LayoutView v;
        QVERIFY(!v.layout.print(v.settings()));  // the chooser cancelled
        QVERIFY(v.platform.messages().isEmpty());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("printed.pdf"));
        // The printer writes to a PDF file, so the test needs no real device and the printed page
        // can be read back. This is set before print(), which has to leave the output alone.
        v.layout.printer().setOutputFormat(QPrinter::PdfFormat);
        v.layout.printer().setOutputFileName(path);
        v.platform.queuePrinter(true);
        MapLayoutPrinter::Settings s = v.settings();
        s.orientation = QPageLayout::Portrait;
        QVERIFY(v.layout.print(s));
        // The page was asked for in portrait through the settings alone; print() must have carried
        // it over to the printer.
        QCOMPARE(v.layout.printer().pageLayout().orientation(), QPageLayout::Portrait);
        checkPdf(moravel::test::get(path), path, {kTitle, QStringLiteral("Legend")});
    }

    void dialogCollectsTheChoices()
    {
        LayoutView v;
        v.f.doc.CityTitle = QStringLiteral("Riverside");
        MapLayoutDialog dialog(v.layout);
        QCOMPARE(dialog.settings().title, QStringLiteral("Riverside"));
        const QImage landscape = dialog.preview()->pixmap().toImage();
        QVERIFY(landscape.width() > landscape.height());

        dialog.findChild<QLineEdit *>()->setText(kTitle);
        const QList<QComboBox *> combos = dialog.findChildren<QComboBox *>();
        // The choices are found by their order among the dialog's children, so adding or moving a
        // combo box or radio button there means changing the indexes here. The count guards the
        // index that follows.
        QCOMPARE(combos.size(), 2);
        // An orientation missing from the list would give index -1 and clear the choice; the
        // comparison of the settings below would then fail.
        combos.at(1)->setCurrentIndex(combos.at(1)->findData(int(QPageLayout::Portrait)));
        const QList<QRadioButton *> radios = dialog.findChildren<QRadioButton *>();
        radios.at(1)->setChecked(true);
        const MapLayoutPrinter::Settings s = dialog.settings();
        QCOMPARE(s.title, kTitle);
        QCOMPARE(s.orientation, QPageLayout::Portrait);
        QCOMPARE(s.area, MapLayoutPrinter::Area::Whole);
        // Called directly, so the picture compared next is made from the choices above and does
        // not depend on when the dialog refreshes by itself.
        dialog.updatePreview();
        const QImage portrait = dialog.preview()->pixmap().toImage();
        QVERIFY(portrait.height() > portrait.width());
    }
};

// Supplies main() and the application object. The moc output is included after it because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestLayoutOutput)
#include "tst_layoutoutput.moc"
