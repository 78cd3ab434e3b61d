// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QObject>
#include <QRect>

#include <memory>

class QAction;
class QPainter;
class QPrinter;

namespace moravel {

class MapView;
class Platform;

// File > "Print" (`mnPrint`): what the viewport shows, with the icons, on
// one landscape page, fitted to the printable area. One printer serves the
// whole run, so the user's choices in the print dialog stay; its "Print to
// File (PDF)" writes a PDF. Owned by the navigator subsystem.
class MapPrinter : public QObject
{
    Q_OBJECT
public:
    MapPrinter(Platform &platform, MapView &map, QObject *parent = nullptr);
    ~MapPrinter() override;

    QAction *mnPrint() const { return m_mnPrint; }
    // Made on first use.
    QPrinter &printer();

    // Landscape, the print dialog, and on OK PrintVisibleMap.
    void mnPrint_Click();
    // Prints the page image; says "The map was not printed!" when the
    // printer could not start or the file could not be written (an existing
    // PDF then stays as it was). Ends with a reDraw either way.
    bool PrintVisibleMap();
    // The viewport's part of the canvas at the viewport's size, the visible
    // icons stamped into it (the canvas keeps none), the canvas colour where
    // the map does not reach.
    QImage pageImage();
    // The image as large as fits into `printable` with its proportions kept,
    // at the area's top left; a painter on a printer or on a picture alike.
    static void paintPage(QPainter &painter, const QImage &image, const QRect &printable);

private:
    bool print(const QImage &page, QString *reason);
    bool paintOn(QPrinter &printer, const QImage &page, QString *reason);
    QString destination();

    Platform &m_platform;
    MapView &m_map;
    QAction *m_mnPrint;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace moravel
