// SPDX-License-Identifier: GPL-3.0-or-later
#include "datawriter.h"
#include "moravel/version.h"

#include "citydata.h"
#include "fileformat.h"
#include "safewrite.h"
#include "textcodec.h"

#include <QIODevice>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include <sys/mman.h>

namespace moravel {

using namespace fileformat;

namespace {


// A text of many megabytes would otherwise take a page fault every 4 KB as
// it is first written; large pages take one every 2 MB. Only advice: where
// the system gives none, nothing changes.
void adviseLargePages(char *data, qsizetype size)
{
#ifdef MADV_HUGEPAGE
    // The start is rounded up and the end down to 2 MB, so only large pages wholly inside the
    // buffer are advised. A buffer of 6 MB at address 3 MB gives 4 MB to 8 MB.
    constexpr quintptr large = quintptr(2) << 20;
    const quintptr begin = (quintptr(data) + large - 1) & ~(large - 1);
    const quintptr end = (quintptr(data) + quintptr(size)) & ~(large - 1);
    // A buffer that holds no whole aligned page ends up with end at or below begin, and the
    // unsigned difference would wrap.
    if (end > begin)
        ::madvise(reinterpret_cast<void *>(begin), size_t(end - begin), MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

// Appends lines to a byte buffer in one encoding; remembers whether some
// text had no byte in Windows-1251.
class Out
{
public:
    // With a sink the buffer is a window that is emptied as lines are finished, and expectedSize
    // is ignored; without one it holds the whole text until take().
    explicit Out(TextCodec::Encoding encoding, qsizetype expectedSize, QIODevice *sink = nullptr)
        : m_encoding(encoding), m_sink(sink)
    {
        // Flushing waits for a line end, so the extra quarter of a chunk takes the line that
        // crosses the 1 MB mark, usually without growing the buffer.
        m_buffer.resize(sink ? kChunk + kChunk / 4 : expectedSize);
        adviseLargePages(m_buffer.data(), m_buffer.size());
        if (encoding == TextCodec::Utf8)
            raw("\xEF\xBB\xBF", 3);
    }

    // Markup and other ASCII, whose bytes are the same in both encodings:
    // copied as they are.
    template <size_t N>
    Out &ascii(const char (&bytes)[N])
    {
        // N counts the closing NUL of the literal, which must not reach the file.
        raw(bytes, qsizetype(N - 1));
        return *this;
    }
    Out &ascii(const char *bytes)
    {
        raw(bytes, qsizetype(std::strlen(bytes)));
        return *this;
    }
    Out &text(QStringView s)
    {
        if (m_encoding == TextCodec::Utf8) {
            // ASCII text is its own UTF-8: straight into the buffer. Any
            // other goes through Qt's encoder, which owns the rules for
            // lone surrogates.
            char *dst = room(s.size());
            // The bytes copied here do not count until m_size moves. If a later character is not
            // ASCII, m_size is still at the start of the text, and the encoder's output overwrites
            // the partial copy.
            qsizetype i = 0;
            for (; i < s.size() && s[i].unicode() < 0x80; ++i)
                dst[i] = char(s[i].unicode());
            if (i == s.size()) {
                m_size += s.size();
            } else {
                const QByteArray utf8 = s.toUtf8();
                raw(utf8.constData(), utf8.size());
            }
        } else {
            // One byte is counted for each UTF-16 unit, even when the encoder reports a loss. The
            // flag stays set, and the caller decides at the end whether to throw the text away.
            if (!TextCodec::encodeCp1251(s, room(s.size())))
                m_lossy = true;
            m_size += s.size();
        }
        return *this;
    }
    // Text with every "&" written as `amp`.
    Out &text(QStringView s, QStringView amp)
    {
        // Writes the pieces between the ampersands with amp after each but the last: "A&B" with "
        // and " goes out as "A", " and ", "B". A length of -1 takes the rest of the text, so a
        // text without an ampersand is written in one piece.
        for (qsizetype from = 0;;) {
            const qsizetype at = s.indexOf(u'&', from);
            text(s.mid(from, at < 0 ? -1 : at - from));
            if (at < 0)
                return *this;
            text(amp);
            from = at + 1;
        }
    }
    Out &num(qint64 v)
    {
        // The longest qint64, -9223372036854775808, takes 20 characters, so 24 bytes are enough
        // and to_chars cannot run out of room.
        char *dst = room(24);
        m_size += std::to_chars(dst, dst + 24, v).ptr - dst;
        return *this;
    }
    // Positions: the largest whole number not above the value.
    Out &whole(double v)
    {
        // Floor goes down for negative values too: 2.9 gives 2, and -2.5 gives -3.
        const double f = std::floor(v);
        // Below this limit, which is just under 2 to the 53rd, the cast to qint64 is exact. Larger
        // values, infinities and NaN fail the test and go to wholeText, because casting them could
        // be undefined.
        if (std::fabs(f) < 9.0e15)
            return num(qint64(f));
        return text(wholeText(v));
    }
    Out &indent(int n)
    {
        std::memset(room(n), ' ', size_t(n));
        m_size += n;
        return *this;
    }
    void eol()
    {
        // Both bytes must be in the buffer before lineEnded(), which takes 2 off the length for
        // them.
        raw("\r\n", 2);
        lineEnded();
    }

    // Whole lines: indent, <tag>value</tag>. The tags are literals, so
    // their lengths are known here.
    template <size_t N, typename Value>
    void element(int n, const char (&tag)[N], const Value &value)
    {
        element(n, tag, qsizetype(N - 1), value);
    }
    template <typename Value>
    void element(int n, const char *tag, qsizetype tagSize, const Value &value)
    {
        openTag(n, tag, tagSize);
        put(value);
        closeTag(tag, tagSize);
    }
    template <size_t N>
    void wholeElement(int n, const char (&tag)[N], double value)
    {
        openTag(n, tag, qsizetype(N - 1));
        whole(value);
        closeTag(tag, qsizetype(N - 1));
    }
    template <size_t N>
    void tagLine(int n, const char (&tag)[N])
    {
        // The NUL counted in N stands in for one of the two line end bytes: a tag of 5 characters
        // at indent 4 has N = 6 and takes 4 + 6 + 1 = 11 bytes.
        char *dst = room(n + qsizetype(N) + 1);
        std::memset(dst, ' ', size_t(n));
        std::memcpy(dst + n, tag, N - 1);
        std::memcpy(dst + n + N - 1, "\r\n", 2);
        m_size += n + qsizetype(N) + 1;
        lineEnded();
    }
    // Indent and "<tag>" in one step.
    void openTag(int n, const char *tag, qsizetype tagSize)
    {
        // The 2 is for the angle brackets. The line stays open: a value and closeTag() must
        // follow, or the next element joins the same line.
        char *dst = room(n + tagSize + 2);
        std::memset(dst, ' ', size_t(n));
        dst[n] = '<';
        std::memcpy(dst + n + 1, tag, size_t(tagSize));
        dst[n + 1 + tagSize] = '>';
        m_size += n + tagSize + 2;
    }
    // "</tag>" and the line end.
    void closeTag(const char *tag, qsizetype tagSize)
    {
        // The 5 is two bytes before the name, one bracket after it, and CR LF.
        char *dst = room(tagSize + 5);
        dst[0] = '<';
        dst[1] = '/';
        std::memcpy(dst + 2, tag, size_t(tagSize));
        std::memcpy(dst + 2 + tagSize, ">\r\n", 3);
        m_size += tagSize + 5;
        lineEnded();
    }

    bool lossy() const { return m_lossy; }
    // Streaming: the lines still held go to the sink. False when the sink
    // failed, or when the text turned out not to be one the sink may have.
    bool finish()
    {
        // Sends the lines gathered since the last full chunk. Call it once, after the last line:
        // the flags it tests are final only then.
        flush();
        return !m_sinkFailed && !m_lossy && m_tooLong.isEmpty();
    }
    // The first line longer than a reader takes, said for the user; empty
    // when there is none.
    const QString &tooLong() const { return m_tooLong; }
    QByteArray take()
    {
        // The buffer was sized for the room expected, so it is cut to the bytes really written. It
        // is moved out, so nothing may be written to this object afterwards.
        m_buffer.resize(m_size);
        return std::move(m_buffer);
    }

private:
    // Room for n more bytes at the end; the caller advances m_size.
    char *room(qsizetype n)
    {
        // Growth at least doubles the buffer, so many small appends do not each copy it; a single
        // larger need gets exactly its size. The resize may move the data, so a pointer from an
        // earlier call is no longer valid after this one.
        if (m_size + n > m_buffer.size())
            m_buffer.resize(std::max(m_buffer.size() * 2, m_size + n));
        return m_buffer.data() + m_size;
    }
    void raw(const char *bytes, qsizetype n)
    {
        // The source must not lie in m_buffer, since room() may move the buffer before the copy.
        std::memcpy(room(n), bytes, size_t(n));
        m_size += n;
    }
    void lineEnded()
    {
        // Counted before the length check, so the first line is number 1 in the message.
        ++m_lines;
        // The length leaves out CR LF, and a line of exactly kMaxLineBytes passes. Only the first
        // line that is too long is described.
        if (m_size - 2 - m_lineStart > kMaxLineBytes && m_tooLong.isEmpty())
            describeLongLine();
        m_lineStart = m_size;
        // m_lineStart already equals m_size here, so the flush sends everything held and leaves
        // the buffer empty.
        if (m_sink && m_size >= kChunk)
            flush();
    }
    // Whole lines only, so that a line too long is still whole when it is
    // described. Once the text is known to be refused nothing more is
    // written: the writer abandons the file.
    void flush()
    {
        if (!m_sink)
            return;
        // A short write counts as a failure, and the flag is never cleared, so no later chunk is
        // sent after a gap.
        if (!m_sinkFailed && !m_lossy && m_tooLong.isEmpty() && m_lineStart > 0
            && m_sink->write(m_buffer.constData(), m_lineStart) != m_lineStart)
            m_sinkFailed = true;
        // The lines are dropped whether or not they were sent. After a failure or a loss the rest
        // of the document is still produced, and the buffer must not grow with it.
        std::memmove(m_buffer.data(), m_buffer.constData() + m_lineStart, size_t(m_size - m_lineStart));
        m_size -= m_lineStart;
        m_lineStart = 0;
    }
    static constexpr qsizetype kChunk = qsizetype(1) << 20;
    // Its element and the start of its value: enough to find the text.
    void describeLongLine()
    {
        // Works on the line just ended, so it has to run before lineEnded() moves m_lineStart. The
        // end leaves out CR LF.
        const char *p = m_buffer.constData() + m_lineStart;
        const char *end = m_buffer.constData() + m_size - 2;
        // Skips the indent and, on the first line of a UTF-8 text, the byte-order mark.
        while (p < end && *p != '<')
            ++p;
        // The search stops after 40 bytes, so a line without a closing bracket near its start is
        // not scanned to the end. The element name is then empty and the quoted text begins at the
        // opening bracket.
        const char *close = static_cast<const char *>(std::memchr(p, '>', size_t(std::min<qsizetype>(end - p, 40))));
        const QString tag = close ? QString::fromLatin1(p + 1, close - p - 1) : QString();
        const char *value = close ? close + 1 : p;
        qsizetype n = std::min<qsizetype>(end - value, 40);
        // A whole character of UTF-8 only.
        while (m_encoding == TextCodec::Utf8 && n > 0 && n < end - value && (quint8(value[n]) & 0xC0) == 0x80)
            --n;
        // One arg() call fills all five places at once, so a percent sign and digit in the quoted
        // text are not taken for a place. The text being set is also the mark that stops flush()
        // from writing.
        m_tooLong = QStringLiteral("line %1, element <%2>, would be %3 bytes long, and a line of a data file "
                                   "holds at most %4: shorten the text that begins \"%5\"")
                            .arg(QString::number(m_lines), tag, QString::number(m_size - 2 - m_lineStart),
                                 QString::number(kMaxLineBytes), TextCodec::decode(value, n, m_encoding));
    }

    // These overloads let element() take text or numbers. An int needs its own: it converts
    // equally well to qint64 and qint16, and the call would be ambiguous.
    void put(QStringView s) { text(s); }
    void put(const QString &s) { text(s); }
    void put(qint64 v) { num(v); }
    void put(int v) { num(v); }
    void put(qint16 v) { num(v); }

    // The size of m_buffer is the room there is; m_size is how much of it is written. Bytes past
    // m_size mean nothing.
    QByteArray m_buffer;
    qsizetype m_size = 0;
    TextCodec::Encoding m_encoding;
    QIODevice *m_sink;
    bool m_sinkFailed = false;
    bool m_lossy = false;
    // An offset in the buffer, not in the file: flush() sets it back to 0.
    qsizetype m_lineStart = 0;
    int m_lines = 0;
    QString m_tooLong;
};


// Written "if set": something besides blanks.
bool isSet(QStringView s)
{
    // An empty text has no character to find and counts as not set.
    for (QChar c : s)
        if (!c.isSpace())
            return true;
    return false;
}

void writeObjects(Out &out, const CityData &doc)
{
    out.tagLine(0, "<Objects>");
    // The record lists here are walked from 1 to upper(), so an empty list has an upper() below 1.
    for (int i = 1; i <= doc.Objects.upper(); ++i) {
        const CityObject &o = doc.Objects[i];
        // An object is left out altogether when it lacks an icon, when either coordinate is 0, or
        // when its text is blank.
        if (!o.hasIcon || o.objx == 0 || o.objy == 0 || !isSet(o.text))
            continue;
        out.tagLine(4, "<object>");
        // The ampersand is replaced by a word with blanks around it here, but by the bare word in
        // desc below.
        out.indent(8).ascii("<text>").text(o.text, u" and ").ascii("</text>").eol();
        if (isSet(o.tag))
            out.element(8, "tag", o.tag);
        if (isSet(o.desc))
            out.indent(8).ascii("<desc>").text(o.desc, u"and").ascii("</desc>").eol();
        if (isSet(o.html))
            out.element(8, "html", o.html);
        if (isSet(o.tel))
            out.element(8, "tel", o.tel);
        if (CityData::UnitCount(o) != 0) {
            out.tagLine(8, "<units>");
            // Goes through every slot up to upper() rather than up to the count. A unit without a
            // title is skipped even if its other fields are set.
            for (int u = 1; u <= o.units.upper(); ++u) {
                const Unit &unit = o.units[u];
                if (!isSet(unit.u_title))
                    continue;
                out.tagLine(12, "<unit>");
                out.element(16, "u_title", unit.u_title);
                if (isSet(unit.u_appt))
                    out.element(16, "u_appt", unit.u_appt);
                if (isSet(unit.u_tel))
                    out.element(16, "u_tel", unit.u_tel);
                if (isSet(unit.u_email))
                    out.element(16, "u_email", unit.u_email);
                if (isSet(unit.u_fax))
                    out.element(16, "u_fax", unit.u_fax);
                out.tagLine(12, "</unit>");
            }
            out.tagLine(8, "</units>");
        }
        if (isSet(o.thum))
            out.element(8, "thum", o.thum);
        // Coordinates are written rounded down: 120.8 becomes 120.
        out.wholeElement(8, "objx", o.objx);
        out.wholeElement(8, "objy", o.objy);
        if (o.special)
            out.element(8, "special", 1);
        for (const QString &image : o.images)
            out.element(8, "images", image);
        out.tagLine(4, "</object>");
    }
    out.tagLine(0, "</Objects>");
}

void writeMatrix(Out &out, const CityData &doc, bool forExport)
{
    static const char *const rTags[6] = {"r1", "r2", "r3", "r4", "r5", "r6"};
    static const char *const sTags[6] = {"s1", "s2", "s3", "s4", "s5", "s6"};
    out.tagLine(0, "<Matrix>");
    // No dot is skipped, even an empty one, because dn is the dot's index in the list and the
    // numbers have to run on without gaps.
    for (int dn = 1; dn <= doc.Matrix.upper(); ++dn) {
        const MatrixDot &dot = doc.Matrix[dn];
        out.tagLine(4, "<dot>");
        out.element(7, "dn", dn);
        out.wholeElement(7, "dx", dot.dx);
        out.wholeElement(7, "dy", dot.dy);
        // The array counts from 0 and the tags from 1: a 5 in r[2] is written as element r3. Zeros
        // are left out.
        for (int k = 0; k < 6; ++k)
            if (dot.r[k] != 0)
                out.element(7, rTags[k], 2, dot.r[k]);
        for (int k = 0; k < 6; ++k)
            if (isSet(dot.s[k])) {
                // Opened and closed by hand rather than with element(), because the export form
                // puts single quotes around the text inside the tag. The 2 is the length of each
                // name in the tables above.
                out.openTag(7, sTags[k], 2);
                if (forExport)
                    out.ascii("'").text(dot.s[k]).ascii("'");
                else
                    out.text(dot.s[k]);
                out.closeTag(sTags[k], 2);
            }
        out.tagLine(4, "</dot>");
    }
    out.tagLine(0, "</Matrix>");
}

void writeStreets(Out &out, const CityData &doc)
{
    out.tagLine(0, "<Streets>");
    for (int i = 1; i <= doc.Streets.upper(); ++i) {
        const Street &s = doc.Streets[i];
        // A street without dots is not written, whatever its name.
        if (s.dots.upper() < 1)
            continue;
        // A street is one line: name, thickness in square brackets, dots in braces. Main with
        // thickness 3 and dots 5, 9 and 12 reads Main[3]{5,9,12}. The line grows with each dot, so
        // a very long street can reach the line limit.
        out.indent(4).ascii("<street>").text(s.name).ascii("[").num(s.thickness).ascii("]{");
        for (int k = 1; k <= s.dots.upper(); ++k) {
            if (k > 1)
                out.ascii(",");
            out.num(s.dots[k]);
        }
        out.ascii("}</street>");
        out.eol();
    }
    out.tagLine(0, "</Streets>");
}

void writeRegions(Out &out, const CityData &doc)
{
    // The count only decides whether there is a block at all; the loop goes by upper() and passes
    // over regions without points.
    if (doc.RegionCount == 0)
        return;
    out.tagLine(0, "<Regions>");
    for (int i = 1; i <= doc.Regions.upper(); ++i) {
        const Region &r = doc.Regions[i];
        if (r.rPoints.upper() < 1)
            continue;
        out.tagLine(4, "<Region>");
        out.element(8, "rTitle", r.rTitle);
        out.element(8, "rColor", r.rColor);
        out.element(8, "rFillStyle", r.rFillStyle);
        out.element(8, "rVisible", CityData::BitOf(r.rVisible));
        out.tagLine(8, "<rPoints>");
        for (int k = 1; k <= r.rPoints.upper(); ++k) {
            out.tagLine(12, "<rPoint>");
            // Points are written as they stand, zeros included, unlike the corners of a route.
            out.element(16, "rPointX", r.rPoints[k].x);
            out.element(16, "rPointY", r.rPoints[k].y);
            out.tagLine(12, "</rPoint>");
        }
        out.tagLine(8, "</rPoints>");
        out.tagLine(4, "</Region>");
    }
    out.tagLine(0, "</Regions>");
}

bool routeHasCorner(const Route &route)
{
    // A corner counts only when both coordinates are nonzero, so (10, 0) does not. The test must
    // match the one in writeRoutes(), or a route could be written with no coordinates.
    for (int k = 1; k <= route.Coordinates.upper(); ++k)
        if (route.Coordinates[k].x != 0 && route.Coordinates[k].y != 0)
            return true;
    return false;
}

void writeRoutes(Out &out, const CityData &doc)
{
    if (doc.RouteCount == 0)
        return;
    out.tagLine(0, "<Routes>");
    // Bounded by both the count and the list, so a count larger than the list does not read past
    // its end.
    for (int i = 1; i <= doc.RouteCount && i <= doc.Routes.upper(); ++i) {
        const Route &r = doc.Routes[i];
        // The title is tested for being empty, not blank: a title made only of spaces keeps the
        // route.
        if (r.RouteTitle.isEmpty() || !routeHasCorner(r))
            continue;
        out.tagLine(4, "<Route>");
        out.element(8, "RouteTitle", r.RouteTitle);
        if (r.RouteNumber != 0)
            out.element(8, "RouteNumber", r.RouteNumber);
        if (isSet(r.RouteDescription))
            out.element(8, "RouteDescription", r.RouteDescription);
        out.element(8, "RouteType", r.RouteType);
        out.element(8, "RouteWidth", r.RouteWidth);
        out.element(8, "RouteColor", r.RouteColor);
        if (r.RouteSpeed != 0)
            out.element(8, "RouteSpeed", singleText(r.RouteSpeed));
        out.tagLine(8, "<Coordinates>");
        for (int k = 1; k <= r.Coordinates.upper(); ++k) {
            const MapPoint &p = r.Coordinates[k];
            // Corners with a zero in either coordinate are dropped one by one: of (10, 20), (0, 5)
            // and (30, 40), the first and the last are written.
            if (p.x == 0 || p.y == 0)
                continue;
            out.element(12, "rX", p.x);
            out.element(12, "rY", p.y);
        }
        out.tagLine(8, "</Coordinates>");
        out.tagLine(4, "</Route>");
    }
    out.tagLine(0, "</Routes>");
}

void writeEvents(Out &out, const CityData &doc)
{
    out.tagLine(0, "<Events>");
    for (int i = 1; i <= doc.Events.upper(); ++i) {
        const CityEvent &e = doc.Events[i];
        // The title decides: without one the event is dropped, even when it has a date, a text or
        // a place.
        if (!isSet(e.e_title))
            continue;
        out.tagLine(4, "<event>");
        out.element(8, "e_date", dayCountText(e.e_date));
        out.element(8, "e_title", e.e_title);
        if (e.e_urgent)
            out.element(8, "e_urgent", 1);
        if (e.e_size != 0)
            out.element(8, "e_size", e.e_size);
        if (e.e_category != 0)
            out.element(8, "e_category", e.e_category);
        if (e.e_mood != 0)
            out.element(8, "e_mood", e.e_mood);
        if (isSet(e.e_description))
            out.element(8, "e_description", e.e_description);
        if (isSet(e.e_focalpoint))
            out.element(8, "e_focalpoint", e.e_focalpoint);
        if (isSet(e.e_place))
            out.element(8, "e_place", e.e_place);
        // The two coordinates are judged separately, so an event may be written with just one of
        // them.
        if (e.e_x != 0)
            out.wholeElement(8, "e_x", e.e_x);
        if (e.e_y != 0)
            out.wholeElement(8, "e_y", e.e_y);
        out.tagLine(4, "</event>");
    }
    out.tagLine(0, "</Events>");
}

void writeTypes(Out &out, const CityData &doc)
{
    out.tagLine(0, "<ObjectTypes>");
    // Types are written without any test, so their order and number in the file are those of the
    // list.
    for (int i = 1; i <= doc.ObjectTypes.upper(); ++i) {
        const ObjectType &t = doc.ObjectTypes[i];
        out.indent(4).ascii("<ObjectType>").text(t.ObjName).ascii("=").text(t.ObjIcon).ascii("</ObjectType>");
        out.eol();
        // This element stands after the type's own and not inside it; only the order of the lines
        // ties the flag to its type.
        out.element(4, "ObjVisible", CityData::BitOf(t.ObjVisible));
    }
    out.tagLine(0, "</ObjectTypes>");
}

void writeOptions(Out &out, const CityData &doc)
{
    out.tagLine(0, "<Options>");
    // The ids are used as the numbers from 0 up, so the enumeration must stay without gaps for the
    // cast to be valid.
    for (int i = 0; i < AllOptionIdCount; ++i) {
        const auto key = OptionId(i);
        // At natural size the block is exactly the one every reader knows.
        if (key == OptionId::Zoom && doc.Options.zoom == 1.0)
            continue;
        out.indent(4).ascii("<option>").text(optionKeyName(key)).ascii("=").text(optionValueText(doc, key)).ascii("</option>");
        out.eol();
    }
    out.tagLine(0, "</Options>");
}

void writeAll(Out &out, const CityData &doc, bool forExport)
{
    // The order of the blocks is fixed here. A save may run this twice, once for each encoding, so
    // the writers take the document as const and leave it as it was. Only the matrix differs in
    // the export form.
    out.tagLine(0, "<Urbexa>");
    out.ascii("<Version>").ascii(product::kDataFileVersion).ascii("</Version>");
    out.eol();
    out.element(0, "CityTitle", doc.CityTitle);
    writeTypes(out, doc);
    writeOptions(out, doc);
    writeObjects(out, doc);
    writeMatrix(out, doc, forExport);
    writeStreets(out, doc);
    writeRegions(out, doc);
    writeRoutes(out, doc);
    writeEvents(out, doc);
    out.tagLine(0, "</Urbexa>");
}

// Room for the whole text, so that the buffer is never moved or copied: the
// markup of each record at its longest and its text at `perChar` bytes a
// character. Pages of the buffer that are never written cost nothing. (An
// "&" written as " and " may still outgrow it; the buffer then grows.)
qsizetype expectedSize(const CityData &doc, qsizetype perChar)
{
    // Text and markup are summed apart because only text grows with the encoding. With 1000
    // characters and 5000 bytes of markup, the result is 6000 at one byte a character and 8000 at
    // three.
    qsizetype chars = doc.CityTitle.size();
    qsizetype markup = 4096 + qsizetype(OptionIdCount) * 64;
    for (int i = 0; i < OptionIdCount; ++i)
        chars += optionValueText(doc, OptionId(i)).size();
    for (int i = 1; i <= doc.ObjectTypes.upper(); ++i) {
        const ObjectType &t = doc.ObjectTypes[i];
        markup += 80;
        chars += t.ObjName.size() + t.ObjIcon.size();
    }
    // Records that the writers will skip are counted too; that only makes the estimate larger.
    for (int i = 1; i <= doc.Objects.upper(); ++i) {
        const CityObject &o = doc.Objects[i];
        markup += 600 + qsizetype(o.images.size()) * 40 + qsizetype(o.units.upper()) * 360;
        chars += o.text.size() + o.tag.size() + o.desc.size() + o.html.size() + o.tel.size() + o.thum.size();
        for (const QString &image : o.images)
            chars += image.size();
        for (int u = 1; u <= o.units.upper(); ++u) {
            const Unit &unit = o.units[u];
            chars += unit.u_title.size() + unit.u_appt.size() + unit.u_tel.size() + unit.u_email.size()
                     + unit.u_fax.size();
        }
    }
    for (int i = 1; i <= doc.Matrix.upper(); ++i) {
        const MatrixDot &dot = doc.Matrix[i];
        markup += 700;
        for (const QString &photo : dot.s)
            chars += photo.size() + 2;  // quoted in the export form
    }
    for (int i = 1; i <= doc.Streets.upper(); ++i) {
        const Street &street = doc.Streets[i];
        // Seven bytes is a comma and the longest 16-bit number, so a street with 100 dots is given
        // 48 + 700 bytes besides its name.
        markup += 48 + qsizetype(street.dots.upper()) * 7;  // ",-32768"
        chars += street.name.size();
    }
    for (int i = 1; i <= doc.Regions.upper(); ++i) {
        const Region &r = doc.Regions[i];
        markup += 400 + qsizetype(r.rPoints.upper()) * 140;
        chars += r.rTitle.size();
    }
    for (int i = 1; i <= doc.Routes.upper(); ++i) {
        const Route &r = doc.Routes[i];
        markup += 560 + qsizetype(r.Coordinates.upper()) * 64;
        chars += r.RouteTitle.size() + r.RouteDescription.size();
    }
    for (int i = 1; i <= doc.Events.upper(); ++i) {
        const CityEvent &e = doc.Events[i];
        markup += 640;
        chars += e.e_title.size() + e.e_description.size() + e.e_focalpoint.size() + e.e_place.size();
    }
    return markup + chars * perChar;
}

} // namespace

QByteArray DataWriter::serialize(const CityData &doc, bool forExport)
{
    return serialize(doc, forExport, nullptr);
}

QByteArray DataWriter::serialize(const CityData &doc, bool forExport, QString *tooLong)
{
    // Whether the code page is enough is known only after the whole document has gone through,
    // since any text in it may hold the character that has no byte.
    Out cp1251(TextCodec::Cp1251, expectedSize(doc, 1));
    writeAll(cp1251, doc, forExport);
    if (!cp1251.lossy()) {
        // Set even when there is nothing to report, so that an old text in the caller's string
        // does not remain.
        if (tooLong)
            *tooLong = cp1251.tooLong();
        return cp1251.take();
    }
    // Some text has no byte in the code page: keep it whole in UTF-8, up to
    // three bytes for each UTF-16 unit.
    Out utf8(TextCodec::Utf8, expectedSize(doc, 3));
    writeAll(utf8, doc, forExport);
    // The line lengths of the first attempt do not matter any more: the same text can be longer in
    // UTF-8, so only this attempt is reported.
    if (tooLong)
        *tooLong = utf8.tooLong();
    return utf8.take();
}

void DataWriter::simulate(Simulation conditions)
{
    SafeWrite::simulate(conditions);
}

bool DataWriter::isReadOnly(const QString &fileName)
{
    return SafeWrite::isReadOnly(fileName);
}

SaveResult DataWriter::write(const CityData &doc, const QString &fileName, bool forExport)
{
    SaveResult result;
    // Checked before anything is produced, so a read-only file gets its own status instead of a
    // failed write.
    if (isReadOnly(fileName)) {
        result.status = SaveResult::ReadOnly;
        result.message = QStringLiteral("The file \"%1\" is read only.").arg(fileName);
        return result;
    }
    // The text goes to the file as it is made. Code page 1251 first; text
    // it has no byte for abandons that file, and the whole is written again
    // in UTF-8. A file the reader would refuse is abandoned too: the one
    // there stays.
    QString tooLong;
    // These two outlive the producer, which fills them by reference. Each attempt overwrites them,
    // so after the second they describe the UTF-8 text.
    bool lossy = false;
    const auto producer = [&](TextCodec::Encoding encoding) {
        // The encoding is captured by value: it is a parameter of the outer lambda and is gone by
        // the time the inner one runs.
        return [&, encoding](QIODevice &device, QString *reason) {
            Out out(encoding, 0, &device);
            writeAll(out, doc, forExport);
            const bool done = out.finish();
            lossy = out.lossy();
            tooLong = out.tooLong();
            // Only a line that is too long gives a reason here; a loss is told through the flag,
            // and leads to the second attempt.
            if (!tooLong.isEmpty())
                *reason = tooLong;
            return done;
        };
    };
    SafeWrite::Error error;
    bool written = SafeWrite::write(fileName, producer(TextCodec::Cp1251), &error, SafeWrite::InPlace::WhenFolderRefuses);
    // Only a loss is worth another attempt, as UTF-8 would not help a sink that fails. When
    // previousLost is set there is no second attempt.
    if (!written && lossy && !error.previousLost)
        written = SafeWrite::write(fileName, producer(TextCodec::Utf8), &error, SafeWrite::InPlace::WhenFolderRefuses);
    if (!written) {
        result.status = SaveResult::Failed;
        // The message about the long line is used only while previousLost is not set; otherwise
        // SafeWrite's own message goes to the user.
        result.message = !tooLong.isEmpty() && !error.previousLost
                             ? QStringLiteral("Cannot write \"%1\": %2.").arg(fileName, tooLong)
                             : error.message;
    }
    return result;
}

} // namespace moravel
