// SPDX-License-Identifier: GPL-3.0-or-later
#include "directoryindex.h"

#include "searchfold.h"

#include "document/textcodec.h"

#include <array>
#include <cstring>

namespace moravel {

namespace {

// Each byte of Windows-1251 folded, so that an 8-bit line is folded
// without being decoded first.
struct FoldedBytes
{
    // Indexed by the unsigned byte value. An entry can be empty, as for the soft sign, or longer
    // than one byte.
    std::array<QByteArray, 256> of;
    FoldedBytes()
    {
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            of[size_t(b)] = SearchFold::fold(TextCodec::decode(&byte, 1, TextCodec::Cp1251));
        }
    }
};

// The table is built on the first call and only once, even if several threads come here together.
const FoldedBytes &foldedBytes()
{
    static const FoldedBytes table;
    return table;
}

// Replaces the content of `out`, so one buffer can serve line after line. The result must equal
// what SearchFold::append gives for the decoded text, or the words of a query would not match it.
void foldBytes(const char *p, const char *e, QByteArray &out)
{
    const FoldedBytes &t = foldedBytes();
    out.clear();
    for (; p < e; ++p) {
        const unsigned char b = static_cast<unsigned char>(*p);
        // Plain ASCII skips the table: 'A' (0x41) becomes 'a' (0x61). Control characters go
        // through it and come out as blanks.
        if (b >= 0x20 && b < 0x80)
            out += b >= 'A' && b <= 'Z' ? char(b + 0x20) : char(b);
        else
            out += t.of[b];
    }
}

} // namespace

// Passing the path on makes the constructor drop the bytes once they are indexed.
std::shared_ptr<const DirectoryIndex> DirectoryIndex::read(const QString &path)
{
    QByteArray bytes;
    DirectoryStamp stamp;
    if (!PhoneLookup::readDirectory(path, &bytes, &stamp))
        return nullptr;
    return std::make_shared<const DirectoryIndex>(std::move(bytes), path, stamp);
}

DirectoryIndex::DirectoryIndex(QByteArray bytes, const QString &path, const DirectoryStamp &stamp)
    : m_bytes(std::move(bytes)), m_path(path), m_stamp(stamp)
{
    m_utf8 = TextCodec::hasUtf8Bom(m_bytes);
    const char *base = m_bytes.constData();
    // The byte order mark is skipped for reading, but positions still count from `base`, so they
    // are true positions in the file when rows are read again.
    const char *first = base + (m_utf8 ? 3 : 0);
    const char *last = base + m_bytes.size();
    // Estimates from the size alone, to spare regrowth: 1,200,000 bytes ask for 1,350,000, 100,000
    // and 30,000.
    m_index.reserve(m_bytes.size() + m_bytes.size() / 8, m_bytes.size() / 12, m_bytes.size() / 40);
    QByteArray folded;
    PhoneLookup::eachLine(first, last, [&](const char *p, const char *end) {
        const char *c1 = static_cast<const char *>(std::memchr(p, ',', size_t(end - p)));
        if (c1) {
            // Both positions and the index record are added together, so a record number finds its
            // line. They are 32-bit, so the text must stay under 4 GiB.
            m_lineStart.push_back(quint32(p - base));
            m_lineEnd.push_back(quint32(end - base));
            m_index.addRecord();
            if (m_utf8) {
                const PhoneEntry entry = PhoneLookup::splitLine(QString::fromUtf8(p, end - p));
                m_index.addField(Name, entry.name);
                m_index.addField(Address, entry.address);
                m_index.addField(Telephone, entry.telephone);
            } else {
                // Only the first two commas divide the line: "5551,Smith,Elm St 4, flat 2" gives
                // the telephone 5551, the name Smith and the address "Elm St 4, flat 2". Without a
                // second comma the name runs to the end and no address is added.
                const char *name = c1 + 1;
                const char *c2 = static_cast<const char *>(std::memchr(name, ',', size_t(end - name)));
                foldBytes(name, c2 ? c2 : end, folded);
                m_index.addFolded(Name, folded.constData(), folded.size());
                if (c2) {
                    foldBytes(c2 + 1, end, folded);
                    m_index.addFolded(Address, folded.constData(), folded.size());
                }
                foldBytes(p, c1, folded);
                m_index.addFolded(Telephone, folded.constData(), folded.size());
            }
        }
        return false;
    });
    m_index.squeeze();
    m_lineStart.shrink_to_fit();
    m_lineEnd.shrink_to_fit();
    // Must come last, since the lines above are read through pointers into these bytes.
    if (!m_path.isEmpty())
        m_bytes = QByteArray();
}

PhoneEntry DirectoryIndex::entryOf(const char *line, qsizetype size) const
{
    return PhoneLookup::splitLine(m_utf8 ? QString::fromUtf8(line, size) : TextCodec::decode(line, size, TextCodec::Cp1251));
}

// Reads the file for this one record when there is a path; for several rows, one call of entries
// is cheaper.
PhoneEntry DirectoryIndex::entry(int record) const
{
    if (record < 0 || record >= entryCount())
        return {};
    return entries({quint32(record)}).value(0);
}

// The list is as long as `records` and in the same order, whatever happens. A single number out of
// range makes all of its entries empty.
QList<PhoneEntry> DirectoryIndex::entries(const std::vector<quint32> &records) const
{
    QList<PhoneEntry> out(qsizetype(records.size()));
    QList<QPair<qint64, qint64>> parts;
    for (const quint32 r : records) {
        if (r >= m_lineStart.size())
            return QList<PhoneEntry>(qsizetype(records.size()));
        // A start and a length: a line from 100 to 130 gives {100, 30}.
        parts.append({m_lineStart[r], qint64(m_lineEnd[r]) - m_lineStart[r]});
    }
    // An empty path means that the constructor kept the bytes.
    if (m_path.isEmpty()) {
        for (qsizetype i = 0; i < parts.size(); ++i)
            out[i] = entryOf(m_bytes.constData() + parts[i].first, qsizetype(parts[i].second));
        return out;
    }
    QList<QByteArray> lines;
    if (!PhoneLookup::readDirectoryParts(m_path, m_stamp, parts, &lines))
        return out;
    // Line i belongs to part i, so no more lines may come back than were asked for.
    for (qsizetype i = 0; i < lines.size(); ++i)
        out[i] = entryOf(lines[i].constData(), lines[i].size());
    return out;
}

qsizetype DirectoryIndex::memoryBytes() const
{
    return m_index.memoryBytes() + qsizetype((m_lineStart.capacity() + m_lineEnd.capacity()) * sizeof(quint32))
        + m_bytes.capacity() + m_path.capacity() * qsizetype(sizeof(QChar));
}

} // namespace moravel
