// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "citymodel.h"

#include <QByteArray>
#include <QStringList>

namespace moravel {

// The phone directory beside the program: "telephone,name,address" lines
// with Cyrillic addresses on the city's streets. The objects and the
// organisations in them are listed with their own numbers; invented
// residents fill the rest.
class PhoneDirectory
{
public:
    static QStringList lines(const CityModel &model, int count);
    // Windows-1251, every line ended by CR LF.
    static QByteArray encode(const QStringList &lines);
};

} // namespace moravel
