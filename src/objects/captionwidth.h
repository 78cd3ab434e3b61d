// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QSpacerItem>
#include <QWidget>

namespace moravel {

// The object dialogs are fixed-size windows sized by their contents; a
// narrow one would cut its caption in the title bar. The window manager's
// title font is not known, so the window's font in bold stands in for it,
// with room for the title bar's icon and buttons.
inline int captionWidth(const QWidget &window)
{
    QFont font = window.font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    // A desktop's title bar took 118 pixels beside the caption at a 14-pixel
    // font; a little more for other window managers.
    return metrics.horizontalAdvance(window.windowTitle()) + 10 * metrics.height();
}

// An empty row across the layout that keeps the window at least that wide.
inline QSpacerItem *captionSpacer(const QWidget &window)
{
    return new QSpacerItem(captionWidth(window), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
}

} // namespace moravel
