// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records.h"
#include "undohistory.h"
#include "viewoptions.h"

#include <QObject>
#include <QString>

#include <functional>

namespace moravel {

struct LoadResult;
struct SaveResult;

// The city document: every record and document value, owned for the whole
// run. Windows read and change the arrays directly and then apply
// CommitChange. The type array is never cleared by a load.
class CityData : public QObject
{
    Q_OBJECT
public:
    explicit CityData(QObject *parent = nullptr);

    QString AppFolder;
    QString CityTitle = QStringLiteral("Moravel");
    QString DataFile;
    bool Saved = false;
    bool AutoSave = false;
    int ActiveObject = 0;
    double IconStretch = 1.0;
    qint32 MapType = 0;
    qint32 TitlesDirection = 0;
    BgrColor BackColor = 0;
    QString BackPicture;

    OneBased<ObjectType> ObjectTypes;  // starts with no types
    OneBased<CityObject> Objects;
    int ObjectCount = 0;
    OneBased<MatrixDot> Matrix;
    OneBased<Street> Streets;
    OneBased<CityEvent> Events;  // element 0 exists and is never used
    int EventCount = 0;
    OneBased<Region> Regions;
    int RegionCount = 0;
    OneBased<Route> Routes;
    int RouteCount = 0;

    ViewOptions Options;

    // Whether the "Save" command is enabled; windows mirror it.
    bool saveEnabled() const { return m_saveEnabled; }
    void setSaveEnabled(bool on);

    QString defaultDataFile() const;  // AppFolder + "/default.morv"
    QString backupFile() const;       // AppFolder + "/bck.mrv"

    void MarkModified();
    // After every change that should persist: the change becomes a step of
    // the undo history, named by `step` ("Delete Object ..."); then with Auto
    // Save on the data file is written now, otherwise the document is marked
    // modified.
    void CommitChange(const QString &step = QString());
    // The name of the step the next CommitChange makes, for an operation that
    // knows it before its change takes away what it names.
    void nameNextStep(const QString &step) { m_nextStep = step; }
    // Who writes the file for CommitChange with Auto Save on. The application
    // binds its SaveData (which reports failures); without a binding the
    // document writes itself.
    void setAutoSaver(std::function<void()> saver) { m_autoSaver = std::move(saver); }

    bool TypeExists(const QString &name) const;
    int typeIndex(const QString &name) const;  // trimmed, case-insensitive; 0 when none
    bool TitleInUse(const QString &title, int except) const;
    static int UnitCount(const CityObject &object) { return object.units.upper(); }
    static int BitOf(bool flag) { return flag ? 1 : 0; }

    // The type whose picture an object's icon shows: the last type whose name
    // equals the tag exactly; 0 when none.
    int iconTypeOf(const QString &tag) const;
    // Icon visibility set by the types (see ObjectVisibility); hidden when
    // no type has the tag's name.
    bool iconVisibleByType(const QString &tag) const;

    // Deletes dot d (a dot of the matrix) with the renumbering behind it
    // (see DotDeletion), in place: the next step keeps only what the
    // deletion took away, not the renumbered arrays. The caller commits.
    DotDeletion DeleteDotRecords(int d);

    // The records the undo history keeps, and putting them back.
    CityRecords records() const;
    void setRecords(const CityRecords &records);

    // The steps of this document, since it was last read.
    const UndoHistory &history() const { return m_history; }
    void setHistoryLimits(int steps, qint64 bytes) { m_history.setLimits(steps, bytes); }
    // Each puts the records of another step back and commits that like any
    // change (Auto Save writes it); false when there is no such step.
    bool Undo();
    bool Redo();
    bool goToStep(int position);

    // Empties every record array and counter (not the types or the document
    // values), as the start of every load does.
    void clearRecords();

    // Reads DataFile; see DataReader. On success Saved becomes true and Save
    // is disabled; on failure both keep their state.
    LoadResult LoadData();
    // Writes the document to DataFile (export form when forExport).
    SaveResult SaveData(bool forExport);

signals:
    void saveEnabledChanged(bool enabled);
    // Each change that awaits a save (MarkModified).
    void modified();
    // Before every write, so that windows push their current state into
    // Options.
    void aboutToWrite();
    // A step was recorded, undone or redone, or the history emptied.
    void historyChanged();
    // Undo or Redo put other records in place: whatever shows them shows
    // them anew.
    void recordsRestored();

private:
    void writeChange();

    bool m_saveEnabled = false;
    std::function<void()> m_autoSaver;
    UndoHistory m_history;
    QString m_nextStep;
};

} // namespace moravel
