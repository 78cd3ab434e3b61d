#include "streettitlepainter.h"

#include "document/citydata.h"
#include "mapview/redrawpipeline.h"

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
    for (int s = 1; s <= doc.Streets.upper(); ++s) {
        m_chars.clear();
        StreetTitleLayout::layout(doc, s, direction, m_chars);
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

} // namespace moravel
