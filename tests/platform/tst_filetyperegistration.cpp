// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filetyperegistration.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace moravel;

namespace {

// The marker keeps a file that cannot be opened apart from an empty one.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Creates missing parent folders and replaces an existing file, so tests also use it to damage or
// exchange files that write() has made. A failing QVERIFY leaves only this helper, not the test
// that called it.
void put(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// One recorded call to the launcher. The tests that record only collect these, and no program is
// started.
struct Launch
{
    QString program;
    QStringList arguments;
};

} // namespace

// The target folders are passed in, so the files go into a QTemporaryDir and not into the user's
// own folders. The launcher is replaced wherever write() or removeUserFiles() runs, which keeps
// the tests from starting the database tools. Withdrawal is tested with two objects on the same
// folders: one writes as a build folder's program, the other removes as the installed one.
class TestFileTypeRegistration : public QObject
{
    Q_OBJECT
private slots:
    void writesEverything();
    void iconSkippedWhenMissing();
    void mimeDatabaseUpdatedOnlyWhenNeeded();
    void keepsUserAssociations_data();
    void keepsUserAssociations();
    void existingListKeptOnDisk();
    void failuresAreSilent();
    void execArgument_data();
    void execArgument();
    void userFoldersFromEnvironment();
    void ownDesktopEntry_data();
    void ownDesktopEntry();
    void installedProgramRemovesUserFiles();
    void userFilesOfOthersKept_data();
    void userFilesOfOthersKept();
};

void TestFileTypeRegistration::writesEverything()
{
    QTemporaryDir dir;
    const FileTypeRegistration::Folders folders{dir.filePath("data"), dir.filePath("config")};
    put(dir.filePath("icon.png"), "PNGDATA");
    FileTypeRegistration registration("/opt/moravel/moravel", folders);
    registration.setIconSource(dir.filePath("icon.png"));
    // Does nothing, so write() does not start update-mime-database on the test folder.
    registration.setLauncher([](const QString &, const QStringList &) {});
    registration.write();

    const QByteArray mime = contents(dir.filePath("data/mime/packages/moravel.xml"));
    QVERIFY(mime.contains("<mime-type type=\"application/x-moravel\">"));
    // The pattern ties files ending in .morv to the type; the desktop entry names the same type in
    // its MimeType line.
    QVERIFY(mime.contains("<glob pattern=\"*.morv\"/>"));

    const QByteArray desktop = contents(dir.filePath("data/applications/moravel.desktop"));
    QVERIFY(desktop.startsWith("[Desktop Entry]\n"));
    // The line ends on both sides make this match the whole line, so neither another key ending in
    // "Exec=" nor additional arguments would pass. %f is where the desktop puts the path of the
    // opened file.
    QVERIFY(desktop.contains("\nExec=/opt/moravel/moravel %f\n"));
    QVERIFY(desktop.contains("\nIcon=moravel\n"));
    QVERIFY(desktop.contains("\nMimeType=application/x-moravel;\n"));
    QVERIFY(desktop.contains("\nType=Application\n"));

    QCOMPARE(contents(dir.filePath("data/icons/hicolor/48x48/apps/moravel.png")), QByteArray("PNGDATA"));
    // The list did not exist before, so the whole file is compared: the section header and our
    // line, nothing else.
    QCOMPARE(contents(dir.filePath("config/mimeapps.list")),
             QByteArray("[Default Applications]\napplication/x-moravel=moravel.desktop\n"));
}

void TestFileTypeRegistration::iconSkippedWhenMissing()
{
    QTemporaryDir dir;
    FileTypeRegistration registration("/usr/bin/moravel", {dir.filePath("data"), dir.filePath("config")});
    registration.setIconSource(dir.filePath("no-such-icon.png"));
    registration.setLauncher([](const QString &, const QStringList &) {});
    registration.write();
    // A missing icon costs only the icon; the desktop entry is still written.
    QVERIFY(!QFile::exists(dir.filePath("data/icons/hicolor/48x48/apps/moravel.png")));
    QVERIFY(QFile::exists(dir.filePath("data/applications/moravel.desktop")));
}

void TestFileTypeRegistration::mimeDatabaseUpdatedOnlyWhenNeeded()
{
    // Looked up the same way as the expected program below, which is compared by its full path.
    // Where the tool is missing, the test can only check that nothing is launched.
    const QString tool = QStandardPaths::findExecutable("update-mime-database");
    QTemporaryDir dir;
    QList<Launch> launches;
    FileTypeRegistration registration("/usr/bin/moravel", {dir.filePath("data"), dir.filePath("config")});
    registration.setLauncher(
        [&](const QString &program, const QStringList &arguments) { launches.append({program, arguments}); });
    registration.write();
    if (tool.isEmpty()) {
        QCOMPARE(launches.size(), 0);
        QSKIP("update-mime-database is not installed");
    }
    QCOMPARE(launches.size(), 1);
    QCOMPARE(launches[0].program, tool);
    // The tool gets the mime folder itself, not the packages folder below it where our file lies.
    QCOMPARE(launches[0].arguments, QStringList{dir.filePath("data/mime")});

    // Package unchanged and the database built: nothing to do.
    put(dir.filePath("data/mime/mime.cache"), "cache");
    // The cache is put there by hand because the recording launcher builds none. With it present
    // and the package unchanged, the count stays at 1.
    registration.write();
    QCOMPARE(launches.size(), 1);

    // Someone damaged our package: written again and the database rebuilt.
    put(dir.filePath("data/mime/packages/moravel.xml"), "broken");
    registration.write();
    QCOMPARE(launches.size(), 2);
    // The damaged package is restored byte for byte, not merely followed by a rebuild.
    QCOMPARE(contents(dir.filePath("data/mime/packages/moravel.xml")), FileTypeRegistration::mimePackage());
}

void TestFileTypeRegistration::keepsUserAssociations_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("empty") << QByteArray() << QByteArray("[Default Applications]\napplication/x-moravel=moravel.desktop\n");
    // Without the section, it is added at the end with a blank line before it, and the existing
    // section stays as it was.
    QTest::newRow("other section only")
        << QByteArray("[Added Associations]\ntext/plain=gedit.desktop;\n")
        << QByteArray("[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
                      "application/x-moravel=moravel.desktop\n");
    // The new line goes behind the last entry of the section and before the blank line, so that it
    // does not end up under [Added Associations].
    QTest::newRow("added to the section")
        << QByteArray("[Default Applications]\ntext/html=firefox.desktop\n\n[Added Associations]\nimage/png=gimp.desktop;\n")
        << QByteArray("[Default Applications]\ntext/html=firefox.desktop\napplication/x-moravel=moravel.desktop\n\n"
                      "[Added Associations]\nimage/png=gimp.desktop;\n");
    // The key is recognised in spite of the blanks around "=", and its line is replaced where it
    // stands. A second line for the same type would be wrong here; the comment and the
    // neighbouring lines stay.
    QTest::newRow("our line updated")
        << QByteArray("# mine\n[Default Applications]\ntext/html=firefox.desktop\napplication/x-moravel = old.desktop\n"
                      "image/png=eog.desktop\n")
        << QByteArray("# mine\n[Default Applications]\ntext/html=firefox.desktop\napplication/x-moravel=moravel.desktop\n"
                      "image/png=eog.desktop\n");
    // The same key in another section has another meaning, so only [Default Applications] decides
    // whether our line is there already.
    QTest::newRow("our type elsewhere untouched")
        << QByteArray("[Added Associations]\napplication/x-moravel=other.desktop;\n[Default Applications]\n")
        << QByteArray("[Added Associations]\napplication/x-moravel=other.desktop;\n[Default Applications]\n"
                      "application/x-moravel=moravel.desktop\n");
    // The last line must be ended first, or our entry would be joined to "firefox.desktop".
    QTest::newRow("no final line end")
        << QByteArray("[Default Applications]\ntext/html=firefox.desktop")
        << QByteArray("[Default Applications]\ntext/html=firefox.desktop\napplication/x-moravel=moravel.desktop\n");
    // Applying the change to its own result gives the same bytes, so repeated starts do not pile
    // up lines.
    QTest::newRow("already set") << QByteArray("[Default Applications]\napplication/x-moravel=moravel.desktop\n")
                                 << QByteArray("[Default Applications]\napplication/x-moravel=moravel.desktop\n");
}

void TestFileTypeRegistration::keepsUserAssociations()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    // Works on bytes alone; existingListKeptOnDisk() covers the way through the file.
    QCOMPARE(FileTypeRegistration::withDefaultApplication(before), after);
}

void TestFileTypeRegistration::existingListKeptOnDisk()
{
    QTemporaryDir dir;
    put(dir.filePath("config/mimeapps.list"), "[Default Applications]\ntext/html=firefox.desktop\n");
    FileTypeRegistration registration("/usr/bin/moravel", {dir.filePath("data"), dir.filePath("config")});
    registration.setLauncher([](const QString &, const QStringList &) {});
    registration.write();
    registration.write();  // a second start changes nothing more
    QCOMPARE(contents(dir.filePath("config/mimeapps.list")),
             QByteArray("[Default Applications]\ntext/html=firefox.desktop\napplication/x-moravel=moravel.desktop\n"));
}

void TestFileTypeRegistration::failuresAreSilent()
{
    QTemporaryDir dir;
    put(dir.filePath("blocker"), "a file where folders should be");
    int launched = 0;
    // Both folders are a regular file, so no folder can be created below them and every write
    // fails.
    FileTypeRegistration registration("/usr/bin/moravel", {dir.filePath("blocker"), dir.filePath("blocker")});
    registration.setLauncher([&](const QString &, const QStringList &) { ++launched; });
    registration.write();  // nothing can be written; nothing may throw or crash
    QCOMPARE(contents(dir.filePath("blocker")), QByteArray("a file where folders should be"));
    QCOMPARE(launched, 0);  // no package, no database to rebuild
}

void TestFileTypeRegistration::execArgument_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "/usr/bin/moravel" << "/usr/bin/moravel";
    // A blank would split the command into two arguments, so the whole path is put in quotes.
    QTest::newRow("blank") << "/opt/my apps/moravel" << "\"/opt/my apps/moravel\"";
    // Two layers of escaping apply. Quoting turns $ into \$, and the rules for string values in a
    // desktop entry double that backslash, so the file holds "/opt/a\\$b/moravel" with two
    // backslashes. The C++ literal doubles them once more.
    QTest::newRow("dollar") << "/opt/a$b/moravel" << "\"/opt/a\\\\$b/moravel\"";
    // A percent sign starts a field code such as %f, so a literal one is doubled. It needs no
    // quotes.
    QTest::newRow("percent") << "/opt/100%/moravel" << "/opt/100%%/moravel";
    // The quote goes through the same two layers as the dollar sign: first \" and then \\" in the
    // file.
    QTest::newRow("quote") << "/opt/a\"b/m" << "\"/opt/a\\\\\"b/m\"";
}

void TestFileTypeRegistration::execArgument()
{
    QFETCH(QString, argument);
    QFETCH(QString, written);
    QCOMPARE(FileTypeRegistration::execArgument(argument), written);
}

void TestFileTypeRegistration::userFoldersFromEnvironment()
{
    // The environment belongs to the whole process, so the old values are kept and put back at the
    // end.
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", "/tmp/d");
    // The XDG rules accept absolute paths only, so this value counts as unset and the default
    // ~/.config is expected.
    qputenv("XDG_CONFIG_HOME", "relative/is/ignored");
    const auto folders = FileTypeRegistration::userFolders();
    QCOMPARE(folders.dataHome, QString("/tmp/d"));
    QCOMPARE(folders.configHome, QDir::homePath() + "/.config");
    qunsetenv("XDG_DATA_HOME");
    // The second call sees the variable gone, so the folders have to be read from the environment
    // on each call and not remembered.
    QCOMPARE(FileTypeRegistration::userFolders().dataHome, QDir::homePath() + "/.local/share");
    // A null array means that the variable was not set, which differs from set but empty; it is
    // unset again instead of being set to an empty value.
    oldData.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", oldData);
    oldConfig.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", oldConfig);
}

void TestFileTypeRegistration::ownDesktopEntry_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<bool>("own");
    // The rows start from the generator's own output, so they follow changes to the entry's text.
    // The folders can stay empty because only the text is made. Since replace() changes the array
    // in place, the rows below work on copies.
    const QByteArray build = FileTypeRegistration("/work/build/app/moravel", {}).desktopEntry();
    // The check receives only the entry and not the program's path, so it has to accept our text
    // with different programs in the Exec line: a build folder's, a quoted one and a bare name.
    QTest::newRow("a build folder's") << build << true;
    QTest::newRow("a quoted path") << FileTypeRegistration("/opt/my apps/moravel", {}).desktopEntry() << true;
    QTest::newRow("a program on the path") << FileTypeRegistration("moravel", {}).desktopEntry() << true;
    // Any edit makes the entry the user's own. A changed, added or lost line is enough, because an
    // entry judged as ours may be deleted.
    QTest::newRow("renamed by the user") << QByteArray(build).replace("Name=Moravel", "Name=My map") << false;
    QTest::newRow("a line added") << build + "NoDisplay=true\n" << false;
    QTest::newRow("a line lost") << QByteArray(build).replace("Terminal=false\n", "") << false;
    QTest::newRow("no file argument") << QByteArray(build).replace(" %f\n", "\n") << false;
    // Cutting out the path leaves an Exec line with only the file argument, which the generator
    // would not write for a real program.
    QTest::newRow("no program") << QByteArray(build).replace("/work/build/app/moravel", "") << false;
    // Puts a second Exec line before Icon, so a check that looks at one Exec line only and ignores
    // the other would be caught.
    QTest::newRow("two programs") << QByteArray(build).replace("Icon=", "Exec=/bin/true %f\nIcon=") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestFileTypeRegistration::ownDesktopEntry()
{
    QFETCH(QByteArray, entry);
    QFETCH(bool, own);
    QCOMPARE(FileTypeRegistration::isOwnDesktopEntry(entry), own);
}

void TestFileTypeRegistration::installedProgramRemovesUserFiles()
{
    QTemporaryDir dir;
    const FileTypeRegistration::Folders folders{dir.filePath("data"), dir.filePath("config")};
    put(dir.filePath("icon.png"), "PNGDATA");
    // What a run from a build folder left behind, with the desktop's own cache.
    FileTypeRegistration fromBuild("/work/build/app/moravel", folders);
    fromBuild.setIconSource(dir.filePath("icon.png"));
    fromBuild.setLauncher([](const QString &, const QStringList &) {});
    fromBuild.write();
    put(dir.filePath("data/applications/mimeinfo.cache"), "[MIME Cache]\napplication/x-moravel=moravel.desktop;\n");
    // Taken after the build folder's run, so it contains our default association, which the
    // removal must leave alone.
    const QByteArray associations = contents(dir.filePath("config/mimeapps.list"));

    QList<Launch> launches;
    FileTypeRegistration installed("/usr/bin/moravel", folders);
    // The same icon as in the build folder's run. An icon with other content is kept, as
    // userFilesOfOthersKept() shows, so the source is needed to recognise our own.
    installed.setIconSource(dir.filePath("icon.png"));
    installed.setLauncher(
        [&](const QString &program, const QStringList &arguments) { launches.append({program, arguments}); });
    installed.removeUserFiles();

    QVERIFY(!QFile::exists(dir.filePath("data/applications/moravel.desktop")));
    QVERIFY(!QFile::exists(dir.filePath("data/mime/packages/moravel.xml")));
    QVERIFY(!QFile::exists(dir.filePath("data/icons/hicolor/48x48/apps/moravel.png")));
    // The default association names the installed entry too.
    QCOMPARE(contents(dir.filePath("config/mimeapps.list")), associations);

    // Built from the tools found on this machine, so the test also passes where one or both are
    // missing. The lists are compared in order: the desktop database comes before the MIME
    // database.
    QStringList expected;
    for (const auto &[tool, folder] : {std::pair{"update-desktop-database", "data/applications"},
                                       std::pair{"update-mime-database", "data/mime"}}) {
        // The full path is expected, as in mimeDatabaseUpdatedOnlyWhenNeeded().
        const QString program = QStandardPaths::findExecutable(tool);
        if (!program.isEmpty())
            expected << program + " " + dir.filePath(folder);
    }
    // Each launch becomes one string of program and folder, in the same form as the expected list.
    QStringList launched;
    for (const Launch &l : launches)
        launched << l.program + " " + l.arguments.join(' ');
    QCOMPARE(launched, expected);

    // Nothing left to remove: no database rebuilt again.
    launches.clear();
    installed.removeUserFiles();
    QCOMPARE(launches.size(), 0);
}

void TestFileTypeRegistration::userFilesOfOthersKept_data()
{
    // Each row names one of the three files in the data folder and the foreign content that
    // replaces ours.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("desktop entry the user edited")
        << "applications/moravel.desktop"
        << FileTypeRegistration("/work/build/app/moravel", {}).desktopEntry().replace("Name=Moravel", "Name=City");
    // Well-formed but not our package: the name alone does not make the file ours, its content has
    // to match.
    QTest::newRow("another mime package") << "mime/packages/moravel.xml" << QByteArray("<mime-info/>\n");
    QTest::newRow("another icon") << "icons/hicolor/48x48/apps/moravel.png" << QByteArray("OTHERPNG");
}

void TestFileTypeRegistration::userFilesOfOthersKept()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const FileTypeRegistration::Folders folders{dir.filePath("data"), dir.filePath("config")};
    put(dir.filePath("icon.png"), "PNGDATA");
    FileTypeRegistration fromBuild("/work/build/app/moravel", folders);
    fromBuild.setIconSource(dir.filePath("icon.png"));
    fromBuild.setLauncher([](const QString &, const QStringList &) {});
    fromBuild.write();
    // Replaces one of the three files just written; the other two remain as the program made them.
    put(dir.filePath("data/" + file), content);

    FileTypeRegistration installed("/usr/bin/moravel", folders);
    installed.setIconSource(dir.filePath("icon.png"));
    installed.setLauncher([](const QString &, const QStringList &) {});
    installed.removeUserFiles();

    const QStringList all = {"applications/moravel.desktop", "mime/packages/moravel.xml",
                             "icons/hicolor/48x48/apps/moravel.png"};
    // Only the replaced file may be left. The other two must be gone, so one foreign file does not
    // stop the removal of the rest.
    for (const QString &other : all)
        QCOMPARE(QFile::exists(dir.filePath("data/" + other)), other == file);
    // Being kept also means being unchanged: the file must not be rewritten with our own content.
    QCOMPARE(contents(dir.filePath("data/" + file)), content);
}

QTEST_GUILESS_MAIN(TestFileTypeRegistration)
#include "tst_filetyperegistration.moc"
