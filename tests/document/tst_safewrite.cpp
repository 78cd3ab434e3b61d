// SPDX-License-Identifier: GPL-3.0-or-later
// The one way the program replaces a user's file: what a failure leaves
// (the old file, no temporary file, a reason naming the path) and the
// streaming form the picture writers use.
#include "document/safewrite.h"
#include "support/testcity.h"

#include <QDir>
#include <QIODevice>
#include <QTemporaryDir>
#include <QTest>

using namespace moravel;
using moravel::test::get;
using moravel::test::put;

namespace {

// Every entry of a folder, hidden ones too: a temporary file left behind
// would show here.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Conditions every safe write meets while it lives.
struct Simulated
{
    explicit Simulated(SafeWrite::Simulation conditions) { SafeWrite::simulate(conditions); }
    ~Simulated() { SafeWrite::simulate({}); }
};

// How the new content is made: all at once, in pieces, or in pieces that
// stop part-way with a reason of the producer's own.
enum class Made { Bytes, Pieces, StopsPartWay };

const QByteArray kNew = QByteArray("new content, longer than the old one ").repeated(40);

// The data file's way: written in place where the folder takes no new file.
bool writeMade(Made made, const QString &path, SafeWrite::Error *error)
{
    constexpr SafeWrite::InPlace inPlace = SafeWrite::InPlace::WhenFolderRefuses;
    if (made == Made::Bytes)
        return SafeWrite::write(path, kNew, error, inPlace);
    return SafeWrite::write(
        path,
        [made](QIODevice &device, QString *reason) {
            for (qsizetype at = 0; at < kNew.size(); at += 100) {
                if (made == Made::StopsPartWay && at >= kNew.size() / 2) {
                    *reason = QStringLiteral("The producer gave up.");
                    return false;
                }
                if (device.write(kNew.mid(at, 100)) < 0)
                    return false;
            }
            return true;
        },
        error, inPlace);
}

} // namespace

Q_DECLARE_METATYPE(Made)

class TestSafeWrite : public QObject
{
    Q_OBJECT
private slots:
    void written_data();
    void written();
    void failureKeepsPreviousFile_data();
    void failureKeepsPreviousFile();
    void refusedTargets();
    void neverInPlaceUnlessAsked();
};

void TestSafeWrite::written_data()
{
    QTest::addColumn<Made>("made");
    QTest::addColumn<bool>("noTemporaryFile");
    QTest::newRow("bytes") << Made::Bytes << false;
    QTest::newRow("pieces") << Made::Pieces << false;
    QTest::newRow("bytes, in place") << Made::Bytes << true;
    QTest::newRow("pieces, in place") << Made::Pieces << true;
}

// The new content replaces the old whole, whether through a temporary file
// or, where the folder takes none, in the file itself.
void TestSafeWrite::written()
{
    QFETCH(Made, made);
    QFETCH(bool, noTemporaryFile);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    QVERIFY(put(path, QByteArray(5000, 'o')));  // longer than the new content: the rest must go
    SafeWrite::Error error;
    {
        Simulated simulated({noTemporaryFile, false});
        QVERIFY2(writeMade(made, path, &error), qPrintable(error.message));
    }
    QCOMPARE(get(path), kNew);
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("out.txt")});
}

void TestSafeWrite::failureKeepsPreviousFile_data()
{
    QTest::addColumn<Made>("made");
    QTest::addColumn<bool>("noTemporaryFile");
    QTest::addColumn<bool>("fullDisk");
    QTest::addColumn<QString>("reason");
    const QString full = QStringLiteral("No space left on device");
    const QString refused = QStringLiteral("the folder \"{folder}\" does not allow a new file there (Permission denied); "
                                           "writing the file in place failed (%1), and its previous content was put back");
    QTest::newRow("disk full") << Made::Bytes << false << true << full;
    QTest::newRow("disk full, pieces") << Made::Pieces << false << true << full;
    QTest::newRow("producer stops") << Made::StopsPartWay << false << false << QStringLiteral("The producer gave up.");
    QTest::newRow("unwritable folder, disk full") << Made::Bytes << true << true << refused.arg(full);
    QTest::newRow("unwritable folder, pieces, disk full") << Made::Pieces << true << true << refused.arg(full);
    QTest::newRow("unwritable folder, producer stops")
        << Made::StopsPartWay << true << false << refused.arg(QStringLiteral("The producer gave up."));
}

void TestSafeWrite::failureKeepsPreviousFile()
{
    QFETCH(Made, made);
    QFETCH(bool, noTemporaryFile);
    QFETCH(bool, fullDisk);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    QVERIFY(put(path, "old"));
    SafeWrite::Error error;
    {
        Simulated simulated({noTemporaryFile, fullDisk});
        QVERIFY(!writeMade(made, path, &error));
    }
    reason.replace(QStringLiteral("{folder}"), dir.path());
    QCOMPARE(error.reason, reason);
    QCOMPARE(error.message, QStringLiteral("Cannot write \"%1\": %2").arg(path, reason) + (reason.endsWith(u'.') ? "" : "."));
    QVERIFY(!error.previousLost);
    QCOMPARE(get(path), QByteArray("old"));
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("out.txt")});  // no temporary file left
}

// What cannot take a file's place is refused before anything is written.
void TestSafeWrite::refusedTargets()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const struct
    {
        QString path;
        QString reason;
        bool noTemporaryFile;
    } cases[] = {
        {dir.filePath(QStringLiteral("missing/out.txt")),
         QStringLiteral("the folder \"%1\" does not exist").arg(dir.filePath(QStringLiteral("missing"))), false},
        {dir.filePath(QStringLiteral("folder")), QStringLiteral("it is a folder"), false},
        {dir.filePath(QStringLiteral("new.txt")),
         QStringLiteral("the folder \"%1\" does not allow a new file there (Permission denied)").arg(dir.path()), true},
    };
    for (const auto &c : cases) {
        Simulated simulated({c.noTemporaryFile, false});
        SafeWrite::Error error;
        QVERIFY(!SafeWrite::write(c.path, kNew, &error));
        QCOMPARE(error.reason, c.reason);
        QCOMPARE(error.message, QStringLiteral("Cannot write \"%1\": %2.").arg(c.path, c.reason));
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("folder")});
    }
}

// Exports and pictures are not written in place: where the folder takes no
// new file the one there is left whole, in bytes or in pieces.
void TestSafeWrite::neverInPlaceUnlessAsked()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    QVERIFY(put(path, "old"));
    const QString reason = QStringLiteral("the folder \"%1\" does not allow a new file there (Permission denied)").arg(dir.path());
    Simulated simulated({true, false});
    SafeWrite::Error error;
    QVERIFY(!SafeWrite::write(path, kNew, &error));
    QCOMPARE(error.reason, reason);
    QVERIFY(!SafeWrite::write(
        path, [](QIODevice &device, QString *) { return device.write(kNew) == kNew.size(); }, &error));
    QCOMPARE(error.reason, reason);
    QCOMPARE(get(path), QByteArray("old"));
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("out.txt")});
}

QTEST_GUILESS_MAIN(TestSafeWrite)
#include "tst_safewrite.moc"
