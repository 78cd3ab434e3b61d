// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/citydata.h"
#include "document/datafilelock.h"
#include "document/datareader.h"
#include "document/datawriter.h"
#include "document/documentcommands.h"
#include "document/recovery.h"
#include "document/statefolder.h"
#include "support/scriptedplatform.h"
#include "support/testcity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <signal.h>
#include <sys/stat.h>

using namespace moravel;
using namespace moravel::test;
using Answer = Platform::Answer;
using Buttons = Platform::Buttons;

namespace {

int modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

void setModified(const QString &path, const QDateTime &when)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// The second window: a process of its own holding the lock of a file.
class LockHolder
{
public:
    explicit LockHolder(const QString &dataFile)
    {
        m_process.start(QStringLiteral(MORAVEL_LOCK_HOLDER), {dataFile});
        m_locked = m_process.waitForReadyRead(10000) && m_process.readLine().trimmed() == "locked";
    }
    ~LockHolder() { kill(); }
    bool locked() const { return m_locked; }
    qint64 pid() const { return m_process.processId(); }
    // Dies without a word, as a crash does: the lock file stays.
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(10000);
    }

private:
    QProcess m_process;
    bool m_locked = false;
};

} // namespace

class TestRecovery : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startUpQuestion_data();
    void startUpQuestion();
    void recoveryOfAnotherFileNotOffered();
    void offeredOnOpen();
    void keptAsideTwiceInOneSecond();
    void partlyReadDocumentKeepsGoodRecovery();
    void removed_data();
    void removed();
    void privateFiles();
    void snapshotWritesTheSameFile();

    void secondWindowAsks_data();
    void secondWindowAsks();
    void readOnlyLeavesOthersRecovery();
    void staleLockTakenOver();
    void saveAsRefusesFileOpenElsewhere();

    void killedWriterLeavesWholeRecovery();

    void changedByAnotherProgram_data();
    void changedByAnotherProgram();
    void ownSavesDoNotAsk();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString recoveryFolder() const { return m_state->filePath(QStringLiteral("moravel/recovery")); }
    QStringList keptFiles() const
    {
        return QDir(recoveryFolder()).entryList({QStringLiteral("*.kept-*")}, QDir::Files, QDir::Name);
    }
    // A recovery of `dataFile` as a run that was killed left it.
    QString leaveRecovery(const QString &dataFile, const QByteArray &content);
    void open(const QString &file);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_state;
    QByteArray m_oldState;
    std::unique_ptr<CityData> m_doc;
    std::unique_ptr<ScriptedPlatform> m_platform;
    std::unique_ptr<DocumentCommands> m_commands;
};

void TestRecovery::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_state = std::make_unique<QTemporaryDir>();
    // Each test its own state folder; the lock holder inherits it.
    m_oldState = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", m_state->path().toUtf8());
    m_doc = std::make_unique<CityData>();
    m_doc->AppFolder = m_dir->path();
    m_platform = std::make_unique<ScriptedPlatform>();
    m_commands = std::make_unique<DocumentCommands>(*m_doc, *m_platform);
}

void TestRecovery::cleanup()
{
    m_commands.reset();
    m_platform.reset();
    m_doc.reset();
    qputenv("XDG_STATE_HOME", m_oldState);
    m_state.reset();
    m_dir.reset();
}

QString TestRecovery::leaveRecovery(const QString &dataFile, const QByteArray &content)
{
    const QString file = Recovery::fileFor(dataFile);
    put(file, content);
    return file;
}

void TestRecovery::open(const QString &file)
{
    m_doc->DataFile = file;
    QVERIFY(m_commands->guard().claim(file));
    m_commands->load();
}

// What a start-up does with a recovery it finds, before the data file is
// read: Yes takes the recovery and leaves the data file alone, No keeps the
// recovery aside, and one that cannot be read is reported and kept aside.
void TestRecovery::startUpQuestion_data()
{
    QTest::addColumn<QByteArray>("saved");      // the data file
    QTest::addColumn<QByteArray>("recovery");   // what the killed run left
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("title");         // of the document afterwards
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("kept");              // recoveries kept aside
    QTest::addColumn<bool>("reported");         // a message beyond the question

    const QByteArray saved = city("Saved", {"Grocery No. 5", "Ringway Bank"});
    const QByteArray recovered = city("Recovered", {"Ringway Bank"});
    QTest::newRow("yes") << saved << recovered << Answer::Yes << "Recovered" << true << 0 << false;
    QTest::newRow("no") << saved << recovered << Answer::No << "Saved" << false << 1 << false;
    QTest::newRow("damaged recovery") << saved << broken("Half") << Answer::Yes << "Saved" << false << 1 << true;
    // A data file only partly readable: the whole recovery replaces it in
    // the window, or stays aside while the part is shown.
    QTest::newRow("partly read file, yes") << broken("Damaged") << recovered << Answer::Yes << "Recovered" << true
                                           << 0 << false;
    QTest::newRow("partly read file, no") << broken("Damaged") << recovered << Answer::No << "Damaged" << false << 1
                                          << true;
}

void TestRecovery::startUpQuestion()
{
    QFETCH(QByteArray, saved);
    QFETCH(QByteArray, recovery);
    QFETCH(Answer, answer);
    QFETCH(QString, title);
    QFETCH(bool, modified);
    QFETCH(int, kept);
    QFETCH(bool, reported);
    // The default file, so that a partly read one stays bound to the window.
    const QString dataFile = m_doc->defaultDataFile();
    put(dataFile, saved);
    const QString recoveryFile = leaveRecovery(dataFile, recovery);
    const QDateTime when(QDate(2026, 12, 31), QTime(23, 58, 7));
    setModified(recoveryFile, when);

    m_platform->queueAnswer(answer);
    open(dataFile);

    const QStringList messages = m_platform->messages();
    QVERIFY(!messages.isEmpty());
    QCOMPARE(messages[0], QDir::toNativeSeparators(dataFile)
                              + " was not closed properly. Recover the changes made after it was last saved "
                                "(2026-12-31 23:58:07)?");
    QCOMPARE(m_platform->calls()[0].buttons, Buttons::YesNo);
    QCOMPARE(messages.size() > 1, reported);
    QCOMPARE(m_doc->CityTitle, title);
    QCOMPARE(m_doc->DataFile, dataFile);
    QCOMPARE(!m_doc->Saved, modified);
    QCOMPARE(m_doc->saveEnabled(), modified);
    // The data file is untouched until the user saves.
    QCOMPARE(get(dataFile), saved);
    const QStringList keptAside = keptFiles();
    QCOMPARE(keptAside.size(), kept);
    if (kept) {
        QVERIFY(!QFileInfo::exists(recoveryFile));
        QVERIFY2(keptAside[0].contains("20261231-235807"), qPrintable(keptAside[0]));
        QCOMPARE(get(recoveryFolder() + '/' + keptAside[0]), recovery);
        QCOMPARE(modeOf(recoveryFolder() + '/' + keptAside[0]), 0600);
    } else {
        // Taken: it stays until the document is saved, in case of another crash.
        QCOMPARE(get(recoveryFile), recovery);
    }
    if (modified) {
        QVERIFY(!m_commands->holdsPartialFile());
        QVERIFY(m_commands->guard().recoveryWanted());
        QVERIFY(m_commands->Save());
        QCOMPARE(get(dataFile).contains("<CityTitle>Recovered</CityTitle>"), true);
        QVERIFY(!QFileInfo::exists(recoveryFile));
    }
}

void TestRecovery::recoveryOfAnotherFileNotOffered()
{
    put(path("city.morv"), city("City"));
    put(path("other.morv"), city("Other"));
    const QString other = leaveRecovery(path("other.morv"), city("Other, changed"));
    open(path("city.morv"));
    QCOMPARE(m_platform->messages(), QStringList());
    QCOMPARE(m_doc->CityTitle, QString("City"));
    QVERIFY(m_doc->Saved);
    QCOMPARE(get(other), city("Other, changed"));
    QVERIFY(keptFiles().isEmpty());
}

void TestRecovery::offeredOnOpen()
{
    put(path("city.morv"), city("City"));
    put(path("other.morv"), city("Other"));
    leaveRecovery(path("other.morv"), city("Other, changed"));
    open(path("city.morv"));
    m_platform->queueOpenFile(path("other.morv"));
    m_platform->queueAnswer(Answer::Yes);
    m_commands->Open();
    QCOMPARE(m_platform->messages().size(), 1);
    QVERIFY(m_platform->messages()[0].startsWith(QDir::toNativeSeparators(path("other.morv")) + " was not closed"));
    QCOMPARE(m_doc->CityTitle, QString("Other, changed"));
    QVERIFY(!m_doc->Saved);
}

// Nothing the user declined is lost, however often.
void TestRecovery::keptAsideTwiceInOneSecond()
{
    put(path("city.morv"), city("City"));
    const QDateTime when(QDate(2026, 5, 1), QTime(8, 0));
    for (const QByteArray &title : {QByteArray("First"), QByteArray("Second")}) {
        const QString file = leaveRecovery(path("city.morv"), city(title));
        setModified(file, when);
        m_platform->queueAnswer(Answer::No);
        open(path("city.morv"));
    }
    const QStringList kept = keptFiles();
    QCOMPARE(kept.size(), 2);
    QStringList titles;
    for (const QString &k : kept)
        titles << QString::fromLatin1(get(recoveryFolder() + '/' + k));
    QVERIFY(titles[0].contains("First") != titles[1].contains("First"));
}

// A document that holds only part of its file is written into a recovery
// only where no other run's recovery lies; its own it may renew.
void TestRecovery::partlyReadDocumentKeepsGoodRecovery()
{
    put(m_doc->defaultDataFile(), broken("Damaged"));
    open(m_doc->defaultDataFile());
    QVERIFY(m_commands->holdsPartialFile());
    m_doc->MarkModified();
    const QString file = m_commands->guard().recoveryFile();
    QVERIFY(!m_commands->guard().recoveryReplaceable());

    // Another run's whole recovery turns up: it stays.
    put(file, city("Whole"));
    QString error;
    QVERIFY(!Recovery::write(file, DataWriter::serialize(*m_doc, false), m_commands->guard().recoveryReplaceable(), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(get(file), city("Whole"));

    // Once this run has written its own, it renews it.
    QVERIFY(QFile::remove(file));
    QVERIFY(Recovery::write(file, DataWriter::serialize(*m_doc, false), m_commands->guard().recoveryReplaceable(), &error));
    m_commands->guard().recoveryWritten(m_doc->DataFile);
    QVERIFY(m_commands->guard().recoveryReplaceable());
    QVERIFY(Recovery::write(file, city("Renewed"), m_commands->guard().recoveryReplaceable(), &error));
    QCOMPARE(get(file), city("Renewed"));
}

// Saving, answering No to the save prompt and a clean exit each leave no
// recovery behind; Cancel keeps it.
void TestRecovery::removed_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("gone");
    QTest::newRow("save") << "save" << true;
    QTest::newRow("save as") << "save as" << true;
    QTest::newRow("prompt yes") << "prompt yes" << true;
    QTest::newRow("prompt no") << "prompt no" << true;
    QTest::newRow("prompt cancel") << "prompt cancel" << false;
    QTest::newRow("open another, no") << "open no" << true;
    QTest::newRow("clean exit after save") << "exit saved" << true;
}

void TestRecovery::removed()
{
    QFETCH(QString, action);
    QFETCH(bool, gone);
    put(path("city.morv"), city("City"));
    put(path("other.morv"), city("Other"));
    open(path("city.morv"));
    m_doc->CityTitle = "Changed";
    m_doc->MarkModified();
    const QString file = m_commands->guard().recoveryFile();
    QVERIFY(Recovery::write(file, DataWriter::serialize(*m_doc, false), true, nullptr));

    if (action == "save") {
        QVERIFY(m_commands->Save());
    } else if (action == "save as") {
        m_platform->queueSaveFile(path("copy.morv"));
        QVERIFY(m_commands->SaveAs());
    } else if (action.startsWith("prompt")) {
        m_platform->queueAnswer(action == "prompt yes" ? Answer::Yes
                                : action == "prompt no" ? Answer::No
                                                        : Answer::Cancel);
        QCOMPARE(m_commands->closePrompt(), action != "prompt cancel");
    } else if (action == "open no") {
        m_platform->queueOpenFile(path("other.morv"));
        m_platform->queueAnswer(Answer::No);
        m_commands->Open();
        QCOMPARE(m_doc->CityTitle, QString("Other"));
    } else if (action == "exit saved") {
        // A recovery left over while the document counts as saved.
        m_doc->Saved = true;
        QVERIFY(m_commands->closePrompt());
    }
    QCOMPARE(!QFileInfo::exists(file), gone);
}

void TestRecovery::privateFiles()
{
    put(path("city.morv"), city("City"));
    open(path("city.morv"));
    const QString file = m_commands->guard().recoveryFile();
    QVERIFY(Recovery::write(file, city("Changed"), true, nullptr));
    QCOMPARE(modeOf(file), 0600);
    QCOMPARE(modeOf(recoveryFolder()), 0700);
    const QStringList locks = QDir(m_state->filePath("moravel/locks")).entryList(QDir::Files);
    QCOMPARE(locks.size(), 1);
    QCOMPARE(modeOf(m_state->filePath("moravel/locks/" + locks[0])), 0600);
}

// The writer's thread serializes a copy: every value the file holds is in
// it, and later changes to the document are not.
void TestRecovery::snapshotWritesTheSameFile()
{
    put(path("city.morv"), city("City", {"Mill", "Bakery"}, {"p_autosave=0"}));
    open(path("city.morv"));
    m_doc->BackColor = 0x123456;
    m_doc->IconStretch = 1.5;
    const QByteArray before = DataWriter::serialize(*m_doc, false);
    const std::unique_ptr<CityData> copy = Recovery::snapshot(*m_doc);
    QCOMPARE(DataWriter::serialize(*copy, false), before);
    m_doc->Objects[1].text = "Changed";
    m_doc->CityTitle = "Changed";
    QCOMPARE(DataWriter::serialize(*copy, false), before);
}

// A file another window holds: the question names the holder; Yes opens it
// read-only, No leaves it alone.
void TestRecovery::secondWindowAsks_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::newRow("read-only") << Answer::Yes;
    QTest::newRow("cancel") << Answer::No;
}

void TestRecovery::secondWindowAsks()
{
    QFETCH(Answer, answer);
    const QString dataFile = path("city.morv");
    put(dataFile, city("City", {}, {"p_autosave=1"}));
    LockHolder other(dataFile);
    QVERIFY(other.locked());

    m_doc->DataFile = dataFile;
    m_platform->queueAnswer(answer);
    QCOMPARE(m_commands->guard().claim(dataFile), answer == Answer::Yes);
    const QStringList messages = m_platform->messages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].startsWith(QDir::toNativeSeparators(dataFile) + " is open in another window (process "
                                    + QString::number(other.pid()) + " ("
                                    + QFileInfo(MORAVEL_LOCK_HOLDER).fileName() + ") on "),
             qPrintable(messages[0]));
    QCOMPARE(m_platform->calls()[0].buttons, Buttons::YesNo);
    if (answer != Answer::Yes)
        return;

    m_commands->load();
    QVERIFY(m_commands->guard().isReadOnly());
    QVERIFY(!m_doc->AutoSave);  // the file said Auto Save on
    m_commands->toggleAutoSave();
    QVERIFY(!m_doc->AutoSave);
    // Save goes to Save As; cancelled, the file stays as the other window has it.
    m_doc->CityTitle = "Changed here";
    m_doc->MarkModified();
    QVERIFY(!m_commands->guard().recoveryWanted());
    m_platform->clear();
    QVERIFY(!m_commands->Save());
    QCOMPARE(m_platform->calls().size(), 1);
    QCOMPARE(m_platform->calls()[0].kind, ScriptedPlatform::Kind::SaveFile);
    QCOMPARE(get(dataFile), city("City", {}, {"p_autosave=1"}));
    // Nor does the backup replace it.
    put(m_doc->backupFile(), city("Backup"));
    m_commands->RestoreData();
    QCOMPARE(get(dataFile), city("City", {}, {"p_autosave=1"}));
    // Saved elsewhere, the window is that file's writer.
    m_platform->queueSaveFile(path("mine.morv"));
    QVERIFY(m_commands->Save());
    QVERIFY(!m_commands->guard().isReadOnly());
    QCOMPARE(m_doc->DataFile, path("mine.morv"));
}

void TestRecovery::readOnlyLeavesOthersRecovery()
{
    const QString dataFile = path("city.morv");
    put(dataFile, city("City"));
    LockHolder other(dataFile);
    QVERIFY(other.locked());
    const QString recovery = leaveRecovery(dataFile, city("The other window's changes"));

    m_platform->queueAnswer(Answer::Yes);
    open(dataFile);
    QCOMPARE(m_platform->messages().size(), 1);  // no recovery question
    QCOMPARE(m_doc->CityTitle, QString("City"));
    m_doc->MarkModified();
    m_platform->queueAnswer(Answer::No);
    QVERIFY(m_commands->closePrompt());
    QCOMPARE(get(recovery), city("The other window's changes"));
}

// A window that died leaves its lock; the next one takes it over unasked.
void TestRecovery::staleLockTakenOver()
{
    const QString dataFile = path("city.morv");
    put(dataFile, city("City"));
    LockHolder other(dataFile);
    QVERIFY(other.locked());
    other.kill();
    QCOMPARE(QDir(m_state->filePath("moravel/locks")).entryList(QDir::Files).size(), 1);

    open(dataFile);
    QCOMPARE(m_platform->messages(), QStringList());
    QVERIFY(!m_commands->guard().isReadOnly());
    // And now this one holds it.
    LockHolder third(dataFile);
    QVERIFY(!third.locked());
}

void TestRecovery::saveAsRefusesFileOpenElsewhere()
{
    put(path("city.morv"), city("City"));
    put(path("taken.morv"), city("Taken"));
    open(path("city.morv"));
    LockHolder other(path("taken.morv"));
    QVERIFY(other.locked());
    m_platform->queueSaveFile(path("taken.morv"));
    QVERIFY(!m_commands->SaveAs());
    QCOMPARE(m_platform->messages(),
             QStringList{QDir::toNativeSeparators(path("taken.morv")) + " is open in another window. Choose another name."});
    QCOMPARE(get(path("taken.morv")), city("Taken"));
    QCOMPARE(m_doc->DataFile, path("city.morv"));
}

// The recovery is written through the safe replace: a writer killed at any
// moment leaves one whole city or the other, which the next start offers.
void TestRecovery::killedWriterLeavesWholeRecovery()
{
    const QString dataFile = path("city.morv");
    put(dataFile, city("Saved"));
    const QString file = Recovery::fileFor(dataFile);
    QRandomGenerator random(24);
    int titles[2] = {0, 0};
    for (int i = 0; i < 300; ++i) {
        QProcess writer;
        writer.start(QStringLiteral(MORAVEL_RECOVERY_WRITER), {dataFile});
        QVERIFY(writer.waitForReadyRead(10000));
        QTest::qSleep(int(random.bounded(20)));
        ::kill(pid_t(writer.processId()), i % 2 ? SIGTERM : SIGKILL);
        QVERIFY(writer.waitForFinished(10000));
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
        CityData doc;
        const LoadResult read = DataReader::read(doc, file);
        QVERIFY2(read.ok, qPrintable(QString("kill %1: %2").arg(i).arg(read.description())));
        QVERIFY2(doc.CityTitle == "Kill A" || doc.CityTitle == "Kill B", qPrintable(doc.CityTitle));
        QCOMPARE(doc.ObjectCount, doc.CityTitle == "Kill A" ? 4000 : 3999);
        ++titles[doc.CityTitle == "Kill A" ? 0 : 1];
    }
    qInfo("recovery left after 300 kills: %d times the first city, %d the second", titles[0], titles[1]);

    // The next start offers what the last write left.
    m_platform->queueAnswer(Answer::Yes);
    open(dataFile);
    QVERIFY(m_doc->CityTitle == "Kill A" || m_doc->CityTitle == "Kill B");
    QVERIFY(!m_doc->Saved);
}

// Another program wrote the file after it was opened here: Save asks, and
// No (also what Enter gives) saves under another name.
void TestRecovery::changedByAnotherProgram_data()
{
    QTest::addColumn<QByteArray>("theirs");  // the title the other program wrote
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QByteArray>("expected");  // the data file's title afterwards
    QTest::newRow("rewritten, yes") << QByteArray("Their town") << Answer::Yes << QByteArray("Mine");
    QTest::newRow("rewritten, no") << QByteArray("Their town") << Answer::No << QByteArray("Their town");
    // Only the time tells this one apart.
    QTest::newRow("same size") << QByteArray("Nine") << Answer::No << QByteArray("Nine");
}

void TestRecovery::changedByAnotherProgram()
{
    QFETCH(QByteArray, theirs);
    QFETCH(Answer, answer);
    QFETCH(QByteArray, expected);
    const QString dataFile = path("city.morv");
    put(dataFile, city("Mine"));
    open(dataFile);
    m_doc->MarkModified();
    put(dataFile, city(theirs));
    setModified(dataFile, QDateTime::currentDateTime().addSecs(5));

    m_platform->queueAnswer(answer);
    m_platform->queueSaveFile(path("saved as.morv"));
    m_commands->Save();
    const auto messages = m_platform->calls(ScriptedPlatform::Kind::Message);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, QDir::toNativeSeparators(dataFile)
                                   + " was changed by another program after it was opened here.\n\n"
                                     "Replace it with this document? No saves it under another name.");
    QCOMPARE(messages[0].defaultAnswer, Answer::No);
    QVERIFY(get(dataFile).contains("<CityTitle>" + expected + "</CityTitle>"));
    if (answer == Answer::No)
        QVERIFY(get(path("saved as.morv")).contains("<CityTitle>Mine</CityTitle>"));
}

// The program's own writes are no change by another program.
void TestRecovery::ownSavesDoNotAsk()
{
    const QString dataFile = path("city.morv");
    put(dataFile, city("Mine"));
    open(dataFile);
    for (int i = 0; i < 3; ++i) {
        m_doc->CityTitle = QString("Save %1").arg(i);
        m_doc->MarkModified();
        QVERIFY(m_commands->Save());
    }
    m_commands->toggleAutoSave();
    m_doc->CityTitle = "Auto";
    m_doc->CommitChange();
    m_doc->CityTitle = "Auto again";
    m_doc->CommitChange();
    QCOMPARE(m_platform->messages(), QStringList());
    QVERIFY(get(dataFile).contains("<CityTitle>Auto again</CityTitle>"));
}

QTEST_GUILESS_MAIN(TestRecovery)
#include "tst_recovery.moc"
