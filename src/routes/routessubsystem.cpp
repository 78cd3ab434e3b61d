// SPDX-License-Identifier: GPL-3.0-or-later
#include "routessubsystem.h"

#include "frmroutes.h"
#include "routedialoghost.h"
#include "routedrawing.h"
#include "routedrawingmode.h"
#include "routehighlight.h"

#include "document/citydata.h"
#include "mapview/mapview.h"
#include "platform/shell.h"
#include "platform/toolwindow.h"

#include <QAction>
#include <QWidget>

namespace moravel {

// Wires route drawing, the highlight, the dialog and the route list into the main window and the
// map. The constructor builds the parts and the two menu actions; attach() then gives the dialog
// its parent, registers the drawing mode and the forget step with the map and creates the list's
// tool window. A stored route or a load refreshes the list only while it is visible, because
// opening it from the menu reads it anew.
RoutesSubsystem::RoutesSubsystem(CityData &doc, Platform &platform, MapView &map, QObject *parent)
    : QObject(parent),
      m_doc(doc),
      m_platform(platform),
      m_map(map),
      m_dialogs(std::make_unique<RouteDialogHost>(platform)),
      m_highlight(std::make_unique<RouteHighlight>(doc, map)),
      m_drawing(new RouteDrawing(doc, platform, map, *m_dialogs, this)),
      m_mode(std::make_unique<RouteDrawingMode>(*m_drawing))
{
    m_mnNewRoute = new QAction(QStringLiteral("New/Close Route"), this);
    m_mnNewRoute->setObjectName(QStringLiteral("mnNewRoute"));
    connect(m_mnNewRoute, &QAction::triggered, m_drawing, &RouteDrawing::mnNewRoute_Click);

    m_mnShowRoutes = new QAction(QStringLiteral("Routes"), this);
    m_mnShowRoutes->setObjectName(QStringLiteral("mnShowRoutes"));
    m_mnShowRoutes->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));

    // A route stored while the list is shown appears in it.
    connect(m_drawing, &RouteDrawing::routeStored, this, [this] {
        if (frmRoutes *list = routeList(); list && list->isVisible())
            list->UpdateList();
    });
}

RoutesSubsystem::~RoutesSubsystem()
{
    // Set in attach(), so without that call there is nothing to unregister. The mode and the
    // forget step use objects that die with this one, so the map has to drop them first.
    if (m_attachedMap) {
        m_attachedMap->removeMode(m_mode.get());
        m_attachedMap->scene().pipeline().remove(m_forgetStep);
    }
    // Deleted here rather than later as a child of the QObject base: by then m_highlight and
    // m_dialogs, which the list window refers to, would already be gone.
    delete m_tool;
}

frmRoutes *RoutesSubsystem::routeList() const
{
    // The cast also yields null when there is no window yet, so callers test the result.
    return m_tool ? qobject_cast<frmRoutes *>(m_tool->window()) : nullptr;
}

void RoutesSubsystem::showRoute(int index)
{
    if (!m_doc.Routes.has(index))
        return;
    const Route &r = m_doc.Routes[index];
    // select() works as a toggle: called for the title already showing, it would erase the
    // highlight instead of keeping it.
    if (!(m_highlight->RouteHighlighted() && m_highlight->HighlightedRoute() == r.RouteTitle))
        m_highlight->select(r.RouteTitle);
    // Integer division picks the corner to go to: 5 corners give corner 2, 2 give corner 1, and 1
    // gives 0, which is no valid index and leaves the map where it is.
    const int middle = r.Coordinates.upper() / 2;
    if (middle >= 1)
        m_map.Enlarge(r.Coordinates[middle].x, r.Coordinates[middle].y);
}

void RoutesSubsystem::UpdateList()
{
    if (frmRoutes *list = routeList())
        list->UpdateList();
}

void RoutesSubsystem::attach(Shell &shell)
{
    QWidget *main = shell.window();
    m_dialogs->setParentWidget(main);
    shell.addMenuAction(MenuPlace::Tools, m_mnNewRoute);

    m_map.addMode(MapModeSlot::RouteDrawing, m_mode.get());
    // Tells the destructor that the mode and the layer are registered.
    m_attachedMap = &m_map;
    // Every rebuild and every clear of the canvas wipes the highlight.
    m_forgetStep = m_map.addLayer(RedrawSlot::ForgetMarks, QStringLiteral("forget route highlight"),
                                  RedrawPipeline::ScreenStep([this] { m_highlight->forget(); }));
    connect(&m_map.scene(), &MapScene::canvasCleared, this, [this] { m_highlight->forget(); });

    m_tool = new ToolWindow(
        m_platform, m_mnShowRoutes,
        [this, main] { return new frmRoutes(m_doc, m_map, *m_highlight, *m_dialogs, main); }, this);
    // Shown from the menu: the list is read anew first.
    connect(m_mnShowRoutes, &QAction::triggered, this, [this](bool checked) {
        if (checked)
            UpdateList();
    });
    shell.addToolWindow(ViewOptions::RouteList, *m_tool, [this] { UpdateList(); });
}

void RoutesSubsystem::afterLoad(const LoadResult &)
{
    // The route being drawn belonged to the city that was replaced.
    m_drawing->abandon();
    if (frmRoutes *list = routeList(); list && list->isVisible())
        list->UpdateList();
}

} // namespace moravel
