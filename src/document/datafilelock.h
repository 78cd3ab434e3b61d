// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace moravel {

// Marks a data file as open for writing in this program, so that a second
// window on the same file knows. The lock lies in the state folder, named
// from the file's absolute path, and not beside the file: a folder the user
// may not write (a shared city) is locked too. A lock left by a process that
// is gone is taken over. Owned by DocumentCommands for as long as the
// document is bound to the file.
class DataFileLock
{
public:
    enum class Result { Locked, HeldElsewhere, Unavailable };

    explicit DataFileLock(const QString &dataFile);
    ~DataFileLock();
    DataFileLock(const DataFileLock &) = delete;
    DataFileLock &operator=(const DataFileLock &) = delete;

    const QString &dataFile() const { return m_dataFile; }
    // Unavailable when the state folder cannot be made: the file opens
    // unguarded rather than not at all.
    Result tryLock();
    bool isLocked() const;
    void unlock();

    // Who holds the lock, for a message: "process 1234 (moravel) on host
    // box"; empty when the lock tells nothing.
    QString holder() const;

private:
    QString m_dataFile;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace moravel
