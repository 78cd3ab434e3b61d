// SPDX-License-Identifier: GPL-3.0-or-later
#include "statefolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace moravel {

namespace {

QString stateHome()
{
    // A relative XDG_STATE_HOME is invalid and is to be ignored.
    const QString fromEnvironment = qEnvironmentVariable("XDG_STATE_HOME");
    if (!fromEnvironment.isEmpty() && QDir::isAbsolutePath(fromEnvironment))
        return fromEnvironment;
    return QDir::homePath() + QStringLiteral("/.local/state");
}

constexpr QFile::Permissions kFolderMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kFileMode = QFile::ReadOwner | QFile::WriteOwner;

} // namespace

QString StateFolder::path(const QString &name, QString *error)
{
    const QString base = stateHome() + QStringLiteral("/moravel");
    const QString folder = name.isEmpty() ? base : base + u'/' + name;
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("The folder \"%1\" cannot be made.").arg(folder);
        return {};
    }
    // Only ours: the folders may already exist with a wider mode.
    for (const QString &f : {base, folder}) {
        if (!QFile::setPermissions(f, kFolderMode)) {
            if (error)
                *error = QStringLiteral("The folder \"%1\" cannot be made private.").arg(f);
            return {};
        }
    }
    return folder;
}

QString StateFolder::keyFor(const QString &dataFile)
{
    const QFileInfo info(dataFile);
    const QString absolute = QDir::cleanPath(info.absoluteFilePath());
    const QByteArray hash = QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    QString base = info.completeBaseName();
    // Only characters that are safe in any file name, and not too many.
    for (QChar &c : base)
        if (!(c.isLetterOrNumber() || c == u'-' || c == u'_'))
            c = u'_';
    return base.left(40) + u'-' + QString::fromLatin1(hash);
}

bool StateFolder::restrict(const QString &file)
{
    return QFile::setPermissions(file, kFileMode);
}

} // namespace moravel
