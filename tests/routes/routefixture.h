// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A map view with the routes subsystem attached to a stand-in for the main
// window: the menus it fills, the tool windows it registers.
#include "routecity.h"

#include "routes/frmroute.h"
#include "routes/routelinesample.h"
#include "routes/routedialoghost.h"
#include "routes/routessubsystem.h"
#include "support/mapviewfixture.h"
#include "support/othermode.h"
#include "support/pictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QImage>
#include <QTest>

#include <functional>
#include <memory>

namespace moravel::test {

struct RouteSetup : MapViewFixture
{
    std::unique_ptr<RoutesSubsystem> routes;
    QImage base;  // the canvas after a rebuild

    explicit RouteSetup(QSize mapSize = QSize(400, 300)) : MapViewFixture(mapSize, QSize(300, 200))
    {
        doc.MapType = 1;  // a picture map: the picture is the base layer
        view->scene().canvas().setPicture(varied(mapSize));
        routes = std::make_unique<RoutesSubsystem>(doc, platform, *view);
        routes->attach(shell);
        view->show();
        view->reDraw();
        base = canvas();
    }
    ~RouteSetup() { routes.reset(); }

    // A copy: the canvas as it is now.
    QImage canvas() const { return view->canvas().copy(); }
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
