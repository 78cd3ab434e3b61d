// SPDX-License-Identifier: GPL-3.0-or-later
#include "dataline.h"

namespace moravel {

// Builds the reader's table of element names and watches for overlong lines in UTF-16 and UTF-32
// text. add() stops the program on a name the table cannot hold or already has, so find() can rely
// on short, lower-case, unique names.
void KeyTable::add(quint8 record, std::span<const KeyRow> rows)
{
    if (m_count + rows.size() > kMaxNames)
        qFatal("more element names than the key table holds");
    for (const KeyRow &row : rows) {
        // Lines' names are lower-cased before they are looked up.
        const bool upper = std::any_of(row.name.begin(), row.name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
        if (row.name.empty() || qsizetype(row.name.size()) > kMaxNameSize || upper)
            qFatal("an element name the key table cannot hold");
        Entry &entry = m_entries[m_count];
        entry.key = RecordKey{record, row.field, row.text, row.keyed};
        entry.name.size = qsizetype(row.name.size());
        std::memcpy(entry.name.words, row.name.data(), row.name.size());
        size_t slot = hash(entry.name);
        // Probing wraps from slot 511 to 0. The index stores the entry's number plus one, because
        // 0 marks a free slot.
        for (; m_index[slot] != 0; slot = (slot + 1) & kMask) {
            // A name of two record kinds would be read as the first one's.
            if (m_entries[m_index[slot] - 1].name == entry.name)
                qFatal("an element name is listed twice");
        }
        m_index[slot] = quint8(++m_count);
    }
}

WideLineScan::WideLineScan(TextCodec::Form form, qsizetype start)
    : m_unit(form == TextCodec::Form::Utf16LE || form == TextCodec::Form::Utf16BE ? 2 : 4),
      m_bigEndian(form == TextCodec::Form::Utf16BE || form == TextCodec::Form::Utf32BE), m_at(start)
{
}

bool WideLineScan::tooLong(const QByteArray &bytes)
{
    // m_at and the line's count carry over between calls, so `bytes` must be the same text grown
    // at its end. A unit cut off there waits for the next call.
    for (; m_at + m_unit <= bytes.size(); m_at += m_unit) {
        quint32 unit = 0;
        for (int i = 0; i < m_unit; ++i) {
            // In big-endian UTF-16 a line feed is 00 0A: the shifts are 8 and then 0, which gives
            // 0x0A.
            const int shift = 8 * (m_bigEndian ? m_unit - 1 - i : i);
            unit |= quint32(quint8(bytes[m_at + i])) << shift;
        }
        if (unit == '\n' || unit == '\r')
            m_lineUnits = 0;
        else if (++m_lineUnits > fileformat::kMaxLineBytes)
            return true;
    }
    return false;
}

} // namespace moravel
