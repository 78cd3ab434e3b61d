#pragma once

// A map view with the regions subsystem attached to a stand-in for the main
// window: its menus, and tool windows made as the main window makes them.
#include "regionfixture.h"

#include "mapview/mapview.h"
#include "support/fakeshell.h"
#include "platform/toolwindow.h"
#include "regions/frmallregions.h"
#include "regions/frmregions.h"
#include "regions/regionssubsystem.h"
#include "support/scriptedplatform.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

namespace moravel::test {

struct RegionsUi
{
    QTemporaryDir dir;
    CityData doc;
    ScriptedPlatform platform;
    FakeShell shell;
    std::unique_ptr<MapView> view;
    std::unique_ptr<RegionsSubsystem> regions;
    // What the test does with the properties dialog when it comes up.
    std::function<void(frmRegions &)> onDialog;
    QStringList shown;  // captions of the dialogs shown, in order

    explicit RegionsUi(int mapType = 0, QSize map = QSize(600, 400))
    {
        doc.AppFolder = dir.path();
        doc.Options.mapWidth = map.width();
        doc.Options.mapHeight = map.height();
        doc.MapType = mapType;
        doc.BackColor = 0xf0fafa;  // RGB(250, 250, 240)
        view = std::make_unique<MapView>(doc, platform);
        view->resize(400, 300);
        regions = std::make_unique<RegionsSubsystem>(doc, platform, *view);
        regions->attach(shell);
        regions->modalRunner().setHandler([this](QDialog &d) {
            shown << d.windowTitle();
            if (auto *f = qobject_cast<frmRegions *>(&d); f && onDialog)
                onDialog(*f);
        });
    }

    ~RegionsUi()
    {
        regions.reset();
        view.reset();
    }

    // Shown, for presses and pointer moves that need an exposed window.
    bool show()
    {
        view->show();
        return QTest::qWaitForWindowExposed(view.get());
    }
    QPoint at(QPointF map) const { return view->viewport().toViewport(map).toPoint(); }
    QImage &canvas() { return view->canvas(); }

    // The dialog answers with this title and style and "Ok".
    void answer(const QString &title, int style = 0, BgrColor colour = 0x3c1ec8)
    {
        onDialog = [=](frmRegions &d) {
            d.titleBox()->setText(title);
            d.setPreviewColour(colour);
            d.styleList()->setCurrentRow(style);
            d.okClicked();
        };
    }
    // New/Close Region with that answer: drawing starts.
    void startRegion(const QString &title, int style = 0, BgrColor colour = 0x3c1ec8)
    {
        answer(title, style, colour);
        regions->newRegionAction()->trigger();
    }
};

// Another drawing mode, on or off.
class OtherMode : public MapMode
{
public:
    bool on = false;
    int presses = 0;
    bool isOn() const override { return on; }
    bool press(Qt::MouseButton, Qt::KeyboardModifiers, QPointF) override
    {
        ++presses;
        return true;
    }
};

} // namespace moravel::test
