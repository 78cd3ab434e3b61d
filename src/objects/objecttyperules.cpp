// SPDX-License-Identifier: GPL-3.0-or-later
#include "objecttyperules.h"

#include "objectfolders.h"
#include "objecticons.h"

#include "document/citydata.h"
#include "document/textfields.h"
#include "document/namekey.h"
#include "platform/platform.h"

#include <QFileInfo>

#include <utility>

namespace moravel {

ObjectTypeRules::ObjectTypeRules(CityData &data, Platform &platform, ObjectIcons *icons, QObject *parent)
    : QObject(parent), m_data(data), m_platform(platform), m_icons(icons)
{
}

// An `except` of 0 leaves no type out, because types are numbered from 1.
bool ObjectTypeRules::tagTaken(const QString &name, int except) const
{
    // Compared trimmed, since the name is stored trimmed: " Shop" must not
    // make a second "Shop". Case still counts.
    const QString wanted = name.trimmed();
    for (int i = 1; i <= m_data.ObjectTypes.upper(); ++i)
        if (i != except && m_data.ObjectTypes[i].ObjName.trimmed() == wanted)
            return true;
    return false;
}

bool ObjectTypeRules::acceptTypeDialog(const QString &name, const QString &iconFile, int editedType) const
{
    // An empty icon name has to be caught before the file test, since the folder path with nothing
    // after it names the folder itself. The name is joined to the folder as typed, without
    // trimming.
    if (name.trimmed().isEmpty() || iconFile.isEmpty()
        || !QFileInfo(ObjectFolders::icons(m_data.AppFolder) + iconFile).isFile())
        return false;
    // This runs before the text checks, so a name that is both taken and unfit for the file is
    // reported as taken.
    if (tagTaken(name, editedType)) {
        m_platform.message(QStringLiteral("Type already exists! Try other tag"));
        return false;
    }
    // Stored trimmed, so checked trimmed.
    const QString why = TextFields::firstRefusal({
        {TextFields::TypeName, name.trimmed()},
        {TextFields::TypeIcon, iconFile.trimmed()},
    });
    if (!why.isEmpty()) {
        m_platform.message(why, Platform::Buttons::Ok, Platform::Icon::Exclamation);
        return false;
    }
    return true;
}

bool ObjectTypeRules::NewType(const QString &tag, const QString &iconFile)
{
    // Numbering starts at 1, so upper() is the number of types as well as the last index. The test
    // comes before anything is touched: a refused call appends nothing, emits nothing and commits
    // nothing.
    if (m_data.ObjectTypes.upper() >= MaxRecords) {
        m_platform.message(QStringLiteral("No more object types can be added: there can be at most %1 types.")
                               .arg(MaxRecords),
                           Platform::Buttons::Ok, Platform::Icon::Exclamation);
        return false;
    }
    ObjectType type;
    type.ObjName = tag;
    type.ObjIcon = iconFile;
    type.ObjVisible = true;
    m_data.ObjectTypes.append(type);
    // The signal goes out after the append, so a directly connected menu already finds the new
    // type in the list when it rebuilds.
    emit typesChanged();
    m_data.CommitChange(QStringLiteral("New Type \"%1\"").arg(tag));
    return true;
}

void ObjectTypeRules::EditType(int t, const QString &tag, const QString &iconFile)
{
    if (!m_data.ObjectTypes.has(t))
        return;
    ObjectType &type = m_data.ObjectTypes[t];
    // Taken before anything is written, because this key is what ties the objects to the type.
    // Once type.ObjName changes, the objects still carrying the former name could no longer be
    // found through it.
    const QString old = nameKey(type.ObjName);
    const QString newPicture = ObjectFolders::icons(m_data.AppFolder) + iconFile;
    const bool renamed = old != nameKey(tag);
    // With a real rename, a difference of case in the icon name is enough to set the pictures
    // again. Without one, the two icon names are compared by key, so such a difference leaves the
    // objects' icons alone.
    const bool newIcon = renamed ? iconFile != type.ObjIcon : nameKey(iconFile) != nameKey(type.ObjIcon);
    for (int i = 1; i <= m_data.Objects.upper(); ++i) {
        // Read first: only the objects of the type are written, so the rest
        // stay shared with the undo history's copy.
        if (nameKey(std::as_const(m_data.Objects)[i].tag) != old)
            continue;
        CityObject &o = m_data.Objects[i];
        // A change of case or blanks alone leaves the objects' tags alone.
        if (renamed)
            o.tag = tag;
        // m_icons may be null, in which case the data still changes and no icons are touched. The
        // tag is written above before updateIcon() runs, so the icon code sees the new type name.
        if (m_icons && o.hasIcon) {
            if (renamed)
                m_icons->updateIcon(i);
            if (newIcon)
                m_icons->setIconPicture(i, newPicture);
        }
    }
    // The type takes the new spelling and icon name even when the loop found neither a rename nor
    // a new icon.
    type.ObjIcon = iconFile;
    type.ObjName = tag;
    emit typesChanged();
    m_data.CommitChange(QStringLiteral("Change Type \"%1\"").arg(tag));
}

bool ObjectTypeRules::DeleteType(int t)
{
    if (!m_data.ObjectTypes.has(t))
        return false;
    const QString name = nameKey(m_data.ObjectTypes[t].ObjName);
    for (int i = 1; i <= m_data.Objects.upper(); ++i) {
        const CityObject &o = std::as_const(m_data.Objects)[i];
        // An object whose text is blank does not hold the type back, even if its tag still names
        // it.
        if (!o.text.trimmed().isEmpty() && nameKey(o.tag) == name) {
            m_platform.message(QStringLiteral("Please delete all objects of this type first!"));
            return false;
        }
    }
    // The step is named while the record still exists, since the name is read from it. The commit
    // below is therefore called without a text of its own.
    m_data.nameNextStep(QStringLiteral("Delete Type \"%1\"").arg(m_data.ObjectTypes[t].ObjName));
    m_data.ObjectTypes.removeAt(t);
    emit typesChanged();
    m_data.CommitChange();
    return true;
}

void ObjectTypeRules::copyChecks(const QStringList &rows, const QList<bool> &checks)
{
    // Each type follows the first row carrying its name.
    for (int t = 1; t <= m_data.ObjectTypes.upper(); ++t) {
        // Rows are matched by name key and not by position, so the rows may be in another order
        // than the types. A type without a row keeps its visibility, and the shorter list sets the
        // limit: with three rows and two checks, the third row is ignored.
        const QString name = nameKey(m_data.ObjectTypes[t].ObjName);
        for (int r = 0; r < rows.size() && r < checks.size(); ++r) {
            if (nameKey(rows[r]) == name) {
                m_data.ObjectTypes[t].ObjVisible = checks[r];
                break;
            }
        }
    }
}

bool ObjectTypeRules::checkChanged(int currentRow, const QStringList &rows, const QList<bool> &checks)
{
    // Rows count from 0 and types from 1, so row 0 is compared with type 1.
    if (currentRow < 0 || currentRow >= checks.size() || !m_data.ObjectTypes.has(currentRow + 1))
        return false;
    // When the current row's mark already agrees with its type, nothing is copied, not even marks
    // that differ in other rows.
    if (checks[currentRow] == m_data.ObjectTypes[currentRow + 1].ObjVisible)
        return false;
    // Visibility is a view setting: it reaches the file with the next save
    // and does not mark the document modified.
    copyChecks(rows, checks);
    // Objects are numbered from 1, so 0 means that no object is active.
    m_data.ActiveObject = 0;
    if (m_icons)
        m_icons->reDrawIcons();
    return true;
}

void ObjectTypeRules::setAllVisible(bool visible)
{
    // As in checkChanged(), the flags are set without a commit, and typesChanged is not emitted
    // because the list of names stays the same. Unlike there, ActiveObject is left as it is.
    for (int t = 1; t <= m_data.ObjectTypes.upper(); ++t)
        m_data.ObjectTypes[t].ObjVisible = visible;
    // One redraw after the loop serves all the types.
    if (m_icons)
        m_icons->reDrawIcons();
}

void ObjectTypeRules::reDraw()
{
    if (m_icons)
        m_icons->reDraw();
}

} // namespace moravel
