// SPDX-License-Identifier: GPL-3.0-or-later
// The object subsystem wired to a real map view, as the main window wires
// it: placing, moving, the icon pop-up and the double-click on the map.
#include "mapview/mapview.h"
#include "objects/frmobjtypes.h"
#include "objects/mapobjecticons.h"
#include "objects/objectsui.h"
#include "objects/objprop.h"
#include "support/scriptedplatform.h"
#include "support/testcity.h"

#include "document/citydata.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace moravel;

namespace {

// Builds a temporary application folder, a document with one hidden type, and a map joined to the
// object windows, so a test can press on the map and then read the document. The members are built
// in the order they are declared: the document and the platform come first because everything
// below is given them, and they also outlive the widgets. The raw pointers view and ui are made
// with main as their parent argument and are not deleted here.
struct OnMap
{
    QTemporaryDir dir;
    CityData doc;
    ScriptedPlatform platform;
    std::unique_ptr<QWidget> main;
    MapView *view = nullptr;
    std::unique_ptr<MapObjectIcons> icons;
    ObjectsUi *ui = nullptr;
    QStringList dialogs;

    explicit OnMap(double iconStretch = 1.0)
    {
        // The folder has to be known before the icon is looked for, so it is set ahead of every
        // object that reads the document.
        doc.AppFolder = dir.path();
        QDir(dir.path()).mkpath("icons");
        QImage icon(30, 20, QImage::Format_RGB32);
        icon.fill(Qt::red);
        // The format argument decides what is written, so this is PNG data under a name ending in
        // gif.
        icon.save(dir.filePath("icons/shop.gif"), "PNG");
        ObjectType shop;
        shop.ObjName = QStringLiteral("Shop");
        shop.ObjIcon = QStringLiteral("shop.gif");
        // Starting hidden gives placing something to do: placeThroughThePopUp expects the type to
        // be visible afterwards.
        shop.ObjVisible = false;
        // Type numbers count from 1, so this first type is ObjectTypes[1], while its row in a list
        // widget is 0.
        doc.ObjectTypes.append(shop);
        doc.Options.mapWidth = 2000;
        doc.Options.mapHeight = 1500;
        doc.IconStretch = iconStretch;

        main = std::make_unique<QWidget>();
        view = new MapView(doc, platform, main.get());
        view->resize(600, 400);
        icons = std::make_unique<MapObjectIcons>(doc, *view);
        ui = new ObjectsUi(doc, platform, *icons, main.get());
        ui->attachMap(*view);
        view->rebuildIcons();  // as after a load: the icon size applies
        main->resize(600, 400);
        main->show();
        // Plays the user for each modal dialog. A title is filled in only where there is none, as
        // OK refuses an empty one; an object that already has a title keeps it when its properties
        // are confirmed again.
        ui->modalRunner().setHandler([this](QDialog &d) {
            dialogs << d.windowTitle();
            if (auto *p = qobject_cast<ObjProp *>(&d)) {
                if (p->titleBox()->text().isEmpty())
                    p->titleBox()->setText(QStringLiteral("Mill"));
                p->okClicked();
            }
        });
    }

    // Turns map coordinates into whole widget pixels for the QTest mouse events. PressOnMap takes
    // map coordinates directly and must not be given the result of this.
    QPoint at(QPointF map) { return view->viewport().toViewport(map).toPoint(); }
    const MapIcon &icon(int n) { return view->scene().icons().icon(n); }

    // Picks the first type in the pop-up's submenu, which is Shop, and then presses on the map.
    // The dialog handler runs inside that press, so on return the object exists with the title
    // Mill.
    void placeShopAt(QPointF map)
    {
        for (QAction *a : view->popupMenu()->actions())
            if (a->menu() && a->text() == QLatin1String("Create Object"))
                a->menu()->actions().first()->trigger();
        view->PressOnMap(Qt::LeftButton, Qt::NoModifier, map);
    }
};

} // namespace

// Each test builds its own OnMap, so no document, folder or list of dialogs is carried from one
// test to the next.
class TestObjectsOnMap : public QObject
{
    Q_OBJECT
private slots:
    void placeThroughThePopUp_data();
    void placeThroughThePopUp();
    void moveOnTheMap();
    void rightPressAndDoubleClick();
    void placingChecksTheTypeInTheTypeList();
    void thumbnailGoesWithItsObject_data();
    void thumbnailGoesWithItsObject();
};

void TestObjectsOnMap::placeThroughThePopUp_data()
{
    QTest::addColumn<double>("stretch");
    QTest::addColumn<QSizeF>("shown");
    QTest::newRow("100%") << 1.0 << QSizeF(30, 20);
    // The stretch divides the natural size of 30 x 20: 30 / 1.5 = 20 and 20 / 1.5 = 13.33.
    QTest::newRow("50%") << 1.5 << QSizeF(20, 20.0 / 1.5);
    QTest::newRow("25%") << 2.0 << QSizeF(15, 10);
}

void TestObjectsOnMap::placeThroughThePopUp()
{
    QFETCH(double, stretch);
    QFETCH(QSizeF, shown);
    OnMap m(stretch);

    m.placeShopAt(QPointF(400, 300));

    QCOMPARE(m.dialogs, QStringList{"Object Properties"});
    QCOMPARE(m.doc.ObjectCount, 1);
    QVERIFY(m.view->scene().icons().exists(1));
    // The hidden type became visible, and the icon shows centred on the press.
    QVERIFY(m.doc.ObjectTypes[1].ObjVisible);
    QVERIFY(m.icon(1).visible);
    QCOMPARE(m.icon(1).centre(), QPointF(400, 300));
    QCOMPARE(m.icon(1).rect.size(), shown);
    QCOMPARE(m.icon(1).tooltip, QStringLiteral("Mill"));
    // The stored corner is the natural-size one, so a reload shows the icon
    // at the same place.
    QCOMPARE(m.doc.Objects[1].objx, 385.0f);
    // The press at 300 less half the natural height, 300 - 20 / 2 = 290, for every stretch. Taken
    // from the icon as shown at stretch 2, which is 10 high, it would be 295.
    QCOMPARE(m.doc.Objects[1].objy, 290.0f);
    m.view->rebuildIcons();
    QCOMPARE(m.icon(1).centre(), QPointF(400, 300));
}

void TestObjectsOnMap::moveOnTheMap()
{
    OnMap m;
    m.placeShopAt(QPointF(400, 300));
    // Moving works on the active object, which is the one just placed. Its icon is hidden until it
    // is put down.
    m.ui->editor().StartMoveObject();
    QVERIFY(!m.icon(1).visible);

    m.view->PressOnMap(Qt::RightButton, Qt::NoModifier, QPointF(250, 120));

    QVERIFY(!m.ui->editor().isMoving());
    QVERIFY(m.icon(1).visible);
    QCOMPARE(m.icon(1).centre(), QPointF(250, 120));
    // 250 - 30 / 2 = 235 across and 120 - 20 / 2 = 110 down: the press gives the centre, the
    // document holds the corner.
    QCOMPARE(m.doc.Objects[1].objx, 235.0f);
    QCOMPARE(m.doc.Objects[1].objy, 110.0f);
}

void TestObjectsOnMap::rightPressAndDoubleClick()
{
    OnMap m;
    m.placeShopAt(QPointF(100, 100));
    // Placing made the object active, so that is undone; otherwise the check after the right press
    // would prove nothing.
    m.doc.ActiveObject = 0;

    QTest::mousePress(m.view, Qt::RightButton, {}, m.at(QPointF(100, 100)));
    QCOMPARE(m.doc.ActiveObject, 1);
    QVERIFY(m.ui->menus().iconPopUp()->isVisible());
    QVERIFY(!m.ui->menus().mnViewImages->isEnabled());
    QVERIFY(!m.ui->menus().mnURL->isEnabled());
    m.ui->menus().iconPopUp()->hide();

    // Drops the caption left by placing, so that the list holds the double-click's dialog alone.
    m.dialogs.clear();
    QTest::mouseDClick(m.view, Qt::LeftButton, {}, m.at(QPointF(100, 100)));
    QCOMPARE(m.dialogs, QStringList{"Object Properties"});
}

void TestObjectsOnMap::placingChecksTheTypeInTheTypeList()
{
    OnMap m;
    // The list is made before the placing, so its mark has to follow a change that starts on the
    // map.
    frmObjTypes *types = m.ui->createTypesWindow();
    QListWidget *list = types->list();
    QCOMPARE(list->item(0)->checkState(), Qt::Unchecked);
    list->setCurrentRow(0);

    m.placeShopAt(QPointF(400, 300));

    QVERIFY(m.doc.ObjectTypes[1].ObjVisible);
    QCOMPARE(list->item(0)->checkState(), Qt::Checked);
    QCOMPARE(list->currentRow(), 0);
    // The mark is the type's again: taking it off hides the type.
    list->item(0)->setCheckState(Qt::Unchecked);
    QVERIFY(!m.doc.ObjectTypes[1].ObjVisible);
}

void TestObjectsOnMap::thumbnailGoesWithItsObject_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("stays");
    QTest::newRow("moving starts") << "move" << false;
    QTest::newRow("deleted") << "delete" << false;
    QTest::newRow("properties confirmed") << "edit" << false;
    QTest::newRow("another object moved") << "move other" << true;
}

void TestObjectsOnMap::thumbnailGoesWithItsObject()
{
    QFETCH(QString, change);
    QFETCH(bool, stays);
    OnMap m;
    m.doc.ObjectTypes[1].ObjVisible = true;
    test::addObject(m.doc, "Shop", "Mill", 100, 100);
    test::addObject(m.doc, "Shop", "Bakery", 300, 100);
    m.doc.Objects[1].thum = "mill.png";
    QDir(m.dir.path()).mkpath("thumbnails");
    QImage thumbnail(40, 20, QImage::Format_RGB32);
    thumbnail.fill(Qt::green);
    QVERIFY(thumbnail.save(m.dir.filePath("thumbnails/mill.png"), "PNG"));
    m.view->rebuildIcons();
    m.view->reDraw();
    QTest::mouseClick(m.view, Qt::LeftButton, {}, m.at(QPointF(110, 110)));
    // The thumbnail must be up before the change, or the rows that expect it to go would pass
    // without testing anything.
    QVERIFY(m.view->scene().showerShown());

    if (change == "move") {
        m.ui->editor().StartMoveObject();
    } else if (change == "delete") {
        // Deleting asks for confirmation, so the answer has to be waiting before the call.
        m.platform.queueAnswer(Platform::Answer::Yes);
        m.ui->editor().DeleteActiveObject();
        QVERIFY(!m.view->scene().icons().exists(1));
    } else if (change == "edit") {
        m.ui->editor().ObjProperties(1);
        QCOMPARE(m.dialogs, QStringList{"Object Properties"});
    } else {
        // Object 2 is moved while the thumbnail belongs to object 1. Its corner lands at 500 - 30
        // / 2 = 485, which shows that the move really took place.
        m.doc.ActiveObject = 2;
        m.ui->editor().StartMoveObject();
        m.view->PressOnMap(Qt::LeftButton, Qt::NoModifier, QPointF(500, 300));
        QCOMPARE(m.doc.Objects[2].objx, 485.0f);
    }
    QCOMPARE(m.view->scene().showerShown(), stays);
}

QTEST_MAIN(TestObjectsOnMap)
#include "tst_objectsonmap.moc"
