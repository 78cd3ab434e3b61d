// SPDX-License-Identifier: GPL-3.0-or-later
// The text "Count First-Second" prints: kilometres and whole metres of the
// straight line between the two points.
#include "streets/distancemeasure.h"

#include <QTest>

using namespace moravel;

// Checks the distance arithmetic and its wording without any window. measure_data() supplies pairs
// of points with the expected numbers and text, and measure() compares all three. The rows rest on
// a scale of 238 pixels to the kilometre, with metres rounded to the nearest whole one.
class TestDistanceMeasure : public QObject
{
    Q_OBJECT
private slots:
    void measure_data()
    {
        QTest::addColumn<QPointF>("first");
        QTest::addColumn<QPointF>("second");
        QTest::addColumn<int>("kilometres");
        QTest::addColumn<int>("metres");
        QTest::addColumn<QString>("text");
        // Before any point is chosen both are (0, 0).
        QTest::newRow("nothing chosen") << QPointF() << QPointF() << 0 << 0 << " 0 km 0 m ";
        QTest::newRow("identical points") << QPointF(312, 97) << QPointF(312, 97) << 0 << 0 << " 0 km 0 m ";
        QTest::newRow("from (0, 0)") << QPointF() << QPointF(294, 0) << 1 << 235 << " 1 km 235 m ";
        // The same 294 pixels as above from another start, as only the difference counts: 294 /
        // 238 = 1.2353.
        QTest::newRow("294 pixels: 1.235 km") << QPointF(10, 500) << QPointF(304, 500) << 1 << 235 << " 1 km 235 m ";
        QTest::newRow("one kilometre") << QPointF(0, 238) << QPointF(0, 0) << 1 << 0 << " 1 km 0 m ";
        QTest::newRow("diagonal, 340 pixels") << QPointF(500, 500) << QPointF(340, 200) << 1 << 429 << " 1 km 429 m ";
        QTest::newRow("just under a kilometre") << QPointF() << QPointF(237.7, 0) << 0 << 999 << " 0 km 999 m ";
        // 237.9 / 238 is 999.58 metres, which rounds to 1000 and must carry into the kilometres,
        // not print as "0 km 1000 m".
        QTest::newRow("rounds up to a kilometre") << QPointF() << QPointF(237.9, 0) << 1 << 0 << " 1 km 0 m ";
        QTest::newRow("far") << QPointF() << QPointF(6000, 6000) << 35 << 652 << " 35 km 652 m ";
    }

    void measure()
    {
        QFETCH(QPointF, first);
        QFETCH(QPointF, second);
        QFETCH(int, kilometres);
        QFETCH(int, metres);
        QFETCH(QString, text);
        const DistanceMeasure::Measure m = DistanceMeasure::measure(first, second);
        QCOMPARE(m.wholeKilometres, kilometres);
        QCOMPARE(m.metres, metres);
        QCOMPARE(m.text, text);
    }

    void measureIsSymmetric()
    {
        const auto there = DistanceMeasure::measure(QPointF(17, 40), QPointF(250, 333));
        const auto back = DistanceMeasure::measure(QPointF(250, 333), QPointF(17, 40));
        QCOMPARE(there.pixels, back.pixels);
        QCOMPARE(there.text, back.text);
    }

    void negativeKilometresHaveNoBlank()
    {
        // Calls text() directly, since a measured distance is never negative. The leading blank
        // stands where a minus sign would.
        QCOMPARE(DistanceMeasure::text(-1, 5), QStringLiteral("-1 km 5 m "));
        QCOMPARE(DistanceMeasure::text(12, 40), QStringLiteral(" 12 km 40 m "));
    }
};

QTEST_APPLESS_MAIN(TestDistanceMeasure)
#include "tst_distancemeasure.moc"
