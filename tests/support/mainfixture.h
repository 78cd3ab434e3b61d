// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window with the map view, assembled as the program assembles
// it, in a temporary application folder; a test adds the subsystems it is
// about. Header only: the tests of the assembled window link moravel_app,
// the other widget tests need not.
#include "app/mainwindow.h"
#include "document/citydata.h"
#include "mapview/mapviewsubsystem.h"
#include "support/scriptedplatform.h"
#include "support/testcity.h"

#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace moravel::test {

struct MainFixture
{
    QTemporaryDir dir;
    CityData doc;
    ScriptedPlatform platform;
    Main main{doc, platform};
    MapViewSubsystem map{doc, platform, main.commands()};

    MainFixture() { main.addSubsystem(map); }
    // The added subsystems go first, the last first: they refer to the map
    // the window owns.
    ~MainFixture()
    {
        while (!m_added.empty())
            m_added.pop_back();
    }

    // A subsystem on the map view, added to the window as the program adds it.
    template <class S>
    S &add()
    {
        auto subsystem = std::make_unique<S>(doc, platform, map.view());
        S &added = *subsystem;
        main.addSubsystem(added);
        m_added.push_back(std::move(subsystem));
        return added;
    }

    QString path(const QString &name) const { return dir.filePath(name); }
    MapView &view() const { return map.view(); }

    // Starts up on the application folder as it is.
    void startUp()
    {
        Main::Launch launch;
        launch.appFolder = dir.path();
        main.startUp(launch);
    }
    // Starts up on `file` as the folder's default.morv; false when it
    // cannot be written.
    bool startUp(const QByteArray &file)
    {
        if (!put(path(QStringLiteral("default.morv")), file))
            return false;
        startUp();
        return true;
    }

private:
    std::vector<std::unique_ptr<Subsystem>> m_added;
};

} // namespace moravel::test
