// SPDX-License-Identifier: GPL-3.0-or-later
#include "picturefilename.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace moravel {

// Works on file names alone and creates nothing. A name that already has an extension comes back
// as given, and the proposal without arguments looks up the user's folders and hands them to the
// one that chooses between them.
QString PictureFileName::withExtension(const QString &path, const QString &extension)
{
    if (path.isEmpty() || extension.isEmpty())
        return path;
    const QFileInfo info(path);
    // A name ending in a dot has no extension either.
    if (!info.suffix().isEmpty())
        return path;
    QString named = path;
    // With the extension bmp, both "plan" and "plan." become "plan.bmp".
    if (!named.endsWith(QLatin1Char('.')))
        named += QLatin1Char('.');
    return named + extension;
}

QString PictureFileName::wholeMapProposal(const QString &picturesFolder, const QString &home)
{
    const QString folder = !picturesFolder.isEmpty() && QFileInfo(picturesFolder).isDir() ? picturesFolder : home;
    return QDir(folder).filePath(QStringLiteral("map.bmp"));
}

QString PictureFileName::wholeMapProposal()
{
    return wholeMapProposal(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), QDir::homePath());
}

} // namespace moravel
