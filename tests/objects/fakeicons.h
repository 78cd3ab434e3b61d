// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/objecticons.h"

#include <QHash>
#include <QMap>
#include <QStringList>

// The map's icon array as a table, for tests of the editing rules.
class FakeIcons : public moravel::ObjectIcons
{
public:
    struct Icon
    {
        QString picture;
        bool hidden = false;
    };

    QHash<QString, QSize> sizes;  // readable pictures and their natural sizes
    QMap<int, Icon> icons;        // the icons that exist
    QString pointer;              // canvas pointer picture, empty = arrow
    int redraws = 0;
    int drags = 0;
    int highlighted = 0;
    QList<int> updated;

    QSize pictureSize(const QString &path) const override { return sizes.value(path); }
    QString iconPicture(int n) const override { return icons.value(n).picture; }
    void createIcon(int n, const QString &path) override { icons.insert(n, Icon{path, false}); }
    void destroyIcon(int n) override { icons.remove(n); }
    void setIconPicture(int n, const QString &path) override
    {
        if (icons.contains(n) && sizes.contains(path))
            icons[n].picture = path;
    }
    void updateIcon(int n) override { updated.append(n); }
    void setIconHidden(int n, bool hidden) override
    {
        if (icons.contains(n))
            icons[n].hidden = hidden;
    }
    void highlightIcon(int n) override { highlighted = n; }
    void setCanvasPointer(const QString &path) override { pointer = path; }
    void endDrag() override { ++drags; }
    void reDraw() override { ++redraws; }
};
