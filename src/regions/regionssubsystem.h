// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "regiondrawingmode.h"
#include "regionhitindex.h"
#include "regionpainter.h"

#include "document/records.h"
#include "platform/modalrunner.h"
#include "platform/subsystem.h"

#include <QObject>
#include <QPointer>

class QAction;
class QWidget;

namespace moravel {

class CityData;
class MapView;
class Platform;
class ToolWindow;
class frmAllRegions;
class frmRegions;

// The regions as the program composes them: Tools > "New/Close Region" and
// the region being drawn with its map mode, the Regions layer of the map,
// the region under the pointer (tooltip, double-click), the properties
// dialog and the region list tool window (Window > "Regions").
class RegionsSubsystem : public QObject, public Subsystem
{
    Q_OBJECT
public:
    RegionsSubsystem(CityData &doc, Platform &platform, MapView &map, QObject *parent = nullptr);
    ~RegionsSubsystem() override;

    void attach(Shell &shell) override;
    void afterLoad(const LoadResult &result) override;

    // Tools > "New/Close Region".
    QAction *newRegionAction() const { return m_newRegion; }
    // Window > "Regions" (Ctrl+R).
    QAction *regionsAction() const { return m_showRegions; }
    ToolWindow &listTool() const { return *m_listTool; }
    // The region list while it exists.
    frmAllRegions *listWindow() const;
    // The properties dialog, made on first use and kept.
    frmRegions *regionDialog();
    ModalRunner &modalRunner() { return m_modal; }
    MapMode &drawingMode() { return m_mode; }
    RegionPainter &painter() { return m_painter; }

    // The region being drawn: its corners so far, the next one after them.
    bool RegionDrawing() const { return m_drawing; }
    Region &workingRegion() { return m_working; }

    void mnNewRegion_Click();
    void AddRegionCorner(double x, double y);
    void RegionTooltip(double x, double y);
    void RegionDoubleClick(double x, double y);
    void RegionOptions(int index);
    // The map centred on region `index`, as a click in the region list does.
    void showRegion(int index);
    // Refills the region list when it exists.
    void UpdateList();
    // Drawing ends and the region drawn so far is dropped.
    void endDrawing();

private:
    bool otherDrawingOn() const;

    CityData &m_doc;
    Platform &m_platform;
    MapView &m_map;
    QPointer<MapView> m_mapAlive;  // the map may go first when the main window closes
    QPointer<QWidget> m_window;    // parent of the dialog and the list
    ModalRunner m_modal;
    RegionPainter m_painter;
    RegionHitIndex m_hits;
    RegionDrawingMode m_mode;
    QAction *m_newRegion;
    QAction *m_showRegions;
    ToolWindow *m_listTool;
    QPointer<frmRegions> m_dialog;
    int m_layer = 0;

    Region m_working;
    bool m_drawing = false;
};

} // namespace moravel
