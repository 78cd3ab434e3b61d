// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "safewrite.h"

#include <QByteArray>
#include <QString>

namespace moravel {

class CityData;

struct SaveResult
{
    enum Status { Ok, ReadOnly, Failed };
    Status status = Ok;
    QString message;  // why the write failed, for the user
    bool ok() const { return status == Ok; }
};

// Writes the document in the data file format: CR LF lines in Windows-1251,
// or UTF-8 with a byte-order mark when some text has no Windows-1251 byte.
// The file is replaced through SafeWrite: only after a complete write, or
// in place with its previous content put back when the folder allows no
// new file.
class DataWriter
{
public:
    static QByteArray serialize(const CityData &doc, bool forExport);
    // The same; *tooLong says which line is longer than a data file's line
    // may be (fileformat::kMaxLineBytes), or is empty. write() refuses such
    // a document.
    static QByteArray serialize(const CityData &doc, bool forExport, QString *tooLong);
    static SaveResult write(const CityData &doc, const QString &fileName, bool forExport);
    // The file exists and may not be written (so it is left alone).
    static bool isReadOnly(const QString &fileName);

    // For tests: the file system conditions of every safe write.
    using Simulation = SafeWrite::Simulation;
    static void simulate(Simulation conditions);
};

} // namespace moravel
