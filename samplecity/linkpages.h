// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "citymodel.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace moravel {

// The small pages some objects link to inside the application folder
// (links such as "/pages/city-hall.html", relative to the folder).
class LinkPages
{
public:
    // Relative file path and content of every page an object links to.
    static QList<QPair<QString, QByteArray>> pages(const CityModel &model);
};

} // namespace moravel
