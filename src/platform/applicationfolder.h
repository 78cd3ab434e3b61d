// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

namespace moravel {

class Platform;

// Chooses the application folder of a start-up. Run from its build tree the
// program keeps the folder it sits in. Installed (its city in
// ../share/moravel/city beside bin/) it works on the user's own copy of that
// city, $XDG_DATA_HOME/moravel: made on the first start and never replaced
// afterwards, since from then on it holds the user's data. When there is no
// usable copy the program still starts, with Auto Save off.
class ApplicationFolder
{
public:
    struct Choice
    {
        QString folder;                // the application folder to use
        bool installed = false;        // the program runs from an installed prefix
        bool copied = false;           // this start made the user's copy
        bool autoSaveAllowed = true;   // false when nothing written there would last
        QString problem;               // what to tell the user; empty when all is well
    };
    // Whether the folder can be written to. Tests replace it: as root,
    // permission bits stop nothing.
    using WritableTest = std::function<bool(const QString &folder)>;

    // The installed city beside the program's folder; empty in a build tree.
    static QString installedCity(const QString &programFolder);
    static QString userFolder(const QString &dataHome);

    static Choice choose(const QString &programFolder, const QString &dataHome,
                         const WritableTest &writable = isWritable);
    // choose(), with its problem shown in a message box.
    static Choice prepare(const QString &programFolder, const QString &dataHome, Platform &platform);

    // Copies the folder tree `source` to `target`, which must not exist. The
    // copy is assembled in a hidden sibling and renamed into place, so
    // `target` appears complete or not at all. `error` says what failed.
    static bool copyFolder(const QString &source, const QString &target, QString *error);
    static bool isWritable(const QString &folder);
};

} // namespace moravel
