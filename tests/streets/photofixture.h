#pragma once

// A map view on a plain white Simple map with a few dots, a stand-in for
// the main window's menus, and pixel helpers, for the distance and street
// photograph tests.
#include "document/citydata.h"
#include "mapview/mapview.h"
#include "support/fakeshell.h"
#include "support/scriptedplatform.h"

#include <QDir>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <initializer_list>
#include <map>
#include <memory>

namespace moravel::test {

struct PhotoMap
{
    QTemporaryDir dir;
    CityData doc;
    ScriptedPlatform platform;
    FakeShell shell;
    std::unique_ptr<MapView> view;

    PhotoMap()
    {
        doc.AppFolder = dir.path();
        doc.Options.mapWidth = 1000;
        doc.Options.mapHeight = 800;
        doc.MapType = 0;
        doc.BackColor = 0x00ffffff;
        doc.Matrix.reset(0);
        view = std::make_unique<MapView>(doc, platform);
        view->resize(600, 500);
        view->prepareCanvas();
        view->reDraw();
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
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

    QString path(const QString &name) const { return dir.filePath(name); }
    // A picture file of one colour (PNG whatever the name says).
    void picture(const QString &name, QSize size, QColor colour) const
    {
        QDir(dir.path()).mkpath(QFileInfo(path(name)).path());
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QVERIFY(image.save(path(name), "PNG"));
    }

    QPoint at(QPointF map) const { return view->viewport().toViewport(map).toPoint(); }
    // What the view shows at a map point.
    QRgb shown(QPointF map) const
    {
        QImage shot(view->size(), QImage::Format_RGB32);
        view->render(&shot);
        return shot.pixel(at(map));
    }
    void click(QPointF map, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(view.get(), button, modifiers, at(map));
    }
};

} // namespace moravel::test
