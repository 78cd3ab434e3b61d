// SPDX-License-Identifier: GPL-3.0-or-later
#include "matrixui.h"

#include "dmatrix.h"

#include "document/citydata.h"
#include "document/datareader.h"
#include "mapview/mapmode.h"
#include "mapview/mapview.h"
#include "platform/platform.h"
#include "platform/shell.h"

#include <QAction>

namespace moravel {

namespace {

const QString kExpand = QStringLiteral("Expand Matrix");
const QString kFinish = QStringLiteral("Finish Expanding");

} // namespace

// Every press on the map ends the chain and closes the "Delete" pop-up
// before anything else happens; it takes no press.
class MatrixUi::PressMode : public MapMode
{
public:
    explicit PressMode(MatrixUi &ui) : m_ui(ui) {}
    bool isOn() const override { return true; }
    bool press(Qt::MouseButton, Qt::KeyboardModifiers, QPointF) override
    {
        m_ui.mapPressed();
        return false;
    }

private:
    MatrixUi &m_ui;
};

// While expanding, a left or middle press adds a dot; the right button
// still opens the map's pop-up. The map passes modified presses by.
class MatrixUi::ExpandMode : public MapMode
{
public:
    explicit ExpandMode(MatrixUi &ui) : m_ui(ui) {}
    bool isOn() const override { return m_ui.m_expanding; }
    bool press(Qt::MouseButton button, Qt::KeyboardModifiers, QPointF map) override
    {
        if (button == Qt::RightButton)
            return false;
        m_ui.AddDot(map.x(), map.y());
        return true;
    }

private:
    MatrixUi &m_ui;
};

MatrixUi::MatrixUi(CityData &doc, Platform &platform, MapView &map, QObject *parent)
    : QObject(parent), m_doc(doc), m_platform(platform), m_map(map), m_rules(doc, platform), m_markers(doc),
      m_pressMode(std::make_unique<PressMode>(*this)), m_expandMode(std::make_unique<ExpandMode>(*this)),
      m_mapAlive(&map)
{
    m_showAction = new QAction(QStringLiteral("Show/Hide Matrix"), this);
    m_showAction->setObjectName(QStringLiteral("mnMatrixShow"));
    m_showAction->setCheckable(true);
    m_expandAction = new QAction(kExpand, this);
    m_expandAction->setObjectName(QStringLiteral("mnExpand"));
    connect(m_showAction, &QAction::triggered, this, &MatrixUi::mnMatrixShow_Click);
    connect(m_expandAction, &QAction::triggered, this, &MatrixUi::mnExpand_Click);

    connect(&m_markers, &DotMarkers::markerPressed, this, &MatrixUi::markerPressed);
    connect(&m_markers, &DotMarkers::markerReleased, this, &MatrixUi::markerReleased);
    connect(&m_markers, &DotMarkers::markerDoubleClicked, this, &MatrixUi::showDotDialog);
    connect(&m_markers, &DotMarkers::markerHovered, this, &MatrixUi::markerHovered);
    connect(&m_list5, &List5::activated, this, &MatrixUi::deleteChosen);
    connect(&m_map, &MapView::pointerMovedOnMap, this, &MatrixUi::pointerOnBareMap);
}

MatrixUi::~MatrixUi()
{
    if (m_attached && m_mapAlive) {
        m_map.removeMode(m_pressMode.get());
        m_map.removeMode(m_expandMode.get());
        m_map.removeOverlay(&m_markers);
        m_map.removeOverlay(&m_list5);
    }
    delete m_dialog;
}

void MatrixUi::attach(Shell &shell)
{
    m_window = shell.window();
    shell.addMenuAction(MenuPlace::Tools, m_showAction);
    shell.addMenuAction(MenuPlace::Tools, m_expandAction);
    if (m_attached)
        return;
    m_attached = true;
    m_map.addMode(MapModeSlot::Always, m_pressMode.get());
    m_map.addMode(MapModeSlot::MatrixExpanding, m_expandMode.get());
    m_map.addOverlay(&m_markers);
    m_map.addOverlay(&m_list5);
}

void MatrixUi::afterLoad(const LoadResult &)
{
    // The dialog's rows belong to the file that was replaced.
    if (m_dialog)
        m_dialog->hide();
    m_linkSource = 0;
    m_popupDot = 0;
    m_list5.hide();
    m_markers.rebuild();
    m_map.update();
    emit dotsRenumbered();
}

dMatrix *MatrixUi::dialog() const
{
    return m_dialog;
}

bool MatrixUi::drawingOn() const
{
    return m_map.drawingModeOn();
}

void MatrixUi::updateMapRect(const QRect &mapRect)
{
    if (mapRect.isNull())
        return;
    m_map.updateMap(mapRect);
}

// ---- commands ----

void MatrixUi::mnMatrixShow_Click()
{
    // The action checks itself when triggered; its mark is ours to set.
    const bool shown = m_markers.isShown();
    m_showAction->setChecked(shown);
    if (drawingOn())
        return;
    if (m_expanding) {
        m_platform.message(QStringLiteral("Finish expanding first!"), Platform::Buttons::Ok);
        return;
    }
    m_showAction->setChecked(!shown);
    m_expandAction->setEnabled(!shown);
    ShowMatrix(!shown);
}

void MatrixUi::mnExpand_Click()
{
    if (drawingOn())
        return;
    if (m_expanding) {
        m_expanding = false;
        m_expandAction->setText(kExpand);
    } else if (m_markers.isShown()) {
        m_expanding = true;
        m_expandAction->setText(kFinish);
    }
}

void MatrixUi::ShowMatrix(bool show)
{
    m_markers.setShown(show);
    if (!show)
        hideList5();  // its marker is gone
    m_map.update();
}

// ---- operations ----

int MatrixUi::AddDot(double x, double y)
{
    const int n = m_rules.AddDot(x, y);
    if (n == 0)
        return 0;
    m_markers.rebuild();
    m_map.update();  // the canvas itself is not redrawn
    return n;
}

void MatrixUi::DeleteDot(int d)
{
    if (!m_doc.Matrix.has(d))
        return;
    // What the dialog shows goes into the dot it names while that number
    // still means that dot.
    const bool dialogShown = m_dialog && m_dialog->isVisible();
    if (dialogShown)
        m_dialog->writeBack();
    const MatrixRules::Deleted deleted = m_rules.DeleteDot(d);
    m_markers.rebuild();
    m_linkSource = 0;
    m_popupDot = 0;
    hideList5();  // its dot number no longer names the dot beside it
    if (dialogShown) {
        const int now = MatrixRules::renumbered(m_dialog->dot(), d);
        if (now == 0)
            m_dialog->hide();
        else
            m_dialog->fill(now);
    }
    emit dotsRenumbered();
    if (deleted.streetsChanged)
        emit streetsChanged();
    m_map.reDraw();
    m_map.update();
}

void MatrixUi::ConnectDots(int a, int b)
{
    if (a == b)
        return;
    if (m_markers.hasMarker(a) && m_markers.hasMarker(b)) {
        MatrixPainter::drawLink(m_map.canvas(), m_markers.markerCentre(a), m_markers.markerCentre(b));
        m_map.update();
    }
    m_rules.LinkDots(a, b);
}

void MatrixUi::showDotDialog(int n)
{
    if (!m_doc.Matrix.has(n))
        return;
    if (!m_dialog) {
        m_dialog = new dMatrix(m_doc, m_rules, m_platform, m_window);
    } else if (m_dialog->isVisible()) {
        m_dialog->writeBack();  // typed links must not vanish
    }
    m_dialog->fill(n);
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

// ---- pointer ----

void MatrixUi::mapPressed()
{
    m_linkSource = 0;
    hideList5();
    emit pressedOnMap();
}

void MatrixUi::hideList5()
{
    if (!m_list5.isShown())
        return;
    const QRect r = m_list5.rect();
    m_list5.hide();
    updateMapRect(r);
}

void MatrixUi::markerPressed(int dot, Qt::MouseButton button)
{
    // Every press on a marker names a new dot, so the pop-up of the old one
    // goes with it: "Delete" is only ever on screen beside the dot it deletes.
    hideList5();
    m_popupDot = dot;
    if (button != Qt::RightButton)
        return;
    const QRect marker = m_markers.markerRect(dot);
    m_list5.showAt(QPoint(marker.left() + marker.width() + 2, marker.top() + marker.height() + 2));
    updateMapRect(m_list5.rect());
}

void MatrixUi::markerReleased(int dot, Qt::MouseButton button, bool over)
{
    if (button == Qt::LeftButton) {
        if (m_linkSource != 0) {
            ConnectDots(m_linkSource, dot);
            m_linkSource = dot;
        }
        if (over) {
            // A click: every dot's circle and number, until the next rebuild.
            m_painter.drawDotMarks(m_map.canvas(), m_doc.Matrix);
            m_map.update();
        }
        return;
    }
    m_linkSource = dot;
}

void MatrixUi::markerHovered(int dot)
{
    const QColor colour = m_linkSource == dot ? QColor(255, 0, 0)
                          : m_linkSource != 0 ? QColor(0, 255, 0)
                                              : QColor(50, 50, 200);
    if (m_markers.ringShown() && m_markers.ringDot() == dot && m_markers.ringColour() == colour)
        return;
    if (m_markers.ringShown())
        updateMapRect(m_markers.ringRect());
    m_markers.showRing(dot, colour);
    updateMapRect(m_markers.ringRect());
}

void MatrixUi::pointerOnBareMap()
{
    if (!m_markers.ringShown())
        return;
    updateMapRect(m_markers.ringRect());
    m_markers.hideRing();
}

void MatrixUi::deleteChosen()
{
    // While a street, route or region is being built the click deletes
    // nothing, and the pop-up does not stay behind as if it could.
    hideList5();
    if (drawingOn())
        return;
    const int d = m_popupDot;
    m_popupDot = 0;
    DeleteDot(d);
}

} // namespace moravel
