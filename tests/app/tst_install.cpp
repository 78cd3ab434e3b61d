// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filetyperegistration.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <map>

using namespace moravel;

// Installs the build into a temporary prefix, moves the prefix elsewhere
// (nothing may depend on where it was installed) and runs what was
// installed from there.
namespace {

// A file that cannot be opened yields the marker "<missing>" instead of an empty array, so a
// failed comparison shows that the file was absent and not merely empty.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every file and folder under `root` by its relative path; a file maps to
// its content, a folder to "<folder>".
std::map<QString, QByteArray> tree(const QString &root)
{
    // The map is sorted by path, so two trees compare equal whatever order the file system lists
    // them in.
    std::map<QString, QByteArray> entries;
    // Hidden and system entries are included so that a stray dot file counts as a difference, and
    // folders are listed so that an empty one does too.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Paths are made relative to `root`, so trees in different places can be compared.
        // fileInfo() describes the entry that next() has just returned, so it must be read before
        // the next step.
        entries[QDir(root).relativeFilePath(path)] = it.fileInfo().isDir() ? QByteArray("<folder>") : contents(path);
    }
    return entries;
}

// What a program prints on standard output and whether it exited 0; empty
// when it failed.
QByteArray output(const QString &program, const QStringList &args)
{
    // Starts the program directly, without a shell, so the arguments need no quoting.
    QProcess p;
    p.start(program, args);
    // waitForFinished() is also false when the program could not be started. The exit code means
    // something only after a normal exit, so a crash is ruled out before it is read.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QByteArray();
    return p.readAllStandardOutput();
}

// Unpacks through the gzip program, which must be on the path. With -dc it writes to standard
// output and leaves the installed file in place. A failure comes back as an empty array, which the
// callers' startsWith() and contains() checks reject.
QByteArray gunzipped(const QString &path)
{
    return output(QStringLiteral("gzip"), {"-dc", path});
}

// Serves both the list of expected files and the rows of icons(), so a size added to the
// installation has to be added here as well.
const int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// CMake puts DESTDIR in front of the install prefix. Were it inherited, say from a package build,
// the files would land outside the temporary folder and the rename in initTestCase() would find
// nothing to move.
QProcessEnvironment cleanEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DESTDIR"));
    return env;
}

} // namespace

// QtTest runs initTestCase() once before the other slots and skips them if it fails. The tests
// after it read the one moved prefix and do not depend on each other; only the last one writes,
// into a separate "user" folder beside the prefix. Keep new tests from changing the prefix, since
// its file list and city are compared exactly.
class TestInstall : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void installsTheProgramAndItsFilesOnly();
    void cityIsTheGeneratedOne_data();
    void cityIsTheGeneratedOne();
    void desktopFiles();
    void icons_data();
    void icons();
    void appStreamMetadata();
    void manualPages_data();
    void manualPages();
    void packageDocuments();
    void dataToolReadsTheInstalledCity();
    void installedProgramStartsOnTheUserCopy();

private:
    // Gives a path inside the moved prefix, or the prefix folder itself when called without an
    // argument. It is valid only after initTestCase() has done the rename.
    QString prefix(const QString &path = QString()) const { return m_root.filePath("elsewhere/" + path); }

    // Holds the prefix and the made-up user's folders, and deletes them when the test object goes.
    QTemporaryDir m_root;
};

void TestInstall::initTestCase()
{
    QVERIFY(m_root.isValid());
    QProcess install;
    install.setProcessEnvironment(cleanEnvironment());
    // The two macros must expand to string literals. Using the CMake of the build and its --prefix
    // option installs the existing build without configuring it again.
    install.start(QStringLiteral(MORAVEL_CMAKE),
                  {"--install", MORAVEL_BUILD_DIR, "--prefix", m_root.filePath("prefix")});
    QVERIFY(install.waitForFinished(120000));
    // The installer's own error output becomes the failure message.
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
             install.readAllStandardError().constData());
    // After the rename the path given to the installer no longer exists, so a file that still
    // refers to it fails in the tests below. Both names lie in the same temporary folder, so
    // nothing has to be copied.
    QVERIFY(QDir().rename(m_root.filePath("prefix"), prefix()));
}

// The list is compared whole, so an extra file fails the test just as a missing one does. City
// files are left out of it and compared by content with the generator's folder instead.
void TestInstall::installsTheProgramAndItsFilesOnly()
{
    QStringList outsideCity;
    bool cityFound = false;
    QDirIterator it(prefix(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = QDir(prefix()).relativeFilePath(it.next());
        if (name.startsWith("share/moravel/city/"))
            cityFound = true;
        else
            outsideCity << name;
    }
    // The iterator gives no fixed order, so both lists are sorted before they are compared.
    outsideCity.sort();
    QStringList expected = {"bin/moravel",
                            "bin/moravel-data",
                            "share/applications/moravel.desktop",
                            "share/doc/moravel/changelog.Debian.gz",
                            "share/doc/moravel/copyright",
                            "share/icons/hicolor/scalable/apps/moravel.svg",
                            "share/lintian/overrides/moravel",
                            "share/man/man1/moravel-data.1.gz",
                            "share/man/man1/moravel.1.gz",
                            "share/metainfo/org.moravel.moravel.metainfo.xml",
                            "share/mime/packages/moravel.xml"};
    // Adds one path for each size, for example share/icons/hicolor/48x48/apps/moravel.png for 48.
    for (const int size : kIconSizes)
        expected << QStringLiteral("share/icons/hicolor/%1x%1/apps/moravel.png").arg(size);
    expected.sort();
    QCOMPARE(outsideCity, expected);
    // Without this, two missing city folders would give two empty maps and the comparison below
    // would pass.
    QVERIFY(cityFound);
    // Exactly the city the generator made for installing, whatever was saved into build/app.
    QCOMPARE(tree(prefix("share/moravel/city")), tree(MORAVEL_BUILD_DIR "/samplecity/city"));
    QVERIFY(QFileInfo(prefix("bin/moravel")).isExecutable());
    QVERIFY(QFileInfo(prefix("bin/moravel-data")).isExecutable());
}

// The comparison with the generator's folder cannot notice something the generator itself left
// out, so the entries a city must have are named here.
void TestInstall::cityIsTheGeneratedOne_data()
{
    QTest::addColumn<QString>("entry");
    for (const char *entry : {"default.morv", "msvcrt_.dll", "msfrag.vxd", "msfrag.dl_", "msfrag.dll", "msfrag.tut",
                              "icons", "images", "thumbnails", "street/thumb", "street/image", "pages"})
        QTest::newRow(entry) << QString::fromLatin1(entry);
}

// A folder must hold at least one entry; a file only has to exist, as its content is compared
// elsewhere.
void TestInstall::cityIsTheGeneratedOne()
{
    QFETCH(QString, entry);
    const QString city = prefix("share/moravel/city/");
    QVERIFY2(QFileInfo::exists(city + entry), qPrintable(entry));
    if (QFileInfo(city + entry).isDir())
        QVERIFY2(!QDir(city + entry).isEmpty(), qPrintable(entry + " is empty"));
}

void TestInstall::desktopFiles()
{
    const QString entry = prefix("share/applications/moravel.desktop");
    // The entry a build-tree run writes for itself, for the program on the path.
    QCOMPARE(contents(entry), FileTypeRegistration("moravel", {}).desktopEntry());
    QCOMPARE(contents(prefix("share/mime/packages/moravel.xml")), FileTypeRegistration::mimePackage());

    // A missing validator is a failure, not a skip, so the check cannot drop out unnoticed.
    const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
    QVERIFY2(!validate.isEmpty(), "desktop-file-validate is missing: run scripts/install-deps.sh");
    QProcess check;
    // Both channels are merged so that a warning fails the test even when the validator exits with
    // 0.
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(validate, {entry});
    QVERIFY(check.waitForFinished(30000));
    const QByteArray said = check.readAll();
    QVERIFY2(check.exitCode() == 0 && said.isEmpty(), said.constData());
    // Split into lines so that a whole line has to match. As a substring, the categories would
    // also be found in a line that goes on with a further category.
    const QList<QByteArray> lines = contents(entry).split('\n');
    QVERIFY(lines.contains("Categories=Education;Geography;"));
    QVERIFY(lines.contains("Keywords=map;city;directory;"));
}

void TestInstall::icons_data()
{
    QTest::addColumn<int>("size");
    for (const int size : kIconSizes)
        QTest::addRow("%dx%d", size, size) << size;
}

void TestInstall::icons()
{
    // A PNG of the size its folder names.
    QFETCH(int, size);
    const QByteArray icon = contents(prefix(QStringLiteral("share/icons/hicolor/%1x%1/apps/moravel.png").arg(size)));
    // The 8 signature bytes come first, then the 4-byte length of the first chunk and its type at
    // offset 12. IHDR starts with width and height as big-endian 32-bit numbers at offsets 16 and
    // 20, so a 48-pixel icon has 00 00 00 30 at both.
    QVERIFY(icon.startsWith("\x89PNG\r\n\x1a\n"));
    QCOMPARE(icon.mid(12, 4), QByteArray("IHDR"));
    QCOMPARE(qFromBigEndian<quint32>(icon.constData() + 16), quint32(size));
    QCOMPARE(qFromBigEndian<quint32>(icon.constData() + 20), quint32(size));
    // The scalable icon does not depend on the size, so a single row checks it.
    if (size == 48) {
        const QByteArray svg = contents(prefix("share/icons/hicolor/scalable/apps/moravel.svg"));
        QVERIFY2(svg.startsWith("<?xml") && svg.contains("<svg xmlns=\"http://www.w3.org/2000/svg\""), svg.constData());
    }
}

void TestInstall::appStreamMetadata()
{
    const QString file = prefix("share/metainfo/org.moravel.moravel.metainfo.xml");
    const QByteArray xml = contents(file);
    // It names what the prefix holds, and the release installed.
    QVERIFY(xml.contains("<launchable type=\"desktop-id\">moravel.desktop</launchable>"));
    QVERIFY(xml.contains("<mediatype>application/x-moravel</mediatype>"));
    // The text stops after the opening quote of the date, so the version is fixed here but the day
    // is not.
    QVERIFY(xml.contains("<release version=\"1.5.0\" date=\""));
    QVERIFY(xml.contains("<content_rating type=\"oars-1.1\"/>"));

    const QString validate = QStandardPaths::findExecutable("appstreamcli");
    QVERIFY2(!validate.isEmpty(), "appstreamcli is missing: run scripts/install-deps.sh");
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    // --no-net keeps the result independent of the network, and --no-color keeps escape codes out
    // of the text compared below.
    check.start(validate, {"validate", "--pedantic", "--no-net", "--no-color", file});
    QVERIFY(check.waitForFinished(60000));
    const QByteArray said = check.readAll();
    // The success line must be the whole output, so even a pedantic hint that leaves the exit code
    // at 0 fails the test and is shown.
    QVERIFY2(check.exitCode() == 0 && said.trimmed() == "\u2714 Validation was successful.", said.constData());
}

void TestInstall::manualPages_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QByteArray>("title");
    QTest::newRow("moravel") << "moravel" << QByteArray(".TH MORAVEL 1 ");
    QTest::newRow("moravel-data") << "moravel-data" << QByteArray(".TH MORAVEL-DATA 1 ");
}

void TestInstall::manualPages()
{
    QFETCH(QString, page);
    QFETCH(QByteArray, title);
    const QByteArray roff = gunzipped(prefix("share/man/man1/" + page + ".1.gz"));
    // The line break in front requires the title macro to begin a line. Only the first 300 bytes
    // are shown on failure.
    QVERIFY2(roff.contains("\n" + title), roff.left(300).constData());
    // Dated and versioned by the release, nothing left to fill in.
    QVERIFY(roff.contains(" \"Moravel 1.5.0\" "));
    QVERIFY(!roff.contains('@'));
}

// The changelog version 1.5.0-1 is the release with the package revision behind it, so a new
// release means changing the literals here, in manualPages() and in appStreamMetadata().
void TestInstall::packageDocuments()
{
    const QByteArray changelog = gunzipped(prefix("share/doc/moravel/changelog.Debian.gz"));
    QVERIFY2(changelog.startsWith("moravel (1.5.0-1) unstable; urgency=medium\n\n  * "), changelog.constData());
    // A line beginning with a space and two dashes is the signature that closes a Debian changelog
    // entry.
    QVERIFY(changelog.contains("\n -- "));
    const QByteArray copyright = contents(prefix("share/doc/moravel/copyright"));
    QVERIFY(copyright.startsWith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    QVERIFY(copyright.contains("\nLicense: GPL-3+\n"));
    // Unlike in the manual pages, a plain @ may appear here; only leftover placeholders with this
    // prefix are ruled out.
    QVERIFY(!copyright.contains("@MORAVEL_"));

    // Both programs name the release.
    QCOMPARE(output(prefix("bin/moravel-data"), {"--version"}), QByteArray("moravel 1.5.0\n"));
    // A crash, a timeout or a non-zero exit gives an empty array, which cannot equal the expected
    // line.
    QCOMPARE(output(prefix("bin/moravel"), {"--version"}), QByteArray("moravel 1.5.0\n"));
}

// Runs the tool directly rather than through output(), so that its error text can be shown when it
// fails.
void TestInstall::dataToolReadsTheInstalledCity()
{
    QProcess tool;
    tool.start(prefix("bin/moravel-data"), {"check", prefix("share/moravel/city/default.morv")});
    QVERIFY(tool.waitForFinished(60000));
    const QByteArray out = tool.readAllStandardOutput();
    QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0,
             tool.readAllStandardError().constData());
    // Exiting with 0 is not enough: the summary must also report at least one object, so an empty
    // city does not pass.
    QVERIFY2(out.startsWith("types=") && !out.contains("objects=0 "), out.constData());
}

// Plays a user whose desktop files were written by a program in a build folder that no longer
// exists. Starting the installed program must copy the city for this user and remove the stale
// entry, package and icon, but leave the file associations as they were.
void TestInstall::installedProgramStartsOnTheUserCopy()
{
    const QString data = m_root.filePath("user/data");
    const QString config = m_root.filePath("user/config");
    QVERIFY(QDir().mkpath(m_root.filePath("user/home")));
    // A run from a build folder registered itself for this user before.
    FileTypeRegistration fromBuild(m_root.filePath("gone/build/app/moravel"), {data, config});
    fromBuild.setIconSource(prefix("share/icons/hicolor/48x48/apps/moravel.png"));
    // Swallows the commands the registration would launch, so preparing the test runs no desktop
    // tools.
    fromBuild.setLauncher([](const QString &, const QStringList &) {});
    fromBuild.write();
    // Read before the program starts, to be compared with the same file afterwards.
    const QByteArray associations = contents(config + "/mimeapps.list");

    // Home, data and configuration all point into the temporary folder, so the files of the person
    // running the test stay untouched. The offscreen platform lets the program open its window
    // without a display.
    QProcessEnvironment env = cleanEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", m_root.filePath("user/home"));
    env.insert("XDG_DATA_HOME", data);
    env.insert("XDG_CONFIG_HOME", config);
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(prefix("bin/moravel"), {});
    QVERIFY(program.waitForStarted(30000));
    // Up for a while: started, loaded and showing its window.
    const bool ended = program.waitForFinished(5000);
    // Still running after five seconds is the good outcome. Waiting again after kill() makes sure
    // that the process is gone before its files are compared.
    if (!ended) {
        program.kill();
        program.waitForFinished(30000);
    }
    QVERIFY2(!ended, qPrintable(QString("ended with %1").arg(program.exitCode())));

    // The user's copy must match the installed city in full, with no file missing, added or
    // changed by the start.
    QCOMPARE(tree(data + "/moravel"), tree(prefix("share/moravel/city")));
    // The installed entry, package and icon serve the desktop now.
    QVERIFY(!QFile::exists(data + "/applications/moravel.desktop"));
    QVERIFY(!QFile::exists(data + "/mime/packages/moravel.xml"));
    QVERIFY(!QFile::exists(data + "/icons/hicolor/48x48/apps/moravel.png"));
    QCOMPARE(contents(config + "/mimeapps.list"), associations);
}

// The test needs no GUI application of its own, because the window belongs to a separate process
// with its own environment.
QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
