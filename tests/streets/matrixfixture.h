#pragma once

// A map view on a plain white Simple map with a few dots and the matrix
// window side attached to a stand-in for the main window's menus, for the
// tests that press, hover and double-click on markers.
#include "document/citydata.h"
#include "support/othermode.h"
#include "mapview/mapview.h"
#include "support/fakeshell.h"
#include "streets/matrixui.h"
#include "support/scriptedplatform.h"

#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <initializer_list>
#include <map>
#include <memory>

namespace moravel::test {

struct MatrixMap
{
    QTemporaryDir dir;
    CityData doc;
    ScriptedPlatform platform;
    FakeShell shell;
    std::unique_ptr<MapView> view;
    std::unique_ptr<MatrixUi> ui;

    // `dots` are placed in order, numbered from 1; the view shows the map
    // from (0, 0).
    explicit MatrixMap(std::initializer_list<QPointF> dots = {{100, 100}, {200, 100}, {300, 150}, {150, 250}})
    {
        doc.AppFolder = dir.path();
        doc.Options.mapWidth = 1000;
        doc.Options.mapHeight = 800;
        doc.MapType = 0;
        doc.BackColor = 0x00ffffff;
        doc.Matrix.reset(0);
        doc.Streets.reset(0);
        for (const QPointF &p : dots)
            addDot(p);
        view = std::make_unique<MapView>(doc, platform);
        view->resize(600, 500);
        view->prepareCanvas();
        view->reDraw();
        ui = std::make_unique<MatrixUi>(doc, platform, *view);
        ui->attach(shell);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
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
    QPoint at(QPointF map) const { return view->viewport().toViewport(map).toPoint(); }

    void click(int n, Qt::MouseButton button = Qt::LeftButton) { QTest::mouseClick(view.get(), button, {}, at(n)); }
    // The window system's order: press, release, then the double-click in
    // place of the second press (QTest sends only the last).
    void doubleClick(int n)
    {
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, at(n));
        QTest::mouseDClick(view.get(), Qt::LeftButton, {}, at(n));
    }
    void move(QPoint to) { QTest::mouseMove(view.get(), to); }

    // The view as painted: canvas, markers, ring and pop-up.
    QImage shot() const
    {
        QImage image(view->size(), QImage::Format_RGB32);
        view->render(&image);
        return image;
    }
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
