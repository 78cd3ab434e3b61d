// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/citydata.h"
#include "support/testcity.h"

// The two cities a killed writer saves in turn: made the same way by the
// test and by the writer it starts, so that the test knows both files byte
// for byte. They differ in length, so a file new at its head and old at its
// tail is neither.
namespace moravel::test {

inline void makeKilledWriterCity(CityData &doc, int which)
{
    doc.CityTitle = which == 0 ? QStringLiteral("Old town") : QStringLiteral("New town");
    addType(doc, QStringLiteral("Shop"), QStringLiteral("shop.gif"));
    const int count = which == 0 ? 10000 : 7000;
    for (int i = 1; i <= count; ++i)
        addObject(doc, QStringLiteral("Shop"), QStringLiteral("%1 No. %2").arg(which == 0 ? u"Grocery" : u"Bakery").arg(i),
                  float(10 + i % 700), float(10 + i / 700));
}

} // namespace moravel::test
