// SPDX-License-Identifier: GPL-3.0-or-later
#include "modalrunner.h"

#include <QDialog>

namespace moravel {

// Blocks in exec() without a handler; otherwise the dialog counts as finished when the handler
// returns.
void ModalRunner::run(QDialog &dialog)
{
    if (!m_handler) {
        dialog.exec();
        return;
    }
    dialog.show();
    m_handler(dialog);
    if (dialog.isVisible())
        dialog.close();
}

} // namespace moravel
