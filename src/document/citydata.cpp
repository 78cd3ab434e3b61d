// SPDX-License-Identifier: GPL-3.0-or-later
#include "citydata.h"

#include "datareader.h"
#include "datawriter.h"
#include "objectvisibility.h"
#include "namekey.h"

#include <QHash>

namespace moravel {

// Keeps the document's records in step with the undo history, the save state and the data file.
// Callers edit the arrays directly and then call CommitChange(), which records a snapshot and
// passes to writeChange(), where Auto Save decides between writing the file and marking the
// document modified. Undo() and Redo() go through goToStep(), which puts a snapshot back and takes
// the same write path without recording a step. LoadData() empties the records, lets DataReader
// fill them and starts the history again from the result.
CityData::CityData(QObject *parent) : QObject(parent)
{
    ObjectTypes.reset(0);
    clearRecords();
    m_history.reset(records());
}

void CityData::setSaveEnabled(bool on)
{
    // Windows mirror this state, so the signal goes out only on a real change.
    if (m_saveEnabled == on)
        return;
    m_saveEnabled = on;
    emit saveEnabledChanged(on);
}

QString CityData::defaultDataFile() const
{
    return AppFolder + QStringLiteral("/default.morv");
}

QString CityData::backupFile() const
{
    return AppFolder + QStringLiteral("/bck.mrv");
}

void CityData::MarkModified()
{
    // Both states are set before modified() goes out, so a slot called directly already sees them.
    Saved = false;
    setSaveEnabled(true);
    emit modified();
}

void CityData::CommitChange(const QString &step)
{
    // An explicit step name wins over one left by nameNextStep(). The kept name is cleared either
    // way, so it cannot label a later change.
    QString name = step.isEmpty() ? m_nextStep : step;
    m_nextStep.clear();
    if (name.isEmpty())
        name = QStringLiteral("Change");
    if (m_history.record(records(), name))
        emit historyChanged();
    writeChange();
}

void CityData::writeChange()
{
    if (!AutoSave) {
        MarkModified();
        return;
    }
    if (m_autoSaver)
        m_autoSaver();
    else
        SaveData(false);
}

DotDeletion CityData::DeleteDotRecords(int d)
{
    // A lone dot is emptied rather than removed and may change nothing; that
    // is an ordinary step.
    const bool renumbers = Matrix.upper() > 1 && m_history.beginDotDeletion(Matrix, Streets);
    // apply() renumbers Matrix and Streets in place, so the history has to see them before this
    // line and gets the outcome after it.
    DotDeletion done = DotDeletion::apply(Matrix, Streets, d);
    if (renumbers)
        m_history.dotDeleted(done);
    return done;
}

CityRecords CityData::records() const
{
    // The values are matched by position, and two swapped counters would still compile. Keep this
    // list and setRecords() in step.
    return {ObjectTypes, Objects, ObjectCount, Matrix, Streets, Events, EventCount, Regions, RegionCount, Routes,
            RouteCount};
}

void CityData::setRecords(const CityRecords &r)
{
    ObjectTypes = r.ObjectTypes;
    Objects = r.Objects;
    ObjectCount = r.ObjectCount;
    Matrix = r.Matrix;
    Streets = r.Streets;
    Events = r.Events;
    EventCount = r.EventCount;
    Regions = r.Regions;
    RegionCount = r.RegionCount;
    Routes = r.Routes;
    RouteCount = r.RouteCount;
    // The active object is a choice of the view; it never points past the list.
    if (!Objects.has(ActiveObject))
        ActiveObject = 0;
}

bool CityData::Undo()
{
    return m_history.canUndo() && goToStep(m_history.position() - 1);
}

bool CityData::Redo()
{
    return m_history.canRedo() && goToStep(m_history.position() + 1);
}

namespace {

void keepShownTypes(CityRecords &target, const CityData &now)
{
    // Types are matched by exact name, not index, because a step may hold them at other places. Of
    // several with one name the last one's state counts, and a type the document no longer has
    // keeps the state stored in the step.
    QHash<QString, bool> types;
    for (int t = 1; t <= now.ObjectTypes.upper(); ++t)
        types.insert(now.ObjectTypes[t].ObjName, now.ObjectTypes[t].ObjVisible);
    for (int t = 1; t <= target.ObjectTypes.upper(); ++t) {
        const auto shown = types.constFind(std::as_const(target.ObjectTypes)[t].ObjName);
        // Reads go through std::as_const, so the non-const access is made only for a type whose
        // state differs.
        if (shown != types.cend() && *shown != std::as_const(target.ObjectTypes)[t].ObjVisible)
            target.ObjectTypes[t].ObjVisible = *shown;
    }
}

void keepShownRegions(CityRecords &target, const CityData &now)
{
    QHash<QString, bool> regions;
    for (int r = 1; r <= now.Regions.upper(); ++r)
        regions.insert(now.Regions[r].rTitle, now.Regions[r].rVisible);
    for (int r = 1; r <= target.Regions.upper(); ++r) {
        const auto shown = regions.constFind(std::as_const(target.Regions)[r].rTitle);
        if (shown != regions.cend() && *shown != std::as_const(target.Regions)[r].rVisible)
            target.Regions[r].rVisible = *shown;
    }
}

// Which types and regions are shown is the view's choice, kept in their
// records: a step put back leaves them as the user has them now. An array
// the step shares with the document shows what it shows now.
void keepShownAsNow(CityRecords &target, const CityData &now)
{
    if (!target.ObjectTypes.sharesStorage(now.ObjectTypes))
        keepShownTypes(target, now);
    if (!target.Regions.sharesStorage(now.Regions))
        keepShownRegions(target, now);
}

} // namespace

bool CityData::goToStep(int position)
{
    // Positions run from 0, before the first step, to count(), after the last: three steps give
    // the four positions 0 to 3.
    if (position < 0 || position > m_history.count() || position == m_history.position())
        return false;
    CityRecords target = m_history.moveTo(position);
    // This must come before setRecords(), which overwrites the visibility it reads from the
    // document.
    keepShownAsNow(target, *this);
    setRecords(target);
    emit recordsRestored();
    emit historyChanged();
    // CommitChange() here would record the move itself as a new step.
    writeChange();
    return true;
}

int CityData::typeIndex(const QString &name) const
{
    const QString wanted = nameKey(name);
    for (int i = 1; i <= ObjectTypes.upper(); ++i)
        if (nameKey(ObjectTypes[i].ObjName) == wanted)
            return i;
    return 0;
}

bool CityData::TypeExists(const QString &name) const
{
    return typeIndex(name) != 0;
}

bool CityData::TitleInUse(const QString &title, int except) const
{
    const QString wanted = nameKey(title);
    // `except` lets an object keep its own title. The loop starts at 1, so 0 excludes nothing.
    for (int i = 1; i <= Objects.upper(); ++i)
        if (i != except && nameKey(Objects[i].text) == wanted)
            return true;
    return false;
}

int CityData::iconTypeOf(const QString &tag) const
{
    // There is no early exit, so the last match wins: with "Bank" as types 2 and 5 this gives 5,
    // while typeIndex() gives 2.
    int found = 0;
    for (int i = 1; i <= ObjectTypes.upper(); ++i)
        if (ObjectTypes[i].ObjName == tag)
            found = i;
    return found;
}

bool CityData::iconVisibleByType(const QString &tag) const
{
    return ObjectVisibility(*this).typeVisibility(nameKey(tag)).value_or(false);
}

void CityData::clearRecords()
{
    ObjectCount = 0;
    RegionCount = 0;
    EventCount = 0;
    RouteCount = 0;
    // An index from the former records would otherwise outlive the objects it pointed at.
    ActiveObject = 0;
    Objects.reset(1);
    Matrix.reset(1);
    Streets.reset(1);
    Regions.reset(1);
    Routes.reset(1);
    Events.reset(0);
}

LoadResult CityData::LoadData()
{
    IconStretch = 1.0;
    clearRecords();
    LoadResult result = DataReader::read(*this, DataFile);
    if (result.ok) {
        setSaveEnabled(false);
        Saved = true;
    }
    // Whatever was read, finished or not, is where the history starts.
    m_history.reset(records());
    // A step name still waiting belonged to a change in the records just replaced.
    m_nextStep.clear();
    emit historyChanged();
    return result;
}

SaveResult CityData::SaveData(bool forExport)
{
    emit aboutToWrite();
    return DataWriter::write(*this, DataFile, forExport);
}

} // namespace moravel
