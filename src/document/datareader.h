#pragma once

#include "viewoptions.h"

#include <QIODevice>
#include <QList>
#include <QString>

namespace moravel {

class CityData;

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

// Rebuilds a document's records from a data file, one line at a time. The
// first line that cannot be read stops the load; records read before it stay.
// Lines end in CR LF, LF or CR; the text is Windows-1251, or UTF-8, UTF-16
// or UTF-32 as the byte-order mark says. Only regular files are read.
class DataReader
{
public:
    static LoadResult read(CityData &doc, const QString &fileName);
    static LoadResult read(CityData &doc, QIODevice *device);
    static LoadResult read(CityData &doc, const QByteArray &content);

    // A file's lines are parsed on a second thread ahead of the records;
    // for tests, files are read on one thread, as when no thread can be
    // started. Off by default.
    static void setOneThread(bool on);
};

} // namespace moravel
