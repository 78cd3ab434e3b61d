// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>

class QWidget;

namespace moravel {

// Sizes in the units of a widget's font, so that a window laid out in them
// grows with the user's font (and the screen's scale) instead of cutting
// its text.
namespace FontSize {

// A list or text area of `chars` average characters by `lines` lines of
// `widget`'s font, its frame included.
QSize textArea(const QWidget &widget, int chars, int lines);
// A window that the user cannot resize takes its layout's size at the
// current font.
void fixToLayout(QWidget &window);

} // namespace FontSize

} // namespace moravel
