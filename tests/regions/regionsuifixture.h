// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A map view with the regions subsystem attached to a stand-in for the main
// window: its menus, and tool windows made as the main window makes them.
#include "regionfixture.h"

#include "regions/frmallregions.h"
#include "regions/frmregions.h"
#include "regions/regionssubsystem.h"
#include "support/mapviewfixture.h"
#include "support/othermode.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <functional>
#include <memory>

namespace moravel::test {

struct RegionsUi : MapViewFixture
{
    std::unique_ptr<RegionsSubsystem> regions;
    // What the test does with the properties dialog when it comes up.
    std::function<void(frmRegions &)> onDialog;
    QStringList shown;  // captions of the dialogs shown, in order

    explicit RegionsUi(int mapType = 0, QSize map = QSize(600, 400)) : MapViewFixture(map, QSize(400, 300))
    {
        doc.MapType = mapType;
        doc.BackColor = 0xf0fafa;  // RGB(250, 250, 240)
        regions = std::make_unique<RegionsSubsystem>(doc, platform, *view);
        regions->attach(shell);
        regions->modalRunner().setHandler([this](QDialog &d) {
            shown << d.windowTitle();
            if (auto *f = qobject_cast<frmRegions *>(&d); f && onDialog)
                onDialog(*f);
        });
    }

    ~RegionsUi() { regions.reset(); }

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

} // namespace moravel::test
