#pragma once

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
// The file is replaced only after a complete write: the new content goes to
// a temporary file beside it, which is synced and renamed over it, and then
// the folder is synced. When the folder allows no new file, the file is
// written in place, and its previous content is put back if that fails.
class DataWriter
{
public:
    static QByteArray serialize(const CityData &doc, bool forExport);
    // The same; *tooLong says which line is longer than a data file's line
    // may be (fileformat::kMaxLineBytes), or is empty. write() refuses such
    // a document.
    static QByteArray serialize(const CityData &doc, bool forExport, QString *tooLong);
    static SaveResult write(const CityData &doc, const QString &fileName, bool forExport);
    // The bytes as the content of fileName, replaced as above.
    static SaveResult writeFile(const QString &fileName, const QByteArray &content);
    // The file exists and may not be written (so it is left alone).
    static bool isReadOnly(const QString &fileName);

    // For tests: conditions of the file system that a test cannot make.
    struct Simulation
    {
        bool noTemporaryFile = false;  // the folder refuses new files, as one the user may not write
        bool fullDisk = false;         // no file may grow: bytes past its present end are refused
    };
    // Simulation{} ends it.
    static void simulate(Simulation conditions);
};

} // namespace moravel
