// SPDX-License-Identifier: GPL-3.0-or-later
#include "searchsubsystem.h"

#include "searchpopup.h"

#include "document/citydata.h"
#include "mapview/mapview.h"
#include "platform/shell.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QThread>
#include <QTimer>

namespace moravel {

SearchSubsystem::SearchSubsystem(CityData &doc, MapView &map, QObject *parent)
    : QObject(parent), m_doc(doc), m_map(map), m_mapAlive(&map), m_search(doc), m_idle(new QTimer(this))
{
    // A burst of changes (typing in an editor, a drag) rebuilds once.
    m_idle->setSingleShot(true);
    m_idle->setInterval(300);
    connect(m_idle, &QTimer::timeout, this, &SearchSubsystem::rebuildIfStale);
    // With Auto Save a commit marks nothing modified but records a step or
    // writes the file.
    connect(&m_doc, &CityData::modified, this, &SearchSubsystem::changed);
    connect(&m_doc, &CityData::historyChanged, this, &SearchSubsystem::changed);
    m_searchAction = new QAction(QStringLiteral("Search the City"), this);
    m_searchAction->setObjectName(QStringLiteral("mnSearchCity"));
    m_searchAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::CTRL | Qt::Key_K)});
    m_searchAction->setShortcutContext(Qt::WindowShortcut);
    connect(m_searchAction, &QAction::triggered, this, [this] {
        if (m_field) {
            m_field->setFocus(Qt::ShortcutFocusReason);
            m_field->selectAll();
        }
    });
}

SearchSubsystem::~SearchSubsystem()
{
    // The worker reads into a shared result; it only has to end first.
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
    }
    delete m_popup;
}

SearchPopup *SearchSubsystem::popup() const
{
    return m_popup;
}

void SearchSubsystem::attach(Shell &shell)
{
    shell.addMenuAction(MenuPlace::Tools, m_searchAction);
    m_popup = new SearchPopup(shell.window());
    connect(m_popup, &SearchPopup::hitActivated, this, &SearchSubsystem::go);
}

void SearchSubsystem::afterLoad(const LoadResult &)
{
    closeList(false);
    changed();
    readDirectory();
}

void SearchSubsystem::documentRestored()
{
    // The directory is the same file: only the records changed.
    changed();
}

void SearchSubsystem::beforeWrite()
{
    changed();
}

void SearchSubsystem::changed()
{
    m_stale = true;
    m_idle->start();
}

void SearchSubsystem::rebuildIfStale()
{
    if (!m_stale)
        return;
    m_search.rebuild();
    m_stale = false;
    if (m_popup && m_popup->isVisible())
        refresh();
}

void SearchSubsystem::setField(QLineEdit *field)
{
    if (m_field)
        m_field->removeEventFilter(this);
    m_field = field;
    m_watched = field;
    if (!field)
        return;
    field->installEventFilter(this);
    // Only what the user types opens the list; Find's own use of the box
    // does not.
    connect(field, &QLineEdit::textEdited, this, &SearchSubsystem::refresh);
}

void SearchSubsystem::setGoTo(SearchKind kind, Go go)
{
    m_go[int(kind)] = std::move(go);
}

void SearchSubsystem::readDirectory()
{
    const QString path = m_directoryFile ? m_directoryFile() : QString();
    const int generation = ++m_generation;
    m_search.setDirectory(nullptr, !path.isEmpty());
    m_loading = !path.isEmpty();
    if (path.isEmpty())
        return;
    auto result = std::make_shared<std::shared_ptr<const DirectoryIndex>>();
    QThread *worker = QThread::create([path, result] { *result = DirectoryIndex::read(path); });
    // Owned here, so that a read whose end was never heard (a newer one
    // waited for it) goes with the subsystem.
    worker->setParent(this);
    connect(worker, &QThread::finished, this, [this, worker, result, generation] {
        if (m_worker == worker)
            m_worker = nullptr;
        worker->deleteLater();
        // A later load started another read: this one is out of date.
        if (generation != m_generation)
            return;
        m_loading = false;
        m_search.setDirectory(*result, false);
        if (m_popup && m_popup->isVisible())
            refresh();
        emit directoryReady();
    });
    // One read at a time: an older one ends unheard.
    if (m_worker)
        m_worker->wait();
    m_worker = worker;
    worker->start(QThread::LowPriority);
}

void SearchSubsystem::refresh()
{
    if (!m_field || !m_popup)
        return;
    const QString text = m_field->text();
    if (text.trimmed().isEmpty()) {
        m_popup->hide();
        return;
    }
    // A change not yet indexed is found all the same.
    if (m_stale) {
        m_idle->stop();
        m_search.rebuild();
        m_stale = false;
    }
    m_popup->showResults(m_search.search(text), m_field);
}

void SearchSubsystem::closeList(bool focusMap)
{
    if (m_popup)
        m_popup->hide();
    if (focusMap && m_mapAlive)
        m_map.setFocus(Qt::OtherFocusReason);
}

void SearchSubsystem::go(const SearchHit &hit)
{
    closeList(false);
    if (const Go &go = m_go[int(hit.kind)])
        go(hit);
}

bool SearchSubsystem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_watched || m_field.isNull() || !m_popup)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        m_popup->hide();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const bool open = m_popup->isVisible();
    switch (key->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (!open)
            return false;
        m_popup->moveChoice(key->key() == Qt::Key_Down ? 1 : -1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Without a chosen row the key is the Find box's: Find runs.
        SearchHit hit;
        if (!open || !m_popup->chosen(&hit))
            return false;
        go(hit);
        return true;
    }
    case Qt::Key_Escape:
        closeList(true);
        return true;
    default:
        return false;
    }
}

} // namespace moravel
