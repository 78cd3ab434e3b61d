// SPDX-License-Identifier: GPL-3.0-or-later
#include "applicationfolder.h"

#include "moravel/version.h"
#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

namespace moravel {

namespace {

// Decides at start-up which folder the program works in and, for an installed program, makes the
// user's copy of the city. prepare() calls choose(), which looks for an installed city, copies it
// through copyFolder() when the user has none yet, and otherwise tests the existing folder for
// writing. copyFolder() fills a temporary sibling through the recursive copyEntries() and renames
// it as the last step. Failures travel upwards as text: copyEntries() and copyFolder() set *error,
// choose() builds Choice::problem from it, and prepare() shows that.
bool copyEntries(const QString &source, const QString &target, QString *error)
{
    // Hidden brings in dot files. System brings in links that lead nowhere: these fail to copy and
    // end the run with an error, instead of being left out unnoticed.
    const QFileInfoList entries =
        QDir(source).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString to = target + QLatin1Char('/') + entry.fileName();
        if (entry.isDir()) {
            // mkdir() makes a single level, which is enough because each folder is created before
            // its own entries are visited.
            if (!QDir().mkdir(to)) {
                *error = QStringLiteral("cannot create the folder %1").arg(to);
                return false;
            }
            if (!copyEntries(entry.filePath(), to, error))
                return false;
            continue;
        }
        QFile file(entry.filePath());
        if (!file.copy(to)) {
            *error = QStringLiteral("cannot copy %1: %2").arg(entry.filePath(), file.errorString());
            return false;
        }
        // A full disk can pass for a finished copy; the size tells.
        const QFileInfo copied(to);
        if (copied.size() != entry.size()) {
            *error = QStringLiteral("%1 was copied incompletely (disk full?)").arg(to);
            return false;
        }
        // The copy keeps the installed file's mode; the user's own copy must take changes.
        QFile(to).setPermissions(copied.permissions() | QFile::WriteOwner | QFile::ReadOwner);
    }
    return true;
}

QString copyFailed(const QString &target, const QString &why, const QString &city)
{
    // One arg() call fills all three places in a single pass, so a path or reason that contains
    // "%2" is not expanded again.
    return QStringLiteral("Could not make your copy of the city in %1:\n%2\n\n"
                          "Moravel opens the installed city in %3 instead. Changes cannot be kept "
                          "there, and Auto Save is off.")
        .arg(target, why, city);
}

} // namespace

QString ApplicationFolder::installedCity(const QString &programFolder)
{
    // The ".." is resolved as text: /usr/bin gives /usr/share/moravel/city.
    const QString city = QDir::cleanPath(programFolder + QStringLiteral("/../share/moravel/city"));
    return QFileInfo(city).isDir() ? city : QString();
}

QString ApplicationFolder::userFolder(const QString &dataHome)
{
    return QDir::cleanPath(dataHome + QStringLiteral("/moravel"));
}

bool ApplicationFolder::isWritable(const QString &folder)
{
    // A folder that does not exist counts as not writable too, since access() fails for it.
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

bool ApplicationFolder::copyFolder(const QString &source, const QString &target, QString *error)
{
    // Callers may pass null for error; the messages then go into this local and are dropped.
    QString ignored;
    if (!error)
        error = &ignored;
    const QFileInfo to(target);
    // exists() is false for a link whose target is missing, yet the name is taken, so the link
    // itself is tested as well.
    if (to.exists() || to.isSymLink()) {
        *error = QStringLiteral("%1 exists already").arg(target);
        return false;
    }
    if (!QFileInfo(source).isDir()) {
        *error = QStringLiteral("%1 is not a folder").arg(source);
        return false;
    }
    const QString parent = to.absolutePath();
    if (!QDir().mkpath(parent)) {
        *error = QStringLiteral("cannot create the folder %1").arg(parent);
        return false;
    }
    // Placed beside the target because a folder cannot be renamed across file systems. For
    // /home/u/.local/share/moravel the name is .moravel-copy- and six random characters in
    // /home/u/.local/share.
    QTemporaryDir staging(parent + QStringLiteral("/.") + to.fileName() + QStringLiteral("-copy-XXXXXX"));
    if (!staging.isValid()) {
        *error = QStringLiteral("cannot create a folder in %1: %2").arg(parent, staging.errorString());
        return false;
    }
    if (!copyEntries(source, staging.path(), error))
        return false;  // the staging folder goes with its object
    if (!QDir().rename(staging.path(), target)) {
        *error = QStringLiteral("cannot rename %1 to %2").arg(staging.path(), target);
        return false;
    }
    // The content now belongs to the target, and nothing is left under the staging name for the
    // destructor to remove. On the earlier returns it still clears away a partial copy.
    staging.setAutoRemove(false);
    return true;
}

ApplicationFolder::Choice ApplicationFolder::choose(const QString &programFolder, const QString &dataHome,
                                                    const WritableTest &writable)
{
    Choice choice;
    const QString city = installedCity(programFolder);
    // In a build tree the program's own folder is taken as it is, without a write test and with
    // Auto Save left on.
    if (city.isEmpty()) {
        choice.folder = QDir::cleanPath(programFolder);
        return choice;
    }
    choice.installed = true;
    const QString user = userFolder(dataHome);

    const QFileInfo existing(user);
    // A dangling link does not count as a free name; it goes to the branch below that reports
    // something other than a folder.
    if (!existing.exists() && !existing.isSymLink()) {
        QString why;
        if (copyFolder(city, user, &why)) {
            choice.folder = user;
            choice.copied = true;
            return choice;
        }
        // Another start may have finished its copy first.
        if (!QFileInfo(user).isDir()) {
            choice.folder = city;
            choice.autoSaveAllowed = false;
            choice.problem = copyFailed(user, why, city);
            return choice;
        }
    } else if (!existing.isDir()) {
        choice.folder = city;
        choice.autoSaveAllowed = false;
        choice.problem = copyFailed(user, QStringLiteral("%1 exists and is not a folder").arg(user), city);
        return choice;
    }

    // The user's copy, whatever is in it now: a newer installed city never replaces it.
    choice.folder = user;
    // An empty test function counts as "not writable". The user's folder stays chosen either way,
    // so existing data can still be opened.
    if (!writable || !writable(user)) {
        choice.autoSaveAllowed = false;
        choice.problem = QStringLiteral("Your city folder %1 cannot be written to.\n\n"
                                        "Changes cannot be kept there, and Auto Save is off.")
                             .arg(user);
    }
    return choice;
}

ApplicationFolder::Choice ApplicationFolder::prepare(const QString &programFolder, const QString &dataHome,
                                                     Platform &platform)
{
    const Choice choice = choose(programFolder, dataHome);
    if (!choice.problem.isEmpty())
        platform.message(choice.problem, Platform::Buttons::Ok, Platform::Icon::Exclamation,
                         QString::fromLatin1(product::kName));
    return choice;
}

} // namespace moravel
