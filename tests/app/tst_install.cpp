/*
 * Checks an installed tree the way a user would meet it: which files it holds, whether the desktop
 * accepts them, and whether the data tool and the program run from it. initTestCase() fills one
 * temporary folder, and the later tests read it through prefix(), so none of them can work without
 * it. If it fails, Qt Test skips them. The last test keeps its user folders beside the prefix,
 * under user/, and compares what the program put there with the installed files.
 */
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

// A file that can't be opened gives a marker instead of an empty array, so a failed comparison
// shows the cause and an empty file stays distinct.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every file and folder under `root` by its relative path; a file maps to
// its content, a folder to "<folder>".
std::map<QString, QByteArray> tree(const QString &root)
{
    // The map sorts by path, so two trees compare equal whatever order the iterator returns their
    // entries in.
    std::map<QString, QByteArray> entries;
    // Hidden and system entries are included so that a stray dot file shows up as a difference
    // too.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Keys are relative to the root: /a/city/icons/x under /a/city becomes "icons/x", which
        // lets trees in different places match.
        entries[QDir(root).relativeFilePath(path)] = it.fileInfo().isDir() ? QByteArray("<folder>") : contents(path);
    }
    return entries;
}

QProcessEnvironment cleanEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // CMake puts DESTDIR in front of the prefix when installing. If it were inherited, the files
    // would land outside the temporary folder and the rename in initTestCase() would find nothing.
    env.remove(QStringLiteral("DESTDIR"));
    return env;
}

} // namespace

class TestInstall : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void installsTheProgramAndItsFilesOnly();
    void cityIsTheGeneratedOne_data();
    void cityIsTheGeneratedOne();
    void desktopFiles();
    void dataToolReadsTheInstalledCity();
    void installedProgramStartsOnTheUserCopy();

private:
    QString prefix(const QString &path = QString()) const { return m_root.filePath("elsewhere/" + path); }

    // Deleted with everything in it when the test object goes away.
    QTemporaryDir m_root;
};

void TestInstall::initTestCase()
{
    QVERIFY(m_root.isValid());
    QProcess install;
    install.setProcessEnvironment(cleanEnvironment());
    install.start(QStringLiteral(MORAVEL_CMAKE),
                  {"--install", MORAVEL_BUILD_DIR, "--prefix", m_root.filePath("prefix")});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
             install.readAllStandardError().constData());
    // Source and target share one temporary folder, so this is a plain rename without copying.
    QVERIFY(QDir().rename(m_root.filePath("prefix"), prefix()));
}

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
    // The iterator's order is unspecified, so the names are sorted. A newly installed file must be
    // added to the expected list in its sorted place.
    outsideCity.sort();
    QCOMPARE(outsideCity, QStringList({"bin/moravel", "bin/moravel-data", "share/applications/moravel.desktop",
                                       "share/icons/hicolor/48x48/apps/moravel.png",
                                       "share/mime/packages/moravel.xml"}));
    QVERIFY(cityFound);
    // Exactly the city the generator made for installing, whatever was saved into build/app.
    QCOMPARE(tree(prefix("share/moravel/city")), tree(MORAVEL_BUILD_DIR "/samplecity/city"));
    QVERIFY(QFileInfo(prefix("bin/moravel")).isExecutable());
    QVERIFY(QFileInfo(prefix("bin/moravel-data")).isExecutable());
}

void TestInstall::cityIsTheGeneratedOne_data()
{
    QTest::addColumn<QString>("entry");
    for (const char *entry : {"default.morv", "msvcrt_.dll", "msfrag.vxd", "msfrag.dl_", "msfrag.dll", "msfrag.tut",
                              "icons", "images", "thumbnails", "street/thumb", "street/image", "pages"})
        QTest::newRow(entry) << QString::fromLatin1(entry);
}

void TestInstall::cityIsTheGeneratedOne()
{
    QFETCH(QString, entry);
    const QString city = prefix("share/moravel/city/");
    QVERIFY2(QFileInfo::exists(city + entry), qPrintable(entry));
    // A file only has to exist, but a folder must also hold something.
    if (QFileInfo(city + entry).isDir())
        QVERIFY2(!QDir(city + entry).isEmpty(), qPrintable(entry + " is empty"));
}

void TestInstall::desktopFiles()
{
    const QString entry = prefix("share/applications/moravel.desktop");
    // The entry a build-tree run writes for itself, for the program on the path.
    QCOMPARE(contents(entry), FileTypeRegistration("moravel", {}).desktopEntry());
    QCOMPARE(contents(prefix("share/mime/packages/moravel.xml")), FileTypeRegistration::mimePackage());

    const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
    QVERIFY2(!validate.isEmpty(), "desktop-file-validate is missing: run scripts/install-deps.sh");
    QProcess check;
    // Both output channels end up in one buffer, so a warning on either fails the check below even
    // when the exit code is 0.
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(validate, {entry});
    QVERIFY(check.waitForFinished(30000));
    const QByteArray said = check.readAll();
    QVERIFY2(check.exitCode() == 0 && said.isEmpty(), said.constData());

    // A PNG of the size its folder names.
    const QByteArray icon = contents(prefix("share/icons/hicolor/48x48/apps/moravel.png"));
    // A PNG starts with an 8-byte signature and a 4-byte chunk length, so the type IHDR is at
    // offset 12, the width at 16 and the height at 20. Both are big-endian: 48 is stored as 00 00
    // 00 30.
    QVERIFY(icon.startsWith("\x89PNG\r\n\x1a\n"));
    QCOMPARE(icon.mid(12, 4), QByteArray("IHDR"));
    QCOMPARE(qFromBigEndian<quint32>(icon.constData() + 16), 48u);
    QCOMPARE(qFromBigEndian<quint32>(icon.constData() + 20), 48u);
}

void TestInstall::dataToolReadsTheInstalledCity()
{
    QProcess tool;
    tool.start(prefix("bin/moravel-data"), {"check", prefix("share/moravel/city/default.morv")});
    QVERIFY(tool.waitForFinished(60000));
    const QByteArray out = tool.readAllStandardOutput();
    QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0,
             tool.readAllStandardError().constData());
    // Only a count of exactly zero matches: "objects=10 " doesn't contain "objects=0 ", since the
    // equals sign must stand right before the 0.
    QVERIFY2(out.startsWith("types=") && !out.contains("objects=0 "), out.constData());
}

void TestInstall::installedProgramStartsOnTheUserCopy()
{
    const QString data = m_root.filePath("user/data");
    const QString config = m_root.filePath("user/config");
    QVERIFY(QDir().mkpath(m_root.filePath("user/home")));
    // A run from a build folder registered itself for this user before.
    FileTypeRegistration fromBuild(m_root.filePath("gone/build/app/moravel"), {data, config});
    fromBuild.setIconSource(prefix("share/icons/hicolor/48x48/apps/moravel.png"));
    // An empty launcher, so nothing handed to it is started.
    fromBuild.setLauncher([](const QString &, const QStringList &) {});
    fromBuild.write();
    // Taken before the program runs, to compare with at the end.
    const QByteArray associations = contents(config + "/mimeapps.list");

    QProcessEnvironment env = cleanEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", m_root.filePath("user/home"));
    // The same folders fromBuild wrote to, so the program meets that earlier registration and not
    // the one of whoever runs the test.
    env.insert("XDG_DATA_HOME", data);
    env.insert("XDG_CONFIG_HOME", config);
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(prefix("bin/moravel"), {});
    QVERIFY(program.waitForStarted(30000));
    // Up for a while: started, loaded and showing its window.
    const bool ended = program.waitForFinished(5000);
    // Still running after five seconds is the expected result. The program is stopped and waited
    // for before any check, because a failing QVERIFY2 returns at once and the folders must no
    // longer change while they are compared.
    if (!ended) {
        program.kill();
        program.waitForFinished(30000);
    }
    QVERIFY2(!ended, qPrintable(QString("ended with %1").arg(program.exitCode())));

    QCOMPARE(tree(data + "/moravel"), tree(prefix("share/moravel/city")));
    // The installed entry, package and icon serve the desktop now.
    QVERIFY(!QFile::exists(data + "/applications/moravel.desktop"));
    QVERIFY(!QFile::exists(data + "/mime/packages/moravel.xml"));
    QVERIFY(!QFile::exists(data + "/icons/hicolor/48x48/apps/moravel.png"));
    // The file associations must stay byte for byte as they were, although the user's own entry,
    // package and icon are gone.
    QCOMPARE(contents(config + "/mimeapps.list"), associations);
}

// The test itself needs no display, as the program runs in its own process with the offscreen
// platform.
QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
