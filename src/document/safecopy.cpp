#include "safecopy.h"

#include "document/datawriter.h"

#include <QFile>

namespace moravel {

bool SafeCopy::copy(const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read \"%1\": %2").arg(source, in.errorString());
        return false;
    }
    const QByteArray content = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        *error = QStringLiteral("Cannot read \"%1\": %2").arg(source, in.errorString());
        return false;
    }
    in.close();
    if (DataWriter::isReadOnly(target)) {
        *error = QStringLiteral("The file \"%1\" is read only.").arg(target);
        return false;
    }
    // The data file's own safe replace: short temporary name, synced file
    // and folder, in place when the folder takes no new file.
    const SaveResult written = DataWriter::writeFile(target, content);
    if (!written.ok()) {
        *error = written.message;
        return false;
    }
    return true;
}

} // namespace moravel
