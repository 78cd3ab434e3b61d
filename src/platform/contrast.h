// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

namespace moravel {

// Legibility of one colour on another, as the web's accessibility
// guidelines measure it: relative luminance and the contrast ratio from 1
// (none) to 21 (black on white). Text wants 4.5, a focus mark 3.
namespace Contrast {

double relativeLuminance(const QColor &colour);
double ratio(const QColor &a, const QColor &b);
// `background` made darker (for light text) or lighter (for dark text),
// keeping its hue as far as it can, until `text` on it reaches `wanted`; unchanged when it
// already does.
QColor backgroundFor(const QColor &text, const QColor &background, double wanted = 4.5);

} // namespace Contrast

} // namespace moravel
