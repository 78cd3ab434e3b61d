// SPDX-License-Identifier: GPL-3.0-or-later
// The matrix queries and the map scale other subsystems build on.
#include "document/citydata.h"
#include "streets/mapscale.h"
#include "streets/networkqueries.h"

#include <QTest>

using namespace moravel;
using namespace moravel::NetworkQueries;
using namespace moravel::MapScale;

namespace {

// Returns the new dot's number. After Matrix.reset(0) the first dot added is 1, the next 2, and
// the tests below write those numbers out.
int addDot(CityData &doc, float x, float y, std::initializer_list<qint16> links = {})
{
    MatrixDot d;
    d.dx = x;
    d.dy = y;
    int i = 0;
    // Fills the slots from r[0] up with no bounds check, so the list must not be longer than r.
    for (qint16 r : links)
        d.r[i++] = r;
    doc.Matrix.append(d);
    return doc.Matrix.upper();
}

} // namespace

// Qt Test pairs each "_data" slot with the test of the same name and runs that test once per row,
// so the two must be renamed together.
class TestNetworkQueries : public QObject
{
    Q_OBJECT
private slots:
    void nearestDot_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<int>("dot");
        QTest::newRow("on dot 2") << 100.0 << 0.0 << 2;
        QTest::newRow("between 1 and 2: the lower") << 50.0 << 0.0 << 1;
        // Dots 2 and 3 are both 50 away, and the tie goes to the smaller number.
        QTest::newRow("equal to 2 and 3: the lower") << 100.0 << 50.0 << 2;
        // There is no cut-off distance: dot 3 wins at about 1273.
        QTest::newRow("far away") << 1000.0 << 1000.0 << 3;
    }

    void nearestDot()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(int, dot);
        CityData doc;
        doc.Matrix.reset(0);
        addDot(doc, 0, 0);
        addDot(doc, 100, 0);
        addDot(doc, 100, 100);
        QCOMPARE(NearestDot(doc, x, y), dot);
    }

    void nearestDotWithoutDots()
    {
        CityData doc;
        doc.Matrix.reset(0);  // before the first load: not even the empty record
        QCOMPARE(NearestDot(doc, 5, 5), 0);
    }

    void areLinkedReadsOneSide()
    {
        CityData doc;
        doc.Matrix.reset(0);
        // Names dot 2 before it exists. The two zeros in front make the search go past empty
        // slots.
        const int a = addDot(doc, 0, 0, {0, 0, 2});
        const int b = addDot(doc, 10, 0);
        QVERIFY(AreLinked(doc, a, b));
        QVERIFY(!AreLinked(doc, b, a));  // b's slots do not name a
        QVERIFY(!AreLinked(doc, 0, b));
        // Two of a's slots hold 0, so a plain search for 0 would match; 0 has to be refused as a
        // dot.
        QVERIFY(!AreLinked(doc, a, 0));
        QVERIFY(!AreLinked(doc, 7, a));  // no such dot
    }

    void dotDistance()
    {
        CityData doc;
        doc.Matrix.reset(0);
        addDot(doc, 0, 0);
        addDot(doc, 30, 40);
        QCOMPARE(DotDistance(doc, 1, 2), 50.0);
        QCOMPARE(DotDistance(doc, 2, 2), 0.0);
        // A number that names no dot gives 0, the same answer as for a dot and itself.
        QCOMPARE(DotDistance(doc, 0, 2), 0.0);
        QCOMPARE(DotDistance(doc, 1, 9), 0.0);
    }

    void pointDistanceTakesBothXFirst()
    {
        // Read as (x1, y1, x2, y2) this would give 1, not 5.
        QCOMPARE(PointDistance(0, 3, 0, 4), 5.0);
        QCOMPARE(PointDistance(3, 0, 4, 0), 5.0);
        QCOMPARE(PointDistance(7, 7, -2, -2), 0.0);
        QCOMPARE(PointDistance(0, 3, 4, 0), 5.0);  // (x1, x2, y1, y2): (0, 4) to (3, 0)
    }

    void kilometresAndMetres_data()
    {
        QTest::addColumn<double>("pixels");
        QTest::addColumn<float>("kilometres");
        QTest::addColumn<int>("metres");
        QTest::newRow("one kilometre") << 238.0 << 1.0f << 0;
        // 293.93 / 238 is 1.235 km; the metres are what is left over the whole kilometre, 235.
        QTest::newRow("1.235 km") << 293.93 << 1.235f << 235;
        // 0.119 / 238 is 0.0005 km, which goes down to 0, not up to 0.001.
        QTest::newRow("half a metre rounds to the thousandth") << 0.119 << 0.0f << 0;
        QTest::newRow("nothing") << 0.0 << 0.0f << 0;
        QTest::newRow("long") << 238.0 * 12.999 << 12.999f << 999;
    }

    void kilometresAndMetres()
    {
        QFETCH(double, pixels);
        QFETCH(float, kilometres);
        QFETCH(int, metres);
        QCOMPARE(ToKilometres(pixels), kilometres);
        QCOMPARE(WholeMetres(ToKilometres(pixels)), metres);
    }
};

QTEST_GUILESS_MAIN(TestNetworkQueries)
#include "tst_networkqueries.moc"
