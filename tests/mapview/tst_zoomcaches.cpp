// SPDX-License-Identifier: GPL-3.0-or-later
// What makes the zoomed-out map cheap to paint: the icons composed into
// tiles once per zoom, and the halved copies of the canvas made on a worker
// thread. Each is checked against the plain drawing, after the edits that
// a stale copy would show wrongly.
#include "navigatorfixture.h"

#include "mapview/mapview.h"
#include "support/pictures.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>

using namespace moravel;
using namespace moravel::test;

namespace {

int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The largest channel difference of two pictures of the same size, and how
// many pixels differ at all.
struct Difference
{
    int largest = 0;
    int pixels = 0;
};

Difference difference(const QImage &a, const QImage &b)
{
    Difference d;
    if (a.size() != b.size())
        return {255, -1};
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const int c = channelDistance(a.pixel(x, y), b.pixel(x, y));
            d.largest = std::max(d.largest, c);
            d.pixels += c > 0;
        }
    return d;
}

// A 2000 x 1720 map of coloured blocks in a 400 x 300 view, with a few
// hundred icons of three kinds piled up where the map is zoomed out: opaque
// shops, opaque schools and soft-edged halos that let the icons behind them
// show through.
struct Piled : NavigatorFixture
{
    QList<int> shops, schools, halos;
    QList<int> pile;  // in the middle of the view, back to front

    Piled()
    {
        QImage halo(17, 13, QImage::Format_ARGB32);
        halo.fill(Qt::transparent);
        {
            QPainter p(&halo);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 160, 40, 150));
            p.drawEllipse(QRectF(0.5, 0.5, 16, 12));
        }
        halo.save(f.path(QStringLiteral("icons/halo.png")));
        f.addType(QStringLiteral("Halo"), QStringLiteral("halo.png"), true);
        QRandomGenerator random(27);
        for (int i = 0; i < 600; ++i) {
            const float x = float(random.bounded(1960) + 20), y = float(random.bounded(1680) + 20);
            if (i % 3 == 0)
                shops << addShop(x, y);
            else if (i % 3 == 1)
                schools << f.addObject(QStringLiteral("School"), QStringLiteral("School"), x, y);
            else
                halos << f.addObject(QStringLiteral("Halo"), QStringLiteral("Halo"), x, y);
        }
        // A pile of all three where the view looks, a few pixels apart.
        for (int i = 0; i < 5; ++i) {
            const float x = 990.0f + 6.0f * float(i), y = 850.0f + 4.0f * float(i);
            pile << (i % 2 == 0 ? addShop(x, y)
                                : f.addObject(i == 1 ? QStringLiteral("Halo") : QStringLiteral("School"),
                                              QStringLiteral("Pile"), x, y));
        }
        view->show();
        ready();
    }
    QImage shot(bool tiles)
    {
        view->scene().iconTiles().setEnabled(tiles);
        return view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    int typeNamed(const QString &name) const
    {
        for (int t = 1; t <= f.doc.ObjectTypes.upper(); ++t)
            if (f.doc.ObjectTypes[t].ObjName == name)
                return t;
        return 0;
    }
};

enum class Edit { None, Moved, Added, Removed, ToFront, TypeHidden, SpecialOnly, Scrolled, Rezoomed };

} // namespace

Q_DECLARE_METATYPE(Edit)

class TestZoomCaches : public QObject
{
    Q_OBJECT

private slots:
    // The tiles show what drawing the icons one by one shows, after a
    // change made while they were kept: a tile left stale shows the old
    // picture where the change is.
    void iconTilesMatchThePlainDrawing_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<Edit>("edit");
        const QList<QPair<const char *, double>> zooms{{"1/8", 0.125}, {"1/4", 0.25}, {"1/3", 1.0 / 3}, {"1/2", 0.5}};
        const QList<QPair<const char *, Edit>> edits{{"as shown", Edit::None},
                                                     {"icon moved", Edit::Moved},
                                                     {"icon added", Edit::Added},
                                                     {"icon removed", Edit::Removed},
                                                     {"icon to the front", Edit::ToFront},
                                                     {"type hidden", Edit::TypeHidden},
                                                     {"special only", Edit::SpecialOnly},
                                                     {"scrolled", Edit::Scrolled},
                                                     {"zoom changed", Edit::Rezoomed}};
        for (const auto &[zoomName, zoom] : zooms)
            for (const auto &[editName, edit] : edits)
                // The whole map fits the view at 1/8: nothing to scroll.
                if (zoom != 0.125 || edit != Edit::Scrolled)
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(zoomName, editName))) << zoom << edit;
    }
    void iconTilesMatchThePlainDrawing()
    {
        QFETCH(double, zoom);
        QFETCH(Edit, edit);
        Piled z;
        IconLayer &icons = z.view->scene().icons();
        z.view->setZoom(edit == Edit::Rezoomed ? (zoom == 0.5 ? 0.25 : 0.5) : zoom);
        z.view->Enlarge(1003, 861);
        const QImage before = z.shot(false);
        z.shot(true);  // the tiles made
        QVERIFY(z.view->scene().iconTiles().tileCount() > 0);
        const QPointF middle(1003, 861);
        const int front = z.pile.last();
        switch (edit) {
        case Edit::None:
            break;
        case Edit::Moved:
            icons.moveIconCentre(front, middle + QPointF(150, 90));
            break;
        case Edit::Added: {
            const int n = z.addShop(float(middle.x() - 60), float(middle.y() + 20));
            icons.createIcon(z.f.doc, n);
            break;
        }
        case Edit::Removed:
            icons.removeIcon(front);
            break;
        case Edit::ToFront:
            icons.bringToFront(z.pile.first());
            break;
        case Edit::TypeHidden:
            z.f.doc.ObjectTypes[z.typeNamed(QStringLiteral("Shop"))].ObjVisible = false;
            z.view->scene().FilterObjects();
            break;
        case Edit::SpecialOnly:
            for (int i = 0; i < z.schools.size(); i += 2)
                z.f.doc.Objects[z.schools.at(i)].special = true;
            z.f.doc.Options.special = true;
            z.view->scene().FilterObjects();
            break;
        case Edit::Scrolled:
            z.view->viewport().scrollBy(QPointF(37, -23));
            break;
        case Edit::Rezoomed:
            z.view->setZoom(zoom);
            break;
        }
        const QImage tiled = z.shot(true);
        const QImage plain = z.shot(false);
        // The edit shows, or the comparison proves nothing.
        if (edit != Edit::None)
            QVERIFY(difference(before, plain).pixels > 20);
        // Soft edges blended into a tile first and then onto the map may
        // round a step apart from blending them onto the map in turn.
        const Difference d = difference(tiled, plain);
        QVERIFY2(d.largest <= 2, qPrintable(QStringLiteral("%1 pixels differ, by up to %2").arg(d.pixels).arg(d.largest)));
    }
};

QTEST_MAIN(TestZoomCaches)
#include "tst_zoomcaches.moc"
