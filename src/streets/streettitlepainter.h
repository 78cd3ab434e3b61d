// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rotator.h"
#include "streettitlelayout.h"
#include "titleglyphs.h"

#include <QColor>
#include <QFont>
#include <QList>

#include <vector>

namespace moravel {

class CityData;
struct RenderTarget;
struct VectorTarget;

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
    // The same characters as text, for the part of the map the target shows.
    void DrawStreetTitles(VectorTarget &target, const CityData &doc);

    Rotator &rlabel() { return m_rlabel; }
    TitleGlyphs &upright() { return m_upright; }
    // Both glyph caches.
    qsizetype cacheBytes() const { return m_upright.bytes() + m_rlabel.glyphs().bytes(); }
    void clearCaches();

private:
    // How far from its street's dots a title's ink may reach.
    int titleReach() const;
    // Whether street n's dots may put a character in the box whose sides
    // `side` tells each dot lies beyond (bits: left, right, above, below).
    static bool nearImage(const CityData &doc, int street, const std::vector<quint8> &side);

    Rotator m_rlabel;
    TitleGlyphs m_upright;
    QList<TitleChar> m_chars;  // reused street by street
    std::vector<quint8> m_side;  // reused rebuild by rebuild
    mutable int m_reach = -1;
};

} // namespace moravel
