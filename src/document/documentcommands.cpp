// SPDX-License-Identifier: GPL-3.0-or-later
#include "documentcommands.h"

#include "document/safecopy.h"
#include "document/citydata.h"
#include "document/datawriter.h"
#include "document/inplacejournal.h"
#include "document/recovery.h"
#include "platform/platform.h"

#include <QDir>
#include <QFileInfo>

namespace moravel {

namespace {

using Answer = Platform::Answer;
using Buttons = Platform::Buttons;
using Icon = Platform::Icon;

const QString kDataFilter = QStringLiteral("Moravel Data Files (*.morv)|*.morv");
const QString kNotRestored = QStringLiteral("Not restored! Try to reinstall the application");

bool isFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

// The same file however it is spelled ("app/./default.morv").
bool sameFile(const QString &a, const QString &b)
{
    return DataFileGuard::sameFile(a, b);
}

} // namespace

DocumentCommands::DocumentCommands(CityData &doc, Platform &platform, QObject *parent)
    : QObject(parent), m_doc(doc), m_platform(platform), m_guard(doc, platform, [this] { return holdsPartialFile(); })
{
    m_doc.setAutoSaver([this] { autoSave(); });
}

DocumentCommands::~DocumentCommands()
{
    m_doc.setAutoSaver({});
}

// Asked before the data file is read, so that nothing replaces the
// recovery first; the recovered document is not written anywhere until
// the user saves.
std::optional<LoadResult> DocumentCommands::offerRecovery()
{
    if (m_restoring || m_guard.isReadOnly())
        return std::nullopt;
    const QString recovery = Recovery::existingFor(m_doc.DataFile);
    if (recovery.isEmpty())
        return std::nullopt;
    const QString dataFile = m_doc.DataFile;
    const QString shown = QDir::toNativeSeparators(dataFile);
    if (m_platform.message(Recovery::question(dataFile, Recovery::writtenAt(recovery)), Buttons::YesNo,
                           Icon::Question, appTitle, Answer::Yes)
        != Answer::Yes) {
        emit m_guard.recoveryEnding();
        const QString kept = Recovery::keepAside(recovery);
        emit statusMessage(kept.isEmpty() ? QStringLiteral("The unsaved changes of %1 stay in %2.")
                                                .arg(shown, QDir::toNativeSeparators(recovery))
                                          : QStringLiteral("The unsaved changes of %1 were kept in %2.")
                                                .arg(shown, QDir::toNativeSeparators(kept)));
        return std::nullopt;
    }

    m_doc.DataFile = recovery;
    const LoadResult result = m_doc.LoadData();
    m_doc.DataFile = dataFile;
    if (!result.ok) {
        emit m_guard.recoveryEnding();
        const QString kept = Recovery::keepAside(recovery);
        m_platform.message(QStringLiteral("The recovery file of %1 cannot be read:\n%2\n\nIt was kept as %3. "
                                          "The data file opens as it was last saved.")
                               .arg(shown, result.description(),
                                    QDir::toNativeSeparators(kept.isEmpty() ? recovery : kept)),
                           Buttons::Ok, Icon::Exclamation, appTitle);
        return std::nullopt;
    }
    m_partialFile.clear();
    m_guard.setRecoveryOurs(true);
    m_guard.stamp();
    // Auto Save would write the data file at the next change.
    m_doc.AutoSave = false;
    m_doc.MarkModified();
    emit loaded(result);
    emit autoSaveChanged(false);
    emit statusMessage(QStringLiteral("The unsaved changes of %1 were recovered; save to keep them.").arg(shown));
    return result;
}

QString DocumentCommands::chooseDataFile(const QString &commandLine, const QString &defaultFile)
{
    const QString named = commandLine.trimmed();
    if (named.isEmpty() || !isFile(named))
        return defaultFile;
    return commandLine;
}

bool DocumentCommands::saveData(bool forExport)
{
    const SaveResult result = m_doc.SaveData(forExport);
    if (result.ok())
        return true;
    // Reported, so that nobody believes an unwritten change is safe.
    m_platform.message(QStringLiteral("The data file was not saved!\n%1").arg(result.message), Buttons::Ok,
                       Icon::Exclamation, appTitle);
    if (!forExport)
        m_doc.Saved = false;
    return false;
}

void DocumentCommands::autoSave()
{
    // A partly read file is never cut short behind the user's back: the
    // change waits for an explicit Save.
    if (holdsPartOf(m_doc.DataFile)) {
        m_doc.Saved = false;
        m_doc.setSaveEnabled(true);
        return;
    }
    if (!m_guard.mayReplaceChangedFile()) {
        m_doc.Saved = false;
        m_doc.setSaveEnabled(true);
        SaveAs();
        return;
    }
    if (saveData(false)) {
        m_guard.stamp();
        m_guard.discardRecovery(m_doc.DataFile);
    }
}

bool DocumentCommands::holdsPartialFile() const
{
    return holdsPartOf(m_doc.DataFile);
}

bool DocumentCommands::holdsPartOf(const QString &file) const
{
    return !m_partialFile.isEmpty() && sameFile(m_partialFile, file);
}

QString DocumentCommands::failureText(const LoadResult &result) const
{
    return QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(m_doc.DataFile), result.description());
}

LoadResult DocumentCommands::load()
{
    askAboutInterruptedWrite();
    if (std::optional<LoadResult> recovered = offerRecovery())
        return *recovered;
    const LoadResult result = m_doc.LoadData();
    m_guard.stamp();
    m_guard.setRecoveryOurs(false);
    if (result.ok)
        m_partialFile.clear();
    else
        m_partialFile = m_doc.DataFile;
    if (!m_autoSaveAllowed || m_guard.isReadOnly())
        m_doc.AutoSave = false;
    emit loaded(result);
    emit autoSaveChanged(m_doc.AutoSave);
    if (m_guard.isReadOnly())
        emit statusMessage(QStringLiteral("%1 is open in another window: opened read-only.")
                               .arg(QDir::toNativeSeparators(m_doc.DataFile)));
    if (result.ok)
        return result;

    m_platform.message(failureText(result), Buttons::Ok, Icon::None, appTitle);
    if (m_restoring)
        return result;  // RestoreData reports the rest
    if (sameFile(m_doc.DataFile, m_doc.defaultDataFile())) {
        if (m_platform.message(QStringLiteral("Do you want to restore data file?"), Buttons::YesNo, Icon::None,
                               QStringLiteral("Restore Prompt"))
            == Answer::Yes)
            RestoreData();
        // Declined, or the restore did not give a whole file (no backup, a
        // failed copy, a damaged backup): the fragments stay bound to it.
        if (holdsPartOf(m_doc.DataFile))
            protectPartialDocument();
    } else {
        // The partly read records must not end up in the default file: read
        // it instead, so that the document matches the file it is bound to.
        const QString failed = m_doc.DataFile;
        m_doc.DataFile = m_doc.defaultDataFile();
        // Bound to the default file now; held by another window, it opens
        // read-only rather than not at all.
        if (!m_guard.claim(m_doc.DataFile))
            m_guard.openReadOnly();
        load();
        emit statusMessage(QStringLiteral("%1 could not be read; the default data file was loaded instead.")
                               .arg(QDir::toNativeSeparators(failed)));
    }
    return result;
}

// A document that holds only part of its file is written only when the user
// says so: Auto Save would otherwise cut the file short at the next change,
// and nothing the user did yet needs saving.
void DocumentCommands::protectPartialDocument()
{
    m_doc.Saved = true;
    m_doc.setSaveEnabled(false);
    if (!m_doc.AutoSave)
        return;
    m_doc.AutoSave = false;
    emit autoSaveChanged(false);
}

// An explicit write over the partly read file: only with the user's yes.
bool DocumentCommands::mayReplacePartialFile(const QString &target)
{
    if (!holdsPartOf(target))
        return true;
    const QString text = QStringLiteral("The data file \"%1\" could not be read completely, so only part of it "
                                        "is open.\n\nReplace the damaged file with the part that could be read? "
                                        "Everything after the damaged line will be lost.")
                             .arg(QDir::toNativeSeparators(target));
    return m_platform.message(text, Buttons::YesNo, Icon::Exclamation, appTitle, Answer::No) == Answer::Yes;
}

void DocumentCommands::Open()
{
    const QString path = m_platform.ChooseOpenFile(kDataFilter, QStringLiteral("Open Data File"));
    if (!path.isEmpty())
        OpenFile(path);
}

void DocumentCommands::OpenFile(const QString &path)
{
    if (!isFile(path)) {
        m_platform.message(QStringLiteral("File is not found!"), Buttons::Ok, Icon::Exclamation);
        return;
    }
    DataFileGuard::Claim claim = m_guard.prepare(path);
    if (claim.declined)
        return;
    // Unsaved changes are not dropped without a question.
    if (!m_doc.AutoSave && !m_doc.Saved && !askToSave())
        return;
    m_guard.bind(std::move(claim));
    m_doc.DataFile = path;
    load();
    emit documentReplaced();
}

bool DocumentCommands::Save()
{
    // The file was moved away or deleted: ask where, as the exit prompt does.
    if (!isFile(m_doc.DataFile) || m_guard.isReadOnly())
        return SaveAs();
    if (DataWriter::isReadOnly(m_doc.DataFile)) {
        m_platform.message(QStringLiteral("File is read only! Try to save in different location"), Buttons::Ok);
        return SaveAs();
    }
    if (!mayReplacePartialFile(m_doc.DataFile) || !m_guard.mayReplaceChangedFile())
        return SaveAs();
    if (!saveData(false))
        return false;
    m_guard.stamp();
    m_partialFile.clear();
    m_doc.Saved = true;
    m_doc.setSaveEnabled(false);
    m_guard.discardRecovery(m_doc.DataFile);
    return true;
}

bool DocumentCommands::SaveAs()
{
    // Deliberately titled like the Open dialog: it has always been so.
    const QString path = m_platform.ChooseSaveFile(kDataFilter, QStringLiteral("Open Data File"));
    if (path.isEmpty())
        return false;
    if (!mayReplacePartialFile(path))
        return false;
    // Writing over a file open in another window would lose its work.
    DataFileGuard::Claim claim;
    if (m_guard.heldElsewhere(path, &claim)) {
        m_platform.message(
            QStringLiteral("%1 is open in another window. Choose another name.").arg(QDir::toNativeSeparators(path)),
            Buttons::Ok, Icon::Exclamation, appTitle);
        return false;
    }
    const QString previous = m_doc.DataFile;
    const bool wasReadOnly = m_guard.isReadOnly();
    m_doc.DataFile = path;
    if (saveData(false)) {
        m_partialFile.clear();  // the document and its file agree again
        m_guard.stamp();
        if (!claim.held) {
            if (!wasReadOnly)
                m_guard.discardRecovery(previous);
            m_guard.bind(std::move(claim));  // the new file is this window's
        }
        return true;
    }
    // Stay bound to the file that holds the document.
    m_doc.DataFile = previous;
    return false;
}

void DocumentCommands::toggleAutoSave()
{
    if (m_guard.isReadOnly() && !m_doc.AutoSave) {
        emit autoSaveChanged(false);
        emit statusMessage(QStringLiteral("Opened read-only: Auto Save stays off."));
        return;
    }
    m_doc.AutoSave = !m_doc.AutoSave;
    m_doc.setSaveEnabled(!m_doc.AutoSave);
    emit autoSaveChanged(m_doc.AutoSave);
}

void DocumentCommands::Export()
{
    const QString path = m_platform.ChooseSaveFile(QStringLiteral("XML Files|*.xml"), QStringLiteral("Export Data File"));
    if (path.isEmpty())
        return;
    const QString dataFile = m_doc.DataFile;
    m_doc.DataFile = path;
    saveData(true);
    m_doc.DataFile = dataFile;
}

bool DocumentCommands::askToSave()
{
    switch (m_platform.message(QStringLiteral("Do you want to save changes?"), Buttons::YesNoCancel)) {
    case Answer::Yes:
        // Without a file to save into, ask where; a save that did not happen
        // keeps the window open.
        return isFile(m_doc.DataFile) ? Save() : SaveAs();
    case Answer::No:
        m_guard.discardRecovery(m_doc.DataFile);
        return true;
    default:
        return false;
    }
}

bool DocumentCommands::closePrompt()
{
    bool ending = false;
    if (m_doc.AutoSave && !holdsPartOf(m_doc.DataFile) && !m_guard.isReadOnly()) {
        if (!m_guard.mayReplaceChangedFile())
            ending = SaveAs();
        else
            ending = saveData(false) || askToSave();  // the write failed and was reported
    } else {
        ending = m_doc.Saved || askToSave();
    }
    // A clean exit leaves no recovery behind.
    if (ending)
        m_guard.discardRecovery(m_doc.DataFile);
    return ending;
}

void DocumentCommands::askSetAsDefault()
{
    if (m_platform.message(QStringLiteral("Do you want to set current data file as default?\n"
                                          "Current default file will be lost!"),
                           Buttons::YesNo, Icon::Critical)
        == Answer::Yes)
        SetAsDefault();
}

void DocumentCommands::askBackUpData()
{
    if (m_platform.message(QStringLiteral("Do you want to set current data file as backup?\n"
                                          "Current backup file will be lost!"),
                           Buttons::YesNo, Icon::Critical)
        == Answer::Yes)
        BackUpData();
}

void DocumentCommands::askRestoreData()
{
    if (m_platform.message(QStringLiteral("Do you want to restore data file?\nAll data created by you will be lost!"),
                           Buttons::YesNo, Icon::Critical)
        == Answer::Yes)
        RestoreData();
}

void DocumentCommands::SetAsDefault()
{
    const QString target = m_doc.defaultDataFile();
    if (m_doc.DataFile == target)
        return;
    QString error;
    if (!SafeCopy::copy(m_doc.DataFile, target, &error)) {
        m_platform.message(error);
        m_platform.message(QStringLiteral("Not set up as default! See if default file is read only"));
        return;
    }
    m_platform.message(
        QStringLiteral("File is set up as default!\nIn case of problem please reinstall application again!"));
}

void DocumentCommands::BackUpData()
{
    const QString target = m_doc.backupFile();
    if (m_doc.DataFile == target)
        return;
    QString error;
    if (!SafeCopy::copy(m_doc.DataFile, target, &error)) {
        m_platform.message(error);
        m_platform.message(QStringLiteral("Not backed up! Try again"));
        return;
    }
    m_platform.message(QStringLiteral("File is backed up!\nIn case of problem please reinstall application again!"));
}

void DocumentCommands::RestoreData()
{
    // The file belongs to the window that has it open.
    if (m_guard.isReadOnly()) {
        m_platform.message(QStringLiteral("%1 is open in another window, so it is not restored here.")
                               .arg(QDir::toNativeSeparators(m_doc.DataFile)),
                           Buttons::Ok, Icon::Exclamation, appTitle);
        return;
    }
    emit restoreStarting();
    const QString backup = m_doc.backupFile();
    if (!isFile(backup)) {
        m_platform.message(kNotRestored);
        return;
    }
    QString error;
    if (!SafeCopy::copy(backup, m_doc.DataFile, &error)) {
        m_platform.message(error);
        m_platform.message(kNotRestored);
        return;
    }
    // The user gave up the unsaved changes for the backup.
    m_guard.discardRecovery(m_doc.DataFile);
    m_platform.message(QStringLiteral("Files are restored!\nIn case of problem please run application again!"));
    const bool wasRestoring = m_restoring;
    m_restoring = true;
    const LoadResult result = load();
    m_restoring = wasRestoring;
    emit documentReplaced();
    if (!result.ok) {
        m_platform.message(kNotRestored);
        protectPartialDocument();
    }
}

// A write in place that was killed part-way may have left the file new at
// its head and old at its tail, which could load without an error: before
// the file is read, the user chooses between the previous version kept then
// and the file as it is.
void DocumentCommands::askAboutInterruptedWrite()
{
    if (m_doc.DataFile.isEmpty())
        return;
    const std::optional<InPlaceJournal::Interrupted> unfinished = InPlaceJournal::interrupted(m_doc.DataFile);
    if (!unfinished)
        return;
    const QString text = QStringLiteral("%1\n\nPut the previous version back? No opens the file as it is and keeps the "
                                        "previous version aside.")
                             .arg(unfinished->message());
    QString error;
    if (m_platform.message(text, Buttons::YesNo, Icon::Exclamation, appTitle, Answer::Yes) == Answer::Yes) {
        if (!InPlaceJournal::restore(m_doc.DataFile, &error))
            m_platform.message(QStringLiteral("The previous version was not put back.\n%1").arg(error), Buttons::Ok,
                               Icon::Exclamation, appTitle);
        return;
    }
    QString aside;
    if (!InPlaceJournal::dismiss(m_doc.DataFile, &aside, &error))
        m_platform.message(error, Buttons::Ok, Icon::Exclamation, appTitle);
    else if (!aside.isEmpty())
        emit statusMessage(QStringLiteral("The previous version of %1 is kept in %2.")
                               .arg(QDir::toNativeSeparators(unfinished->dataFile), QDir::toNativeSeparators(aside)));
}

} // namespace moravel
