// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace moravel {

// Makes the desktop open ".morv" files with this program: a shared-mime-info
// package for the type, a desktop entry that passes the file's path, the
// program icon, and the default association in the user's mimeapps.list.
// Written at every start of a program run from its build tree; an installed
// program has these files installed and removes the per-user ones instead.
// Every failure is silent.
class FileTypeRegistration
{
public:
    struct Folders
    {
        QString dataHome;    // $XDG_DATA_HOME, ~/.local/share by default
        QString configHome;  // $XDG_CONFIG_HOME, ~/.config by default
    };
    using Launcher = std::function<void(const QString &program, const QStringList &arguments)>;

    static Folders userFolders();

    FileTypeRegistration(const QString &programFile, const Folders &folders);

    // Starts helper programs without waiting for them; tests replace it.
    void setLauncher(Launcher launcher) { m_launcher = std::move(launcher); }
    // Where the program icon comes from; skipped when it does not exist.
    void setIconSource(const QString &path) { m_iconSource = path; }

    void write();
    // For an installed program: removes the per-user desktop entry, mime
    // package and icon that write() made (known by their content, so files
    // the user wrote stay), which would hide the installed ones and point at
    // a build folder, and refreshes the databases they were in. The default
    // association stays: it names the installed entry as well.
    void removeUserFiles();
    // Whether a desktop entry is one desktopEntry() made, for any program.
    static bool isOwnDesktopEntry(const QByteArray &entry);

    static QByteArray mimePackage();
    QByteArray desktopEntry() const;
    // The user's mimeapps.list with our default set and every other line kept.
    static QByteArray withDefaultApplication(const QByteArray &mimeApps);
    // One argument quoted for a desktop entry's Exec key.
    static QString execArgument(const QString &argument);

    static inline const QString mimeType = QStringLiteral("application/x-moravel");
    static inline const QString desktopFileName = QStringLiteral("moravel.desktop");

private:
    void launch(const QString &tool, const QString &folder) const;

    QString m_programFile;
    Folders m_folders;
    QString m_iconSource = QStringLiteral(":/moravel/appicon.png");
    Launcher m_launcher;
};

} // namespace moravel
