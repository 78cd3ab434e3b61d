// SPDX-License-Identifier: GPL-3.0-or-later
#include "interruptedsave.h"

#include "testcity.h"

#include "document/safewrite.h"
#include "document/statefolder.h"

#include <QDir>
#include <QFile>
#include <QIODevice>

#include <unistd.h>

namespace moravel::test {

bool leaveInterruptedSave(const QString &path, const QByteArray &content, qsizetype newHead)
{
    const QByteArray previous = get(path);
    const QString folder = StateFolder::path(QStringLiteral("inplace"));
    QStringList kept;
    // Part-way through, what the journal holds is linked aside; the write
    // then gives up, and puts the previous content back and the journal
    // away, as a killed writer would not.
    SafeWrite::simulate({true, false});
    SafeWrite::write(
        path,
        [&](QIODevice &device, QString *reason) {
            device.write(content.left(newHead));
            for (const QString &name : QDir(folder).entryList(QDir::Files)) {
                if (name.contains(QLatin1String("-kept-")))
                    continue;  // set aside by an earlier dismiss
                const QString file = folder + u'/' + name;
                if (::link(QFile::encodeName(file).constData(), QFile::encodeName(file + QStringLiteral(".aside")).constData()) == 0)
                    kept << file;
            }
            *reason = QStringLiteral("stopped");
            return false;
        },
        nullptr, SafeWrite::InPlace::WhenFolderRefuses);
    SafeWrite::simulate({});
    for (const QString &file : kept)
        QFile::rename(file + QStringLiteral(".aside"), file);
    if (kept.size() != 2)
        return false;
    return put(path, content.left(newHead) + previous.mid(newHead));
}

} // namespace moravel::test
