#pragma once

#include "document/viewoptions.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QVBoxLayout;

namespace moravel {

class CityData;
class DocumentCommands;
class MapSurface;
class Platform;
class WindowOptions;

// The main window: menus, the map area and the status bar. It wires the
// document commands, the view options and the subsystems' windows
// together; the commands themselves live in DocumentCommands and the map in
// the map view, which is plugged in through setMapView.
class Main : public QMainWindow
{
    Q_OBJECT
public:
    // What a start-up needs from outside.
    struct Launch
    {
        QString appFolder;    // the program file's folder
        QString commandLine;  // everything after the program name
        std::function<void()> registerFileType;
    };

    Main(CityData &doc, Platform &platform, QWidget *parent = nullptr);
    ~Main() override;

    // Reads the data file and prepares every window; runs before the window
    // is first shown.
    void startUp(const Launch &launch);

    // The map view takes the central area (Main owns the widget); surface is
    // how Main and the commands ask the map for its operations.
    void setMapView(QWidget *view, MapSurface *surface);
    MapSurface *mapSurface() const { return m_map; }
    // A tool window whose position and visibility travel in the data file;
    // refreshList, when given, runs when the window is visible after start-up.
    void setToolWindow(ViewOptions::Tool tool, QWidget *window, std::function<void()> refreshList = {});

    QMenu *fileMenu() const { return m_fileMenu; }
    QMenu *viewMenu() const { return m_viewMenu; }
    QMenu *toolsMenu() const { return m_toolsMenu; }
    QMenu *windowMenu() const { return m_windowMenu; }
    QMenu *helpMenu() const { return m_helpMenu; }
    // "Print" and other File entries go before it.
    QAction *exitAction() const { return m_mnExit; }

    QWidget *picture4() const { return m_picture4; }  // the status bar
    QLabel *status() const { return m_status; }        // its text

    DocumentCommands &commands() const { return *m_commands; }
    WindowOptions &windowOptions() const { return *m_windowOptions; }

    // Public operations other windows call.
    void SetAsDefault();
    void BackUpData();
    void RestoreData();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createMenus();
    void createStatusBar(QWidget *central);

    void mnOpen_Click();
    void mnSave_Click();
    void mnSaveAs_Click();
    void mnAutoSave_Click();
    void mnExport_Click();
    void mnExit_Click();
    void mnAbout_Click();
    void mnStatusBar_Click();
    void mnSetBackup_Click();
    void mnSetDefault_Click();
    void mnRestore_Click();

    CityData &m_doc;
    Platform &m_platform;
    std::unique_ptr<DocumentCommands> m_commands;
    std::unique_ptr<WindowOptions> m_windowOptions;
    MapSurface *m_map = nullptr;
    std::array<std::function<void()>, ViewOptions::ToolCount> m_refreshList;

    QVBoxLayout *m_layout = nullptr;
    QPointer<QWidget> m_mapArea;
    QWidget *m_picture4 = nullptr;
    QLabel *m_status = nullptr;

    QMenu *m_fileMenu = nullptr;
    QMenu *m_viewMenu = nullptr;
    QMenu *m_toolsMenu = nullptr;
    QMenu *m_windowMenu = nullptr;
    QMenu *m_helpMenu = nullptr;
    QAction *m_mnNew = nullptr;
    QAction *m_mnOpen = nullptr;
    QAction *m_mnSave = nullptr;
    QAction *m_mnSaveAs = nullptr;
    QAction *m_mnAutoSave = nullptr;
    QAction *m_mnExport = nullptr;
    QAction *m_mnExit = nullptr;
    QAction *m_mnStatusBar = nullptr;
    QAction *m_mnSetBackup = nullptr;
    QAction *m_mnSetDefault = nullptr;
    QAction *m_mnRestore = nullptr;
    QAction *m_mnAbout = nullptr;
};

} // namespace moravel
