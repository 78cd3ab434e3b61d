// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace moravel {

// What an object's related link opens: an existing file, a file under the
// application folder, or a web address.
class ObjectLink
{
public:
    // The file path or address to hand to the shell; empty when the link
    // names nothing that can be opened safely.
    static QString target(const QString &appFolder, const QString &link);
};

} // namespace moravel
