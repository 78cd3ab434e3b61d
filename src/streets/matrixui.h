// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dotmarkers.h"
#include "list5.h"
#include "matrixpainter.h"
#include "matrixrules.h"

#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QRect>

#include <memory>

class QAction;
class QWidget;

namespace moravel {

class CityData;
class MapView;
class Platform;
class Shell;
class dMatrix;
struct LoadResult;

// The node matrix as the main window sees it: "Show/Hide Matrix" and
// "Expand Matrix" in Tools, the dot markers with their hover ring, linking
// dots by mouse as a chain, the "Delete" pop-up, the dot dialog, and the
// two map modes (every press ends the chain; while expanding, a press adds
// a dot). Everything that holds a dot number (the chain's start, the
// pop-up's dot, the open dialog, the markers) follows every deletion and
// every load.
class MatrixUi : public QObject
{
    Q_OBJECT
public:
    explicit MatrixUi(CityData &doc, Platform &platform, MapView &map, QObject *parent = nullptr);
    ~MatrixUi() override;

    // The Tools entries, the two modes and the two overlays.
    void attach(Shell &shell);
    // Another file was read (or a read failed): the dialog hidden without
    // writing back, the chain and the pop-up ended, the markers rebuilt.
    void afterLoad(const LoadResult &result);

    MatrixRules &rules() { return m_rules; }
    DotMarkers &markers() { return m_markers; }
    List5 &deleteList() { return m_list5; }
    // The dot dialog once a marker was double-clicked; null before.
    dMatrix *dialog() const;
    QAction *mnMatrixShow() const { return m_showAction; }
    QAction *mnExpand() const { return m_expandAction; }

    int linkSource() const { return m_linkSource; }
    int popupDot() const { return m_popupDot; }
    bool isExpanding() const { return m_expanding; }
    bool isMatrixShown() const { return m_markers.isShown(); }

    void ShowMatrix(bool show);
    // A dot at the map point with its marker; 0 when the matrix is full.
    int AddDot(double x, double y);
    // Removes dot d, renumbers everything that names dots and redraws.
    void DeleteDot(int d);
    // The green line between the markers of a and b, then the link.
    void ConnectDots(int a, int b);
    // Double-click on marker n: the dot dialog for n.
    void showDotDialog(int n);

    void mnMatrixShow_Click();
    void mnExpand_Click();

signals:
    // DeleteDot renumbered street entries or removed streets.
    void streetsChanged();
    // Dot numbers changed (a dot was deleted) or no longer mean what they
    // did (another file was read): whoever shows a dot forgets it.
    void dotsRenumbered();
    // Any press on the bare map, before the modes act on it.
    void pressedOnMap();

private:
    class PressMode;
    class ExpandMode;

    // Any drawing mode on the map blocks the matrix commands.
    bool drawingOn() const;
    void mapPressed();
    void markerPressed(int dot, Qt::MouseButton button);
    void markerReleased(int dot, Qt::MouseButton button, bool over);
    void markerHovered(int dot);
    void pointerOnBareMap();
    void deleteChosen();
    void hideList5();
    void updateMapRect(const QRect &mapRect);

    CityData &m_doc;
    Platform &m_platform;
    MapView &m_map;
    MatrixRules m_rules;
    MatrixPainter m_painter;
    DotMarkers m_markers;
    List5 m_list5;
    std::unique_ptr<PressMode> m_pressMode;
    std::unique_ptr<ExpandMode> m_expandMode;
    QPointer<dMatrix> m_dialog;
    QPointer<QWidget> m_window;
    QPointer<MapView> m_mapAlive;  // the registrations go with us, if the map outlives us
    QAction *m_showAction;
    QAction *m_expandAction;

    int m_linkSource = 0;
    int m_popupDot = 0;
    bool m_expanding = false;
    bool m_attached = false;
};

} // namespace moravel
