// SPDX-License-Identifier: GPL-3.0-or-later
// How the writer replaces a data file: through a short-named temporary file
// beside it, or in place when the folder allows no new file, and what it
// says when it cannot.
#include "document/citydata.h"
#include "document/datawriter.h"
#include "support/testcity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace moravel;
using namespace moravel::test;

// What stops a write part-way: a real limit on file sizes, or a full disk
// as the writer's seam makes it.
enum class Stop { FileSizeLimit, FullDisk };
Q_DECLARE_METATYPE(Stop)

namespace {

// Every entry of a folder, hidden ones too: a temporary file left behind
// would show here.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A city whose file is larger than the given number of bytes.
void makeLarge(CityData &doc, int bytes)
{
    doc.CityTitle = QString(bytes, u'x');
}

// Files may not grow past `limit` bytes while it lives: writes beyond it
// fail with "File too large", as a full disk fails them.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_old;
        lowered.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_old{};
    void (*m_handler)(int) = nullptr;
};

// Conditions the writer meets while it lives: a folder that refuses new
// files, a disk that is full.
struct Simulated
{
    explicit Simulated(DataWriter::Simulation conditions) { DataWriter::simulate(conditions); }
    ~Simulated() { DataWriter::simulate({}); }
};

SaveResult writeStopped(Stop stop, bool noTemporaryFile, const CityData &doc, const QString &path)
{
    Simulated simulated({noTemporaryFile, stop == Stop::FullDisk});
    if (stop == Stop::FileSizeLimit) {
        FileSizeLimit limit(100000);
        return DataWriter::write(doc, path, false);
    }
    return DataWriter::write(doc, path, false);
}

} // namespace

class TestDataSaving : public QObject
{
    Q_OBJECT
private slots:
    void longFileNames_data();
    void longFileNames();
    void replaceKeepsPermissions();
    void throughSymbolicLink();
    void failedWriteKeepsPreviousFile_data();
    void failedWriteKeepsPreviousFile();
    void notRegularTargetIsRefused();
    void inPlaceWhenNoTemporaryFile();
    void inPlaceFailurePutsBack_data();
    void inPlaceFailurePutsBack();
    void newFileInRefusingFolder();
    void folderUserMayNotWrite();
};

void TestDataSaving::longFileNames_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("249 bytes") << 249;
    QTest::newRow("255 bytes") << 255;
}

// The temporary name does not grow with the file's name: a name as long as
// the folder allows still saves.
void TestDataSaving::longFileNames()
{
    QFETCH(int, length);
    QTemporaryDir dir;
    const QString name = QString(length - 5, u'n') + QStringLiteral(".morv");
    const QString path = dir.filePath(name);
    QVERIFY(put(path, "old"));
    CityData doc;
    doc.CityTitle = QStringLiteral("Long");
    const SaveResult r = DataWriter::write(doc, path, false);
    QVERIFY2(r.ok(), qPrintable(r.message));
    QCOMPARE(get(path), DataWriter::serialize(doc, false));
    QCOMPARE(entries(dir.path()), QStringList{name});
}

void TestDataSaving::replaceKeepsPermissions()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("city.morv"));
    QVERIFY(put(path, "old"));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    CityData doc;
    QVERIFY(DataWriter::write(doc, path, false).ok());
    QCOMPARE(modeOf(path), mode_t(0640));

    // A new file gets the usual permissions, as the user's mask says.
    const mode_t mask = ::umask(022);
    const QString fresh = dir.filePath(QStringLiteral("new.morv"));
    QVERIFY(DataWriter::write(doc, fresh, false).ok());
    ::umask(mask);
    QCOMPARE(modeOf(fresh), mode_t(0644));
}

// The link stays a link; the file it names gets the new content.
void TestDataSaving::throughSymbolicLink()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("real")));
    const QString target = dir.filePath(QStringLiteral("real/city.morv"));
    const QString link = dir.filePath(QStringLiteral("link.morv"));
    QVERIFY(put(target, "old"));
    QVERIFY(QFile::link(QStringLiteral("real/city.morv"), link));
    CityData doc;
    QVERIFY(DataWriter::write(doc, link, false).ok());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(get(target), DataWriter::serialize(doc, false));
    QCOMPARE(entries(dir.filePath(QStringLiteral("real"))), QStringList{QStringLiteral("city.morv")});
}

void TestDataSaving::failedWriteKeepsPreviousFile_data()
{
    QTest::addColumn<Stop>("stop");
    QTest::addColumn<QString>("cause");
    QTest::newRow("file size limit") << Stop::FileSizeLimit << "File too large";
    QTest::newRow("full disk") << Stop::FullDisk << "No space left on device";
}

// A write that fails part-way (the file system refuses more bytes) names
// the cause and leaves the previous file and no temporary file.
void TestDataSaving::failedWriteKeepsPreviousFile()
{
    QFETCH(Stop, stop);
    QFETCH(QString, cause);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("city.morv"));
    QVERIFY(put(path, "precious"));
    CityData doc;
    makeLarge(doc, 200000);
    const SaveResult r = writeStopped(stop, false, doc, path);
    QCOMPARE(r.status, SaveResult::Failed);
    QCOMPARE(r.message, QStringLiteral("Cannot write \"%1\": %2.").arg(path, cause));
    QCOMPARE(get(path), QByteArray("precious"));
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("city.morv")});
}

// A FIFO or a device where the file should be is not replaced by a file.
void TestDataSaving::notRegularTargetIsRefused()
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.morv"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    CityData doc;
    const SaveResult r = DataWriter::write(doc, fifo, false);
    QCOMPARE(r.status, SaveResult::Failed);
    QVERIFY2(r.message.contains(QStringLiteral("not a regular file")), qPrintable(r.message));
    struct stat st;
    QCOMPARE(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("pipe.morv")});
}

// No temporary file can be made beside the file, but the file itself may
// be written: it is written in place, shorter or longer than before.
void TestDataSaving::inPlaceWhenNoTemporaryFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("city.morv"));
    CityData doc;
    for (const int size : {10, 300000, 20}) {
        QVERIFY(put(path, QByteArray(100000, 'o')));
        makeLarge(doc, size);
        Simulated noTemporary({true, false});
        const SaveResult r = DataWriter::write(doc, path, false);
        QVERIFY2(r.ok(), qPrintable(r.message));
        QCOMPARE(get(path), DataWriter::serialize(doc, false));
    }
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("city.morv")});
}

void TestDataSaving::inPlaceFailurePutsBack_data()
{
    failedWriteKeepsPreviousFile_data();
}

// An in-place write that fails part-way puts the previous content back and
// names both causes.
void TestDataSaving::inPlaceFailurePutsBack()
{
    QFETCH(Stop, stop);
    QFETCH(QString, cause);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("city.morv"));
    const QByteArray previous = "previous content " + QByteArray(50000, 'p');
    QVERIFY(put(path, previous));
    CityData doc;
    makeLarge(doc, 200000);
    const SaveResult r = writeStopped(stop, true, doc, path);
    QCOMPARE(r.status, SaveResult::Failed);
    QCOMPARE(r.message, QStringLiteral("Cannot write \"%1\": the folder \"%2\" does not allow a new file there (Permission denied); "
                                       "writing the file in place failed (%3), and its previous content was put back.")
                                .arg(path, dir.path(), cause));
    QCOMPARE(get(path), previous);
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("city.morv")});
}

// Save As into a folder that exists but takes no new file says so.
void TestDataSaving::newFileInRefusingFolder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.morv"));
    CityData doc;
    Simulated noTemporary({true, false});
    const SaveResult r = DataWriter::write(doc, path, false);
    QCOMPARE(r.status, SaveResult::Failed);
    QCOMPARE(r.message, QStringLiteral("Cannot write \"%1\": the folder \"%2\" does not allow a new file there (Permission denied).").arg(path, dir.path()));
    QVERIFY(!QFile::exists(path));
}

// The real case: a file the user may write in a folder the user may not.
void TestDataSaving::folderUserMayNotWrite()
{
    if (::geteuid() == 0)
        QSKIP("root may write every folder, so a folder's permissions cannot refuse the temporary file; "
              "inPlaceWhenNoTemporaryFile and newFileInRefusingFolder cover this through the writer's seam");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ex.morv"));
    QVERIFY(put(path, "old"));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0666), 0);
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
    CityData doc;
    const SaveResult saved = DataWriter::write(doc, path, false);
    const SaveResult fresh = DataWriter::write(doc, dir.filePath(QStringLiteral("new.morv")), false);
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    QVERIFY2(saved.ok(), qPrintable(saved.message));
    QCOMPARE(get(path), DataWriter::serialize(doc, false));
    QCOMPARE(fresh.status, SaveResult::Failed);
    QVERIFY2(fresh.message.contains(QStringLiteral("does not allow a new file there (Permission denied)")), qPrintable(fresh.message));
}

QTEST_GUILESS_MAIN(TestDataSaving)
#include "tst_datasaving.moc"
