// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbertext.h"

#include <cmath>

namespace moravel {

QString NumberText(double v)
{
    if (std::isnan(v))
        return QStringLiteral(" NaN");
    if (v == 0)  // also -0
        return QStringLiteral(" 0");
    // 15 significant digits hide binary noise (0.1 + 0.2 reads .3); 'g'
    // switches to an exponent outside the range a plain number can show.
    QString text = QString::number(std::fabs(v), 'g', 15).toUpper();
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    text.prepend(v < 0 ? QLatin1Char('-') : QLatin1Char(' '));
    return text;
}

} // namespace moravel
