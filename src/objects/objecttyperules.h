// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace moravel {

class CityData;
class ObjectIcons;
class Platform;

// Creating, editing, deleting, showing and hiding object types, and the
// effects on the objects of a type and their icons. The type list window and
// the type dialog call these; the "Create Object" menus follow typesChanged.
class ObjectTypeRules : public QObject
{
    Q_OBJECT
public:
    ObjectTypeRules(CityData &data, Platform &platform, ObjectIcons *icons, QObject *parent = nullptr);

    // The type dialog's "Ok" test. An empty name, an empty icon choice or an
    // icon file that does not exist keep the dialog open silently; a name in
    // use by a type other than `editedType` (exact comparison, case
    // included) or one the data file cannot hold is refused with a message.
    bool acceptTypeDialog(const QString &name, const QString &iconFile, int editedType) const;
    // Whether a type other than `except` is named exactly `name`.
    bool tagTaken(const QString &name, int except) const;

    // Appends a visible type; false when the list is full (the user is told).
    bool NewType(const QString &tag, const QString &iconFile);
    // Renames type `t` and changes its icon, carrying the objects of the type
    // and their icons along.
    void EditType(int t, const QString &tag, const QString &iconFile);
    // Refused, with the user told, while an object still has the type.
    bool DeleteType(int t);

    // The user changed a check mark in the type list. `rows` are the list's
    // texts and `checks` their marks; returns whether anything changed.
    bool checkChanged(int currentRow, const QStringList &rows, const QList<bool> &checks);
    // "Show All" / "Hide All".
    void setAllVisible(bool visible);

signals:
    // The type list changed: rebuild the "Create Object" menus.
    void typesChanged();

private:
    void copyChecks(const QStringList &rows, const QList<bool> &checks);
    void reDraw();

    CityData &m_data;
    Platform &m_platform;
    ObjectIcons *m_icons;
};

} // namespace moravel
