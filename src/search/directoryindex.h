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
// the lookup splits it. The file's bytes stay, so a row shows the entry as
// written. Made on a worker thread after a load, then only read.
class DirectoryIndex
{
public:
    enum Label : quint8 { Name = 0, Address = 1, Telephone = 2 };

    // Null when the file is missing, unreadable or no regular file (never
    // opened then, as the lookup does).
    static std::shared_ptr<const DirectoryIndex> read(const QString &path);
    explicit DirectoryIndex(QByteArray bytes);

    const TextIndex &index() const { return m_index; }
    int entryCount() const { return int(m_lineStart.size()); }
    // The entry of record `record`, as PhoneLookup::splitLine gives it.
    PhoneEntry entry(int record) const;

    // What the index holds beyond the file's bytes, and those bytes.
    qsizetype memoryBytes() const;
    qsizetype fileBytes() const { return m_bytes.size(); }

private:
    QByteArray m_bytes;
    bool m_utf8 = false;
    std::vector<quint32> m_lineStart;
    std::vector<quint32> m_lineEnd;
    TextIndex m_index;
};

} // namespace moravel
