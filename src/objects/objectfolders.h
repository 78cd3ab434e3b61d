// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace moravel {

// The picture folders under the application folder, each returned with its
// trailing "/" so that a file name can follow directly.
class ObjectFolders
{
public:
    static QString icons(const QString &appFolder) { return appFolder + QStringLiteral("/icons/"); }
    static QString images(const QString &appFolder) { return appFolder + QStringLiteral("/images/"); }
    static QString thumbnails(const QString &appFolder) { return appFolder + QStringLiteral("/thumbnails/"); }
};

} // namespace moravel
