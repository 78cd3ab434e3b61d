// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "maplayoutpainter.h"

#include <QImage>
#include <QObject>
#include <QPageLayout>
#include <QPageSize>

#include <memory>

class QAction;
class QPaintDevice;
class QPrinter;

namespace moravel {

class MapView;
class Platform;

// File > "Print Layout...": the map as a page with title, scale bar,
// legend, date and north arrow, to the printer, a PDF, an SVG or a PNG
// file. The map comes from the scene's renderer; the furniture from
// MapLayoutPainter, the same on every device. Files are written through
// SafeWrite, so a failed write keeps the file that was there. Owned by the
// navigator subsystem, beside Print.
class MapLayoutPrinter : public QObject
{
    Q_OBJECT
public:
    enum class Area { Visible, Whole };
    struct Settings
    {
        Area area = Area::Visible;
        QString title;
        QPageSize::PageSizeId pageSize = QPageSize::A4;
        QPageLayout::Orientation orientation = QPageLayout::Landscape;
        int pictureDpi = 150;  // the PNG's resolution
    };
    // Vector files carry the map picture at this resolution.
    static constexpr int PdfDpi = 300;
    static constexpr int SvgDpi = 150;

    MapLayoutPrinter(Platform &platform, MapView &map, QObject *parent = nullptr);
    ~MapLayoutPrinter() override;

    QAction *mnPrintLayout() const { return m_mnPrintLayout; }
    // The dialog with its preview.
    void mnPrintLayout_Click();

    // The visible map, the city title.
    Settings defaults() const;
    // The part of the map shown: what the viewport shows of the map, or all of it.
    QRect mapRect(Area area) const;
    MapLayoutPainter::Content content(const Settings &settings) const;

    // The page at `dpi` as a picture (the preview, the PNG).
    QImage picture(const Settings &settings, int dpi);
    QByteArray pdf(const Settings &settings);
    QByteArray svg(const Settings &settings);

    // Each says "The layout was not saved!" with the path and the reason
    // when the file cannot be written.
    bool writePdf(const Settings &settings, const QString &path);
    bool writeSvg(const Settings &settings, const QString &path);
    bool writePng(const Settings &settings, const QString &path);
    // The printer chooser, then the page; "The layout was not printed!" when
    // the printer could not start.
    bool print(const Settings &settings);
    // Asks for a file name of the kind and writes it; false when cancelled or failed.
    bool savePdfAs(const Settings &settings);
    bool saveSvgAs(const Settings &settings);
    bool savePngAs(const Settings &settings);

    // The printer print() sets up and asks for; made on first use.
    QPrinter &printer();

private:
    QPageLayout pageLayout(const Settings &settings) const;
    // `vectors`: the vector files, whose streets, regions and texts are
    // paths and text over the map picture.
    void paintPage(QPainter &painter, const Settings &settings, const QRectF &page, bool vectors = false);
    bool save(const QString &path, const QByteArray &bytes);
    void notSaved(const QString &path, const QString &reason);
    QString askFile(const QString &filter, const QString &title, const QString &extension);

    Platform &m_platform;
    MapView &m_map;
    QAction *m_mnPrintLayout;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace moravel
