#pragma once

// A map view with the routes subsystem attached to a stand-in for the main
// window: the menus it fills, the tool windows it registers.
#include "routecity.h"

#include "routes/frmroute.h"
#include "routes/routelinesample.h"
#include "mapview/mapview.h"
#include "support/fakeshell.h"
#include "support/othermode.h"
#include "platform/toolwindow.h"
#include "routes/routedialoghost.h"
#include "routes/routessubsystem.h"
#include "support/scriptedplatform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

namespace moravel::test {

// A picture with a different colour in every pixel, so that a wrongly
// combined pixel shows.
inline QImage varied(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7 + y) & 0xff, (y * 5 + 3 * x) & 0xff, (x * y + 11) & 0xff));
    return image;
}

struct RouteSetup
{
    CityData doc;
    ScriptedPlatform platform;
    FakeShell shell;
    std::unique_ptr<MapView> view;
    std::unique_ptr<RoutesSubsystem> routes;
    QImage base;  // the canvas after a rebuild

    explicit RouteSetup(QSize mapSize = QSize(400, 300))
    {
        doc.Options.mapWidth = mapSize.width();
        doc.Options.mapHeight = mapSize.height();
        doc.MapType = 1;  // a picture map: the picture is the base layer
        view = std::make_unique<MapView>(doc, platform);
        view->scene().canvas().setPicture(varied(mapSize));
        view->resize(300, 200);
        routes = std::make_unique<RoutesSubsystem>(doc, platform, *view);
        routes->attach(shell);
        view->show();
        view->reDraw();
        base = canvas();
    }
    ~RouteSetup()
    {
        routes.reset();
        view.reset();
    }

    QImage canvas() const { return view->canvas().copy(); }
    QPoint at(QPointF map) const { return view->viewport().toViewport(map).toPoint(); }
    frmRoute &dialog() { return routes->dialogs().dialog(); }

    // The next modal route dialog is answered by `answer`, which gets it shown.
    void answerDialog(std::function<void(frmRoute &)> answer)
    {
        routes->dialogs().modalRunner().setHandler([answer](QDialog &d) { answer(static_cast<frmRoute &>(d)); });
    }
    // Starts drawing a route titled `title` through the dialog.
    void startRoute(const QString &title, bool snap = false, BgrColor colour = -1)
    {
        answerDialog([title, snap, colour](frmRoute &d) {
            d.Text1()->setText(title);
            d.Check1()->setChecked(snap);
            if (colour >= 0)
                d.Line1()->setColour(colour);
            d.Command2_Click();
        });
        routes->mnNewRoute()->trigger();
    }
};

} // namespace moravel::test
