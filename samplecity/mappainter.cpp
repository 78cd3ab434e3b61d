// SPDX-License-Identifier: GPL-3.0-or-later
#include "mappainter.h"

#include "geometry.h"
#include "rng.h"
#include "streetlabeller.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace moravel {

namespace {

// Colours of one look of the map.
struct Palette
{
    // The lists in paletteFor fill these colours by position. They all have the same type, so a
    // swapped pair would still build and just paint the wrong parts of the map. A new colour needs
    // its place in all three lists.
    QColor paper, town, building[4], buildingEdge, park, parkTree, forest, forestTree, field, square, industry,
        water, waterEdge, casing, street, mainStreet, ring, lane, bridge, rail, railTie, station, text, halo,
        areaText, waterText, frame;
    double edgeWidth = 0.8;
    bool antialias = true;
};

// Original shares the Default list and then replaces some entries, so a change to that list also
// reaches the aged map unless it is overridden below. There is no default branch: a style without
// a case of its own would come back with unset, invalid colours.
Palette paletteFor(MapPainter::Style style)
{
    Palette p;
    switch (style) {
    case MapPainter::Style::Default:
    case MapPainter::Style::Original:
        p = Palette{QColor(246, 242, 228), QColor(240, 232, 214),
                    {QColor(226, 196, 176), QColor(218, 186, 168), QColor(232, 206, 184), QColor(210, 190, 178)},
                    QColor(176, 142, 126), QColor(200, 226, 176), QColor(150, 196, 132), QColor(178, 210, 160),
                    QColor(112, 164, 104), QColor(236, 236, 196), QColor(232, 224, 206), QColor(216, 210, 218),
                    QColor(164, 204, 234), QColor(104, 150, 196), QColor(150, 140, 128), QColor(255, 255, 255),
                    QColor(255, 240, 170), QColor(250, 206, 120), QColor(252, 250, 244), QColor(120, 112, 104),
                    QColor(70, 66, 64), QColor(255, 255, 255), QColor(200, 150, 130), QColor(40, 36, 34),
                    QColor(255, 255, 255, 200), QColor(120, 96, 90), QColor(50, 90, 150), QColor(90, 80, 70)};
        if (style == MapPainter::Style::Original) {
            p.paper = QColor(236, 224, 192);
            p.town = QColor(230, 214, 180);
            p.street = QColor(250, 244, 226);
            p.mainStreet = QColor(240, 224, 178);
            p.ring = QColor(232, 204, 150);
            p.text = QColor(60, 44, 30);
            // Ageing darkens the paper: woods and water start lighter so
            // that the region titles over them still stand out.
            p.forest = QColor(232, 244, 218);
            p.forestTree = QColor(204, 226, 188);
            p.water = QColor(184, 216, 240);
            p.park = QColor(216, 236, 196);
            p.parkTree = QColor(178, 212, 162);
            p.industry = QColor(232, 228, 234);
        }
        break;
    case MapPainter::Style::Sharper:
        p = Palette{QColor(250, 248, 238), QColor(244, 236, 216),
                    {QColor(230, 196, 172), QColor(222, 184, 164), QColor(236, 204, 178), QColor(214, 190, 176)},
                    QColor(120, 84, 64), QColor(170, 220, 140), QColor(90, 160, 80), QColor(184, 222, 156),
                    QColor(110, 170, 100), QColor(236, 236, 170), QColor(236, 224, 196), QColor(222, 214, 230),
                    QColor(150, 198, 240), QColor(30, 90, 170), QColor(70, 60, 50), QColor(255, 255, 255),
                    QColor(255, 232, 120), QColor(252, 180, 70), QColor(255, 255, 255), QColor(60, 56, 52),
                    QColor(20, 20, 20), QColor(255, 255, 255), QColor(190, 110, 90), QColor(0, 0, 0),
                    QColor(255, 255, 255, 230), QColor(90, 60, 50), QColor(10, 60, 140), QColor(20, 20, 20)};
        p.edgeWidth = 1.4;
        break;
    case MapPainter::Style::Night:
        p = Palette{QColor(8, 10, 18), QColor(12, 15, 24),
                    {QColor(26, 30, 40), QColor(24, 27, 36), QColor(30, 34, 44), QColor(22, 24, 32)},
                    QColor(40, 46, 60), QColor(7, 19, 13), QColor(11, 28, 19), QColor(6, 15, 10),
                    QColor(10, 24, 16), QColor(16, 18, 14), QColor(28, 27, 32), QColor(15, 14, 22),
                    QColor(6, 14, 32), QColor(28, 48, 86), QColor(4, 5, 9), QColor(96, 78, 46),
                    QColor(150, 112, 50), QColor(170, 128, 50), QColor(56, 50, 40), QColor(18, 20, 28),
                    QColor(120, 124, 140), QColor(30, 32, 40), QColor(90, 70, 90), QColor(220, 226, 240),
                    QColor(10, 12, 20, 220), QColor(150, 150, 180), QColor(110, 150, 220), QColor(120, 124, 140)};
        break;
    }
    return p;
}

// Street nodes are numbers counted from 1, the way NetworkBuilder::build hands them out, so they
// go through model.node() instead of indexing a list. Casings and surfaces share this path and
// therefore line up.
QPolygonF nodeLine(const CityModel &model, const PlanStreet &street)
{
    QPolygonF line;
    for (int n : street.nodes)
        line.append(model.node(n).pos);
    return line;
}

QColor streetColour(const Palette &p, const PlanStreet &s)
{
    if (!s.named)
        return p.lane;
    if (s.thickness >= 5)
        return p.ring;
    if (s.thickness >= 3)
        return p.mainStreet;
    return p.street;
}

// Paints one picture of the model onto the given image, back to front, with a single QPainter.
// Model and image are borrowed, so both must outlive the object, and the painter stays active on
// the image until the object is destroyed.
class Drawing
{
public:
    Drawing(const CityModel &model, MapPainter::Style style, QImage &image)
        : m(model), s(style), p(paletteFor(style)), g(&image)
    {
        g.setRenderHint(QPainter::Antialiasing, p.antialias);
        g.setRenderHint(QPainter::TextAntialiasing, true);
    }

    // The order of the calls is the layering: bridge decks need the river beneath them, streets
    // run over the rails, names must not be hidden by road surfaces, and the cartouche covers
    // whatever lies under its box.
    void run()
    {
        ground();
        areas();
        water();
        buildings();
        railway();
        streets();
        squareMonument();
        names();
        cartouche();
    }

private:
    void ground()
    {
        // The image arrives with undefined pixels, so this fill has to cover the whole sheet
        // before anything else is drawn.
        g.fillRect(QRectF(0, 0, m.width, m.height), p.paper);
        g.setPen(Qt::NoPen);
        g.setBrush(p.town);
        g.drawPolygon(m.ring);
    }

    // Walks a grid over the bounding box and shifts each point by up to a third of the spacing
    // either way, about 5.3 pixels at spacing 16, so the rows look irregular without large holes.
    // The painter's pen and brush stay changed afterwards.
    void dots(const QPolygonF &shape, const QColor &colour, double radius, double spacing, quint64 seed)
    {
        Rng rng(seed);
        const QRectF box = shape.boundingRect();
        g.setPen(Qt::NoPen);
        g.setBrush(colour);
        for (double y = box.top() + spacing / 2; y < box.bottom(); y += spacing)
            for (double x = box.left() + spacing / 2; x < box.right(); x += spacing) {
                const QPointF c(x + rng.uniform(-spacing / 3, spacing / 3), y + rng.uniform(-spacing / 3, spacing / 3));
                // Being inside is not enough: the centre must also keep its radius plus one pixel
                // from the outline, or the dot would spill over the edge. A dot of radius 3 needs
                // more than 4 pixels.
                if (shape.containsPoint(c, Qt::OddEvenFill) && Geometry::distanceToLine(c, shape) > radius + 1)
                    g.drawEllipse(c, radius, radius);
            }
    }

    void areas()
    {
        quint64 seed = 7;
        for (const PlanArea &a : m.areas) {
            // Counting up for each area, even one without dots, gives two woods different
            // scatters. The seed follows the position in the list (the first area gets 8), so
            // inserting an area reshuffles the trees of those after it.
            ++seed;
            g.setPen(QPen(p.buildingEdge, p.edgeWidth * 0.6));
            switch (a.kind) {
            case PlanArea::Park:
                g.setBrush(p.park);
                g.drawPolygon(a.shape);
                dots(a.shape, p.parkTree, 3, 16, seed);
                break;
            case PlanArea::Forest:
                g.setPen(Qt::NoPen);
                g.setBrush(p.forest);
                g.drawPolygon(a.shape);
                dots(a.shape, p.forestTree, 4, 13, seed);
                break;
            case PlanArea::Field: {
                g.setPen(Qt::NoPen);
                g.setBrush(p.field);
                g.drawPolygon(a.shape);
                // The lines are ruled across the whole bounding box and trimmed to the field by
                // the clip. Without the save and restore the clip would stay on and cut off what
                // is drawn later.
                g.save();
                QPainterPath clip;
                clip.addPolygon(a.shape);
                g.setClipPath(clip);
                g.setPen(QPen(p.field.darker(112), 1));
                const QRectF box = a.shape.boundingRect();
                for (double y = box.top(); y < box.bottom(); y += 6)
                    g.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
                g.restore();
                break;
            }
            case PlanArea::Square:
                g.setBrush(p.square);
                g.drawPolygon(a.shape);
                break;
            case PlanArea::Industry:
                g.setBrush(p.industry);
                g.drawPolygon(a.shape);
                break;
            }
        }
    }

    void water()
    {
        g.setPen(QPen(p.waterEdge, 1.5));
        g.setBrush(p.water);
        g.drawPolygon(m.river);
    }

    void buildings()
    {
        g.setPen(QPen(p.buildingEdge, p.edgeWidth * 0.7));
        for (const PlanBuilding &b : m.buildings) {
            g.setBrush(p.building[b.shade & 3]);
            g.drawRect(b.rect);
        }
        // The windows get a pass of their own after all buildings, or a later overlapping building
        // could cover them. One generator runs through the list, so adding or removing a building
        // changes the windows of those after it.
        if (s == MapPainter::Style::Night) {
            // A few lit windows.
            Rng rng(99);
            g.setPen(Qt::NoPen);
            for (const PlanBuilding &b : m.buildings)
                if (rng.chance(0.35)) {
                    g.setBrush(rng.chance(0.5) ? QColor(255, 214, 120) : QColor(250, 236, 170));
                    const QPointF c(rng.uniform(b.rect.left() + 2, b.rect.right() - 2),
                                    rng.uniform(b.rect.top() + 2, b.rect.bottom() - 2));
                    g.drawRect(QRectF(c.x() - 1, c.y() - 1, 2, 2));
                }
        }
    }

    void railway()
    {
        g.setBrush(Qt::NoBrush);
        g.setPen(QPen(p.rail, 5, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        g.drawPolyline(m.railway);
        // Narrow dashes over the wider solid line make the railway pattern. Dash lengths count in
        // pen widths, so 4 means 4 x 2.4 = 9.6 pixels of dash and as much gap. Changing the width
        // stretches the pattern too.
        QPen ties(p.railTie, 2.4, Qt::CustomDashLine, Qt::FlatCap, Qt::RoundJoin);
        ties.setDashPattern({4, 4});
        g.setPen(ties);
        g.drawPolyline(m.railway);
        if (m.station.isEmpty())
            return;
        // Station and platform.
        g.setPen(QPen(p.buildingEdge.darker(130), p.edgeWidth + 0.4));
        g.setBrush(p.station);
        g.drawRect(m.station);
        g.setBrush(p.square);
        g.drawRect(QRectF(m.station.left() - 90, m.station.top() - 6, m.station.width() + 180, 4));
    }

    // The part of a segment over water, if any.
    std::optional<QLineF> overWater(const QLineF &segment) const
    {
        // Samples the segment every 2 pixels and notes the first and last wet spot, with -1
        // standing for none yet. If the river is met twice, the dry ground between is bridged as
        // well.
        const double len = segment.length();
        double first = -1, last = -1;
        for (double d = 0; d <= len; d += 2) {
            if (m.river.containsPoint(segment.pointAt(d / len), Qt::OddEvenFill)) {
                if (first < 0)
                    first = d;
                last = d;
            }
        }
        if (first < 0)
            return std::nullopt;
        // The deck rests 8 pixels on either bank but stops at the ends of the segment: wet from 40
        // to 60 on a length of 100 gives 32 to 68, while wet from 4 starts at 0.
        return QLineF(segment.pointAt(std::max(0.0, first - 8) / len), segment.pointAt(std::min(len, last + 8) / len));
    }

    void streets()
    {
        g.setBrush(Qt::NoBrush);
        // Casings first, then bridge decks, then the surfaces, so crossings merge.
        for (const PlanStreet &st : m.streets) {
            // Each pass covers all streets before the next begins. Were a street finished in one
            // go, the casing of the next would draw a line across its surface at the crossing.
            // With an edge width of 0.8, a street 10 wide lies on a casing of 11.6.
            const double w = st.drawnWidth();
            g.setPen(QPen(p.casing, w + 2 * p.edgeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            g.drawPolyline(nodeLine(m, st));
        }
        for (const PlanStreet &st : m.streets) {
            const double w = st.drawnWidth();
            const QPolygonF line = nodeLine(m, st);
            for (int k = 1; k < line.size(); ++k)
                if (auto deck = overWater(QLineF(line[k - 1], line[k]))) {
                    g.setPen(QPen(p.bridge, w + 7, Qt::SolidLine, Qt::FlatCap));
                    g.drawLine(*deck);
                }
        }
        for (const PlanStreet &st : m.streets) {
            const double w = st.drawnWidth();
            g.setPen(QPen(streetColour(p, st), w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            g.drawPolyline(nodeLine(m, st));
        }
    }

    void squareMonument()
    {
        for (const PlanArea &a : m.areas)
            if (a.kind == PlanArea::Square) {
                const QPointF c = a.shape.boundingRect().center();
                g.setPen(QPen(p.buildingEdge, 1.2));
                g.setBrush(p.building[1]);
                g.drawEllipse(c, 9, 9);
                g.setBrush(p.text);
                g.drawEllipse(c, 3, 3);
            }
    }

    void names()
    {
        StreetLabeller labeller(g, p.text, p.halo);
        // Area names and the station first: they sit off the streets.
        QFont area(QStringLiteral("DejaVu Sans"));
        area.setPixelSize(11);
        area.setItalic(true);
        for (const PlanArea &a : m.areas)
            if (!a.name.isEmpty() && a.kind != PlanArea::Field) {
                const QRectF box = a.shape.boundingRect();
                labeller.place(a.name, QPointF(box.center().x(), box.center().y() + (a.kind == PlanArea::Square ? 22 : 0)),
                               0, area, p.areaText);
            }
        QFont station(QStringLiteral("DejaVu Sans"));
        station.setPixelSize(11);
        station.setBold(true);
        if (!m.station.isEmpty())
            labeller.place(QStringLiteral("Station"), m.station.center(), 0, station, p.text);

        QFont district(QStringLiteral("DejaVu Serif"));
        district.setPixelSize(22);
        district.setLetterSpacing(QFont::AbsoluteSpacing, 6);
        for (const auto &label : m.labels)
            labeller.place(label.second, label.first, 0, district, p.areaText);

        QFont river(QStringLiteral("DejaVu Serif"));
        river.setPixelSize(18);
        river.setItalic(true);
        const double riverLength = Geometry::length(m.riverCentre);
        for (double at : {0.22, 0.68}) {
            // Two points 4 pixels apart give the river's local direction, so the name follows the
            // bend. Since y grows downwards, a river running right and down at 45 degrees gives
            // +45.
            const QPointF a = Geometry::pointAt(m.riverCentre, riverLength * at - 2);
            const QPointF b = Geometry::pointAt(m.riverCentre, riverLength * at + 2);
            const double degrees = std::atan2(b.y() - a.y(), b.x() - a.x()) * 180 / M_PI;
            if (!m.riverName.isEmpty())
                labeller.place(m.riverName, (a + b) / 2, degrees, river, p.waterText);
        }
        labeller.labelStreets(m);
    }

    void cartouche()
    {
        const QRectF box(18, m.height - 360, 216, 112);
        g.setPen(QPen(p.frame, 1.5));
        g.setBrush(p.paper);
        g.drawRect(box);
        g.drawRect(box.adjusted(4, 4, -4, -4));
        QFont title(QStringLiteral("DejaVu Serif"));
        title.setPixelSize(22);
        title.setBold(true);
        g.setFont(title);
        g.setPen(p.text);
        g.drawText(QRectF(box.left(), box.top() + 10, box.width(), 28), Qt::AlignCenter, m.title.toUpper());
        QFont small(QStringLiteral("DejaVu Sans"));
        small.setPixelSize(11);
        g.setFont(small);
        g.drawText(QRectF(box.left(), box.top() + 40, box.width(), 16), Qt::AlignCenter, QStringLiteral("City plan"));
        // Scale bar: 238 pixels are one kilometre.
        const double x0 = box.left() + (box.width() - 238 * 0.75) / 2;
        const double y0 = box.top() + 78;
        // Three quarters of a kilometre is 178.5 pixels, split into three boxes of 59.5, or 250
        // metres each. These figures are written out, so a new scale has to change them together
        // with the 238 above and the label below.
        for (int i = 0; i < 3; ++i) {
            g.setBrush(i % 2 ? p.paper : p.text);
            g.setPen(QPen(p.text, 1));
            g.drawRect(QRectF(x0 + i * 59.5, y0, 59.5, 6));
        }
        g.setPen(p.text);
        g.drawText(QRectF(x0 - 20, y0 + 8, 40, 14), Qt::AlignCenter, QStringLiteral("0"));
        g.drawText(QRectF(x0 + 178.5 - 30, y0 + 8, 60, 14), Qt::AlignCenter, QStringLiteral("750 m"));
        // Frame round the whole sheet.
        g.setBrush(Qt::NoBrush);
        g.setPen(QPen(p.frame, 2));
        g.drawRect(QRectF(1, 1, m.width - 2, m.height - 2));
    }

    const CityModel &m;
    MapPainter::Style s;
    Palette p;
    QPainter g;
};

// Turns a fresh drawing into an old, scanned sheet: sepia, paper grain,
// stains, folds and a soft scan. The geometry is left exactly as drawn.
void age(QImage &image)
{
    // Stains and grain draw from this one generator with its fixed seed, so adding a stain would
    // also change the grain of the whole sheet.
    Rng rng(1899);
    const int w = image.width();
    const int h = image.height();
    {
        // The painter lives in its own block so that it has let go of the image before the pixels
        // are read below and the image is replaced at the end.
        QPainter g(&image);
        g.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 14; ++i) {
            const QPointF c(rng.uniform(0, w), rng.uniform(0, h));
            const double r = rng.uniform(60, 220);
            QRadialGradient grad(c, r);
            grad.setColorAt(0, QColor(150, 110, 60, 40));
            grad.setColorAt(0.8, QColor(150, 110, 60, 18));
            grad.setColorAt(1, QColor(150, 110, 60, 0));
            g.setPen(Qt::NoPen);
            g.setBrush(grad);
            g.drawEllipse(c, r, r * rng.uniform(0.6, 1.0));
        }
        g.setPen(QPen(QColor(255, 250, 235, 90), 3));
        g.drawLine(QPointF(w / 2.0, 0), QPointF(w / 2.0, h));
        g.drawLine(QPointF(0, h / 2.0), QPointF(w, h / 2.0));
        g.setPen(QPen(QColor(90, 70, 40, 50), 1));
        g.drawLine(QPointF(w / 2.0 + 2, 0), QPointF(w / 2.0 + 2, h));
        g.drawLine(QPointF(0, h / 2.0 + 2), QPointF(w, h / 2.0 + 2));
    }
    // The blur writes to a second image because in place the pixels above and to the left would
    // already be changed when read. The QRgb casts need 32 bits per pixel, which paint() provides
    // with Format_RGB32.
    QImage soft(image.size(), QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const QRgb *above = reinterpret_cast<const QRgb *>(image.constScanLine(std::max(0, y - 1)));
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        const QRgb *below = reinterpret_cast<const QRgb *>(image.constScanLine(std::min(h - 1, y + 1)));
        QRgb *out = reinterpret_cast<QRgb *>(soft.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // At the borders a missing neighbour is replaced by the pixel itself, so the weights
            // still add up to 8.
            const int l = std::max(0, x - 1), r = std::min(w - 1, x + 1);
            // A light blur: centre weight 4, four neighbours 1.
            auto mix = [&](auto channel) {
                return (4 * channel(row[x]) + channel(row[l]) + channel(row[r]) + channel(above[x]) + channel(below[x])) / 8;
            };
            const int red = mix([](QRgb c) { return qRed(c); });
            const int green = mix([](QRgb c) { return qGreen(c); });
            const int blue = mix([](QRgb c) { return qBlue(c); });
            // Sepia and grain.
            const double grey = 0.30 * red + 0.59 * green + 0.11 * blue;
            const double tint = 0.55;
            const double grain = rng.uniform(-9, 9);
            // The distance from the middle is scaled to about 1 at the corners and squared, so
            // brightness falls from 1 in the middle through 0.91 halfway along an edge to 0.82 in
            // the corners.
            const double vignette =
                1.0 - 0.18 * std::pow(std::hypot((x - w / 2.0) / (w / 2.0), (y - h / 2.0) / (h / 2.0)) / 1.4142, 2);
            // The sums can leave 0 to 255, and qRgb keeps just the low 8 bits, so an unclamped 270
            // would wrap round to 14.
            auto clamp = [](double v) { return std::clamp(int(std::lround(v)), 0, 255); };
            // Mixes 55% of a brownish tone made from the grey with 45% of the blurred colour.
            // White gives about 270, 250 and 216 before grain and vignette, hence a warm paper
            // tone.
            const double sr = (grey * 1.07 + 10) * tint + red * (1 - tint);
            const double sg = (grey * 0.95 + 4) * tint + green * (1 - tint);
            const double sb = (grey * 0.72) * tint + blue * (1 - tint);
            out[x] = qRgb(clamp((sr + grain) * vignette), clamp((sg + grain) * vignette), clamp((sb + grain) * vignette));
        }
    }
    image = soft;
}

} // namespace

QImage MapPainter::paint(const CityModel &model, Style style)
{
    QImage image(model.width, model.height, QImage::Format_RGB32);
    // Drawing is a temporary, so its painter is gone by the end of this line. In a named variable
    // it would still be active on the image when age() opens a painter of its own, which Qt does
    // not allow.
    Drawing(model, style, image).run();
    if (style == Style::Original)
        age(image);
    return image;
}

QImage MapPainter::reduced(const QImage &map, int width, int height)
{
    return map.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace moravel
