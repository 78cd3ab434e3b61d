// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>

namespace moravel {

class IconLayer;

// The Navigator's picture `Image1`: a back buffer over the reduced map
// picture, which clearing restores. The window shows it; the canvas copy,
// the object dots and the event ripples are drawn into it and last until
// the next clearing.
class NavigatorPicture
{
public:
    // The size of the embedded picture, and of the stand-in when it is missing.
    static QSize defaultSize() { return QSize(200, 172); }

    // A null base gives a plain picture of the default size in the canvas colour.
    explicit NavigatorPicture(const QImage &base = QImage());

    QSize size() const { return m_image.size(); }
    const QImage &image() const { return m_image; }
    const QImage &base() const { return m_base; }

    // Back to the base picture (the ripples and dots go with it).
    void clear();
    // The whole canvas scaled onto the picture, nearest pixel.
    void copyCanvas(const QImage &canvas);
    // A radius-1 circle in `colour` at (icon left / kx, icon top / ky) for
    // every visible icon, over the base picture or, with `keepPicture`,
    // over what the picture holds (the last canvas copy).
    void drawPoints(const IconLayer &icons, QColor colour, double kx, double ky, bool keepPicture);
    // One pulse of a ripple around picture point (x, y): the shared radius
    // grows by 2 and two not-mask-pen circles of it and 2 less are drawn;
    // past 14 it starts again at 1 (2, 4 .. 16, then 3, 5 .. 15).
    void SpreadWave(int x, int y);
    qint16 waveRadius() const { return m_waveRadius; }

    static QColor waveColour() { return QColor(0, 200, 0); }

private:
    QImage m_base;
    QImage m_image;
    qint16 m_waveRadius = 0;
};

} // namespace moravel
