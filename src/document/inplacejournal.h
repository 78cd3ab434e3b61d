// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace moravel {

// What makes an in-place write of a data file safe against a kill. Before
// SafeWrite writes a file in place (its folder takes no new file), the
// file's previous content is written whole and synced to the state folder
// ("inplace", the copy named by StateFolder::keyFor), and then a marker
// naming the file and the copy is put beside it, atomically; once the new
// content is on the disk, the marker and the copy go. A marker found later
// means that a write stopped part-way and the file may be new at its head
// and old at its tail: whoever loads the file asks interrupted() first.
class InPlaceJournal
{
public:
    struct Interrupted
    {
        QString dataFile;   // absolute, links resolved
        QString keptCopy;   // the file as it was before the write
        QDateTime started;  // when the write began, local time
        // For the user: the write was interrupted, and where the previous version is.
        QString message() const;
    };

    // The in-place write of dataFile that did not finish, if there is one.
    static std::optional<Interrupted> interrupted(const QString &dataFile);

    // Puts the kept copy back over the data file, through SafeWrite, and
    // then removes the copy and the marker. False, with `error` for the
    // user, when there was nothing to put back or it could not be written;
    // the marker and the copy then stay.
    static bool restore(const QString &dataFile, QString *error);

    // Keeps the data file as it is now: the marker goes, and the copy is
    // kept aside under a name with the date (keptAside), replacing the one a
    // former dismiss kept for this file. False with `error` when that failed.
    static bool dismiss(const QString &dataFile, QString *keptAside, QString *error);

private:
    friend class SafeWrite;

    struct Entry
    {
        bool ok = false;
        bool earlier = false;  // a write before this one did not finish: its copy stays
        QString copy;
        QString reason;        // why the copy could not be kept
    };
    // Keeps `previous` and the marker, before dataFile is written in place.
    static Entry begin(const QString &dataFile, const QByteArray &previous);
    // The file's new content is on the disk.
    static void end(const QString &dataFile, const Entry &entry);
};

} // namespace moravel
