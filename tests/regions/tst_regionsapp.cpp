// SPDX-License-Identifier: GPL-3.0-or-later
// The regions inside the main window: the list travels in the data file,
// the file's regions are drawn at start-up, and a load ends drawing.
#include "regionfixture.h"

#include "document/documentcommands.h"
#include "mapview/mapview.h"
#include "regions/frmallregions.h"
#include "regions/frmregions.h"
#include "regions/regionssubsystem.h"
#include "support/mainfixture.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>

#include <memory>

using namespace moravel;
using namespace moravel::test;

namespace {

// Writes one region in the data file's layout, CRLF line ends included. The corners are left +
// width and top + height because QRect::right() and bottom() come out one less: the box (20, 20,
// 60, 40) gives (20, 20), (80, 20), (80, 60) and (20, 60).
QByteArray regionLines(const QByteArray &title, int colour, int style, bool visible, QRect box)
{
    QByteArray out = "    <Region>\r\n        <rTitle>" + title + "</rTitle>\r\n        <rColor>"
                     + QByteArray::number(colour) + "</rColor>\r\n        <rFillStyle>" + QByteArray::number(style)
                     + "</rFillStyle>\r\n        <rVisible>" + (visible ? "1" : "0") + "</rVisible>\r\n"
                     + "        <rPoints>\r\n";
    const QList<QPoint> corners{box.topLeft(), {box.left() + box.width(), box.top()},
                                {box.left() + box.width(), box.top() + box.height()},
                                {box.left(), box.top() + box.height()}};
    for (QPoint p : corners)
        out += "            <rPoint>\r\n                <rPointX>" + QByteArray::number(p.x())
               + "</rPointX>\r\n                <rPointY>" + QByteArray::number(p.y())
               + "</rPointY>\r\n            </rPoint>\r\n";
    return out + "        </rPoints>\r\n    </Region>\r\n";
}

// A city with two regions and the options given.
QByteArray withRegions(const QByteArray &title, const QList<QByteArray> &options)
{
    QByteArray file = city(title, {}, options);
    // Colours are numbers with red in the low byte, so 0xff0000 is blue and 255 is red. Harbour is
    // solid and visible, Bay is hatched and hidden, so the two can be told apart on the canvas and
    // in the list.
    const QByteArray regions = "<Regions>\r\n" + regionLines("Harbour", 0xff0000, 0, true, QRect(20, 20, 60, 40))
                               + regionLines("Bay", 255, 2, false, QRect(100, 20, 60, 40)) + "</Regions>\r\n";
    // The block goes in just before the closing tag. The search text must match what city()
    // writes, line end included, because replace() changes nothing when it finds no match.
    file.replace("</Urbexa>\r\n", regions + "</Urbexa>\r\n");
    return file;
}

QStringList titles(const QMenu *menu)
{
    QStringList out;
    for (const QAction *a : menu->actions())
        if (!a->isSeparator())
            out << a->text();
    return out;
}

} // namespace

class TestRegionsApp : public QObject
{
    Q_OBJECT

    struct App : MainFixture
    {
        // The member initialiser adds the subsystem while App is being constructed, so it is in
        // place before start(). Tests that need a data file write it between the two.
        RegionsSubsystem *regions = &add<RegionsSubsystem>();

        void start() { startUp(); }
    };

private slots:
    void menus()
    {
        App app;
        QVERIFY(titles(app.main.toolsMenu()).contains("New/Close Region"));
        QVERIFY(titles(app.main.windowMenu()).contains("Regions"));
        QCOMPARE(app.main.toolWindow(ViewOptions::RegionList), &app.regions->listTool());
    }

    void listTravelsInTheFile()
    {
        App app;
        QVERIFY(put(app.path("default.morv"), withRegions("Shown", {"p_regions=1", "p_r_x=1500", "p_r_y=1200"})));
        app.start();
        frmAllRegions *list = app.regions->listWindow();
        QVERIFY(list && list->isVisible());
        QVERIFY(app.regions->regionsAction()->isChecked());
        QCOMPARE(list->list()->count(), 2);
        // The list is sorted by title, so Bay comes first although the file holds it second.
        QCOMPARE(list->list()->item(0)->text(), QString("Bay"));
        QCOMPARE(list->list()->item(0)->checkState(), Qt::Unchecked);
        QCOMPARE(list->pos(), QPoint(100, 80));  // 15 twips to the pixel

        // The new place must be saved in twips: 130 * 15 = 1950 and 90 * 15 = 1350.
        list->move(QPoint(130, 90));
        QVERIFY(app.main.commands().Save());
        const QByteArray saved = get(app.path("default.morv"));
        QVERIFY(saved.contains("<option>p_regions=1</option>"));
        QVERIFY(saved.contains("<option>p_r_x=1950</option>"));
        QVERIFY(saved.contains("<option>p_r_y=1350</option>"));
        QVERIFY(saved.contains("<rTitle>Harbour</rTitle>"));

        // The list is open, so this trigger closes it, and the next save must write 0 where the
        // last one wrote 1.
        app.regions->regionsAction()->trigger();  // hidden
        QVERIFY(app.main.commands().Save());
        QVERIFY(get(app.path("default.morv")).contains("<option>p_regions=0</option>"));
    }

    void listHiddenAtStartUp()
    {
        App app;
        QVERIFY(put(app.path("default.morv"), withRegions("Hidden", {})));
        app.start();
        QVERIFY(app.regions->listWindow());
        QVERIFY(!app.regions->listWindow()->isVisible());
        QVERIFY(!app.regions->regionsAction()->isChecked());
        // Filled all the same, for when it is opened.
        QCOMPARE(app.regions->listWindow()->list()->count(), 2);
    }

    void regionsDrawnAtStartUp()
    {
        App app;
        QVERIFY(put(app.path("default.morv"), withRegions("Drawn", {"p_mapwidth=300", "p_mapheight=200", "p_maptype=0"})));
        app.start();
        const QImage &canvas = app.map.view().canvas();
        // (25, 25) lies in Harbour, which spans 20 to 80 across and 20 to 60 down. (105, 25) lies
        // in Bay's box, so it must look like (5, 5), which is outside both regions.
        QCOMPARE(canvas.pixel(25, 25), qRgb(0, 0, 255));      // Harbour, blue
        QCOMPARE(canvas.pixel(105, 25), canvas.pixel(5, 5));  // Bay is hidden
        QVERIFY(app.map.view().scene().pipeline().lastRun().contains("regions"));
    }

    void openingAFileEndsDrawing()
    {
        App app;
        QVERIFY(put(app.path("default.morv"), withRegions("First", {})));
        QVERIFY(put(app.path("other.morv"), withRegions("Second", {})));
        app.start();
        QStringList shown;
        // Notes the title of whatever dialog the subsystem runs, so an extra question would show
        // in the count below. Only the region dialog is filled in and accepted.
        app.regions->modalRunner().setHandler([&](QDialog &d) {
            shown << d.windowTitle();
            if (auto *f = qobject_cast<frmRegions *>(&d)) {
                f->titleBox()->setText("Drawn");
                f->okClicked();
            }
        });
        app.regions->newRegionAction()->trigger();
        QVERIFY(app.regions->RegionDrawing());
        // Two corners, so that closing the drawing would have something to store.
        app.regions->AddRegionCorner(200, 150);
        app.regions->AddRegionCorner(250, 150);
        // The answer has to be queued before Open() asks for a file.
        app.platform.queueOpenFile(app.path("other.morv"));
        app.main.commands().Open();
        QCOMPARE(app.doc.CityTitle, QString("Second"));
        QVERIFY(!app.regions->RegionDrawing());
        QVERIFY(!app.map.view().isModeOn(MapModeSlot::RegionDrawing));
        // Closing now would be opening: the dialog comes, nothing is stored.
        app.regions->newRegionAction()->trigger();
        // One dialog came before the load and one after it. The two regions are those of
        // other.morv, and the accepted second dialog starts again without corners.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(app.doc.RegionCount, 2);
        QCOMPARE(app.regions->workingRegion().rPoints.upper(), 0);
    }
};

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// after it.
QTEST_MAIN(TestRegionsApp)
#include "tst_regionsapp.moc"
