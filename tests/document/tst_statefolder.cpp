// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/statefolder.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace moravel;

// Checks, on the real file system, where the program's state folder lies, which modes it gets and
// how a document's path becomes a key. Before each test init points HOME into a temporary folder,
// and cleanup puts both saved variables back afterwards. A test that depends on XDG_STATE_HOME
// sets it itself.
class TestStateFolder : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void madePrivate();
    void relativeStateHomeIgnored();
    void keysTellPathsApart();

private:
    QTemporaryDir m_home;
    QByteArray m_oldState, m_oldHome;
};

void TestStateFolder::init()
{
    m_oldState = qgetenv("XDG_STATE_HOME");
    m_oldHome = qgetenv("HOME");
    qputenv("HOME", m_home.path().toUtf8());
}

void TestStateFolder::cleanup()
{
    qputenv("XDG_STATE_HOME", m_oldState);
    qputenv("HOME", m_oldHome);
}

// Keeps only the permission bits, so a folder's 040700 compares as 0700; a failed stat gives -1,
// which equals no real mode.
static int modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// The folders are made with their parents and narrowed even when they were
// there already with a wider mode; a file in them is made the user's alone.
void TestStateFolder::madePrivate()
{
    const QString state = m_home.filePath(QStringLiteral("state"));
    qputenv("XDG_STATE_HOME", state.toUtf8());
    QVERIFY(QDir().mkpath(state + QStringLiteral("/moravel")));
    // The mode mkpath leaves depends on the umask; setting 0755 by hand makes sure there is
    // something to narrow.
    QVERIFY(::chmod(QFile::encodeName(state + QStringLiteral("/moravel")).constData(), 0755) == 0);
    QString error;
    const QString folder = StateFolder::path(QStringLiteral("recovery"), &error);
    QVERIFY2(!folder.isEmpty(), qPrintable(error));
    QCOMPARE(folder, state + QStringLiteral("/moravel/recovery"));
    QCOMPARE(modeOf(folder), 0700);
    QCOMPARE(modeOf(state + QStringLiteral("/moravel")), 0700);
    QFile f(folder + QStringLiteral("/x"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(StateFolder::restrict(f.fileName()));
    QCOMPARE(modeOf(f.fileName()), 0600);
}

void TestStateFolder::relativeStateHomeIgnored()
{
    // With the relative value ignored, the path comes from the HOME that init set.
    qputenv("XDG_STATE_HOME", "relative/state");
    QCOMPARE(StateFolder::path(QString()), m_home.path() + QStringLiteral("/.local/state/moravel"));
}

void TestStateFolder::keysTellPathsApart()
{
    const QString a = StateFolder::keyFor(QStringLiteral("/data/one/city.morv"));
    // Both spellings clean up to /data/one/city.morv, so one document has one key.
    QCOMPARE(StateFolder::keyFor(QStringLiteral("/data/one/../one/./city.morv")), a);
    // The file name is the same here, so the folder must count in the key.
    QVERIFY(a != StateFolder::keyFor(QStringLiteral("/data/two/city.morv")));
    QVERIFY(a.startsWith(QStringLiteral("city-")));
    const QString odd = StateFolder::keyFor(QStringLiteral("/x/Город ../a b*?.morv"));
    QVERIFY(!odd.contains(u'/') && !odd.contains(u' ') && !odd.contains(u'*') && !odd.contains(u'?'));
}

QTEST_GUILESS_MAIN(TestStateFolder)
#include "tst_statefolder.moc"
