#include "documentcommands.h"

#include "document/safecopy.h"
#include "document/citydata.h"
#include "document/datawriter.h"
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
    if (a == b)
        return true;
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

} // namespace

DocumentCommands::DocumentCommands(CityData &doc, Platform &platform, QObject *parent)
    : QObject(parent), m_doc(doc), m_platform(platform)
{
    m_doc.setAutoSaver([this] { autoSave(); });
}

DocumentCommands::~DocumentCommands()
{
    m_doc.setAutoSaver({});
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
    saveData(false);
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
    const LoadResult result = m_doc.LoadData();
    if (result.ok)
        m_partialFile.clear();
    else
        m_partialFile = m_doc.DataFile;
    if (!m_autoSaveAllowed)
        m_doc.AutoSave = false;
    emit loaded(result);
    emit autoSaveChanged(m_doc.AutoSave);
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
    // Unsaved changes are not dropped without a question.
    if (!m_doc.AutoSave && !m_doc.Saved && !askToSave())
        return;
    m_doc.DataFile = path;
    load();
    emit documentReplaced();
}

bool DocumentCommands::Save()
{
    // The file was moved away or deleted: ask where, as the exit prompt does.
    if (!isFile(m_doc.DataFile))
        return SaveAs();
    if (DataWriter::isReadOnly(m_doc.DataFile)) {
        m_platform.message(QStringLiteral("File is read only! Try to save in different location"), Buttons::Ok);
        return SaveAs();
    }
    if (!mayReplacePartialFile(m_doc.DataFile))
        return SaveAs();
    if (!saveData(false))
        return false;
    m_partialFile.clear();
    m_doc.Saved = true;
    m_doc.setSaveEnabled(false);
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
    const QString previous = m_doc.DataFile;
    m_doc.DataFile = path;
    if (saveData(false)) {
        m_partialFile.clear();  // the document and its file agree again
        return true;
    }
    // Stay bound to the file that holds the document.
    m_doc.DataFile = previous;
    return false;
}

void DocumentCommands::toggleAutoSave()
{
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
        return true;
    default:
        return false;
    }
}

bool DocumentCommands::closePrompt()
{
    if (m_doc.AutoSave && !holdsPartOf(m_doc.DataFile)) {
        if (saveData(false))
            return true;
        return askToSave();  // the write failed and was reported
    }
    if (m_doc.Saved)
        return true;
    return askToSave();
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

} // namespace moravel
