// SPDX-License-Identifier: GPL-3.0-or-later
// The routes inside the assembled main window: their menu entries, the
// route list's place and visibility in the data file, a load while a route
// is drawn, and a corner pressed at the map's edge surviving a save.
#include "routecity.h"

#include "document/documentcommands.h"
#include "mapview/mapview.h"
#include "routes/frmroute.h"
#include "routes/frmroutes.h"
#include "routes/routedialoghost.h"
#include "routes/routedrawing.h"
#include "routes/routessubsystem.h"
#include "support/listrows.h"
#include "support/mainfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>

#include <memory>

using namespace moravel;
using namespace moravel::test;

namespace {

// Splices a route section into a city file just ahead of its last closing tag, which the file must
// therefore contain. Route n gets two corners at (10·n·k, 20·k) for k = 1 and 2, so the second
// title yields (20, 20) and (40, 40), and routes differ in more than their titles.
QByteArray withRoutes(QByteArray file, const QList<QByteArray> &titles)
{
    QByteArray section = "<Routes>\r\n";
    int n = 0;
    for (const QByteArray &t : titles) {
        ++n;
        section += "    <Route>\r\n        <RouteTitle>" + t + "</RouteTitle>\r\n        <RouteType>3</RouteType>\r\n"
                   "        <RouteWidth>2</RouteWidth>\r\n        <RouteColor>255</RouteColor>\r\n"
                   "        <Coordinates>\r\n";
        for (int k = 1; k <= 2; ++k)
            section += "            <rx>" + QByteArray::number(10 * n * k) + "</rx>\r\n            <ry>"
                       + QByteArray::number(20 * k) + "</ry>\r\n";
        section += "        </Coordinates>\r\n    </Route>\r\n";
    }
    section += "</Routes>\r\n";
    const qsizetype end = file.lastIndexOf("</Urbexa>");
    file.insert(end, section);
    return file;
}

QStringList titlesOf(const QList<QAction *> &actions)
{
    QStringList out;
    for (QAction *a : actions)
        out << a->text();
    return out;
}

} // namespace

class TestRoutesInMain : public QObject
{
    Q_OBJECT
private slots:
    // A new main window is built for each test. m_routes is a plain pointer to what the fixture's
    // add returned, so it has to be taken again with every new fixture, and before start() runs.
    void init()
    {
        m_app = std::make_unique<MainFixture>();
        m_routes = &m_app->add<RoutesSubsystem>();
    }
    void cleanup() { m_app.reset(); }

    void menusAndTheListInTheFile()
    {
        QVERIFY(put(path("default.morv"),
                    withRoutes(city("Routes", {}, {"p_routes=1", "p_t_x=1500", "p_t_y=1200"}), {"Ring", "Line 2"})));
        start();
        QVERIFY(titlesOf(m_app->main.toolsMenu()->actions()).contains("New/Close Route"));
        QVERIFY(titlesOf(m_app->main.windowMenu()->actions()).contains("Routes"));

        frmRoutes *list = m_routes->routeList();
        QVERIFY(list && list->isVisible());
        QVERIFY(m_routes->mnShowRoutes()->isChecked());
        // The data file counts 15 units to the pixel: p_t_x=1500 gives 1500 / 15 = 100 and
        // p_t_y=1200 gives 80. Saving multiplies back, so the move to (130, 95) below is expected
        // as 1950 and 1425.
        QCOMPARE(list->pos(), QPoint(100, 80));
        QCOMPARE(rows(list->List1()), (QStringList{"Ring", "Line 2"}));

        list->move(130, 95);
        // Marked by hand so that Save has a change to write, whether or not moving a window counts
        // as one.
        m_app->doc.MarkModified();
        QVERIFY(m_app->main.commands().Save());
        const QByteArray saved = get(path("default.morv"));
        QVERIFY(saved.contains("<option>p_routes=1</option>"));
        QVERIFY(saved.contains("<option>p_t_x=1950</option>"));
        QVERIFY(saved.contains("<option>p_t_y=1425</option>"));
        QVERIFY(saved.contains("<RouteTitle>Line 2</RouteTitle>"));

        m_routes->mnShowRoutes()->trigger();  // Ctrl+U hides it
        QVERIFY(!list->isVisible());
        m_app->doc.MarkModified();
        QVERIFY(m_app->main.commands().Save());
        QVERIFY(get(path("default.morv")).contains("<option>p_routes=0</option>"));
    }

    void openWhileDrawingStoresNothing()
    {
        QVERIFY(put(path("default.morv"), withRoutes(city("First"), {"Ring"})));
        QVERIFY(put(path("other.morv"), withRoutes(city("Other"), {"Far 1", "Far 2"})));
        start();
        m_routes->mnShowRoutes()->trigger();
        drawRoute("Unfinished", {{50, 50}, {120, 60}});
        QVERIFY(m_routes->drawing().isOn());

        // The answer to the file question must be queued before Open() asks for it.
        m_app->platform.queueOpenFile(path("other.morv"));
        m_app->main.commands().Open();
        QCOMPARE(m_app->doc.CityTitle, QString("Other"));
        QVERIFY(!m_routes->drawing().isOn());
        // Two routes means that the count comes from the loaded file alone: neither "Ring" nor the
        // half drawn "Unfinished" has been carried over.
        QCOMPARE(m_app->doc.RouteCount, 2);
        QCOMPARE(rows(m_routes->routeList()->List1()), (QStringList{"Far 1", "Far 2"}));
        // Presses navigate again.
        MapView &view = m_app->map.view();
        QTest::mousePress(&view, Qt::LeftButton, {}, view.viewport().toViewport({70, 70}).toPoint());
        QVERIFY(view.isPanning());
        // The release ends the pan that the press began, so the view is not torn down in the
        // middle of a drag.
        QTest::mouseRelease(&view, Qt::LeftButton, {}, view.viewport().toViewport({70, 70}).toPoint());
    }

    void cornerAtTheEdgeSurvivesASave()
    {
        QVERIFY(put(path("default.morv"), city("Edge")));
        start();
        MapView &view = m_app->map.view();
        view.Enlarge(0, 0);  // the map's top left corner in view
        drawRoute("Edge route", {{0, 40}, {90, 40}});
        // The same menu entry starts and closes a route. This second trigger ends the drawing and
        // stores it, which the count of 1 confirms before anything is saved.
        m_routes->mnNewRoute()->trigger();
        QCOMPARE(m_app->doc.RouteCount, 1);
        QVERIFY(m_app->main.commands().Save());

        m_app->platform.queueOpenFile(path("default.morv"));
        m_app->main.commands().Open();
        QCOMPARE(m_app->doc.RouteCount, 1);
        // Routes are numbered from 1. The corner pressed at x = 0 comes back from the file as x =
        // 1, while the other coordinates are unchanged.
        QCOMPARE(corners(m_app->doc.Routes[1]), (QList<MapPoint>{{1, 40}, {90, 40}}));
    }

private:
    QString path(const QString &name) const { return m_app->path(name); }
    // The start-up loads default.morv, so a test has to put that file in place before calling
    // this.
    void start()
    {
        m_app->startUp();
        m_app->main.show();
    }
    // Leaves the drawing on: the caller must trigger the menu entry once more to store the route.
    // The presses are map points and have to lie inside the visible part of the map.
    void drawRoute(const QString &title, const QList<QPoint> &presses)
    {
        // Set before the trigger, because the dialog is run and answered inside it. The cast is
        // unchecked, so this handler suits only runs that open a frmRoute.
        m_routes->dialogs().modalRunner().setHandler([title](QDialog &dialog) {
            auto &d = static_cast<frmRoute &>(dialog);
            d.Text1()->setText(title);
            // Snapping to the matrix is turned off so that the corners stay where they are
            // pressed.
            d.Check1()->setChecked(false);
            d.Command2_Click();
        });
        m_routes->mnNewRoute()->trigger();
        MapView &view = m_app->map.view();
        for (const QPoint &p : presses)
            QTest::mouseClick(&view, Qt::LeftButton, {}, view.viewport().toViewport(QPointF(p)).toPoint());
    }

    std::unique_ptr<MainFixture> m_app;
    RoutesSubsystem *m_routes = nullptr;
};

QTEST_MAIN(TestRoutesInMain)
#include "tst_routesinmain.moc"
