// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace moravel {

// The program's own folder for what must outlive a run but is no document:
// recovery files, copies kept for an unfinished save, locks. It lies under
// $XDG_STATE_HOME/moravel (~/.local/state/moravel by default). A city may
// hold private addresses and phone numbers, so the folders are the user's
// alone (0700) and every file made there is too (0600).
class StateFolder
{
public:
    // The folder `name` below the state folder ("recovery"; empty for the
    // state folder itself), made with its parents when missing and set to
    // 0700; empty with `error` filled when it cannot be made.
    static QString path(const QString &name, QString *error = nullptr);

    // A file name for `dataFile` that stays the same for the same absolute
    // path and differs between paths: the path's base name, for a person
    // looking at the folder, and a hash of the whole absolute path.
    static QString keyFor(const QString &dataFile);

    // Makes a file the user's alone (0600); false when that failed.
    static bool restrict(const QString &file);
};

} // namespace moravel
