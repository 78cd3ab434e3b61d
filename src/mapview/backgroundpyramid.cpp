// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgroundpyramid.h"

#include <QMetaObject>

namespace moravel {

// Shares the making of zoom levels between the caller and a worker thread. update() posts a Job
// under the mutex, work() builds the levels unlocked, and a queued call brings them to take() on
// this object's thread. With callers on that thread too, only m_job and m_stop need the mutex.
BackgroundPyramid::BackgroundPyramid(QObject *parent) : QObject(parent) {}

BackgroundPyramid::~BackgroundPyramid()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_job.reset();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    // A result still on its way is dropped with this object's posted events.
}

void BackgroundPyramid::invalidate(const QRect &mapRect)
{
    // The new epoch makes take() drop a result begun before this change.
    if (mapRect.isNull())
        ++m_epoch;
    m_shown.invalidate(mapRect);
    // take() replaces m_shown whole, so these parts must be marked stale again afterwards.
    if (m_busy)
        m_changedMeanwhile.append(mapRect);
}

bool BackgroundPyramid::upToDate(QSize canvasSize) const
{
    if (m_busy)
        return false;
    for (int level = 1; level <= ZoomPyramid::Levels; ++level)
        if (!m_shown.stale(level, canvasSize).isEmpty())
            return false;
    return true;
}

void BackgroundPyramid::update(const QImage &canvas)
{
    if (m_busy || canvas.isNull())
        return;
    QRegion stale;
    for (int level = 1; level <= ZoomPyramid::Levels; ++level)
        stale += m_shown.stale(level, canvas.size());
    if (stale.isEmpty())
        return;
    qint64 area = 0;
    for (const QRect &r : stale)
        area += qint64(r.width()) * r.height();
    // A stale part of 600 by 400 is 240000 pixels, under the limit of 262144, and is done here.
    // The first build goes to the worker whatever its size.
    if (area <= AtOnce && !m_shown.image(1).isNull()) {
        m_shown.level(ZoomPyramid::Levels, canvas);
        return;
    }
    m_busy = true;
    m_changedMeanwhile.clear();
    {
        std::lock_guard lock(m_mutex);
        m_job = Job{m_epoch, canvas, m_shown};
    }
    if (!m_thread.joinable())
        m_thread = std::thread([this] { work(); });
    m_wake.notify_one();
}

void BackgroundPyramid::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_job.has_value(); });
        if (m_stop)
            return;
        Job job = std::move(*m_job);
        m_job.reset();
        // Unlocked during the long work, so that posting or stopping need not wait for it.
        lock.unlock();
        job.pyramid.level(ZoomPyramid::Levels, job.canvas);
        // Let go of the canvas at once: a drawing on it need not copy it then.
        job.canvas = QImage();
        lock.lock();
        if (m_stop)
            return;
        QMetaObject::invokeMethod(
            this, [this, epoch = job.epoch, made = std::move(job.pyramid)] { take(epoch, made); },
            Qt::QueuedConnection);
    }
}

void BackgroundPyramid::take(quint64 epoch, const ZoomPyramid &made)
{
    m_busy = false;
    // Made from a canvas that has since changed all over: of no use.
    if (epoch == m_epoch) {
        m_shown = made;
        for (const QRect &r : std::as_const(m_changedMeanwhile))
            m_shown.invalidate(r);
    }
    m_changedMeanwhile.clear();
    emit finished();
}

} // namespace moravel
