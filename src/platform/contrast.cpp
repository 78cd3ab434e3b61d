// SPDX-License-Identifier: GPL-3.0-or-later
#include "contrast.h"

#include <cmath>

namespace moravel::Contrast {

namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(const QColor &colour)
{
    const QColor c = colour.toRgb();
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double ratio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QColor backgroundFor(const QColor &text, const QColor &background, double wanted)
{
    // Towards the end that the text stands out on more; one of black and
    // white always gives at least 4.58.
    const bool darken = ratio(text, Qt::black) >= ratio(text, Qt::white);
    float h = 0, s = 0, l = 0, a = 0;
    background.toHsl().getHslF(&h, &s, &l, &a);
    QColor candidate = background;
    // Small steps of lightness keep the hue and stop near the wanted ratio.
    for (int step = 0; step <= 100 && ratio(text, candidate) < wanted; ++step) {
        l = darken ? qMax(0.0f, l - 0.01f) : qMin(1.0f, l + 0.01f);
        candidate = QColor::fromHslF(h, s, l, a).toRgb();
    }
    return QColor(candidate.rgba());  // as a pixel holds it
}

} // namespace moravel::Contrast
