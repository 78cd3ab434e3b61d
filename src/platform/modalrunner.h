// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QDialog;

namespace moravel {

// How the object windows show a dialog modally: exec() in the program. A
// test installs a handler that drives the dialog through its slots instead
// of a nested event loop; the dialog is shown around the handler, and one
// the handler leaves open is closed as by its close box.
class ModalRunner
{
public:
    using Handler = std::function<void(QDialog &)>;

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    void run(QDialog &dialog);

private:
    Handler m_handler;
};

} // namespace moravel
