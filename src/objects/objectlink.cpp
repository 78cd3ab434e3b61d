// SPDX-License-Identifier: GPL-3.0-or-later
#include "objectlink.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace moravel {

namespace {

bool isFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

// Only addresses a browser or mail program handles; a link from a data file
// must not start arbitrary handlers.
QString webAddress(const QString &link)
{
    if (link.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return QStringLiteral("http://") + link;
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid())
        return QString();
    static const QStringList schemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                     QStringLiteral("mailto")};
    return schemes.contains(url.scheme().toLower()) ? link : QString();
}

} // namespace

QString ObjectLink::target(const QString &appFolder, const QString &link)
{
    const QString trimmed = link.trimmed();
    if (trimmed.isEmpty())
        return QString();
    // An absolute path to an existing file; a relative one would depend on
    // the working directory.
    for (const QString &candidate : {link, trimmed})
        if (QDir::isAbsolutePath(candidate) && isFile(candidate))
            return candidate;
    // Relative to the application folder; links written on Windows use "\".
    if (!appFolder.isEmpty()) {
        QString relative = trimmed;
        relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
        while (relative.startsWith(QLatin1Char('/')))
            relative.remove(0, 1);
        if (!relative.isEmpty()) {
            const QString path = QDir::cleanPath(appFolder + QLatin1Char('/') + relative);
            if (isFile(path))
                return path;
        }
    }
    return webAddress(trimmed);
}

} // namespace moravel
