// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileformat.h"

#include <QLocale>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cfenv>
#include <cfloat>
#include <cmath>

namespace moravel::fileformat {

namespace {

// Reads names, values, numbers and streets out of single lines of the data file, and turns numbers
// back into text. Reading a number takes two steps: number() takes the leading numeric part as a
// double, then a converter such as toInt16() checks the range and rounds where the target is
// whole. The converters return a ConvertError and write their output only on success, so a
// caller's old value survives a refusal. ParseStreet() joins both steps for a whole street entry.
// No state is kept between calls, but the tag and option functions return views into the caller's
// text, which must outlive them.
struct TagBounds
{
    qsizetype open = -1;   // position of "<"
    qsizetype close = -1;  // position of the ">" after it
    bool valid() const { return open >= 0 && close >= 0; }
};

// The ">" is searched only behind the first "<", so one standing earlier is passed over: in
// "a>b<c>" open is 3 and close is 5.
TagBounds tagBounds(QStringView line)
{
    TagBounds b;
    b.open = line.indexOf(u'<');
    if (b.open >= 0)
        b.close = line.indexOf(u'>', b.open + 1);
    return b;
}

ConvertError toWhole(double value, double low, double high, double *out)
{
    if (std::isnan(value))
        return ConvertError::TypeMismatch;
    // The default floating-point environment rounds halves to even.
    const double r = std::nearbyint(value);
    // The range is tested after rounding: for 16 bits 32767.4 becomes 32767 and passes, while
    // 32767.5 rounds to the even 32768 and is refused. An infinity stays infinite through the
    // rounding and is refused here too.
    if (!(r >= low && r <= high))
        return ConvertError::OutOfRange;
    *out = r;
    return ConvertError::None;
}

template <typename Real>
QString shortestFixed(Real value)
{
    // Fixed notation needs up to 309 digits before the point for the largest double and some 324
    // decimals for the smallest, so 400 characters hold either. to_chars writes no terminating
    // zero; the length comes from res.ptr.
    char buffer[400];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (res.ec != std::errc())
        return QString::number(double(value), 'f', 6);
    return QString::fromLatin1(buffer, res.ptr - buffer);
}

} // namespace

QStringView TagOf(QStringView line)
{
    const TagBounds b = tagBounds(line);
    if (!b.valid())
        return line;
    return line.mid(b.open + 1, b.close - b.open - 1);
}

QStringView ValueOf(QStringView line)
{
    const TagBounds b = tagBounds(line);
    if (!b.valid())
        return line;
    const QStringView name = line.mid(b.open + 1, b.close - b.open - 1);
    const qsizetype start = b.close + 1;
    // Search "</" + name + ">" without building it.
    for (qsizetype at = line.indexOf(u"</", start); at >= 0; at = line.indexOf(u"</", at + 1)) {
        // Index where the closing ">" must stand. In "<a>x</a>" the value starts at 3, "</" is at
        // 4 and end is 7. The size test comes first because a cut-off closing tag would put end
        // behind the line.
        const qsizetype end = at + 2 + name.size();
        if (end < line.size() && line[end] == u'>' && line.mid(at + 2, name.size()) == name)
            return line.mid(start, at - start);
    }
    return line;
}

// Only the first "=" splits, so a value may hold more of them: "a=b=c" gives the key "a" and the
// value "b=c". Without "=" the whole text is the key and the value is a null view.
QStringView OptionKey(QStringView text)
{
    const qsizetype eq = text.indexOf(u'=');
    return eq < 0 ? text : text.left(eq);
}

QStringView OptionValue(QStringView text)
{
    const qsizetype eq = text.indexOf(u'=');
    return eq < 0 ? QStringView() : text.mid(eq + 1);
}

namespace {

// Shared by the text and the raw-byte forms: the markup and digits are
// ASCII in every encoding the file may use. The numeric part is read whole,
// however long it is.
template <typename Ch>
double parseNumber(const Ch *value, qsizetype n)
{
    auto digit = [&](qsizetype i) { return i < n && value[i] >= Ch('0') && value[i] <= Ch('9'); };
    qsizetype i = 0;
    while (i < n && (value[i] == Ch(' ') || value[i] == Ch('\t') || value[i] == Ch('\n') || value[i] == Ch('\r')))
        ++i;
    detail::PlainWhole plain;
    // Negating the double instead of the integer keeps the sign of "-0", as the general path below
    // does.
    if (detail::readPlainWhole(value + i, n - i, &plain))
        return plain.minus ? -double(plain.magnitude) : double(plain.magnitude);
    // The number is rebuilt in plain chars for std::from_chars, which takes no leading "+" and
    // knows no "d" exponent: the plus is dropped and "d" becomes "e".
    QVarLengthArray<char, 64> buffer;
    const bool negative = i < n && value[i] == Ch('-');
    if (negative)
        buffer.append('-');
    if (i < n && (value[i] == Ch('-') || value[i] == Ch('+')))
        ++i;
    bool digits = false;
    // Decimal places of the first significant digit: it tells an overflow
    // from an underflow when the value does not fit a double.
    qint64 magnitude = 0;
    // Until the first non-zero digit, zeros before the point count for nothing and zeros behind it
    // lower magnitude: "123.4" gives 3, "0.001" gives -2.
    bool significant = false;
    while (digit(i)) {
        significant = significant || value[i] != Ch('0');
        if (significant)
            ++magnitude;
        buffer.append(char(value[i++]));
        digits = true;
    }
    if (i < n && value[i] == Ch('.')) {
        buffer.append('.');
        ++i;
        while (digit(i)) {
            if (!significant && value[i] == Ch('0'))
                --magnitude;
            significant = significant || value[i] != Ch('0');
            buffer.append(char(value[i++]));
            digits = true;
        }
    }
    if (!digits)
        return 0;
    if (i < n && (value[i] == Ch('e') || value[i] == Ch('E') || value[i] == Ch('d') || value[i] == Ch('D'))) {
        // A separate index looks ahead, because the letter belongs to the number only when a digit
        // follows it or its sign: "5e" reads as 5, "12d3" as 12000.
        qsizetype j = i + 1;
        const bool negativeExponent = j < n && value[j] == Ch('-');
        if (j < n && (value[j] == Ch('-') || value[j] == Ch('+')))
            ++j;
        if (digit(j)) {
            buffer.append('e');
            if (negativeExponent)
                buffer.append('-');
            qint64 exponent = 0;
            while (digit(j)) {
                // The cap keeps a very long exponent from overflowing the 64-bit sum. It affects
                // only magnitude; the buffer still gets the exponent's digits as written.
                exponent = std::min<qint64>(exponent * 10 + (value[j] - Ch('0')), qint64(1) << 40);
                buffer.append(char(value[j++]));
            }
            magnitude += negativeExponent ? -exponent : exponent;
        }
    }
    double result = 0;
    const auto res = std::from_chars(buffer.constData(), buffer.constData() + buffer.size(), result);
    // from_chars leaves result untouched here, so the direction comes from magnitude. "1e400" has
    // 1 + 400 = 401 and becomes infinite; "0.001e-400" has -2 - 400 = -402 and becomes 0.
    if (res.ec == std::errc::result_out_of_range) {
        if (!significant || magnitude <= 0)
            return negative ? -0.0 : 0.0;  // too small: it is 0
        return negative ? -HUGE_VAL : HUGE_VAL;
    }
    return result;
}

} // namespace

double number(QStringView value)
{
    return parseNumber(value.utf16(), value.size());
}

double number(const char *value, qsizetype size)
{
    return parseNumber(value, size);
}

ConvertError toInt16(double value, qint16 *out)
{
    double r = 0;
    const ConvertError e = toWhole(value, -32768.0, 32767.0, &r);
    if (e == ConvertError::None)
        *out = qint16(r);
    return e;
}

ConvertError toInt32(double value, qint32 *out)
{
    double r = 0;
    const ConvertError e = toWhole(value, -2147483648.0, 2147483647.0, &r);
    if (e == ConvertError::None)
        *out = qint32(r);
    return e;
}

ConvertError toSingle(double value, float *out)
{
    if (std::isnan(value))
        return ConvertError::TypeMismatch;
    // Tested before the cast, since converting a double beyond the float range is undefined.
    // Infinities fail the same test.
    if (!(std::fabs(value) <= double(FLT_MAX)))
        return ConvertError::OutOfRange;
    *out = float(value);
    return ConvertError::None;
}

ConvertError localeNumber(QStringView value, double *out)
{
    const QStringView t = value.trimmed();
    if (t.isEmpty())
        return ConvertError::TypeMismatch;
    bool ok = false;
    // Plain "." notation is tried before the user's locale, so "1.234" stays a fraction even where
    // "." groups thousands.
    double v = QLocale::c().toDouble(t, &ok);
    if (!ok)
        v = QLocale::system().toDouble(t, &ok);
    if (!ok) {
        // Well-formed but too large for a double.
        const double guess = number(t);
        return std::isinf(guess) ? ConvertError::OutOfRange : ConvertError::TypeMismatch;
    }
    if (std::isnan(v))
        return ConvertError::TypeMismatch;
    if (std::isinf(v))
        return ConvertError::OutOfRange;
    *out = v;
    return ConvertError::None;
}

// The words win over numbers. A number is not rounded before the test, so 0.4 is true as well as
// -1.
ConvertError flagValue(QStringView value, bool *out)
{
    const QStringView t = value.trimmed();
    if (t.compare(u"true", Qt::CaseInsensitive) == 0) {
        *out = true;
        return ConvertError::None;
    }
    if (t.compare(u"false", Qt::CaseInsensitive) == 0) {
        *out = false;
        return ConvertError::None;
    }
    double v = 0;
    const ConvertError e = localeNumber(t, &v);
    if (e == ConvertError::None)
        *out = v != 0;
    return e;
}

ConvertError toDayCount(double value, double *out)
{
    if (std::isnan(value))
        return ConvertError::TypeMismatch;
    // 1 January 100 to the last second of 31 December 9999.
    if (!(value >= -657434.0 && value < 2958466.0))
        return ConvertError::OutOfRange;
    *out = value;
    return ConvertError::None;
}

QString wholeText(double value)
{
    const double f = std::floor(value);
    // Below this bound a double holds whole numbers exactly and the cast to qint64 cannot
    // overflow. Larger values, infinities and NaN fail the test and go to the text conversion of
    // the double.
    if (std::fabs(f) < 9.0e15)
        return QString::number(qint64(f));
    return QString::number(f, 'f', 0);
}

QString realText(double value)
{
    return shortestFixed(value);
}

// The float is not widened first: 0.1f gives "0.1", where its double would give
// "0.10000000149011612".
QString singleText(float value)
{
    return shortestFixed(value);
}

QString dayCountText(double dayCount)
{
    const bool negative = dayCount < 0;
    const double magnitude = std::fabs(dayCount);
    double whole = std::floor(magnitude);
    qint64 fraction = std::llround((magnitude - whole) * 1e10);
    // Rounding may fill up the fraction: 1.99999999999 gives 10000000000 ten-digit parts, which
    // must carry into the whole part and yield "2.".
    if (fraction >= 10000000000LL) {
        whole += 1;
        fraction = 0;
    }
    QString text = negative ? QStringLiteral("-") : QString();
    text += QString::number(qint64(whole));
    text += u'.';
    if (fraction != 0) {
        // Leading zeros of the fraction have to be put back: for 36894.05 it is 500000000, padded
        // to "0500000000" and trimmed to "05".
        QString digits = QString::number(fraction).rightJustified(10, u'0');
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += digits;
    }
    return text;
}

// Takes "Main[3]{4,7}" apart into the name "Main", thickness 3 and dots 4 and 7. An early return
// hands back what was read so far, so the caller must look at error, missingBracket and
// tooManyDots before using the street.
StreetParse ParseStreet(QStringView text)
{
    StreetParse result;
    Street &street = result.street;
    street.dots.reset(0);

    const qsizetype bracket = text.indexOf(u'[');
    if (bracket >= 0) {
        const qsizetype closeBracket = text.indexOf(u']', bracket + 1);
        if (closeBracket < 0) {
            result.missingBracket = true;
            return result;
        }
        // Empty brackets give thickness 0. The name is filled in only after this conversion
        // succeeds.
        result.error = toInt16(number(text.mid(bracket + 1, closeBracket - bracket - 1)), &street.thickness);
        if (result.error != ConvertError::None)
            return result;
        street.name = text.left(bracket).toString();
    }

    const qsizetype brace = text.indexOf(u'{');
    const qsizetype closeBrace = brace >= 0 ? text.indexOf(u'}', brace + 1) : -1;
    if (brace < 0 || closeBrace < 0)
        return result;
    if (bracket < 0)
        street.name = text.left(brace).toString();

    const QStringView inside = text.mid(brace + 1, closeBrace - brace - 1);
    // "{}" yields one dot 0, unlike missing braces, which leave the dot list empty.
    if (inside.isEmpty()) {
        street.dots.append(0);
        return result;
    }
    // At most one dot per comma and one more: room for them at once.
    street.dots.reserve(std::min<int>(int(inside.count(u',')) + 1, MaxRecords));
    // The number text collects every character but blanks. At a comma it is
    // taken when its value is above 0; otherwise it goes on collecting, but
    // its value, the numeric part before its first comma, can no longer
    // change: no later comma takes it, and only the end may. So the walk
    // stops there, and every character is looked at once.
    QVarLengthArray<QChar, 32> numberText;
    auto valueOf = [&] { return number(QStringView(numberText.constData(), numberText.size())); };
    auto appendDot = [&](double v) {
        qint16 dot = 0;
        result.error = toInt16(v, &dot);
        if (result.error != ConvertError::None)
            return false;
        if (street.dots.upper() >= MaxRecords) {
            result.tooManyDots = true;
            return false;
        }
        street.dots.append(dot);
        return true;
    };
    for (QChar c : inside) {
        // Blanks vanish instead of separating, so "1 2" is read as dot 12.
        if (c == u' ')
            continue;
        numberText.append(c);
        if (c == u',') {
            // The collected text still ends in its comma, where number() stops. With "4,-3,5" the
            // 4 is stored, -3 ends the walk and is stored by the code below, and the 5 is not
            // read.
            const double v = valueOf();
            if (!(v > 0))
                break;
            if (!appendDot(v))
                return result;
            numberText.clear();
        }
    }
    // After a trailing comma nothing is collected and the value is 0, so "4,7," adds no third dot.
    // A failure in appendDot is already recorded in result.
    const double last = valueOf();
    if (last != 0)
        appendDot(last);
    return result;
}

} // namespace moravel::fileformat
