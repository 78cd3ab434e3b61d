#pragma once

#include "records.h"

#include <QString>
#include <QStringView>

#include <optional>

// Small text routines of the data file's line grammar, shared by the reader,
// the writer and the options block.
namespace moravel::fileformat {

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
// detour through a double for plain whole numbers.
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

} // namespace moravel::fileformat
