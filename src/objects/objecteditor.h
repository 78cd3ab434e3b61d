// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

namespace moravel {

class CityData;
class ObjectIcons;
struct ObjectDraft;
class ObjectPropertiesEditor;
class Platform;

// Placing, moving, deleting and editing objects on the map: the operations
// behind the object menus, the icon double-click and the two map modes.
// Owns the moving and placing state; the map view asks for it through the
// modes. One instance per main window.
class ObjectEditor : public QObject
{
    Q_OBJECT
public:
    ObjectEditor(CityData &data, Platform &platform, ObjectIcons &icons, QObject *parent = nullptr);

    // The properties dialog used for creating and editing; without one both
    // do nothing.
    void setPropertiesEditor(ObjectPropertiesEditor *editor) { m_properties = editor; }

    bool isMoving() const { return m_moving; }
    bool isPlacing() const { return m_placing; }
    QString placeType() const { return m_placeType; }

    // Whether `n` is an object whose icon is on the map.
    bool isLiveObject(int n) const;

    // "Create Object" > type: the next press on the map places an object of
    // that type. Makes the type visible so that the new object shows.
    void SelectPlaceType(const QString &typeName);
    void stopPlacing() { m_placing = false; }
    // Creates an object of the type centred on (x, y) through the properties
    // dialog; false when cancelled or refused.
    bool CreateObjectAt(const QString &typeName, float x, float y);

    void StartMoveObject();
    void MoveActiveObjectTo(float x, float y);
    void DeleteActiveObject();

    // Opens the properties dialog for object `index` and stores the result.
    void ObjProperties(int index);
    // Opens the active object's link; says so when there is nothing to open
    // or the desktop has no application for it.
    void OpenObjectLink();

    // The double-click on icon n: its photographs when it has any, else its
    // properties.
    void IconDoubleClick(int n);
    // The first steps of a right press on icon n: true when the icon's
    // pop-up menu may open, icon n being now the active object.
    bool activateIcon(int n);

    // The commands of the "Object" menu that need an active object.
    void propertiesCommand();
    void showImagesCommand();

signals:
    void movingChanged(bool moving);
    // Objects were added, edited or deleted: the object list refreshes.
    void objectListChanged();
    // A double-click went through: the image viewer's list is emptied
    // before it is filled, or before the properties open instead.
    void imageListEmptied();
    // Show the photographs of object n in the image viewer.
    void showImagesRequested(int n);
    // A hidden type was made visible (placing an object of it): the type
    // list's check marks follow.
    void typeVisibilityChanged();

private:
    void storeDraft(int n, const ObjectDraft &draft, const QString &shownPicture);
    bool requireActiveObject();
    QString typePicture(const QString &iconFile) const;
    void endMoving();

    CityData &m_data;
    Platform &m_platform;
    ObjectIcons &m_icons;
    ObjectPropertiesEditor *m_properties = nullptr;
    bool m_moving = false;
    bool m_placing = false;
    QString m_placeType;
};

} // namespace moravel
