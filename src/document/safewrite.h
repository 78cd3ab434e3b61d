// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

namespace moravel {

// Replaces the content of one of the user's files so that it is either the
// old file or the whole new one. The new content goes to a temporary file
// beside it, under a short name so that a target whose name is near the
// longest a folder allows still gets one; that file is synced and renamed
// over the target, and then the folder is synced. The temporary name holds
// the host and the writer's process id, so that a later write in the folder
// removes what a writer that died left there. A symbolic link stays and
// the file it names is replaced; a replaced file keeps its permissions and,
// where allowed, its owner. When the folder takes no new file, the data file
// and its copies (InPlace::WhenFolderRefuses) are written in place: the
// previous content is first kept complete in the state folder
// (InPlaceJournal), so that a write that dies part-way is found and undone
// at the next open, and put back at once if the write fails; every other
// file is refused
// there, as a half-written export or picture is worth less than none. A
// folder, a device or a FIFO at the path is refused.
// Every writer of the user's files goes through here.
class SafeWrite
{
public:
    struct Error
    {
        QString reason;            // why, without the path: "No space left on device"
        QString message;           // for the user: Cannot write "path": reason.
        bool previousLost = false; // written in place, and the old content could not be put back
                                   // (it is kept in the state folder: InPlaceJournal)
    };

    // Writes the whole content into the device, as a stream; false (with
    // `reason` where the device has none) abandons the write.
    using Producer = std::function<bool(QIODevice &device, QString *reason)>;

    enum class InPlace { Never, WhenFolderRefuses };

    // False with `error` filled when the file was not replaced.
    static bool write(const QString &path, const QByteArray &bytes, Error *error, InPlace inPlace = InPlace::Never);
    static bool write(const QString &path, const Producer &produce, Error *error, InPlace inPlace = InPlace::Never);

    // The file exists and may not be written (so it is left alone).
    static bool isReadOnly(const QString &path);

    // For tests: conditions of the file system that a test cannot make.
    struct Simulation
    {
        bool noTemporaryFile = false;  // the folder refuses new files, as one the user may not write
        bool fullDisk = false;         // no file may grow: bytes past its present end are refused
    };
    // Simulation{} ends it. The conditions hold in the user's folders, not
    // in the program's state folder.
    static void simulate(Simulation conditions);

private:
    friend class InPlaceJournal;
    // A file of the program's own in the state folder: made the user's alone
    // (0600), never in place, and the simulated conditions do not hold.
    static bool writeOwn(const QString &path, const QByteArray &bytes, Error *error);
};

} // namespace moravel
