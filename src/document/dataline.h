// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the reader takes a data file apart: the file into lines, a line into
// its element name and value, the name into the record kind and field it
// fills. Everything here runs once per line, so the hot parts are inline.

#include "fileformat.h"
#include "textcodec.h"

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace moravel {

// What an element name means to the reader: the kind of record it belongs
// to and which of that record's fields it fills.
struct RecordKey
{
    static constexpr quint8 kNoRecord = 0xFF;  // not an element of the format
    // A section or container line: it fills nothing, but it is of the format.
    static constexpr quint8 kLayout = 0xFF;
    // Not a line: the place of a run of lines gathered as points.
    static constexpr quint8 kPointRun = 0xFE;

    quint8 record = kNoRecord;  // the record kind's place in the reader's list
    quint8 field = kLayout;     // the record kind's own number for the element
    bool text = false;          // its value is kept as text
    bool keyed = false;         // of text, whose name key (nameKey) is wanted too
    bool known() const { return record != kNoRecord; }
};

// One element name of a record kind, in lower case.
struct KeyRow
{
    std::string_view name;
    quint8 field = RecordKey::kLayout;
    bool text = false;
    bool keyed = false;
};

// Every element name of the format, looked up once per line: open
// addressing over a small index of the names. The multiplier gives every
// name of the format its own slot, so a lookup reads one slot and one name.
class KeyTable
{
public:
    static constexpr qsizetype kMaxNameSize = 23;
    static constexpr size_t kMaxNames = 254;  // the index holds a byte

    // The names of one kind of record, numbered `record`.
    void add(quint8 record, std::span<const KeyRow> rows);

    // The name as written, of any case.
    Q_ALWAYS_INLINE RecordKey find(const char *name, qsizetype size) const
    {
        const Name wanted = nameOf(name, size);
        for (size_t slot = hash(wanted);; slot = (slot + 1) & kMask) {
            const quint8 at = m_index[slot];
            if (at == 0)
                return RecordKey();
            if (m_entries[at - 1].name == wanted)
                return m_entries[at - 1].key;
        }
    }

private:
    // A name of at most 23 bytes, lower-cased and zero-padded into three
    // words, so that hashing and comparing it take a few word operations.
    struct Name
    {
        quint64 words[3] = {0, 0, 0};
        qsizetype size = 0;
        bool operator==(const Name &o) const
        {
            return size == o.size && words[0] == o.words[0] && words[1] == o.words[1] && words[2] == o.words[2];
        }
    };
    static_assert(qsizetype(sizeof(Name::words)) - 1 == kMaxNameSize);

    // The words are put together in registers: stored a byte at a time and
    // read back whole, they would stall on every line.
    Q_ALWAYS_INLINE static Name nameOf(const char *name, qsizetype size)
    {
        auto word = [&](qsizetype from) {
            quint64 w = 0;
            const qsizetype n = std::min<qsizetype>(8, size - from);
            for (qsizetype i = 0; i < n; ++i)
                w |= quint64(quint8(name[from + i])) << (8 * i);
            return w;
        };
        Name k;
        k.size = size;
        k.words[0] = word(0);
        k.words[1] = size > 8 ? word(8) : 0;
        k.words[2] = size > 16 ? word(16) : 0;
        constexpr quint64 ones = 0x0101010101010101ULL;
        constexpr quint64 high = 0x8080808080808080ULL;
        for (quint64 &w : k.words) {
            // Each byte's high bit: at least 'A', and above 'Z', of its low
            // seven bits; only ASCII bytes change.
            const quint64 low7 = w & ~high;
            const quint64 atLeastA = low7 + ones * (0x80 - 'A');
            const quint64 aboveZ = low7 + ones * (0x7F - 'Z');
            const quint64 upper = (atLeastA ^ aboveZ) & ~w & high;
            w |= upper >> 2;
        }
        return k;
    }

    struct Entry
    {
        Name name;
        RecordKey key;
    };
    static constexpr int kBits = 9;
    static constexpr size_t kMask = (size_t(1) << kBits) - 1;
    static size_t hash(const Name &k)
    {
        const quint64 h = (k.words[0] ^ (k.words[1] * 0xC2B2AE3D27D4EB4FULL) ^ (k.words[2] * 0x165667B19E3779F9ULL))
                          * 0x2650A1981174C811ULL;
        return size_t(h >> (64 - kBits));
    }
    quint8 m_index[kMask + 1] = {};
    Entry m_entries[kMaxNames];
    size_t m_count = 0;
};

// One line of a data file, taken apart: `<name>value</name>`, or a name
// alone. The bytes stay where they are; only the value is ever decoded.
struct DataLine
{
    RecordKey key;
    const char *tag = nullptr;
    qsizetype tagSize = 0;
    const char *value = nullptr;
    qsizetype valueSize = 0;
    int line = 0;  // 1-based within its block, when lines are parsed ahead
    // When lines are parsed ahead, the value of an element whose value is
    // text is decoded too: its index in the block's texts, else -1; a keyed
    // one's name key follows it there.
    // A line without key holds kTooLong when it is too long rather than no
    // valid text.
    int text = -1;
    static constexpr int kTooLong = -2;
    // When lines are parsed ahead, a value that is not text is read there
    // as a number too (numberRead), and as a whole number when it is a
    // plain one (fileformat::readPlainWhole, after blanks).
    bool numberRead = false;
    bool plainWhole = false;
    double number = 0;
    qint64 whole = 0;

    // Reads the value as fileformat::number does, and as a plain whole
    // number if it is one.
    void readNumber()
    {
        qsizetype i = 0;
        while (i < valueSize && fileformat::detail::isNumberBlank(value[i]))
            ++i;
        fileformat::detail::PlainWhole plain;
        plainWhole = fileformat::detail::readPlainWhole(value + i, valueSize - i, &plain);
        if (plainWhole) {
            whole = plain.minus ? -plain.magnitude : plain.magnitude;
            number = plain.minus ? -double(plain.magnitude) : double(plain.magnitude);
        } else {
            number = fileformat::number(value, valueSize);
        }
        numberRead = true;
    }

    // False when the line holds no element of the format; *out is then
    // left as it was.
    static bool parse(const KeyTable &keys, const char *p, qsizetype len, DataLine *out);

    // The first c in [p, end), or null. Names and most values are short: a
    // library call would cost more than the bytes it looks at.
    static const char *findByte(const char *p, const char *end, char c)
    {
        for (const char *near = std::min(end, p + 16); p < near; ++p)
            if (*p == c)
                return p;
        return p < end ? static_cast<const char *>(std::memchr(p, c, size_t(end - p))) : nullptr;
    }

private:
    static bool sameBytes(const char *a, const char *b, qsizetype n)
    {
        for (qsizetype i = 0; i < n; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }
    static bool isBlank(char c)
    {
        return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
    }
};

Q_ALWAYS_INLINE bool DataLine::parse(const KeyTable &keys, const char *p, qsizetype len, DataLine *out)
{
    // The markup is ASCII in both encodings, so the element name and the
    // closing tag are found on the bytes; only the value is decoded.
    const char *lineEnd = p + len;
    const char *open = p;
    // Lines are indented by up to sixteen blanks: eight at a time.
    constexpr quint64 blanks = 0x2020202020202020ULL;
    for (quint64 w; lineEnd - open >= 8 && (std::memcpy(&w, open, 8), w == blanks);)
        open += 8;
    while (open < lineEnd && *open == ' ')
        ++open;
    if (open < lineEnd && *open != '<')
        open = static_cast<const char *>(std::memchr(open, '<', lineEnd - open));
    else if (open == lineEnd)
        open = nullptr;
    const char *close = open ? findByte(open + 1, lineEnd, '>') : nullptr;
    const char *tagBegin = close ? open + 1 : p;
    const char *tagEnd = close ? close : lineEnd;

    const char *kb = tagBegin;
    const char *ke = tagEnd;
    while (kb < ke && isBlank(*kb))
        ++kb;
    while (ke > kb && isBlank(ke[-1]))
        --ke;
    const qsizetype klen = ke - kb;
    if (klen <= 0 || klen > KeyTable::kMaxNameSize)
        return false;
    const RecordKey key = keys.find(kb, klen);
    if (!key.known())
        return false;

    const char *valueBegin = p;
    const char *valueEnd = p + len;
    if (close) {
        const qsizetype nameLen = tagEnd - tagBegin;
        for (const char *at = close + 1; at + nameLen + 3 <= lineEnd; ++at) {
            at = findByte(at, lineEnd, '<');
            if (!at || at + nameLen + 3 > lineEnd)
                break;
            if (at[1] == '/' && at[nameLen + 2] == '>' && sameBytes(at + 2, tagBegin, nameLen)) {
                valueBegin = close + 1;
                valueEnd = at;
                break;
            }
        }
    }
    out->key = key;
    out->tag = tagBegin;
    out->tagSize = tagEnd - tagBegin;
    out->value = valueBegin;
    out->valueSize = valueEnd - valueBegin;
    return true;
}

// The first CR or LF in [p, end), or end: one pass for both.
inline const char *findLineEnd(const char *p, const char *end)
{
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
        if (mask)
            return p + __builtin_ctz(unsigned(mask));
    }
#endif
    while (p < end && *p != '\n' && *p != '\r')
        ++p;
    return p;
}

// A line ends at CR LF, LF or CR alone. Calls onLine(p, len) for each
// complete line until it returns false. Unless atEnd, a last line that may
// go on in the next block is left: *consumed tells how far the lines went.
// A line longer than kMaxLineBytes, complete or not, is not looked at past
// that: onTooLong() is called instead, and the walk ends.
template <typename OnLine, typename OnTooLong>
bool forEachLine(const char *data, qsizetype size, bool atEnd, qsizetype *consumed, OnLine onLine,
                 OnTooLong onTooLong)
{
    using fileformat::kMaxLineBytes;
    qsizetype at = 0;
    while (at < size) {
        const qsizetype lineEnd = findLineEnd(data + at, data + std::min(size, at + kMaxLineBytes + 1)) - data;
        if (lineEnd - at > kMaxLineBytes) {
            onTooLong();
            return false;
        }
        // Without the next block, a line that runs to the end, or ends in a
        // CR that may be the first half of CR LF, is not complete.
        const bool cr = lineEnd < size && data[lineEnd] == '\r';
        if (!atEnd && (lineEnd == size || (cr && lineEnd + 1 == size)))
            break;
        qsizetype next = lineEnd + 1;
        if (cr && next < size && data[next] == '\n')
            ++next;
        if (!onLine(data + at, lineEnd - at))
            return false;
        at = next;
    }
    *consumed = std::min(at, size);
    return true;
}

// Follows the lines of UTF-16 or UTF-32 text as it is read: true once the
// current line holds more code units than a line may hold bytes. Each unit
// but a line end is at least one byte of UTF-8, so that line is too long
// for the reader after conversion too.
class WideLineScan
{
public:
    WideLineScan(TextCodec::Form form, qsizetype start);
    bool tooLong(const QByteArray &bytes);

private:
    int m_unit;
    bool m_bigEndian;
    qsizetype m_at;
    qsizetype m_lineUnits = 0;
};

} // namespace moravel
