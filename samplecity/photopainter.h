// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "citymodel.h"

#include <QImage>
#include <QSize>

namespace moravel {

// Drawn stand-ins for photographs: an object's building with its sign, and
// the view along a street from one crossing toward the next.
class PhotoPainter
{
public:
    static QImage building(const PlanPlace &place, const PlanType &type, QSize size, int variant);
    static QImage streetView(const QString &street, const QString &toward, QSize size, quint64 seed);
};

} // namespace moravel
