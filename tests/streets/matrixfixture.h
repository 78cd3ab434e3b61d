// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A map view on a plain white Simple map with a few dots and the matrix
// window side attached to a stand-in for the main window's menus, for the
// tests that press, hover and double-click on markers.
#include "streets/matrixui.h"
#include "support/mapviewfixture.h"
#include "support/othermode.h"

#include <QImage>
#include <QTest>

#include <initializer_list>
#include <memory>

namespace moravel::test {

struct MatrixMap : MapViewFixture
{
    std::unique_ptr<MatrixUi> ui;

    // `dots` are placed in order, numbered from 1; the view shows the map
    // from (0, 0).
    explicit MatrixMap(std::initializer_list<QPointF> dots = {{100, 100}, {200, 100}, {300, 150}, {150, 250}})
        : MapViewFixture(QSize(1000, 800), QSize(600, 500))
    {
        whiteSimpleMap();
        doc.Matrix.reset(0);
        doc.Streets.reset(0);
        for (const QPointF &p : dots)
            addDot(p);
        draw();
        ui = std::make_unique<MatrixUi>(doc, platform, *view);
        ui->attach(shell);
        QVERIFY(show());
        markSaved();
    }

    ~MatrixMap()
    {
        ui.reset();  // its registrations leave the view first
    }

    int addDot(QPointF p, std::initializer_list<int> links = {})
    {
        MatrixDot d;
        d.dx = float(p.x());
        d.dy = float(p.y());
        int i = 0;
        for (int r : links)
            d.r[i++] = qint16(r);
        doc.Matrix.append(d);
        return doc.Matrix.upper();
    }

    void addStreet(const QString &name, std::initializer_list<int> dots)
    {
        Street s;
        s.name = name;
        s.dots.reset(int(dots.size()));
        int k = 0;
        for (int n : dots)
            s.dots[++k] = qint16(n);
        doc.Streets.append(s);
    }

    void markSaved()
    {
        doc.Saved = true;
        doc.setSaveEnabled(false);
    }

    void showMatrix()
    {
        ui->mnMatrixShow()->trigger();
        QVERIFY(ui->isMatrixShown());
    }

    // Where dot n lies in the view.
    QPoint at(int n) const { return at(QPointF(doc.Matrix[n].dx, doc.Matrix[n].dy)); }
    using MapViewFixture::at;

    void click(int n, Qt::MouseButton button = Qt::LeftButton) { QTest::mouseClick(view.get(), button, {}, at(n)); }
    // The window system's order: press, release, then the double-click in
    // place of the second press (QTest sends only the last).
    void doubleClick(int n)
    {
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, at(n));
        QTest::mouseDClick(view.get(), Qt::LeftButton, {}, at(n));
    }
    void move(QPoint to) { QTest::mouseMove(view.get(), to); }
};

// Pixels of exactly `colour` inside `area` of `image`.
inline int count(const QImage &image, const QRect &area, QColor colour)
{
    int n = 0;
    const QRect r = area & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += QColor(image.pixel(x, y)) == colour;
    return n;
}

} // namespace moravel::test
