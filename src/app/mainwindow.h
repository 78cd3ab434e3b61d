// SPDX-License-Identifier: GPL-3.0-or-later
// Main: the main window, with the menus, the map view in the middle and the status bar.
#pragma once

#include "document/viewoptions.h"
#include "platform/shell.h"
#include "platform/toolwindow.h"

#include <QList>
#include <QMainWindow>
#include <QElapsedTimer>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QVBoxLayout;
class QWindow;

namespace moravel {

class CityData;
class DocumentCommands;
class Platform;
class RecoverySaver;
class Subsystem;
class WindowOptions;
struct LoadResult;

// The main window: menus, the central area and the status bar. It wires the
// document commands and the view options to the subsystems, which plug in
// through the Shell calls; the commands live in DocumentCommands and each
// subsystem's operations in its own folder.
class Main : public QMainWindow, public Shell
{
    Q_OBJECT
public:
    // What a start-up needs from outside.
    struct Launch
    {
        QString appFolder;    // the program's folder, or the user's copy of an installed city
        QString commandLine;  // everything after the program name
        std::function<void()> registerFileType;
        // False when the application folder keeps nothing: Auto Save is
        // switched off whatever the data file says.
        bool autoSaveAllowed = true;
    };

    Main(CityData &doc, Platform &platform, QWidget *parent = nullptr);
    ~Main() override;

    // Reads the data file and prepares every window; runs before the window
    // is first shown. False when the user chose not to open the file (it is
    // open in another window): the program ends.
    bool startUp(const Launch &launch);
    // The application folder and the data file a start-up chooses.
    static QString appFolderOf(const Launch &launch);
    static QString dataFileOf(const Launch &launch);

    // Plugs a subsystem in (it attaches at once) and calls it at start-up,
    // after every load and before every write, in the order added.
    void addSubsystem(Subsystem &subsystem);

    // Shell
    QWidget *window() override { return this; }
    QMenu *menu(MenuPlace place) override;
    void addMenuAction(MenuPlace place, QAction *action) override;
    void addMenu(QMenu *menu) override;
    void addMenuAfterFile(QMenu *menu) override;
    void setCentralView(QWidget *view) override;
    void addStatusWidget(QWidget *widget) override;
    void addTrailingStatusWidget(QWidget *widget) override;
    void setStatusText(const QString &text) override;
    void setCaption(const QString &caption) override;
    void addToolWindow(ViewOptions::Tool id, ToolWindow &tool, std::function<void()> refresh = {}) override;
    ToolWindow *toolWindow(ViewOptions::Tool id) const { return m_tools[id]; }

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
    RecoverySaver &recoverySaver() const { return *m_recovery; }
    WindowOptions &windowOptions() const { return *m_windowOptions; }

    // Public operations other windows call.
    void SetAsDefault();
    void BackUpData();
    void RestoreData();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void afterLoad(const LoadResult &result);
    // The shown tool windows back on top, once the window manager has
    // finished with this window: it stacks a window it maps or activates
    // above the others, after any raise asked for in the meantime.
    void raiseToolsSoon();
    void createMenus();
    // Alt and the first letter of a menu bar title opens that menu, the
    // desktop's keyboard way in; the titles themselves stay as written.
    void addMenuKey(QMenu *menu);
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
    std::unique_ptr<RecoverySaver> m_recovery;
    QList<Subsystem *> m_subsystems;
    bool m_toolsRaised = false;
    bool m_raiseWhenExposed = false;
    bool m_showAgainWhenExposed = false;
    QPointer<QWindow> m_handle;  // watched for its exposure
    // Back from the Navigator: the state asked for, and since when. The
    // window manager may still report the state it withdrew the window in.
    Qt::WindowStates m_backState;
    QElapsedTimer m_backSince;
    bool m_ending = false;  // the window closed for good: the program ends
    std::array<QPointer<ToolWindow>, ViewOptions::ToolCount> m_tools;
    std::array<std::function<void()>, ViewOptions::ToolCount> m_refreshList;

    QVBoxLayout *m_layout = nullptr;
    QPointer<QWidget> m_mapArea;
    QWidget *m_picture4 = nullptr;
    QHBoxLayout *m_statusRow = nullptr;
    QLabel *m_status = nullptr;

    QMenu *m_fileMenu = nullptr;
    QMenu *m_viewMenu = nullptr;
    QMenu *m_toolsMenu = nullptr;
    QMenu *m_windowMenu = nullptr;
    QMenu *m_helpMenu = nullptr;
    QString m_menuKeys;  // the letters taken, first menu first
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
