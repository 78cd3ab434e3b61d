// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/subsystem.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

class QAction;
class QWidget;

namespace moravel {

class CityData;
class MapPictures;
class MapLayoutPrinter;
class MapPrinter;
class MapView;
class Navigator;
class Platform;
class ToolWindow;
class Zoomer;

// The map's overview, magnifier and output as the program composes them:
// the Navigator tool window (Window > "Navigator", Ctrl+W; its place and
// visibility travel in the data file; it stands in for the minimised main
// window), the Zoomer opened by the map pop-up's "Zoom", File > "Print",
// Tools > "Save Visible Map As..." and the status bar's whole-map button.
class NavigatorSubsystem : public QObject, public Subsystem
{
    Q_OBJECT
public:
    NavigatorSubsystem(CityData &doc, Platform &platform, MapView &map, QObject *parent = nullptr);
    ~NavigatorSubsystem() override;

    void attach(Shell &shell) override;
    void afterLoad(const LoadResult &result) override;

    // Window > "Navigator" (Ctrl+W).
    QAction *mnNavigate() const;
    ToolWindow &navigatorTool() const { return *m_tool; }
    // The Navigator while it exists (from start-up until its close box).
    Navigator *navigator() const;
    // The map pop-up's "Zoom".
    QAction *mnZoom() const { return m_mnZoom; }
    // The Zoomer while it exists (from "Zoom" until its close box).
    Zoomer *zoomer() const;
    MapPrinter &printer() const { return *m_printer; }
    MapLayoutPrinter &layoutPrinter() const { return *m_layout; }
    MapPictures &pictures() const { return *m_pictures; }

    // For the event clock and its announcements.
    // The Navigator picture's size, for converting map points to it.
    QSize navigatorPictureSize() const;
    // One pulse of a ripple at picture point (x, y); nothing while the
    // Navigator does not exist.
    void SpreadWave(double x, double y);
    // Clears what was drawn over the Navigator picture (an announcement ended).
    void clearNavigator();
    // The Navigator's clock ("9:05"); a Navigator made later shows it too.
    void setNavigatorTime(const QString &text);

protected:
    // The main window minimised and restored: the Zoomer goes and comes back with it.
    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void mnZoom_Click();

private:
    QWidget *makeNavigator();
    void zoomerFollows(QPointF point);
    // Red while the Navigator is the active window, black otherwise or
    // while the main window is minimised.
    void redrawDots();

    CityData &m_doc;
    Platform &m_platform;
    MapView &m_map;
    QPointer<MapView> m_mapAlive;
    QPointer<QWidget> m_window;  // the main window
    QImage m_base;
    QString m_time;
    ToolWindow *m_tool;
    QAction *m_mnZoom;
    QPointer<Zoomer> m_zoomer;
    bool m_zoomerSuspended = false;
    QPoint m_zoomerPlace;  // its client area's corner when the main window went down
    MapPrinter *m_printer;
    MapLayoutPrinter *m_layout;
    MapPictures *m_pictures;
};

} // namespace moravel
