// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace moravel {

// Copies one file over another so that the target is either the old file or
// a complete copy: the copy is written beside the target and then renamed
// over it. A read-only target is refused, as a write to it would be.
class SafeCopy
{
public:
    // False with a description for the user when the copy failed.
    static bool copy(const QString &source, const QString &target, QString *error);
};

} // namespace moravel
