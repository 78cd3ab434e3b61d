// SPDX-License-Identifier: GPL-3.0-or-later
#include "editsubsystem.h"

#include "undohistorywindow.h"

#include "document/citydata.h"
#include "mapview/mapmode.h"
#include "mapview/mapview.h"
#include "platform/shell.h"
#include "platform/toolwindow.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace moravel {

EditSubsystem::EditSubsystem(CityData &doc, Platform &platform, MapView &map, QObject *parent)
    : QObject(parent), m_doc(doc), m_map(map), m_mapAlive(&map)
{
    m_menu = new QMenu(QStringLiteral("Edit"));
    m_menu->setObjectName(QStringLiteral("mnEdit"));
    m_undo = m_menu->addAction(QStringLiteral("Undo"), this, &EditSubsystem::mnUndo_Click);
    m_undo->setObjectName(QStringLiteral("mnUndo"));
    m_undo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    m_redo = m_menu->addAction(QStringLiteral("Redo"), this, &EditSubsystem::mnRedo_Click);
    m_redo->setObjectName(QStringLiteral("mnRedo"));
    m_redo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    m_menu->addSeparator();
    m_showHistory = new QAction(QStringLiteral("Undo History"), this);
    m_showHistory->setObjectName(QStringLiteral("mnUndoHistory"));
    m_menu->addAction(m_showHistory);
    m_historyTool = new ToolWindow(
        platform, m_showHistory,
        [this] {
            auto *w = new UndoHistoryWindow(m_doc, m_window);
            connect(w, &UndoHistoryWindow::stepChosen, this, &EditSubsystem::goToStep);
            return w;
        },
        this);
    // No key of the data file holds its place; it keeps it while the program runs.
    m_historyTool->setKeepsPlace(true);

    connect(&m_doc, &CityData::historyChanged, this, &EditSubsystem::syncActions);
    // A figure may have been started since the last step: the entries say
    // so while the menu is open. Closed, they stay enabled for the steps
    // there are, so that the shortcuts work again once the figure ends (the
    // commands themselves refuse while it is built).
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        m_menuOpen = true;
        syncActions();
    });
    connect(m_menu, &QMenu::aboutToHide, this, [this] {
        m_menuOpen = false;
        syncActions();
    });
    syncActions();
}

EditSubsystem::~EditSubsystem()
{
    delete m_historyTool;
    delete m_menu.data();
}

void EditSubsystem::attach(Shell &shell)
{
    m_window = shell.window();
    m_menu->setParent(m_window, m_menu->windowFlags());
    shell.addMenuAfterFile(m_menu);
}

bool EditSubsystem::mayChangeStep() const
{
    return !(m_mapAlive && (m_map.drawingModeOn() || m_map.isModeOn(MapModeSlot::ObjectMoving)));
}

void EditSubsystem::mnUndo_Click()
{
    if (mayChangeStep())
        m_doc.Undo();
    syncActions();
}

void EditSubsystem::mnRedo_Click()
{
    if (mayChangeStep())
        m_doc.Redo();
    syncActions();
}

void EditSubsystem::goToStep(int position)
{
    if (mayChangeStep())
        m_doc.goToStep(position);
    // A refused choice puts the window's mark back on the current step.
    if (auto *w = qobject_cast<UndoHistoryWindow *>(m_historyTool->window()))
        w->refill();
    syncActions();
}

void EditSubsystem::syncActions()
{
    const UndoHistory &h = m_doc.history();
    const bool may = !m_menuOpen || mayChangeStep();
    // A step's name holds titles as typed: an "&" in one is no mnemonic.
    const auto shown = [](QString name) { return name.replace(QLatin1Char('&'), QStringLiteral("&&")); };
    m_undo->setText(h.canUndo() ? QStringLiteral("Undo ") + shown(h.undoName()) : QStringLiteral("Undo"));
    m_undo->setEnabled(may && h.canUndo());
    m_redo->setText(h.canRedo() ? QStringLiteral("Redo ") + shown(h.redoName()) : QStringLiteral("Redo"));
    m_redo->setEnabled(may && h.canRedo());
}

} // namespace moravel
