// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPair>

class QAction;
class QMenu;

namespace moravel {

class CityData;

// Where an entry stands in the map's pop-up menu; entries of later
// subsystems are inserted at their place.
enum class PopupSlot { FirstPoint, SecondPoint, Count, CreateObject, Zoom, Refresh };

// The map's menu entries: View > Map with its variants and switches, the
// view switches, the icon sizes, and the map pop-up `mnPictureLeft`. Check
// marks mirror the document's options; the map view connects the commands.
class MapViewActions : public QObject
{
    Q_OBJECT
public:
    explicit MapViewActions(CityData &doc, QObject *parent = nullptr);
    ~MapViewActions() override;

    // The seven variants in menu order; `variantAction(mapType)` finds one.
    const QList<QAction *> &variants() const { return m_variants; }
    QAction *variantAction(int mapType) const;
    QAction *backColor() const { return m_backColor; }
    QAction *invertMap() const { return m_invert; }
    QAction *grid() const { return m_grid; }
    QAction *updateNavigator() const { return m_updateNavigator; }
    QAction *captions() const { return m_captions; }
    QAction *special() const { return m_special; }
    QAction *showMapWhileMoving() const { return m_showWhileMoving; }
    QAction *strech100() const { return m_strech100; }
    QAction *strech50() const { return m_strech50; }
    QAction *strech25() const { return m_strech25; }
    QAction *refresh() const { return m_refresh; }
    // Zooming the main map: Ctrl++ (and Ctrl+=), Ctrl+-, Ctrl+0, and the
    // whole map in the window.
    QAction *zoomIn() const { return m_zoomIn; }
    QAction *zoomOut() const { return m_zoomOut; }
    QAction *actualSize() const { return m_actualSize; }
    QAction *fitMap() const { return m_fitMap; }
    QList<QAction *> zoomActions() const { return {m_zoomIn, m_zoomOut, m_actualSize, m_fitMap}; }

    // View > Map, for entries other subsystems add there.
    QMenu *mapMenu() const { return m_mapMenu; }
    QMenu *popupMenu() const { return m_popup; }
    void addPopupAction(PopupSlot slot, QAction *action);

    // Adds "Map" (with "Change Map"), the view switches and "Strech icons" to
    // a View menu; "Refresh" belongs to the map's pop-up only.
    void addViewMenuItems(QMenu *view);
    // The zoom commands after them.
    void addZoomMenuItems(QMenu *view);

    // Check marks from the document: the view switches and the icon size.
    void syncChecks();
    void checkVariant(int mapType);  // -1 clears every mark

private:
    QAction *make(const QString &text, const char *name, bool checkable);

    CityData &m_doc;
    QList<QAction *> m_variants;
    QAction *m_backColor;
    QAction *m_invert;
    QAction *m_grid;
    QAction *m_updateNavigator;
    QAction *m_captions;
    QAction *m_special;
    QAction *m_showWhileMoving;
    QAction *m_strech100;
    QAction *m_strech50;
    QAction *m_strech25;
    QAction *m_refresh;
    QAction *m_zoomIn;
    QAction *m_zoomOut;
    QAction *m_actualSize;
    QAction *m_fitMap;
    QMenu *m_mapMenu;
    QMenu *m_changeMap;
    QMenu *m_strechMenu;
    QMenu *m_popup;
    QList<QPair<int, QAction *>> m_popupEntries;
};

} // namespace moravel
