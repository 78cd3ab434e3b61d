// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "zoompyramid.h"

#include <QList>
#include <QObject>
#include <QRect>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace moravel {

// The halved copies of the canvas a zoomed-out view is painted from, kept
// up to date without holding up the screen: a small changed part is made
// again at once, a large one (a rebuild, a new picture) on a worker thread
// of its own, while the view paints what is not ready yet from the canvas
// itself. The worker gets a copy of the canvas that shares its pixels (a
// drawing on the canvas meanwhile gets pixels of its own, so the worker
// never sees a half-drawn one) and hands back whole levels; a result made
// before everything changed again is dropped. Owned by the map scene; the
// worker is stopped and joined when it goes.
class BackgroundPyramid : public QObject
{
    Q_OBJECT
public:
    explicit BackgroundPyramid(QObject *parent = nullptr);
    ~BackgroundPyramid() override;

    // The canvas changed inside `mapRect` (null: everywhere, or its size).
    void invalidate(const QRect &mapRect = QRect());
    // Starts bringing the copies up to date with `canvas`, unless the
    // worker is at it already; a small part is done before returning.
    void update(const QImage &canvas);
    // Level 1..ZoomPyramid::Levels as it stands, and the map parts where it
    // lags behind a canvas of `canvasSize`.
    const QImage &level(int level) const { return m_shown.image(level); }
    QRegion stale(int level, QSize canvasSize) const { return m_shown.stale(level, canvasSize); }
    bool busy() const { return m_busy; }
    // Every level as a canvas of `canvasSize` shows, and the worker idle.
    bool upToDate(QSize canvasSize) const;
    qint64 heldBytes() const { return m_shown.heldBytes(); }

    // Parts up to this many map pixels are made at once, on the caller's
    // thread: less than a millisecond's work.
    static constexpr qint64 AtOnce = 512 * 512;

signals:
    // The worker is done: its levels are shown, or were dropped as stale.
    void finished();

private:
    struct Job
    {
        quint64 epoch;
        QImage canvas;
        ZoomPyramid pyramid;
    };
    void work();
    void take(quint64 epoch, const ZoomPyramid &made);

    ZoomPyramid m_shown;
    quint64 m_epoch = 0;  // counts changes of the whole canvas
    bool m_busy = false;
    QList<QRect> m_changedMeanwhile;  // while the worker is at it

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Job> m_job;  // waiting for the worker
    bool m_stop = false;
    std::thread m_thread;  // started at the first large part
};

} // namespace moravel
