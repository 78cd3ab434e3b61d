// SPDX-License-Identifier: GPL-3.0-or-later
#include "plaintext.h"

namespace moravel {

// Escapes the text before wrapping it in markup, so "a<b" appears as typed.
QString plainToolTip(const QString &text)
{
    if (text.isEmpty())
        return text;
    return QLatin1String("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QLatin1String("</p>");
}

} // namespace moravel
