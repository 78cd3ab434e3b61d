// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontsize.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLayout>
#include <QWidget>

namespace moravel::FontSize {

// Derives sizes from a widget's font and ties a window to its layout's size. textArea() adds both
// frame edges and 4 pixels: 20 characters averaging 7 wide in a frame of 1 give 140 + 2 + 4 = 146.
QSize textArea(const QWidget &widget, int chars, int lines)
{
    const QFontMetrics metrics = widget.fontMetrics();
    const auto *frame = qobject_cast<const QFrame *>(&widget);
    const int border = 2 * (frame ? frame->frameWidth() : 0) + 4;
    return QSize(metrics.averageCharWidth() * chars + border, metrics.lineSpacing() * lines + border);
}

void fixToLayout(QWidget &window)
{
    if (QLayout *layout = window.layout()) {
        layout->setSizeConstraint(QLayout::SetFixedSize);
        layout->activate();  // fixed from the start, before it is first shown
    }
}

} // namespace moravel::FontSize
