#pragma once

#include "records.h"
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
    // After every change that should persist: with Auto Save on, write the
    // data file now; otherwise mark the document modified.
    void CommitChange();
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

private:
    bool m_saveEnabled = false;
    std::function<void()> m_autoSaver;
};

} // namespace moravel
