/*
 * Builds the map view and the objects' part of the program into the main window, then serves as
 * that window's map seam. The constructor creates the view, connects its status text and caption
 * to the window, and sets the icons and the object menus on top of it. Later calls through the
 * seam go straight to the view, except that rebuilding the icons also refreshes the object menus.
 */
#include "app/citywindows.h"

#include "app/mainwindow.h"
#include "document/citydata.h"
#include "mapview/mapview.h"
#include "objects/frmobjtypes.h"
#include "objects/mapobjecticons.h"
#include "objects/objectsui.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

namespace moravel {

CityWindows::CityWindows(CityData &doc, Platform &platform, Main &main)
    : QObject(&main), m_doc(doc), m_main(main), m_mapView(new MapView(doc, platform))
{
    main.setMapView(m_mapView, this);
    m_mapView->addViewMenuItems(main.viewMenu());
    connect(m_mapView, &MapView::statusTextChanged, main.status(), &QLabel::setText);
    connect(m_mapView, &MapView::positionCaptionChanged, &main, &QWidget::setWindowTitle);

    // ObjectsUi takes the icons and the icons take the map view, so they are made in this order.
    // The members are destroyed in reverse, ObjectsUi before the icons it refers to.
    m_icons = std::make_unique<MapObjectIcons>(doc, *m_mapView);
    m_objects = std::make_unique<ObjectsUi>(doc, platform, *m_icons, &main);
    m_objects->attachMap(*m_mapView);
    main.menuBar()->insertMenu(main.windowMenu()->menuAction(), m_objects->menus().objectMenu());
    main.windowMenu()->addAction(m_objects->typesAction());

    // The type list is a tool window whose place travels in the data file,
    // so it exists (hidden) from the start; its menu check follows it.
    connect(m_objects.get(), &ObjectsUi::typesWindowCreated, this, [this](frmObjTypes *types) {
        types->installEventFilter(this);
        m_main.setToolWindow(ViewOptions::TypeList, types);
    });
    // Called after the connection above, or a typesWindowCreated sent during this call would reach
    // nobody.
    m_objects->createTypesWindow();
}

CityWindows::~CityWindows() = default;

bool CityWindows::eventFilter(QObject *watched, QEvent *event)
{
    // The check mark follows the window's real state, not the kind of event. The cast relies on
    // the filter being installed on the type list alone.
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        m_objects->typesAction()->setChecked(static_cast<QWidget *>(watched)->isVisible());
    return QObject::eventFilter(watched, event);
}

void CityWindows::prepareCanvas()
{
    m_mapView->prepareCanvas();
}

void CityWindows::setMap(qint32 &mapType)
{
    m_mapView->setMap(mapType);
}

void CityWindows::reDraw()
{
    m_mapView->reDraw();
}

void CityWindows::Enlarge(double x, double y)
{
    m_mapView->Enlarge(x, y);
}

void CityWindows::applyOptions(const QList<OptionId> &keys)
{
    m_mapView->applyOptions(keys);
}

void CityWindows::collectOptions()
{
    m_mapView->collectOptions();
}

void CityWindows::rebuildIcons()
{
    m_mapView->rebuildIcons();
    m_objects->menus().updateObjList();
}

void CityWindows::resetIconSize()
{
    m_mapView->resetIconSize();
}

} // namespace moravel
