// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/objecticons.h"

#include <QSize>
#include <QString>

namespace moravel {

// Object icons that cost nothing, for benchmarks of the object rules alone.
class NoIcons : public ObjectIcons
{
public:
    QSize pictureSize(const QString &) const override { return QSize(32, 32); }
    QString iconPicture(int) const override { return QString(); }
    void createIcon(int, const QString &) override {}
    void destroyIcon(int) override {}
    void setIconPicture(int, const QString &) override {}
    void updateIcon(int) override {}
    void setIconHidden(int, bool) override {}
    void highlightIcon(int) override {}
    void setCanvasPointer(const QString &) override {}
    void endDrag() override {}
    void reDraw() override {}
};

} // namespace moravel
