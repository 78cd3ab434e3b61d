// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace moravel {

// A number as the user reads it: a blank in front when not negative, a full
// stop as decimal separator, no zero before the point between -1 and 1, no
// trailing zeros, at most 15 significant digits (" 24", " .25", "-2.5").
QString NumberText(double v);

} // namespace moravel
