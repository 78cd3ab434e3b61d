// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/modalrunner.h"
#include "platform/subsystem.h"

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;

namespace moravel {

class CityData;
class DocumentCommands;
class ImportDialog;
class Platform;

// The city in and out of other programs' files from the File menu: Export
// (GeoJSON, iCalendar, the objects and their units as CSV, by the writers
// the data tool uses and the one safe write), Import (objects from CSV
// through ImportDialog, events from iCalendar after their summary), and
// files dropped on the main window (a data file opens as File > Open does,
// a table or a calendar starts its import).
//
// Added records are one change, committed as typed ones are; the windows of
// other subsystems hear of them through recordsAdded(), which the
// composition binds.
class ExchangeSubsystem : public QObject, public Subsystem
{
    Q_OBJECT
public:
    ExchangeSubsystem(CityData &doc, Platform &platform, DocumentCommands &commands, QObject *parent = nullptr);
    ~ExchangeSubsystem() override;

    void attach(Shell &shell) override;

    enum class Export { GeoJson, Calendar, Objects, Units };
    void exportCity(Export kind);
    void importObjects();
    void importEvents();
    // Each path by its extension; false when none is a file this takes.
    bool openDropped(const QStringList &paths);
    void importObjectsFrom(const QString &path);
    void importEventsFrom(const QString &path);

    QMenu *exportMenu() const { return m_exportMenu; }
    QMenu *importMenu() const { return m_importMenu; }
    // How the import dialog is shown; tests drive it through here.
    ModalRunner &modal() { return m_modal; }

signals:
    void recordsAdded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool readFile(const QString &path, QByteArray *bytes);

    CityData &m_doc;
    Platform &m_platform;
    DocumentCommands &m_commands;
    Shell *m_shell = nullptr;
    QMenu *m_exportMenu = nullptr;
    QMenu *m_importMenu = nullptr;
    ModalRunner m_modal;
};

} // namespace moravel
