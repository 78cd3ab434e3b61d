// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mapsearchview.h"
#include "objectfinder.h"
#include "phonelookup.h"

#include <QObject>
#include <QPointer>

class QAction;
class QPushButton;
class QWidget;

namespace moravel {

class CityData;
class FindBox;
class MapView;
class ObjectsUi;
class Objects;
class Platform;
class Shell;
class ToolWindow;
class Viewer;

// The ways to find and look at objects: the Find box and button in the
// main window's bottom bar (objects first, then the phone directory, whose
// streets it marks), the object list window (Window > "Objects") and the
// image viewer the icon double-click and "View Images" open. Owned by the
// objects subsystem.
class ObjectSearchUi : public QObject
{
    Q_OBJECT
public:
    ObjectSearchUi(CityData &doc, Platform &platform, MapView &map, ObjectsUi &objects);
    ~ObjectSearchUi() override;

    // The Find box and button, the object list's tool window and its menu
    // entry, and the map's rebuild forgetting the street marks.
    void attach(Shell &shell);
    // After every load: an existing object list shows the new city.
    void afterLoad();

    void Find();
    // Object n centred, made active and blinking, as a click on its icon.
    void goToObject(int n);
    FindBox *findBox() const;
    QPushButton *findButton() const;
    ObjectFinder &finder() { return m_finder; }
    PhoneLookup &phone() { return m_phone; }

    // Window > "Objects" (Ctrl+B).
    QAction *objectsAction() const { return m_objectsAction; }
    ToolWindow &objectsTool() const { return *m_objectsTool; }
    // The object list window while it exists.
    Objects *objectsWindow() const;
    void UpdateList();

    // The image viewer, made on first use.
    Viewer *viewer();
    Viewer *existingViewer() const;

private:
    QWidget *makeObjectList();
    void showImages(int n);

    CityData &m_doc;
    Platform &m_platform;
    MapView &m_map;
    QPointer<MapView> m_mapAlive;
    ObjectsUi &m_objects;
    Shell *m_shell = nullptr;
    QWidget *m_window = nullptr;
    MapSearchView m_view;
    PhoneLookup m_phone;
    ObjectFinder m_finder;
    int m_forgetLayer = -1;
    QPointer<FindBox> m_findBox;
    QPointer<QPushButton> m_findButton;
    QAction *m_objectsAction;
    ToolWindow *m_objectsTool;
    QPointer<Viewer> m_viewer;
};

} // namespace moravel
