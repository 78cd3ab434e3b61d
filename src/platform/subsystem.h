// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/datareader.h"

namespace moravel {

class Shell;

// One subsystem of the program (the map view, objects, streets, ...): its
// rules, windows and modes behind a few calls. The program composes them in
// one list; the main window calls them in that order and knows nothing else
// of them.
class Subsystem
{
public:
    virtual ~Subsystem() = default;

    // Menus at their places, modes, redraw steps, pop-up entries, overlays,
    // tool windows and status-bar widgets.
    virtual void attach(Shell &shell) = 0;
    // Start-up, before the data file is read.
    virtual void beforeStartUp() {}
    // After every load, finished or failed: option keys applied, lists and
    // menus refilled, drawing modes ended.
    virtual void afterLoad(const LoadResult & /*result*/) {}
    // Undo or Redo put other records in place (the options stay): whatever
    // shows records shows them anew, as after a load.
    virtual void documentRestored() { afterLoad(LoadResult()); }
    // Before every write: its state into the document's options.
    virtual void beforeWrite() {}
    // Start-up done: the data file is read and the windows are placed.
    virtual void afterStartUp() {}
};

} // namespace moravel
