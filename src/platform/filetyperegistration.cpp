// SPDX-License-Identifier: GPL-3.0-or-later
#include "filetyperegistration.h"

#include "document/safewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace moravel {

namespace {

// Registers the program with a freedesktop.org desktop as the opener of its data files, and takes
// that registration back. write() puts the mime package, desktop entry, icon and default
// association under the two folders given to the constructor, touching a file only when its
// content differs, and has the mime database rebuilt when needed. removeUserFiles() compares
// content before it deletes, so it takes away only what write() would have produced, whatever
// program the desktop entry starts. Both start the desktop's tools through m_launcher and carry on
// when a step fails.
QString folderFromEnvironment(const char *variable, const QString &fallback)
{
    const QString value = qEnvironmentVariable(variable);
    // A relative value is invalid by the base directory rules.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return value;
    return QDir::homePath() + fallback;
}

// Leaves *content alone when the file cannot be opened, so a missing file (false) can be told from
// an empty one (true, no bytes).
bool readFile(const QString &path, QByteArray *content)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *content = file.readAll();
    return true;
}

// Writes only when the content differs; true when the file now holds it.
bool writeIfChanged(const QString &path, const QByteArray &content, bool *changed = nullptr)
{
    if (changed)
        *changed = false;
    // At a start where nothing is new this ends the work early with changed still false, which
    // lets write() skip the rebuild of the mime database.
    QByteArray existing;
    if (readFile(path, &existing) && existing == content)
        return true;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    if (!SafeWrite::write(path, content, nullptr))
        return false;
    if (changed)
        *changed = true;
    return true;
}

// True only when the file was really deleted; removeUserFiles() relies on that to decide whether a
// database needs a refresh.
bool removeIfHolds(const QString &path, const QByteArray &content)
{
    QByteArray existing;
    return readFile(path, &existing) && existing == content && QFile::remove(path);
}

} // namespace

FileTypeRegistration::Folders FileTypeRegistration::userFolders()
{
    return {folderFromEnvironment("XDG_DATA_HOME", QStringLiteral("/.local/share")),
            folderFromEnvironment("XDG_CONFIG_HOME", QStringLiteral("/.config"))};
}

FileTypeRegistration::FileTypeRegistration(const QString &programFile, const Folders &folders)
    : m_programFile(programFile), m_folders(folders)
{
    m_launcher = [](const QString &program, const QStringList &arguments) {
        QProcess::startDetached(program, arguments);
    };
}

QByteArray FileTypeRegistration::mimePackage()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"application/x-moravel\">\n"
        "    <comment>Moravel data file</comment>\n"
        "    <icon name=\"moravel\"/>\n"
        "    <glob pattern=\"*.morv\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n");
}

// Applies three layers whose order matters: percent signs are doubled, then the argument is quoted
// with a backslash before ", `, $ and \, and last every backslash is doubled for the string value.
// So /opt/a$b first becomes "/opt/a\$b" and ends as "/opt/a\\$b", quotes included. Doubling the
// backslashes any earlier would miss those that the quoting adds.
QString FileTypeRegistration::execArgument(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument is written as a pair of quotes; without them it would disappear from the
    // command line.
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument)
        needsQuotes = needsQuotes || reserved.contains(c);
    QString quoted = argument;
    // "%" is a field code everywhere, quoted or not.
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    if (needsQuotes) {
        QString inner;
        for (const QChar c : quoted) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                inner += QLatin1Char('\\');
            inner += c;
        }
        quoted = QLatin1Char('"') + inner + QLatin1Char('"');
    }
    // The key's value is itself a string with backslash escapes.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return quoted;
}

QByteArray FileTypeRegistration::desktopEntry() const
{
    QString entry;
    entry += QStringLiteral("[Desktop Entry]\n");
    entry += QStringLiteral("Type=Application\n");
    entry += QStringLiteral("Name=Moravel\n");
    entry += QStringLiteral("Comment=City map and information base\n");
    // arg() replaces only markers with a digit, so "%f" survives for the desktop to fill with the
    // file's path. The inserted program path is not scanned again.
    entry += QStringLiteral("Exec=%1 %f\n").arg(execArgument(m_programFile));
    entry += QStringLiteral("Icon=moravel\n");
    entry += QStringLiteral("Terminal=false\n");
    entry += QStringLiteral("MimeType=%1;\n").arg(mimeType);
    entry += QStringLiteral("Categories=Education;Geography;\n");
    entry += QStringLiteral("Keywords=map;city;directory;\n");
    return entry.toUtf8();
}

// Works on whole lines of bytes, so entries of other programs and comments pass through unchanged.
// Empty input gives just the section header and our line.
QByteArray FileTypeRegistration::withDefaultApplication(const QByteArray &mimeApps)
{
    const QByteArray section = "[Default Applications]";
    const QByteArray line = mimeType.toUtf8() + '=' + desktopFileName.toUtf8();
    QList<QByteArray> lines = mimeApps.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();  // the final line end

    // Finds the first section of that name. The end is the next line that starts with "[", or the
    // line count when no other section follows.
    int sectionAt = -1;
    int end = int(lines.size());  // where the section ends
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray trimmed = lines[i].trimmed();
        if (trimmed.startsWith('[')) {
            if (sectionAt >= 0) {
                end = i;
                break;
            }
            if (trimmed == section)
                sectionAt = i;
        }
    }
    if (sectionAt < 0) {
        // A blank line sets the new section apart, unless the list is empty or already ends with
        // one.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QByteArray();
        lines << section << line;
    } else {
        bool replaced = false;
        for (int i = sectionAt + 1; i < end; ++i) {
            // Blanks around the key are ignored, so "application/x-moravel = other.desktop" is
            // recognised. A commented-out entry has "#" in its key and is kept.
            const int equals = int(lines[i].indexOf('='));
            if (equals < 0 || lines[i].left(equals).trimmed() != mimeType.toUtf8())
                continue;
            if (replaced) {  // a duplicate of our key would shadow nothing; drop it
                lines.removeAt(i);
                // Removal moves the following lines up by one, so the index and the section's end
                // both step back; otherwise the next line would be skipped.
                --i;
                --end;
                continue;
            }
            // The whole line is replaced, so other programs listed for this type are dropped from
            // the value.
            lines[i] = line;
            replaced = true;
        }
        if (!replaced) {
            // After the section's last entry, before blank lines that part it from the next.
            int at = end;
            // With the header at 0, an entry at 1, a blank at 2 and the next header at 3, end is 3
            // and the line goes in at 2. The lower bound keeps it below the section's own header.
            while (at > sectionAt + 1 && lines[at - 1].trimmed().isEmpty())
                --at;
            lines.insert(at, line);
        }
    }
    // Exactly one final line end is put back, so running this on its own result gives the same
    // bytes and writeIfChanged() leaves the list alone.
    return lines.join('\n') + '\n';
}

void FileTypeRegistration::write()
{
    bool mimeChanged = false;
    const QString mimeFolder = m_folders.dataHome + QStringLiteral("/mime");
    const bool mimeInPlace =
        writeIfChanged(mimeFolder + QStringLiteral("/packages/moravel.xml"), mimePackage(), &mimeChanged);

    writeIfChanged(m_folders.dataHome + QStringLiteral("/applications/") + desktopFileName, desktopEntry());

    QByteArray icon;
    // The default source is a Qt resource path, which QFile reads like an ordinary file.
    if (readFile(m_iconSource, &icon) && !icon.isEmpty())
        writeIfChanged(m_folders.dataHome + QStringLiteral("/icons/hicolor/48x48/apps/moravel.png"), icon);

    const QString mimeApps = m_folders.configHome + QStringLiteral("/mimeapps.list");
    // Stays empty when there is no list yet, and a new one with only our section is then written.
    QByteArray existing;
    // A list that exists but cannot be read is left alone rather than replaced.
    if (readFile(mimeApps, &existing) || !QFileInfo::exists(mimeApps))
        writeIfChanged(mimeApps, withDefaultApplication(existing));

    // The desktop learns of the new type from the rebuilt database.
    const bool cacheMissing = !QFileInfo::exists(mimeFolder + QStringLiteral("/mime.cache"));
    // A missing cache calls for a rebuild even when the package was already there, for instance
    // after a start that found no tool to run.
    if (mimeInPlace && (mimeChanged || cacheMissing)) {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
        if (!tool.isEmpty() && m_launcher)
            m_launcher(tool, {mimeFolder});
    }
}

// Puts the model's program into each well-formed Exec line and then compares the whole text, so an
// entry made from another folder is recognised while one with any other line added or edited is
// not.
bool FileTypeRegistration::isOwnDesktopEntry(const QByteArray &entry)
{
    // Ours when it differs from what we write only in the program started.
    const QByteArray model = FileTypeRegistration(QStringLiteral("moravel"), {}).desktopEntry();
    QList<QByteArray> lines = entry.split('\n');
    int execLines = 0;
    for (QByteArray &line : lines) {
        if (!line.startsWith("Exec="))
            continue;
        // The program part may not be empty: "Exec= %f" has 8 characters and is refused, "Exec=a
        // %f" has 9 and passes.
        if (!line.endsWith(" %f") || line.size() <= qsizetype(qstrlen("Exec= %f")))
            return false;
        line = "Exec=moravel %f";
        ++execLines;
    }
    return execLines == 1 && lines.join('\n') == model;
}

// A tool that is not installed is skipped without a word.
void FileTypeRegistration::launch(const QString &tool, const QString &folder) const
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (!program.isEmpty() && m_launcher)
        m_launcher(program, {folder});
}

void FileTypeRegistration::removeUserFiles()
{
    const QString applications = m_folders.dataHome + QStringLiteral("/applications");
    const QString entryPath = applications + QLatin1Char('/') + desktopFileName;
    QByteArray entry;
    // The order of the tests matters: the entry is deleted only once it is recognised, and the
    // tool runs only after the deletion. Without a mimeinfo.cache there is no outdated list to
    // refresh.
    if (readFile(entryPath, &entry) && isOwnDesktopEntry(entry) && QFile::remove(entryPath)
        && QFileInfo::exists(applications + QStringLiteral("/mimeinfo.cache")))
        launch(QStringLiteral("update-desktop-database"), applications);

    const QString mimeFolder = m_folders.dataHome + QStringLiteral("/mime");
    // The package must be gone before the tool starts, or the rebuilt database would contain it
    // again.
    if (removeIfHolds(mimeFolder + QStringLiteral("/packages/moravel.xml"), mimePackage()))
        launch(QStringLiteral("update-mime-database"), mimeFolder);

    QByteArray icon;
    // Without the program's own icon there is nothing to compare with, so a file at the target
    // path stays.
    if (readFile(m_iconSource, &icon) && !icon.isEmpty())
        removeIfHolds(m_folders.dataHome + QStringLiteral("/icons/hicolor/48x48/apps/moravel.png"), icon);
}

} // namespace moravel
