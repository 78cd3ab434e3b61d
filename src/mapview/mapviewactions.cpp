// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapviewactions.h"

#include "mapvariants.h"

#include "document/citydata.h"

#include <QAction>
#include <QMenu>

namespace moravel {

// Creates every menu action and menu once, in the constructor; after that only check marks change
// and pop-up entries are inserted. The actions are children of this object, and the menus merely
// show them. Check marks come from two places: checkVariant marks the map variant it is given,
// while syncChecks reads the document's options and icon size.
MapViewActions::MapViewActions(CityData &doc, QObject *parent) : QObject(parent), m_doc(doc)
{
    for (int i = 0; i < MapVariants::Count; ++i) {
        const MapVariant &v = MapVariants::inMenuOrder(i);
        QAction *a = make(QString::fromLatin1(v.caption), v.objectName, true);
        // The map type travels with the action, so variantAction and checkVariant find it whatever
        // its place in the menu.
        a->setData(v.mapType);
        m_variants.append(a);
    }
    m_backColor = make(QStringLiteral("Back Color..."), "mnBackColor", false);
    m_invert = make(QStringLiteral("Invert Map"), "mnInvert", true);
    m_grid = make(QStringLiteral("Grid"), "mnGrid", true);
    m_updateNavigator = make(QStringLiteral("Update Navigator"), "mnUpdNavigator", true);
    m_captions = make(QStringLiteral("Object Captions"), "mnCaptions", true);
    m_special = make(QStringLiteral("Special Objects Only"), "mnSpecial", true);
    m_showWhileMoving = make(QStringLiteral("Show map while moving"), "mnShowMapWhileMoving", true);
    m_strech100 = make(QStringLiteral("100%"), "mnStrech100", true);
    m_strech50 = make(QStringLiteral("50%"), "mnStrech50", true);
    m_strech25 = make(QStringLiteral("25%"), "mnstrech25", true);
    m_refresh = make(QStringLiteral("Refresh"), "mnRefresh", false);
    m_zoomIn = make(QStringLiteral("Zoom In"), "mnZoomIn", false);
    m_zoomIn->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    m_zoomOut = make(QStringLiteral("Zoom Out"), "mnZoomOut", false);
    m_zoomOut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    m_actualSize = make(QStringLiteral("Actual Size"), "mnActualSize", false);
    m_actualSize->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    m_fitMap = make(QStringLiteral("Fit Map"), "mnFitMap", false);

    // The menus have no parent widget; this object owns them.
    m_mapMenu = new QMenu(QStringLiteral("Map"));
    m_mapMenu->setObjectName(QStringLiteral("mnMap"));
    m_changeMap = m_mapMenu->addMenu(QStringLiteral("Change Map"));
    m_changeMap->setObjectName(QStringLiteral("mnChangeMap"));
    m_changeMap->addActions(m_variants);
    m_mapMenu->addAction(m_backColor);
    m_mapMenu->addAction(m_invert);
    m_mapMenu->addAction(m_grid);
    m_mapMenu->addAction(m_updateNavigator);

    m_strechMenu = new QMenu(QStringLiteral("Strech icons"));
    m_strechMenu->setObjectName(QStringLiteral("mnStrechIcons"));
    m_strechMenu->addActions({m_strech100, m_strech50, m_strech25});

    m_popup = new QMenu();
    m_popup->setObjectName(QStringLiteral("mnPictureLeft"));
    // Goes through addPopupAction, not straight into the menu, so that later entries can be placed
    // before it.
    addPopupAction(PopupSlot::Refresh, m_refresh);

    checkVariant(MapVariants::Default);  // before any data file is read
    syncChecks();
}

MapViewActions::~MapViewActions()
{
    // Deleting a menu leaves these actions alone, since their parent is this object; QObject's
    // destructor deletes them afterwards. m_changeMap is a child of m_mapMenu and goes with it.
    delete m_popup;
    delete m_strechMenu;
    delete m_mapMenu;
}

QAction *MapViewActions::make(const QString &text, const char *name, bool checkable)
{
    auto *a = new QAction(text, this);
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(checkable);
    return a;
}

// Returns null when no variant carries `mapType`.
QAction *MapViewActions::variantAction(int mapType) const
{
    for (QAction *a : m_variants)
        if (a->data().toInt() == mapType)
            return a;
    return nullptr;
}

// Keeps m_popupEntries sorted by slot and the menu in the same order, whatever order the
// subsystems register in.
void MapViewActions::addPopupAction(PopupSlot slot, QAction *action)
{
    int at = 0;
    // `<=` puts a new entry behind those of the same slot. With only Refresh (5) present,
    // CreateObject (3) stops at index 0 and lands before it; Zoom (4) then stops at 1, between the
    // two.
    while (at < m_popupEntries.size() && m_popupEntries.at(at).first <= int(slot))
        ++at;
    // A null `before` makes insertAction append.
    QAction *before = at < m_popupEntries.size() ? m_popupEntries.at(at).second : nullptr;
    m_popupEntries.insert(at, qMakePair(int(slot), action));
    m_popup->insertAction(before, action);
}

void MapViewActions::addViewMenuItems(QMenu *view)
{
    view->addMenu(m_mapMenu);
    view->addAction(m_captions);
    view->addAction(m_special);
    view->addAction(m_showWhileMoving);
    view->addMenu(m_strechMenu);
}

void MapViewActions::addZoomMenuItems(QMenu *view)
{
    view->addSeparator();
    view->addActions(zoomActions());
}

void MapViewActions::syncChecks()
{
    m_grid->setChecked(m_doc.Options.grid);
    m_special->setChecked(m_doc.Options.special);
    m_captions->setChecked(m_doc.Options.objectCaptions);
    m_showWhileMoving->setChecked(m_doc.Options.showMapWhileMoving);
    m_strech50->setChecked(m_doc.IconStretch == 1.5);
    m_strech25->setChecked(m_doc.IconStretch == 2.0);
    // Must follow the two lines above, whose marks it reads. A stretch of 1.5 checks 50%, 2.0
    // checks 25%, and any other value falls to 100%, so exactly one is checked.
    m_strech100->setChecked(!m_strech50->isChecked() && !m_strech25->isChecked());
}

// No action group keeps the variants exclusive; this loop does, clearing the other marks as it
// sets the matching one.
void MapViewActions::checkVariant(int mapType)
{
    for (QAction *a : m_variants)
        a->setChecked(a->data().toInt() == mapType);
}

} // namespace moravel
