// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "textindex.h"

#include "objects/phonelookup.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace moravel {

// The phone directory read once into a search index: each line that has a
// comma is a record (name its title, then address and telephone), split as
// the lookup splits it. Read from a file, only where each line lies stays:
// the rows shown are read again from the file (a few dozen lines), so the
// index is smaller than the texts it finds. Made on a worker thread after
// a load, then only read.
class DirectoryIndex
{
public:
    enum Label : quint8 { Name = 0, Address = 1, Telephone = 2 };

    // Null when the file is missing, unreadable or no regular file (never
    // opened then, as the lookup does).
    static std::shared_ptr<const DirectoryIndex> read(const QString &path);
    // The index of `bytes`; with a `path` they are that file's as `stamp`
    // says and are not kept, otherwise they stay to show the rows.
    explicit DirectoryIndex(QByteArray bytes, const QString &path = QString(), const DirectoryStamp &stamp = {});

    const TextIndex &index() const { return m_index; }
    int entryCount() const { return int(m_lineStart.size()); }
    // The entry of record `record`, as PhoneLookup::splitLine gives it.
    PhoneEntry entry(int record) const;
    // The entries of these records, the file opened once for all; empty
    // entries when it is no regular file any more or not the file indexed.
    QList<PhoneEntry> entries(const std::vector<quint32> &records) const;

    // Everything the index holds in memory, kept bytes included.
    qsizetype memoryBytes() const;

private:
    PhoneEntry entryOf(const char *line, qsizetype size) const;

    QByteArray m_bytes;  // without a file only
    QString m_path;
    DirectoryStamp m_stamp;
    bool m_utf8 = false;
    std::vector<quint32> m_lineStart;
    std::vector<quint32> m_lineEnd;
    TextIndex m_index;
};

} // namespace moravel
