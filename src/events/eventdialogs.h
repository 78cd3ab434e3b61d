// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/records.h"
#include "platform/modalrunner.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace moravel {

class CityData;
class Platform;
class frmAddEvent;

// The ways into the event dialog: "Add" and "Edit" of the event list and
// "Set New Event" on an object's pop-up. All exchange the event through one
// EventBuffer, kept for the whole run, so fields a caller does not reset
// carry over to the next event. The dialog is made on first use.
class EventDialogs : public QObject
{
    Q_OBJECT
public:
    EventDialogs(CityData &doc, Platform &platform, QObject *parent = nullptr);
    ~EventDialogs() override;

    // Parent of the dialog (the main window); set before the first use.
    void setWindow(QWidget *window) { m_window = window; }

    CityEvent &EventBuffer() { return m_buffer; }
    // How the dialog was left the last time: true for "Cancel" or its close box.
    bool CancelEventEdit() const;
    // The dialog, made (hidden, on top) on first use.
    frmAddEvent *dialog();
    frmAddEvent *existingDialog() const;
    ModalRunner &modalRunner() { return m_modal; }

    // Shows the dialog modally over the buffer; true when "Add" closed it.
    bool showDialog(const QString &caption);

    // A new event through the dialog, captioned "Add Event"; a refusal is
    // shown. True when one was added.
    bool addEvent();
    // "Set New Event" on object n: placed at its title.
    bool setNewEvent(int n);
    // Each event titled exactly `title`, in list order, through the dialog
    // captioned "Edit Event", until the dialog is cancelled.
    void editEvents(const QString &title);

private:
    // The buffer for a new event: the visible fields that describe one
    // event emptied, dated now, no map point. Place, urgency and the
    // advanced choices carry over.
    void startNewEvent();
    bool addBuffer();

    CityData &m_doc;
    Platform &m_platform;
    QPointer<QWidget> m_window;
    ModalRunner m_modal;
    CityEvent m_buffer;
    QPointer<frmAddEvent> m_dialog;
};

} // namespace moravel
