// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fakeicons.h"

#include "document/citydata.h"
#include "support/testcity.h"

#include <QTemporaryDir>

// A small city in a temporary application folder: types Shop (30 x 20 icon)
// and Bank (32 x 32), no objects yet, and the document saved.
struct CityFixture
{
    QTemporaryDir dir;
    moravel::CityData data;
    FakeIcons icons;

    CityFixture()
    {
        data.AppFolder = dir.path();
        data.DataFile = dir.filePath("city.morv");
        addType("Shop", "shop.gif", QSize(30, 20));
        addType("Bank", "bank.gif", QSize(32, 32));
        data.Saved = true;
    }

    QString iconPath(const QString &file) const { return data.AppFolder + "/icons/" + file; }

    void addType(const QString &name, const QString &file, QSize size, bool visible = true)
    {
        moravel::test::addType(data, name, file, visible);
        icons.sizes.insert(iconPath(file), size);
    }

    // An object as the reader leaves it: record, icon and count.
    int addObject(const QString &title, const QString &tag, float x = 100, float y = 100)
    {
        const int n = moravel::test::addObject(data, tag, title, x, y);
        const int t = data.iconTypeOf(tag);
        icons.createIcon(n, t ? iconPath(data.ObjectTypes[t].ObjIcon) : QString());
        return n;
    }
};
