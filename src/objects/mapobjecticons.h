// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objecticons.h"

namespace moravel {

class CityData;
class MapView;

// The object editing rules' view of the map: the map view's icon layer,
// pointer and redraw.
class MapObjectIcons : public ObjectIcons
{
public:
    MapObjectIcons(CityData &data, MapView &view) : m_data(data), m_view(view) {}

    QSize pictureSize(const QString &path) const override;
    QString iconPicture(int n) const override;
    void createIcon(int n, const QString &path) override;
    void destroyIcon(int n) override;
    void setIconPicture(int n, const QString &path) override;
    void updateIcon(int n) override;
    void setIconHidden(int n, bool hidden) override;
    void highlightIcon(int n) override;
    void setCanvasPointer(const QString &path) override;
    void endDrag() override;
    void reDraw() override;
    void reDrawIcons() override;

private:
    CityData &m_data;
    MapView &m_view;
};

} // namespace moravel
