// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/documentcommands.h"
#include "document/datawriter.h"
#include "document/citydata.h"
#include "document/inplacejournal.h"
#include "support/interruptedsave.h"
#include "support/scriptedplatform.h"
#include "support/testcity.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace moravel;
using namespace moravel::test;
using Answer = Platform::Answer;
using Buttons = Platform::Buttons;
using Icon = Platform::Icon;
using Kind = ScriptedPlatform::Kind;

namespace {
// Drives the document commands without windows: the files are real ones in a temporary folder, and
// a scripted platform plays the user and records what it was asked. A typical case writes files,
// loads one through openDocument(), which also clears the records, queues answers and runs a
// command. It then compares the recorded calls, the bytes on disk and the document's own state.
// Answers have to be queued before the command, since it asks while it runs. Many cases deal with
// damaged files, whose partly read content must not get back into the file unasked.
const QString kNotRestored = "Not restored! Try to reinstall the application";

// What the commands told the windows, in order.
struct Signals
{
    QStringList calls;

    // The connections hold this object's address and name no receiver that would end them, so the
    // object must outlive the commands. cleanup() keeps to that by destroying the commands while
    // m_map, a member, still exists.
    void listen(DocumentCommands &commands)
    {
        calls.clear();
        QObject::connect(&commands, &DocumentCommands::restoreStarting, [this] { calls << "restoreStarting"; });
        QObject::connect(&commands, &DocumentCommands::loaded, [this] { calls << "loaded"; });
        QObject::connect(&commands, &DocumentCommands::documentReplaced, [this] { calls << "documentReplaced"; });
    }
};
}

class TestDocumentCommands : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void chooseDataFile_data();
    void chooseDataFile();

    void openLoadsChosenFile();
    void openCancelled();
    void openMissingFile();
    void openAsksBeforeDroppingChanges_data();
    void openAsksBeforeDroppingChanges();

    void saveWritesAndDisables();
    void saveWithoutFileDoesNothing();
    void saveReadOnlyGoesToSaveAs();
    void saveAsKeepsDocumentUnsaved();
    void saveAsCancelled();
    void failedWriteReported_data();
    void failedWriteReported();

    void autoSaveToggle();
    void autoSaveWritesOnChange();
    void exportLeavesDocumentAlone();

    void closePrompt_data();
    void closePrompt();
    void closeWithAutoSaveWritesWithoutAsking();
    void noAutoSaveWhereNothingLasts();
    void closeYesWithoutFileAsksWhere();

    void loadFailureOfDefaultFile_data();
    void loadFailureOfDefaultFile();
    void loadFailureOfOtherFileReadsDefault();
    void loadFailureOfOtherFileWithoutDefault();
    void loadFailureRestoreOfferedOnce();
    void partlyReadFileNeverWrittenOver_data();
    void partlyReadFileNeverWrittenOver();
    void partlyReadFileReplacedOnlyWhenAsked_data();
    void partlyReadFileReplacedOnlyWhenAsked();
    void sameDamagedFileReportedOnce();
    void failedOpenSaysTheDefaultWasLoaded();
    void saveWithFileGoneAsksWhere();

    void copies_data();
    void copies();
    void copyOntoItselfDoesNothing_data();
    void copyOntoItselfDoesNothing();
    void copyOntoReadOnlyTarget_data();
    void copyOntoReadOnlyTarget();
    void questions_data();
    void questions();
    void restoreReplacesCurrentFile();
    void restoreWithoutBackup();
    void interruptedWriteAskedFirst_data();
    void interruptedWriteAskedFirst();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    void openDocument(const QString &file);
    // A file whose replacement cannot be created beside it (the name leaves
    // no room for the temporary file's suffix).
    QString unreplaceableFile();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CityData> m_doc;
    std::unique_ptr<ScriptedPlatform> m_platform;
    std::unique_ptr<DocumentCommands> m_commands;
    Signals m_map;
};

// Sets the application folder to the temporary one, so that the default and backup files of the
// tests lie there. No file is loaded yet; a case picks its own.
void TestDocumentCommands::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_doc = std::make_unique<CityData>();
    m_doc->AppFolder = m_dir->path();
    m_platform = std::make_unique<ScriptedPlatform>();
    m_commands = std::make_unique<DocumentCommands>(*m_doc, *m_platform);
    m_map.listen(*m_commands);
}

void TestDocumentCommands::cleanup()
{
    // Read-only files left by a test must not stop the folder's removal.
    for (const QFileInfo &info : QDir(m_dir->path()).entryInfoList(QDir::Files))
        QFile::setPermissions(info.filePath(), QFile::ReadOwner | QFile::WriteOwner);
    // The commands refer to the platform and the document and go before them.
    m_commands.reset();
    m_platform.reset();
    m_doc.reset();
    m_dir.reset();
}

// Loads a file and forgets the messages and signals of the load, so that a case counts just what
// its own command causes. A file that does not exist also loads without an error, as an empty
// document.
void TestDocumentCommands::openDocument(const QString &file)
{
    m_doc->DataFile = file;
    QVERIFY(m_commands->load().ok);
    m_platform->clear();
    m_map.calls.clear();
}

QString TestDocumentCommands::unreplaceableFile()
{
    // Common Linux file systems allow 255 bytes in a name, so 250 letters leave five for a suffix.
    // The file itself can still be created.
    const QString file = path(QString(250, QLatin1Char('c')));
    put(file, city("Long"));
    return file;
}

namespace {
// Every write meets a full disk while it lives.
struct FullDisk
{
    // The setting belongs to the DataWriter class and not to one document. Undoing it in the
    // destructor also covers a check that fails and returns early, which would otherwise spoil the
    // cases that follow.
    FullDisk() { DataWriter::simulate({false, true}); }
    ~FullDisk() { DataWriter::simulate({}); }
};
} // namespace

void TestDocumentCommands::chooseDataFile_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("expected");  // "<existing>" stands for the existing file's path
    // The names in angle brackets are replaced in chooseDataFile(), because Qt Test runs this
    // function before init() and the folder does not exist yet.
    QTest::newRow("empty") << "" << "<default>";
    QTest::newRow("blanks") << "   " << "<default>";
    QTest::newRow("existing file") << "<existing>" << "<existing>";
    // The file is found despite the blanks around its name, yet the text comes back exactly as
    // typed.
    QTest::newRow("blanks kept") << "  <existing> " << "  <existing> ";
    QTest::newRow("missing file") << "<folder>/nothing.morv" << "<default>";
    // The quotes are taken as part of the name, so no such file is found and the default is used.
    QTest::newRow("quoted") << "\"<existing>\"" << "<default>";
    QTest::newRow("a folder") << "<folder>" << "<default>";
}

void TestDocumentCommands::chooseDataFile()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, expected);
    const QString existing = path("city.morv");
    put(existing, city("Here"));
    // Takes its text by value and is applied to both the input and the expectation, so the two
    // refer to the same real paths.
    auto expand = [&](QString s) {
        return s.replace("<existing>", existing).replace("<folder>", m_dir->path()).replace("<default>", m_doc->defaultDataFile());
    };
    QCOMPARE(DocumentCommands::chooseDataFile(expand(commandLine), m_doc->defaultDataFile()), expand(expected));
}

void TestDocumentCommands::openLoadsChosenFile()
{
    openDocument(m_doc->defaultDataFile());  // none there: an empty document
    put(path("other.morv"), city("Other Town", {"Mill", "Bakery"}));
    m_platform->queueOpenFile(path("other.morv"));
    m_commands->Open();

    const auto calls = m_platform->calls();
    // The file dialog is the one call made: the document was not changed, so there is no question
    // about saving.
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].kind, Kind::OpenFile);
    QCOMPARE(calls[0].filter, QString("Moravel Data Files (*.morv)|*.morv"));
    QCOMPARE(calls[0].title, QString("Open Data File"));
    QCOMPARE(m_doc->DataFile, path("other.morv"));
    QCOMPARE(m_doc->CityTitle, QString("Other Town"));
    QCOMPARE(m_doc->ObjectCount, 2);
    QVERIFY(m_doc->Saved);
    QVERIFY(!m_doc->saveEnabled());
    // The order matters to listeners: the new content is announced first, and then that it took
    // the place of another document.
    QCOMPARE(m_map.calls, (QStringList{"loaded", "documentReplaced"}));
}

void TestDocumentCommands::openCancelled()
{
    m_doc->DataFile = path("current.morv");
    // With no file name queued, the dialog counts as cancelled.
    m_commands->Open();
    QCOMPARE(m_platform->calls().size(), 1);
    QCOMPARE(m_doc->DataFile, path("current.morv"));
    QVERIFY(m_map.calls.isEmpty());
}

void TestDocumentCommands::openMissingFile()
{
    put(path("current.morv"), city("Current", {"Mill"}));
    openDocument(path("current.morv"));
    m_platform->queueOpenFile(path("gone.morv"));
    m_commands->Open();

    const auto messages = m_platform->calls(Kind::Message);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, QString("File is not found!"));
    QCOMPARE(messages[0].icon, Icon::Exclamation);
    QCOMPARE(messages[0].buttons, Buttons::Ok);
    // The missing file is noticed before the current document is given up, so both its path and
    // its object are still there.
    QCOMPARE(m_doc->DataFile, path("current.morv"));
    QCOMPARE(m_doc->ObjectCount, 1);
    QVERIFY(m_map.calls.isEmpty());
}

// Yes writes the old file and opens the new one, No opens without writing, and Cancel does
// neither.
void TestDocumentCommands::openAsksBeforeDroppingChanges_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("written");
    QTest::newRow("yes") << Answer::Yes << true << true;
    QTest::newRow("no") << Answer::No << true << false;
    QTest::newRow("cancel") << Answer::Cancel << false << false;
}

void TestDocumentCommands::openAsksBeforeDroppingChanges()
{
    QFETCH(Answer, answer);
    QFETCH(bool, opened);
    QFETCH(bool, written);
    put(path("current.morv"), city("Current"));
    put(path("other.morv"), city("Other"));
    openDocument(path("current.morv"));
    m_doc->CityTitle = "Changed";
    m_doc->MarkModified();

    m_platform->queueOpenFile(path("other.morv"));
    m_platform->queueAnswer(answer);
    m_commands->Open();

    QCOMPARE(m_platform->messages(), QStringList{"Do you want to save changes?"});
    QCOMPARE(m_doc->DataFile, opened ? path("other.morv") : path("current.morv"));
    // One comparison serves the three rows: the changed title must be in the old file exactly when
    // writing was expected.
    QCOMPARE(get(path("current.morv")).contains("<CityTitle>Changed</CityTitle>"), written);
}

void TestDocumentCommands::saveWritesAndDisables()
{
    put(path("current.morv"), city("Current"));
    openDocument(path("current.morv"));
    m_doc->CityTitle = "Changed";
    m_doc->MarkModified();
    QVERIFY(m_doc->saveEnabled());

    QVERIFY(m_commands->Save());
    QVERIFY(m_doc->Saved);
    QVERIFY(!m_doc->saveEnabled());
    QVERIFY(get(path("current.morv")).contains("<CityTitle>Changed</CityTitle>"));
    QVERIFY(m_platform->calls().isEmpty());
}

void TestDocumentCommands::saveWithoutFileDoesNothing()
{
    m_doc->DataFile = m_doc->defaultDataFile();
    m_commands->load();
    m_doc->MarkModified();
    // There is no default file and no name is queued for a dialog, so nothing can be written. The
    // result is false and the document stays modified, so the change is still there to be saved.
    QVERIFY(!m_commands->Save());
    QVERIFY(!QFile::exists(m_doc->defaultDataFile()));
    QVERIFY(!m_doc->Saved);
    QVERIFY(m_doc->saveEnabled());
}

void TestDocumentCommands::saveReadOnlyGoesToSaveAs()
{
    const QByteArray original = city("Current");
    put(path("current.morv"), original);
    openDocument(path("current.morv"));
    // Made read-only after loading, so that it is the save that meets the obstacle and not the
    // load.
    QVERIFY(QFile::setPermissions(path("current.morv"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    m_doc->CityTitle = "Changed";
    m_doc->MarkModified();

    // Chosen without a suffix. The file turns up below as "copy.morv", so Save As has added it.
    m_platform->queueSaveFile(path("copy"));
    QVERIFY(m_commands->Save());

    const auto calls = m_platform->calls();
    // Two calls in this order: the notice that the file is read-only, then the dialog for another
    // place.
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0].text, QString("File is read only! Try to save in different location"));
    QCOMPARE(calls[0].buttons, Buttons::Ok);
    QCOMPARE(calls[1].kind, Kind::SaveFile);
    QCOMPARE(calls[1].title, QString("Open Data File"));
    QCOMPARE(calls[1].filter, QString("Moravel Data Files (*.morv)|*.morv"));
    QCOMPARE(get(path("current.morv")), original);
    QVERIFY(get(path("copy.morv")).contains("<CityTitle>Changed</CityTitle>"));
    QCOMPARE(m_doc->DataFile, path("copy.morv"));
    QVERIFY(!m_doc->Saved);  // as after any Save As
}

void TestDocumentCommands::saveAsKeepsDocumentUnsaved()
{
    put(path("current.morv"), city("Current"));
    openDocument(path("current.morv"));
    m_doc->CityTitle = "Changed";
    m_doc->MarkModified();

    m_platform->queueSaveFile(path("elsewhere.morv"));
    QVERIFY(m_commands->SaveAs());
    QCOMPARE(m_doc->DataFile, path("elsewhere.morv"));
    QVERIFY(get(path("elsewhere.morv")).contains("<CityTitle>Changed</CityTitle>"));
    // Save As writes the new file and binds the document to it, but leaves it marked as changed.
    // The following question on closing depends on that.
    QVERIFY(!m_doc->Saved);
    QVERIFY(m_doc->saveEnabled());

    // So leaving still asks.
    m_platform->queueAnswer(Answer::Cancel);
    QVERIFY(!m_commands->closePrompt());
    QCOMPARE(m_platform->messages(), QStringList{"Do you want to save changes?"});
}

void TestDocumentCommands::saveAsCancelled()
{
    m_doc->DataFile = path("current.morv");
    // No name is queued, so the dialog is cancelled: the path stays and no file is created.
    QVERIFY(!m_commands->SaveAs());
    QCOMPARE(m_doc->DataFile, path("current.morv"));
    QVERIFY(!QFile::exists(path("current.morv")));
}

void TestDocumentCommands::failedWriteReported_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("save") << "save";
    QTest::newRow("save as") << "save as";
    QTest::newRow("auto save") << "auto save";
    QTest::newRow("prompt yes") << "prompt yes";
    QTest::newRow("prompt with auto save") << "prompt auto";
}

// Runs five ways of writing into a failure. In each of them the user must be told exactly once,
// the document must stay unsaved, and the old file must keep its bytes.
void TestDocumentCommands::failedWriteReported()
{
    QFETCH(QString, command);
    const QString target = unreplaceableFile();
    const QByteArray before = get(target);
    openDocument(target);
    // In force until the function returns. The target was written and loaded before it, so those
    // steps are not affected.
    FullDisk full;
    m_doc->CityTitle = "Changed";
    m_doc->MarkModified();
    // Starts as true, so a command name that matches no branch fails the check below and does not
    // pass by accident.
    bool written = true;
    if (command == "save") {
        written = m_commands->Save();
        QVERIFY(m_doc->saveEnabled());
    } else if (command == "save as") {
        openDocument(path("current.morv"));  // missing: an empty document
        m_doc->MarkModified();
        // The folder in this path does not exist, so the target cannot be created there.
        m_platform->queueSaveFile(path("no-such-folder/x.morv"));
        written = m_commands->SaveAs();
        QCOMPARE(m_doc->DataFile, path("current.morv"));  // still bound to its own file
    } else if (command == "auto save") {
        m_doc->AutoSave = true;
        // Set by hand so that the later check means something: the failed write has to turn it
        // back to false.
        m_doc->Saved = true;
        m_doc->CommitChange();
        // CommitChange() returns nothing here, so the result is filled in. The report and the
        // Saved flag are what this branch tests.
        written = false;
    } else if (command == "prompt yes") {
        m_platform->queueAnswer(Answer::Yes);
        written = m_commands->closePrompt();  // the window stays: nothing was saved
    } else if (command == "prompt auto") {
        m_doc->AutoSave = true;
        m_platform->queueAnswer(Answer::Cancel);  // asked after the failure
        // With Auto Save on, closing first tries to write. After the failure is reported the user
        // is asked, and Cancel keeps the window open.
        written = m_commands->closePrompt();
    }
    QVERIFY(!written);
    QVERIFY(!m_doc->Saved);
    const auto messages = m_platform->calls(Kind::Message);
    QVERIFY(!messages.isEmpty());
    // Counts the reports by their opening words, since questions about saving may stand among the
    // messages.
    int reported = 0;
    for (const auto &m : messages)
        reported += m.text.startsWith("The data file was not saved!\n") ? 1 : 0;
    QCOMPARE(reported, 1);
    QCOMPARE(get(target), before);
}

void TestDocumentCommands::autoSaveToggle()
{
    put(path("current.morv"), city("Current"));
    openDocument(path("current.morv"));
    QSignalSpy spy(m_commands.get(), &DocumentCommands::autoSaveChanged);

    m_commands->toggleAutoSave();
    QVERIFY(m_doc->AutoSave);
    QVERIFY(!m_doc->saveEnabled());
    m_commands->toggleAutoSave();
    QVERIFY(!m_doc->AutoSave);
    QVERIFY(m_doc->saveEnabled());  // enabled whenever Auto Save is off
    // One signal for each switch, carrying the new state.
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy[0][0].toBool(), true);
    QCOMPARE(spy[1][0].toBool(), false);
    QCOMPARE(get(path("current.morv")), city("Current"));  // switching writes nothing
}

void TestDocumentCommands::autoSaveWritesOnChange()
{
    put(path("current.morv"), city("Current"));
    openDocument(path("current.morv"));
    m_commands->toggleAutoSave();
    m_doc->CityTitle = "Changed";
    // CommitChange() is the step that writes when Auto Save is on. Setting the title alone changes
    // just the document in memory.
    m_doc->CommitChange();
    const QByteArray written = get(path("current.morv"));
    QVERIFY(written.contains("<CityTitle>Changed</CityTitle>"));
    // The setting is stored in the data file itself, so it comes back when the file is opened
    // again.
    QVERIFY(written.contains("<option>p_autosave=1</option>"));
    QVERIFY(m_platform->calls().isEmpty());
    QVERIFY(!m_doc->saveEnabled());
}

void TestDocumentCommands::exportLeavesDocumentAlone()
{
    put(path("current.morv"), city("Current"));
    openDocument(path("current.morv"));
    m_doc->CityTitle = "Changed";
    m_doc->MarkModified();

    m_platform->queueSaveFile(path("out.xml"));
    m_commands->Export();
    const auto calls = m_platform->calls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].title, QString("Export Data File"));
    QCOMPARE(calls[0].filter, QString("XML Files|*.xml"));
    // The export takes the document as it is in memory, with the unsaved title, while the data
    // file keeps its old bytes.
    QVERIFY(get(path("out.xml")).contains("<CityTitle>Changed</CityTitle>"));
    QCOMPARE(get(path("current.morv")), city("Current"));
    QCOMPARE(m_doc->DataFile, path("current.morv"));
    QVERIFY(!m_doc->Saved);
    QVERIFY(m_doc->saveEnabled());
}

// The result says whether the window may close. Cancel alone holds it open, and Yes alone writes
// the file.
void TestDocumentCommands::closePrompt_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("written");
    QTest::newRow("yes") << Answer::Yes << true << true;
    QTest::newRow("no") << Answer::No << true << false;
    QTest::newRow("cancel") << Answer::Cancel << false << false;
}

void TestDocumentCommands::closePrompt()
{
    QFETCH(Answer, answer);
    QFETCH(bool, closes);
    QFETCH(bool, written);
    put(path("current.morv"), city("Current"));
    openDocument(path("current.morv"));
    QVERIFY(m_commands->closePrompt());  // nothing changed: no question
    QVERIFY(m_platform->calls().isEmpty());

    m_doc->CityTitle = "Changed";
    m_doc->MarkModified();
    m_platform->queueAnswer(answer);
    QCOMPARE(m_commands->closePrompt(), closes);
    const auto calls = m_platform->calls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].text, QString("Do you want to save changes?"));
    QCOMPARE(calls[0].buttons, Buttons::YesNoCancel);
    // The changed title must be on disk after Yes and absent after No and Cancel.
    QCOMPARE(get(path("current.morv")).contains("<CityTitle>Changed</CityTitle>"), written);
    QCOMPARE(m_doc->CityTitle, QString("Changed"));  // the document itself is untouched
}

void TestDocumentCommands::closeWithAutoSaveWritesWithoutAsking()
{
    put(path("current.morv"), city("Current"));
    openDocument(path("current.morv"));
    m_doc->AutoSave = true;
    m_doc->CityTitle = "Changed";  // not committed: still written on the way out
    QVERIFY(m_commands->closePrompt());
    QVERIFY(m_platform->calls().isEmpty());
    QVERIFY(get(path("current.morv")).contains("<CityTitle>Changed</CityTitle>"));
}

void TestDocumentCommands::closeYesWithoutFileAsksWhere()
{
    openDocument(m_doc->defaultDataFile());  // no file: an empty document
    m_doc->MarkModified();
    m_platform->queueAnswer(Answer::Yes);
    QVERIFY(!m_commands->closePrompt());  // no place chosen: stays open
    // The question is followed by the Save As dialog, because Yes has no existing file to write
    // to.
    QCOMPARE(m_platform->calls().size(), 2);
    QCOMPARE(m_platform->calls()[1].kind, Kind::SaveFile);

    // Second attempt, this time with a place to save to. The prompt asks again, since the first
    // attempt saved nothing.
    m_platform->queueAnswer(Answer::Yes);
    m_platform->queueSaveFile(path("kept.morv"));
    QVERIFY(m_commands->closePrompt());
    QVERIFY(QFile::exists(path("kept.morv")));
}

void TestDocumentCommands::loadFailureOfDefaultFile_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::newRow("restore declined") << Answer::No;
    QTest::newRow("restored") << Answer::Yes;
}

void TestDocumentCommands::loadFailureOfDefaultFile()
{
    QFETCH(Answer, answer);
    // The damaged file asks for Auto Save, the most dangerous case: with it on, the first change
    // would write the fragments over the file.
    put(m_doc->defaultDataFile(), broken("Damaged", {"p_autosave=1"}));
    put(m_doc->backupFile(), city("Backup", {"One", "Two", "Three"}));
    m_doc->DataFile = m_doc->defaultDataFile();
    // The first answer closes the error report, and the second goes to the question about
    // restoring.
    m_platform->queueAnswer(Answer::Ok);
    m_platform->queueAnswer(answer);
    const LoadResult result = m_commands->load();
    // Holds for both rows: the result describes the first attempt, even when the restore that
    // followed loaded a good document.
    QVERIFY(!result.ok);

    const auto messages = m_platform->calls(Kind::Message);
    QVERIFY(messages.size() >= 2);
    QCOMPARE(messages[0].text, m_doc->DataFile + "\n" + result.description());  // names the file
    QCOMPARE(messages[0].title, QString("Moravel"));
    QCOMPARE(messages[0].buttons, Buttons::Ok);
    QCOMPARE(messages[1].text, QString("Do you want to restore data file?"));
    QCOMPARE(messages[1].title, QString("Restore Prompt"));
    QCOMPARE(messages[1].buttons, Buttons::YesNo);
    QCOMPARE(m_doc->DataFile, m_doc->defaultDataFile());
    if (answer == Answer::No) {
        QCOMPARE(messages.size(), 2);
        QCOMPARE(m_doc->ObjectCount, 1);  // what was read before the damage stays
        // ...but never reaches the file unasked.
        QVERIFY(!m_doc->AutoSave);
        m_doc->CommitChange();
        QCOMPARE(get(m_doc->defaultDataFile()), broken("Damaged", {"p_autosave=1"}));
        QVERIFY(!m_doc->Saved);
    } else {
        QCOMPARE(messages.size(), 3);
        QCOMPARE(messages[2].text, QString("Files are restored!\nIn case of problem please run application again!"));
        // The restore copies the backup byte for byte and then loads the copy.
        QCOMPARE(get(m_doc->defaultDataFile()), get(m_doc->backupFile()));
        QCOMPARE(m_doc->CityTitle, QString("Backup"));
        QCOMPARE(m_doc->ObjectCount, 3);
        QVERIFY(m_doc->Saved);
        QVERIFY(m_map.calls.contains("restoreStarting"));
        // Listeners hear that the restore begins before the file is replaced, and that the
        // document was replaced at the very end.
        QCOMPARE(m_map.calls.last(), QString("documentReplaced"));
    }
}

void TestDocumentCommands::loadFailureOfOtherFileReadsDefault()
{
    put(m_doc->defaultDataFile(), city("Default", {"A", "B"}));
    put(path("other.morv"), broken("Other", {"p_autosave=1"}));
    m_doc->DataFile = path("other.morv");
    QVERIFY(!m_commands->load().ok);

    QCOMPARE(m_platform->calls().size(), 1);  // the description, no restore question
    // The document is bound to the default file from here on, so a later save cannot hit the
    // damaged one.
    QCOMPARE(m_doc->DataFile, m_doc->defaultDataFile());
    QCOMPARE(m_doc->CityTitle, QString("Default"));
    QCOMPARE(m_doc->ObjectCount, 2);
    QVERIFY(m_doc->Saved);
    // One signal for the failed read of the other file and one for the default file read after it.
    QCOMPARE(m_map.calls, (QStringList{"loaded", "loaded"}));
    // Auto Save read from the damaged file writes the default document, not the fragments.
    m_doc->CommitChange();
    QVERIFY(!get(m_doc->defaultDataFile()).contains("Before the damage"));
}

void TestDocumentCommands::loadFailureOfOtherFileWithoutDefault()
{
    put(path("other.morv"), broken("Other"));
    m_doc->DataFile = path("other.morv");
    QVERIFY(!m_commands->load().ok);
    QCOMPARE(m_doc->DataFile, m_doc->defaultDataFile());
    // Without a default file the fallback is an empty document. Nothing that was read from the
    // damaged file is left in it, and no default file is created on disk.
    QCOMPARE(m_doc->ObjectCount, 0);
    QVERIFY(!QFile::exists(m_doc->defaultDataFile()));
}

// With a damaged backup, restoring leads to a second failure. Offering the restore again would go
// round in circles, so the second failure ends with a plain notice.
void TestDocumentCommands::loadFailureRestoreOfferedOnce()
{
    put(m_doc->defaultDataFile(), broken("Damaged"));
    put(m_doc->backupFile(), broken("Damaged backup"));
    m_doc->DataFile = m_doc->defaultDataFile();
    m_platform->queueAnswer(Answer::Ok);
    m_platform->queueAnswer(Answer::Yes);
    m_commands->load();
    const QStringList texts = m_platform->messages();
    // The five are the report, the question, the notice of success, the report for the restored
    // file and the final notice.
    QCOMPARE(texts.size(), 5);
    QCOMPARE(texts[1], QString("Do you want to restore data file?"));
    QCOMPARE(texts[2], QString("Files are restored!\nIn case of problem please run application again!"));
    QCOMPARE(texts[3], texts[0]);  // the restored file fails the same way
    QCOMPARE(texts[4], kNotRestored);
}

void TestDocumentCommands::copies_data()
{
    QTest::addColumn<bool>("toDefault");
    QTest::addColumn<QString>("done");
    QTest::newRow("default") << true
                             << "File is set up as default!\nIn case of problem please reinstall application again!";
    QTest::newRow("backup") << false << "File is backed up!\nIn case of problem please reinstall application again!";
}

void TestDocumentCommands::copies()
{
    QFETCH(bool, toDefault);
    QFETCH(QString, done);
    const QString target = toDefault ? m_doc->defaultDataFile() : m_doc->backupFile();
    // Old content in the target shows that the copy replaces a file that is already there.
    put(target, city("Old"));
    put(path("current.morv"), city("Current", {"Mill"}));
    openDocument(path("current.morv"));
    // This change exists in memory alone. It must neither reach the copy nor be marked as saved by
    // it.
    m_doc->CityTitle = "Unsaved change";
    m_doc->MarkModified();

    toDefault ? m_commands->SetAsDefault() : m_commands->BackUpData();
    QCOMPARE(m_platform->messages(), QStringList{done});
    QCOMPARE(get(target), city("Current", {"Mill"}));  // the file on disk, not the document
    QCOMPARE(m_doc->DataFile, path("current.morv"));
    QVERIFY(!m_doc->Saved);
}

void TestDocumentCommands::copyOntoItselfDoesNothing_data()
{
    QTest::addColumn<bool>("toDefault");
    QTest::newRow("default") << true;
    QTest::newRow("backup") << false;
}

void TestDocumentCommands::copyOntoItselfDoesNothing()
{
    QFETCH(bool, toDefault);
    // Bound without a load, because the commands compare paths here and do not need the content.
    m_doc->DataFile = toDefault ? m_doc->defaultDataFile() : m_doc->backupFile();
    put(m_doc->DataFile, city("Itself"));
    toDefault ? m_commands->SetAsDefault() : m_commands->BackUpData();
    // Not even a notice appears. Copying a file over itself could empty it before it is read, so
    // the command has to stop before touching it.
    QVERIFY(m_platform->calls().isEmpty());
    QCOMPARE(get(m_doc->DataFile), city("Itself"));
}

void TestDocumentCommands::copyOntoReadOnlyTarget_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("second");
    QTest::newRow("default") << "default" << "Not set up as default! See if default file is read only";
    QTest::newRow("backup") << "backup" << "Not backed up! Try again";
    QTest::newRow("restore") << "restore" << kNotRestored;
}

void TestDocumentCommands::copyOntoReadOnlyTarget()
{
    QFETCH(QString, operation);
    QFETCH(QString, second);
    put(m_doc->defaultDataFile(), city("Default"));
    put(m_doc->backupFile(), city("Backup"));
    put(path("current.morv"), city("Current"));
    openDocument(path("current.morv"));
    // Restoring is the operation that writes to the current file. The other two read it and write
    // to the default or the backup.
    const QString target = operation == "default" ? m_doc->defaultDataFile()
                           : operation == "backup" ? m_doc->backupFile()
                                                   : path("current.morv");
    const QByteArray before = get(target);
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    if (operation == "default")
        m_commands->SetAsDefault();
    else if (operation == "backup")
        m_commands->BackUpData();
    else
        m_commands->RestoreData();
    const QStringList texts = m_platform->messages();
    // The first message gives the cause, and the second says which operation was not done.
    QCOMPARE(texts.size(), 2);
    QVERIFY2(texts[0].contains("read only"), qPrintable(texts[0]));
    QCOMPARE(texts[1], second);
    QCOMPARE(get(target), before);
    // A refused restore must leave the loaded document in place as well as the file.
    QCOMPARE(m_doc->CityTitle, QString("Current"));
}

void TestDocumentCommands::questions_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("question");
    QTest::newRow("backup") << "backup"
                            << "Do you want to set current data file as backup?\nCurrent backup file will be lost!";
    QTest::newRow("default") << "default"
                             << "Do you want to set current data file as default?\nCurrent default file will be lost!";
    QTest::newRow("restore") << "restore"
                             << "Do you want to restore data file?\nAll data created by you will be lost!";
}

void TestDocumentCommands::questions()
{
    QFETCH(QString, command);
    QFETCH(QString, question);
    put(m_doc->backupFile(), city("Backup"));
    put(path("current.morv"), city("Current"));
    openDocument(path("current.morv"));
    // The three ask... commands put a question in front of the operations that copies() and
    // restoreReplacesCurrentFile() call directly.
    auto ask = [&] {
        if (command == "backup")
            m_commands->askBackUpData();
        else if (command == "default")
            m_commands->askSetAsDefault();
        else
            m_commands->askRestoreData();
    };
    ask();  // nothing queued: No
    QCOMPARE(m_platform->calls().size(), 1);
    QCOMPARE(m_platform->calls()[0].text, question);
    QCOMPARE(m_platform->calls()[0].icon, Icon::Critical);
    QCOMPARE(m_platform->calls()[0].buttons, Buttons::YesNo);
    // After No, none of the three files may have changed: the backup is the same, no default file
    // was made, and the current file is the same.
    QCOMPARE(get(m_doc->backupFile()), city("Backup"));
    QVERIFY(!QFile::exists(m_doc->defaultDataFile()));
    QCOMPARE(get(path("current.morv")), city("Current"));

    m_platform->queueAnswer(Answer::Yes);
    ask();
    // One question from the first call, then the question and the report from the second: 1 + 2 =
    // 3.
    QCOMPARE(m_platform->calls().size(), 3);  // the question and the operation's report
    if (command == "backup")
        QCOMPARE(get(m_doc->backupFile()), city("Current"));
    else if (command == "default")
        QCOMPARE(get(m_doc->defaultDataFile()), city("Current"));
    else
        QCOMPARE(get(path("current.morv")), city("Backup"));
}

void TestDocumentCommands::restoreReplacesCurrentFile()
{
    put(m_doc->backupFile(), city("Backup", {"X", "Y"}));
    put(path("current.morv"), city("Current"));
    openDocument(path("current.morv"));
    m_doc->CityTitle = "Unsaved";
    m_doc->MarkModified();

    // The direct command asks nothing, even though the document has unsaved changes. The warning
    // belongs to askRestoreData().
    m_commands->RestoreData();
    QCOMPARE(m_platform->messages(),
             QStringList{"Files are restored!\nIn case of problem please run application again!"});
    QCOMPARE(get(path("current.morv")), city("Backup", {"X", "Y"}));
    QCOMPARE(m_doc->DataFile, path("current.morv"));
    QCOMPARE(m_doc->CityTitle, QString("Backup"));
    QCOMPARE(m_doc->ObjectCount, 2);
    QVERIFY(m_doc->Saved);
    // restoreStarting comes before the file is replaced, so listeners can let go of the old
    // document before the new one is loaded.
    QCOMPARE(m_map.calls, (QStringList{"restoreStarting", "loaded", "documentReplaced"}));
}

void TestDocumentCommands::restoreWithoutBackup()
{
    put(path("current.morv"), city("Current", {"Mill"}));
    openDocument(path("current.morv"));
    m_commands->RestoreData();
    QCOMPARE(m_platform->messages(), QStringList{kNotRestored});
    QCOMPARE(get(path("current.morv")), city("Current", {"Mill"}));
    QCOMPARE(m_doc->ObjectCount, 1);
    // The start was announced before the backup was found to be missing. No load follows, so the
    // current document simply stays.
    QCOMPARE(m_map.calls, QStringList{"restoreStarting"});
}

// Whatever the path through a failed load of the default file, nothing the
// program does on its own, and no answer but an explicit yes to replacing
// the damaged file, writes the fragments over it.
void TestDocumentCommands::partlyReadFileNeverWrittenOver_data()
{
    QTest::addColumn<bool>("autoSave");
    QTest::addColumn<QString>("backup");  // "good", "broken", "none"
    QTest::addColumn<bool>("readOnly");    // the restore's copy is refused
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<bool>("restored");    // the file now holds the backup's bytes
    // The lists have one answer for each message box, in order. Declining takes two: the report
    // and the question.
    const QList<Answer> declined{Answer::Ok, Answer::No};
    // Three boxes: the report, the question, and the notice that the restore failed.
    const QList<Answer> accepted{Answer::Ok, Answer::Yes, Answer::Ok};
    // Five boxes: the report, the question, the notice of success, the report for the restored
    // file and the final notice.
    const QList<Answer> restoredBroken{Answer::Ok, Answer::Yes, Answer::Ok, Answer::Ok, Answer::Ok};
    // Four outcomes, with and without Auto Save in the damaged file, give eight rows.
    for (const bool autoSave : {true, false}) {
        const QByteArray a = autoSave ? " (auto save)" : "";
        QTest::newRow("restore declined" + a) << autoSave << "good" << false << declined << false;
        QTest::newRow("backup missing" + a) << autoSave << "none" << false << accepted << false;
        QTest::newRow("copy failed" + a) << autoSave << "good" << true << accepted << false;
        QTest::newRow("restored file fails too" + a) << autoSave << "broken" << false << restoredBroken << true;
    }
}

void TestDocumentCommands::partlyReadFileNeverWrittenOver()
{
    QFETCH(bool, autoSave);
    QFETCH(QString, backup);
    QFETCH(bool, readOnly);
    QFETCH(QList<Answer>, answers);
    QFETCH(bool, restored);
    const QByteArray damaged = broken("Damaged", {autoSave ? "p_autosave=1" : "p_autosave=0"});
    put(m_doc->defaultDataFile(), damaged);
    if (backup == "good")
        put(m_doc->backupFile(), city("Backup", {"One", "Two"}));
    else if (backup == "broken")
        put(m_doc->backupFile(), broken("Broken backup"));
    if (readOnly)
        QVERIFY(QFile::setPermissions(m_doc->defaultDataFile(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Settled before the load: the backup's bytes where the copy will succeed, otherwise the
    // damaged bytes as written above.
    const QByteArray expected = restored ? get(m_doc->backupFile()) : damaged;

    m_doc->DataFile = m_doc->defaultDataFile();
    for (Answer a : answers)
        m_platform->queueAnswer(a);
    QVERIFY(!m_commands->load().ok);
    // No answer left over means that as many questions came as the row lists. An extra one would
    // have taken a default answer, and a missing one would leave a remainder.
    QCOMPARE(m_platform->pendingAnswers(), 0);
    // This flag outlasts the load. It is what later saves have to consult before they write to the
    // file.
    QVERIFY(m_commands->holdsPartialFile());
    QCOMPARE(get(m_doc->defaultDataFile()), expected);

    // Closing untouched asks nothing and writes nothing.
    m_platform->clear();
    QVERIFY(m_commands->closePrompt());
    QVERIFY(m_platform->calls().isEmpty());
    QCOMPARE(get(m_doc->defaultDataFile()), expected);

    // An edit, Auto Save switched on again by hand: still nothing written.
    if (!m_doc->AutoSave)
        m_commands->toggleAutoSave();
    m_doc->CityTitle = "Edited";
    // With Auto Save on, this call would write a healthy file at once. The partial document stays
    // in memory and remains unsaved.
    m_doc->CommitChange();
    QCOMPARE(get(m_doc->defaultDataFile()), expected);
    QVERIFY(!m_doc->Saved);

    // Closing asks; Yes to saving still asks before replacing the damaged
    // file (a read-only one goes to Save As at once), and its default No
    // goes to Save As (cancelled here): the window stays open, the file
    // untouched.
    m_platform->queueAnswer(Answer::Yes);
    QVERIFY(!m_commands->closePrompt());
    const auto calls = m_platform->calls();
    // The question about saving, then the one about replacing or the read-only notice, then the
    // Save As dialog.
    QCOMPARE(calls.size(), 3);
    QCOMPARE(calls[0].text, QString("Do you want to save changes?"));
    if (readOnly) {
        QCOMPARE(calls[1].text, QString("File is read only! Try to save in different location"));
    } else {
        QVERIFY(calls[1].text.contains("could not be read completely"));
        QCOMPARE(calls[1].buttons, Buttons::YesNo);
        QCOMPARE(calls[1].defaultAnswer, Answer::No);
        // The answer did not come from the queue but from the question's own default, so a user
        // who just presses Enter does not replace the file.
        QVERIFY(!calls[1].scripted);
    }
    QCOMPARE(calls[2].kind, Kind::SaveFile);
    QCOMPARE(get(m_doc->defaultDataFile()), expected);

    // No to saving closes without writing.
    m_platform->queueAnswer(Answer::No);
    QVERIFY(m_commands->closePrompt());
    QCOMPARE(get(m_doc->defaultDataFile()), expected);
}

void TestDocumentCommands::partlyReadFileReplacedOnlyWhenAsked_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("save, yes") << "save" << Answer::Yes << true;
    QTest::newRow("save, no") << "save" << Answer::No << false;
    QTest::newRow("save as the same file, yes") << "save as" << Answer::Yes << true;
    QTest::newRow("save as the same file, no") << "save as" << Answer::No << false;
}

void TestDocumentCommands::partlyReadFileReplacedOnlyWhenAsked()
{
    QFETCH(QString, command);
    QFETCH(Answer, answer);
    QFETCH(bool, replaced);
    const QByteArray damaged = broken("Damaged");
    put(m_doc->defaultDataFile(), damaged);
    m_doc->DataFile = m_doc->defaultDataFile();
    m_platform->queueAnswer(Answer::Ok);
    m_platform->queueAnswer(Answer::No);
    // The load is expected to fail, and the restore is declined, which leaves the fragments in the
    // document.
    QVERIFY(!m_commands->load().ok);
    m_doc->CityTitle = "Edited";
    m_doc->MarkModified();
    m_platform->clear();

    // The one answer queued here goes to the question about replacing the damaged file.
    m_platform->queueAnswer(answer);
    if (command == "save") {
        QCOMPARE(m_commands->Save(), replaced);  // No goes on to Save As, cancelled
    } else {
        // Choosing the same file in the dialog must not get round the question that Save() asks.
        m_platform->queueSaveFile(m_doc->defaultDataFile());
        QCOMPARE(m_commands->SaveAs(), replaced);
    }
    // value(0) gives an empty string when there was no message, so the check fails cleanly where
    // an index would run out of range.
    QVERIFY(m_platform->messages().value(0).contains("could not be read completely"));
    QCOMPARE(get(m_doc->defaultDataFile()) == damaged, !replaced);
    // Once the file has been replaced, it matches the document and the protection ends. After No
    // it stays in force.
    QCOMPARE(m_commands->holdsPartialFile(), !replaced);
    if (replaced)
        QVERIFY(get(m_doc->defaultDataFile()).contains("<CityTitle>Edited</CityTitle>"));
}

void TestDocumentCommands::sameDamagedFileReportedOnce()
{
    // The default file reached by another spelling is still the default
    // file: one report, then the restore question, no second load.
    put(m_doc->defaultDataFile(), broken("Damaged"));
    m_doc->DataFile = m_dir->path() + "/./default.morv";
    m_platform->queueAnswer(Answer::Ok);
    m_platform->queueAnswer(Answer::No);
    QVERIFY(!m_commands->load().ok);
    const QStringList messages = m_platform->messages();
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages[1], QString("Do you want to restore data file?"));
    // A single load. Comparing the two spellings as plain text would take this for another file
    // and load the default file once more.
    QCOMPARE(m_map.calls, QStringList{"loaded"});
}

void TestDocumentCommands::failedOpenSaysTheDefaultWasLoaded()
{
    put(m_doc->defaultDataFile(), city("Default", {"A"}));
    put(path("other.morv"), broken("Other"));
    openDocument(m_doc->defaultDataFile());
    QSignalSpy status(m_commands.get(), &DocumentCommands::statusMessage);
    m_platform->queueOpenFile(path("other.morv"));
    m_commands->Open();
    QCOMPARE(m_doc->CityTitle, QString("Default"));
    QCOMPARE(status.size(), 1);
    const QString text = status.at(0).at(0).toString();
    // The status text has to name the file that failed and say what is shown in its place, as the
    // window now holds a document the user did not choose.
    QVERIFY2(text.contains("other.morv") && text.contains("default data file was loaded instead"), qPrintable(text));
}

void TestDocumentCommands::saveWithFileGoneAsksWhere()
{
    put(path("current.morv"), city("Current"));
    openDocument(path("current.morv"));
    m_doc->CityTitle = "Changed";
    m_doc->MarkModified();
    // Moved away behind the program's back after loading. Save() must notice this and ask for a
    // place, and not bring back a file at the old path.
    QVERIFY(QFile::rename(path("current.morv"), path("moved.morv")));

    m_platform->queueSaveFile(path("new place.morv"));
    QVERIFY(m_commands->Save());
    QCOMPARE(m_platform->calls(Kind::SaveFile).size(), 1);
    QCOMPARE(m_doc->DataFile, path("new place.morv"));
    QVERIFY(get(path("new place.morv")).contains("<CityTitle>Changed</CityTitle>"));
}


// A folder that keeps nothing: a file opened later with Auto Save on does
// not turn it back on, and a change waits for the user.
void TestDocumentCommands::noAutoSaveWhereNothingLasts()
{
    openDocument(m_doc->defaultDataFile());
    // Set before the file is opened, since the setting has to hold against what a later file asks
    // for.
    m_commands->setAutoSaveAllowed(false);
    const QByteArray data = city("Other Town", {}, {"p_autosave=1"});
    put(path("other.morv"), data);
    QSignalSpy spy(m_commands.get(), &DocumentCommands::autoSaveChanged);
    m_platform->queueOpenFile(path("other.morv"));
    m_commands->Open();
    QCOMPARE(m_doc->CityTitle, QString("Other Town"));
    QVERIFY(!m_doc->AutoSave);
    // The listeners are told once that Auto Save is off, so a menu mark can follow although the
    // file said p_autosave=1.
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy[0][0].toBool(), false);
    m_doc->CityTitle = "Changed";
    m_doc->CommitChange();
    QVERIFY(!m_doc->Saved);
    QVERIFY(m_doc->saveEnabled());
    // Neither opening nor the change has written to the file. Its own p_autosave=1 is still there.
    QCOMPARE(get(path("other.morv")), data);
}

void TestDocumentCommands::interruptedWriteAskedFirst_data()
{
    QTest::addColumn<QString>("marked");  // the file whose in-place write was killed
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("title");   // of the document loaded
    QTest::newRow("yes: the previous version") << "city.morv" << Answer::Yes << "Old town";
    QTest::newRow("no: the file as it is") << "city.morv" << Answer::No << "New town";
    // The marked file is not the one that is loaded, so the answer queued for this row must stay
    // unused.
    QTest::newRow("another file's write") << "other.morv" << Answer::Yes << "Old town";
}

// Killed part-way, the in-place write left the new head on the old tail,
// a file that loads without an error; the user is asked before it is read.
void TestDocumentCommands::interruptedWriteAskedFirst()
{
    QFETCH(QString, marked);
    QFETCH(Answer, answer);
    QFETCH(QString, title);
    const QByteArray oldState = qgetenv("XDG_STATE_HOME");
    // The saved versions are kept below this folder, so it is set before the interrupted save is
    // staged. The guard puts the old value back even if a check returns early.
    qputenv("XDG_STATE_HOME", path("state").toUtf8());
    auto restoreState = qScopeGuard([&] { qputenv("XDG_STATE_HOME", oldState); });
    const QByteArray before = city("Old town", {"Grocery No. 5", "Ringway Bank"});
    // The same length as the old version, since "New" replaces "Old" and 6 replaces 5. A new head
    // on an old tail therefore still lines up and can be read.
    const QByteArray after = city("New town", {"Grocery No. 6", "Ringway Bank"});
    for (const char *name : {"city.morv", "other.morv"})
        QVERIFY(put(path(name), before));
    // Stops the write at "Grocery". The title comes before that point and is new, while the
    // objects come after it and are old.
    QVERIFY(leaveInterruptedSave(path(marked), after, after.indexOf("Grocery")));
    // What the interruption left behind, kept for comparison. In the row that marks the other
    // file, this is simply the old version.
    const QByteArray left = get(path("city.morv"));
    QStringList status;
    connect(m_commands.get(), &DocumentCommands::statusMessage, this, [&](const QString &text) { status << text; });

    m_platform->queueAnswer(answer);
    m_doc->DataFile = path("city.morv");
    QVERIFY(m_commands->load().ok);
    QCOMPARE(m_doc->CityTitle, title);
    // The same in the three rows: the mixed file has the new title but still the old first object,
    // as the write did not get that far.
    QCOMPARE(m_doc->Objects[1].text, QString("Grocery No. 5"));
    // Both answers settle the matter, so the next load of this file does not ask again.
    QVERIFY(!InPlaceJournal::interrupted(path("city.morv")));
    if (marked != "city.morv") {
        QCOMPARE(m_platform->calls().size(), 0);
        QCOMPARE(m_platform->pendingAnswers(), 1);
        // The other file's mark is still there, and its question will come when that file is
        // opened.
        QVERIFY(InPlaceJournal::interrupted(path(marked)));
        return;
    }
    QCOMPARE(m_platform->calls().size(), 1);
    const ScriptedPlatform::Call &asked = m_platform->calls()[0];
    QCOMPARE(asked.buttons, Buttons::YesNo);
    // The default is to put the previous version back, since the file as it stands is a mixture of
    // two.
    QCOMPARE(asked.defaultAnswer, Answer::Yes);
    QVERIFY2(asked.text.startsWith(QString("Writing \"%1\" in place was interrupted").arg(path("city.morv"))),
             qPrintable(asked.text));
    QVERIFY2(asked.text.endsWith("Put the previous version back? No opens the file as it is and keeps the previous "
                                 "version aside."),
             qPrintable(asked.text));
    // The saved version lies here while a write is open. After Yes the folder is empty, and after
    // No it holds one file with the old bytes.
    const QStringList kept = QDir(path("state/moravel/inplace")).entryList(QDir::Files);
    if (answer == Answer::Yes) {
        QCOMPARE(get(path("city.morv")), before);
        QCOMPARE(kept, QStringList());
        QCOMPARE(status, QStringList());
    } else {
        QCOMPARE(get(path("city.morv")), left);
        QCOMPARE(kept.size(), 1);
        const QString aside = path("state/moravel/inplace/") + kept[0];
        QCOMPARE(get(aside), before);
        // The message gives the full path of the version kept aside, without which the user would
        // have no way to find it.
        QCOMPARE(status, QStringList{QString("The previous version of %1 is kept in %2.").arg(path("city.morv"), aside)});
    }
}

// No windows are made, as the platform is a scripted one, so an application object without a GUI
// is enough.
QTEST_GUILESS_MAIN(TestDocumentCommands)
#include "tst_documentcommands.moc"
