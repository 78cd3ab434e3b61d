// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <memory>
#include <vector>

namespace moravel {

class CityData;
class Main;
class MapView;
class MapViewSubsystem;
class Platform;
class Subsystem;

// The program's subsystems in one list, plugged into the main window in
// order: the map view first (every other subsystem attaches to its view),
// then the rest. Owned by the main window; made before start-up.
class Composition : public QObject
{
    Q_OBJECT
public:
    Composition(CityData &doc, Platform &platform, Main &main);
    ~Composition() override;

    MapView &mapView() const;
    // The subsystem of type T, for tests; null when not composed.
    template <class T>
    T *find() const
    {
        for (const auto &s : m_subsystems)
            if (auto *t = dynamic_cast<T *>(s.get()))
                return t;
        return nullptr;
    }

private:
    void linkSubsystems();
    void linkSearch();

    std::vector<std::unique_ptr<Subsystem>> m_subsystems;
};

} // namespace moravel
