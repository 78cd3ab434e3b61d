// SPDX-License-Identifier: GPL-3.0-or-later
#include "datafilelock.h"

#include "statefolder.h"

#include <QLockFile>

namespace moravel {

// Wraps a QLockFile whose name is derived from the data file's path, so windows on one file meet
// at one lock. Without a state folder or a file name m_lock stays null; tryLock() then answers
// Unavailable and holder() an empty text.
DataFileLock::DataFileLock(const QString &dataFile) : m_dataFile(dataFile)
{
    const QString folder = StateFolder::path(QStringLiteral("locks"));
    if (folder.isEmpty() || dataFile.isEmpty())
        return;
    m_lock = std::make_unique<QLockFile>(folder + u'/' + StateFolder::keyFor(dataFile) + QStringLiteral(".lock"));
    // A lock is stale only when its process is gone, however long a window
    // has been open.
    m_lock->setStaleLockTime(0);
}

DataFileLock::~DataFileLock() = default;

DataFileLock::Result DataFileLock::tryLock()
{
    if (!m_lock)
        return Result::Unavailable;
    // Asking again for a lock already held here succeeds without a second attempt on it.
    if (m_lock->isLocked())
        return Result::Locked;
    // A timeout of 0 makes one attempt and does not keep the window waiting.
    if (m_lock->tryLock(0)) {
        StateFolder::restrict(m_lock->fileName());
        return Result::Locked;
    }
    // Only LockFailedError means that someone else has it; other errors, such as missing
    // permission, count as Unavailable.
    return m_lock->error() == QLockFile::LockFailedError ? Result::HeldElsewhere : Result::Unavailable;
}

bool DataFileLock::isLocked() const
{
    return m_lock && m_lock->isLocked();
}

void DataFileLock::unlock()
{
    if (m_lock)
        m_lock->unlock();
}

QString DataFileLock::holder() const
{
    qint64 pid = 0;
    QString host, application;
    if (!m_lock || !m_lock->getLockInfo(&pid, &host, &application))
        return {};
    QString text = QStringLiteral("process %1").arg(pid);
    if (!application.isEmpty())
        text += QStringLiteral(" (%1)").arg(application);
    if (!host.isEmpty())
        text += QStringLiteral(" on %1").arg(host);
    return text;
}

} // namespace moravel
