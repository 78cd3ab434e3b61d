#pragma once

#include <QFont>
#include <QFontMetrics>

class QImage;

namespace moravel {

class IconLayer;

// Prints the titles of the visible objects under their icons, each on an
// opaque box of the canvas colour, in "MS Sans Serif" 9 point (or the
// system's stand-in for it).
class CaptionPainter
{
public:
    CaptionPainter();

    static QFont captionFont();
    void DrawCaptions(QImage &canvas, IconLayer &icons);

private:
    QFont m_font;
    QFontMetrics m_metrics;
};

} // namespace moravel
