// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mapview/glyphspans.h"

#include <QFont>
#include <QList>
#include <QRgb>
#include <QString>


class QImage;

namespace moravel {

// Writes region titles on the canvas: 10 point bold, hard-edged, in the
// region's colour on a transparent background. A thousand titles a rebuild
// are drawn from a cache of glyph spans rather than through the painter's
// text engine, which costs ten times as much per title.
class RegionTitlePainter
{
public:
    RegionTitlePainter();

    static QFont titleFont();
    // Width of the title as it is laid out, and the line's height.
    qreal textAdvance(const QString &text);
    int textHeight() const { return m_glyphs.height(); }
    // The title with its box's top left corner at (left, top) of `canvas`
    // (a 32-bit image); pixels outside the canvas are left out.
    void drawTitle(QImage &canvas, qint64 left, qint64 top, const QString &title, QRgb colour);

private:
    GlyphSpans m_glyphs;
};

} // namespace moravel
