// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapprinter.h"

#include "iconstamps.h"
#include "mapcanvas.h"
#include "mapview.h"
#include "pagefit.h"

#include "platform/platform.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace moravel {

namespace {

// Prints the part of the map the viewport shows on one page, fitted to the printable area.
// pageImage composes the picture from canvas and icons, print sends it to the printer or through a
// temporary PDF file, and paintOn runs the painter. These last two hand a failure's reason back
// through a pointer, and PrintVisibleMap puts it into the message. The target is kept in the one
// QPrinter that printer() holds, so a change to its output file must be undone after use.
bool completePdf(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A PDF closes with the mark %%EOF, so reading the last 1024 bytes is enough however large the
    // file is. A shorter file is read from its start.
    const qint64 tail = 1024;
    if (file.size() > tail)
        file.seek(file.size() - tail);
    return file.read(tail).contains("%%EOF");
}

} // namespace

MapPrinter::MapPrinter(Platform &platform, MapView &map, QObject *parent)
    : QObject(parent), m_platform(platform), m_map(map), m_mnPrint(new QAction(QStringLiteral("Print"), this))
{
    m_mnPrint->setObjectName(QStringLiteral("mnPrint"));
    m_mnPrint->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    connect(m_mnPrint, &QAction::triggered, this, &MapPrinter::mnPrint_Click);
}

MapPrinter::~MapPrinter() = default;

QPrinter &MapPrinter::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>();
    return *m_printer;
}

void MapPrinter::mnPrint_Click()
{
    QPrinter &p = printer();
    // Set before each chooser, so an orientation picked for an earlier print does not carry over.
    p.setPageOrientation(QPageLayout::Landscape);
    if (m_platform.ChoosePrinter(&p))
        PrintVisibleMap();
}

QImage MapPrinter::pageImage()
{
    // At zoom 2 an 800 by 600 viewport covers 400 by 300 map pixels, and that is the size of the
    // picture.
    const Viewport &v = m_map.viewport();
    // The map part the viewport shows, at the map's own size whatever the
    // zoom: the page is fitted to the paper anyway.
    const QSize size = (QSizeF(v.viewportSize()) / v.zoom()).toSize();
    if (size.isEmpty())
        return QImage();
    QImage page(size, QImage::Format_RGB32);
    page.fill(MapCanvas::canvasColour());
    const QPointF topLeft = v.toMap(QPoint());
    // The corner is negative where the view reaches past the map's edge. floor() takes -0.5 to -1,
    // where a plain cast would give 0, so rounding goes the same way on both sides of the edge.
    const QPoint origin(int(std::floor(topLeft.x())), int(std::floor(topLeft.y())));
    const QImage &canvas = m_map.canvas();
    // Only the overlap with the canvas is copied. With the origin at (-50, 0) it starts at map
    // point (0, 0) and lands at (50, 0), leaving 50 columns in the canvas colour.
    const QRect shown = QRect(origin, size) & canvas.rect();
    if (!shown.isEmpty()) {
        QPainter p(&page);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(shown.topLeft() - origin, canvas, shown);
    }
    // The icons go on after the canvas so that they lie on top, and the painter used above has
    // already ended with its block.
    IconStamps::stamp(m_map.scene().icons(), page, origin);
    return page;
}

void MapPrinter::paintPage(QPainter &painter, const QImage &image, const QRect &printable)
{
    const QRect target = PageFit::fitted(image.size(), printable);
    if (!target.isEmpty())
        painter.drawImage(target, image);
}

bool MapPrinter::PrintVisibleMap()
{
    QString reason;
    if (!print(pageImage(), &reason)) {
        m_platform.message(QStringLiteral("The map was not printed!\n\n%1\n%2").arg(destination(), reason),
                           Platform::Buttons::Ok, Platform::Icon::Exclamation);
        m_map.reDraw();
        return false;
    }
    m_map.reDraw();
    return true;
}

QString MapPrinter::destination()
{
    QPrinter &p = printer();
    if (p.outputFormat() == QPrinter::PdfFormat)
        return QDir::toNativeSeparators(p.outputFileName());
    return p.printerName().isEmpty() ? QStringLiteral("(the default printer)") : p.printerName();
}

bool MapPrinter::print(const QImage &page, QString *reason)
{
    QPrinter &p = printer();
    const QString target = p.outputFormat() == QPrinter::PdfFormat ? p.outputFileName() : QString();
    // A PDF printer without a file name takes this direct path too.
    if (target.isEmpty())
        return paintOn(p, page, reason);

    // The PDF is written beside the file it replaces and takes its place
    // only when it is complete.
    const QFileInfo info(target);
    // The file shares the target's folder because rename() cannot cross file systems. For town.pdf
    // it is named .town-XXXXXX.pdf, with the X's replaced by unique characters.
    QTemporaryFile temporary(info.absolutePath() + QStringLiteral("/.") + info.completeBaseName()
                             + QStringLiteral("-XXXXXX.pdf"));
    if (!temporary.open()) {
        *reason = temporary.errorString();
        return false;
    }
    temporary.close();
    p.setOutputFileName(temporary.fileName());
    const bool painted = paintOn(p, page, reason);
    // Restored before the result is checked, since the printer is reused: otherwise the failure
    // message and the next print would use the temporary name.
    p.setOutputFileName(target);
    if (!painted)
        return false;
    // The PDF engine does not report failed writes (a full disk): a file
    // without its end mark is not complete.
    if (!completePdf(temporary.fileName())) {
        *reason = QStringLiteral("The PDF file could not be written completely; the disk may be full.");
        return false;
    }
    // A temporary file is private to its owner, and rename() keeps its permissions. It therefore
    // takes those of the file it replaces, or read and write for the owner and read for others
    // when there is none.
    const QFile::Permissions permissions = info.exists()
                                               ? info.permissions()
                                               : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
                                                     | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther;
    QFile::setPermissions(temporary.fileName(), permissions);
    // rename() replaces the old file in one step.
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(target).constData())
        != 0) {
        *reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Switched off only after the rename, so that the earlier failure returns still delete the
    // temporary file.
    temporary.setAutoRemove(false);
    return true;
}

bool MapPrinter::paintOn(QPrinter &printer, const QImage &page, QString *reason)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        *reason = QStringLiteral("The printer could not start the document.");
        return false;
    }
    // The painter's origin is the printable area's corner.
    const QRect printable(QPoint(0, 0), printer.pageRect(QPrinter::DevicePixel).size().toSize());
    paintPage(painter, page, printable);
    // end() is called explicitly because the painter's destructor could not report a failure to
    // finish.
    if (!painter.end()) {
        *reason = QStringLiteral("The document could not be finished.");
        return false;
    }
    return true;
}

} // namespace moravel
