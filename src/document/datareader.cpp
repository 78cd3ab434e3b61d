#include "datareader.h"

#include "citydata.h"
#include "fileformat.h"
#include "namekey.h"
#include "textcodec.h"

#include <QHash>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>
#include <cstring>
#include <iterator>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace moravel {

using namespace fileformat;

namespace {

enum class Key {
    Unknown, ObjectType, ObjVisible, CityTitle, Option, Object, Text, Tag, Desc, Html, Tel, Thum,
    UTitle, UAppt, UTel, UEmail, UFax, ObjX, ObjY, Special, Images, EndObject,
    Dn, Dx, Dy, R1, R2, R3, R4, R5, R6, S1, S2, S3, S4, S5, S6, Street,
    Event, EDate, ETitle, EDescription, EFocalPoint, EPlace, EUrgent, ESize, ECategory, EMood, EX, EY,
    RTitle, RColor, RFillStyle, RVisible, RPoint, RPointX, RPointY, EndRegion,
    Route, RouteTitle, RouteDescription, RouteNumber, RouteWidth, RouteType, RouteColor, RouteSpeed, RX, RY,
    Region,     // opens a region; its closing line adds it
    Structure,  // a section or container line: nothing to do, but it is of the format
};

struct KeyName
{
    std::string_view name;
    Key key;
};

constexpr KeyName kKeys[] = {
        {"objecttype", Key::ObjectType}, {"objvisible", Key::ObjVisible}, {"citytitle", Key::CityTitle},
        {"option", Key::Option}, {"object", Key::Object}, {"text", Key::Text}, {"tag", Key::Tag},
        {"desc", Key::Desc}, {"html", Key::Html}, {"tel", Key::Tel}, {"thum", Key::Thum},
        {"u_title", Key::UTitle}, {"u_appt", Key::UAppt}, {"u_tel", Key::UTel}, {"u_email", Key::UEmail},
        {"u_fax", Key::UFax}, {"objx", Key::ObjX}, {"objy", Key::ObjY}, {"special", Key::Special},
        {"images", Key::Images}, {"/object", Key::EndObject}, {"dn", Key::Dn}, {"dx", Key::Dx}, {"dy", Key::Dy},
        {"r1", Key::R1}, {"r2", Key::R2}, {"r3", Key::R3}, {"r4", Key::R4}, {"r5", Key::R5}, {"r6", Key::R6},
        {"s1", Key::S1}, {"s2", Key::S2}, {"s3", Key::S3}, {"s4", Key::S4}, {"s5", Key::S5}, {"s6", Key::S6},
        {"street", Key::Street}, {"event", Key::Event}, {"e_date", Key::EDate}, {"e_title", Key::ETitle},
        {"e_description", Key::EDescription}, {"e_focalpoint", Key::EFocalPoint}, {"e_place", Key::EPlace},
        {"e_urgent", Key::EUrgent}, {"e_size", Key::ESize}, {"e_category", Key::ECategory},
        {"e_mood", Key::EMood}, {"e_x", Key::EX}, {"e_y", Key::EY}, {"rtitle", Key::RTitle},
        {"rcolor", Key::RColor}, {"rfillstyle", Key::RFillStyle}, {"rvisible", Key::RVisible},
        {"rpoint", Key::RPoint}, {"rpointx", Key::RPointX}, {"rpointy", Key::RPointY},
        {"/region", Key::EndRegion}, {"route", Key::Route}, {"routetitle", Key::RouteTitle},
        {"routedescription", Key::RouteDescription}, {"routenumber", Key::RouteNumber},
        {"routewidth", Key::RouteWidth}, {"routetype", Key::RouteType}, {"routecolor", Key::RouteColor},
        {"routespeed", Key::RouteSpeed}, {"rx", Key::RX}, {"ry", Key::RY}, {"region", Key::Region},
        {"urbexa", Key::Structure}, {"/urbexa", Key::Structure}, {"version", Key::Structure},
        {"objecttypes", Key::Structure}, {"/objecttypes", Key::Structure}, {"options", Key::Structure},
        {"/options", Key::Structure}, {"objects", Key::Structure}, {"/objects", Key::Structure},
        {"units", Key::Structure}, {"/units", Key::Structure}, {"unit", Key::Structure}, {"/unit", Key::Structure},
        {"matrix", Key::Structure}, {"/matrix", Key::Structure}, {"dot", Key::Structure}, {"/dot", Key::Structure},
        {"streets", Key::Structure}, {"/streets", Key::Structure}, {"regions", Key::Structure},
        {"/regions", Key::Structure}, {"rpoints", Key::Structure}, {"/rpoints", Key::Structure},
        {"/rpoint", Key::Structure}, {"routes", Key::Structure}, {"/routes", Key::Structure},
        {"/route", Key::Structure}, {"coordinates", Key::Structure}, {"/coordinates", Key::Structure},
        {"events", Key::Structure}, {"/events", Key::Structure}, {"/event", Key::Structure},
    };

// A name of at most 23 bytes, lower-cased and zero-padded into three words,
// so that hashing and comparing it take a few word operations.
struct KeyBytes
{
    quint64 words[3] = {0, 0, 0};
    qsizetype size = 0;
    bool operator==(const KeyBytes &o) const
    {
        return size == o.size && words[0] == o.words[0] && words[1] == o.words[1] && words[2] == o.words[2];
    }
};
constexpr qsizetype kMaxKeySize = qsizetype(sizeof(KeyBytes::words)) - 1;

// The words are put together in registers: stored a byte at a time and
// read back whole, they would stall on every line.
Q_ALWAYS_INLINE KeyBytes keyBytes(const char *name, qsizetype size)
{
    auto word = [&](qsizetype from) {
        quint64 w = 0;
        const qsizetype n = std::min<qsizetype>(8, size - from);
        for (qsizetype i = 0; i < n; ++i)
            w |= quint64(quint8(name[from + i])) << (8 * i);
        return w;
    };
    KeyBytes k;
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

// Open addressing over a small index of the names: the lookup runs once per
// line. The multiplier gives every name of the format its own slot, so a
// lookup reads one slot and one name.
class KeyTable
{
public:
    KeyTable()
    {
        static_assert(std::size(kKeys) < 255, "the index holds a byte");
        for (size_t i = 0; i < std::size(kKeys); ++i) {
            const KeyName &k = kKeys[i];
            Entry &entry = m_entries[i];
            entry.key = k.key;
            entry.name.size = qsizetype(k.name.size());
            std::memcpy(entry.name.words, k.name.data(), k.name.size());
            size_t slot = hash(entry.name);
            while (m_index[slot] != 0)
                slot = (slot + 1) & kMask;
            m_index[slot] = quint8(i + 1);
        }
    }
    Q_ALWAYS_INLINE Key find(const KeyBytes &name) const
    {
        for (size_t slot = hash(name);; slot = (slot + 1) & kMask) {
            const quint8 at = m_index[slot];
            if (at == 0)
                return Key::Unknown;
            if (m_entries[at - 1].name == name)
                return m_entries[at - 1].key;
        }
    }

private:
    struct Entry
    {
        KeyBytes name;
        Key key = Key::Unknown;
    };
    static constexpr int kBits = 9;
    static constexpr size_t kMask = (size_t(1) << kBits) - 1;
    static size_t hash(const KeyBytes &k)
    {
        const quint64 h = (k.words[0] ^ (k.words[1] * 0xC2B2AE3D27D4EB4FULL) ^ (k.words[2] * 0x165667B19E3779F9ULL))
                          * 0x2650A1981174C811ULL;
        return size_t(h >> (64 - kBits));
    }
    quint8 m_index[kMask + 1] = {};
    Entry m_entries[std::size(kKeys)];
};

const KeyTable &keyTable()
{
    static const KeyTable table;
    return table;
}

// The first CR or LF in [p, end), or end: one pass for both.
const char *findLineEnd(const char *p, const char *end)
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

// The first c in [p, end), or null. Names and most values are short: a
// library call would cost more than the bytes it looks at.
inline const char *findByte(const char *p, const char *end, char c)
{
    for (const char *near = std::min(end, p + 16); p < near; ++p)
        if (*p == c)
            return p;
    return p < end ? static_cast<const char *>(std::memchr(p, c, size_t(end - p))) : nullptr;
}

inline bool sameBytes(const char *a, const char *b, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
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
    WideLineScan(TextCodec::Form form, qsizetype start)
        : m_unit(form == TextCodec::Form::Utf16LE || form == TextCodec::Form::Utf16BE ? 2 : 4),
          m_bigEndian(form == TextCodec::Form::Utf16BE || form == TextCodec::Form::Utf32BE), m_at(start)
    {
    }
    bool tooLong(const QByteArray &bytes)
    {
        for (; m_at + m_unit <= bytes.size(); m_at += m_unit) {
            quint32 unit = 0;
            for (int i = 0; i < m_unit; ++i) {
                const int shift = 8 * (m_bigEndian ? m_unit - 1 - i : i);
                unit |= quint32(quint8(bytes[m_at + i])) << shift;
            }
            if (unit == '\n' || unit == '\r')
                m_lineUnits = 0;
            else if (++m_lineUnits > kMaxLineBytes)
                return true;
        }
        return false;
    }

private:
    int m_unit;
    bool m_bigEndian;
    qsizetype m_at;
    qsizetype m_lineUnits = 0;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

struct ParsedLine
{
    Key key = Key::Unknown;
    const char *tag = nullptr;
    qsizetype tagSize = 0;
    const char *value = nullptr;
    qsizetype valueSize = 0;
    int line = 0;  // 1-based, when lines are parsed ahead
    // When lines are parsed ahead, the value of an element whose value is
    // text is decoded too: its index in the block's texts, else -1.
    // A line without key holds kTooLong when it is too long rather than no
    // valid text.
    int text = -1;
    static constexpr int kTooLong = -2;
};

// Elements whose value is kept as text.
bool holdsText(Key key)
{
    switch (key) {
    case Key::CityTitle: case Key::ObjectType: case Key::Option: case Key::Text: case Key::Tag: case Key::Desc:
    case Key::Html: case Key::Tel: case Key::Thum: case Key::Images: case Key::UTitle: case Key::UAppt:
    case Key::UTel: case Key::UEmail: case Key::UFax: case Key::S1: case Key::S2: case Key::S3: case Key::S4:
    case Key::S5: case Key::S6: case Key::Street: case Key::ETitle: case Key::EDescription: case Key::EFocalPoint:
    case Key::EPlace: case Key::RTitle: case Key::RouteTitle: case Key::RouteDescription:
        return true;
    default:
        return false;
    }
}

inline Key parseLine(const char *p, qsizetype len, ParsedLine *out);

std::atomic<bool> s_oneThread{false};

// One pass over the file's lines; holds the reader's local counters.
class Reader
{
public:
    Reader(CityData &doc, LoadResult &result) : m_doc(doc), m_result(result)
    {
        m_untitled = m_doc.Objects.upper();
    }

    // The whole content at once.
    bool run(const QByteArray &content);
    // The content of a regular file of the given size, read a buffer at a
    // time; false with the reason in the result.
    bool runFile(int fd, qint64 size);

private:
    // The lines of data. Unless atEnd, a last line that may go on in the
    // next block is left: *consumed tells how far the lines went.
    bool lines(const char *data, qsizetype size, bool atEnd, qsizetype *consumed);
    bool finish(qint64 totalBytes);
    void setWide(TextCodec::Form form);
    bool unreadable(const QString &why);
    bool line(const char *p, qsizetype len);
    bool apply(const ParsedLine &parsed, QString *text = nullptr);
    bool act(Key key);
    bool invalidText(int lineNumber);
    bool lineTooLong(int lineNumber);
    // The file's code page or UTF-8 lines, parsed on a second thread a
    // block ahead of the records they fill; the first block is in buffer.
    // Nothing, and buffer as it was, when no thread could be started.
    std::optional<bool> pipeline(int fd, qint64 size, QByteArray &buffer, qsizetype filled, qint64 total,
                                 qsizetype skip, bool atEnd);
    int typeIndex(const QString &name);

    const QString &value()
    {
        if (!m_valueDecoded) {
            m_value = TextCodec::decode(m_valueBytes, m_valueSize, m_encoding);
            m_valueDecoded = true;
        }
        return m_value;
    }
    double num() const { return number(m_valueBytes, m_valueSize); }
    ConvertError locale(double *out)
    {
        // Plain whole numbers, as the writer writes them, need no decoding.
        const char *p = m_valueBytes;
        const char *end = p + m_valueSize;
        const bool negative = p < end && *p == '-';
        if (negative)
            ++p;
        if (p < end && end - p <= 15) {
            qint64 v = 0;
            const char *q = p;
            for (; q < end && *q >= '0' && *q <= '9'; ++q)
                v = v * 10 + (*q - '0');
            if (q == end) {
                *out = negative ? -double(v) : double(v);
                return ConvertError::None;
            }
        }
        return localeNumber(value(), out);
    }

    bool fail(LoadResult::Failure failure, const QString &detail = QString())
    {
        m_result.ok = false;
        m_result.failure = failure;
        m_result.element = quoted(m_tagBytes, m_tagSize, nullptr);
        m_result.detailLength = 0;
        if (!detail.isNull())
            m_result.detail = detail;
        else if (m_valueDecoded)
            m_result.detail = quoted(m_value, &m_result.detailLength);
        else
            m_result.detail = quoted(m_valueBytes, m_valueSize, &m_result.detailLength);
        return false;
    }
    // The start of a text for a message, without decoding the rest of it.
    QString quoted(const char *bytes, qsizetype size, qsizetype *length) const;
    static QString quoted(const QString &text, qsizetype *length);
    bool convert(ConvertError e)
    {
        if (e == ConvertError::TypeMismatch)
            return fail(LoadResult::TypeMismatch);
        if (e == ConvertError::OutOfRange)
            return fail(LoadResult::OutOfRange);
        return true;
    }
    bool before(const char *record) { return fail(LoadResult::FieldBeforeRecord, QString::fromLatin1(record)); }
    bool count(int *counter, const char *what)
    {
        if (*counter >= MaxRecords)
            return fail(LoadResult::TooManyRecords, QStringLiteral("more than %1 %2").arg(MaxRecords).arg(QLatin1String(what)));
        ++*counter;
        return true;
    }

    CityObject *currentObject() { return m_doc.Objects.has(m_doc.ObjectCount) ? &m_doc.Objects[m_doc.ObjectCount] : nullptr; }
    Unit *currentUnit()
    {
        CityObject *o = currentObject();
        return o && o->units.has(m_unit) ? &o->units[m_unit] : nullptr;
    }
    MatrixDot *currentDot() { return m_doc.Matrix.has(m_dots) ? &m_doc.Matrix[m_dots] : nullptr; }
    Route *currentRoute() { return m_doc.Routes.has(m_doc.RouteCount) ? &m_doc.Routes[m_doc.RouteCount] : nullptr; }

    bool single(float *field) { return convert(toSingle(num(), field)); }

    CityData &m_doc;
    LoadResult &m_result;
    TextCodec::Encoding m_encoding = TextCodec::Cp1251;
    // The current line's element name and value as bytes; decoded only when
    // a field needs the text.
    const char *m_tagBytes = nullptr;
    qsizetype m_tagSize = 0;
    const char *m_valueBytes = nullptr;
    qsizetype m_valueSize = 0;
    QString m_value;
    bool m_valueDecoded = false;
    int m_lineNumber = 0;
    int m_unit = 0;
    int m_dots = 0;
    int m_streets = 0;
    int m_routeCorner = 0;
    int m_lastRouteCorners = 1;  // corners of the route before the current one
    int m_regionCorner = 0;
    int m_lastRegionCorners = 1;
    int m_type = 0;
    Region m_region;  // the working region, kept from one region to the next
    bool m_regionOpen = false;  // a <Region> line came since the last </Region>
    bool m_formatLine = false;  // some line so far belongs to the data file format
    bool m_checkUtf8 = false;   // the text claims to be UTF-8 (or was made so)
    const char *m_textName = "UTF-8";  // what the text claims to be, for a refusal
    // How many objects hold each normalised title; most objects are new and
    // untitled at first, so the empty title has its own counter.
    QHash<QString, int> m_titles;
    int m_untitled = 0;
    int &titleCount(const QString &normal) { return normal.isEmpty() ? m_untitled : m_titles[normal]; }
    // Normalised type name -> the first type of that name, built from the
    // types present at the start and kept up to date by this load.
    QHash<QString, int> m_types;
    bool m_typesIndexed = false;
};

namespace {

// Characters of valid UTF-8: every byte that does not go on a character.
qsizetype utf8Characters(const char *p, qsizetype size)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < size; ++i)
        n += (quint8(p[i]) & 0xC0) != 0x80;
    return n;
}

QString cut(QString start, qsizetype length, qsizetype *lengthOut)
{
    if (lengthOut)
        *lengthOut = length;
    return start + QChar(0x2026);
}

} // namespace

QString Reader::quoted(const char *bytes, qsizetype size, qsizetype *length) const
{
    constexpr qsizetype most = LoadResult::kQuotedLength;
    if (m_encoding == TextCodec::Cp1251) {
        // One byte is one character.
        if (size <= most)
            return TextCodec::decode(bytes, size, m_encoding);
        return cut(TextCodec::decode(bytes, most, m_encoding), size, length);
    }
    // The line was checked as UTF-8: the end of its first characters is
    // found on the bytes.
    qsizetype end = 0;
    for (qsizetype characters = 0; end < size; ++end) {
        if ((quint8(bytes[end]) & 0xC0) != 0x80 && characters++ == most)
            break;
    }
    if (end == size)
        return TextCodec::decode(bytes, size, m_encoding);
    return cut(TextCodec::decode(bytes, end, m_encoding), utf8Characters(bytes, size), length);
}

QString Reader::quoted(const QString &text, qsizetype *length)
{
    constexpr qsizetype most = LoadResult::kQuotedLength;
    qsizetype end = 0;
    qsizetype characters = 0;
    for (; end < text.size() && characters < most; ++characters)
        end += text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate() ? 2 : 1;
    if (end == text.size())
        return text;
    for (qsizetype i = end; i < text.size(); ++characters)
        i += text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
    return cut(text.left(end), characters, length);
}

int Reader::typeIndex(const QString &name)
{
    if (!m_typesIndexed) {
        for (int i = 1; i <= m_doc.ObjectTypes.upper(); ++i) {
            const QString normal = nameKey(m_doc.ObjectTypes[i].ObjName);
            if (!m_types.contains(normal))  // the first type of a name is the one found
                m_types.insert(normal, i);
        }
        m_typesIndexed = true;
    }
    return m_types.value(nameKey(name));
}

void Reader::setWide(TextCodec::Form form)
{
    // Wide text is read as UTF-8; a code unit that is no character arrives
    // as a byte UTF-8 refuses.
    const bool utf16 = form == TextCodec::Form::Utf16LE || form == TextCodec::Form::Utf16BE;
    m_textName = utf16 ? "UTF-16" : "UTF-32";
    m_encoding = TextCodec::Utf8;
    m_checkUtf8 = true;
}

bool Reader::run(const QByteArray &content)
{
    qsizetype mark = 0;
    qsizetype consumed = 0;
    const TextCodec::Form form = TextCodec::detectForm(content.constData(), content.size(), &mark);
    if (form == TextCodec::Form::CodePage || form == TextCodec::Form::Utf8Bom) {
        if (form == TextCodec::Form::Utf8Bom) {
            m_encoding = TextCodec::Utf8;
            m_checkUtf8 = true;
        }
        if (!lines(content.constData() + mark, content.size() - mark, true, &consumed))
            return false;
    } else {
        setWide(form);
        const QByteArray utf8 = TextCodec::wideToUtf8(content.constData() + mark, content.size() - mark, form);
        if (!lines(utf8.constData(), utf8.size(), true, &consumed))
            return false;
    }
    return finish(content.size());
}

bool Reader::unreadable(const QString &why)
{
    m_result.ok = false;
    m_result.failure = LoadResult::Unreadable;
    m_result.line = m_lineNumber;
    m_result.detail = why;
    return false;
}

bool Reader::runFile(int fd, qint64 size)
{
    // A block at a time: as fast as mapping the file, without its risk (a
    // mapped file that another program shortens kills the reader with
    // SIGBUS) and without holding the whole file in memory.
    QByteArray buffer(qsizetype(1) << 20, Qt::Uninitialized);
    qsizetype filled = 0;   // bytes in the buffer, the unread tail first
    qint64 total = 0;       // bytes read from the file
    bool started = false;
    qsizetype skip = 0;     // the byte-order mark, at the start
    for (;;) {
        if (filled == buffer.size())
            buffer.resize(buffer.size() * 2);  // a line longer than the buffer
        const ssize_t n = ::read(fd, buffer.data() + filled, size_t(buffer.size() - filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return unreadable(QString::fromLocal8Bit(std::strerror(errno)));
        total += n;
        filled += n;
        const bool atEnd = n == 0;
        // A file whose size changes meanwhile is refused rather than read
        // half old, half new.
        if (total > size || (atEnd && total != size))
            return unreadable(QStringLiteral("it changed while it was being read"));
        if (!started) {
            if (filled < 8 && !atEnd)
                continue;  // enough to tell the encoding
            const TextCodec::Form form = TextCodec::detectForm(buffer.constData(), filled, &skip);
            started = true;
            if (form == TextCodec::Form::Utf8Bom) {
                m_encoding = TextCodec::Utf8;
                m_checkUtf8 = true;
            } else if (form != TextCodec::Form::CodePage) {
                // Wide text is rare: read it whole and convert it. Only a
                // line longer than any ends the read early: its bytes as
                // far as read are enough for the lines to refuse it.
                buffer.resize(filled);
                WideLineScan scan(form, skip);
                bool tooLong = scan.tooLong(buffer);
                while (!tooLong) {
                    char block[65536];
                    const ssize_t m = ::read(fd, block, sizeof block);
                    if (m < 0 && errno == EINTR)
                        continue;
                    if (m < 0)
                        return unreadable(QString::fromLocal8Bit(std::strerror(errno)));
                    if (m == 0)
                        break;
                    buffer.append(block, m);
                    tooLong = scan.tooLong(buffer);
                }
                if (!tooLong && buffer.size() != size)
                    return unreadable(QStringLiteral("it changed while it was being read"));
                setWide(form);
                qsizetype consumed = 0;
                const QByteArray utf8 = TextCodec::wideToUtf8(buffer.constData() + skip, buffer.size() - skip, form);
                return lines(utf8.constData(), utf8.size(), !tooLong, &consumed) && finish(total);
            }
            if (const std::optional<bool> done = pipeline(fd, size, buffer, filled, total, skip, atEnd))
                return *done;
            // No second thread: the lines are read here, as follows.
        }
        qsizetype consumed = 0;
        if (!lines(buffer.constData() + skip, filled - skip, atEnd, &consumed))
            return false;
        if (atEnd)
            return finish(total);
        consumed += skip;
        skip = 0;
        std::memmove(buffer.data(), buffer.constData() + consumed, size_t(filled - consumed));
        filled -= consumed;
    }
}

// Two threads share the work of a file read. This one fills the records,
// line by line, exactly as a sequential read; the other reads the blocks,
// splits them into lines and parses each line's element ahead of it. A
// block goes from the one to the other with its parsed lines; the first
// failure in line order ends the load, whatever the other has done past
// it, so the result is the same as a read on one thread.
std::optional<bool> Reader::pipeline(int fd, qint64 size, QByteArray &buffer, qsizetype filled, qint64 total,
                                     qsizetype skip, bool atEnd)
{
    struct Block
    {
        QByteArray bytes;
        std::vector<ParsedLine> lines;  // the element lines; a last one without key is no valid text
        std::vector<QString> texts;     // their values that are text, decoded
        enum End { More, Done, InvalidText, Unreadable } end = More;
        int lineCount = 0;  // lines of the file up to the end of this block
        qint64 total = 0;   // bytes read up to here
        QString why;        // for Unreadable
    };
    // Three blocks: one being filled, one waiting, one being applied.
    Block blocks[3];
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Block *> ready;
    std::vector<Block *> spare = {&blocks[1], &blocks[2]};
    bool stop = false;
    blocks[0].bytes = std::move(buffer);

    auto takeSpare = [&]() -> Block * {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return stop || !spare.empty(); });
        if (stop)
            return nullptr;
        Block *b = spare.back();
        spare.pop_back();
        return b;
    };
    auto hand = [&](Block *b) {
        {
            std::lock_guard lock(mutex);
            ready.push_back(b);
        }
        changed.notify_all();
    };

    const bool checkUtf8 = m_checkUtf8;
    const TextCodec::Encoding encoding = m_encoding;
    auto parser = [&, fd, size, filled, total, skip, atEnd]() mutable {
        Block *block = &blocks[0];
        int lineNumber = 0;
        for (;;) {
            block->lines.clear();
            block->texts.clear();
            qsizetype consumed = 0;
            const bool valid = forEachLine(block->bytes.constData() + skip, filled - skip, atEnd, &consumed,
                                           [&](const char *p, qsizetype len) {
                                               ++lineNumber;
                                               ParsedLine parsed;
                                               parsed.line = lineNumber;
                                               if (checkUtf8 && !TextCodec::isValidUtf8(p, len)) {
                                                   block->lines.push_back(parsed);
                                                   return false;
                                               }
                                               if (parseLine(p, len, &parsed) == Key::Unknown)
                                                   return true;
                                               // Text is decoded here too, off the thread that
                                               // fills the records.
                                               if (holdsText(parsed.key)) {
                                                   parsed.text = int(block->texts.size());
                                                   block->texts.push_back(
                                                           TextCodec::decode(parsed.value, parsed.valueSize, encoding));
                                               }
                                               block->lines.push_back(parsed);
                                               return true;
                                           },
                                           [&] {
                                               ParsedLine parsed;
                                               parsed.line = ++lineNumber;
                                               parsed.text = ParsedLine::kTooLong;
                                               block->lines.push_back(parsed);
                                           });
            block->lineCount = lineNumber;
            block->total = total;
            block->end = !valid ? Block::InvalidText : atEnd ? Block::Done : Block::More;
            if (block->end != Block::More) {
                hand(block);
                return;
            }
            // The unread tail starts the next block.
            Block *next = takeSpare();
            if (!next) {
                hand(block);  // only to keep every block accounted for
                return;
            }
            consumed += skip;
            skip = 0;
            if (next->bytes.size() < block->bytes.size())
                next->bytes.resize(block->bytes.size());
            std::memcpy(next->bytes.data(), block->bytes.constData() + consumed, size_t(filled - consumed));
            filled -= consumed;
            hand(block);
            block = next;
            for (;;) {
                if (filled == block->bytes.size())
                    block->bytes.resize(block->bytes.size() * 2);  // a line longer than the buffer
                const ssize_t n = ::read(fd, block->bytes.data() + filled, size_t(block->bytes.size() - filled));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    block->why = QString::fromLocal8Bit(std::strerror(errno));
                else {
                    total += n;
                    filled += n;
                    atEnd = n == 0;
                    // A file whose size changes meanwhile is refused rather
                    // than read half old, half new.
                    if (total > size || (atEnd && total != size))
                        block->why = QStringLiteral("it changed while it was being read");
                }
                if (!block->why.isNull()) {
                    block->lines.clear();
                    block->lineCount = lineNumber;
                    block->end = Block::Unreadable;
                    hand(block);
                    return;
                }
                break;
            }
        }
    };

    std::thread thread;
    try {
        if (s_oneThread)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        thread = std::thread(parser);
    } catch (const std::system_error &) {
        buffer = std::move(blocks[0].bytes);
        return std::nullopt;
    }
    struct Joiner
    {
        std::thread &thread;
        std::mutex &mutex;
        std::condition_variable &changed;
        bool &stop;
        ~Joiner()
        {
            {
                std::lock_guard lock(mutex);
                stop = true;
            }
            changed.notify_all();
            thread.join();
        }
    } joiner{thread, mutex, changed, stop};

    for (;;) {
        Block *block = nullptr;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return !ready.empty(); });
            block = ready.front();
            ready.pop_front();
        }
        for (const ParsedLine &parsed : block->lines) {
            m_lineNumber = parsed.line;
            if (parsed.key == Key::Unknown)
                return parsed.text == ParsedLine::kTooLong ? lineTooLong(parsed.line) : invalidText(parsed.line);
            if (!apply(parsed, parsed.text >= 0 ? &block->texts[size_t(parsed.text)] : nullptr)) {
                m_result.line = parsed.line;
                return false;
            }
        }
        m_lineNumber = block->lineCount;
        switch (block->end) {
        case Block::Done:
            return finish(block->total);
        case Block::Unreadable:
            return unreadable(block->why);
        case Block::InvalidText:  // its last line refused it above
        case Block::More:
            break;
        }
        {
            std::lock_guard lock(mutex);
            spare.push_back(block);
        }
        changed.notify_all();
    }
}

bool Reader::finish(qint64 totalBytes)
{
    // A picture or any other file opened by mistake must not load as an
    // empty city, or the next save would replace it.
    if (totalBytes > 0 && !m_formatLine) {
        m_result.ok = false;
        m_result.failure = LoadResult::NotDataFile;
        m_result.line = 1;
        m_result.element.clear();
        m_result.detail.clear();
        return false;
    }
    m_result.dotsRead = m_dots;
    m_result.streetsRead = m_streets;
    return true;
}

bool Reader::lines(const char *data, qsizetype size, bool atEnd, qsizetype *consumed)
{
    return forEachLine(data, size, atEnd, consumed, [this](const char *p, qsizetype len) {
        ++m_lineNumber;
        if (m_checkUtf8 && !TextCodec::isValidUtf8(p, len))
            return invalidText(m_lineNumber);
        if (!line(p, len)) {
            m_result.line = m_lineNumber;
            return false;
        }
        return true;
    }, [this] { lineTooLong(++m_lineNumber); });
}

Q_ALWAYS_INLINE Key parseLine(const char *p, qsizetype len, ParsedLine *out)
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
    if (klen <= 0 || klen > kMaxKeySize)
        return Key::Unknown;
    const Key key = keyTable().find(keyBytes(kb, klen));
    if (key == Key::Unknown)
        return Key::Unknown;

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
    return key;
}

bool Reader::invalidText(int lineNumber)
{
    m_result.ok = false;
    m_result.failure = LoadResult::InvalidText;
    m_result.line = lineNumber;
    m_result.element.clear();
    m_result.detail = QString::fromLatin1(m_textName);
    return false;
}

bool Reader::lineTooLong(int lineNumber)
{
    m_result.ok = false;
    m_result.failure = LoadResult::LineTooLong;
    m_result.line = lineNumber;
    m_result.element.clear();
    m_result.detail.clear();
    return false;
}

bool Reader::line(const char *p, qsizetype len)
{
    ParsedLine parsed;
    if (parseLine(p, len, &parsed) == Key::Unknown)
        return true;
    return apply(parsed);
}

bool Reader::apply(const ParsedLine &parsed, QString *text)
{
    m_formatLine = true;
    m_tagBytes = parsed.tag;
    m_tagSize = parsed.tagSize;
    m_valueBytes = parsed.value;
    m_valueSize = parsed.valueSize;
    m_valueDecoded = text != nullptr;
    if (text)
        m_value = std::move(*text);
    return act(parsed.key);
}

bool Reader::act(Key key)
{
    CityData &d = m_doc;
    switch (key) {
    case Key::Unknown:
    case Key::Structure:
        return true;

    case Key::ObjectType: {
        const QString name = OptionKey(value()).toString();
        if (const int existing = typeIndex(name)) {
            m_type = existing;
        } else if (!name.isEmpty()) {
            if (d.ObjectTypes.upper() >= MaxRecords)
                return fail(LoadResult::TooManyRecords, QStringLiteral("more than %1 object types").arg(MaxRecords));
            ObjectType type;
            type.ObjName = name;
            type.ObjIcon = OptionValue(value()).toString();
            d.ObjectTypes.append(type);
            m_type = d.ObjectTypes.upper();
            m_types.insert(nameKey(name), m_type);
        }
        return true;
    }
    case Key::ObjVisible:
        if (!d.ObjectTypes.has(m_type))
            return true;
        return convert(flagValue(value(), &d.ObjectTypes[m_type].ObjVisible));
    case Key::CityTitle:
        d.CityTitle = value();
        return true;
    case Key::Option: {
        const QStringView optionKey = OptionKey(value());
        if (ApplyOption(d, optionKey, OptionValue(value()))) {
            OptionId k;
            optionKeyFromName(optionKey.trimmed(), &k);
            m_result.appliedOptions.append(k);
        }
        return true;
    }

    case Key::Object:
        if (!count(&d.ObjectCount, "objects"))
            return false;
        if (d.ObjectCount > d.Objects.upper()) {
            d.Objects.resize(d.ObjectCount);
            ++m_untitled;
        }
        m_unit = 0;
        return true;
    case Key::Text: {
        CityObject *o = currentObject();
        if (!o)
            return before("<object>");
        const QString normal = nameKey(value());
        const QString held = nameKey(o->text);
        if (held.isEmpty() && !normal.isEmpty()) {
            // The usual case, a new object's first title: one lookup.
            int &holders = m_titles[normal];
            const bool inUse = holders > 0;
            --m_untitled;
            if (!inUse) {
                ++holders;
                o->text = value();
                return true;
            }
            o->text = value() + QStringLiteral("_copy");
            ++titleCount(nameKey(o->text));
            return true;
        }
        const bool inUse = titleCount(normal) > 0;
        --titleCount(held);
        o->text = inUse ? value() + QStringLiteral("_copy") : value();
        ++titleCount(inUse ? nameKey(o->text) : normal);
        return true;
    }
    case Key::Tag:
    case Key::Desc:
    case Key::Html:
    case Key::Tel:
    case Key::Thum:
    case Key::Images: {
        CityObject *o = currentObject();
        if (!o)
            return before("<object>");
        switch (key) {
        case Key::Tag: o->tag = value(); break;
        case Key::Desc: o->desc = value(); break;
        case Key::Html: o->html = value(); break;
        case Key::Tel: o->tel = value(); break;
        case Key::Thum: o->thum = value(); break;
        default: o->images.append(value()); break;
        }
        return true;
    }
    case Key::UTitle: {
        CityObject *o = currentObject();
        if (!o)
            return before("<object>");
        if (!count(&m_unit, "units in one object"))
            return false;
        o->units.resize(m_unit);
        o->units[m_unit].u_title = value();
        return true;
    }
    case Key::UAppt:
    case Key::UTel:
    case Key::UEmail:
    case Key::UFax: {
        Unit *u = currentUnit();
        if (!u)
            return before("<u_title>");
        (key == Key::UAppt ? u->u_appt : key == Key::UTel ? u->u_tel : key == Key::UEmail ? u->u_email : u->u_fax) = value();
        return true;
    }
    case Key::ObjX:
    case Key::ObjY: {
        CityObject *o = currentObject();
        if (!o)
            return before("<object>");
        double v = 0;
        if (!convert(locale(&v)))
            return false;
        return convert(toSingle(v, key == Key::ObjX ? &o->objx : &o->objy));
    }
    case Key::Special: {
        CityObject *o = currentObject();
        if (!o)
            return before("<object>");
        return convert(flagValue(value(), &o->special));
    }
    case Key::EndObject:
        if (CityObject *o = currentObject())
            o->hasIcon = true;
        return true;

    case Key::Dn:
        if (!count(&m_dots, "dots"))
            return false;
        if (m_dots > d.Matrix.upper())
            d.Matrix.resize(m_dots);
        return true;
    case Key::Dx:
    case Key::Dy: {
        MatrixDot *dot = currentDot();
        if (!dot)
            return before("<dn>");
        return single(key == Key::Dx ? &dot->dx : &dot->dy);
    }
    case Key::R1: case Key::R2: case Key::R3: case Key::R4: case Key::R5: case Key::R6: {
        MatrixDot *dot = currentDot();
        if (!dot)
            return before("<dn>");
        return convert(int16Of(m_valueBytes, m_valueSize, &dot->r[int(key) - int(Key::R1)]));
    }
    case Key::S1: case Key::S2: case Key::S3: case Key::S4: case Key::S5: case Key::S6: {
        MatrixDot *dot = currentDot();
        if (!dot)
            return before("<dn>");
        dot->s[int(key) - int(Key::S1)] = value();
        return true;
    }
    case Key::Street: {
        if (!count(&m_streets, "streets"))
            return false;
        StreetParse parsed = ParseStreet(value());
        if (parsed.missingBracket)
            return fail(LoadResult::MissingBracket);
        if (parsed.tooManyDots)
            return fail(LoadResult::TooManyRecords, QStringLiteral("more than %1 dots in one street").arg(MaxRecords));
        if (!convert(parsed.error))
            return false;
        if (m_streets > d.Streets.upper())
            d.Streets.resize(m_streets);
        d.Streets[m_streets] = std::move(parsed.street);
        return true;
    }

    case Key::Event:
        if (!count(&d.EventCount, "events"))
            return false;
        d.Events.resize(d.EventCount);
        return true;
    case Key::EDate:
        return convert(toDayCount(num(), &d.Events[d.EventCount].e_date));
    case Key::ETitle:
        d.Events[d.EventCount].e_title = value();
        return true;
    case Key::EDescription:
        d.Events[d.EventCount].e_description = value();
        return true;
    case Key::EFocalPoint:
        d.Events[d.EventCount].e_focalpoint = value();
        return true;
    case Key::EPlace:
        d.Events[d.EventCount].e_place = value();
        return true;
    case Key::EUrgent:
        return convert(flagValue(value(), &d.Events[d.EventCount].e_urgent));
    case Key::ESize:
    case Key::ECategory:
    case Key::EMood: {
        double v = 0;
        qint16 whole = 0;
        if (!convert(locale(&v)) || !convert(toInt16(v, &whole)))
            return false;
        CityEvent &e = d.Events[d.EventCount];
        (key == Key::ESize ? e.e_size : key == Key::ECategory ? e.e_category : e.e_mood) = whole;
        return true;
    }
    case Key::EX:
        return single(&d.Events[d.EventCount].e_x);
    case Key::EY:
        return single(&d.Events[d.EventCount].e_y);

    case Key::RTitle:
        m_region.rTitle = value();
        m_lastRegionCorners = std::max(m_region.rPoints.upper(), 1);
        m_regionCorner = 0;
        return true;
    case Key::RColor:
        return convert(int32Of(m_valueBytes, m_valueSize, &m_region.rColor));
    case Key::RFillStyle:
        return convert(int16Of(m_valueBytes, m_valueSize, &m_region.rFillStyle));
    case Key::RVisible:
        m_region.rVisible = num() != 0;
        return true;
    case Key::RPoint:
        if (!count(&m_regionCorner, "corners in one region"))
            return false;
        m_region.rPoints.resize(m_regionCorner);
        // As for routes; the working region's corners are still shared with
        // the region added last, so the room is made after they part.
        if (m_regionCorner == 1 && m_region.rPoints.capacity() < m_lastRegionCorners)
            m_region.rPoints.reserve(m_lastRegionCorners);
        return true;
    case Key::RPointX:
    case Key::RPointY: {
        if (!m_region.rPoints.has(m_regionCorner))
            return before("<rPoint>");
        MapPoint &pt = m_region.rPoints[m_regionCorner];
        return convert(int32Of(m_valueBytes, m_valueSize, key == Key::RPointX ? &pt.x : &pt.y));
    }
    case Key::Region:
        m_regionOpen = true;
        return true;
    case Key::EndRegion:
        // Only a closing line that pairs with an opening one adds a region;
        // a stray one would add the working region again, corners and all.
        if (!m_regionOpen)
            return true;
        m_regionOpen = false;
        if (!m_region.rTitle.isEmpty() && m_region.rPoints.upper() >= 1) {
            if (!count(&d.RegionCount, "regions"))
                return false;
            if (d.RegionCount > d.Regions.upper())
                d.Regions.resize(d.RegionCount);
            d.Regions[d.RegionCount] = m_region;
        }
        return true;

    case Key::Route:
        if (!count(&d.RouteCount, "routes"))
            return false;
        if (d.RouteCount > d.Routes.upper())
            d.Routes.resize(d.RouteCount);
        m_lastRouteCorners = std::max(m_routeCorner, 1);
        m_routeCorner = 0;
        return true;
    case Key::RouteTitle:
    case Key::RouteDescription:
    case Key::RouteNumber:
    case Key::RouteWidth:
    case Key::RouteType:
    case Key::RouteColor:
    case Key::RouteSpeed:
    case Key::RX: {
        Route *r = currentRoute();
        if (!r)
            return before("<Route>");
        switch (key) {
        case Key::RouteTitle: r->RouteTitle = value(); return true;
        case Key::RouteDescription: r->RouteDescription = value(); return true;
        case Key::RouteNumber: return convert(int16Of(m_valueBytes, m_valueSize, &r->RouteNumber));
        case Key::RouteWidth: return convert(int16Of(m_valueBytes, m_valueSize, &r->RouteWidth));
        case Key::RouteType: return convert(int32Of(m_valueBytes, m_valueSize, &r->RouteType));
        case Key::RouteColor: return convert(int32Of(m_valueBytes, m_valueSize, &r->RouteColor));
        case Key::RouteSpeed: return single(&r->RouteSpeed);
        default: break;
        }
        if (!count(&m_routeCorner, "corners in one route"))
            return false;
        // Routes of a city tend to be alike: room for as many corners as
        // the last one had, so that most never move.
        if (m_routeCorner == 1 && r->Coordinates.capacity() < m_lastRouteCorners)
            r->Coordinates.reserve(m_lastRouteCorners);
        r->Coordinates.resize(m_routeCorner);
        return convert(int32Of(m_valueBytes, m_valueSize, &r->Coordinates[m_routeCorner].x));
    }
    case Key::RY: {
        Route *r = currentRoute();
        if (!r)
            return before("<Route>");
        if (!r->Coordinates.has(m_routeCorner))
            return before("<rX>");
        return convert(int32Of(m_valueBytes, m_valueSize, &r->Coordinates[m_routeCorner].y));
    }
    }
    return true;
}

} // namespace

QString LoadResult::description() const
{
    if (ok)
        return QString();
    const QString where = QStringLiteral("Line %1, element <%2>: ").arg(line).arg(element);
    // Only the start of a long value: its length tells how much more there is.
    const QString value = detailLength > 0 ? QStringLiteral("\"%1\" (%2 characters)").arg(detail, QString::number(detailLength))
                                           : QStringLiteral("\"%1\"").arg(detail);
    switch (failure) {
    case TypeMismatch:
        return where + QStringLiteral("type mismatch: %1 is not a valid value here.").arg(value);
    case OutOfRange:
        return where + QStringLiteral("out of range: %1 does not fit this field.").arg(value);
    case FieldBeforeRecord:
        return where + QStringLiteral("the field comes before the %1 line that opens its record.").arg(detail);
    case MissingBracket:
        return where + QStringLiteral("\"[\" without \"]\" in %1.").arg(value);
    case TooManyRecords:
        return where + QStringLiteral("too many records: %1.").arg(detail);
    case Unreadable:
        return QStringLiteral("The data file cannot be read: %1").arg(detail);
    case NotDataFile:
        return QStringLiteral("Line %1: this is not a data file; not one of its lines belongs to the data file format.").arg(line);
    case InvalidText:
        return QStringLiteral("Line %1: the text is not valid %2.").arg(line).arg(detail);
    case LineTooLong:
        return QStringLiteral("Line %1: the line is longer than any line of a data file (%2 bytes at most).")
                .arg(line)
                .arg(kMaxLineBytes);
    case None:
        break;
    }
    return where + detail;
}

void DataReader::setOneThread(bool on)
{
    s_oneThread = on;
}

LoadResult DataReader::read(CityData &doc, const QByteArray &content)
{
    LoadResult result;
    Reader reader(doc, result);
    reader.run(content);
    return result;
}

LoadResult DataReader::read(CityData &doc, QIODevice *device)
{
    return read(doc, device->readAll());
}

LoadResult DataReader::read(CityData &doc, const QString &fileName)
{
    LoadResult result;
    if (fileName.trimmed().isEmpty()) {
        result.missingFile = true;
        return result;
    }
    auto unreadable = [&](const QString &why) {
        result.ok = false;
        result.failure = LoadResult::Unreadable;
        result.detail = QStringLiteral("%1 (%2)").arg(fileName, why);
        return result;
    };
    auto systemError = [] { return QString::fromLocal8Bit(std::strerror(errno)); };
    auto notRegular = [](const struct stat &st) {
        return S_ISDIR(st.st_mode) ? QStringLiteral("it is a folder") : QStringLiteral("not a regular file");
    };

    const QByteArray native = TextCodec::encodeFileName(fileName);
    struct stat st;
    if (::stat(native.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            result.missingFile = true;
            return result;
        }
        return unreadable(systemError());
    }
    // A FIFO or a device would block or never end.
    if (!S_ISREG(st.st_mode))
        return unreadable(notRegular(st));
    // Non-blocking, so that a FIFO put in the file's place after the check
    // does not wait for a writer; fstat then refuses it.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return unreadable(systemError());
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &st) != 0)
        return unreadable(systemError());
    if (!S_ISREG(st.st_mode))
        return unreadable(notRegular(st));

    Reader reader(doc, result);
    reader.runFile(fd, st.st_size);
    if (result.failure == LoadResult::Unreadable)
        result.detail = QStringLiteral("%1 (%2)").arg(fileName, result.detail);
    return result;
}

} // namespace moravel
