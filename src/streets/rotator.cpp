// SPDX-License-Identifier: GPL-3.0-or-later
// Rotator: writes text at an angle, as street titles run along their streets.
#include "rotator.h"

#include <QFontMetrics>
#include <QImage>

#include <cmath>

namespace moravel {

namespace {

// The canvas is in screen pixels.
constexpr int kCanvasDpi = 96;

} // namespace

QFont Rotator::labelFont()
{
    QFont font;
    // The face the titles were made for, then Helvetica's look-alikes.
    font.setFamilies({QStringLiteral("Helvetica Cyr Upright"), QStringLiteral("Helvetica"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    // Turned strokes of a small face drop out without antialiasing; the
    // titles are drawn in the copy mode, where blending is sound.
    font.setStyleStrategy(QFont::PreferAntialias);
    // The height asked for is the character cell's, as the size in points
    // on the canvas gives it (integer division); the face's size is the
    // largest whose cell fits.
    const int cell = RotatedTextSize * kCanvasDpi / 72;
    int size = cell;
    font.setPixelSize(size);
    while (size > 1 && QFontMetrics(font).height() > cell)
        font.setPixelSize(--size);
    return font;
}

Rotator::Rotator() : m_glyphs(labelFont(), TitleGlyphs::Edges::Smooth)
{
}

void Rotator::Device(QImage &objDevice, QPoint origin)
{
    m_device = &objDevice;
    m_scaleLeft = float(origin.x());
    m_scaleTop = float(origin.y());
    // Scale width and height in map units are the pixel sizes.
    const float right = m_scaleLeft + float(objDevice.width());
    const float bottom = m_scaleTop + float(objDevice.height());
    m_xFactor = right > m_scaleLeft ? float(objDevice.width()) / (right - m_scaleLeft) : 1;
    m_yFactor = bottom > m_scaleTop ? float(objDevice.height()) / (bottom - m_scaleTop) : 1;
}

int Rotator::ToPixelX(double x) const
{
    return int(std::nearbyint((float(x) - m_scaleLeft) * m_xFactor));
}

int Rotator::ToPixelY(double y) const
{
    return int(std::nearbyint((float(y) - m_scaleTop) * m_yFactor));
}

void Rotator::Label(QChar c)
{
    if (m_device)
        m_glyphs.draw(*m_device, QPoint(ToPixelX(m_current.x()), ToPixelY(m_current.y())), c, m_angle, m_colour.rgb());
}

void Rotator::Label(const QString &sText)
{
    if (!m_device || sText.isEmpty())
        return;
    const QPoint start(ToPixelX(m_current.x()), ToPixelY(m_current.y()));
    const QRgb colour = m_colour.rgb();
    // Longer texts run along the turned baseline, each character from where
    // the one before it ended.
    const double radians = m_angle * 3.14159265358979 / 180.0;
    const double cx = std::cos(radians), cy = -std::sin(radians);
    double pen = 0;
    for (const QChar c : sText) {
        const QPoint at(start.x() + int(std::nearbyint(pen * cx)), start.y() + int(std::nearbyint(pen * cy)));
        m_glyphs.draw(*m_device, at, c, m_angle, colour);
        pen += m_glyphs.advance(c);
    }
}

} // namespace moravel
