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
    enum Failure { None, TypeMismatch, OutOfRange, FieldBeforeRecord, MissingBracket, TooManyRecords, Unreadable };

    bool ok = true;
    Failure failure = None;
    int line = 0;        // 1-based line of the failure
    QString element;     // element name as written on that line
    QString detail;      // what was wrong with the value
    int dotsRead = 0;
    int streetsRead = 0;
    bool missingFile = false;  // no file (or no name): an empty document, not an error
    // Options read, in file order, so windows can apply exactly these.
    QList<OptionId> appliedOptions;

    QString description() const;
};

// Rebuilds a document's records from a data file, one line at a time. The
// first line that cannot be read stops the load; records read before it stay.
class DataReader
{
public:
    static LoadResult read(CityData &doc, const QString &fileName);
    static LoadResult read(CityData &doc, QIODevice *device);
    static LoadResult read(CityData &doc, const QByteArray &content);
};

} // namespace moravel
