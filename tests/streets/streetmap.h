/*
 * Builds a document in a temporary folder, a 600 by 500 view on it and the street side, then
 * drives them as a user would, through menu actions and mouse clicks. Map points go through
 * onView() to become view pixels, and street numbers go through entry() to become list rows. The
 * list helpers need the window that showList() opens, so it has to run before entry(),
 * clickEntry() and rows().
 */
#pragma once

// A map view on a plain white Simple map with the street window side
// attached to a stand-in for the main window's menus and tool windows, for
// the tests that build streets with the mouse and use the street list.
#include "streetfixture.h"

#include "document/citydata.h"
#include "support/othermode.h"
#include "mapview/mapview.h"
#include "support/fakeshell.h"
#include "platform/toolwindow.h"
#include "streets/mstreets.h"
#include "streets/streetsui.h"
#include "support/scriptedplatform.h"

#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <map>
#include <memory>

namespace moravel::test {

struct StreetMap
{
    QTemporaryDir dir;
    CityData doc;
    ScriptedPlatform platform;
    FakeShell shell;
    std::unique_ptr<MapView> view;
    std::unique_ptr<StreetsUi> ui;

    // mapSize is the size of the map, not of the view, which stays 600 by 500.
    explicit StreetMap(QSize mapSize = QSize(1000, 800))
    {
        doc.AppFolder = dir.path();
        doc.Options.mapWidth = mapSize.width();
        doc.Options.mapHeight = mapSize.height();
        doc.MapType = 0;
        doc.BackColor = 0x00ffffff;
        emptyNetwork(doc);
        view = std::make_unique<MapView>(doc, platform);
        view->resize(600, 500);
        ui = std::make_unique<StreetsUi>(doc, platform, *view);
        ui->attach(shell);
        view->prepareCanvas();
        view->reDraw();
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    ~StreetMap()
    {
        // ui was built on *view, so it goes first, while the view still exists; doc, platform and
        // shell outlive both.
        ui.reset();
        view.reset();
    }

    int dot(float x, float y) { return addDot(doc, x, y); }
    QPointF at(int dot) const { return QPointF(doc.Matrix[dot].dx, doc.Matrix[dot].dy); }
    QPoint onView(QPointF map) const { return view->viewport().toViewport(map).toPoint(); }
    void press(QPointF map, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(view.get(), button, modifiers, onView(map));
    }
    QImage &canvas() { return view->canvas(); }

    mStreets *list() const { return ui->streetsWindow(); }
    void showList()
    {
        ui->streetsAction()->trigger();
        QVERIFY(list());
        QVERIFY(QTest::qWaitForWindowExposed(list()));
    }
    // Finds the row by the street number in its user data, not by position or text; nullptr when
    // no row carries it.
    QListWidgetItem *entry(int street) const
    {
        QListWidget *l = list()->List1();
        for (int row = 0; row < l->count(); ++row)
            if (l->item(row)->data(Qt::UserRole).toInt() == street)
                return l->item(row);
        return nullptr;
    }
    // A real click on street n's entry.
    void clickEntry(int street)
    {
        QListWidget *l = list()->List1();
        QListWidgetItem *item = entry(street);
        QVERIFY(item);
        // The entry's rectangle is taken after scrolling, so the click lands where the row is then
        // shown.
        l->scrollToItem(item);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(item).center());
    }
    // Rows from top to bottom as text#number: a row reading Main for street 3 gives Main#3.
    QStringList rows() const
    {
        QStringList out;
        QListWidget *l = list()->List1();
        for (int row = 0; row < l->count(); ++row)
            out << l->item(row)->text() + QLatin1Char('#') + l->item(row)->data(Qt::UserRole).toString();
        return out;
    }
};

} // namespace moravel::test
