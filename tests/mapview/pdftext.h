// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace moravel::test {

// The PDF's text as poppler reads it.
inline QString pdfText(const QString &path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // Without the tool the caller gets a readable message in place of the text, not an empty
    // string.
    if (tool.isEmpty())
        return QStringLiteral("(pdftotext from poppler-utils is not installed)");
    QProcess process;
    // The final dash sends the text to standard output instead of a file; the UTF-8 encoding
    // matches the decoding below.
    process.start(tool, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace moravel::test
