// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace moravel {

// Qt takes any text that looks like HTML (a "<b>" in a street name) for rich
// text in tooltips, which have no text format to set. A tooltip that carries
// what the user typed goes through this: rich text that shows `text` exactly,
// blanks and line breaks kept. An empty text stays empty (no tooltip).
QString plainToolTip(const QString &text);

} // namespace moravel
