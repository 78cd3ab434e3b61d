// SPDX-License-Identifier: GPL-3.0-or-later
#include "textindex.h"

#include "searchfold.h"

#include <algorithm>
#include <cstring>

namespace moravel {

namespace {

// Keeps all text in one flat buffer beside arrays of field starts and labels, and answers queries
// by scanning it with memmem. addRecord() notes where a record's fields begin; addField() and
// addFolded() then append bytes, a zero byte, a start and a label together, so the arrays stay in
// step. search() runs the first word over the whole buffer, maps each hit back to its field and
// record by binary search, and tests the other words only in the records found.
constexpr quint32 kFieldStart = 3;
constexpr quint32 kWordStart = 2;
constexpr quint32 kInside = 1;
constexpr quint32 kBest = kFieldStart;

quint32 placeScore(const char *field, const char *at)
{
    if (at == field)
        return kFieldStart;
    // The byte before lies in the same field, since a hit at the field's start has returned
    // already. The cast keeps bytes above 127 from turning negative.
    return SearchFold::isWordByte(static_cast<unsigned char>(at[-1])) ? kInside : kWordStart;
}

} // namespace

void TextIndex::addRecord()
{
    // A record owns the fields from this number up to the next record's first one; a record
    // without fields has the same number as the next.
    m_recordFirstField.push_back(quint32(m_fieldStart.size()));
}

void TextIndex::addField(quint8 label, QStringView text)
{
    if (text.isEmpty() || m_recordFirstField.empty())
        return;
    const qsizetype start = m_text.size();
    SearchFold::append(text, m_text);
    // A text that folds to nothing gets no field and no zero byte.
    if (m_text.size() == start)
        return;
    m_text += '\0';
    m_fieldStart.push_back(quint32(start));
    m_fieldLabel.push_back(label);
}

void TextIndex::addFolded(quint8 label, const char *folded, qsizetype size)
{
    if (size == 0 || m_recordFirstField.empty())
        return;
    m_fieldStart.push_back(quint32(m_text.size()));
    m_text.append(folded, size);
    m_text += '\0';
    m_fieldLabel.push_back(label);
}

void TextIndex::reserve(qsizetype bytes, qsizetype fields, qsizetype records)
{
    m_text.reserve(bytes);
    m_fieldStart.reserve(size_t(fields));
    m_fieldLabel.reserve(size_t(fields));
    m_recordFirstField.reserve(size_t(records));
}

void TextIndex::squeeze()
{
    m_text.squeeze();
    m_fieldStart.shrink_to_fit();
    m_fieldLabel.shrink_to_fit();
    m_recordFirstField.shrink_to_fit();
}

quint32 TextIndex::fieldEnd(quint32 f) const
{
    // Without its zero byte.
    return (f + 1 < m_fieldStart.size() ? m_fieldStart[f + 1] : quint32(m_text.size())) - 1;
}

// `from` must not lie past the record sought. Empty records are skipped: with first fields 0, 2, 2
// and f = 2 the bound is 3, so the answer is record 2.
quint32 TextIndex::recordOf(size_t f, quint32 from) const
{
    // The last record whose first field is at or before f.
    const auto next = std::upper_bound(m_recordFirstField.begin() + qsizetype(from), m_recordFirstField.end(), quint32(f));
    return quint32(next - m_recordFirstField.begin()) - 1;
}

quint32 TextIndex::fieldScore(const char *field, qsizetype size, const QByteArray &word, bool title)
{
    const char *end = field + size;
    const char *p = field;
    quint32 best = 0;
    while (p < end) {
        const void *hit = memmem(p, size_t(end - p), word.constData(), size_t(word.size()));
        if (!hit)
            break;
        const char *at = static_cast<const char *>(hit);
        best = std::max(best, placeScore(field, at));
        if (best >= kWordStart)
            break;  // a field's start can only be the first occurrence
        // One byte on, not one word, so that overlapping occurrences are tried too.
        p = at + 1;
    }
    // A title gives 6, 4 or 2, another field 3, 2 or 1.
    return title ? best * 2 : best;
}

std::vector<TextIndex::Match> TextIndex::search(const QList<QByteArray> &words) const
{
    std::vector<Match> out;
    if (words.isEmpty() || m_fieldStart.empty())
        return out;

    // The first word over the whole buffer: each occurrence is placed in its
    // field (they come in order), and a field is left once it scored a
    // word's start.
    const QByteArray &first = words.front();
    const char *base = m_text.constData();
    const char *end = base + m_text.size();
    const char *p = base;
    size_t f = 0;
    quint32 record = 0;
    Match current{0, 0, 0};
    bool open = false;
    while (p < end) {
        const void *hit = memmem(p, size_t(end - p), first.constData(), size_t(first.size()));
        if (!hit)
            break;
        const quint32 at = quint32(static_cast<const char *>(hit) - base);
        // With starts 0, 12, 20 and a hit at 14, the first start above 14 is number 2, so the
        // field is 1.
        if (f + 1 < m_fieldStart.size() && m_fieldStart[f + 1] <= at)
            f = size_t(std::upper_bound(m_fieldStart.begin() + qsizetype(f), m_fieldStart.end(), at) - m_fieldStart.begin()) - 1;
        record = recordOf(f, record);
        const quint32 place = placeScore(base + m_fieldStart[f], base + at);
        const quint32 score = m_fieldLabel[f] == 0 ? place * 2 : place;
        // Hits come in buffer order, so a new record number means the current match is complete.
        if (!open || current.record != record) {
            if (open)
                out.push_back(current);
            current = Match{record, score, m_fieldLabel[f]};
            open = true;
        } else if (score > current.score) {
            // On a tie the earlier field keeps the label.
            current.score = score;
            current.label = m_fieldLabel[f];
        }
        // After a word's start the scan jumps past the zero byte to the next field; after a hit
        // inside a word it tries the rest of this field.
        p = place >= kWordStart || place == kBest ? base + fieldEnd(quint32(f)) + 1 : base + at + 1;
    }
    if (open)
        out.push_back(current);

    // Every other word within the records found so far.
    for (qsizetype w = 1; w < words.size(); ++w) {
        const QByteArray &word = words[w];
        size_t kept = 0;
        for (const Match &m : out) {
            const quint32 firstField = m_recordFirstField[m.record];
            const quint32 lastField = m.record + 1 < m_recordFirstField.size() ? m_recordFirstField[m.record + 1]
                                                                               : quint32(m_fieldStart.size());
            quint32 best = 0;
            // Stops at 6, a title's start, which no field can beat.
            for (quint32 g = firstField; g < lastField && best < kBest * 2; ++g) {
                const quint32 s = m_fieldStart[g];
                best = std::max(best, fieldScore(base + s, qsizetype(fieldEnd(g) - s), word, m_fieldLabel[g] == 0));
            }
            // Compacts in place: `kept` never passes the match being read. The scores add up, so a
            // title's start and a word's start in the title give 6 + 4 = 10.
            if (best > 0)
                out[kept++] = Match{m.record, m.score + best, m.label};
        }
        out.resize(kept);
    }
    return out;
}

qsizetype TextIndex::memoryBytes() const
{
    // Counts capacity, not use, so room left from reserve() is included until squeeze().
    return m_text.capacity() + qsizetype(m_fieldStart.capacity() * sizeof(quint32))
        + qsizetype(m_fieldLabel.capacity())
        + qsizetype(m_recordFirstField.capacity() * sizeof(quint32));
}

} // namespace moravel
