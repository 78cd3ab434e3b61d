// SPDX-License-Identifier: GPL-3.0-or-later
// What an in-place write keeps so that a kill cannot leave a file part new
// and part old without a word (the copy and the marker, found again at the
// next open, put back or kept aside), and what a write removes of the
// temporary files dead writers left in its folder.
#include "document/inplacejournal.h"
#include "document/safewrite.h"
#include "document/statefolder.h"
#include "support/interruptedsave.h"
#include "support/testcity.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace moravel;
using moravel::test::get;
using moravel::test::put;

namespace {

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

int modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

struct Simulated
{
    explicit Simulated(SafeWrite::Simulation conditions) { SafeWrite::simulate(conditions); }
    ~Simulated() { SafeWrite::simulate({}); }
};

constexpr SafeWrite::InPlace kInPlace = SafeWrite::InPlace::WhenFolderRefuses;

const QByteArray kPrevious = QByteArray("the previous city ").repeated(500);
const QByteArray kNew = QByteArray("the NEW city, shorter ").repeated(300);

// A process id no process has: a child that has ended and been reaped.
pid_t deadPid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

} // namespace

class TestInPlaceJournal : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keptWhileWriting();
    void interruptedIsRepaired_data();
    void interruptedIsRepaired();
    void keptAsItIs();
    void foundThroughLink();
    void markerOfAnotherFile();
    void noPlaceForTheCopy();
    void damagedCopyIsNotPutBack();
    void saveOverInterruptedKeepsEarlierCopy();
    void deadWritersTemporariesRemoved();

private:
    QString journal() const { return m_dir->filePath(QStringLiteral("state/moravel/inplace")); }
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    QByteArray m_oldState;
};

void TestInPlaceJournal::init()
{
    m_oldState = qgetenv("XDG_STATE_HOME");
    m_dir = std::make_unique<QTemporaryDir>();
    qputenv("XDG_STATE_HOME", m_dir->filePath(QStringLiteral("state")).toUtf8());
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("city"))));
    m_path = m_dir->filePath(QStringLiteral("city/city.morv"));
    QVERIFY(put(m_path, kPrevious));
}

void TestInPlaceJournal::cleanup()
{
    SafeWrite::simulate({});
    qputenv("XDG_STATE_HOME", m_oldState);
}

// While the file is written in place its previous content is kept whole,
// the user's alone, and the marker names it; afterwards nothing is left.
// A safe replace needs neither.
void TestInPlaceJournal::keptWhileWriting()
{
    for (const bool inPlace : {true, false}) {
        QVERIFY(put(m_path, kPrevious));
        std::optional<InPlaceJournal::Interrupted> during;
        Simulated seam({inPlace, false});
        SafeWrite::Error error;
        const bool written = SafeWrite::write(
            m_path,
            [&](QIODevice &device, QString *) {
                during = InPlaceJournal::interrupted(m_path);
                return device.write(kNew) == kNew.size();
            },
            &error, kInPlace);
        QVERIFY2(written, qPrintable(error.message));
        QCOMPARE(get(m_path), kNew);
        QCOMPARE(bool(during), inPlace);
        QVERIFY(!InPlaceJournal::interrupted(m_path));
        QCOMPARE(entries(journal()), QStringList());
        if (inPlace) {
            QCOMPARE(during->dataFile, m_path);
            QCOMPARE(QFileInfo(during->keptCopy).path(), journal());
        }
    }
}

void TestInPlaceJournal::interruptedIsRepaired_data()
{
    QTest::addColumn<bool>("folderRefuses");
    QTest::newRow("put back through a temporary file") << false;
    QTest::newRow("put back in place") << true;
}

// Found at the next open: named, dated, and put back whole.
void TestInPlaceJournal::interruptedIsRepaired()
{
    QFETCH(bool, folderRefuses);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QVERIFY(test::leaveInterruptedSave(m_path, kNew, 1000));
    QCOMPARE(get(m_path), kNew.left(1000) + kPrevious.mid(1000));  // what a kill leaves

    const std::optional<InPlaceJournal::Interrupted> found = InPlaceJournal::interrupted(m_path);
    QVERIFY(found);
    QCOMPARE(found->dataFile, m_path);
    QCOMPARE(get(found->keptCopy), kPrevious);
    QVERIFY(found->started >= before && found->started <= QDateTime::currentDateTime());
    QCOMPARE(modeOf(found->keptCopy), 0600);
    QCOMPARE(modeOf(journal()), 0700);
    QCOMPARE(found->message(),
             QStringLiteral("Writing \"%1\" in place was interrupted (it began %2), so the file may be part new and "
                            "part old. Its previous version is kept in \"%3\".")
                 .arg(m_path, found->started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), found->keptCopy));
    for (const QString &name : entries(journal()))
        QCOMPARE(modeOf(journal() + u'/' + name), 0600);

    Simulated seam({folderRefuses, false});
    QString error;
    QVERIFY2(InPlaceJournal::restore(m_path, &error), qPrintable(error));
    QCOMPARE(get(m_path), kPrevious);
    QVERIFY(!InPlaceJournal::interrupted(m_path));
    QCOMPARE(entries(journal()), QStringList());
    QCOMPARE(entries(m_dir->filePath(QStringLiteral("city"))), QStringList{QStringLiteral("city.morv")});
}

// No: the file stays as it is, and its previous version is kept aside
// under a dated name, only the latest one for each file.
void TestInPlaceJournal::keptAsItIs()
{
    QString firstAside;
    for (int round = 0; round < 2; ++round) {
        QVERIFY(put(m_path, kPrevious + QByteArray::number(round)));
        QVERIFY(test::leaveInterruptedSave(m_path, kNew, 500));
        const QByteArray spliced = get(m_path);
        QString aside, error;
        QVERIFY2(InPlaceJournal::dismiss(m_path, &aside, &error), qPrintable(error));
        QCOMPARE(get(m_path), spliced);
        QVERIFY(!InPlaceJournal::interrupted(m_path));
        QCOMPARE(get(aside), kPrevious + QByteArray::number(round));
        QVERIFY2(QFileInfo(aside).fileName().contains(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))),
                 qPrintable(aside));
        QCOMPARE(entries(journal()), QStringList{QFileInfo(aside).fileName()});
        QVERIFY(aside != firstAside);
        firstAside = aside;
        // The next second, so that the names differ.
        if (round == 0)
            QTest::qWait(1100);
    }
}

// Written through a link, the file itself is marked: opened under either
// name, the marker is found.
void TestInPlaceJournal::foundThroughLink()
{
    const QString link = m_dir->filePath(QStringLiteral("link.morv"));
    QVERIFY(QFile::link(m_path, link));
    QVERIFY(test::leaveInterruptedSave(link, kNew, 100));
    QVERIFY(InPlaceJournal::interrupted(link));
    QVERIFY(InPlaceJournal::interrupted(m_path));
    QCOMPARE(InPlaceJournal::interrupted(link)->dataFile, m_path);
}

// A marker names its file: one found under this file's name that names
// another (two paths of one hash) is not this file's, nor is another
// file's marker.
void TestInPlaceJournal::markerOfAnotherFile()
{
    const QString other = m_dir->filePath(QStringLiteral("city/other.morv"));
    QVERIFY(put(other, kPrevious));
    QVERIFY(test::leaveInterruptedSave(other, kNew, 100));
    QVERIFY(InPlaceJournal::interrupted(other));
    QVERIFY(!InPlaceJournal::interrupted(m_path));
    const QString otherMarker = journal() + u'/' + StateFolder::keyFor(other) + QStringLiteral(".marker");
    QVERIFY(QFile::exists(otherMarker));
    QVERIFY(QFile::rename(otherMarker, journal() + u'/' + StateFolder::keyFor(m_path) + QStringLiteral(".marker")));
    QVERIFY(!InPlaceJournal::interrupted(m_path));
}

// Without a place for the copy the file is not written in place at all.
void TestInPlaceJournal::noPlaceForTheCopy()
{
    const QString blocker = m_dir->filePath(QStringLiteral("not-a-folder"));
    QVERIFY(put(blocker, "x"));
    qputenv("XDG_STATE_HOME", blocker.toUtf8());
    Simulated seam({true, false});
    SafeWrite::Error error;
    QVERIFY(!SafeWrite::write(m_path, kNew, &error, kInPlace));
    QVERIFY2(error.message.contains(QStringLiteral("its previous content could not be kept aside to write it in place")),
             qPrintable(error.message));
    QVERIFY(!error.previousLost);
    QCOMPARE(get(m_path), kPrevious);
}

// A copy that is not whole any more is not written over the file: the
// marker stays, and the user is told.
void TestInPlaceJournal::damagedCopyIsNotPutBack()
{
    QVERIFY(test::leaveInterruptedSave(m_path, kNew, 100));
    const QByteArray spliced = get(m_path);
    const QString copy = InPlaceJournal::interrupted(m_path)->keptCopy;
    QVERIFY(put(copy, kPrevious.left(200)));
    QString error;
    QVERIFY(!InPlaceJournal::restore(m_path, &error));
    QCOMPARE(error, QStringLiteral("The previous version of \"%1\" kept in \"%2\" cannot be read whole.").arg(m_path, copy));
    QCOMPARE(get(m_path), spliced);
    QVERIFY(InPlaceJournal::interrupted(m_path));
}

// Writing in place over a file whose earlier write did not finish keeps
// the earlier copy (the file may be spliced) until the new one is whole.
void TestInPlaceJournal::saveOverInterruptedKeepsEarlierCopy()
{
    QVERIFY(test::leaveInterruptedSave(m_path, kNew, 100));
    QByteArray keptDuring;
    Simulated seam({true, false});
    SafeWrite::Error error;
    QVERIFY(SafeWrite::write(
        m_path,
        [&](QIODevice &device, QString *) {
            keptDuring = get(InPlaceJournal::interrupted(m_path)->keptCopy);
            return device.write("whole") == 5;
        },
        &error, kInPlace));
    QCOMPARE(keptDuring, kPrevious);
    QCOMPARE(get(m_path), QByteArray("whole"));
    QVERIFY(!InPlaceJournal::interrupted(m_path));
    QCOMPARE(entries(journal()), QStringList());
}

// A write removes the temporary files of writers on this host that are gone,
// and nothing else: not a live writer's, not another host's, not a name
// of another pattern, not a folder.
void TestInPlaceJournal::deadWritersTemporariesRemoved()
{
    const QString folder = m_dir->filePath(QStringLiteral("city"));
    // This host's tag, from the name of a temporary file being written.
    QString seen;
    QVERIFY(SafeWrite::write(
        m_path,
        [&](QIODevice &device, QString *) {
            for (const QString &name : entries(folder))
                if (name.startsWith(QLatin1String(".morv-")))
                    seen = name;
            return device.write("x") == 1;
        },
        nullptr));
    const QStringList parts = seen.mid(6).chopped(4).split(u'-');
    QVERIFY2(parts.size() == 3 && seen.endsWith(QLatin1String(".tmp")), qPrintable(seen));
    QCOMPARE(parts[1], QString::number(::getpid()));
    const QString host = parts[0];
    const QString dead = QString::number(deadPid());
    const QString live = QString::number(::getppid());

    const QStringList removed{
        QStringLiteral(".morv-%1-%2-abcdEF12.tmp").arg(host, dead),
    };
    const QStringList kept{
        QStringLiteral(".morv-%1-%2-abcdEF12.tmp").arg(host, live),            // its writer lives
        QStringLiteral(".morv-%1-%2-abcdEF13.tmp").arg(host).arg(::getpid()),  // this process's
        QStringLiteral(".morv-0000beef-%1-abcdEF12.tmp").arg(dead),            // another host's
        QStringLiteral(".morv-%1-%2-abc.tmp").arg(host, dead),                 // not our pattern
        QStringLiteral(".morv-%1-%2-abcdEF12").arg(host, dead),
        QStringLiteral(".morv-abcdEF12"),
        QStringLiteral("city-%1.tmp").arg(dead),
    };
    for (const QString &name : removed + kept)
        QVERIFY(put(folder + u'/' + name, "left"));
    const QString aFolder = QStringLiteral(".morv-%1-%2-folder12.tmp").arg(host, dead);
    QVERIFY(QDir(folder).mkdir(aFolder));

    QVERIFY(SafeWrite::write(m_path, QByteArray("next"), nullptr));
    QStringList expected = kept;
    expected << aFolder << QStringLiteral("city.morv");
    expected.sort();
    QCOMPARE(entries(folder), expected);
}

QTEST_GUILESS_MAIN(TestInPlaceJournal)
#include "tst_inplacejournal.moc"
