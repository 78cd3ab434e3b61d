// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/applicationfolder.h"
#include "support/scriptedplatform.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <map>

using namespace moravel;

namespace {

// Creates missing parent folders and replaces an existing file. A failing QVERIFY2 leaves only
// this helper: the test is marked as failed, but its caller runs on. The file is closed on return,
// so the content can be read back at once.
void put(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(content);
}

// The marker keeps a file that cannot be opened apart from an empty one, which gives an empty
// array.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every file and folder under `root` by its relative path; a file maps to
// its content, a folder to "<folder>".
std::map<QString, QByteArray> tree(const QString &root)
{
    // The map sorts by name, so two trees compare equal whatever order the iterator visits them
    // in.
    std::map<QString, QByteArray> entries;
    // Hidden is needed to see "pages/.hidden" and leftovers with a leading dot. System makes Qt
    // list broken symbolic links too, such as the one failingCopyFallsBack() puts into the city.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Names relative to the root let the installed city and its copy be compared although they
        // lie in different places.
        const QString name = QDir(root).relativeFilePath(path);
        entries[name] = it.fileInfo().isDir() ? QByteArray("<folder>") : contents(path);
    }
    return entries;
}

// Direct entries only, sorted by name. Hidden ones are included so that a staging folder left
// behind would be noticed.
QStringList names(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// An installed prefix: bin/ for the program, the city in share/moravel/city.
struct Prefix
{
    explicit Prefix(const QString &root) : root(root)
    {
        // The member root is set before the body runs, so bin() and city() can already be used
        // here.
        QDir().mkpath(bin());
        put(city() + "/default.morv", "installed city\r\n");
        put(city() + "/msvcrt_.dll", "phone directory\r\n");
        put(city() + "/icons/office.ico", "icon");
        put(city() + "/street/thumb/1.jpg", "thumbnail");
        put(city() + "/pages/.hidden", "kept too");
        QDir().mkpath(city() + "/images");  // empty, still part of the city
    }
    QString bin() const { return root + "/bin"; }
    QString city() const { return root + "/share/moravel/city"; }
    QString root;
};

} // namespace

// The program folder and the data home are passed in as arguments, so the tests work on folders
// inside a QTemporaryDir. choose() makes the decision and returns it with a problem text;
// prepare() also reports that text through the platform.
class TestApplicationFolder : public QObject
{
    Q_OBJECT
private slots:
    void installedCity_data();
    void installedCity();
    void buildTreeKeepsItsFolder();
    void firstStartCopiesTheCity();
    void copyIsMadeOnce();
    void copyTakesChanges();
    void failingCopyFallsBack_data();
    void failingCopyFallsBack();
    void unwritableCopyKeptWithoutAutoSave();
    void prepareReports();
    void prepareQuietWhenAllIsWell();
};

void TestApplicationFolder::installedCity_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("city");
    // The city is looked for next to the program folder: from "p/bin" the expected result is
    // "p/share/moravel/city".
    QTest::newRow("installed") << QStringList{"p/bin", "p/share/moravel/city"} << QStringList{} << "p/bin"
                               << "p/share/moravel/city";
    QTest::newRow("build tree") << QStringList{"build/app"} << QStringList{} << "build/app" << "";
    QTest::newRow("share without the city") << QStringList{"p/bin", "p/share/moravel"} << QStringList{} << "p/bin" << "";
    // The right name is not enough: a file in the city's place does not count as an installed
    // city.
    QTest::newRow("city is a file") << QStringList{"p/bin"} << QStringList{"p/share/moravel/city"} << "p/bin" << "";
}

void TestApplicationFolder::installedCity()
{
    QFETCH(QStringList, folders);
    QFETCH(QStringList, files);
    QFETCH(QString, program);
    QFETCH(QString, city);
    QTemporaryDir dir;
    for (const QString &folder : folders)
        QVERIFY(QDir().mkpath(dir.filePath(folder)));
    for (const QString &file : files)
        put(dir.filePath(file), "not a folder");
    // An empty column stands for "no city" and must be compared with an empty string; passing it
    // to dir.filePath() would give a path inside the test folder instead.
    QCOMPARE(ApplicationFolder::installedCity(dir.filePath(program)), city.isEmpty() ? QString() : dir.filePath(city));
}

void TestApplicationFolder::buildTreeKeepsItsFolder()
{
    QTemporaryDir dir;
    const QString app = dir.filePath("build/app");
    put(app + "/default.morv", "build tree city\r\n");
    // The program folder is given with a slash at its end, and the result must come back without
    // it. The check that calls every folder unwritable must not turn Auto Save off for a build
    // tree.
    const auto choice = ApplicationFolder::choose(app + "/", dir.filePath("xdg"), [](const QString &) { return false; });
    QCOMPARE(choice.folder, app);
    QVERIFY(!choice.installed);
    QVERIFY(!choice.copied);
    QVERIFY(choice.autoSaveAllowed);  // today's behaviour, writable or not
    QCOMPARE(choice.problem, QString());
    // Without an installed city there is nothing to copy, so the data home is not even created.
    QVERIFY(!QFileInfo::exists(dir.filePath("xdg")));
}

void TestApplicationFolder::firstStartCopiesTheCity()
{
    QTemporaryDir dir;
    const Prefix prefix(dir.filePath("usr"));
    const QString xdg = dir.filePath("home/.local/share");  // not there yet
    const auto choice = ApplicationFolder::choose(prefix.bin(), xdg);
    QCOMPARE(choice.folder, xdg + "/moravel");
    QVERIFY(choice.installed);
    QVERIFY(choice.copied);
    QVERIFY(choice.autoSaveAllowed);
    QCOMPARE(choice.problem, QString());
    // Compares names and contents of the whole tree, including the hidden file and the empty
    // images folder.
    QCOMPARE(tree(choice.folder), tree(prefix.city()));
    QCOMPARE(names(xdg), QStringList{"moravel"});  // nothing left of the staging folder
}

void TestApplicationFolder::copyIsMadeOnce()
{
    QTemporaryDir dir;
    Prefix prefix(dir.filePath("usr"));
    const QString xdg = dir.filePath("xdg");
    // The first start makes the copy; the lines below then change it as a user would.
    QVERIFY(ApplicationFolder::choose(prefix.bin(), xdg).copied);
    const QString user = xdg + "/moravel";
    put(user + "/default.morv", "the user's city\r\n");
    put(user + "/bck.mrv", "the user's backup\r\n");
    // A file the user deleted must stay away, although the installed city still has it.
    QVERIFY(QFile::remove(user + "/icons/office.ico"));
    // Taken after the user's changes, so that the loop below compares with the edited copy and not
    // with the installed city.
    const auto before = tree(user);

    // A newer installed city changes nothing in the user's copy.
    put(prefix.city() + "/default.morv", "newer installed city\r\n");
    // A file that is new in the installed city must not be added to the existing copy either.
    put(prefix.city() + "/icons/school.ico", "new icon");
    for (int start = 0; start < 2; ++start) {
        const auto again = ApplicationFolder::choose(prefix.bin(), xdg);
        QCOMPARE(again.folder, user);
        QVERIFY(!again.copied);
        QVERIFY(again.autoSaveAllowed);
        QCOMPARE(again.problem, QString());
        QCOMPARE(tree(user), before);
    }
    QCOMPARE(names(xdg), QStringList{"moravel"});
}

void TestApplicationFolder::copyTakesChanges()
{
    QTemporaryDir dir;
    Prefix prefix(dir.filePath("usr"));
    // Installed files are often read-only for everyone.
    const QString installed = prefix.city() + "/default.morv";
    // QFile::copy carries the permissions over, so a plain copy would leave the user with a city
    // file that cannot be written. The copy has to give the owner write permission.
    QVERIFY(QFile::setPermissions(installed, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const auto choice = ApplicationFolder::choose(prefix.bin(), dir.filePath("xdg"));
    QVERIFY(choice.copied);
    QVERIFY(QFile::permissions(choice.folder + "/default.morv").testFlag(QFile::WriteOwner));
    QVERIFY(ApplicationFolder::isWritable(choice.folder));
    // A nested folder is checked as well, since the right to write in the top folder says nothing
    // about those below it.
    QVERIFY(ApplicationFolder::isWritable(choice.folder + "/street/thumb"));
}

void TestApplicationFolder::failingCopyFallsBack_data()
{
    QTest::addColumn<QString>("blocker");    // a file put where the copy must go
    QTest::addColumn<QString>("xdg");        // the data home, relative to the test folder
    QTest::addColumn<bool>("brokenCity");    // the city holds an entry that cannot be read
    // "home" is a file here, so the folders of the data home below it cannot be created.
    QTest::newRow("data home under a file") << "home" << "home/.local/share" << false;
    // The data home itself can be created, but the name the copy needs is taken by a file.
    QTest::newRow("user folder is a file") << "xdg/moravel" << "xdg" << false;
    // An empty blocker means that no file is put in the way; the fault lies in the source, a link
    // whose target does not exist.
    QTest::newRow("unreadable file in the city") << "" << "xdg" << true;
}

void TestApplicationFolder::failingCopyFallsBack()
{
    QFETCH(QString, blocker);
    QFETCH(QString, xdg);
    QFETCH(bool, brokenCity);
    QTemporaryDir dir;
    const Prefix prefix(dir.filePath("usr"));
    if (!blocker.isEmpty())
        put(dir.filePath(blocker), "in the way");
    // Copied after the good files, so the failure comes half-way through.
    if (brokenCity)
        QVERIFY(QFile::link(dir.filePath("nowhere"), prefix.city() + "/zz-dangling"));
    // Taken after the link is added, so it is part of the comparison that shows the installed city
    // unchanged.
    const auto cityBefore = tree(prefix.city());

    const auto choice = ApplicationFolder::choose(prefix.bin(), dir.filePath(xdg));
    // The program then runs on the installed city itself. Auto Save goes off with it, so that the
    // city in the prefix is not written to unasked.
    QCOMPARE(choice.folder, prefix.city());
    QVERIFY(choice.installed);
    QVERIFY(!choice.copied);
    QVERIFY(!choice.autoSaveAllowed);
    // The message has to name both places: where the copy should have gone and which folder is
    // used instead.
    QVERIFY2(choice.problem.contains(dir.filePath(xdg) + "/moravel"), qPrintable(choice.problem));
    QVERIFY2(choice.problem.contains(prefix.city()), qPrintable(choice.problem));
    QVERIFY2(choice.problem.contains("Auto Save is off"), qPrintable(choice.problem));

    QCOMPARE(tree(prefix.city()), cityBefore);
    // The file in the way must survive with its content. Only the row without a blocker can expect
    // an empty data home, because in the "user folder is a file" row the blocker itself lies
    // there.
    if (!blocker.isEmpty())
        QCOMPARE(contents(dir.filePath(blocker)), QByteArray("in the way"));
    else
        QCOMPARE(names(dir.filePath(xdg)), QStringList{});  // no half copy, named or hidden

    // Nothing was made, so the next start tries again, and succeeds once the fault is gone.
    if (brokenCity) {
        QVERIFY(QFile::remove(prefix.city() + "/zz-dangling"));
        const auto next = ApplicationFolder::choose(prefix.bin(), dir.filePath(xdg));
        QVERIFY(next.copied);
        QCOMPARE(tree(next.folder), tree(prefix.city()));
    }
}

void TestApplicationFolder::unwritableCopyKeptWithoutAutoSave()
{
    QTemporaryDir dir;
    const Prefix prefix(dir.filePath("usr"));
    const QString xdg = dir.filePath("xdg");
    // A user copy that already exists, so choose() has nothing to copy and only asks whether it
    // can be written.
    put(xdg + "/moravel/default.morv", "the user's city\r\n");
    QStringList asked;
    // Stands in for the real check, so the result does not depend on permissions, and records each
    // folder it is asked about.
    const auto choice = ApplicationFolder::choose(prefix.bin(), xdg, [&](const QString &folder) {
        asked << folder;
        return false;
    });
    // Asked once, and only about the user's copy, not about the installed city.
    QCOMPARE(asked, QStringList{xdg + "/moravel"});
    // Unlike after a failed copy, the user's folder stays in use: it holds the user's own city,
    // and falling back to the installed one would hide it.
    QCOMPARE(choice.folder, xdg + "/moravel");
    QVERIFY(!choice.copied);
    QVERIFY(!choice.autoSaveAllowed);
    QVERIFY2(choice.problem.contains(xdg + "/moravel"), qPrintable(choice.problem));
    QCOMPARE(contents(xdg + "/moravel/default.morv"), QByteArray("the user's city\r\n"));
}

void TestApplicationFolder::prepareReports()
{
    QTemporaryDir dir;
    const Prefix prefix(dir.filePath("usr"));
    put(dir.filePath("home"), "a file where the home folder should be");
    ScriptedPlatform platform;
    const auto choice = ApplicationFolder::prepare(prefix.bin(), dir.filePath("home/.local/share"), platform);
    QCOMPARE(choice.folder, prefix.city());
    QVERIFY(!choice.autoSaveAllowed);
    // Calls of every kind are fetched, so the size of 1 shows that the message is the only thing
    // the user gets to see.
    const auto calls = platform.calls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].kind, ScriptedPlatform::Kind::Message);
    QCOMPARE(calls[0].text, choice.problem);
    QCOMPARE(calls[0].buttons, Platform::Buttons::Ok);
    QCOMPARE(calls[0].icon, Platform::Icon::Exclamation);
}

void TestApplicationFolder::prepareQuietWhenAllIsWell()
{
    QTemporaryDir dir;
    const Prefix prefix(dir.filePath("usr"));
    ScriptedPlatform platform;
    // Three quiet starts in turn: the first makes the copy, the second finds it, and the third
    // runs from a folder without an installed city beside it.
    QVERIFY(ApplicationFolder::prepare(prefix.bin(), dir.filePath("xdg"), platform).copied);
    QVERIFY(!ApplicationFolder::prepare(prefix.bin(), dir.filePath("xdg"), platform).copied);
    QVERIFY(!ApplicationFolder::prepare(dir.filePath("build/app"), dir.filePath("xdg"), platform).installed);
    QCOMPARE(platform.calls().size(), 0);
}

QTEST_GUILESS_MAIN(TestApplicationFolder)
#include "tst_applicationfolder.moc"
