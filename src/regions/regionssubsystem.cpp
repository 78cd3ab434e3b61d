// SPDX-License-Identifier: GPL-3.0-or-later
#include "regionssubsystem.h"

#include "frmallregions.h"
#include "frmregions.h"
#include "regionrules.h"

#include "document/citydata.h"
#include "mapview/mapview.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "platform/toolwindow.h"

#include <QAction>
#include <QKeySequence>

#include <cmath>
#include <limits>

namespace moravel {

namespace {

// A pointer position as a corner: whole pixels, halves to even, kept within
// the 32 bits a corner holds.
qint32 corner(double v)
{
    // NaN would pass through the rounding and has no defined conversion to an integer.
    if (!std::isfinite(v))
        return 0;
    constexpr double lo = std::numeric_limits<qint32>::min(), hi = std::numeric_limits<qint32>::max();
    // Bounding has to come before the cast, which is undefined for a double outside the 32-bit
    // range: 3e9 becomes 2147483647. A double holds both limits exactly.
    return qint32(qBound(lo, std::nearbyint(v), hi));
}

} // namespace

// Builds the actions and the list's tool window but leaves the map and the shell alone until
// attach(). The callbacks capture `this` and read members when they run, so the list gets the
// m_window that attach() sets later. The map mode asks m_drawing whether it is on and hands its
// points to AddRegionCorner.
RegionsSubsystem::RegionsSubsystem(CityData &doc, Platform &platform, MapView &map, QObject *parent)
    : QObject(parent),
      m_doc(doc),
      m_platform(platform),
      m_map(map),
      m_mapAlive(&map),
      m_mode([this] { return m_drawing; }, [this](QPointF p) { AddRegionCorner(p.x(), p.y()); })
{
    m_newRegion = new QAction(QStringLiteral("New/Close Region"), this);
    m_newRegion->setObjectName(QStringLiteral("mnNewRegion"));
    connect(m_newRegion, &QAction::triggered, this, &RegionsSubsystem::mnNewRegion_Click);

    m_showRegions = new QAction(QStringLiteral("Regions"), this);
    m_showRegions->setObjectName(QStringLiteral("mnShowRegions"));
    m_showRegions->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    m_listTool = new ToolWindow(
        platform, m_showRegions,
        [this] { return new frmAllRegions(m_doc, m_map, [this](int i) { RegionOptions(i); }, m_window); }, this);
}

RegionsSubsystem::~RegionsSubsystem()
{
    // The mode and the layer lead back into this object, so they must leave the map before it
    // goes, provided the map still exists. m_layer is null if attach() never ran.
    if (m_mapAlive) {
        m_map.removeMode(&m_mode);
        if (m_layer)
            m_map.scene().pipeline().remove(m_layer);
    }
    // Deleted here, while the members that the list's callbacks use are still alive. m_dialog is
    // null if no dialog was ever needed, and deleting null does nothing.
    delete m_listTool;
    delete m_dialog;
}

// Call this once: a second call would connect the pointer signals again, and one double click
// would then run RegionOptions twice.
void RegionsSubsystem::attach(Shell &shell)
{
    m_window = shell.window();
    shell.addMenuAction(MenuPlace::Tools, m_newRegion);
    // The list's place travels in the data file, so it exists (hidden) from
    // the start.
    shell.addToolWindow(ViewOptions::RegionList, *m_listTool, [this] { UpdateList(); });

    m_map.addMode(MapModeSlot::RegionDrawing, &m_mode);
    // Screen and vector output go through the same painter, so they share its title painter and
    // its per-region entries.
    m_layer = m_map.addLayer(RedrawSlot::Regions, QStringLiteral("regions"),
                             [this](RenderTarget &t) { m_painter.DrawRegions(t.image, t.origin, m_doc); },
                             [this](VectorTarget &t) { m_painter.DrawRegions(t, m_doc); });
    connect(&m_map, &MapView::pointerMovedOnMap, this, [this](QPointF p) { RegionTooltip(p.x(), p.y()); });
    connect(&m_map, &MapView::mapDoubleClicked, this, [this](QPointF p) { RegionDoubleClick(p.x(), p.y()); });
}

void RegionsSubsystem::afterLoad(const LoadResult &)
{
    // The reader kept its own working region; the one being drawn belongs
    // to the document that is gone.
    endDrawing();
    UpdateList();
}

frmAllRegions *RegionsSubsystem::listWindow() const
{
    // Null when there is no window yet or it is of another type; UpdateList then does nothing.
    return qobject_cast<frmAllRegions *>(m_listTool->window());
}

frmRegions *RegionsSubsystem::regionDialog()
{
    // One dialog serves both new and existing regions, so each caller has to set its creating flag
    // before running it.
    if (!m_dialog)
        m_dialog = new frmRegions(m_doc, m_platform, m_window);
    return m_dialog;
}

void RegionsSubsystem::showRegion(int index)
{
    // Without corners the bounds are all 0, and the map would jump to its origin.
    if (!m_doc.Regions.has(index) || m_doc.Regions[index].rPoints.upper() < 1)
        return;
    const RegionBox box = RegionRules::RegionBounds(m_doc.Regions[index]);
    m_map.Enlarge(box.centreX(), box.centreY());
}

void RegionsSubsystem::UpdateList()
{
    if (frmAllRegions *list = listWindow())
        list->UpdateList();
}

void RegionsSubsystem::endDrawing()
{
    m_drawing = false;
    // Only the corners are cleared. Title, colour and pattern are overwritten when the next
    // drawing starts.
    m_working.rPoints.reset(0);
}

bool RegionsSubsystem::otherDrawingOn() const
{
    return m_map.drawingModeOn(&m_mode);
}

// Works as a toggle: the first click asks for the title and look and starts the drawing, the next
// one stores the region and ends it. In between, AddRegionCorner collects the corners in
// m_working, outside the document.
void RegionsSubsystem::mnNewRegion_Click()
{
    if (otherDrawingOn())
        return;
    if (m_drawing) {
        m_drawing = false;
        RegionRules::AddRegion(m_doc, m_working);
        UpdateList();
        m_doc.CommitChange(QStringLiteral("New Region \"%1\"").arg(m_working.rTitle));
        m_map.reDraw();
        return;
    }
    // Tested before the dialog opens, with the same limit as AddRegion, so nobody fills it in and
    // draws a region that cannot be stored.
    if (m_doc.RegionCount >= MaxRecords) {
        m_platform.message(
            QStringLiteral("No more regions can be added: a city holds at most %1 regions.").arg(MaxRecords),
            Platform::Buttons::Ok, Platform::Icon::Exclamation);
        return;
    }
    frmRegions *dialog = regionDialog();
    dialog->setCreating(true);
    m_platform.KeepOnTop(dialog, true);
    m_modal.run(*dialog);
    // The dialog can be gone once the modal run returns, so m_dialog is tested before `dialog` is
    // used again. Cancelling leaves m_working as it was and drawing off.
    if (!m_dialog || dialog->CancelError())
        return;
    m_working.rTitle = dialog->title().trimmed();
    m_working.rColor = dialog->previewColour();
    m_working.rFillStyle = qint16(dialog->previewPattern());
    m_working.rVisible = true;
    if (m_listTool->shown())
        UpdateList();
    // Emptied before drawing goes on, so that the first point becomes corner 1.
    m_working.rPoints.reset(0);
    m_drawing = true;
}

void RegionsSubsystem::AddRegionCorner(double x, double y)
{
    if (!m_drawing)
        return;
    // Corners are numbered from 1, so the upper bound is also their count.
    const int next = m_working.rPoints.upper() + 1;
    if (next > MaxRecords) {
        m_platform.message(
            QStringLiteral("No more corners can be added: a region has at most %1 corners.").arg(MaxRecords),
            Platform::Buttons::Ok, Platform::Icon::Exclamation);
        return;
    }
    m_working.rPoints.resize(next);
    m_working.rPoints[next] = MapPoint{corner(x), corner(y)};
    // The canvas back to its base and street network, every mark on it
    // forgotten, then the region so far on top.
    m_map.reDraw(RedrawSlot::StreetNetwork);
    // The region is not in the document yet, so the regions layer does not know it. The outline
    // matters here: with two corners the fill covers no pixels at all.
    m_painter.DrawRegion(m_map.canvas(), QPoint(), m_working, true, m_doc.MapType);
    m_map.update();
}

void RegionsSubsystem::RegionTooltip(double x, double y)
{
    const int i = m_hits.RegionAt(m_doc, x, y);
    // RegionAt gives 0 where there is no region, and the empty text then replaces the last
    // region's tooltip.
    m_map.setCanvasToolTip(i ? RegionRules::TooltipText(m_doc.Regions[i]) : QString());
}

void RegionsSubsystem::RegionDoubleClick(double x, double y)
{
    if (const int i = m_hits.RegionAt(m_doc, x, y))
        RegionOptions(i);
}

void RegionsSubsystem::RegionOptions(int index)
{
    if (index < 1 || index > m_doc.RegionCount || !m_doc.Regions.has(index))
        return;
    frmRegions *dialog = regionDialog();
    // This reference is used only until the modal run, during which the array may change.
    const Region &r = m_doc.Regions[index];
    dialog->setTitle(r.rTitle);
    dialog->setPreviewColour(r.rColor);
    dialog->setPreviewPattern(r.rFillStyle);
    dialog->setCreating(false);
    dialog->setIndToCheck(index);
    m_platform.KeepOnTop(dialog, true);
    m_modal.run(*dialog);
    // The number is checked again because the region may have been removed while the dialog was
    // open.
    if (!m_dialog || dialog->CancelError() || !m_doc.Regions.has(index))
        return;
    // Looked up afresh instead of reusing `r`. Only title, colour and pattern are written; the
    // corners and visibility stay as they are.
    Region &edited = m_doc.Regions[index];
    edited.rTitle = dialog->title().trimmed();
    edited.rColor = dialog->previewColour();
    edited.rFillStyle = qint16(dialog->previewPattern());
    m_map.reDraw();
    UpdateList();
    m_doc.CommitChange(QStringLiteral("Change Region \"%1\"").arg(edited.rTitle));
}

} // namespace moravel
