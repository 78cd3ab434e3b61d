// SPDX-License-Identifier: GPL-3.0-or-later
#include "inplacejournal.h"

#include "safewrite.h"
#include "statefolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <unistd.h>

namespace moravel {

namespace {

// Keeps the former content of a data file in the state folder while SafeWrite overwrites that file
// in place. begin() stores a copy and a marker, and end() removes them once the new content is on
// the disk. If the process dies between the two, the marker stays: interrupted() reports it, and
// restore() or dismiss() settles it. These calls share no memory beyond the Entry passed from
// begin() to end(); they find each other's files by deriving the same names from the data file's
// path. The marker is therefore written after its copy and removed before it.
const QString kFolder = QStringLiteral("inplace");

// The file a write really changed: links resolved, so that a file opened
// through a link finds the marker its write left.
QString fileKey(const QString &dataFile)
{
    const QFileInfo info(dataFile);
    // Empty when the file does not exist; the cleaned absolute path then serves as the key, with
    // links left unresolved.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// Paths belonging to one data file. They share the stem made from its key, which lets dismiss()
// find earlier set-aside copies by their prefix.
struct Names
{
    QString folder, marker, copy, asidePrefix;
};

Names namesFor(const QString &file, const QString &folder)
{
    const QString stem = folder + u'/' + StateFolder::keyFor(file);
    return {folder, stem + QStringLiteral(".marker"), stem + QStringLiteral(".morv"), stem + QStringLiteral("-kept-")};
}

// What a marker records. An empty sha1 means that the copy cannot be checked against a hash.
struct Marker
{
    QString file, copy, sha1;
    QDateTime started;
};

// The marker of `names` when it names `file`. A marker that cannot be read
// still means an unfinished write; its copy is then the usual name.
std::optional<Marker> readMarker(const Names &names, const QString &file)
{
    QFile f(names.marker);
    if (!f.exists())
        return std::nullopt;
    // Defaults that the early returns below hand out: the usual copy name, no hash, and the
    // marker's own modification time as the start.
    Marker m{file, names.copy, {}, QFileInfo(names.marker).lastModified()};
    if (!f.open(QIODevice::ReadOnly))
        return m;
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    if (o.isEmpty())
        return m;
    // Two paths of one hash: the marker is another file's.
    if (o.value(QStringLiteral("file")).toString() != file)
        return std::nullopt;
    // A marker without this entry falls back to the usual copy name.
    m.copy = o.value(QStringLiteral("copy")).toString(names.copy);
    m.sha1 = o.value(QStringLiteral("sha1")).toString();
    const QDateTime started = QDateTime::fromString(o.value(QStringLiteral("started")).toString(), Qt::ISODate);
    if (started.isValid())
        m.started = started;
    return m;
}

// The hash is taken from the same bytes begin() writes to the copy, so restore() can tell a
// damaged copy from a whole one. The start is stored in UTC.
QByteArray markerText(const QString &file, const QString &copy, const QByteArray &previous)
{
    QJsonObject o;
    o.insert(QStringLiteral("file"), file);
    o.insert(QStringLiteral("copy"), copy);
    o.insert(QStringLiteral("sha1"),
             QString::fromLatin1(QCryptographicHash::hash(previous, QCryptographicHash::Sha1).toHex()));
    o.insert(QStringLiteral("started"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    o.insert(QStringLiteral("pid"), double(::getpid()));
    return QJsonDocument(o).toJson();
}

// Makes removed names durable, which syncing a file alone does not promise for its folder entry.
// It is a best effort: a folder that cannot be opened is passed over silently.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The marker goes first: a copy without a marker is only a leftover, a
// marker without its copy would offer nothing back.
void removeEntry(const Names &names, const QString &copy)
{
    QFile::remove(names.marker);
    // Without a sync between the two removals, a power loss could bring the marker back while its
    // copy is already gone.
    syncFolder(names.folder);
    QFile::remove(copy);
}

} // namespace

QString InPlaceJournal::Interrupted::message() const
{
    // One arg() call fills in the three texts together, so a "%2" inside a file name is not
    // mistaken for a place to fill.
    return QStringLiteral("Writing \"%1\" in place was interrupted (it began %2), so the file may be part new "
                          "and part old. Its previous version is kept in \"%3\".")
        .arg(dataFile, started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), keptCopy);
}

// The marker alone decides; whether the copy can be read shows only in restore(). With no state
// folder the answer is the same as for a finished write.
std::optional<InPlaceJournal::Interrupted> InPlaceJournal::interrupted(const QString &dataFile)
{
    const QString folder = StateFolder::path(kFolder);
    if (folder.isEmpty())
        return std::nullopt;
    const QString file = fileKey(dataFile);
    const std::optional<Marker> m = readMarker(namesFor(file, folder), file);
    if (!m)
        return std::nullopt;
    return Interrupted{file, m->copy, m->started.toLocalTime()};
}

bool InPlaceJournal::restore(const QString &dataFile, QString *error)
{
    QString reason;
    const QString folder = StateFolder::path(kFolder, &reason);
    const QString file = fileKey(dataFile);
    const Names names = namesFor(file, folder);
    // With an empty folder the names would point to the root directory, so they must not be used;
    // the lookup is skipped and the failure takes the path below.
    const std::optional<Marker> m = folder.isEmpty() ? std::nullopt : readMarker(names, file);
    if (!m) {
        if (error)
            *error = reason.isEmpty() ? QStringLiteral("No previous version of \"%1\" is kept.").arg(file) : reason;
        return false;
    }
    QFile copy(m->copy);
    QByteArray content;
    if (copy.open(QIODevice::ReadOnly))
        content = copy.readAll();
    // The copy is read and checked completely before the data file is touched, so a damaged copy
    // cannot replace it. Without a recorded hash, reading to the end without an error has to do.
    const bool whole = copy.isOpen() && copy.error() == QFileDevice::NoError
                       && (m->sha1.isEmpty()
                           || QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex() == m->sha1.toLatin1());
    if (!whole) {
        if (error)
            *error = QStringLiteral("The previous version of \"%1\" kept in \"%2\" cannot be read whole.").arg(file, m->copy);
        return false;
    }
    // Written in place again if need be: the marker already there keeps
    // this copy until the file is whole.
    SafeWrite::Error written;
    if (!SafeWrite::write(file, content, &written, SafeWrite::InPlace::WhenFolderRefuses)) {
        if (error)
            *error = written.message;
        return false;
    }
    // Reached only after the write succeeded; on the failures above, marker and copy stay for
    // another try.
    removeEntry(names, m->copy);
    return true;
}

bool InPlaceJournal::dismiss(const QString &dataFile, QString *keptAside, QString *error)
{
    QString reason;
    const QString folder = StateFolder::path(kFolder, &reason);
    const QString file = fileKey(dataFile);
    const Names names = namesFor(file, folder);
    const std::optional<Marker> m = folder.isEmpty() ? std::nullopt : readMarker(names, file);
    if (!m) {
        if (error)
            *error = reason.isEmpty() ? QStringLiteral("No previous version of \"%1\" is kept.").arg(file) : reason;
        return false;
    }
    const QString asideName = QFileInfo(names.asidePrefix).fileName();
    QDir dir(folder);
    // Copies set aside by former calls go before the new one is made. The pattern holds the file's
    // own stem, so those of other data files are left alone.
    for (const QString &old : dir.entryList({asideName + QStringLiteral("*.morv")}, QDir::Files | QDir::Hidden))
        dir.remove(old);
    const QString aside = names.asidePrefix
                          + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".morv");
    // A copy that is already gone does not stop the dismissal. A failed rename does: it returns
    // with the marker in place, so the interruption is still reported.
    if (QFile::exists(m->copy) && !QFile::rename(m->copy, aside)) {
        if (error)
            *error = QStringLiteral("The previous version of \"%1\" cannot be kept aside as \"%2\".").arg(file, aside);
        return false;
    }
    // The copy has been moved away by now, so this takes only the marker.
    removeEntry(names, m->copy);
    // An empty name tells the caller that there was no copy to keep.
    if (keptAside)
        *keptAside = QFile::exists(aside) ? aside : QString();
    return true;
}

InPlaceJournal::Entry InPlaceJournal::begin(const QString &dataFile, const QByteArray &previous)
{
    Entry entry;
    const QString folder = StateFolder::path(kFolder, &entry.reason);
    if (folder.isEmpty())
        return entry;
    const QString file = fileKey(dataFile);
    const Names names = namesFor(file, folder);
    // The file may be spliced by that write: the copy it kept is the
    // version to offer back, not what the file holds now.
    if (const std::optional<Marker> m = readMarker(names, file); m && QFile::exists(m->copy)) {
        // `previous` is not stored in this case, and the older marker keeps its start time and
        // hash. A marker whose copy is gone does not get here; both are then written anew.
        entry.ok = entry.earlier = true;
        entry.copy = m->copy;
        return entry;
    }
    // The copy is whole and on the disk before the marker names it.
    SafeWrite::Error error;
    // The marker is attempted only when the copy was written. If either step fails, the copy is
    // dropped and ok stays false, with the reason filled in.
    if (!SafeWrite::writeOwn(names.copy, previous, &error)
        || !SafeWrite::writeOwn(names.marker, markerText(file, names.copy, previous), &error)) {
        QFile::remove(names.copy);
        entry.reason = error.message;
        return entry;
    }
    entry.ok = true;
    entry.copy = names.copy;
    return entry;
}

// Call this only once the new content is on the disk, since nothing can be put back afterwards.
// The copy's path comes from the entry because begin() may have taken over one that an earlier
// marker named.
void InPlaceJournal::end(const QString &dataFile, const Entry &entry)
{
    const QString folder = StateFolder::path(kFolder);
    if (folder.isEmpty())
        return;
    removeEntry(namesFor(fileKey(dataFile), folder), entry.copy);
}

} // namespace moravel
