// SPDX-License-Identifier: GPL-3.0-or-later
#include "regionpainter.h"

#include "regionrules.h"
#include "regionscan.h"

#include "document/citydata.h"
#include "mapview/mapcanvas.h"
#include "mapview/mapvariants.h"
#include "mapview/redrawpipeline.h"
#include "mapview/vectortext.h"
#include "mapview/segmentclip.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace moravel {

namespace {

// Corners beyond this are clipped before the painter sees them.
constexpr qint64 kPainterRange = 1 << 20;
// Rows filled together by DrawRegions.
constexpr qint64 kBand = 32;

// Draws on a 32-bit image; other formats go through a 32-bit copy.
template <typename F>
void on32Bit(QImage &target, F draw)
{
    if (target.isNull())
        return;
    const QImage::Format format = target.format();
    if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied) {
        draw(target);
        return;
    }
    QImage work = target.convertToFormat(QImage::Format_RGB32);
    draw(work);
    target = work.convertToFormat(format);
}

struct CopyPen
{
    QRgb pen;
    void operator()(QRgb &d) const { d = pen; }
};

struct MergePenNot
{
    QRgb pen;
    void operator()(QRgb &d) const { d = (pen | ~d) | 0xff000000; }
};

struct OtherOp
{
    RasterOp::Mode mode;
    QRgb pen;
    void operator()(QRgb &d) const { d = RasterOp::combine(mode, pen, d); }
};

// The columns of a row a style inks, as residues of the map x modulo 8 (or
// the whole row). Hatches are lined up with the map, so the pattern does
// not shift between the canvas, a printed page and a picture.
struct RowPattern
{
    bool full = false;
    int count = 0;
    int residue[2] = {0, 0};
};

RowPattern patternOf(int style, qint64 y)
{
    RowPattern p;
    const int ry = int(y & 7);
    switch (style) {
    case 0: p.full = true; break;                       // solid
    case 2: p.full = ry == 0; break;                    // horizontal lines
    case 3: p.count = 1; p.residue[0] = 0; break;       // vertical lines
    case 4: p.count = 1; p.residue[0] = (8 - ry) & 7; break;  // rising to the right: x + y = 0 (mod 8)
    case 5: p.count = 1; p.residue[0] = ry; break;      // falling to the right: x - y = 0 (mod 8)
    case 6:                                             // cross
        p.full = ry == 0;
        p.count = 1;
        p.residue[0] = 0;
        break;
    case 7:  // diagonal cross; where both diagonals meet, the pixel is inked once
        p.residue[0] = (8 - ry) & 7;
        p.residue[1] = ry;
        p.count = p.residue[0] == p.residue[1] ? 1 : 2;
        break;
    default: break;  // transparent, or no such style
    }
    return p;
}

// Rows `from`..`to` of the map (within the image's).
template <typename Op>
void fillRows(QImage &target, QPoint origin, const RegionScan &scan, int style, Op op, qint64 from, qint64 to)
{
    const qint64 w = target.width(), h = target.height();
    const qint64 ox = origin.x(), oy = origin.y();
    uchar *bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    scan.forEachRow(qMax(from, oy), qMin(to, oy + h - 1), [&](qint64 y, const std::vector<RegionScan::Span> &spans) {
        const RowPattern pattern = patternOf(style, y);
        if (!pattern.full && pattern.count == 0)
            return;
        QRgb *row = reinterpret_cast<QRgb *>(bits + (y - oy) * stride);
        for (const RegionScan::Span &s : spans) {
            const qint64 a = qMax(s.from, ox), b = qMin(s.to, ox + w);
            if (a >= b)
                continue;
            if (pattern.full) {
                for (qint64 x = a; x < b; ++x)
                    op(row[x - ox]);
                continue;
            }
            // Map columns a.. whose residue modulo 8 is inked.
            for (int k = 0; k < pattern.count; ++k)
                for (qint64 x = a + ((pattern.residue[k] - a) & 7); x < b; x += 8)
                    op(row[x - ox]);
        }
    });
}

} // namespace

QColor RegionPainter::fillColour(BgrColor colour)
{
    return colour == 0 ? QColor(150, 220, 150) : MapCanvas::fromBgr(colour);
}

RasterOp::Mode RegionPainter::modeFor(int mapType)
{
    return mapType == MapVariants::Simple ? RasterOp::Copy : RasterOp::MergePenNot;
}

bool RegionPainter::fills(int style)
{
    return style >= 0 && style < RegionRules::FillStyleCount && style != 1;
}

QRect RegionPainter::fillArea(const Region &region)
{
    const OneBased<MapPoint> &c = region.rPoints;
    if (c.upper() < 1)
        return QRect();
    qint64 x0 = c[1].x, x1 = x0, y0 = c[1].y, y1 = y0;
    for (int k = 2; k <= c.upper(); ++k) {
        x0 = qMin<qint64>(x0, c[k].x);
        x1 = qMax<qint64>(x1, c[k].x);
        y0 = qMin<qint64>(y0, c[k].y);
        y1 = qMax<qint64>(y1, c[k].y);
    }
    // Far corners are kept where a rectangle's sums cannot overflow; the
    // canvas lies well inside.
    static constexpr qint64 reach = 1 << 29;
    const auto near = [](qint64 v) { return int(qBound(-reach, v, reach)); };
    return QRect(QPoint(near(x0), near(y0)), QPoint(near(x1), near(y1)));
}

void RegionPainter::fill(QImage &target, QPoint origin, const RegionScan &scan, int style, QRgb pen,
                         RasterOp::Mode mode)
{
    fillBand(target, origin, scan, style, pen, mode, std::numeric_limits<qint64>::min(),
             std::numeric_limits<qint64>::max());
}

void RegionPainter::fillBand(QImage &target, QPoint origin, const RegionScan &scan, int style, QRgb pen,
                             RasterOp::Mode mode, qint64 from, qint64 to)
{
    if (!fills(style) || scan.isEmpty() || target.isNull() || target.depth() != 32)
        return;
    pen |= 0xff000000;
    if (mode == RasterOp::Copy)
        fillRows(target, origin, scan, style, CopyPen{pen}, from, to);
    else if (mode == RasterOp::MergePenNot)
        fillRows(target, origin, scan, style, MergePenNot{pen}, from, to);
    else
        fillRows(target, origin, scan, style, OtherOp{mode, pen}, from, to);
}

void RegionPainter::outline(QImage &target, QPoint origin, const Region &region, QColor colour, RasterOp::Mode mode)
{
    const OneBased<MapPoint> &c = region.rPoints;
    const int n = c.upper();
    QPainter p(&target);
    RasterOp::apply(p, mode);
    p.setPen(QPen(colour, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.translate(-origin);
    bool near = true;
    for (int i = 1; i <= n && near; ++i)
        near = std::llabs(qint64(c[i].x) - origin.x()) < kPainterRange
               && std::llabs(qint64(c[i].y) - origin.y()) < kPainterRange;
    if (near) {
        if (n == 1) {
            p.drawPoint(c[1].x, c[1].y);
        } else if (n == 2) {
            // The painter leaves a flat-capped line's last pixel out.
            p.drawLine(c[1].x, c[1].y, c[2].x, c[2].y);
            if (c[2].x != c[1].x || c[2].y != c[1].y)
                p.drawPoint(c[2].x, c[2].y);
        } else {
            QPolygon polygon(n);
            for (int i = 1; i <= n; ++i)
                polygon.setPoint(i - 1, c[i].x, c[i].y);
            p.drawPolygon(polygon);
        }
        return;
    }
    // Far corners: only the parts of the edges near the image are drawn.
    const QRectF box = QRectF(QPointF(origin), QSizeF(target.size())).adjusted(-4, -4, 4, 4);
    const int edges = n == 2 ? 1 : n;
    for (int i = 1; i <= edges; ++i) {
        const MapPoint &from = c[i], &to = c[i == n ? 1 : i + 1];
        QPointF a(from.x, from.y), b(to.x, to.y);
        if (n == 1) {
            if (box.contains(a))
                p.drawPoint(a);
            break;
        }
        if (SegmentClip::clip(a, b, box))
            p.drawLine(QLineF(a, b));
    }
}

void RegionPainter::drawOne(QImage &target, QPoint origin, const Region &region, bool outlined, RasterOp::Mode mode)
{
    if (region.rPoints.upper() < 1)
        return;
    const QColor colour = fillColour(region.rColor);
    fill(target, origin, RegionScan(region.rPoints), region.rFillStyle, colour.rgb(), mode);
    if (outlined)
        outline(target, origin, region, colour, mode);
}

void RegionPainter::DrawRegion(QImage &target, QPoint origin, const Region &region, bool outlined, int mapType)
{
    on32Bit(target, [&](QImage &image) { drawOne(image, origin, region, outlined, modeFor(mapType)); });
}

bool RegionPainter::refreshEntry(const Region &region, Entry &e)
{
    const OneBased<MapPoint> &corners = region.rPoints;
    const OneBased<MapPoint> &kept = e.corners;
    // The same data: one pointer comparison (slot 0 always exists). Equal
    // contents in new data: shared again, so the next look is cheap too.
    const bool sharedCorners = e.known && kept.upper() == corners.upper() && &kept[0] == &corners[0];
    const bool sharedTitle = e.known && e.title.size() == region.rTitle.size()
                             && e.title.constData() == region.rTitle.constData();
    if (sharedCorners && sharedTitle)
        return false;
    if (e.known && kept.upper() == corners.upper() && e.title.size() == region.rTitle.size()
        && (sharedCorners || kept == corners) && (sharedTitle || e.title == region.rTitle)) {
        e.corners = corners;
        e.title = region.rTitle;
        return false;
    }
    const Entry before = e;
    e.corners = corners;
    e.title = region.rTitle;
    e.known = true;
    const int n = corners.upper();
    e.empty = n < 1;
    e.titled = false;
    if (e.empty)
        return before.known != e.known || !before.empty;
    e.x0 = e.x1 = corners[1].x;
    e.y0 = e.y1 = corners[1].y;
    for (int k = 2; k <= n; ++k) {
        e.x0 = qMin<qint64>(e.x0, corners[k].x);
        e.x1 = qMax<qint64>(e.x1, corners[k].x);
        e.y0 = qMin<qint64>(e.y0, corners[k].y);
        e.y1 = qMax<qint64>(e.y1, corners[k].y);
    }
    RegionRules::TitlePoint(region, &e.cx, &e.cy);
    // A crescent's centre lies outside: no title.
    e.titled = !region.rTitle.isEmpty() && RegionRules::PointInRegion(region, e.cx, e.cy);
    e.advance = e.titled ? m_titles.textAdvance(region.rTitle) : 0;
    return !before.known || before.empty || before.y0 != e.y0 || before.y1 != e.y1 || before.cy != e.cy
           || before.titled != e.titled;
}

void RegionPainter::refresh(const CityData &doc)
{
    const size_t count = size_t(qMax(doc.Regions.upper(), 0)) + 1;
    if (m_entries.size() != count) {
        m_entries.resize(count);
        m_seen.assign(count, 0);
        m_query = 0;
        m_bandsStale = true;
    }
    for (int i = 1; i < int(count); ++i)
        if (refreshEntry(doc.Regions[i], m_entries[size_t(i)]))
            m_bandsStale = true;
    if (m_bandsStale)
        rebuildBands();
}

void RegionPainter::rebuildBands()
{
    m_bandsStale = false;
    m_fillBands.clear();
    m_titleBands.clear();
    qint64 top = std::numeric_limits<qint64>::max(), bottom = std::numeric_limits<qint64>::min();
    for (size_t i = 1; i < m_entries.size(); ++i) {
        const Entry &e = m_entries[i];
        if (e.empty)
            continue;
        top = qMin(top, qMin(e.y0, qint64(e.cy)));
        bottom = qMax(bottom, qMax(e.y1, qint64(e.cy)));
    }
    if (top > bottom)
        return;
    // Bands of 128 rows, fewer and taller for regions spread far apart.
    constexpr qint64 kRows = 128, kMostBands = 4096;
    m_bandTop = top;
    m_bandHeight = qMax(kRows, (bottom - top) / kMostBands + 1);
    const size_t bands = size_t((bottom - top) / m_bandHeight + 1);
    m_fillBands.resize(bands);
    m_titleBands.resize(bands);
    for (size_t i = 1; i < m_entries.size(); ++i) {
        const Entry &e = m_entries[i];
        if (e.empty)
            continue;
        for (qint64 b = (e.y0 - top) / m_bandHeight; b <= (e.y1 - top) / m_bandHeight; ++b)
            m_fillBands[size_t(b)].push_back(int(i));
        if (e.titled)
            m_titleBands[size_t((e.cy - top) / m_bandHeight)].push_back(int(i));
    }
}

const std::vector<int> &RegionPainter::regionsIn(const std::vector<std::vector<int>> &bands, qint64 from, qint64 to)
{
    m_found.clear();
    if (bands.empty() || to < m_bandTop)
        return m_found;
    const qint64 last = qint64(bands.size()) - 1;
    const qint64 b0 = qMax<qint64>(0, (qMax(from, m_bandTop) - m_bandTop) / m_bandHeight);
    const qint64 b1 = qMin(last, (to - m_bandTop) / m_bandHeight);
    if (b0 > b1)
        return m_found;
    if (++m_query == 0) {
        std::fill(m_seen.begin(), m_seen.end(), 0);
        m_query = 1;
    }
    for (qint64 b = b0; b <= b1; ++b)
        for (int i : bands[size_t(b)])
            if (m_seen[size_t(i)] != m_query) {
                m_seen[size_t(i)] = m_query;
                m_found.push_back(i);
            }
    // The regions' own order: the raster operations and overlapping titles need it.
    if (b1 > b0)
        std::sort(m_found.begin(), m_found.end());
    return m_found;
}

// Each title that may show in the map part `near`, with its box's top left
// corner on the map: `draw(left, top, title, colour)`. The kept places must
// be fresh (refresh).
template <typename F>
void RegionPainter::forEachTitle(const QRect &near, const CityData &doc, F draw)
{
    const qint64 h = m_titles.textHeight();
    const qint64 top = near.top() - 2 * h, bottom = qint64(near.top()) + near.height() + 2 * h;
    const std::vector<int> titled = regionsIn(m_titleBands, top, bottom);
    for (int i : titled) {
        const Region &r = doc.Regions[i];
        const Entry &e = m_entries[size_t(i)];
        const qint32 cx = e.cx, cy = e.cy;
        if (cy < top || cy > bottom)
            continue;  // too far above or below to show
        const double advance = e.advance;
        if (cx + advance / 2 + 2 * h < near.left() || cx - advance / 2 - 2 * h > qint64(near.left()) + near.width())
            continue;  // too far left or right to show
        draw(qint64(std::floor(cx - advance / 2 + 0.5)), qint64(std::floor(cy - h / 2.0 + 0.5)), r.rTitle,
             MapCanvas::fromBgr(r.rColor));
    }
}

void RegionPainter::drawTitles(QImage &target, QPoint origin, const CityData &doc)
{
    forEachTitle(QRect(origin, target.size()), doc,
                 [&](qint64 left, qint64 top, const QString &title, QColor colour) {
                     m_titles.drawTitle(target, left - origin.x(), top - origin.y(), title, colour.rgb());
                 });
}

// The fills go down the image band by band, each band taking the regions
// that cross it in their order: the rows being written stay in the
// processor's cache, and every pixel still sees the regions one after the
// other, as the raster operation needs.
void RegionPainter::fillVisible(QImage &target, QPoint origin, const CityData &doc)
{
    struct Fill
    {
        RegionScan scan;
        int style;
        QRgb pen;
    };
    const qint64 top = origin.y(), bottom = top + target.height() - 1;
    const qint64 left = origin.x(), right = left + target.width() - 1;
    std::vector<Fill> fills;
    for (int i : regionsIn(m_fillBands, top - 1, bottom + 1)) {
        const Region &r = doc.Regions[i];
        const Entry &e = m_entries[size_t(i)];
        if (!r.rVisible || e.empty || !RegionPainter::fills(r.rFillStyle))
            continue;
        // The corners' box first: most regions miss a part of the map, and
        // the fill covers no pixel outside that box.
        if (e.y1 < top || e.y0 > bottom + 1 || e.x1 < left || e.x0 > right + 1)
            continue;
        RegionScan scan(r.rPoints);
        if (scan.isEmpty() || scan.lastRow() < top || scan.firstRow() > bottom)
            continue;
        fills.push_back(Fill{std::move(scan), r.rFillStyle, fillColour(r.rColor).rgb()});
    }
    const RasterOp::Mode mode = modeFor(doc.MapType);
    for (qint64 band = top; band <= bottom; band += kBand) {
        const qint64 last = qMin(bottom, band + kBand - 1);
        for (const Fill &f : fills)
            if (f.scan.lastRow() >= band && f.scan.firstRow() <= last)
                fillBand(target, origin, f.scan, f.style, f.pen, mode, band, last);
    }
}

void RegionPainter::DrawRegions(QImage &target, QPoint origin, const CityData &doc)
{
    refresh(doc);
    on32Bit(target, [&](QImage &image) {
        fillVisible(image, origin, doc);
        drawTitles(image, origin, doc);
    });
}

namespace {

// The hatch lines of a style as families of parallel lines through the
// centres of the pixels the scan-line fill inks: n.p = offset + 8 k.
struct Hatch
{
    QPointF normal;
    double offset;
};

QList<Hatch> hatchesOf(int style)
{
    const Hatch horizontal{{0, 1}, 0.5}, vertical{{1, 0}, 0.5};
    const Hatch rising{{1, 1}, 1}, falling{{1, -1}, 0};  // x + y = 0 and x - y = 0 (mod 8)
    switch (style) {
    case 2: return {horizontal};
    case 3: return {vertical};
    case 4: return {rising};
    case 5: return {falling};
    case 6: return {horizontal, vertical};
    case 7: return {rising, falling};
    default: return {};
    }
}

// The pieces of each line of `hatch` inside the polygon, under the even-odd
// rule, as one path of segments.
QPainterPath hatchPath(const QPolygonF &polygon, const Hatch &hatch, const QRectF &within)
{
    QPainterPath path;
    const QPointF n = hatch.normal, u(-n.y(), n.x());
    const double nn = QPointF::dotProduct(n, n);
    const auto along = [&](QPointF p) { return QPointF::dotProduct(n, p); };
    double low = along(polygon.first()), high = low;
    for (const QPointF &p : polygon) {
        low = std::min(low, along(p));
        high = std::max(high, along(p));
    }
    // Only the lines that can cross `within`.
    double wl = std::numeric_limits<double>::max(), wh = std::numeric_limits<double>::lowest();
    for (const QPointF &corner : {within.topLeft(), within.topRight(), within.bottomLeft(), within.bottomRight()}) {
        wl = std::min(wl, along(corner));
        wh = std::max(wh, along(corner));
    }
    low = std::max(low, wl);
    high = std::min(high, wh);
    const qint64 first = qint64(std::ceil((low - hatch.offset) / 8)), last = qint64(std::floor((high - hatch.offset) / 8));
    std::vector<double> cuts;
    for (qint64 k = first; k <= last; ++k) {
        const double c = hatch.offset + 8.0 * double(k);
        cuts.clear();
        for (qsizetype i = 0; i < polygon.size(); ++i) {
            const QPointF a = polygon.at(i), b = polygon.at((i + 1) % polygon.size());
            const double fa = along(a) - c, fb = along(b) - c;
            if ((fa < 0) == (fb < 0))
                continue;
            const QPointF p = a + (b - a) * (fa / (fa - fb));
            cuts.push_back(QPointF::dotProduct(u, p));
        }
        std::sort(cuts.begin(), cuts.end());
        for (size_t j = 0; j + 1 < cuts.size(); j += 2) {
            path.moveTo(n * (c / nn) + u * (cuts[j] / nn));
            path.lineTo(n * (c / nn) + u * (cuts[j + 1] / nn));
        }
    }
    return path;
}

} // namespace

void RegionPainter::DrawRegions(VectorTarget &target, const CityData &doc)
{
    refresh(doc);
    QPainter &p = target.painter;
    p.save();
    // Over a map picture the canvas combines the fill with the picture,
    // which keeps showing; a page has no such operation, so a solid fill
    // lets it show through half.
    const bool overPicture = modeFor(doc.MapType) != RasterOp::Copy;
    for (int i = 1; i <= doc.Regions.upper(); ++i) {
        const Region &r = doc.Regions[i];
        if (!r.rVisible || r.rPoints.upper() < 1 || !fills(r.rFillStyle))
            continue;
        QPolygonF polygon;
        for (int k = 1; k <= r.rPoints.upper(); ++k)
            polygon << QPointF(r.rPoints[k].x, r.rPoints[k].y);
        if (!polygon.boundingRect().intersects(QRectF(target.mapRect)))
            continue;
        const QColor colour = fillColour(r.rColor);
        if (r.rFillStyle == 0) {
            QPainterPath path;
            path.setFillRule(Qt::OddEvenFill);
            path.addPolygon(polygon);
            path.closeSubpath();
            p.setOpacity(overPicture ? 0.5 : 1.0);
            p.fillPath(path, colour);
            p.setOpacity(1.0);
            continue;
        }
        const QRectF within = QRectF(target.mapRect).adjusted(-1, -1, 1, 1);
        QPainterPath lines;
        for (const Hatch &hatch : hatchesOf(r.rFillStyle))
            lines.addPath(hatchPath(polygon, hatch, within));
        if (!lines.isEmpty())
            p.strokePath(lines, QPen(colour, 1, Qt::SolidLine, Qt::FlatCap));
    }
    QFont font = RegionTitlePainter::titleFont();
    font.setStyleStrategy(QFont::PreferDefault);  // hard edges are for the canvas's pixels
    const int ascent = QFontMetrics(RegionTitlePainter::titleFont()).ascent();
    {
        VectorText text(p, font);
        forEachTitle(target.mapRect, doc, [&](qint64 left, qint64 top, const QString &title, QColor colour) {
            text.setColour(colour);
            text.add(QPointF(double(left), double(top + ascent)), title);
        });
    }
    p.restore();
}

} // namespace moravel
