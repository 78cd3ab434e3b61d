// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A small application folder for the map tests: type icons, the prepared
// map pictures under their odd names, and a document with three types.
#include "document/citydata.h"
#include "support/pictures.h"
#include "support/testcity.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace moravel::test {

struct MapFixture
{
    QTemporaryDir dir;
    CityData doc;

    MapFixture()
    {
        QDir(dir.path()).mkpath(QStringLiteral("icons"));
        QDir(dir.path()).mkpath(QStringLiteral("thumbnails"));
        doc.AppFolder = dir.path();
        // A 30 x 30 icon: red with a white frame and a transparent corner.
        QImage icon = solid(QSize(30, 30), Qt::white, QImage::Format_ARGB32);
        QPainter(&icon).fillRect(QRect(2, 2, 26, 26), Qt::red);
        icon.setPixel(0, 0, qRgba(0, 0, 0, 0));
        icon.save(path(QStringLiteral("icons/shop.png")));
        solid(QSize(20, 10), Qt::blue).save(path(QStringLiteral("icons/school.png")));
        addType(QStringLiteral("Shop"), QStringLiteral("shop.png"), true);
        addType(QStringLiteral("School"), QStringLiteral("school.png"), true);
        addType(QStringLiteral("Hidden"), QStringLiteral("shop.png"), false);
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    void addType(const QString &name, const QString &icon, bool visible) { test::addType(doc, name, icon, visible); }

    int addObject(const QString &tag, const QString &title, float x, float y, bool special = false,
                  const QString &tel = QString())
    {
        const int n = test::addObject(doc, tag, title, x, y);
        doc.Objects[n].special = special;
        doc.Objects[n].tel = tel;
        return n;
    }

    // The prepared maps, each a different colour and format, none named for
    // what it holds.
    void writePreparedMaps(QSize size)
    {
        solid(size, QColor(10, 20, 30)).save(path(QStringLiteral("msfrag.vxd")), "PNG");
        solid(size, QColor(200, 40, 40)).save(path(QStringLiteral("msfrag.dl_")), "BMP");
        solid(size, QColor(0, 0, 250)).save(path(QStringLiteral("msfrag.dll")), "JPEG", 100);
        solid(size, QColor(90, 200, 90)).save(path(QStringLiteral("msfrag.tut")), "BMP");
    }
};

} // namespace moravel::test
