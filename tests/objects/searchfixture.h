// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/citydata.h"
#include "mapview/mapview.h"
#include "objects/mapobjecticons.h"
#include "objects/objectsearchui.h"
#include "objects/objectsui.h"
#include "objects/objprop.h"
#include "platform/shell.h"
#include "platform/toolwindow.h"
#include "support/scriptedplatform.h"
#include "support/testcity.h"

#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

// The main window's side as the search windows see it: a status row, a
// status text and the Window menu.
class FakeShell : public moravel::Shell
{
public:
    explicit FakeShell(QWidget *main) : m_main(main), m_windowMenu(new QMenu(QStringLiteral("Window"), main))
    {
        statusRow = new QHBoxLayout;
        static_cast<QVBoxLayout *>(main->layout())->addLayout(statusRow);
    }

    QHBoxLayout *statusRow;
    QString statusText;
    QList<moravel::ViewOptions::Tool> tools;

    QWidget *window() override { return m_main; }
    QMenu *menu(moravel::MenuPlace) override { return m_windowMenu; }
    void addMenuAction(moravel::MenuPlace, QAction *action) override { m_windowMenu->addAction(action); }
    void addMenu(QMenu *) override {}
    void setCentralView(QWidget *) override {}
    void addStatusWidget(QWidget *widget) override { statusRow->addWidget(widget); }
    void setStatusText(const QString &text) override { statusText = text; }
    void setCaption(const QString &) override {}
    void addToolWindow(moravel::ViewOptions::Tool id, moravel::ToolWindow &tool, std::function<void()>) override
    {
        tools.append(id);
        m_windowMenu->addAction(tool.toggle());
        tool.ensure();
    }

private:
    QWidget *m_main;
    QMenu *m_windowMenu;
};

// A map view with the object windows and the search wired as the objects
// subsystem wires them: type Shop (30 x 20 icon, shown) and Bank (hidden),
// on a 2000 x 1500 map seen through 600 x 400.
struct SearchFixture
{
    QTemporaryDir dir;
    moravel::CityData doc;
    moravel::ScriptedPlatform platform;
    std::unique_ptr<QWidget> main;
    moravel::MapView *view = nullptr;
    std::unique_ptr<moravel::MapObjectIcons> icons;
    std::unique_ptr<moravel::ObjectsUi> ui;
    std::unique_ptr<FakeShell> shell;
    std::unique_ptr<moravel::ObjectSearchUi> search;
    QList<int> properties;  // objects whose properties opened
    QString newTitle;       // typed into the properties dialog before OK

    explicit SearchFixture(double iconStretch = 1.0)
    {
        doc.AppFolder = dir.path();
        QDir(dir.path()).mkpath("icons");
        QDir(dir.path()).mkpath("images");
        QImage icon(30, 20, QImage::Format_RGB32);
        icon.fill(Qt::red);
        icon.save(dir.filePath("icons/shop.gif"), "PNG");
        icon.save(dir.filePath("icons/bank.gif"), "PNG");
        moravel::test::addType(doc, "Shop", "shop.gif", true);
        moravel::test::addType(doc, "Bank", "bank.gif", false);
        doc.Options.mapWidth = 2000;
        doc.Options.mapHeight = 1500;
        doc.IconStretch = iconStretch;

        main = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(main.get());
        view = new moravel::MapView(doc, platform, main.get());
        view->setFixedSize(600, 400);
        layout->addWidget(view);
        icons = std::make_unique<moravel::MapObjectIcons>(doc, *view);
        ui = std::make_unique<moravel::ObjectsUi>(doc, platform, *icons, main.get());
        ui->attachMap(*view);
        shell = std::make_unique<FakeShell>(main.get());
        search = std::make_unique<moravel::ObjectSearchUi>(doc, platform, *view, *ui);
        search->attach(*shell);
        ui->modalRunner().setHandler([this](QDialog &d) {
            if (auto *p = qobject_cast<moravel::ObjProp *>(&d)) {
                properties << p->Index();
                if (!newTitle.isEmpty())
                    p->titleBox()->setText(newTitle);
                p->okClicked();
            }
        });
        main->show();
    }

    ~SearchFixture()
    {
        search.reset();
        ui.reset();
    }

    // An object as the reader leaves it; rebuild() makes the icons.
    int add(const QString &title, const QString &tag, float x, float y)
    {
        return moravel::test::addObject(doc, tag, title, x, y);
    }
    void rebuild()
    {
        view->rebuildIcons();
        view->scene().FilterObjects();
    }

    const moravel::MapIcon &icon(int n) { return view->scene().icons().icon(n); }
    // The map point at the centre of the view.
    QPointF centre() { return view->viewport().toMap(QPoint(300, 200)); }
    // Where the blink arrow points.
    QPointF blinkPoint()
    {
        const QSize arrow = view->scene().arrowSize();
        return view->scene().blinker().topLeft() + QPointF(arrow.width() / 2.0, arrow.height() + 8);
    }
};
