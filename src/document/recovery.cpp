// SPDX-License-Identifier: GPL-3.0-or-later
#include "recovery.h"

#include "citydata.h"
#include "safewrite.h"
#include "statefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace moravel {

namespace {

// Maps a data file to one recovery path and writes, finds, renames or deletes the file there.
// fileFor builds that path, and an empty path stands for no recovery, so existingFor, write and
// remove each test for it. Nothing is kept between calls; the only state is on disk. For a write
// on another thread, snapshot comes first, detach follows on that thread, and the serialized bytes
// then go to write.
const QString kFolder = QStringLiteral("recovery");
const QString kSuffix = QStringLiteral(".morv");

} // namespace

QString Recovery::fileFor(const QString &dataFile, QString *error)
{
    // The error is left untouched here, which tells a document without a file from a folder that
    // could not be made.
    if (dataFile.isEmpty())
        return {};
    const QString folder = StateFolder::path(kFolder, error);
    if (folder.isEmpty())
        return {};
    return folder + u'/' + StateFolder::keyFor(dataFile) + kSuffix;
}

QString Recovery::existingFor(const QString &dataFile)
{
    const QString file = fileFor(dataFile);
    return !file.isEmpty() && QFileInfo(file).isFile() ? file : QString();
}

QDateTime Recovery::writtenAt(const QString &recoveryFile)
{
    return QFileInfo(recoveryFile).lastModified();
}

QString Recovery::question(const QString &dataFile, const QDateTime &writtenAt)
{
    return QStringLiteral("%1 was not closed properly. Recover the changes made after it was last saved (%2)?")
        .arg(QDir::toNativeSeparators(dataFile), writtenAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

QString Recovery::keepAside(const QString &recoveryFile, QString *error)
{
    const QFileInfo info(recoveryFile);
    // The time is the file's own modification time, so the name tells when the work was written,
    // not when it was declined: ab12.morv becomes ab12.kept- plus that time and .morv.
    const QString stem = info.dir().filePath(info.completeBaseName() + QStringLiteral(".kept-")
                                             + writtenAt(recoveryFile).toString(QStringLiteral("yyyyMMdd-HHmmss")));
    // Two declined in the same second both stay.
    QString kept = stem + kSuffix;
    // The unnumbered name counts as the first, so the next ones end in -2, -3 and so on.
    // QFile::rename refuses an existing target, so a name taken after this check gives an error,
    // not an overwrite.
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept = stem + u'-' + QString::number(n) + kSuffix;
    if (!QFile::rename(recoveryFile, kept)) {
        if (error)
            *error = QStringLiteral("The recovery file \"%1\" could not be moved aside.")
                         .arg(QDir::toNativeSeparators(recoveryFile));
        return {};
    }
    StateFolder::restrict(kept);
    return kept;
}

bool Recovery::write(const QString &recoveryFile, const QByteArray &bytes, bool replaceable, QString *error)
{
    if (recoveryFile.isEmpty())
        return false;
    // With no file there yet, even a partial document is written.
    if (!replaceable && QFileInfo::exists(recoveryFile)) {
        if (error)
            *error = QStringLiteral("Only part of the data file is open; the recovery file already there is kept.");
        return false;
    }
    SafeWrite::Error failure;
    if (!SafeWrite::write(recoveryFile, bytes, &failure)) {
        if (error)
            *error = failure.message;
        return false;
    }
    // The new bytes are in place by now, so false from here concerns the file's permissions, not
    // its content.
    return StateFolder::restrict(recoveryFile);
}

bool Recovery::remove(const QString &recoveryFile)
{
    return recoveryFile.isEmpty() || !QFileInfo::exists(recoveryFile) || QFile::remove(recoveryFile);
}

std::unique_ptr<CityData> Recovery::snapshot(const CityData &doc)
{
    auto copy = std::make_unique<CityData>();
    // Members are copied one by one: one added to CityData and needed in the recovery must be
    // added here too, or the snapshot keeps its default.
    copy->AppFolder = doc.AppFolder;
    copy->CityTitle = doc.CityTitle;
    copy->DataFile = doc.DataFile;
    copy->Saved = doc.Saved;
    copy->AutoSave = doc.AutoSave;
    copy->ActiveObject = doc.ActiveObject;
    copy->IconStretch = doc.IconStretch;
    copy->MapType = doc.MapType;
    copy->TitlesDirection = doc.TitlesDirection;
    copy->BackColor = doc.BackColor;
    copy->BackPicture = doc.BackPicture;
    copy->ObjectTypes = doc.ObjectTypes;
    copy->Objects = doc.Objects;
    copy->ObjectCount = doc.ObjectCount;
    copy->Matrix = doc.Matrix;
    copy->Streets = doc.Streets;
    copy->Events = doc.Events;
    copy->EventCount = doc.EventCount;
    copy->Regions = doc.Regions;
    copy->RegionCount = doc.RegionCount;
    copy->Routes = doc.Routes;
    copy->RouteCount = doc.RouteCount;
    copy->Options = doc.Options;
    return copy;
}

void Recovery::detach(CityData &snapshot)
{
    // A non-const access copies a shared array; slot 0 is always there.
    snapshot.ObjectTypes[0];
    // An array added to the snapshot needs its own line here.
    snapshot.Objects[0];
    snapshot.Matrix[0];
    snapshot.Streets[0];
    snapshot.Events[0];
    snapshot.Regions[0];
    snapshot.Routes[0];
}

} // namespace moravel
