// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/modalrunner.h"

#include <QPointer>

class QWidget;

namespace moravel {

class Platform;
class frmRoute;

// Where the route dialog lives: made on first use, kept hidden between
// uses, shown modally through the modal runner (which tests drive).
class RouteDialogHost
{
public:
    explicit RouteDialogHost(Platform &platform) : m_platform(platform) {}
    ~RouteDialogHost();

    // The dialog's parent: the main window once the subsystem is attached.
    void setParentWidget(QWidget *parent) { m_parent = parent; }
    ModalRunner &modalRunner() { return m_modal; }

    frmRoute &dialog();
    // Shows it modally; true when it was left by "Ok".
    bool run();

private:
    Platform &m_platform;
    ModalRunner m_modal;
    QPointer<QWidget> m_parent;
    QPointer<frmRoute> m_dialog;
};

} // namespace moravel
