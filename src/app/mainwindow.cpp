#include "mainwindow.h"

#include "app/documentcommands.h"
#include "app/mapsurface.h"
#include "app/welcome.h"
#include "app/windowoptions.h"
#include "document/citydata.h"
#include "platform/platform.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

namespace moravel {

namespace {
constexpr qint32 kStartColour = 200 | (230 << 8) | (180 << 16);
}

Main::Main(CityData &doc, Platform &platform, QWidget *parent)
    : QMainWindow(parent),
      m_doc(doc),
      m_platform(platform),
      m_commands(std::make_unique<DocumentCommands>(doc, platform)),
      m_windowOptions(std::make_unique<WindowOptions>(doc, platform))
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Urbexa"));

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

    connect(m_commands.get(), &DocumentCommands::optionsRead, this,
            [this](const QList<OptionId> &keys) { m_windowOptions->apply(keys); });
    connect(m_commands.get(), &DocumentCommands::autoSaveChanged, m_mnAutoSave, &QAction::setChecked);
    m_mnSave->setEnabled(m_doc.saveEnabled());
    connect(&m_doc, &CityData::saveEnabledChanged, m_mnSave, &QAction::setEnabled);
    m_doc.setOptionsCollector([this] {
        m_windowOptions->collect();
        if (m_map)
            m_map->collectOptions();
    });
}

Main::~Main()
{
    m_doc.setOptionsCollector({});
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
}

void Main::createStatusBar(QWidget *central)
{
    m_picture4 = new QWidget(central);
    m_picture4->setObjectName(QStringLiteral("Picture4"));
    m_picture4->setFixedHeight(32);
    auto *row = new QHBoxLayout(m_picture4);
    row->setContentsMargins(4, 0, 4, 0);
    m_status = new QLabel(m_picture4);
    m_status->setObjectName(QStringLiteral("status"));
    QFont bold = m_status->font();
    bold.setBold(true);
    bold.setPointSizeF(9.75);
    m_status->setFont(bold);
    m_status->setForegroundRole(QPalette::HighlightedText);
    row->addWidget(m_status, 1);
    m_layout->addWidget(m_picture4);
}

void Main::setMapView(QWidget *view, MapSurface *surface)
{
    m_map = surface;
    m_commands->setMapSurface(surface);
    if (!view || view == m_mapArea)
        return;
    if (m_mapArea) {
        delete m_layout->replaceWidget(m_mapArea, view);  // the replaced item is ours to free
        delete m_mapArea;
    } else {
        m_layout->insertWidget(0, view, 1);
    }
    view->setParent(centralWidget());
    m_layout->setStretchFactor(view, 1);
    view->show();
    m_mapArea = view;
}

void Main::setToolWindow(ViewOptions::Tool tool, QWidget *window, std::function<void()> refreshList)
{
    m_windowOptions->setToolWindow(tool, window);
    m_refreshList[tool] = std::move(refreshList);
}

void Main::startUp(const Launch &launch)
{
    QString folder = launch.appFolder;
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    m_doc.AppFolder = folder;
    m_doc.CityTitle = QStringLiteral("Moravel");
    m_doc.DataFile = DocumentCommands::chooseDataFile(launch.commandLine, m_doc.defaultDataFile());

    if (m_map)
        m_map->prepareCanvas();
    if (launch.registerFileType)
        launch.registerFileType();
    m_platform.setChosenColour(kStartColour);
    if (m_map)
        m_map->Enlarge(250, 80);

    m_doc.TitlesDirection = 0;
    m_commands->load();

    for (const ViewOptions::Tool tool : {ViewOptions::ObjectList, ViewOptions::RouteList, ViewOptions::RegionList}) {
        QWidget *w = m_windowOptions->toolWindow(tool);
        if (w && w->isVisible() && m_refreshList[tool])
            m_refreshList[tool]();
    }
    if (m_map) {
        m_map->setMap(m_doc.MapType);
        m_map->reDraw();
    }
}

void Main::closeEvent(QCloseEvent *event)
{
    if (m_commands->closePrompt())
        event->accept();
    else
        event->ignore();
}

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
    close();
}

void Main::mnAbout_Click()
{
    auto *about = new Welcome(Welcome::Mode::About, {}, this);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->show();
}

void Main::mnStatusBar_Click()
{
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
