// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A map view on a plain white Simple map with a few dots, a stand-in for
// the main window's menus, and pixel helpers, for the distance and street
// photograph tests.
#include "support/mapviewfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTest>

#include <initializer_list>

namespace moravel::test {

struct PhotoMap : MapViewFixture
{
    PhotoMap() : MapViewFixture(QSize(1000, 800), QSize(600, 500))
    {
        whiteSimpleMap();
        doc.Matrix.reset(0);
        draw();
        QVERIFY(show());
    }

    int addDot(float x, float y, std::initializer_list<std::pair<int, const char *>> links = {})
    {
        MatrixDot d;
        d.dx = x;
        d.dy = y;
        int i = 0;
        for (const auto &[r, s] : links) {
            d.r[i] = qint16(r);
            d.s[i] = QString::fromUtf8(s);
            ++i;
        }
        doc.Matrix.append(d);
        return doc.Matrix.upper();
    }

    // A picture file of one colour (PNG whatever the name says).
    void picture(const QString &name, QSize size, QColor colour) const
    {
        QDir(dir.path()).mkpath(QFileInfo(path(name)).path());
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QVERIFY(image.save(path(name), "PNG"));
    }

    // What the view shows at a map point.
    QRgb shown(QPointF map) const { return shot().pixel(at(map)); }
    void click(QPointF map, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(view.get(), button, modifiers, at(map));
    }
};

} // namespace moravel::test
