// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A map view on a plain white Simple map with the street window side
// attached to a stand-in for the main window's menus and tool windows, for
// the tests that build streets with the mouse and use the street list.
#include "streetfixture.h"

#include "streets/mstreets.h"
#include "streets/streetsui.h"
#include "support/listrows.h"
#include "support/mapviewfixture.h"
#include "support/othermode.h"

#include <QListWidget>
#include <QTest>

#include <memory>

namespace moravel::test {

struct StreetMap : MapViewFixture
{
    std::unique_ptr<StreetsUi> ui;

    explicit StreetMap(QSize mapSize = QSize(1000, 800)) : MapViewFixture(mapSize, QSize(600, 500))
    {
        whiteSimpleMap();
        emptyNetwork(doc);
        ui = std::make_unique<StreetsUi>(doc, platform, *view);
        ui->attach(shell);
        draw();
        QVERIFY(show());
    }
    ~StreetMap() { ui.reset(); }

    int dot(float x, float y) { return addDot(doc, x, y); }
    QPointF at(int dot) const { return QPointF(doc.Matrix[dot].dx, doc.Matrix[dot].dy); }
    // Where a map point lies in the view (at() here is a dot's map point).
    QPoint onView(QPointF map) const { return MapViewFixture::at(map); }
    void press(QPointF map, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(view.get(), button, modifiers, onView(map));
    }

    mStreets *list() const { return ui->streetsWindow(); }
    void showList()
    {
        ui->streetsAction()->trigger();
        QVERIFY(list());
        QVERIFY(QTest::qWaitForWindowExposed(list()));
    }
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
        l->scrollToItem(item);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(item).center());
    }
    // Each row as "title#street".
    QStringList rows() const { return test::rows(list()->List1(), Qt::UserRole); }
};

} // namespace moravel::test
