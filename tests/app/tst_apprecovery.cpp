// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"
#include "app/recoverysaver.h"
#include "document/citydata.h"
#include "document/datawriter.h"
#include "document/documentcommands.h"
#include "document/recovery.h"
#include "support/scriptedplatform.h"
#include "support/testcity.h"

#include <QElapsedTimer>
#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

using namespace moravel;
using namespace moravel::test;

// The recovery file as the running program keeps it: written a short while
// after the last change, from a snapshot, and gone once the document is saved;
// and the start-up that meets a recovery or a file open in another window.
class TestAppRecovery : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void writtenSoonAfterTheLastChange();
    void savedBeforeTheTimerWritesNothing();
    void changeDuringAWriteIsWrittenToo();
    void savedDocumentWritesNothing();
    void startUpOffersRecovery();
    void startUpOfFileOpenElsewhere_data();
    void startUpOfFileOpenElsewhere();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Serialises the document as it stands at the call. The tests compare these bytes with the
    // recovery file, so equality means the file holds the latest state and not an earlier
    // snapshot.
    QByteArray expected() const { return DataWriter::serialize(*m_doc, false); }

    std::unique_ptr<QTemporaryDir> m_dir, m_state;
    QByteArray m_oldState;
    std::unique_ptr<CityData> m_doc;
    std::unique_ptr<ScriptedPlatform> m_platform;
    std::unique_ptr<DocumentCommands> m_commands;
    // Built on references to the document and the commands, so it has to go before both of them.
    // cleanup() does this, and its place after them among the members gives the same order by
    // default.
    std::unique_ptr<RecoverySaver> m_saver;
    QString m_recovery;
};

// Builds the fixture from the bottom up. XDG_STATE_HOME is set first so that state files go to a
// temporary folder, then come the document, the commands and the saver, and at last a file with
// two objects is loaded. The tests therefore begin with a saved document.
void TestAppRecovery::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_state = std::make_unique<QTemporaryDir>();
    m_oldState = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", m_state->path().toUtf8());
    m_doc = std::make_unique<CityData>();
    m_doc->AppFolder = m_dir->path();
    m_platform = std::make_unique<ScriptedPlatform>();
    m_commands = std::make_unique<DocumentCommands>(*m_doc, *m_platform);
    m_saver = std::make_unique<RecoverySaver>(*m_doc, *m_commands);
    put(path("city.morv"), city("City", {"Grocery No. 5", "Ringway Bank"}));
    m_doc->DataFile = path("city.morv");
    // The claim comes before the load, so this process holds the file by the time it is read.
    QVERIFY(m_commands->guard().claim(m_doc->DataFile));
    QVERIFY(m_commands->load().ok);
    m_recovery = Recovery::fileFor(m_doc->DataFile);
}

void TestAppRecovery::cleanup()
{
    // The reverse of the order in init(): the saver refers to the commands and the document, and
    // the commands refer to the platform and the document. The folders go last, when no object
    // that works in them is left.
    m_saver.reset();
    m_commands.reset();
    m_platform.reset();
    m_doc.reset();
    qputenv("XDG_STATE_HOME", m_oldState);
    m_state.reset();
    m_dir.reset();
}

// Typing writes nothing: each change restarts the wait, and one write
// follows the last change within the limit of 3 s.
void TestAppRecovery::writtenSoonAfterTheLastChange()
{
    QSignalSpy written(m_saver.get(), &RecoverySaver::written);
    // Four changes 300 ms apart, "Grocery No. 6" to "Grocery No. 9", make about 1.2 s of steady
    // typing.
    for (int i = 0; i < 4; ++i) {
        m_doc->Objects[1].text = QString("Grocery No. %1").arg(6 + i);
        m_doc->MarkModified();
        QTest::qWait(300);
    }
    // This comes 300 ms after the last change and 1.2 s after the first. The file would already
    // exist if the wait were shorter than the pauses, or if it ran from the first change and ended
    // within the loop.
    QVERIFY(!QFileInfo::exists(m_recovery));
    QElapsedTimer sinceLast;
    sinceLast.start();
    // Waits for the file and the signal together, since the one may be there before the other. The
    // event loop runs during the wait, which lets the saver's timer fire.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_recovery) && written.size() == 1, 3000);
    QVERIFY(sinceLast.elapsed() < 3000);
    QCOMPARE(written[0][1].toBool(), true);
    QCOMPARE(get(m_recovery), expected());
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(m_recovery).constData(), &st), 0);
    // The mask drops the file type bits, so a regular file's 0100600 becomes 0600: read and write
    // for the owner, nothing for group and others.
    QCOMPARE(int(st.st_mode & 0777), 0600);
    // Another pause without a change shows that the one write was not followed by a second.
    QTest::qWait(300);
    QCOMPARE(written.size(), 1);

    QVERIFY(m_commands->Save());
    QVERIFY(!QFileInfo::exists(m_recovery));
}

void TestAppRecovery::savedBeforeTheTimerWritesNothing()
{
    m_saver->setDelay(200);
    m_doc->CityTitle = "Changed";
    m_doc->MarkModified();
    QVERIFY(m_commands->Save());
    // 500 ms is well past the delay of 200 ms, so a timer left running by Save() would have fired
    // and created the file by now.
    QTest::qWait(500);
    QVERIFY(!QFileInfo::exists(m_recovery));
}

// A change while the writer is busy is not lost: it is written after.
void TestAppRecovery::changeDuringAWriteIsWrittenToo()
{
    m_saver->setDelay(50);
    QSignalSpy written(m_saver.get(), &RecoverySaver::written);
    m_doc->CityTitle = "First";
    m_doc->MarkModified();
    // True means that a write was started. No events are processed before the second call below,
    // so the end of this write cannot be handled in between.
    QVERIFY(m_saver->writeNow());
    m_doc->CityTitle = "Second";
    m_doc->MarkModified();
    QVERIFY(!m_saver->writeNow());  // still busy
    // Two signals: one for the write started by hand, and one for the change that arrived while it
    // was running.
    QTRY_COMPARE_WITH_TIMEOUT(written.size(), 2, 3000);
    QCOMPARE(get(m_recovery), expected());
    QVERIFY(get(m_recovery).contains("<CityTitle>Second</CityTitle>"));
}

void TestAppRecovery::savedDocumentWritesNothing()
{
    QVERIFY(m_doc->Saved);
    QVERIFY(!m_saver->writeNow());
    m_commands->toggleAutoSave();  // every change goes to the data file
    m_doc->CityTitle = "Changed";
    m_doc->CommitChange();
    QVERIFY(!m_saver->writeNow());
    QVERIFY(!QFileInfo::exists(m_recovery));
}

// The question comes before the file is read; Yes leaves the window with
// an unsaved document and Save enabled.
void TestAppRecovery::startUpOffersRecovery()
{
    // Main brings its own commands, so the fixture's are taken down first, the saver before the
    // commands it refers to.
    m_saver.reset();
    m_commands.reset();
    put(path("default.morv"), city("Saved", {"Grocery No. 5"}));
    // The recovery differs from the saved file in title and in object count (none against one), so
    // the checks below can tell which of the two was loaded.
    put(Recovery::fileFor(path("default.morv")), city("Recovered"));
    CityData doc;
    ScriptedPlatform platform;
    platform.queueAnswer(Platform::Answer::Yes);
    Main main(doc, platform);
    Main::Launch launch;
    launch.appFolder = m_dir->path();
    QVERIFY(main.startUp(launch));
    QCOMPARE(platform.messages().size(), 1);
    QVERIFY(platform.messages()[0].contains("was not closed properly"));
    QCOMPARE(doc.CityTitle, QString("Recovered"));
    QCOMPARE(doc.ObjectCount, 0);
    QVERIFY(!doc.Saved);
    QAction *save = nullptr;
    for (QAction *a : main.fileMenu()->actions())
        if (a->text() == "Save")
            save = a;
    // The pointer stays null if the menu has no such entry, and the first half of the condition
    // then fails the test before it is used.
    QVERIFY(save && save->isEnabled());
    QCOMPARE(get(path("default.morv")), city("Saved", {"Grocery No. 5"}));
}

// Another process holds the file: No ends the program before anything is
// read, Yes opens the file read-only.
void TestAppRecovery::startUpOfFileOpenElsewhere_data()
{
    QTest::addColumn<Platform::Answer>("answer");
    QTest::newRow("read-only") << Platform::Answer::Yes;
    QTest::newRow("cancel") << Platform::Answer::No;
}

void TestAppRecovery::startUpOfFileOpenElsewhere()
{
    QFETCH(Platform::Answer, answer);
    m_saver.reset();
    m_commands.reset();
    put(path("default.morv"), city("Saved", {"Grocery No. 5"}));
    QProcess other;
    other.start(QStringLiteral(MORAVEL_LOCK_HOLDER), {path("default.morv")});
    QVERIFY(other.waitForReadyRead(10000));
    // The helper prints this line once it holds the lock. Waiting for it keeps startUp() from
    // running before the file is taken.
    QCOMPARE(other.readLine().trimmed(), QByteArray("locked"));

    CityData doc;
    ScriptedPlatform platform;
    platform.queueAnswer(answer);
    Main main(doc, platform);
    Main::Launch launch;
    launch.appFolder = m_dir->path();
    const bool opened = main.startUp(launch);
    // The helper is ended before the checks, because a failing check returns from the function at
    // once.
    other.kill();
    other.waitForFinished();
    QCOMPARE(opened, answer == Platform::Answer::Yes);
    QCOMPARE(platform.messages().size(), 1);
    QVERIFY(platform.messages()[0].contains("is open in another window"));
    // The file holds one object, so a count of 0 after No shows that it was not read.
    QCOMPARE(doc.ObjectCount, opened ? 1 : 0);
    QCOMPARE(main.commands().guard().isReadOnly(), opened);
}

QTEST_MAIN(TestAppRecovery)
#include "tst_apprecovery.moc"
