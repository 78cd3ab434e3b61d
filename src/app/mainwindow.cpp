// SPDX-License-Identifier: GPL-3.0-or-later
// Main: the main window, with the menus, the map view in the middle and the status bar.
#include "mainwindow.h"
#include "moravel/version.h"

#include "document/documentcommands.h"
#include "app/recoverysaver.h"
#include "app/welcome.h"
#include "app/windowoptions.h"
#include "document/citydata.h"
#include "platform/contrast.h"
#include "platform/focusmark.h"
#include "platform/platform.h"
#include "platform/subsystem.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QWindowStateChangeEvent>

namespace moravel {

namespace {
// Three bytes packed with the first in the lowest place: 200, 230 and 180 give 0xB4E6C8, or
// 11855560.
constexpr qint32 kStartColour = 200 | (230 << 8) | (180 << 16);
}

Main::Main(CityData &doc, Platform &platform, QWidget *parent)
    : QMainWindow(parent),
      m_doc(doc),
      m_platform(platform),
      m_commands(std::make_unique<DocumentCommands>(doc, platform)),
      m_windowOptions(std::make_unique<WindowOptions>(doc, platform)),
      m_recovery(std::make_unique<RecoverySaver>(doc, *m_commands))
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QString::fromLatin1(product::kWindowCaption));

    auto *central = new QWidget(this);
    m_layout = new QVBoxLayout(central);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // Stands in for the map until the map view is plugged in.
    m_mapArea = new QWidget(central);
    m_mapArea->setObjectName(QStringLiteral("mapPlaceholder"));
    m_layout->addWidget(m_mapArea, 1);
    createStatusBar(central);
    setCentralWidget(central);
    createMenus();

    m_windowOptions->setMainWindow(this);
    // The design size and position until a data file says otherwise.
    m_windowOptions->apply({OptionId::MainWindowWidth, OptionId::MainWindowHeight, OptionId::MainWindowLeft,
                            OptionId::MainWindowTop});

    connect(m_commands.get(), &DocumentCommands::loaded, this, &Main::afterLoad);
    connect(m_commands.get(), &DocumentCommands::statusMessage, this, &Main::setStatusText);
    connect(m_commands.get(), &DocumentCommands::autoSaveChanged, m_mnAutoSave, &QAction::setChecked);
    m_mnSave->setEnabled(m_doc.saveEnabled());
    connect(&m_doc, &CityData::saveEnabledChanged, m_mnSave, &QAction::setEnabled);
    connect(&m_doc, &CityData::recordsRestored, this, [this] {
        for (Subsystem *s : std::as_const(m_subsystems))
            s->documentRestored();
    });
    connect(&m_doc, &CityData::aboutToWrite, this, [this] {
        m_windowOptions->collect();
        for (Subsystem *s : std::as_const(m_subsystems))
            s->beforeWrite();
    });
}

// Members such as m_windowOptions are freed before the QObject base drops its connections. Without
// this disconnect, a tool window closing in between would run the lambdas of addToolWindow on a
// freed object.
Main::~Main()
{
    // Tool windows go first: their owners may be destroyed before the window.
    for (QPointer<ToolWindow> &tool : m_tools)
        if (tool)
            disconnect(tool, nullptr, this, nullptr);
}

void Main::createMenus()
{
    m_fileMenu = menuBar()->addMenu(QStringLiteral("File"));
    m_mnNew = m_fileMenu->addAction(QStringLiteral("New"));
    m_mnNew->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    m_mnNew->setEnabled(false);  // nothing enables it
    m_mnOpen = m_fileMenu->addAction(QStringLiteral("Open"), this, &Main::mnOpen_Click);
    m_mnOpen->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    m_mnSave = m_fileMenu->addAction(QStringLiteral("Save"), this, &Main::mnSave_Click);
    m_mnSave->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    m_mnSaveAs = m_fileMenu->addAction(QStringLiteral("Save As"), this, &Main::mnSaveAs_Click);
    m_mnAutoSave = m_fileMenu->addAction(QStringLiteral("Auto Save"));
    m_mnAutoSave->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    m_mnAutoSave->setCheckable(true);
    connect(m_mnAutoSave, &QAction::triggered, this, &Main::mnAutoSave_Click);
    m_mnExport = m_fileMenu->addAction(QStringLiteral("Export to XML"), this, &Main::mnExport_Click);
    m_fileMenu->addSeparator();
    m_mnExit = m_fileMenu->addAction(QStringLiteral("Exit"), this, &Main::mnExit_Click);
    m_mnExit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));

    m_viewMenu = menuBar()->addMenu(QStringLiteral("View"));

    m_toolsMenu = menuBar()->addMenu(QStringLiteral("Tools"));
    m_mnSetBackup = m_toolsMenu->addAction(QStringLiteral("Set Current Map as Backup"), this, &Main::mnSetBackup_Click);
    m_mnSetDefault =
        m_toolsMenu->addAction(QStringLiteral("Set Current Map as Default"), this, &Main::mnSetDefault_Click);
    m_mnRestore = m_toolsMenu->addAction(QStringLiteral("Restore Default Data File"), this, &Main::mnRestore_Click);

    m_windowMenu = menuBar()->addMenu(QStringLiteral("Window"));
    m_mnStatusBar = m_windowMenu->addAction(QStringLiteral("Status Bar"));
    m_mnStatusBar->setCheckable(true);
    m_mnStatusBar->setChecked(true);
    connect(m_mnStatusBar, &QAction::triggered, this, &Main::mnStatusBar_Click);

    m_helpMenu = menuBar()->addMenu(QStringLiteral("Help"));
    m_mnAbout = m_helpMenu->addAction(QStringLiteral("About"), this, &Main::mnAbout_Click);
    m_mnAbout->setShortcut(QKeySequence(Qt::Key_F1));

    for (QMenu *menu : {m_fileMenu, m_viewMenu, m_toolsMenu, m_windowMenu, m_helpMenu})
        addMenuKey(menu);
}

void Main::addMenuKey(QMenu *menu)
{
    const QString title = menu->title();
    if (title.isEmpty() || !title.at(0).isLetter() || m_menuKeys.contains(title.at(0).toUpper()))
        return;
    const QChar letter = title.at(0).toUpper();
    m_menuKeys += letter;
    auto *key = new QShortcut(QKeySequence(QStringLiteral("Alt+") + letter), this);
    connect(key, &QShortcut::activated, this, [this, menu = QPointer<QMenu>(menu)] {
        if (!menu || !menu->menuAction()->isVisible())
            return;
        menuBar()->setActiveAction(menu->menuAction());
        // Opened from the keyboard, the menu is walked from the keyboard:
        // its first entry that can be chosen is highlighted, as the Down key
        // does it (which, unlike choosing the entry, opens no submenu).
        if (menu->isVisible() && !menu->activeAction()) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QCoreApplication::sendEvent(menu, &down);
        }
    });
}

void Main::createStatusBar(QWidget *central)
{
    m_picture4 = new QWidget(central);
    m_picture4->setObjectName(QStringLiteral("Picture4"));
    // The status text is drawn in the highlighted-text colour on the
    // highlight colour, darkened or lightened where the two are too close
    // for small bold text (some themes' blue with white).
    m_picture4->setAutoFillBackground(true);
    m_picture4->setBackgroundRole(QPalette::Highlight);
    QPalette bar = m_picture4->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        bar.setColor(group, QPalette::Highlight,
                     Contrast::backgroundFor(bar.color(group, QPalette::HighlightedText),
                                             bar.color(group, QPalette::Highlight)));
    m_picture4->setPalette(bar);
    auto *row = new QHBoxLayout(m_picture4);
    row->setContentsMargins(4, 0, 4, 0);
    m_status = new QLabel(m_picture4);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setTextFormat(Qt::PlainText);  // descriptions and file names as typed
    QFont bold = m_status->font();
    bold.setBold(true);
    bold.setPointSizeF(9.75);
    m_status->setFont(bold);
    m_status->setForegroundRole(QPalette::HighlightedText);
    m_picture4->setFixedHeight(qMax(32, QFontMetrics(bold).height() + 8));
    row->addWidget(m_status, 1);
    m_statusRow = row;
    m_layout->addWidget(m_picture4);
}

// Keeps a plain pointer and never deletes it, so the subsystem must live as long as loads and
// writes can still happen. It is in the list before attach runs.
void Main::addSubsystem(Subsystem &subsystem)
{
    m_subsystems.append(&subsystem);
    subsystem.attach(*this);
}

QMenu *Main::menu(MenuPlace place)
{
    switch (place) {
    case MenuPlace::FileCommands: return m_fileMenu;
    case MenuPlace::View: return m_viewMenu;
    case MenuPlace::Tools: return m_toolsMenu;
    case MenuPlace::Window: return m_windowMenu;
    }
    return nullptr;
}

void Main::addMenuAction(MenuPlace place, QAction *action)
{
    if (place == MenuPlace::FileCommands) {
        // Exit stays last, after its separator.
        const QList<QAction *> actions = m_fileMenu->actions();
        // New entries go in front of the separator, not of Exit. At first Exit is at index 7 and
        // the separator at 6, so the entry lands at 6, right after Export; the next one lands at
        // 7, which keeps the entries in call order.
        const qsizetype exit = actions.indexOf(m_mnExit);
        m_fileMenu->insertAction(exit > 0 ? actions.at(exit - 1) : m_mnExit, action);
        return;
    }
    menu(place)->addAction(action);
}

// Goes in just before Window, so added menus stand after Tools in call order.
void Main::addMenu(QMenu *menu)
{
    menuBar()->insertMenu(m_windowMenu->menuAction(), menu);
    addMenuKey(menu);
}

void Main::addMenuAfterFile(QMenu *menu)
{
    menuBar()->insertMenu(m_viewMenu->menuAction(), menu);
    addMenuKey(menu);
}

// Takes the place of the current map area and deletes it, so callers must not keep a pointer to
// the old view. Null, or the view already in place, changes nothing.
void Main::setCentralView(QWidget *view)
{
    if (!view || view == m_mapArea)
        return;
    if (m_mapArea) {
        delete m_layout->replaceWidget(m_mapArea, view);  // the replaced item is ours to free
        delete m_mapArea;
    } else {
        // The guarded pointer is null if the old view was destroyed elsewhere; index 0 then puts
        // the new one back above the status bar.
        m_layout->insertWidget(0, view, 1);
    }
    view->setParent(centralWidget());
    m_layout->setStretchFactor(view, 1);
    // Qt hides a widget when its parent changes, so this has to follow setParent.
    view->show();
    m_mapArea = view;
}

void Main::addStatusWidget(QWidget *widget)
{
    m_statusRow->insertWidget(m_statusRow->indexOf(m_status), widget);
    // Tall enough for its controls at a large font.
    m_picture4->setFixedHeight(qMax(m_picture4->height(), widget->sizeHint().height() + 4));
    // A button's focus mark is drawn in the highlight colour, which is the
    // bar's own: a ring in the status text's colour stands out on it.
    if (qobject_cast<QAbstractButton *>(widget))
        new FocusMark(*widget, m_picture4->palette().color(QPalette::HighlightedText));
}

void Main::addTrailingStatusWidget(QWidget *widget)
{
    m_statusRow->addWidget(widget);
}

void Main::setStatusText(const QString &text)
{
    m_status->setText(text);
}

void Main::setCaption(const QString &caption)
{
    setWindowTitle(caption);
}

// Registers a tool under its id, adds its toggle to the Window menu and ties its windows to the
// saved options. The refresh call may be empty; startUp checks before using it.
void Main::addToolWindow(ViewOptions::Tool id, ToolWindow &tool, std::function<void()> refresh)
{
    m_tools[id] = &tool;
    m_refreshList[id] = std::move(refresh);
    m_windowMenu->addAction(tool.toggle());
    // Every window the tool makes is the one whose place and visibility
    // travel in the file; one the close box destroys leaves its place there.
    auto shown = [t = QPointer<ToolWindow>(&tool)] { return t && t->shown(); };
    connect(&tool, &ToolWindow::created, this,
            [this, id, shown](QWidget *w) { m_windowOptions->adoptToolWindow(id, w, shown); });
    connect(&tool, &ToolWindow::closing, this, [this, id](QWidget *) { m_windowOptions->releaseToolWindow(id); });
    // A window that already exists was made before the connects above, so it is adopted by hand.
    // Otherwise ensure() comes last, when a created signal can be heard.
    if (QWidget *w = tool.window())
        m_windowOptions->adoptToolWindow(id, w, shown);
    else
        tool.ensure();
}

void Main::afterLoad(const LoadResult &result)
{
    m_windowOptions->apply(result.appliedOptions);
    for (Subsystem *s : std::as_const(m_subsystems))
        s->afterLoad(result);
}

QString Main::appFolderOf(const Launch &launch)
{
    QString folder = launch.appFolder;
    // Strips every trailing slash: "/data/city//" becomes "/data/city". An empty folder ends the
    // loop at once.
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

// Works on a throwaway document, so the choice can be made before a window exists. It must follow
// the same steps as startUp, or the picture main fetches ahead is for another file.
QString Main::dataFileOf(const Launch &launch)
{
    CityData doc;
    doc.AppFolder = appFolderOf(launch);
    return DocumentCommands::chooseDataFile(launch.commandLine, doc.defaultDataFile());
}

bool Main::startUp(const Launch &launch)
{
    m_doc.AppFolder = appFolderOf(launch);
    m_doc.CityTitle = QString::fromLatin1(product::kName);
    m_doc.DataFile = DocumentCommands::chooseDataFile(launch.commandLine, m_doc.defaultDataFile());

    for (Subsystem *s : std::as_const(m_subsystems))
        s->beforeStartUp();
    if (launch.registerFileType)
        launch.registerFileType();
    m_platform.setChosenColour(kStartColour);

    m_doc.TitlesDirection = 0;
    m_commands->setAutoSaveAllowed(launch.autoSaveAllowed);
    if (!m_commands->guard().claim(m_doc.DataFile)) {
        m_ending = true;
        return false;
    }
    m_commands->load();

    for (int id = 0; id < ViewOptions::ToolCount; ++id) {
        ToolWindow *tool = m_tools[id];
        if (tool && tool->window() && tool->window()->isVisible() && m_refreshList[id])
            m_refreshList[id]();
    }
    for (Subsystem *s : std::as_const(m_subsystems))
        s->afterStartUp();
    return true;
}

void Main::closeEvent(QCloseEvent *event)
{
    // Once the answer let the program end it is not asked for again, even
    // if something shows this window meanwhile.
    if (!m_ending && !m_commands->closePrompt()) {
        event->ignore();
        return;
    }
    m_ending = true;
    // The tool windows go now, hidden rather than closed: the end of the
    // program closes every window still shown, and the Navigator's close
    // would bring this one back (and the question with it).
    for (ToolWindow *tool : m_tools)
        if (tool)
            tool->hide();
    event->accept();
}

// Tool windows the data file opened were shown before this window: they
// come back in front of it once it is on screen.
void Main::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (QWindow *handle = windowHandle(); handle && handle != m_handle) {
        handle->installEventFilter(this);
        m_handle = handle;
    }
    if (event->spontaneous() || m_toolsRaised)
        return;
    // Shown anew once this window is on screen: the window manager ignores
    // a mere raise of a window it mapped before its owner.
    m_toolsRaised = true;
    m_showAgainWhenExposed = true;
}

bool Main::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_handle && event->type() == QEvent::Expose && m_handle->isExposed()) {
        if (m_showAgainWhenExposed) {
            m_showAgainWhenExposed = false;
            m_raiseWhenExposed = false;
            QTimer::singleShot(0, this, [this] {
                for (ToolWindow *tool : m_tools) {
                    QWidget *w = tool ? tool->window() : nullptr;
                    if (w && w->isVisible()) {
                        w->hide();
                        tool->show();
                    }
                }
            });
        } else if (m_raiseWhenExposed) {
            m_raiseWhenExposed = false;
            raiseToolsSoon();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Main::raiseToolsSoon()
{
    QTimer::singleShot(0, this, [this] {
        if (isMinimized() || !isVisible())
            return;
        for (ToolWindow *tool : m_tools)
            if (tool)
                tool->raiseAgain();
    });
}

// The tool windows go down with the main window and come back with it.
void Main::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Activated, the window manager put this window on top of its own tool
    // windows, which stay above it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        raiseToolsSoon();
        return;
    }
    if (event->type() != QEvent::WindowStateChange)
        return;
    // A report of the state the window was withdrawn in, arriving after it
    // was shown again, is not the user's: the state asked for stands.
    constexpr qint64 kSettleMs = 1500;
    if (event->spontaneous() && m_backSince.isValid() && m_backSince.elapsed() < kSettleMs
        && windowState() != m_backState) {
        QTimer::singleShot(0, this, [this] {
            setWindowState(m_backState);
            show();
        });
        return;
    }
    const bool minimised = windowState() & Qt::WindowMinimized;
    bool handedOver = false;
    for (ToolWindow *tool : m_tools)
        handedOver = handedOver || (tool && tool->standsAlone());
    const bool wasMinimised = static_cast<QWindowStateChangeEvent *>(event)->oldState() & Qt::WindowMinimized;
    if (!minimised && wasMinimised && !event->spontaneous()) {
        m_backState = windowState();
        m_backSince.start();
    }
    // Back from the Navigator: this window is shown first, so that the tool
    // windows given back to it have an owner on screen.
    if (handedOver && !minimised)
        setVisible(true);
    for (ToolWindow *tool : m_tools) {
        if (!tool)
            continue;
        if (minimised)
            tool->suspend();
        else
            tool->resume();
        handedOver = handedOver || tool->standsAlone();
    }
    // A tool window that stays (the Navigator) takes this window's place
    // while it is minimised.
    if (handedOver && minimised)
        setVisible(false);
    if (!minimised) {
        m_raiseWhenExposed = true;
        raiseToolsSoon();
    }
}

// This and the next two act directly, while the Tools menu entries call the ask variants of the
// same commands.
void Main::SetAsDefault()
{
    m_commands->SetAsDefault();
}

void Main::BackUpData()
{
    m_commands->BackUpData();
}

void Main::RestoreData()
{
    m_commands->RestoreData();
}

void Main::mnOpen_Click()
{
    m_commands->Open();
}

void Main::mnSave_Click()
{
    m_commands->Save();
}

void Main::mnSaveAs_Click()
{
    m_commands->SaveAs();
}

void Main::mnAutoSave_Click()
{
    m_commands->toggleAutoSave();
}

void Main::mnExport_Click()
{
    m_commands->Export();
}

void Main::mnExit_Click()
{
    // Closing the window instead of quitting lets closeEvent prompt, and a refusal keeps the
    // program open.
    close();
}

void Main::mnAbout_Click()
{
    auto *about = new Welcome(Welcome::Mode::About, {}, this);
    // Each click makes a new window; without this, closed ones would pile up as children until the
    // main window goes.
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->show();
}

void Main::mnStatusBar_Click()
{
    // Qt has flipped the tick before triggered arrives, so it already holds the wanted state.
    m_picture4->setVisible(m_mnStatusBar->isChecked());
}

void Main::mnSetBackup_Click()
{
    m_commands->askBackUpData();
}

void Main::mnSetDefault_Click()
{
    m_commands->askSetAsDefault();
}

void Main::mnRestore_Click()
{
    m_commands->askRestoreData();
}

} // namespace moravel
