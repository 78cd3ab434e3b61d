// SPDX-License-Identifier: GPL-3.0-or-later
// A save killed at any moment (SIGKILL or SIGTERM, a real process): the
// data file is then the old or the new file whole, or an unfinished
// in-place write is marked and putting back its kept copy repairs it; a
// file part new and part old never loads without a word, and the next save
// leaves no temporary file of the dead writer.
//
// MORAVEL_KILLS_PER_PATH sets the number of kills of each path (the
// sanitizer build runs fewer: scripts/asan.sh).
#include "killedwriter.h"

#include "document/datawriter.h"
#include "document/inplacejournal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace moravel;
using moravel::test::get;
using moravel::test::put;

namespace {

constexpr int kKillsPerPath = 300;

int killsPerPath()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("MORAVEL_KILLS_PER_PATH", &ok);
    return ok && n > 0 ? n : kKillsPerPath;
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

int temporariesIn(const QString &folder)
{
    return int(QDir(folder).entryList({QStringLiteral(".morv-*")}, QDir::Files | QDir::Hidden | QDir::System).size());
}

struct Simulated
{
    explicit Simulated(bool noTemporaryFile) { DataWriter::simulate({noTemporaryFile, false}); }
    ~Simulated() { DataWriter::simulate({}); }
};

// The number of the writer's last save it reported done, or -1.
int lastSave(const QByteArray &output)
{
    int last = -1;
    for (const QByteArray &line : output.split('\n')) {
        bool ok = false;
        const int n = line.toInt(&ok);
        if (ok)
            last = n;
    }
    return last;
}

struct Outcomes
{
    int kills = 0, bySigterm = 0;
    int oldFile = 0, newFile = 0;          // no marker, and the file whole
    int markedWhole = 0, markedSpliced = 0; // a marker, repaired from its copy
    int temporariesRemoved = 0;             // left by the killed writer, gone after the next save
};

} // namespace

class TestKilledSaving : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void killedAtRandom_data();
    void killedAtRandom();

private:
    QByteArray m_city[2];
    QByteArray m_oldState;
};

void TestKilledSaving::initTestCase()
{
    for (int which : {0, 1}) {
        CityData doc;
        test::makeKilledWriterCity(doc, which);
        m_city[which] = DataWriter::serialize(doc, false);
    }
    QVERIFY(m_city[0] != m_city[1]);
    m_oldState = qgetenv("XDG_STATE_HOME");
}

void TestKilledSaving::cleanupTestCase()
{
    qputenv("XDG_STATE_HOME", m_oldState);
}

void TestKilledSaving::killedAtRandom_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("safe replace") << false;
    QTest::newRow("in place") << true;
}

void TestKilledSaving::killedAtRandom()
{
    QFETCH(bool, inPlace);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // A state folder of this run's own, which the writer inherits.
    qputenv("XDG_STATE_HOME", home.filePath(QStringLiteral("state")).toUtf8());
    const QString folder = home.filePath(QStringLiteral("city"));
    const QString journal = home.filePath(QStringLiteral("state/moravel/inplace"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/city.morv");
    QVERIFY(put(path, m_city[0]));

    // The real case: a folder the writer may not write. A folder's
    // permissions refuse root nothing, so as root the writer runs as
    // "nobody", and the test's own saves meet the writer's seam instead;
    // without such a user the writer meets the seam too.
    const bool root = ::geteuid() == 0;
    const passwd *nobody = root ? ::getpwnam("nobody") : nullptr;
    const bool seamInTest = inPlace && root;
    QStringList writerArgs{path};
    if (inPlace && root && nobody) {
        writerArgs << QStringLiteral("--as-user") << QStringLiteral("nobody");
        // Nobody may reach the file and write it, and keep its copies in the
        // state folder, but may make no file beside it.
        QCOMPARE(::chmod(QFile::encodeName(home.path()).constData(), 0755), 0);
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("state"))));
        QCOMPARE(::chown(QFile::encodeName(home.filePath(QStringLiteral("state"))).constData(), nobody->pw_uid, nobody->pw_gid), 0);
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0666), 0);
    } else if (inPlace && root) {
        writerArgs << QStringLiteral("--no-temporary-file");
    }
    if (inPlace)
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    auto restoreFolder = qScopeGuard([&] { ::chmod(QFile::encodeName(folder).constData(), 0755); });
    qInfo("%s", !inPlace ? "safe replace"
                : !root  ? "in place: a read-only folder"
                : nobody ? "in place: a read-only folder, the writer run as nobody (the test runs as root)"
                         : "in place: the writer's seam refuses the temporary file (root, and no user nobody)");

    const auto startWriter = [&](QProcess &writer) {
        writer.start(QStringLiteral(MORAVEL_KILLED_WRITER), writerArgs);
        if (!writer.waitForStarted(10000))
            return false;
        while (!writer.readAllStandardOutput().contains("ready") && writer.state() == QProcess::Running)
            writer.waitForReadyRead(10000);
        return writer.state() == QProcess::Running;
    };

    // How long a fresh writer takes for its first two saves here (the
    // first is the slower), so that the kills fall anywhere in them.
    qint64 windowNs = 0;
    {
        QProcess writer;
        QVERIFY(startWriter(writer));
        QElapsedTimer timer;
        timer.start();
        QByteArray output;
        while (lastSave(output) < 1 && timer.elapsed() < 10000 && writer.state() == QProcess::Running) {
            writer.waitForReadyRead(5);
            output += writer.readAllStandardOutput();
        }
        windowNs = timer.nsecsElapsed();
        writer.kill();
        writer.waitForFinished();
        QVERIFY2(lastSave(output) >= 1, writer.readAllStandardError().constData());
    }
    // Back to the first city, through the writer: the folder may take no file.
    CityData first;
    test::makeKilledWriterCity(first, 0);
    if (InPlaceJournal::interrupted(path))
        QVERIFY(InPlaceJournal::restore(path, nullptr));
    {
        Simulated seam(seamInTest);
        QVERIFY(DataWriter::write(first, path, false).ok());
    }
    QCOMPARE(get(path), m_city[0]);

    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    Outcomes seen;
    const int kills = killsPerPath();
    for (int kill = 0; kill < kills; ++kill) {
        const QByteArray where = QByteArray("kill ") + QByteArray::number(kill) + " (seed " + QByteArray::number(seed) + ")";
        QProcess writer;
        QVERIFY2(startWriter(writer), where.constData());
        QThread::usleep(random.bounded(quint64(windowNs / 1000 + 1)));
        const bool term = random.bounded(2) == 1;
        ::kill(pid_t(writer.processId()), term ? SIGTERM : SIGKILL);
        QVERIFY(writer.waitForFinished(10000));
        const QByteArray errors = writer.readAllStandardError();
        QVERIFY2(errors.isEmpty(), (where + ": " + errors).constData());
        ++seen.kills;
        seen.bySigterm += term;

        // The file before the save under way, and after it.
        const int done = lastSave(writer.readAllStandardOutput());
        // Saves here are as fast as the disk is at the moment: the window
        // follows, so that about as many kills come before the first save
        // is done as after the second.
        if (done < 0)
            windowNs = windowNs * 11 / 10;
        else if (done >= 1)
            windowNs = windowNs * 9 / 10;
        const QByteArray &before = m_city[(done + 1) % 2];
        const QByteArray &after = m_city[(done + 2) % 2];
        const QByteArray now = get(path);
        const bool whole = now == before || now == after;
        if (const std::optional<InPlaceJournal::Interrupted> marked = InPlaceJournal::interrupted(path)) {
            QVERIFY2(inPlace, where.constData());
            // The copy is the file as it was before the save under way.
            QVERIFY2(get(marked->keptCopy) == before, where.constData());
            QString error;
            QVERIFY2(InPlaceJournal::restore(path, &error), qPrintable(error));
            QVERIFY2(get(path) == before, where.constData());
            QVERIFY2(!InPlaceJournal::interrupted(path), where.constData());
            ++(whole ? seen.markedWhole : seen.markedSpliced);
        } else {
            QVERIFY2(whole, (where + ": the file is part new, part old, and nothing says so").constData());
            ++(now == before ? seen.oldFile : seen.newFile);
        }

        // The next save removes what the killed writer left.
        const int left = temporariesIn(folder) + temporariesIn(journal);
        {
            Simulated seam(seamInTest);
            const SaveResult saved = DataWriter::write(first, path, false);
            QVERIFY2(saved.ok(), qPrintable(saved.message));
        }
        QVERIFY2(entries(folder) == QStringList{QStringLiteral("city.morv")}, qPrintable(entries(folder).join(u' ')));
        QVERIFY2(entries(journal).isEmpty(), qPrintable(entries(journal).join(u' ')));
        seen.temporariesRemoved += left;
        QCOMPARE(get(path), m_city[0]);
    }
    qInfo("%d kills (%d SIGTERM, %d SIGKILL), killed within %lld us of starting to save at the end: old file %d, new file %d, "
          "marked and repaired %d (file whole %d, part new and part old %d); %d temporary files of the killed "
          "writer removed by the next save",
          seen.kills, seen.bySigterm, seen.kills - seen.bySigterm, windowNs / 1000, seen.oldFile, seen.newFile,
          seen.markedWhole + seen.markedSpliced, seen.markedWhole, seen.markedSpliced, seen.temporariesRemoved);
}

QTEST_GUILESS_MAIN(TestKilledSaving)
#include "tst_killedsaving.moc"
