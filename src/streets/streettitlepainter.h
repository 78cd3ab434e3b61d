#pragma once

#include "rotator.h"
#include "streettitlelayout.h"
#include "titleglyphs.h"

#include <QColor>
#include <QFont>
#include <QList>

namespace moravel {

class CityData;
struct RenderTarget;

// Writes every street's name along it, a layer of the map rebuild: upright
// in the canvas font for direction 1, turned to each segment by the
// rotated-text writer `rlabel` for direction 2, nothing for any other
// value. Streets are taken by number, so two streets of one name are each
// titled once.
class StreetTitlePainter
{
public:
    StreetTitlePainter();

    // The canvas font while titles are drawn: not bold, 8 points.
    static QFont canvasFont();
    static QColor textColour() { return QColor(50, 30, 100); }

    void DrawStreetTitles(RenderTarget &target, const CityData &doc);

    Rotator &rlabel() { return m_rlabel; }
    TitleGlyphs &upright() { return m_upright; }
    // Both glyph caches.
    qsizetype cacheBytes() const { return m_upright.bytes() + m_rlabel.glyphs().bytes(); }
    void clearCaches();

private:
    Rotator m_rlabel;
    TitleGlyphs m_upright;
    QList<TitleChar> m_chars;  // reused street by street
};

} // namespace moravel
