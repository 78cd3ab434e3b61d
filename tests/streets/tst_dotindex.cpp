// SPDX-License-Identifier: GPL-3.0-or-later
// Where the dot markers lie: the marker under a point and the markers in a
// painted part, whatever coordinates a file holds.
#include "streets/dotindex.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace moravel;

namespace {

// Numbers follow the order of the points, so the first one becomes dot 1. Coordinates are narrowed
// to float: 103.7 becomes the nearest float, which still lies in pixel 103.
OneBased<MatrixDot> dots(const QList<QPointF> &points)
{
    OneBased<MatrixDot> matrix;
    matrix.reset(0);
    for (const QPointF &p : points) {
        MatrixDot d;
        d.dx = float(p.x());
        d.dy = float(p.y());
        matrix.append(d);
    }
    return matrix;
}

} // namespace

class TestDotIndex : public QObject
{
    Q_OBJECT
private slots:
    void dotAt_data()
    {
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<int>("dot");
        // Dot 1 at (100, 100), dot 2 at (103.7, 100): their markers overlap.
        QTest::newRow("centre") << QPointF(100, 100) << 1;
        // A marker reaches two pixels to either side of the dot's whole pixel. Dot 1 covers 98 to
        // 102, so 98 hits and 97 misses.
        QTest::newRow("left edge") << QPointF(98, 100) << 1;
        QTest::newRow("just outside, left") << QPointF(97, 100) << 0;
        QTest::newRow("bottom edge") << QPointF(100, 102) << 1;
        QTest::newRow("just outside, below") << QPointF(100, 103) << 0;
        // Dot 2 sits at whole pixel 103 and covers 101 to 105, so pixel 101 belongs to both
        // markers and the higher number wins.
        QTest::newRow("overlap: the later dot is on top") << QPointF(101, 100) << 2;
        QTest::newRow("fractions fall on the dot's whole pixel") << QPointF(105.9, 99.0) << 2;
        QTest::newRow("outside, right of 2") << QPointF(106, 100) << 0;
        QTest::newRow("the next bucket's dot") << QPointF(74, 86) << 3;
        QTest::newRow("the dot at the origin") << QPointF(-2, 2) << 4;
        QTest::newRow("negative coordinates") << QPointF(-500, -40) << 5;
        QTest::newRow("far beyond the map") << QPointF(900000, 5) << 6;
        QTest::newRow("not finite") << QPointF(std::numeric_limits<double>::quiet_NaN(), 0) << 0;
    }

    void dotAt()
    {
        QFETCH(QPointF, at);
        QFETCH(int, dot);
        const float nan = std::numeric_limits<float>::quiet_NaN();
        DotIndex index;
        // The last two dots have no place: one has no x, and 1e30 fits a float but not an int
        // pixel. They still count in size(), so index numbers stay equal to matrix numbers.
        index.build(dots({{100, 100}, {103.7, 100}, {76, 88}, {0, 0}, {-500, -40}, {900000, 5}, {nan, 3}, {1e30, 1e30}}));
        QCOMPARE(index.size(), 8);
        QCOMPARE(index.dotAt(at), dot);
        QVERIFY(!index.placed(7));
        QVERIFY(!index.placed(8));
    }

    void dotsInPaintingOrder()
    {
        // A grid of dots 20 pixels apart, numbered column by column so that
        // the buckets do not hold them in number order.
        QList<QPointF> points;
        for (int x = 0; x < 20; ++x)
            for (int y = 0; y < 20; ++y)
                points << QPointF(x * 20, y * 20);
        DotIndex index;
        index.build(dots(points));
        // Touching is enough: the markers of column 40 start at x 38 and are in, those of column
        // 140 start at 138 and are out.
        const QRectF part(38, 97, 85, 40);  // x 38..123, y 97..137
        // Counting upwards gives the painting order. The dot at (40, 100) is number 2 * 20 + 5 + 1
        // = 46, so the list runs 46, 47, 66, 67 and on to 126, 127.
        QList<int> expected;
        for (int n = 1; n <= points.size(); ++n)
            if (index.markerRect(n).intersects(part.toAlignedRect()))
                expected << n;
        QCOMPARE(index.dotsIn(part), expected);
        // Columns 40 to 120 and rows 100 and 120.
        QCOMPARE(expected.size(), 5 * 2);
        QVERIFY(index.dotsIn(QRectF(2000, 2000, 100, 100)).isEmpty());
        QVERIFY(index.dotsIn(QRectF()).isEmpty());
    }

    void emptyMatrix()
    {
        DotIndex index;
        index.build(dots({}));
        QCOMPARE(index.size(), 0);
        QCOMPARE(index.dotAt(QPointF(0, 0)), 0);
        QVERIFY(index.dotsIn(QRectF(0, 0, 100, 100)).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDotIndex)
#include "tst_dotindex.moc"
