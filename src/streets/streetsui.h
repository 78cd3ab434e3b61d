// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "streetbuilder.h"
#include "streetbuildingmode.h"
#include "streetrules.h"
#include "streettitlepainter.h"

#include <QLine>
#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;

namespace moravel {

class CityData;
class MapView;
class Platform;
class Shell;
class ToolWindow;
class mStreets;
struct LoadResult;

// Streets as the main window sees them: "New/Close Street" in Tools with
// its map mode, the street list window, the street network and the titles
// as layers of the map rebuild, and View > "Street Titles".
class StreetsUi : public QObject
{
    Q_OBJECT
public:
    explicit StreetsUi(CityData &doc, Platform &platform, MapView &map, QObject *parent = nullptr);
    ~StreetsUi() override;

    void attach(Shell &shell);
    // Every load, finished or failed: street building ends without a
    // street, the title marks follow the file, the list shows its streets.
    void afterLoad(const LoadResult &r);

    // "New/Close Street" (mnNewStreet): starts or finishes a street.
    void mnNewStreet_Click();
    // A press on the map while a street is built.
    void StreetClick(double x, double y);
    // The marks of "Street Titles" from TitlesDirection.
    void SyncTitleMenu();
    // The list's highlight moves to street n and the map centres on it.
    void showStreet(int street);
    // The street the list highlighted last; 0 when none.
    int lastHighlighted() const { return m_last; }

    QAction *newStreetAction() const { return m_newStreet; }
    QAction *streetsAction() const { return m_streetsAction; }
    QMenu *titlesMenu() const { return m_titlesMenu; }
    // None, Direct, Indirect.
    QAction *titleAction(int direction) const { return m_titleActions.value(direction); }
    ToolWindow *streetsTool() const { return m_tool; }
    // The list window while it exists.
    mStreets *streetsWindow() const;
    StreetBuilder &builder() { return m_builder; }
    StreetRules &rules() { return m_rules; }
    StreetTitlePainter &titles() { return m_titles; }
    MapMode &buildingMode() { return m_mode; }

public slots:
    // Streets changed elsewhere: the list shows them anew.
    void refreshList();

private:
    void forgetHighlight();
    void chooseTitles(int direction);
    QWidget *makeList(QWidget *parent);

    CityData &m_doc;
    Platform &m_platform;
    MapView &m_map;
    QPointer<MapView> m_mapAlive;
    StreetRules m_rules;
    StreetBuilder m_builder;
    StreetBuildingMode m_mode;
    StreetTitlePainter m_titles;
    QAction *m_newStreet;
    QAction *m_streetsAction;
    QMenu *m_titlesMenu;
    QList<QAction *> m_titleActions;
    ToolWindow *m_tool = nullptr;
    // `last`: the street highlighted and the lines drawn for it, erased
    // where they were drawn even if the street has changed since.
    int m_last = 0;
    QList<QLine> m_lastLines;
};

} // namespace moravel
