// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace moravel {

// The file names the pictures of the map are saved under.
class PictureFileName
{
public:
    // `path` with ".<extension>" added when its name has no extension.
    static QString withExtension(const QString &path, const QString &extension);
    // Where the whole map is proposed: map.bmp in `picturesFolder` when
    // that folder exists, else in `home`.
    static QString wholeMapProposal(const QString &picturesFolder, const QString &home);
    // The same for this user: the Pictures folder the desktop names.
    static QString wholeMapProposal();
};

} // namespace moravel
