// SPDX-License-Identifier: GPL-3.0-or-later
#include "safecopy.h"

#include "safewrite.h"

#include <QFile>

namespace moravel {

// Copies a file by reading it whole into memory, then writing it through SafeWrite. The source is
// read and closed before the target is touched, so a failed read leaves the target as it was. The
// error pointer must not be null.
bool SafeCopy::copy(const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read \"%1\": %2").arg(source, in.errorString());
        return false;
    }
    const QByteArray content = in.readAll();
    // readAll returns what it got before a failure, so without this test a truncated copy would
    // pass as complete.
    if (in.error() != QFileDevice::NoError) {
        *error = QStringLiteral("Cannot read \"%1\": %2").arg(source, in.errorString());
        return false;
    }
    in.close();
    if (SafeWrite::isReadOnly(target)) {
        *error = QStringLiteral("The file \"%1\" is read only.").arg(target);
        return false;
    }
    SafeWrite::Error written;
    if (!SafeWrite::write(target, content, &written, SafeWrite::InPlace::WhenFolderRefuses)) {
        *error = written.message;
        return false;
    }
    return true;
}

} // namespace moravel
