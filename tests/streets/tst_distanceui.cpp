// SPDX-License-Identifier: GPL-3.0-or-later
// The distance between two points on a real map view: the pop-up entries
// chosen with the mouse, the markers, and the line and texts drawn into the
// canvas.
#include "photofixture.h"

#include "streets/distancemeasure.h"
#include "streets/distancepainter.h"
#include "streets/distanceui.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>

using namespace moravel;
using namespace moravel::test;

namespace {

struct DistanceMap : PhotoMap
{
    std::unique_ptr<DistanceUi> ui;

    DistanceMap()
    {
        ui = std::make_unique<DistanceUi>(doc, platform, *view);
        ui->attach(shell);
    }

    // A right press opens the map's pop-up there; the entry is clicked in it.
    void choose(QPointF map, QAction *entry)
    {
        QTest::mousePress(view.get(), Qt::RightButton, {}, at(map));
        QMenu *menu = view->popupMenu();
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(menu->actions().contains(entry));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        QTRY_VERIFY(!menu->isVisible());
    }

    static bool red(QRgb p) { return p == qRgb(255, 0, 0); }

    // The red pixels of the canvas inside `box`, as a picture of its own.
    QImage redMask(const QRect &box) const
    {
        QImage mask(box.size(), QImage::Format_Mono);
        mask.fill(0);
        const QImage &canvas = view->canvas();
        for (int y = 0; y < box.height(); ++y)
            for (int x = 0; x < box.width(); ++x)
                if (red(canvas.pixel(box.x() + x, box.y() + y)))
                    mask.setPixel(x, y, 1);
        return mask;
    }
    int redCount(const QRect &box) const
    {
        const QImage mask = redMask(box);
        int n = 0;
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x)
                n += mask.pixelIndex(x, y);
        return n;
    }
};

// The text printed alone in red, its cell's top left at (0, 0).
QImage textMask(const QString &text, QSize size)
{
    QImage alone(size, QImage::Format_RGB32);
    alone.fill(Qt::white);
    {
        QPainter p(&alone);
        const QFont font = DistancePainter::font();
        p.setFont(font);
        p.setPen(QColor(255, 0, 0));
        p.drawText(QPointF(0, QFontMetricsF(font).ascent()), text);
    }
    QImage mask(size, QImage::Format_Mono);
    mask.fill(0);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (alone.pixel(x, y) == qRgb(255, 0, 0))
                mask.setPixel(x, y, 1);
    return mask;
}

// A pixel of the picture that shows on a white map, and where.
QPoint opaquePixel(const QImage &picture)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (qAlpha(p) == 255 && (p & 0xffffff) != 0xffffff)
                return QPoint(x, y);
        }
    return QPoint(-1, -1);
}

QSize textCell(const QString &text)
{
    const QFontMetrics m(DistancePainter::font());
    return QSize(m.horizontalAdvance(text) + 4, m.height() + 2);
}

} // namespace

class TestDistanceUi : public QObject
{
    Q_OBJECT
private slots:
    void entriesInThePopUp()
    {
        DistanceMap m;
        const QList<QAction *> entries = m.view->popupMenu()->actions();
        const qsizetype first = entries.indexOf(m.ui->firstPointAction());
        QVERIFY(first >= 0);
        QCOMPARE(entries.indexOf(m.ui->secondPointAction()), first + 1);
        QCOMPARE(entries.indexOf(m.ui->countAction()), first + 2);
        QCOMPARE(m.ui->firstPointAction()->text(), QStringLiteral("First Point"));
        QCOMPARE(m.ui->secondPointAction()->text(), QStringLiteral("Second Point"));
        QCOMPARE(m.ui->countAction()->text(), QStringLiteral("Count First-Second"));
        // The other entries of the menu come after them.
        QVERIFY(entries.indexOf(m.view->actions().refresh()) > first + 2);
    }

    void markersShowWhereTheMenuOpened()
    {
        DistanceMap m;
        QVERIFY(!m.ui->firstMarker().isShown());
        QVERIFY(!m.ui->secondMarker().isShown());
        const QImage picture(QStringLiteral(":/moravel/firstpoint.png"));
        QCOMPARE(picture.size(), QSize(32, 32));
        const QPoint inked = opaquePixel(picture);
        QVERIFY(inked.x() >= 0);
        const QPointF spot = QPointF(200, 100) + inked;
        const QRgb before = m.shown(spot);

        m.choose(QPointF(200, 100), m.ui->firstPointAction());
        QCOMPARE(m.ui->firstPoint(), QPointF(200, 100));
        QVERIFY(m.ui->firstMarker().isShown());
        QCOMPARE(m.ui->firstMarker().rect(), QRect(200, 100, 32, 32));
        QVERIFY(!m.ui->secondMarker().isShown());
        QCOMPARE(m.ui->secondPoint(), QPointF(0, 0));
        // The marker's picture is on the screen, not in the canvas.
        QCOMPARE(m.shown(spot), picture.pixel(inked));
        QCOMPARE(m.view->canvas().pixel(spot.toPoint()), before);

        m.choose(QPointF(350, 260), m.ui->secondPointAction());
        QCOMPARE(m.ui->secondPoint(), QPointF(350, 260));
        QCOMPARE(m.ui->secondMarker().rect(), QRect(350, 260, 32, 32));

        // Choosing the first point again moves its marker only.
        m.choose(QPointF(120, 300), m.ui->firstPointAction());
        QCOMPARE(m.ui->firstPoint(), QPointF(120, 300));
        QCOMPARE(m.ui->firstMarker().rect(), QRect(120, 300, 32, 32));
        QCOMPARE(m.shown(spot), before);
        QCOMPARE(m.ui->secondPoint(), QPointF(350, 260));
        QVERIFY(m.ui->secondMarker().isShown());
    }

    // The marker's tip, the inked pixel nearest the top left, is on screen
    // at the point measured, with nothing of the picture above or left of it.
    void markerTipIsThePointMeasured_data()
    {
        QTest::addColumn<bool>("first");
        QTest::addColumn<QPointF>("point");
        QTest::newRow("first") << true << QPointF(200, 100);
        QTest::newRow("second") << false << QPointF(351, 262);
    }

    void markerTipIsThePointMeasured()
    {
        QFETCH(bool, first);
        QFETCH(QPointF, point);
        DistanceMap m;
        auto shot = [&] {
            QImage image(m.view->size(), QImage::Format_RGB32);
            m.view->render(&image);
            return image;
        };
        const QImage before = shot();
        m.choose(point, first ? m.ui->firstPointAction() : m.ui->secondPointAction());
        QCOMPARE(first ? m.ui->firstPoint() : m.ui->secondPoint(), point);
        const QImage after = shot();

        const QPoint p = m.at(point);
        const QRect around(p - QPoint(48, 48), QSize(97, 97));
        QList<QPoint> tips;
        int nearest = INT_MAX;
        for (int y = around.top(); y <= around.bottom(); ++y)
            for (int x = around.left(); x <= around.right(); ++x) {
                if (after.pixel(x, y) == before.pixel(x, y))
                    continue;
                const int d = x + y;
                if (d < nearest) {
                    nearest = d;
                    tips.clear();
                }
                if (d == nearest)
                    tips << QPoint(x, y);
            }
        QCOMPARE(tips, QList<QPoint>{p});
        for (const QPoint &outside : {QPoint(-1, 0), QPoint(0, -1), QPoint(-1, -1), QPoint(-1, 5), QPoint(5, -1)})
            QCOMPARE(after.pixel(p + outside), before.pixel(p + outside));
    }

    void clickOnAMarkerHidesItKeepingThePoint()
    {
        DistanceMap m;
        m.choose(QPointF(200, 100), m.ui->firstPointAction());
        m.choose(QPointF(300, 100), m.ui->secondPointAction());
        const QPointF reference = m.view->referencePoint();

        m.click(QPointF(210, 110));
        QVERIFY(!m.ui->firstMarker().isShown());
        QVERIFY(m.ui->secondMarker().isShown());
        QCOMPARE(m.ui->firstPoint(), QPointF(200, 100));
        // The marker took the click: the map did not move its reference point.
        QCOMPARE(m.view->referencePoint(), reference);

        m.click(QPointF(331, 131));
        QVERIFY(!m.ui->secondMarker().isShown());
        QCOMPARE(m.ui->secondPoint(), QPointF(300, 100));
    }

    void choosingAPointEndsADrag()
    {
        DistanceMap m;
        m.view->PressOnMap(Qt::LeftButton, Qt::NoModifier, QPointF(50, 50));
        QVERIFY(m.view->isPanning());
        m.ui->firstPointAction()->trigger();
        QVERIFY(!m.view->isPanning());
        QCOMPARE(m.ui->firstPoint(), QPointF(50, 50));
    }

    void countDrawsTheLineAndBothTexts()
    {
        DistanceMap m;
        m.choose(QPointF(500, 400), m.ui->firstPointAction());
        m.choose(QPointF(340, 100), m.ui->secondPointAction());
        const QString text = DistanceMeasure::measure(QPointF(500, 400), QPointF(340, 100)).text;
        QCOMPARE(text, QStringLiteral(" 1 km 429 m "));
        QCOMPARE(m.redCount(QRect(QPoint(0, 0), m.view->canvas().size())), 0);

        m.choose(QPointF(20, 20), m.ui->countAction());

        const QSize cell = textCell(text);
        // The line leaves the first point away from its text, so the text
        // there is exactly the measured one, its cell's top left at the point.
        QCOMPARE(m.redMask(QRect(QPoint(500, 400), cell)), textMask(text, cell));
        // At the second point the line runs through the text; every pixel of
        // the text is red there too.
        const QImage second = m.redMask(QRect(QPoint(340, 100), cell));
        const QImage expected = textMask(text, cell);
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 0; x < cell.width(); ++x)
                if (expected.pixelIndex(x, y))
                    QVERIFY2(second.pixelIndex(x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        // The red line, three pixels wide, half way and nowhere else.
        QVERIFY(DistanceMap::red(m.view->canvas().pixel(420, 250)));
        QVERIFY(DistanceMap::red(m.view->canvas().pixel(421, 250)));
        QVERIFY(!DistanceMap::red(m.view->canvas().pixel(425, 250)));
        QVERIFY(!DistanceMap::red(m.view->canvas().pixel(415, 250)));
        QCOMPARE(m.redCount(QRect(0, 0, 330, 800)), 0);
        QCOMPARE(m.redCount(QRect(0, 430, 1000, 370)), 0);
        // The markers are hidden; the points stay for the next count.
        QVERIFY(!m.ui->firstMarker().isShown());
        QVERIFY(!m.ui->secondMarker().isShown());
        QCOMPARE(m.ui->firstPoint(), QPointF(500, 400));
        QCOMPARE(m.ui->secondPoint(), QPointF(340, 100));
        QCOMPARE(m.shown(QPointF(520, 420)), m.view->canvas().pixel(520, 420));

        // Part of the canvas until the next rebuild.
        m.view->reDraw();
        QCOMPARE(m.redCount(QRect(QPoint(0, 0), m.view->canvas().size())), 0);
        m.ui->countAction()->trigger();
        QCOMPARE(m.redMask(QRect(QPoint(500, 400), cell)), textMask(text, cell));
    }

    void countWithIdenticalPoints_data()
    {
        QTest::addColumn<bool>("choose");
        QTest::addColumn<QPointF>("point");
        QTest::newRow("nothing chosen: from (0, 0)") << false << QPointF(0, 0);
        QTest::newRow("both at one point") << true << QPointF(250, 150);
    }

    void countWithIdenticalPoints()
    {
        QFETCH(bool, choose);
        QFETCH(QPointF, point);
        DistanceMap m;
        if (choose) {
            m.choose(point, m.ui->firstPointAction());
            m.click(point);  // the first marker takes presses there until it is hidden
            m.choose(point, m.ui->secondPointAction());
        }
        m.ui->countAction()->trigger();
        const QString text = QStringLiteral(" 0 km 0 m ");
        const QSize cell = textCell(text);
        // Both texts on one another and a line of no length.
        QCOMPARE(m.redMask(QRect(point.toPoint(), cell)), textMask(text, cell));
        QCOMPARE(m.redCount(QRect(QPoint(0, 0), m.view->canvas().size())),
                 m.redCount(QRect(point.toPoint(), cell)));
    }
};

QTEST_MAIN(TestDistanceUi)
#include "tst_distanceui.moc"
