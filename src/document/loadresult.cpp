// SPDX-License-Identifier: GPL-3.0-or-later
#include "loadresult.h"

#include "fileformat.h"

namespace moravel {

// Turns a load's outcome into one message for the user. A successful load gives an empty string;
// otherwise the failure kind picks the sentence, and the line, element and detail fill it.
QString LoadResult::description() const
{
    if (ok)
        return QString();
    // The element goes in last and each case fills its own text before joining it to this prefix,
    // so a "%1" inside the file's data is never taken for a placeholder.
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
    // Failures of the file or of a whole line leave out the prefix, since no element is involved.
    case Unreadable:
        return QStringLiteral("The data file cannot be read: %1").arg(detail);
    case NotDataFile:
        return QStringLiteral("Line %1: this is not a data file; not one of its lines belongs to the data file format.").arg(line);
    case InvalidText:
        return QStringLiteral("Line %1: the text is not valid %2.").arg(line).arg(detail);
    case LineTooLong:
        return QStringLiteral("Line %1: the line is longer than any line of a data file (%2 bytes at most).")
                .arg(line)
                .arg(fileformat::kMaxLineBytes);
    case None:
        break;
    }
    // Reached when ok is false but no failure kind was set.
    return where + detail;
}

} // namespace moravel
