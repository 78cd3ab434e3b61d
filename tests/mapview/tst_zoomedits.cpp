// Editing on the zoomed main map with the object subsystem wired to it: an
// object placed and moved with the mouse at 1/2 and at 2 lands where the
// pointer was, in the document and in the data file, and its icon keeps
// its size on the screen.
#include "document/citydata.h"
#include "document/datareader.h"
#include "document/datawriter.h"
#include "mapview/mapview.h"
#include "objects/mapobjecticons.h"
#include "objects/objectsui.h"
#include "objects/objprop.h"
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
};

QTEST_MAIN(TestZoomEdits)
#include "tst_zoomedits.moc"
