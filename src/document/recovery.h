// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>

namespace moravel {

class CityData;

// The recovery file of a data file: the unsaved document, written now and
// then while it has changes, so that a crash or a kill loses a few seconds
// of work rather than everything since the last save. It lies in the state
// folder's "recovery" folder under a name made from the data file's absolute
// path (StateFolder::keyFor), and is the user's alone.
//
// DocumentCommands decides when one is offered, kept aside or removed; the
// application writes it from a snapshot off the main thread.
class Recovery
{
public:
    // Where the recovery of `dataFile` lies; empty when the state folder
    // cannot be made (error filled) or there is no data file.
    static QString fileFor(const QString &dataFile, QString *error = nullptr);
    // The recovery of `dataFile` when one exists, else empty.
    static QString existingFor(const QString &dataFile);
    // When the recovery was last written, local time.
    static QDateTime writtenAt(const QString &recoveryFile);

    // The start-up and Open question for it.
    static QString question(const QString &dataFile, const QDateTime &writtenAt);

    // Moves a recovery the user declined (or that cannot be read) aside,
    // under a name with its date, where no later recovery replaces it; the
    // kept file's path, or empty with `error` filled.
    static QString keepAside(const QString &recoveryFile, QString *error = nullptr);

    // Writes the bytes through the safe replace and makes the file 0600.
    // A document that holds only part of its data file never replaces a
    // recovery it did not write itself (`replaceable` false): that one may
    // be the only whole copy there is.
    static bool write(const QString &recoveryFile, const QByteArray &bytes, bool replaceable, QString *error);

    // Removes it; true when none is left.
    static bool remove(const QString &recoveryFile);

    // A copy of the document's records and values that a writer on another
    // thread may serialize while the document changes. The arrays are
    // shared until either side changes them, so the copy itself is cheap.
    static std::unique_ptr<CityData> snapshot(const CityData &doc);
    // Gives the snapshot copies of its own, on the writer's thread: the
    // document's next change then finds its arrays unshared and copies
    // nothing on the main thread.
    static void detach(CityData &snapshot);
};

} // namespace moravel
