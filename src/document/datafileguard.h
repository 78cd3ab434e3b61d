// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "datafilelock.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace moravel {

class CityData;
class Platform;

// What keeps the work in the document's data file from being lost to
// another window, another program or a crash: the file's lock (a second
// window opens it read-only), its size and time as last read or written
// here (a change by another program is asked about before it is
// replaced), and whether its recovery file is this run's own. Owned by
// DocumentCommands, which calls it as it opens and writes the file.
class DataFileGuard : public QObject
{
    Q_OBJECT
public:
    // `holdsPartialFile` tells whether the document holds only part of its file.
    DataFileGuard(CityData &doc, Platform &platform, std::function<bool()> holdsPartialFile,
                  QObject *parent = nullptr);
    ~DataFileGuard() override;

    // The same file however it is spelled ("app/./default.morv").
    static bool sameFile(const QString &a, const QString &b);

    // The lock of a file about to be opened: taken, or held by another
    // window and the user chose read-only or declined.
    struct Claim
    {
        std::unique_ptr<DataFileLock> lock;
        bool readOnly = false;
        bool declined = false;
        bool held = false;  // this window holds the file already
    };
    Claim prepare(const QString &file);
    // The document is bound to the claimed file now; the previous lock goes.
    void bind(Claim claim);
    // prepare() and bind() together; false when the user declined.
    bool claim(const QString &file);
    // True when another window holds `file` (Save As must not write over it);
    // else `claim` gets its lock.
    bool heldElsewhere(const QString &file, Claim *claim);
    void openReadOnly();
    bool isReadOnly() const { return m_readOnly; }

    // Remembers the data file as it is now: loaded or written here.
    void stamp();
    // True when the file is as this window left it, or the user agrees to
    // replace what another program wrote (asked with No as the default).
    bool mayReplaceChangedFile();

    bool recoveryWanted() const;
    QString recoveryFile() const;
    // False while the document holds only part of its file and the recovery
    // there was not written by this run.
    bool recoveryReplaceable() const;
    void recoveryWritten(const QString &dataFile);
    // The recovery was taken into the document, or the document is another now.
    void setRecoveryOurs(bool ours) { m_recoveryOurs = ours; }
    // Removes the recovery of `dataFile` (not in a read-only window: that
    // one belongs to the window that has the file).
    void discardRecovery(const QString &dataFile);

signals:
    // A recovery file is about to be removed or moved: a write of it still
    // under way must end first.
    void recoveryEnding();

private:
    struct FileStamp
    {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;
        bool operator==(const FileStamp &) const = default;
    };
    static FileStamp stampOf(const QString &file);
    bool holds(const QString &file) const;

    CityData &m_doc;
    Platform &m_platform;
    std::function<bool()> m_holdsPartialFile;
    std::unique_ptr<DataFileLock> m_lock;
    bool m_readOnly = false;
    QString m_stampedFile;
    FileStamp m_stamp;
    bool m_recoveryOurs = false;
};

} // namespace moravel
