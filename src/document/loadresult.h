// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "viewoptions.h"

#include <QList>
#include <QString>

namespace moravel {

// What a load did: ok, or the first failing line and why.
struct LoadResult
{
    enum Failure {
        None, TypeMismatch, OutOfRange, FieldBeforeRecord, MissingBracket, TooManyRecords, Unreadable,
        NotDataFile,  // not one line of a non-empty file belongs to the format
        InvalidText,  // bytes that are no text in the encoding the file claims
        LineTooLong,  // longer than any line of the format (fileformat::kMaxLineBytes)
    };

    bool ok = true;
    Failure failure = None;
    int line = 0;        // 1-based line of the failure
    QString element;     // element name as written on that line
    QString detail;      // what was wrong with the value
    // A value is quoted by its first kQuotedLength characters and "…" when
    // it is longer, so that a message fits on a screen; its whole length in
    // characters is then here, else 0. A value without blanks is one word a
    // message box cannot wrap: this many of the widest letters still fit
    // its width.
    static constexpr qsizetype kQuotedLength = 64;
    qsizetype detailLength = 0;
    int dotsRead = 0;
    int streetsRead = 0;
    bool missingFile = false;  // no file (or no name): an empty document, not an error
    // Options read, in file order, so windows can apply exactly these.
    QList<OptionId> appliedOptions;

    QString description() const;
};

} // namespace moravel
