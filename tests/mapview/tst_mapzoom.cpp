// SPDX-License-Identifier: GPL-3.0-or-later
// The zoomed main map driven as the user drives it: Ctrl+wheel about the
// pointer, the keys and the View menu entries, Fit Map, the status text,
// presses reaching the modes and the icons at the right map point, the
// Navigator's rectangle, the painted pixels, and the zoom in the data file.
#include "mapfixture.h"
#include "navigatorfixture.h"

#include "document/datareader.h"
#include "document/datawriter.h"
#include "mapview/mapmode.h"
#include "mapview/mapview.h"
#include "mapview/navigator.h"
#include "mapview/navigatorimage.h"
#include "mapview/zoompyramid.h"
#include "mapview/zoomsteps.h"
#include "support/scriptedplatform.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

using namespace moravel;
using namespace moravel::test;

namespace {

// A mode that takes every press and notes where on the map it fell.
class PlacingMode : public MapMode
{
public:
    bool on = true;
    QList<QPointF> presses;
    bool isOn() const override { return on; }
    bool press(Qt::MouseButton, Qt::KeyboardModifiers, QPointF map) override
    {
        presses.append(map);
        return true;
    }
};

void wheel(QWidget *w, QPoint at, int delta, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
{
    QWheelEvent event(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

QStringList captions(const QMenu &menu)
{
    QStringList texts;
    for (QAction *a : menu.actions())
        texts.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

} // namespace

class TestMapZoom : public QObject
{
    Q_OBJECT

    // A 2000 x 1720 map of 8 x 8 blocks in a 400 x 300 view.
    struct Zoomed : NavigatorFixture
    {
        Zoomed()
        {
            view->show();
            ready();
        }
        QPointF mapAt(QPoint at) const { return view->viewport().toMap(at); }
        QPoint at(QPointF map) const { return view->viewport().toViewport(map).toPoint(); }
    };

private slots:
    // Ctrl+wheel zooms a step a notch, and the map point under the pointer
    // stays under it, inwards and outwards: each step keeps it within half
    // a screen pixel (the canvas stands on whole screen pixels).
    void wheelZoomsAboutThePointer_data()
    {
        QTest::addColumn<QPoint>("pointer");
        QTest::newRow("centre") << QPoint(200, 150);
        QTest::newRow("off centre") << QPoint(61, 243);
        QTest::newRow("odd") << QPoint(333, 17);
    }
    void wheelZoomsAboutThePointer()
    {
        QFETCH(QPoint, pointer);
        Zoomed z;
        z.view->Enlarge(1000, 860);
        QSignalSpy zoomed(z.view.get(), &MapView::zoomChanged);
        const QPointF first = z.mapAt(pointer);
        QList<double> seen;
        const auto step = [&](int delta) {
            const QPointF under = z.mapAt(pointer);
            wheel(z.view.get(), pointer, delta);
            seen << z.view->zoom();
            const QPointF now = z.mapAt(pointer);
            const double reach = 0.5 / z.view->zoom() + 1e-9;
            return std::abs(now.x() - under.x()) <= reach && std::abs(now.y() - under.y()) <= reach;
        };
        for (int notch = 0; notch < 4; ++notch)
            QVERIFY2(step(120), qPrintable(QStringLiteral("in, zoom %1").arg(z.view->zoom())));
        QCOMPARE(seen, (QList<double>{1.5, 2, 3, 4}));
        seen.clear();
        for (int notch = 0; notch < 6; ++notch)
            QVERIFY2(step(-120), qPrintable(QStringLiteral("out, zoom %1").arg(z.view->zoom())));
        QCOMPARE(seen, (QList<double>{3, 2, 1.5, 1, 2.0 / 3, 0.5}));
        // Ten steps later still within a few screen pixels of where it began.
        const QPointF last = z.mapAt(pointer);
        QVERIFY(std::abs(last.x() - first.x()) <= 3 / 0.5 && std::abs(last.y() - first.y()) <= 3 / 0.5);
        QCOMPARE(zoomed.size(), 10);
        // Half a notch (a touchpad) waits for the other half; without Ctrl
        // the wheel does not zoom.
        wheel(z.view.get(), pointer, 60);
        QCOMPARE(z.view->zoom(), 0.5);
        wheel(z.view.get(), pointer, 60);
        QCOMPARE(z.view->zoom(), 2.0 / 3);
        wheel(z.view.get(), pointer, 120, Qt::NoModifier);
        QCOMPARE(z.view->zoom(), 2.0 / 3);
    }

    // Without Ctrl the wheel scrolls: a notch is 60 screen pixels, down or
    // (with Shift) sideways, clamped at the map's edges as a drag is, the
    // reference point left alone.
    void wheelScrolls_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QPointF>("moved");  // screen pixels the map moves under the pointer
        QTest::newRow("down a notch") << 1.0 << -120 << int(Qt::NoModifier) << QPointF(0, 60);
        QTest::newRow("up a notch") << 1.0 << 120 << int(Qt::NoModifier) << QPointF(0, -60);
        QTest::newRow("sideways with shift") << 1.0 << -120 << int(Qt::ShiftModifier) << QPointF(60, 0);
        QTest::newRow("half a notch") << 1.0 << -60 << int(Qt::NoModifier) << QPointF(0, 30);
        QTest::newRow("zoomed in") << 2.0 << -120 << int(Qt::NoModifier) << QPointF(0, 60);
        QTest::newRow("zoomed out") << 0.5 << 120 << int(Qt::NoModifier) << QPointF(0, -60);
    }
    void wheelScrolls()
    {
        QFETCH(double, zoom);
        QFETCH(int, delta);
        QFETCH(int, modifiers);
        QFETCH(QPointF, moved);
        Zoomed z;
        z.view->setZoom(zoom);
        z.view->Enlarge(1000, 860);
        const QPoint pointer(200, 150);
        const QPointF before = z.mapAt(pointer);
        const QPointF reference = z.view->viewport().referencePoint();
        wheel(z.view.get(), pointer, delta, Qt::KeyboardModifiers(modifiers));
        const QPointF after = z.mapAt(pointer);
        QCOMPARE(z.view->zoom(), zoom);
        QVERIFY2(std::abs((after - before).x() * zoom - moved.x()) <= 1 && std::abs((after - before).y() * zoom - moved.y()) <= 1,
                 qPrintable(QStringLiteral("moved %1, %2").arg((after - before).x() * zoom).arg((after - before).y() * zoom)));
        QCOMPARE(z.view->viewport().referencePoint(), reference);
    }

    void wheelStopsAtTheEdge()
    {
        Zoomed z;
        z.view->Enlarge(0, 0);
        const QPoint topLeft = z.view->viewport().offset();
        wheel(z.view.get(), QPoint(200, 150), 360, Qt::NoModifier);
        wheel(z.view.get(), QPoint(200, 150), 360, Qt::ShiftModifier);
        QCOMPARE(z.view->viewport().offset(), topLeft);
        z.view->Enlarge(2000, 1720);
        const QPoint bottomRight = z.view->viewport().offset();
        wheel(z.view.get(), QPoint(200, 150), -360, Qt::NoModifier);
        QCOMPARE(z.view->viewport().offset(), bottomRight);
    }

    // A pinch zooms by its factor about the point between the fingers.
    void pinchZooms()
    {
        Zoomed z;
        z.view->Enlarge(1000, 860);
        const QPoint at(120, 90);
        const QPointF under = z.mapAt(at);
        QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, QPointF(at),
                                  QPointF(at), QPointF(z.view->mapToGlobal(at)), 0.5, QPointF(), 0);
        QApplication::sendEvent(z.view.get(), &pinch);
        QCOMPARE(z.view->zoom(), 1.5);
        QVERIFY(std::abs(z.mapAt(at).x() - under.x()) <= 1 && std::abs(z.mapAt(at).y() - under.y()) <= 1);
    }

    // The View menu's entries and their keys.
    void menuAndKeys()
    {
        Zoomed z;
        QMenu view;
        z.view->addZoomMenuItems(&view);
        QCOMPARE(captions(view), (QStringList{"-", "Zoom In", "Zoom Out", "Actual Size", "Fit Map"}));
        MapViewActions &a = z.view->actions();
        QCOMPARE(a.zoomIn()->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}));
        QCOMPARE(a.zoomOut()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Minus));
        QCOMPARE(a.actualSize()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));

        a.zoomIn()->trigger();
        QCOMPARE(z.view->zoom(), 1.5);
        a.zoomOut()->trigger();
        a.zoomOut()->trigger();
        QCOMPARE(z.view->zoom(), 2.0 / 3);
        a.actualSize()->trigger();
        QCOMPARE(z.view->zoom(), 1.0);

        // The keys, on the map's active window.
        z.view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(z.view.get()));
        QTest::keyClick(z.view.get(), Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(z.view->zoom(), 1.5);
        QTest::keyClick(z.view.get(), Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(z.view->zoom(), 2.0);
        QTest::keyClick(z.view.get(), Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(z.view.get(), Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(z.view.get(), Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(z.view->zoom(), 2.0 / 3);
        QTest::keyClick(z.view.get(), Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(z.view->zoom(), 1.0);
    }

    // Fit Map shows the whole map, centred, as large as the window allows.
    void fitMap_data()
    {
        QTest::addColumn<QSize>("map");
        QTest::newRow("large") << QSize(2000, 1720);
        QTest::newRow("wide") << QSize(2400, 600);
        QTest::newRow("small") << QSize(300, 100);
    }
    void fitMap()
    {
        QFETCH(QSize, map);
        NavigatorFixture f(map);
        f.view->show();
        f.view->Enlarge(map.width(), map.height());
        f.view->actions().fitMap()->trigger();
        const Viewport &v = f.view->viewport();
        const QSizeF shown = v.shownCanvasSize();
        QVERIFY2(shown.width() <= 400 + 1e-9 && shown.height() <= 300 + 1e-9,
                 qPrintable(QStringLiteral("%1 x %2").arg(shown.width()).arg(shown.height())));
        QVERIFY(shown.width() > 399 || shown.height() > 299);  // one side fills the window
        const QPointF topLeft = v.toViewport(QPointF(0, 0));
        const QPointF bottomRight = v.toViewport(QPointF(map.width(), map.height()));
        QVERIFY(topLeft.x() >= 0 && topLeft.y() >= 0 && bottomRight.x() <= 400 && bottomRight.y() <= 300);
        // Centred, to the whole pixel the canvas stands on.
        QVERIFY(std::abs(topLeft.x() - (400 - bottomRight.x())) <= 1.5);
        QVERIFY(std::abs(topLeft.y() - (300 - bottomRight.y())) <= 1.5);
    }

    void statusText()
    {
        Zoomed z;
        QCOMPARE(z.view->zoomText(), QStringLiteral("Zoom: 100%"));
        z.view->zoomOut();
        QCOMPARE(z.view->zoomText(), QStringLiteral("Zoom: 66.7%"));
        z.view->setZoom(0.125);
        QCOMPARE(z.view->zoomText(), QStringLiteral("Zoom: 12.5%"));
        z.view->setZoom(3);
        QCOMPARE(z.view->zoomText(), QStringLiteral("Zoom: 300%"));
        // A pointer move empties the status text, not the zoom.
        QSignalSpy status(z.view.get(), &MapView::statusTextChanged);
        QTest::mouseMove(z.view.get(), QPoint(50, 50));
        QCOMPARE(z.view->zoomText(), QStringLiteral("Zoom: 300%"));
    }

    // A press reaches the mode at the map point under the pointer, at any zoom.
    void pressReachesTheMode_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QPointF>("map");
        // The view centred on (1000, 860): canvas at 200 - 1000 z, 150 - 860 z.
        QTest::newRow("1/2") << 0.5 << QPoint(210, 160) << QPointF(1020, 880);
        QTest::newRow("1") << 1.0 << QPoint(210, 160) << QPointF(1010, 870);
        QTest::newRow("2") << 2.0 << QPoint(210, 160) << QPointF(1005, 865);
        QTest::newRow("1/4") << 0.25 << QPoint(1, 1) << QPointF(204, 264);
    }
    void pressReachesTheMode()
    {
        QFETCH(double, zoom);
        QFETCH(QPoint, at);
        QFETCH(QPointF, map);
        Zoomed z;
        PlacingMode mode;
        z.view->addMode(MapModeSlot::ObjectPlacing, &mode);
        z.view->setZoom(zoom);
        z.view->Enlarge(1000, 860);
        QTest::mouseClick(z.view.get(), Qt::LeftButton, {}, at);
        QCOMPARE(mode.presses, QList<QPointF>{map});
    }

    // The same map point pressed at three zooms gives the mode the same point;
    // navigation takes it as the reference point.
    void samePointAtThreeZooms()
    {
        Zoomed z;
        PlacingMode mode;
        z.view->addMode(MapModeSlot::ObjectPlacing, &mode);
        const QPointF target(1236, 780);  // on whole screen pixels at each zoom
        for (double zoom : {0.5, 1.0, 2.0}) {
            z.view->setZoom(zoom);
            z.view->Enlarge(1100, 800);
            QTest::mouseClick(z.view.get(), Qt::LeftButton, {}, z.at(target));
        }
        QCOMPARE(mode.presses, (QList<QPointF>{target, target, target}));
        mode.on = false;
        z.view->setZoom(0.25);
        QTest::mouseClick(z.view.get(), Qt::LeftButton, {}, z.at(target));
        QCOMPARE(z.view->referencePoint(), target);
    }

    // Icons keep their size on the screen: at 1/2 a 30 x 30 icon shows
    // 30 x 30 around its place and takes the click; at 2 the same.
    void iconsKeepTheirScreenSize_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::newRow("1/2") << 0.5;
        QTest::newRow("1/8") << 0.125;
        QTest::newRow("2") << 2.0;
        QTest::newRow("3") << 3.0;
    }
    void iconsKeepTheirScreenSize()
    {
        QFETCH(double, zoom);
        Zoomed z;
        const int n = z.addShop(985, 845);  // natural size: centre (1000, 860)
        z.ready();
        z.view->setZoom(zoom);
        z.view->Enlarge(1000, 860);
        const QPoint centre = z.at(QPointF(1000, 860));
        const QImage shot = z.view->grab().toImage();
        // Red inside, a white frame two pixels wide, the map beyond.
        QCOMPARE(shot.pixel(centre) & 0xffffff, 0xff0000u);
        QCOMPARE(shot.pixel(centre + QPoint(-13, 0)) & 0xffffff, 0xff0000u);
        QCOMPARE(shot.pixel(centre + QPoint(-14, 0)) & 0xffffff, 0xffffffu);
        QCOMPARE(shot.pixel(centre + QPoint(13, 12)) & 0xffffff, 0xffffffu);
        QVERIFY(shot.pixel(centre + QPoint(-17, 0)) != qRgb(255, 255, 255));
        QSignalSpy clicked(z.view.get(), &MapView::iconClicked);
        QTest::mouseClick(z.view.get(), Qt::LeftButton, {}, centre + QPoint(13, -13));
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.at(0).at(0).toInt(), n);
        QCOMPARE(z.view->toolTipAt(z.mapAt(centre + QPoint(-14, 14))), QStringLiteral("Shop"));
        QCOMPARE(z.view->toolTipAt(z.mapAt(centre + QPoint(-18, 0))), QString());
    }

    // The thumbnail pop-up of a clicked icon stands just above it on the
    // screen, at its own size, whatever the zoom.
    void thumbnailAboveTheIcon_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::newRow("1/2") << 0.5;
        QTest::newRow("1") << 1.0;
        QTest::newRow("3") << 3.0;
    }
    void thumbnailAboveTheIcon()
    {
        QFETCH(double, zoom);
        Zoomed z;
        const int n = z.addShop(985, 845);
        solid(QSize(40, 30), Qt::green).save(z.f.path(QStringLiteral("thumbnails/mill.png")));
        z.f.doc.Objects[n].thum = QStringLiteral("mill.png");
        z.ready();
        z.view->setZoom(zoom);
        z.view->Enlarge(1000, 860);
        const QPoint centre = z.at(QPointF(1000, 860));
        QTest::mouseClick(z.view.get(), Qt::LeftButton, {}, centre);
        QVERIFY(z.view->scene().showerShown());
        const QImage shot = z.view->grab().toImage();
        // 5 pixels above the icon's top edge (15 above its centre), 30 high, 40 wide.
        QCOMPARE(shot.pixel(centre + QPoint(0, -15 - 5 - 1)), qRgb(0, 255, 0));
        QCOMPARE(shot.pixel(centre + QPoint(-19, -15 - 5 - 30)), qRgb(0, 255, 0));
        QCOMPARE(shot.pixel(centre + QPoint(19, -15 - 5 - 15)), qRgb(0, 255, 0));
        QVERIFY(shot.pixel(centre + QPoint(0, -15 - 5 + 2)) != qRgb(0, 255, 0));
        QVERIFY(shot.pixel(centre + QPoint(0, -15 - 5 - 32)) != qRgb(0, 255, 0));
    }

    // Zoomed out, icons lie many deep; those left out as hidden behind
    // others would not have shown: the picture is the same as with all of
    // them drawn.
    void hiddenIconsLeftOut_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::newRow("1/8") << 0.125;
        QTest::newRow("1/4") << 0.25;
        QTest::newRow("1/6") << 1.0 / 6;
    }
    void hiddenIconsLeftOut()
    {
        QFETCH(double, zoom);
        Zoomed z;
        QRandomGenerator random(3);
        QList<int> icons;
        for (int i = 0; i < 900; ++i)
            icons << z.addShop(float(random.bounded(1990)), float(random.bounded(1710)));
        z.ready();
        for (int i = 0; i < 100; ++i)
            z.view->scene().icons().bringToFront(icons.at(random.bounded(int(icons.size()))));
        z.view->setZoom(zoom);
        z.view->Enlarge(1000, 860);
        const auto paint = [&](bool skipHidden) {
            QImage image(z.view->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::black);
            QPainter p(&image);
            z.view->scene().icons().paint(p, z.view->viewport().toMap(z.view->rect()), z.view->viewport().offset(), zoom,
                                          skipHidden);
            return image;
        };
        const QImage all = paint(false);
        QCOMPARE(paint(true), all);
        QVERIFY(all.pixel(200, 150) != qRgb(0, 0, 0));  // the icons do lie there
    }

    // The Navigator's rectangle follows the zoom of the view it shows.
    void navigatorRectangle()
    {
        Zoomed z;
        QWidget main;
        auto *n = new Navigator(*z.view, &main, solid(QSize(200, 172), Qt::white), &main);
        n->show();
        z.view->Enlarge(1000, 860);
        QCOMPARE(n->Image1()->Shp(), QRect(80, 71, 40, 30));
        z.view->setZoom(0.5);
        QCOMPARE(n->Image1()->Shp(), QRect(60, 56, 80, 60));
        z.view->setZoom(2);
        QCOMPARE(n->Image1()->Shp(), QRect(90, 79, 20, 15));
        z.view->fitMap();
        QCOMPARE(n->Image1()->Shp(), QRect(0, 0, 200, 172));
    }

    // Zoomed in, every screen pixel shows the map pixel under it, sharp.
    void paintAtTwoHundred()
    {
        Zoomed z;
        z.view->setZoom(2);
        z.view->Enlarge(1003, 861);
        const QImage canvas = z.view->canvas();
        const QImage shot = z.view->grab().toImage();
        int wrong = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QPointF m = z.mapAt(QPoint(x, y));
                wrong += shot.pixel(x, y) != canvas.pixel(int(std::floor(m.x())), int(std::floor(m.y())));
            }
        QCOMPARE(wrong, 0);
    }

    // Zoomed out, the view is the canvas scaled down smoothly: each screen
    // pixel is close to the average of the map pixels it stands for.
    void paintZoomedOut_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<bool>("fine");
        QTest::addColumn<int>("mean");
        QTest::addColumn<int>("worst");
        // A picture with a new colour in every pixel: a view that only
        // samples the map (instead of averaging it) is far off.
        QTest::newRow("1/2") << 0.5 << true << 1 << 4;
        QTest::newRow("1/4") << 0.25 << true << 1 << 4;
        QTest::newRow("1/8") << 0.125 << true << 1 << 4;
        // Between the halved sizes, scaled smoothly from the next larger one:
        // blocks of 8 x 8, blurred at their edges (a screen pixel there
        // stands for parts of two blocks).
        QTest::newRow("1/3") << 1.0 / 3 << false << 8 << 255;
        QTest::newRow("2/3") << 2.0 / 3 << false << 8 << 255;
    }
    void paintZoomedOut()
    {
        QFETCH(double, zoom);
        QFETCH(bool, fine);
        QFETCH(int, mean);
        QFETCH(int, worst);
        Zoomed z;
        if (fine)
            QPainter(&z.view->canvas()).drawImage(0, 0, varied(QSize(2000, 1720)));
        z.view->setZoom(zoom);
        z.view->Enlarge(1000, 860);
        const QImage canvas = z.view->canvas();
        // The halved copies are made on a worker thread after the first
        // paint asks for them; until then the canvas is drawn scaled.
        if (ZoomPyramid::levelFor(zoom) > 0) {
            z.view->grab();
            QTRY_VERIFY(z.view->scene().pyramid().upToDate(canvas.size()));
        }
        const QImage shot = z.view->grab().toImage();
        const QRectF shown(QPointF(z.view->viewport().offset()), z.view->viewport().shownCanvasSize());
        const QRect inside = z.view->rect().adjusted(3, 3, -3, -3);
        qint64 total = 0;
        int counted = 0, largest = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                // Nor the frame that shows the focus, once the window has it.
                if (!shown.adjusted(2, 2, -2, -2).contains(QPointF(x, y)) || !inside.contains(x, y))
                    continue;
                // The map pixels this screen pixel covers, averaged.
                const QRect from = QRectF(z.mapAt(QPoint(x, y)), QSizeF(1 / zoom, 1 / zoom)).toAlignedRect() & canvas.rect();
                int r = 0, g = 0, b = 0, count = 0;
                for (int my = from.top(); my <= from.bottom(); ++my)
                    for (int mx = from.left(); mx <= from.right(); ++mx) {
                        const QRgb c = canvas.pixel(mx, my);
                        r += qRed(c), g += qGreen(c), b += qBlue(c), ++count;
                    }
                const QRgb expected = qRgb(r / count, g / count, b / count);
                const int d = channelDistance(shot.pixel(x, y), expected);
                total += d;
                largest = std::max(largest, d);
                ++counted;
            }
        QVERIFY(counted > 1000);
        QVERIFY2(largest <= worst && total / counted <= mean,
                 qPrintable(QStringLiteral("worst %1, mean %2").arg(largest).arg(double(total) / counted)));
    }

    // What is drawn on the canvas shows at once zoomed out: the halved
    // copies follow the canvas, the whole of it or only a part.
    void zoomedOutFollowsTheCanvas()
    {
        Zoomed z;
        const int n = z.addShop(985, 845);
        z.ready();
        z.view->setZoom(0.5);
        z.view->Enlarge(1000, 860);
        const QPoint spot = z.at(QPointF(1300, 1000));
        QVERIFY(z.view->grab().toImage().pixel(spot) != qRgb(0, 0, 255));
        QPainter(&z.view->canvas()).fillRect(QRect(1280, 980, 40, 40), Qt::blue);
        QCOMPARE(z.view->grab().toImage().pixel(spot), qRgb(0, 0, 255));
        // The ring, drawn by the scene on the part it changes: the copies
        // come out as if made afresh from the canvas.
        z.view->HighlightIcon(n);
        z.view->grab();
        const QImage &canvas = z.view->scene().canvasImage();
        QTRY_VERIFY(z.view->scene().pyramid().upToDate(canvas.size()));
        ZoomPyramid fresh;
        QCOMPARE(z.view->scene().pyramid().level(3), fresh.level(3, canvas));
        // A rebuild draws everything again.
        z.view->reDraw();
        QVERIFY(z.view->grab().toImage().pixel(spot) != qRgb(0, 0, 255));
    }

    // The zoom travels in the data file with the scroll position in map
    // pixels, so that the same place shows after a load.
    void zoomSavedAndLoaded()
    {
        Zoomed z;
        z.view->setZoom(0.5);
        z.view->Enlarge(1200, 900);
        const QPointF topLeft = z.mapAt(QPoint(0, 0));
        z.view->collectOptions();
        const QByteArray file = DataWriter::serialize(z.f.doc, false);
        QVERIFY(file.contains("<option>p_zoom=0.5</option>") || file.contains("<option>p_zoom=.5</option>"));

        NavigatorFixture other;
        other.view->show();
        const LoadResult r = DataReader::read(other.f.doc, file);
        QVERIFY(r.ok);
        other.view->applyOptions(r.appliedOptions);
        QCOMPARE(other.view->zoom(), 0.5);
        const QPointF loaded = other.view->viewport().toMap(QPoint(0, 0));
        QVERIFY2(std::abs(loaded.x() - topLeft.x()) <= 2 && std::abs(loaded.y() - topLeft.y()) <= 2,
                 qPrintable(QStringLiteral("%1,%2 against %3,%4").arg(loaded.x()).arg(loaded.y()).arg(topLeft.x()).arg(topLeft.y())));

        // At natural size nothing new is written.
        z.view->actualSize();
        z.view->collectOptions();
        QVERIFY(!DataWriter::serialize(z.f.doc, false).contains("p_zoom"));
    }

    void pyramidLevels()
    {
        QCOMPARE(ZoomPyramid::levelFor(1.0), 0);
        QCOMPARE(ZoomPyramid::levelFor(2.0 / 3), 0);
        QCOMPARE(ZoomPyramid::levelFor(0.5), 1);
        QCOMPARE(ZoomPyramid::levelFor(1.0 / 3), 1);
        QCOMPARE(ZoomPyramid::levelFor(0.25), 2);
        QCOMPARE(ZoomPyramid::levelFor(1.0 / 6), 2);
        QCOMPARE(ZoomPyramid::levelFor(0.125), 3);
        // An odd size: the last column and row average what there is.
        QImage from(3, 3, QImage::Format_RGB32);
        from.fill(qRgb(0, 0, 0));
        from.setPixel(2, 2, qRgb(200, 100, 40));
        from.setPixel(0, 0, qRgb(4, 8, 12));
        QImage to(2, 2, QImage::Format_RGB32);
        ZoomPyramid::halve(from, to, to.rect());
        QCOMPARE(to.pixel(0, 0), qRgb(1, 2, 3));
        QCOMPARE(to.pixel(1, 1), qRgb(200, 100, 40));
        QCOMPARE(to.pixel(1, 0), qRgb(0, 0, 0));
        // A part changed and said so: only it is made again, and the copies
        // equal fresh ones.
        QImage map = varied(QSize(203, 117));
        ZoomPyramid kept;
        kept.level(3, map);
        QPainter(&map).fillRect(QRect(50, 31, 17, 9), Qt::green);
        kept.invalidate(QRect(50, 31, 17, 9));
        ZoomPyramid made;
        for (int level = 1; level <= 3; ++level)
            QCOMPARE(kept.level(level, map), made.level(level, map));
        // A third of the canvas at most.
        QImage canvas(801, 603, QImage::Format_RGB32);
        canvas.fill(Qt::gray);
        ZoomPyramid pyramid;
        pyramid.level(3, canvas);
        QVERIFY(pyramid.heldBytes() <= canvas.sizeInBytes() / 3 + 3 * 4 * (801 + 603));
    }
};

QTEST_MAIN(TestMapZoom)
#include "tst_mapzoom.moc"
