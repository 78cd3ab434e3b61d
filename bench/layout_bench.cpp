// SPDX-License-Identifier: GPL-3.0-or-later
// The map layout on the largest city: the PDF layout of the whole 8000 x
// 6000 map (streets, regions, street titles, grid, captions and 32,767
// icons) beside the whole map as a bitmap file, with the SVG and a 150 dpi
// PNG of the same page for comparison, and the parts of the PDF's time.
//   cmake --build build --target bench-layout && QT_QPA_PLATFORM=offscreen build/bench/bench-layout
#include "benchcity.h"
#include "benchgoals.h"

#include "document/citydata.h"
#include "mapview/iconstamps.h"
#include "mapview/layoutmappicture.h"
#include "mapview/maplayoutprinter.h"
#include "mapview/mappictures.h"
#include "mapview/mapscene.h"
#include "mapview/mapview.h"
#include "regions/regionpainter.h"
#include "streets/streetpainter.h"
#include "streets/streettitlepainter.h"
#include "support/scriptedplatform.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using namespace moravel;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const BenchCity city(BenchCity::large());
    QTemporaryDir dir;
    const QString problem = city.error().isEmpty() ? city.writeIcons(dir.path()) : city.error();
    if (!problem.isEmpty()) {
        std::printf("cannot build the city: %s\n", qPrintable(problem));
        return 1;
    }
    CityData doc;
    city.fill(doc);
    doc.AppFolder = dir.path();
    doc.Options.grid = true;
    doc.Options.objectCaptions = true;
    doc.TitlesDirection = 1;

    ScriptedPlatform platform;
    MapView view(doc, platform);
    view.resize(1600, 1000);
    MapScene &scene = view.scene();
    StreetTitlePainter titles;
    RegionPainter regions;
    // As the subsystems register them, with their vector parts for the
    // vector files.
    scene.pipeline().add(
        RedrawSlot::StreetNetwork, QStringLiteral("street network"),
        [&doc](RenderTarget &t) { StreetPainter::DrawStreetNetwork(t, doc); },
        [&doc](VectorTarget &t) { StreetPainter::DrawStreetNetwork(t, doc); });
    scene.pipeline().add(
        RedrawSlot::Regions, QStringLiteral("regions"), [&](RenderTarget &t) { regions.DrawRegions(t.image, t.origin, doc); },
        [&](VectorTarget &t) { regions.DrawRegions(t, doc); });
    scene.pipeline().add(
        RedrawSlot::StreetTitles, QStringLiteral("street titles"), [&](RenderTarget &t) { titles.DrawStreetTitles(t, doc); },
        [&](VectorTarget &t) { titles.DrawStreetTitles(t, doc); });
    scene.canvas().setPicture(city.mapPicture());
    doc.MapType = 1;
    view.rebuildIcons();
    scene.reDraw();
    const QSize map = scene.mapSize();

    MapPictures pictures(platform, view);
    MapLayoutPrinter layout(platform, view);
    MapLayoutPrinter::Settings settings = layout.defaults();
    settings.area = MapLayoutPrinter::Area::Whole;
    const QString bmp = dir.filePath(QStringLiteral("whole.bmp"));
    const QString pdf = dir.filePath(QStringLiteral("layout.pdf"));
    const QString svg = dir.filePath(QStringLiteral("layout.svg"));
    const QString png = dir.filePath(QStringLiteral("layout.png"));

    qint64 pdfBytes = 0, svgBytes = 0;
    const double bitmap = median(timesMs(5, [&] { pictures.saveWholeMap(bmp); }, [&] { QFile::remove(bmp); }));
    const double pdfMs = median(timesMs(5, [&] { layout.writePdf(settings, pdf); }, [&] { QFile::remove(pdf); }));
    pdfBytes = QFileInfo(pdf).size();
    const double svgMs = median(timesMs(3, [&] { layout.writeSvg(settings, svg); }, [&] { QFile::remove(svg); }));
    svgBytes = QFileInfo(svg).size();
    const double pngMs = median(timesMs(3, [&] { layout.writePng(settings, png); }, [&] { QFile::remove(png); }));
    // The part the window shows, whose texts are large enough on the page
    // to come as vectors: what they cost beside the whole map's picture.
    MapLayoutPrinter::Settings shown = settings;
    shown.area = MapLayoutPrinter::Area::Visible;
    const double shownPdfMs = median(timesMs(5, [&] { layout.writePdf(shown, pdf); }, [&] { QFile::remove(pdf); }));
    const qint64 shownPdfBytes = QFileInfo(pdf).size();
    const double shownSvgMs = median(timesMs(3, [&] { layout.writeSvg(shown, svg); }, [&] { QFile::remove(svg); }));
    const qint64 shownSvgBytes = QFileInfo(svg).size();
    // The parts of the PDF: the map picture at 300 dpi on an A4 landscape
    // page (about 2900 pixels wide), and the page without its map picture
    // being rendered (its drawing and compression).
    const QRect whole(QPoint(0, 0), map);
    const QSize atPdf(2900, 2900 * map.height() / map.width());
    const double picture = median(timesMs(5, [&] { LayoutMapPicture::render(scene, whole, atPdf); }));
    const double fullSize = median(timesMs(3, [&] { scene.render(scene.canvas().image(), QPoint()); }));
    QImage band(map.width(), LayoutMapPicture::BandRows, QImage::Format_RGB32);
    const double bands = median(timesMs(3, [&] {
        for (int top = 0; top < map.height(); top += band.height())
            scene.render(band, QPoint(0, top));
    }));
    const double scaling = median(timesMs(3, [&] {
        for (int top = 0; top < map.height(); top += band.height()) {
            const QImage scaled = band.scaled(atPdf.width(), band.height() * atPdf.height() / map.height(),
                                              Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            Q_UNUSED(scaled);
        }
    }));
    const double stamping = median(timesMs(3, [&] {
        for (int top = 0; top < map.height(); top += band.height())
            IconStamps::stamp(scene.icons(), band, QPoint(0, top));
    }));
    scene.reDraw();

    if (!platform.messages().isEmpty())
        std::printf("messages: %s\n", qPrintable(platform.messages().join(QStringLiteral(" | "))));
    const double ratio = pdfMs / bitmap;
    std::printf("map %d x %d, %d icons, streets, regions, street titles, grid and captions:\n", map.width(),
                map.height(), doc.ObjectCount);
    std::printf("  whole map as BMP: %.0f ms median\n", bitmap);
    std::printf("  PDF layout of the whole map (A4, 300 dpi): %.0f ms median = %.2fx the bitmap (goal <= 3x), %.1f MB\n",
                pdfMs, ratio, pdfBytes / 1048576.0);
    std::printf("    the map picture alone, band by band, at %d x %d: %.0f ms (one full-size render %.0f ms)\n",
                atPdf.width(), atPdf.height(), picture, fullSize);
    std::printf("    the bands rendered alone %.0f ms, scaled alone %.0f ms, icons stamped alone %.0f ms\n", bands,
                scaling, stamping);
    std::printf("  SVG layout: %.0f ms, %.1f MB; PNG layout at 150 dpi: %.0f ms\n", svgMs, svgBytes / 1048576.0,
                pngMs);
    std::printf("  the visible %d x %d with vector streets, regions and texts: PDF %.0f ms, %.1f MB; SVG %.0f ms, "
                "%.1f MB\n",
                layout.mapRect(MapLayoutPrinter::Area::Visible).width(),
                layout.mapRect(MapLayoutPrinter::Area::Visible).height(), shownPdfMs, shownPdfBytes / 1048576.0,
                shownSvgMs, shownSvgBytes / 1048576.0);
    std::fflush(stdout);

    BenchGoals goals;
    goals.atMost(QStringLiteral("PDF layout of the whole map / whole-map bitmap"), ratio, 3, QStringLiteral("x"));
    QTextStream out(stdout);
    return goals.finish(out);
}
