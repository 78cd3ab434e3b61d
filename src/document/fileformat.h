// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records.h"

#include <QString>
#include <QStringView>

#include <limits>
#include <optional>
#include <string>

// Small text routines of the data file's line grammar, shared by the reader,
// the writer and the options block.
namespace moravel::fileformat {

// The longest line of a data file, in bytes without its line end. The
// writer never writes a longer one, and the reader refuses a longer one at
// its line number without holding it whole: no value needs it, and an
// endless line would otherwise cost memory without end.
//
// The longest lines the writer makes from what the program lets a user
// enter: a street, with a name, its thickness and 32,767 dot numbers of up
// to six characters each and a comma (about 230 KB); and a one-line box's
// text, at most 32,767 UTF-16 units (QLineEdit's limit), each at most three
// bytes in UTF-8, five for an "&" that a title writes as " and ". The bound
// holds both with room to spare. Only a box of many lines (a description)
// can hold more; such a text is refused by the writer with a message.
constexpr qsizetype kMaxLineBytes = qsizetype(1) << 20;

namespace detail {
constexpr qsizetype kOneLineBoxText = 32767;
constexpr qsizetype kIndentAndTags = 16 + 2 * 20 + 3;  // the deepest indent, the longest element name twice
constexpr qsizetype kLongestStreetLine =
        kIndentAndTags + 3 * kOneLineBoxText + std::char_traits<char>::length("[-32768]{}") + MaxRecords * 7;
constexpr qsizetype kLongestTextLine = kIndentAndTags + 5 * kOneLineBoxText;
static_assert(kLongestStreetLine <= kMaxLineBytes && kLongestTextLine <= kMaxLineBytes,
              "a line the program writes from what a user typed would be refused");
} // namespace detail

// Element name: between the first "<" and the first ">" after it; the whole
// line when either is missing.
QStringView TagOf(QStringView line);
// Element value: between the opening tag and the first "</name>" after it
// (case-sensitive); the whole line when there is no such closing tag.
QStringView ValueOf(QStringView line);
QStringView OptionKey(QStringView text);
QStringView OptionValue(QStringView text);

// Why a value was refused.
enum class ConvertError { None, TypeMismatch, OutOfRange };

// The value's leading numeric part, "." as decimal separator; 0 when there is
// none. Never fails, but the result may be infinite.
double number(QStringView value);
double number(const char *value, qsizetype size);
// A whole number for a signed 16- or 32-bit field: rounded half to even,
// refused outside the range.
ConvertError toInt16(double value, qint16 *out);
ConvertError toInt32(double value, qint32 *out);
// toInt16(number(...)) and toInt32(number(...)) of raw bytes, without the
// detour through a double for plain whole numbers. Inline: the reader
// takes most numbers of a file through here.
ConvertError int16Of(const char *value, qsizetype size, qint16 *out);
ConvertError int32Of(const char *value, qsizetype size, qint32 *out);
ConvertError toSingle(double value, float *out);
// The value as a number in the user's notation; anything else is refused.
ConvertError localeNumber(QStringView value, double *out);
// A number (non-zero is true) or the words True or False.
ConvertError flagValue(QStringView value, bool *out);
// A day count must name a date between the years 100 and 9999.
ConvertError toDayCount(double value, double *out);

// Positions are written as the largest whole number not above them.
QString wholeText(double value);
// "18.5", "1.5": shortest plain decimal, "." separator, no grouping.
QString realText(double value);
QString singleText(float value);
// The day count with the time fraction rounded to ten decimals and no
// trailing zeros: 36894.5, and midnight as "36894.".
QString dayCountText(double dayCount);

struct StreetParse
{
    Street street;
    ConvertError error = ConvertError::None;
    bool missingBracket = false;  // "[" without "]" after it
    bool tooManyDots = false;     // more dots than a 16-bit count holds
};
StreetParse ParseStreet(QStringView text);

namespace detail {

struct PlainWhole
{
    qint64 magnitude = 0;
    bool minus = false;
};

// Most values are plain whole numbers, as the writer writes them: a sign
// and up to 15 digits, exact in a double. Anything that may go on as a
// longer number, a fraction or an exponent is left to the general path.
template <typename Ch>
inline bool readPlainWhole(const Ch *value, qsizetype n, PlainWhole *out)
{
    auto digit = [&](qsizetype i) { return value[i] >= Ch('0') && value[i] <= Ch('9'); };
    qsizetype i = 0;
    out->minus = n > 0 && value[0] == Ch('-');
    if (n > 0 && (value[0] == Ch('-') || value[0] == Ch('+')))
        ++i;
    const qsizetype first = i;
    qint64 whole = 0;
    while (i < n && i - first < 15 && digit(i))
        whole = whole * 10 + (value[i++] - Ch('0'));
    if (i == first)
        return false;
    if (i < n && (digit(i) || value[i] == Ch('.') || value[i] == Ch('e') || value[i] == Ch('E') || value[i] == Ch('d')
                  || value[i] == Ch('D')))
        return false;
    out->magnitude = whole;
    return true;
}

inline bool isNumberBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

template <typename Int>
inline ConvertError wholeOf(const char *value, qsizetype size, Int *out, ConvertError (*general)(double, Int *))
{
    qsizetype i = 0;
    while (i < size && isNumberBlank(value[i]))
        ++i;
    PlainWhole plain;
    if (!readPlainWhole(value + i, size - i, &plain))
        return general(number(value, size), out);
    const qint64 v = plain.minus ? -plain.magnitude : plain.magnitude;
    if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max())
        return ConvertError::OutOfRange;
    *out = Int(v);
    return ConvertError::None;
}

} // namespace detail

inline ConvertError int16Of(const char *value, qsizetype size, qint16 *out)
{
    return detail::wholeOf<qint16>(value, size, out, toInt16);
}

inline ConvertError int32Of(const char *value, qsizetype size, qint32 *out)
{
    return detail::wholeOf<qint32>(value, size, out, toInt32);
}

} // namespace moravel::fileformat
