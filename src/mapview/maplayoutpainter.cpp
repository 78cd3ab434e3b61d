// SPDX-License-Identifier: GPL-3.0-or-later
#include "maplayoutpainter.h"

#include "calibration.h"
#include "captionpainter.h"
#include "iconstamps.h"
#include "layoutmappicture.h"
#include "mapscene.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace moravel {

namespace {

// Sizes on the page, in millimetres.
constexpr double kMargin = 10;
constexpr double kTitleHeight = 12;
constexpr double kGap = 3;
constexpr double kLegendWidth = 45;
constexpr double kLegendRow = 7;
constexpr double kLegendIcon = 5;
// Height kept free under the map area. The scale bar needs 7 mm of it: 5 mm for the label above
// and 2 mm for the bar itself.
constexpr double kFooterHeight = 12;
constexpr double kBarHeight = 2;
constexpr double kArrowWidth = 8;
// With the 8 mm disc and the 2 mm it is moved down, 4 mm remain for the N below it.
constexpr double kArrowHeight = 14;
constexpr double kLine = 0.3;

// Sized in points, so the text keeps its physical size whatever the device's resolution.
QFont fontOf(double points, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// The largest rectangle of the proportions of `size` inside `area`, centred across but kept at the
// top: 100 x 200 in a 100 x 100 area gives 50 x 100, starting 25 from the left. Empty input gives
// an empty rectangle.
QRectF fitted(QSizeF size, const QRectF &area)
{
    if (size.isEmpty() || area.isEmpty())
        return QRectF();
    const QSizeF scaled = size.scaled(area.size(), Qt::KeepAspectRatio);
    return QRectF(area.left() + (area.width() - scaled.width()) / 2, area.top(), scaled.width(), scaled.height());
}

} // namespace

MapLayoutPainter::MapLayoutPainter(Content content) : m_content(std::move(content)) {}

// The longest round length (1, 2 or 5 times a power of ten) that fits into `longest`. With 10
// units per kilometre and 237 units of room, 23.7 km would fit; the power is 10, 50 is too long,
// so the bar shows 20 km.
double MapLayoutPainter::barKilometres(double unitsPerKm, double longest)
{
    // Written as a negated comparison so that NaN is turned away as well as zero and negative
    // values.
    if (!(unitsPerKm > 0) || !(longest > 0))
        return 0;
    const double most = longest / unitsPerKm;
    double power = std::pow(10.0, std::floor(std::log10(most)));
    for (;;) {
        for (double step : {5.0, 2.0, 1.0})
            if (step * power <= most * (1 + 1e-9))
                return step * power;
        // Reached only when rounding in the logarithm made the power larger than the length
        // itself; the next smaller one then fits.
        power /= 10;
    }
}

// The size at which a map caption would be read on the page, in points. A 12-pixel caption on a
// map 1000 pixels wide, drawn 500 units wide at 96 dpi, comes to 12 * 0.5 * 72 / 96 = 4.5 points.
double MapLayoutPainter::mapTextPoints(const Parts &parts, double dpi) const
{
    if (m_content.mapRect.isEmpty() || !(dpi > 0))
        return 0;
    const double unitsPerMapPixel = parts.map.width() / m_content.mapRect.width();
    return CaptionPainter::captionFont().pixelSize() * unitsPerMapPixel * 72.0 / dpi;
}

QString MapLayoutPainter::kilometresText(double km)
{
    return QString::number(km, 'g', 6) + QStringLiteral(" km");
}

// Computes positions without drawing, in the units of `page`. Title and footer take their strips
// first, the legend then takes its column from the right, and the map gets what is left. On A4
// landscape with a legend that is 229 x 160 mm.
MapLayoutPainter::Parts MapLayoutPainter::place(const QRectF &page, double unitsPerMm) const
{
    const double mm = unitsPerMm;
    Parts parts;
    const QRectF inner = page.adjusted(kMargin * mm, kMargin * mm, -kMargin * mm, -kMargin * mm);
    parts.title = QRectF(inner.left(), inner.top(), inner.width(), kTitleHeight * mm);
    const QRectF footer(inner.left(), inner.bottom() - kFooterHeight * mm, inner.width(), kFooterHeight * mm);

    QRectF mapArea(inner.left(), parts.title.bottom() + kGap * mm, inner.width(),
                   footer.top() - kGap * mm - (parts.title.bottom() + kGap * mm));
    if (!m_content.legend.isEmpty()) {
        parts.legend = QRectF(inner.right() - kLegendWidth * mm, mapArea.top(), kLegendWidth * mm, mapArea.height());
        mapArea.setRight(parts.legend.left() - kGap * mm);
        // A heading row, then as many entries as fit; a last row counts the rest.
        const int rows = qMax(0, int(parts.legend.height() / (kLegendRow * mm)) - 1);
        const int count = int(m_content.legend.size());
        // A legend 160 mm high holds 22 rows, one of them the heading. So 21 entries all fit,
        // while 22 entries show 20 and leave the last row for "and 2 more".
        parts.legendRows = count <= rows ? count : qMax(0, rows - 1);
    }
    parts.map = fitted(QSizeF(m_content.mapRect.size()), mapArea);
    if (parts.map.isEmpty())
        return parts;

    const double unitsPerKm = PixelsPerKilometre * parts.map.width() / m_content.mapRect.width();
    // At most 40% of the map's width; as neighbouring steps differ by a factor of 2.5 at most, the
    // bar is never shorter than about 16% of it.
    parts.barKilometres = barKilometres(unitsPerKm, parts.map.width() * 0.4);
    const double barLength = parts.barKilometres * unitsPerKm;
    // The bar and the date right under the map, whatever its proportions.
    const double footerTop = parts.map.bottom() + kGap * mm;
    parts.scaleBar = QRectF(parts.map.left(), footerTop + 5 * mm, barLength, kBarHeight * mm);
    const double right = parts.legend.isEmpty() ? parts.map.right() : parts.legend.right();
    // Starts at the middle of the map, while the bar ends at 40% at the latest; the gap between
    // them is for the kilometre label.
    parts.date = QRectF(parts.map.left() + parts.map.width() / 2, footerTop, right - parts.map.left() - parts.map.width() / 2,
                        footer.height());

    if (m_content.north)
        parts.north = QRectF(parts.map.right() - (kGap + kArrowWidth) * mm, parts.map.top() + kGap * mm,
                             kArrowWidth * mm, kArrowHeight * mm);
    return parts;
}

// `page` has to be in units of the device's logical resolution, since millimetres and font sizes
// are converted with that. The painter's state is restored at the end, and the positions used are
// returned.
MapLayoutPainter::Parts MapLayoutPainter::paint(QPainter &painter, MapScene &scene, const QRectF &page) const
{
    QPaintDevice *device = painter.device();
    const double mm = (device ? device->logicalDpiX() : 96) / 25.4;
    const Parts parts = place(page, mm);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPen line(Qt::black, kLine * mm);

    painter.setPen(Qt::black);
    painter.setFont(fontOf(18, true));
    painter.drawText(parts.title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_content.title);

    if (!parts.map.isEmpty()) {
        // As many picture pixels as the device has in that place, never more
        // than the map part itself has.
        const QSize pixels = painter.deviceTransform().mapRect(parts.map).size().toSize();
        // An inverted map inverts every layer's pixels, which vectors cannot
        // follow, and a map shown too small for its texts to be read gains
        // nothing from them but a file many times the size: either stays
        // one picture.
        const bool vectors = m_content.vectors && !scene.invertMap()
                             && mapTextPoints(parts, device ? device->logicalDpiX() : 96) >= MinVectorTextPoints;
        const QImage map = LayoutMapPicture::render(scene, m_content.mapRect, pixels, vectors);
        painter.drawImage(parts.map, map);
        if (vectors) {
            // Map pixels onto the map's place, as the picture is drawn.
            painter.save();
            // Symbols and texts reaching over the map's edge must not spill onto the page.
            // Intersecting keeps a clip the caller has set.
            painter.setClipRect(parts.map, Qt::IntersectClip);
            painter.translate(parts.map.topLeft());
            painter.scale(parts.map.width() / m_content.mapRect.width(), parts.map.height() / m_content.mapRect.height());
            // The steps apply to a point in reverse order. With a map part from x = 1000, 2000
            // wide, drawn 400 units wide at 50, map x 1500 becomes 500, then 100, then 150 on the
            // page.
            painter.translate(-QPointF(m_content.mapRect.topLeft()));
            scene.renderVectors(painter, m_content.mapRect);
            IconStamps::paint(scene.icons(), painter, m_content.mapRect);
            // Before the frame is drawn, or the clip would cut off the outer half of its line and
            // the scale would change its width.
            painter.restore();
        }
        QPainterPath frame;
        frame.addRect(parts.map);
        painter.strokePath(frame, line);

        // The bar as one filled path: a vector on every device, no
        // antialiased edge that makes its length unclear on a picture.
        painter.setRenderHint(QPainter::Antialiasing, false);
        QPainterPath bar;
        bar.addRect(parts.scaleBar);
        painter.fillPath(bar, Qt::black);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(fontOf(9));
        const double labelHeight = 4 * mm;
        const QRectF labels(parts.scaleBar.left(), parts.scaleBar.top() - labelHeight - 0.5 * mm,
                            parts.scaleBar.width(), labelHeight);
        painter.drawText(labels, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("0"));
        const QString km = kilometresText(parts.barKilometres);
        // Measured for this device and with the font just set, as the text's width in device units
        // depends on both.
        const double kmWidth = QFontMetricsF(painter.font(), device).horizontalAdvance(km);
        painter.drawText(QRectF(parts.scaleBar.right() + mm, parts.scaleBar.top() - mm, kmWidth + mm,
                                parts.scaleBar.height() + 2 * mm),
                         Qt::AlignLeft | Qt::AlignVCenter, km);
    }

    // Set again because the block above, which also sets it, is skipped when the map has no place.
    painter.setFont(fontOf(9));
    painter.drawText(parts.date, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, m_content.date);

    if (!parts.legend.isEmpty()) {
        const double row = kLegendRow * mm;
        painter.setFont(fontOf(11, true));
        painter.drawText(QRectF(parts.legend.left(), parts.legend.top(), parts.legend.width(), row),
                         Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Legend"));
        painter.setFont(fontOf(9));
        double y = parts.legend.top() + row;
        // `y` moves along with `i`, so after the loop it stands at the row for the count of the
        // remaining entries.
        for (int i = 0; i < parts.legendRows; ++i, y += row) {
            const MapLegend::Entry &entry = m_content.legend.at(i);
            const QRectF box(parts.legend.left(), y + (row - kLegendIcon * mm) / 2, kLegendIcon * mm,
                             kLegendIcon * mm);
            // An entry without an icon leaves its box blank, so the names stay aligned.
            if (!entry.icon.isNull())
                painter.drawImage(fitted(QSizeF(entry.icon.size()), box), entry.icon);
            const QRectF text(box.right() + 2 * mm, y, parts.legend.right() - box.right() - 2 * mm, row);
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             painter.fontMetrics().elidedText(entry.name, Qt::ElideRight, int(text.width())));
        }
        const int rest = int(m_content.legend.size()) - parts.legendRows;
        if (rest > 0)
            painter.drawText(QRectF(parts.legend.left(), y, parts.legend.width(), row), Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("and %1 more").arg(rest));
    }

    if (!parts.north.isEmpty()) {
        // An arrowhead over a white disc, turned to where north lies, and N.
        const QRectF r = parts.north;
        painter.save();
        // The origin moves to the disc's centre, so the disc and arrow are given relative to it
        // and the arrow turns around it.
        painter.translate(r.center().x(), r.top() + r.width() / 2 + 2 * mm);
        painter.setPen(line);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(0, 0), r.width() / 2, r.width() / 2);
        // Clockwise degrees, applied after the disc and before the arrow. The path below points
        // straight up at 0, its tip half a millimetre inside the disc.
        painter.rotate(*m_content.north);
        QPainterPath arrow;
        arrow.moveTo(0, -r.width() / 2 + 0.5 * mm);
        arrow.lineTo(r.width() / 4, r.width() / 3);
        arrow.lineTo(0, r.width() / 6);
        arrow.lineTo(-r.width() / 4, r.width() / 3);
        arrow.closeSubpath();
        painter.fillPath(arrow, Qt::black);
        // Takes back the turn and the shift, so the N stays upright under the disc whatever the
        // direction.
        painter.restore();
        painter.setFont(fontOf(10, true));
        painter.drawText(QRectF(r.left(), r.top() + r.width() + 2 * mm, r.width(), r.height() - r.width() - 2 * mm),
                         Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("N"));
    }
    painter.restore();
    return parts;
}

} // namespace moravel
