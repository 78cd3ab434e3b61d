// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/subsystem.h"

#include <QObject>
#include <QPointer>

namespace moravel {

class CityData;
class DocumentCommands;
class MapView;
class Platform;

// The map view as the program composes it: the map widget in the central
// area, its View menu entries, its status text and caption, and the map's
// share of start-up, loads and writes. Every other subsystem attaches to the
// view this one makes.
class MapViewSubsystem : public QObject, public Subsystem
{
    Q_OBJECT
public:
    MapViewSubsystem(CityData &doc, Platform &platform, DocumentCommands &commands, QObject *parent = nullptr);
    ~MapViewSubsystem() override;

    MapView &view() const { return *m_view; }

    void attach(Shell &shell) override;
    void beforeStartUp() override;
    void afterLoad(const LoadResult &result) override;
    void documentRestored() override;
    void beforeWrite() override;
    void afterStartUp() override;

private:
    void showDocumentMap();

    CityData &m_doc;
    MapView *m_view;
    // Owned by the main window once attached, which may delete it first.
    QPointer<QObject> m_viewAlive;
};

} // namespace moravel
