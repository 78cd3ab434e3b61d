// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "citysearch.h"

#include "platform/subsystem.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QLineEdit;
class QThread;
class QTimer;

namespace moravel {

class CityData;
class MapView;
class SearchPopup;
class Shell;

// The search over the whole city as the user types in the Find box: the
// pop-up of grouped matches under it, Ctrl+F and Ctrl+K to reach it, and
// the phone directory read into its index on a worker thread after every
// load. The Find box stays the objects' own: Enter with no row chosen and
// the Find button still run Find. Choosing a row calls what the
// composition bound for its kind, each an operation of the subsystem the
// record belongs to. The city's index follows the document: every change,
// load and undo makes it stale and it is rebuilt shortly after, off the
// keystrokes.
class SearchSubsystem : public QObject, public Subsystem
{
    Q_OBJECT
public:
    using Go = std::function<void(const SearchHit &hit)>;

    SearchSubsystem(CityData &doc, MapView &map, QObject *parent = nullptr);
    ~SearchSubsystem() override;

    void attach(Shell &shell) override;
    void afterLoad(const LoadResult &result) override;
    void documentRestored() override;
    void beforeWrite() override;

    // The seams the composition binds: the field typed in, where each kind
    // of row goes, and the directory file to read.
    void setField(QLineEdit *field);
    void setGoTo(SearchKind kind, Go go);
    void setDirectoryFile(std::function<QString()> path) { m_directoryFile = std::move(path); }

    // Ctrl+F, Ctrl+K: the cursor into the field.
    QAction *searchAction() const { return m_searchAction; }
    SearchPopup *popup() const;
    CitySearch &search() { return m_search; }
    // The directory's index is being read.
    bool directoryLoading() const { return m_loading; }

    // The list for the field's text now.
    void refresh();
    // Whether the city's index waits for a rebuild after a change.
    bool stale() const { return m_stale; }
    void go(const SearchHit &hit);

signals:
    // The worker is done (or found no file): the directory can be searched.
    void directoryReady();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readDirectory();
    // The records changed: the index is rebuilt once the program is idle,
    // so that the next keystroke finds it made.
    void changed();
    void rebuildIfStale();
    void closeList(bool focusMap);

    CityData &m_doc;
    MapView &m_map;
    QPointer<MapView> m_mapAlive;
    CitySearch m_search;
    QPointer<QLineEdit> m_field;
    // The field as the object the filter sees: compared without a cast,
    // since it also sees the field's last events while it is destroyed.
    const QObject *m_watched = nullptr;
    QPointer<SearchPopup> m_popup;
    QAction *m_searchAction;
    Go m_go[int(SearchKind::Directory) + 1];
    std::function<QString()> m_directoryFile;
    QPointer<QThread> m_worker;
    QTimer *m_idle;
    int m_generation = 0;
    bool m_loading = false;
    bool m_stale = true;
};

} // namespace moravel
