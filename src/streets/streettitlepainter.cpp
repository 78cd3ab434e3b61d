// SPDX-License-Identifier: GPL-3.0-or-later
#include "streettitlepainter.h"

#include "document/citydata.h"
#include "mapview/redrawpipeline.h"
#include "mapview/vectortext.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace moravel {

StreetTitlePainter::StreetTitlePainter() : m_upright(canvasFont())
{
    m_rlabel.setTextColour(textColour());
}

QFont StreetTitlePainter::canvasFont()
{
    // The canvas's face, as the captions use it; 8 points on a 96-dpi
    // canvas are 11 pixels.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    font.setBold(false);
    font.setItalic(false);
    return font;
}

void StreetTitlePainter::clearCaches()
{
    m_upright.clear();
    m_rlabel.glyphs().clear();
}

int StreetTitlePainter::titleReach() const
{
    // A character's cell corner lies at most a gap (15) past its segment's
    // end, moved by at most 16 across and 20 up for the turned ones; its ink
    // stays within the glyph caches' reach of the corner (the cell's
    // diagonal and 4), counted here twice over for odd faces.
    const auto glyphReach = [](const QFont &font) {
        const QFontMetrics metrics(font);
        return int(std::ceil(std::hypot(double(metrics.maxWidth()), double(metrics.height())))) + 4;
    };
    if (m_reach < 0)
        m_reach = 15 + 20 + 2 * std::max(glyphReach(m_upright.font()), glyphReach(m_rlabel.glyphs().font()));
    return m_reach;
}

bool StreetTitlePainter::nearImage(const CityData &doc, int street, const std::vector<quint8> &side)
{
    if (!doc.Streets.has(street))
        return false;
    // Its dots all beyond one side of the box: so is every character.
    const auto &dots = doc.Streets[street].dots;
    quint8 all = 0xf;
    for (int k = 1; k <= dots.upper() && all; ++k)
        if (doc.Matrix.has(dots[k]))
            all &= side[size_t(dots[k])];
    return all == 0;
}

void StreetTitlePainter::DrawStreetTitles(RenderTarget &target, const CityData &doc)
{
    const int direction = doc.TitlesDirection;
    if (direction != 1 && direction != 2)
        return;
    QImage &image = target.image;
    const QPoint origin = target.origin;
    const QRgb colour = textColour().rgb();
    m_rlabel.Device(image, origin);
    m_rlabel.setTextColour(textColour());
    // A street whose dots lie far enough outside the image puts no ink in
    // it: laying out only the others gives the same pixels.
    const int reach = titleReach();
    const float left = float(origin.x() - reach), top = float(origin.y() - reach);
    const float right = float(origin.x() + image.width() + reach), bottom = float(origin.y() + image.height() + reach);
    // Which side of the box each dot lies beyond (none for a dot with no
    // place, which is never judged by it).
    const int dots = doc.Matrix.upper();
    m_side.resize(size_t(qMax(dots, 0)) + 1);
    for (int i = 1; i <= dots; ++i) {
        const float x = doc.Matrix[i].dx, y = doc.Matrix[i].dy;
        m_side[size_t(i)] = quint8((x < left ? 1 : 0) | (x > right ? 2 : 0) | (y < top ? 4 : 0) | (y > bottom ? 8 : 0));
    }
    for (int s = 1; s <= doc.Streets.upper(); ++s) {
        if (!nearImage(doc, s, m_side))
            continue;
        m_chars.clear();
        StreetTitleLayout::layout(doc, s, direction, m_chars, QRectF(QPointF(left, top), QPointF(right, bottom)));
        for (const TitleChar &ch : std::as_const(m_chars)) {
            if (ch.c == QLatin1Char(' '))
                continue;
            if (direction == 2) {
                m_rlabel.setCurrentPosition(ch.at);
                m_rlabel.Angle(ch.angle);
                m_rlabel.Label(ch.c);
            } else {
                const QPoint at(int(std::nearbyint(float(ch.at.x()))) - origin.x(),
                                int(std::nearbyint(float(ch.at.y()))) - origin.y());
                m_upright.draw(image, at, ch.c, 0, colour);
            }
        }
    }
}

void StreetTitlePainter::DrawStreetTitles(VectorTarget &target, const CityData &doc)
{
    const int direction = doc.TitlesDirection;
    if (direction != 1 && direction != 2)
        return;
    const int reach = titleReach();
    const QRectF near = QRectF(target.mapRect).adjusted(-reach, -reach, reach, reach);
    const TitleGlyphs &glyphs = direction == 2 ? m_rlabel.glyphs() : m_upright;
    // Each character's baseline lies the glyphs' ascent below its cell's
    // corner, turned with it, as the cached glyphs place it.
    const QPointF baseline(0, glyphs.ascent());
    VectorText text(target.painter, glyphs.textFont());
    text.setColour(textColour());
    for (int s = 1; s <= doc.Streets.upper(); ++s) {
        m_chars.clear();
        StreetTitleLayout::layout(doc, s, direction, m_chars, near);
        for (const TitleChar &ch : std::as_const(m_chars)) {
            if (ch.c == QLatin1Char(' '))
                continue;
            if (direction == 2) {
                text.add(ch.at, baseline, QStringView(&ch.c, 1), -ch.angle);
            } else {
                // Upright characters sit on whole pixels, as on the canvas.
                const QPointF at(std::nearbyint(float(ch.at.x())), std::nearbyint(float(ch.at.y())));
                text.add(at, baseline, QStringView(&ch.c, 1));
            }
        }
    }
}

} // namespace moravel
