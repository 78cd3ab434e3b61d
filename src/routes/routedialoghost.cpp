// SPDX-License-Identifier: GPL-3.0-or-later
#include "routedialoghost.h"

#include "frmroute.h"

namespace moravel {

// Makes the route dialog on demand and reuses it; should Qt destroy it meanwhile, the guarded
// pointer turns null and dialog() makes another.
RouteDialogHost::~RouteDialogHost()
{
    delete m_dialog;
}

frmRoute &RouteDialogHost::dialog()
{
    if (!m_dialog)
        m_dialog = new frmRoute(m_platform, m_parent);
    return *m_dialog;
}

bool RouteDialogHost::run()
{
    frmRoute &d = dialog();
    // Preset to cancelled, so true needs the flag cleared while the dialog is up.
    d.CancelError = true;
    m_modal.run(d);
    return m_dialog && !m_dialog->CancelError;
}

} // namespace moravel
