// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace moravel {

// The form in which names and titles are compared: the spaces around them
// do not count, and neither does case. Types, objects, units, streets,
// regions, routes and events are all found by it.
inline QString nameKey(const QString &name)
{
    return name.trimmed().toLower();
}

} // namespace moravel
