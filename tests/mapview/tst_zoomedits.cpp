// SPDX-License-Identifier: GPL-3.0-or-later
// Editing on the zoomed main map with the object and street subsystems
// wired to it: an object placed and moved with the mouse at 1/2, 1/4 and 2
// lands where the pointer was, in the document and in the data file, and
// its icon keeps its size on the screen; a street built with the mouse at
// 200 % and at 1/2 runs through the dots clicked.
#include "document/citydata.h"
#include "document/datareader.h"
#include "document/datawriter.h"
#include "mapview/mapview.h"
#include "objects/mapobjecticons.h"
#include "objects/objectsui.h"
#include "objects/objprop.h"
#include "streets/streetsui.h"
#include "support/fakeshell.h"
#include "support/scriptedplatform.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace moravel;

namespace {

struct ZoomedEdits
{
    QTemporaryDir dir;
    CityData doc;
    ScriptedPlatform platform;
    std::unique_ptr<QWidget> main;
    MapView *view = nullptr;
    std::unique_ptr<MapObjectIcons> icons;
    ObjectsUi *ui = nullptr;

    ZoomedEdits()
    {
        doc.AppFolder = dir.path();
        QDir(dir.path()).mkpath("icons");
        QImage icon(30, 20, QImage::Format_RGB32);
        icon.fill(Qt::red);
        icon.save(dir.filePath("icons/shop.gif"), "PNG");
        ObjectType shop;
        shop.ObjName = QStringLiteral("Shop");
        shop.ObjIcon = QStringLiteral("shop.gif");
        shop.ObjVisible = true;
        doc.ObjectTypes.append(shop);
        doc.Options.mapWidth = 2000;
        doc.Options.mapHeight = 1500;
        main = std::make_unique<QWidget>();
        view = new MapView(doc, platform, main.get());
        view->resize(600, 400);
        icons = std::make_unique<MapObjectIcons>(doc, *view);
        ui = new ObjectsUi(doc, platform, *icons, main.get());
        ui->attachMap(*view);
        view->rebuildIcons();
        main->resize(600, 400);
        main->show();
        ui->modalRunner().setHandler([](QDialog &d) {
            if (auto *p = qobject_cast<ObjProp *>(&d)) {
                p->titleBox()->setText(QStringLiteral("Mill"));
                p->okClicked();
            }
        });
    }
    QPoint at(QPointF map) { return view->viewport().toViewport(map).toPoint(); }
    void choosePlacing()
    {
        for (QAction *a : view->popupMenu()->actions())
            if (a->menu() && a->text() == QLatin1String("Create Object"))
                a->menu()->actions().first()->trigger();
    }
};

// A street of dots 1..4, 60 map pixels apart in a row, linked in turn.
struct StreetsOnZoom
{
    QTemporaryDir dir;
    CityData doc;
    ScriptedPlatform platform;
    test::FakeShell shell;
    std::unique_ptr<MapView> view;
    std::unique_ptr<StreetsUi> ui;

    StreetsOnZoom()
    {
        doc.AppFolder = dir.path();
        doc.Options.mapWidth = 1000;
        doc.Options.mapHeight = 800;
        doc.MapType = 0;
        doc.BackColor = 0x00ffffff;
        doc.Matrix.reset(0);
        doc.Streets.reset(0);
        for (int i = 1; i <= 4; ++i) {
            MatrixDot d;
            d.dx = 400.0f + 60.0f * float(i - 1);
            d.dy = 300.0f;
            if (i > 1)
                d.r[0] = qint16(i - 1);
            if (i < 4)
                d.r[1] = qint16(i + 1);
            doc.Matrix.append(d);
        }
        view = std::make_unique<MapView>(doc, platform);
        view->resize(600, 500);
        ui = std::make_unique<StreetsUi>(doc, platform, *view);
        ui->attach(shell);
        view->prepareCanvas();
        view->reDraw();
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    ~StreetsOnZoom()
    {
        ui.reset();
        view.reset();
    }
    QPoint at(int dot) const
    {
        return view->viewport().toViewport(QPointF(doc.Matrix[dot].dx, doc.Matrix[dot].dy)).toPoint();
    }
};

} // namespace

class TestZoomEdits : public QObject
{
    Q_OBJECT

private slots:
    void placeAndMoveAtZoom_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::newRow("1/2") << 0.5;
        QTest::newRow("2") << 2.0;
        QTest::newRow("1/4") << 0.25;
    }
    void placeAndMoveAtZoom()
    {
        QFETCH(double, zoom);
        ZoomedEdits e;
        e.view->setZoom(zoom);
        e.view->Enlarge(1000, 700);
        // A map point on whole screen pixels at this zoom.
        const QPointF place(1012, 704);
        e.choosePlacing();
        QTest::mouseClick(e.view, Qt::LeftButton, {}, e.at(place));
        QCOMPARE(e.doc.ObjectCount, 1);
        // The icon is centred on the press: its natural corner half its size off.
        QCOMPARE(e.doc.Objects[1].objx, 997.0f);
        QCOMPARE(e.doc.Objects[1].objy, 694.0f);

        // In the file as well.
        const QByteArray file = DataWriter::serialize(e.doc, false);
        CityData read;
        QVERIFY(DataReader::read(read, file).ok);
        QCOMPARE(read.Objects[1].objx, 997.0f);
        QCOMPARE(read.Objects[1].objy, 694.0f);

        // The icon shows at its screen size and a click on it selects it.
        const QImage shot = e.view->grab().toImage();
        const QPoint centre = e.at(place);
        QCOMPARE(shot.pixel(centre + QPoint(14, 9)) & 0xffffff, 0xff0000u);
        QVERIFY((shot.pixel(centre + QPoint(17, 0)) & 0xffffff) != 0xff0000u);
        QSignalSpy clicked(e.view, &MapView::iconClicked);
        QTest::mouseClick(e.view, Qt::LeftButton, {}, centre + QPoint(14, 9));
        QCOMPARE(clicked.size(), 1);

        // Moved with the mouse to another point.
        e.ui->editor().StartMoveObject();
        const QPointF to(900, 640);
        QTest::mouseClick(e.view, Qt::LeftButton, {}, e.at(to));
        QCOMPARE(e.doc.Objects[1].objx, 885.0f);
        QCOMPARE(e.doc.Objects[1].objy, 630.0f);
    }

    void buildStreetAtZoom_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::newRow("200%") << 2.0;
        QTest::newRow("50%") << 0.5;
    }
    void buildStreetAtZoom()
    {
        QFETCH(double, zoom);
        StreetsOnZoom m;
        m.view->setZoom(zoom);
        m.view->Enlarge(490, 300);
        m.platform.queueInput(QStringLiteral("Garden Street"));
        m.ui->newStreetAction()->trigger();
        QVERIFY(m.view->isModeOn(MapModeSlot::StreetBuilding));
        // Dots 2, 3 and 4 clicked on the screen, a few screen pixels off.
        QTest::mouseClick(m.view.get(), Qt::LeftButton, {}, m.at(2) + QPoint(2, 1));
        QTest::mouseClick(m.view.get(), Qt::LeftButton, {}, m.at(3) + QPoint(-1, 2));
        QTest::mouseClick(m.view.get(), Qt::LeftButton, {}, m.at(4));
        m.ui->newStreetAction()->trigger();
        QCOMPARE(m.doc.Streets.upper(), 1);
        const Street &s = m.doc.Streets[1];
        QList<int> dots;
        for (int k = 1; k <= s.dots.upper(); ++k)
            dots << s.dots[k];
        QCOMPARE(dots, (QList<int>{2, 3, 4}));
    }
};

QTEST_MAIN(TestZoomEdits)
#include "tst_zoomedits.moc"
