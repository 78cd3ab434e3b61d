// SPDX-License-Identifier: GPL-3.0-or-later
#include "maplayoutprinter.h"

#include "maplayoutdialog.h"
#include "maplegend.h"
#include "mapview.h"
#include "picturefilename.h"

#include "document/citydata.h"
#include "document/safewrite.h"
#include "platform/platform.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSvgGenerator>

namespace moravel {

// Lays out the map as a page and sends it to a printer or a PDF, SVG or PNG file. Each output
// prepares its own paint device and page rectangle and then calls paintPage, which builds the
// content afresh from the current map, so the outputs share one layout. File contents are first
// built in memory and passed to save, which writes them or shows the reason for a failure, while
// the printer is painted directly. The menu action opens a dialog that works through this object.
MapLayoutPrinter::MapLayoutPrinter(Platform &platform, MapView &map, QObject *parent)
    : QObject(parent), m_platform(platform), m_map(map),
      m_mnPrintLayout(new QAction(QStringLiteral("Print Layout\u2026"), this))
{
    m_mnPrintLayout->setObjectName(QStringLiteral("mnPrintLayout"));
    connect(m_mnPrintLayout, &QAction::triggered, this, &MapLayoutPrinter::mnPrintLayout_Click);
}

MapLayoutPrinter::~MapLayoutPrinter() = default;

void MapLayoutPrinter::mnPrintLayout_Click()
{
    MapLayoutDialog dialog(*this, m_map.window());
    m_platform.KeepOnTop(&dialog, true);
    dialog.exec();
}

MapLayoutPrinter::Settings MapLayoutPrinter::defaults() const
{
    Settings settings;
    settings.title = m_map.scene().doc().CityTitle;
    return settings;
}

QRect MapLayoutPrinter::mapRect(Area area) const
{
    const QRect whole(QPoint(0, 0), m_map.scene().mapSize());
    if (area == Area::Whole)
        return whole;
    const Viewport &v = m_map.viewport();
    const QRect shown = QRect(-v.offset(), v.viewportSize()) & whole;
    // When the viewport and the map do not overlap, the whole map stands in, so the result is
    // empty only for a map that has no size.
    return shown.isEmpty() ? whole : shown;
}

MapLayoutPainter::Content MapLayoutPrinter::content(const Settings &settings) const
{
    MapLayoutPainter::Content c;
    c.title = settings.title;
    c.date = QLocale().toString(m_platform.now().date(), QLocale::LongFormat);
    c.mapRect = mapRect(settings.area);
    // The legend is limited to the part of the map chosen just above, so the rectangle has to be
    // set first.
    c.legend = MapLegend::entries(m_map.scene().doc(), m_map.scene().icons(), c.mapRect);
    c.north = m_map.calibration().northDegrees();
    return c;
}

QPageLayout MapLayoutPrinter::pageLayout(const Settings &settings) const
{
    // Zero margins make the paint area equal to the full sheet. A4 landscape at 150 dpi comes out
    // as 1754 by 1240 pixels.
    return QPageLayout(QPageSize(settings.pageSize), settings.orientation, QMarginsF(0, 0, 0, 0));
}

void MapLayoutPrinter::paintPage(QPainter &painter, const Settings &settings, const QRectF &page, bool vectors)
{
    MapLayoutPainter::Content c = content(settings);
    c.vectors = vectors;
    MapLayoutPainter(c).paint(painter, m_map.scene(), page);
}

QImage MapLayoutPrinter::picture(const Settings &settings, int dpi)
{
    const QSize size = pageLayout(settings).fullRectPixels(dpi).size();
    QImage image(size, QImage::Format_RGB32);
    // QImage stores its resolution in dots per metre, and an inch is 0.0254 m, so 150 dpi becomes
    // 5906. It has to be set before the painter starts, because the layout derives its millimetres
    // from the device's resolution.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    // A new QImage holds undefined pixels, so the paper has to be filled in before painting.
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, settings, QRectF(image.rect()));
    return image;
}

QByteArray MapLayoutPrinter::pdf(const Settings &settings)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The painter is declared after the writer and so ends first when this block closes.
        // Ending it completes the document, which must happen before the bytes are returned.
        QPdfWriter writer(&buffer);
        writer.setResolution(PdfDpi);
        writer.setPageLayout(pageLayout(settings));
        writer.setTitle(settings.title);
        writer.setCreator(QStringLiteral("Moravel"));
        QPainter painter(&writer);
        paintPage(painter, settings, QRectF(QPointF(0, 0), writer.pageLayout().paintRectPixels(PdfDpi).size()), true);
    }
    return bytes;
}

QByteArray MapLayoutPrinter::svg(const Settings &settings)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QSize size = pageLayout(settings).fullRectPixels(SvgDpi).size();
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    // Size and resolution together give the drawing its physical size, and a view box of the same
    // extent makes one painter unit one SVG unit.
    generator.setResolution(SvgDpi);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    // The generator writes its title element as given, unlike the text it
    // draws: markup characters in a city's name would break the file.
    generator.setTitle(settings.title.toHtmlEscaped());
    {
        QPainter painter(&generator);
        // An SVG has no paper of its own; without this rectangle the page would be transparent.
        painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
        paintPage(painter, settings, QRectF(QPointF(0, 0), size), true);
    }
    return bytes;
}

bool MapLayoutPrinter::save(const QString &path, const QByteArray &bytes)
{
    // Stopping on empty output keeps an existing file from being replaced by an empty one.
    if (bytes.isEmpty()) {
        notSaved(path, QStringLiteral("The page could not be drawn."));
        return false;
    }
    SafeWrite::Error error;
    if (!SafeWrite::write(path, bytes, &error)) {
        // The reason is shown as a sentence: "disk full" becomes "Disk full.", and a full stop
        // already there is not doubled.
        QString reason = error.reason;
        if (!reason.isEmpty())
            reason[0] = reason[0].toUpper();
        if (!reason.endsWith(u'.'))
            reason += u'.';
        notSaved(path, reason);
        return false;
    }
    return true;
}

void MapLayoutPrinter::notSaved(const QString &path, const QString &reason)
{
    // The two-argument arg() fills both places in one pass, so a path that contains "%2" is shown
    // unchanged.
    m_platform.message(QStringLiteral("The layout was not saved!\n\n%1\n%2").arg(QDir::toNativeSeparators(path), reason),
                       Platform::Buttons::Ok, Platform::Icon::Exclamation);
}

bool MapLayoutPrinter::writePdf(const Settings &settings, const QString &path)
{
    return save(path, pdf(settings));
}

bool MapLayoutPrinter::writeSvg(const Settings &settings, const QString &path)
{
    return save(path, svg(settings));
}

bool MapLayoutPrinter::writePng(const Settings &settings, const QString &path)
{
    const QImage image = picture(settings, settings.pictureDpi);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    // A failed encoding is reported here and returns before save, so the user sees one message and
    // the file on disk has not been touched.
    if (!writer.write(image)) {
        notSaved(path, writer.errorString());
        return false;
    }
    return save(path, bytes);
}

QPrinter &MapLayoutPrinter::printer()
{
    // The same printer is kept between calls, so what the chooser sets on it can carry over to the
    // next print, except for page size and orientation, which print() sets again.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

bool MapLayoutPrinter::print(const Settings &settings)
{
    QPrinter &printer = this->printer();
    // These are set before the chooser so that it starts from the layout's settings. The printable
    // area is read after it, so changes made there still count.
    printer.setPageSize(QPageSize(settings.pageSize));
    printer.setPageOrientation(settings.orientation);
    if (!m_platform.ChoosePrinter(&printer))
        return false;
    QPainter painter;
    if (!painter.begin(&printer)) {
        m_platform.message(QStringLiteral("The layout was not printed!\n\nThe printer could not start the document."),
                           Platform::Buttons::Ok, Platform::Icon::Exclamation);
        return false;
    }
    // The printable area: the layout keeps its own margins inside it.
    paintPage(painter, settings, QRectF(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size()));
    return painter.end();
}

QString MapLayoutPrinter::askFile(const QString &filter, const QString &title, const QString &extension)
{
    const QString name = m_platform.ChooseSaveFile(filter, title, QString(), extension);
    // An empty name means the chooser was cancelled. It has to stay empty, without an extension
    // added, because the callers test for that.
    return name.isEmpty() ? QString() : PictureFileName::withExtension(name, extension);
}

bool MapLayoutPrinter::savePdfAs(const Settings &settings)
{
    const QString path = askFile(QStringLiteral("PDF File (*.pdf)|*.pdf"), QStringLiteral("Saving the Layout as PDF"),
                                 QStringLiteral("pdf"));
    // After a cancel the right-hand side is not evaluated, so no page is drawn and no message
    // appears.
    return !path.isEmpty() && writePdf(settings, path);
}

bool MapLayoutPrinter::saveSvgAs(const Settings &settings)
{
    const QString path = askFile(QStringLiteral("SVG File (*.svg)|*.svg"), QStringLiteral("Saving the Layout as SVG"),
                                 QStringLiteral("svg"));
    return !path.isEmpty() && writeSvg(settings, path);
}

bool MapLayoutPrinter::savePngAs(const Settings &settings)
{
    const QString path = askFile(QStringLiteral("PNG File (*.png)|*.png"), QStringLiteral("Saving the Layout as PNG"),
                                 QStringLiteral("png"));
    return !path.isEmpty() && writePng(settings, path);
}

} // namespace moravel
