// SPDX-License-Identifier: GPL-3.0-or-later
#include "textcodec.h"

#include <array>
#include <cstring>

namespace moravel {

namespace {

// Windows-1251, bytes 0x80..0xFF. 0x98 has no character in the code page;
// it maps to U+0098 so that such a byte survives a round trip.
constexpr char16_t kHigh[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Reverse table over the Basic Multilingual Plane's low 0x2200 code points,
// which hold every character of the code page.
struct Reverse
{
    std::array<unsigned char, 0x2200> bytes{};  // 0 = no byte (except for U+0000)
    // Both loops index by code point. The largest entry of kHigh is U+2122, so no index reaches
    // 0x2200. For example, kHigh[0x40] is U+0410, so bytes[0x0410] becomes 0xC0.
    Reverse()
    {
        for (int i = 0; i < 0x80; ++i)
            bytes[i] = static_cast<unsigned char>(i);
        for (int i = 0; i < 0x80; ++i)
            bytes[kHigh[i]] = static_cast<unsigned char>(0x80 + i);
    }
};

// Built on the first call, which C++ makes safe between threads, and only read after that.
const Reverse &reverse()
{
    static const Reverse table;
    return table;
}

// Length of the well-formed UTF-8 sequence at p (overlong forms, surrogates
// and code points above U+10FFFF are not), 0 when there is none; the code
// point goes to *cp.
int utf8Sequence(const unsigned char *p, const unsigned char *end, char32_t *cp)
{
    // The first byte is read without a check, so callers must make sure that p is before end.
    const unsigned char b = p[0];
    if (b < 0x80) {
        *cp = b;
        return 1;
    }
    int n = 0;
    // Only four lead bytes narrow this range: after E0 or F0 a lower second byte would be an
    // overlong form, after ED a higher one would give a surrogate, and after F4 a higher one would
    // pass U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    // C0 and C1 could only begin overlong forms of ASCII, so they fall through to the final else,
    // as do stray continuation bytes.
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        if (b == 0xE0)
            low = 0xA0;
        else if (b == 0xED)
            high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0)
            low = 0x90;
        else if (b == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // The length is compared first, so that a sequence cut off at the end is refused before p[1]
    // is read.
    if (end - p < n || p[1] < low || p[1] > high)
        return 0;
    // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For D0 90, 0xD0 gives 0x10, and (0x10 << 6) | 0x10 is U+0410.
    char32_t c = b & (0x7F >> n);
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    *cp = c;
    return n;
}

// Does not check c: a surrogate would be encoded like any other value, so callers sort those out
// first.
void appendUtf8(QByteArray &out, char32_t c)
{
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        out.append(char(0xC0 | (c >> 6)));
        out.append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.append(char(0xE0 | (c >> 12)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    } else {
        out.append(char(0xF0 | (c >> 18)));
        out.append(char(0x80 | ((c >> 12) & 0x3F)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    }
}

bool isSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

} // namespace

bool TextCodec::hasUtf8Bom(const QByteArray &data)
{
    return data.startsWith("\xEF\xBB\xBF");
}

TextCodec::Form TextCodec::detectForm(const char *data, qsizetype size, qsizetype *markSize)
{
    const auto *b = reinterpret_cast<const unsigned char *>(data);
    // The length is passed along because the UTF-32 marks contain NUL bytes, where a C string
    // would end. Input shorter than the mark never matches.
    auto starts = [&](const char *mark, qsizetype n) { return size >= n && std::memcmp(data, mark, size_t(n)) == 0; };
    *markSize = 0;
    if (starts("\xEF\xBB\xBF", 3)) {
        *markSize = 3;
        return Form::Utf8Bom;
    }
    // UTF-32 first: its little-endian mark begins with UTF-16's.
    if (starts("\xFF\xFE\0\0", 4)) {
        *markSize = 4;
        return Form::Utf32LE;
    }
    if (starts("\0\0\xFE\xFF", 4)) {
        *markSize = 4;
        return Form::Utf32BE;
    }
    if (starts("\xFF\xFE", 2)) {
        *markSize = 2;
        return Form::Utf16LE;
    }
    if (starts("\xFE\xFF", 2)) {
        *markSize = 2;
        return Form::Utf16BE;
    }
    // Without a mark: a data file begins with markup or blanks, so NUL bytes
    // beside its first two characters mean wide code units.
    auto ascii = [&](qsizetype i) { return b[i] != 0 && b[i] < 0x80; };
    // "<a" is 3C 00 00 00 61 00 00 00 in little-endian UTF-32 but 3C 00 61 00 in UTF-16. The
    // UTF-16 tests below want a non-zero byte where these want zero, so no input fits both.
    if (size >= 8 && ascii(0) && !b[1] && !b[2] && !b[3] && ascii(4) && !b[5] && !b[6] && !b[7])
        return Form::Utf32LE;
    if (size >= 8 && !b[0] && !b[1] && !b[2] && ascii(3) && !b[4] && !b[5] && !b[6] && ascii(7))
        return Form::Utf32BE;
    if (size >= 4 && ascii(0) && !b[1] && ascii(2) && !b[3])
        return Form::Utf16LE;
    if (size >= 4 && !b[0] && ascii(1) && !b[2] && ascii(3))
        return Form::Utf16BE;
    // Also the answer for empty input and for UTF-8 without a mark: the bytes are not validated
    // here.
    return Form::CodePage;
}

// Every byte given is converted, so a caller that does not want the byte order mark in the result
// has to skip markSize bytes first. Any form other than the three named below is read as
// big-endian UTF-16.
QByteArray TextCodec::wideToUtf8(const char *data, qsizetype size, Form form)
{
    const auto *b = reinterpret_cast<const unsigned char *>(data);
    QByteArray out;
    out.reserve(size);
    // 0xFF occurs nowhere in well-formed UTF-8, so a malformed unit leaves a result that
    // isValidUtf8 rejects instead of being silently replaced.
    const char bad = char(0xFF);
    if (form == Form::Utf32LE || form == Form::Utf32BE) {
        const bool le = form == Form::Utf32LE;
        qsizetype i = 0;
        for (; i + 4 <= size; i += 4) {
            const char32_t c = le ? char32_t(b[i]) | char32_t(b[i + 1]) << 8 | char32_t(b[i + 2]) << 16 | char32_t(b[i + 3]) << 24
                                  : char32_t(b[i + 3]) | char32_t(b[i + 2]) << 8 | char32_t(b[i + 1]) << 16 | char32_t(b[i]) << 24;
            if (c > 0x10FFFF || isSurrogate(c))
                out.append(bad);
            else
                appendUtf8(out, c);
        }
        // One to three bytes left over are a truncated unit and get a single bad byte.
        if (i < size)
            out.append(bad);
        return out;
    }
    const bool le = form == Form::Utf16LE;
    auto unit = [&](qsizetype i) { return le ? char16_t(b[i] | b[i + 1] << 8) : char16_t(b[i] << 8 | b[i + 1]); };
    qsizetype i = 0;
    while (i + 2 <= size) {
        const char16_t u = unit(i);
        i += 2;
        if (u >= 0xD800 && u <= 0xDBFF && i + 2 <= size) {
            const char16_t v = unit(i);
            if (v >= 0xDC00 && v <= 0xDFFF) {
                i += 2;
                // D83D DE00, for example, gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. If the
                // second unit is no low surrogate, i has not moved past it, so it is converted by
                // itself in the next round.
                appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (v - 0xDC00));
                continue;
            }
        }
        if (isSurrogate(u))
            out.append(bad);
        else
            appendUtf8(out, u);
    }
    if (i < size)
        out.append(bad);
    return out;
}

bool TextCodec::isValidUtf8(const char *data, qsizetype size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const auto *end = p + size;
    while (p < end) {
        // Most text is ASCII: eight bytes at a time.
        while (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            // A byte with its top bit set is somewhere in this word. p stays at the start of the
            // word, and the code below steps over one sequence before the fast loop is tried
            // again.
            if (word & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        // The fast loop may have used up the input exactly, and utf8Sequence must not be called at
        // the end.
        if (p == end)
            break;
        char32_t c;
        const int n = utf8Sequence(p, end, &c);
        if (n == 0)
            return false;
        p += n;
    }
    return true;
}

// A name that is not valid UTF-8 still survives the trip through QString: each byte that begins no
// valid sequence becomes a lone low surrogate, such as 0xE9 to U+DCE9, and encodeFileName turns it
// back. Valid UTF-8 never decodes to a lone surrogate, so the two cannot be confused.
QString TextCodec::decodeFileName(const QByteArray &native)
{
    if (isValidUtf8(native.constData(), native.size()))
        return QString::fromUtf8(native);
    const auto *p = reinterpret_cast<const unsigned char *>(native.constData());
    const auto *end = p + native.size();
    QString out;
    out.reserve(native.size());
    while (p < end) {
        char32_t c;
        const int n = utf8Sequence(p, end, &c);
        if (n == 0) {
            out.append(QChar(char16_t(0xDC00 + *p)));
            ++p;
            continue;
        }
        if (c >= 0x10000) {
            out.append(QChar(char16_t(0xD800 + ((c - 0x10000) >> 10))));
            out.append(QChar(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF))));
        } else {
            out.append(QChar(char16_t(c)));
        }
        p += n;
    }
    return out;
}

QByteArray TextCodec::encodeFileName(QStringView name)
{
    bool plain = true;
    for (QChar ch : name)
        if (ch.isSurrogate()) {
            plain = false;
            break;
        }
    // Without surrogates there are neither escaped bytes nor pairs to treat specially.
    if (plain)
        return name.toUtf8();
    QByteArray out;
    out.reserve(name.size() * 3);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        // Pairs must be tested before escaped bytes: U+1F480 is D83D DC80, and its second half
        // alone would look like the escaped byte 0x80.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (name[i + 1].unicode() - 0xDC00));
            ++i;
        } else if (u >= 0xDC80 && u <= 0xDCFF) {
            out.append(char(u - 0xDC00));
        } else if (isSurrogate(u)) {
            // decodeFileName produces no such lone surrogates, so they stand for no byte and
            // become the replacement character.
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

QString TextCodec::decode(const char *data, qsizetype size, Encoding encoding)
{
    if (encoding == Utf8)
        return QString::fromUtf8(data, size);
    // Most values are ASCII; Qt's Latin-1 conversion is vectorised. The
    // check goes eight bytes at a time.
    qsizetype i = 0;
    // The size test comes first in the condition, so memcpy never reads past the end.
    for (quint64 word; size - i >= 8 && (std::memcpy(&word, data + i, 8), !(word & 0x8080808080808080ULL));)
        i += 8;
    while (i < size && static_cast<unsigned char>(data[i]) < 0x80)
        ++i;
    if (i == size)
        return QString::fromLatin1(data, size);
    // The code page has one byte per character, so the length is known and the loop fills every
    // unit. It starts again from the first byte: 0xC0, for example, becomes kHigh[0x40], U+0410.
    QString out(size, Qt::Uninitialized);
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        dst[i] = b < 0x80 ? char16_t(b) : kHigh[b - 0x80];
    }
    return out;
}

// Adds exactly one byte per UTF-16 unit after what out already holds. On false the bytes are still
// there, with '?' for what could not be encoded.
bool TextCodec::appendCp1251(QByteArray &out, QStringView text)
{
    const qsizetype start = out.size();
    out.resize(start + text.size());
    return encodeCp1251(text, out.data() + start);
}

// dst must have room for text.size() bytes; no terminator is written. Units are taken singly, so a
// character outside the Basic Multilingual Plane becomes two '?'.
bool TextCodec::encodeCp1251(QStringView text, char *dst)
{
    const Reverse &table = reverse();
    bool ok = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            dst[i] = char(c);
        } else if (c < table.bytes.size() && table.bytes[c] != 0) {
            dst[i] = char(table.bytes[c]);
        } else {
            dst[i] = '?';
            ok = false;
        }
    }
    return ok;
}

QByteArray TextCodec::encodeCp1251(QStringView text, bool *ok)
{
    QByteArray out;
    const bool allOk = appendCp1251(out, text);
    if (ok)
        *ok = allOk;
    return out;
}

// The same test as in encodeCp1251, stopping at the first character without a byte; the two must
// stay in step. Empty text passes.
bool TextCodec::canEncodeCp1251(QStringView text)
{
    const Reverse &table = reverse();
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c >= 0x80 && (c >= table.bytes.size() || table.bytes[c] == 0))
            return false;
    }
    return true;
}

} // namespace moravel
