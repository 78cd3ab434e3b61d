// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapviewsubsystem.h"

#include "mapview.h"

#include "document/citydata.h"
#include "document/documentcommands.h"
#include "platform/shell.h"

#include <QLabel>

namespace moravel {

MapViewSubsystem::MapViewSubsystem(CityData &doc, Platform &platform, DocumentCommands &commands, QObject *parent)
    : QObject(parent), m_doc(doc), m_view(new MapView(doc, platform)), m_viewAlive(m_view)
{
    connect(&commands, &DocumentCommands::restoreStarting, this, [this] { m_view->resetIconSize(); });
    connect(&commands, &DocumentCommands::documentReplaced, this, &MapViewSubsystem::showDocumentMap);
}

MapViewSubsystem::~MapViewSubsystem()
{
    // Not attached: nobody else owns it.
    if (m_viewAlive && !m_view->parent())
        delete m_view;
}

void MapViewSubsystem::attach(Shell &shell)
{
    shell.setCentralView(m_view);
    m_view->addViewMenuItems(shell.menu(MenuPlace::View));
    m_view->addZoomMenuItems(shell.menu(MenuPlace::View));
    connect(m_view, &MapView::statusTextChanged, this, [&shell](const QString &text) { shell.setStatusText(text); });
    connect(m_view, &MapView::positionCaptionChanged, this,
            [&shell](const QString &caption) { shell.setCaption(caption); });
    // The zoom has a label of its own: the status text is emptied by every
    // pointer move. It stands at the far end, leaving the Find box where it
    // is.
    auto *zoom = new QLabel(m_view->zoomText());
    zoom->setObjectName(QStringLiteral("zoomStatus"));
    zoom->setTextFormat(Qt::PlainText);
    shell.addTrailingStatusWidget(zoom);
    connect(m_view, &MapView::zoomChanged, zoom, [this, zoom] { zoom->setText(m_view->zoomText()); });
}

void MapViewSubsystem::beforeStartUp()
{
    m_view->prepareCanvas();
    m_view->Enlarge(250, 80);
}

void MapViewSubsystem::afterLoad(const LoadResult &result)
{
    m_view->applyOptions(result.appliedOptions);
    m_view->rebuildIcons();
}

// The map choice is the view's: the same map, every record drawn anew.
void MapViewSubsystem::documentRestored()
{
    m_view->rebuildIcons();
    m_view->reDraw();
}

void MapViewSubsystem::beforeWrite()
{
    m_view->collectOptions();
}

void MapViewSubsystem::afterStartUp()
{
    // setMap ends with the reDraw start-up asks for; a second one would
    // paint the same canvas again.
    m_view->setMap(m_doc.MapType);
}

// What is shown is what the next save writes: the map the file chose,
// checked in the menu, and everything drawn anew on it.
void MapViewSubsystem::showDocumentMap()
{
    m_view->setMap(m_doc.MapType);
}

} // namespace moravel
