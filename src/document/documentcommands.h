// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/datafileguard.h"
#include "document/datareader.h"
#include "moravel/version.h"

#include <QObject>
#include <QString>

#include <optional>

namespace moravel {

class CityData;
class Platform;

// The commands that bind the city document to its data file: Open, Save,
// Save As, Auto Save, Export, the save prompt on closing, the copies to the
// default and backup files and the restore, and loading with its failure
// handling. Owned by the main window, which wires its menus to them; needs
// no window itself, so tests drive it with a scripted platform.
class DocumentCommands : public QObject
{
    Q_OBJECT
public:
    DocumentCommands(CityData &doc, Platform &platform, QObject *parent = nullptr);
    ~DocumentCommands() override;

    // The data file a start-up opens: the command line when it names an
    // existing file (compared trimmed, used as given), else the default file.
    static QString chooseDataFile(const QString &commandLine, const QString &defaultFile);

    // The data file's lock, its stamp and its recovery. A start-up claims
    // the file before load(); false there means the user chose not to open
    // a file open in another window.
    DataFileGuard &guard() { return m_guard; }
    const DataFileGuard &guard() const { return m_guard; }

    // File menu.
    void Open();
    // The same for a file already chosen (one dropped on the window).
    void OpenFile(const QString &path);
    // Both return true when the document was written (Save through Save As too).
    bool Save();
    bool SaveAs();
    void toggleAutoSave();
    void Export();
    // The save prompt; true when the window may close.
    bool closePrompt();

    // Tools menu: each asks its question first.
    void askSetAsDefault();
    void askBackUpData();
    void askRestoreData();
    void SetAsDefault();
    void BackUpData();
    void RestoreData();

    // LoadData with the failure handling: reports the failure, offers the
    // restore for the default file, otherwise falls back to the default file.
    // An in-place write of the file that did not finish is asked about first
    // (InPlaceJournal): its previous version back, or the file as it is.
    LoadResult load();
    // SaveData reporting a failed write; true when written.
    bool saveData(bool forExport);
    // The document holds only part of its data file, which is then never
    // written over without the user's yes.
    bool holdsPartialFile() const;
    // An application folder that keeps nothing (a read-only installed city):
    // every load switches Auto Save off, whatever the file says.
    void setAutoSaveAllowed(bool allowed) { m_autoSaveAllowed = allowed; }

    static inline const QString appTitle = QString::fromLatin1(product::kName);

signals:
    // Auto Save switched, by the command or by a load.
    void autoSaveChanged(bool on);
    // After every load, finished or not, before anything is reported: the
    // windows apply the option keys it read and refill what shows records.
    void loaded(const LoadResult &result);
    // A load the user asked for (Open, Restore) is over: show the document.
    void documentReplaced();
    // Restoring the backup is about to replace the document.
    void restoreStarting();
    // A line for the status bar.
    void statusMessage(const QString &text);

private:
    bool askToSave();
    void askAboutInterruptedWrite();
    std::optional<LoadResult> offerRecovery();
    void protectPartialDocument();
    bool mayReplacePartialFile(const QString &target);
    bool holdsPartOf(const QString &file) const;
    QString failureText(const LoadResult &result) const;
    void autoSave();

    CityData &m_doc;
    Platform &m_platform;
    bool m_restoring = false;
    bool m_autoSaveAllowed = true;
    // The file the document holds only part of (its load failed and the
    // fragments stayed bound to it); empty when the document is whole.
    QString m_partialFile;
    DataFileGuard m_guard;
};

} // namespace moravel
