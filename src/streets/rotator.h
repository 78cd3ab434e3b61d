// SPDX-License-Identifier: GPL-3.0-or-later
// Rotator: writes text at an angle, as street titles run along their streets.
#pragma once

#include "titleglyphs.h"

#include <QColor>
#include <QPoint>
#include <QPointF>
#include <QString>

class QImage;

namespace moravel {

// Writes text at an angle on a drawing surface: the surface and its
// coordinate mapping come from Device, the angle from Angle, and Label
// writes at the surface's current position (the top left corner of the
// first character cell) in its text colour. The font is "Helvetica Cyr
// Upright" of RotatedTextSize points, or the sans-serif face the system puts
// in its place; glyphs come from a cache per character and whole degree.
class Rotator
{
public:
    static constexpr int RotatedTextSize = 9;

    Rotator();

    // Degrees, counter-clockwise.
    void Angle(int nAngle) { m_angle = qint16(nAngle); }
    int Angle() const { return m_angle; }
    // The surface shows the map from `origin` on, one map pixel a pixel.
    void Device(QImage &objDevice, QPoint origin = QPoint());
    void Label(const QString &sText);
    // One character, as the titles write them, without making a string.
    void Label(QChar c);

    // The surface's state Label reads: its current position (map units)
    // and its text colour.
    void setCurrentPosition(QPointF p) { m_current = p; }
    QPointF currentPosition() const { return m_current; }
    void setTextColour(QColor colour) { m_colour = colour; }

    // Map units to the surface's pixels, halves to even.
    int ToPixelX(double x) const;
    int ToPixelY(double y) const;

    TitleGlyphs &glyphs() { return m_glyphs; }
    const TitleGlyphs &glyphs() const { return m_glyphs; }
    static QFont labelFont();

private:
    QImage *m_device = nullptr;
    float m_scaleLeft = 0;
    float m_scaleTop = 0;
    float m_xFactor = 1;
    float m_yFactor = 1;
    qint16 m_angle = 0;
    QPointF m_current;
    QColor m_colour = Qt::black;
    TitleGlyphs m_glyphs;
};

} // namespace moravel
