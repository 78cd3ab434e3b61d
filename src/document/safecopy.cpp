#include "safecopy.h"

#include "document/datawriter.h"

#include <QFile>
#include <QSaveFile>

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
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit()) {
        *error = QStringLiteral("Cannot write \"%1\": %2").arg(target, out.errorString());
        return false;
    }
    return true;
}

} // namespace moravel
