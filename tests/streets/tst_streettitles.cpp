// SPDX-License-Identifier: GPL-3.0-or-later
// The title layout and the geometry it rests on, without a window.
#include "streetfixture.h"

#include "document/citydata.h"
#include "streets/geometry.h"
#include "streets/streettitlelayout.h"

#include <QTest>

#include <cmath>

using namespace moravel;
using namespace moravel::test;

namespace {

// Blanks are laid out as characters of their own, so they appear in the string and a test can
// count them.
QString charsOf(const QList<TitleChar> &chars)
{
    QString s;
    for (const TitleChar &c : chars)
        s += c.c;
    return s;
}

// A street through the points given, named `name`.
struct Line
{
    CityData doc;
    // The network is emptied before the first dot goes in. `direction` is kept in the document,
    // where chars() reads it back.
    explicit Line(const QString &name, std::initializer_list<QPointF> points, int direction = 1)
    {
        emptyNetwork(doc);
        Street s;
        s.name = name;
        s.dots.reset(0);
        for (QPointF p : points)
            s.dots.append(qint16(addDot(doc, float(p.x()), float(p.y()))));
        doc.Streets.append(s);
        doc.TitlesDirection = direction;
    }
    // Streets count from 1, so the default is the one street the constructor appended.
    QList<TitleChar> chars(int street = 1) const { return StreetTitleLayout::layout(doc, street, doc.TitlesDirection); }
};

} // namespace

// Qt Test calls a `_data` slot first, then runs the slot of the same name once for each row. The
// layout tests build a small document, lay out one street and compare with places worked out by
// hand, where an upright character sits 2 left of and 8 above its point on the line.
class TestStreetTitles : public QObject
{
    Q_OBJECT
private slots:
    // Screen y grows downwards while the angle grows counter-clockwise, so (0, -40) is 90 and (0,
    // 40) is -90. The row just below west lies at about -179.43 degrees and pins the change of
    // sign next to 180.
    void segmentAngle_data()
    {
        QTest::addColumn<QPointF>("step");  // from `from` to `to`
        QTest::addColumn<int>("angle");
        QTest::newRow("east") << QPointF(40, 0) << 0;
        QTest::newRow("west") << QPointF(-40, 0) << 180;
        QTest::newRow("down the screen") << QPointF(0, 40) << -90;
        QTest::newRow("up the screen") << QPointF(0, -40) << 90;
        QTest::newRow("north-east") << QPointF(30, -30) << 45;
        QTest::newRow("north-west") << QPointF(-30, -30) << 135;
        QTest::newRow("south-west") << QPointF(-30, 30) << -135;
        QTest::newRow("south-east") << QPointF(30, 30) << -45;
        QTest::newRow("thirty degrees") << QPointF(100 * std::sqrt(3.0) / 2, -50) << 30;
        QTest::newRow("just below east") << QPointF(100, 0.8) << 0;
        QTest::newRow("just below west") << QPointF(-100, 1) << -179;
    }

    // SegmentAngle takes the far end first and the start second; swapped, the east row would give
    // 180.
    void segmentAngle()
    {
        QFETCH(QPointF, step);
        QFETCH(int, angle);
        // The same anywhere on the map.
        for (const QPointF from : {QPointF(0, 0), QPointF(1234.5, 987.25)})
            QCOMPARE(int(Geometry::SegmentAngle(from + step, from)), angle);
    }

    // AngleOf takes y before x, as atan2 does. In the rows with x nearly 0 the exact angle is
    // 0.00005 / 5 = 0.00001 off a right angle, ten times the tolerance in angleOf(), so they
    // demand the right angle itself.
    void angleOf_data()
    {
        QTest::addColumn<float>("y");
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("radians");
        QTest::newRow("x nearly 0") << 5.0f << 0.00005f << Geometry::Pi / 2;
        QTest::newRow("x nearly 0, y negative") << -5.0f << -0.00005f << -Geometry::Pi / 2;
        QTest::newRow("negative x axis") << 0.0f << -3.0f << Geometry::Pi;
        QTest::newRow("quadrant 3") << -1.0f << -1.0f << -(Geometry::Pi - Geometry::Pi / 4);
    }

    void angleOf()
    {
        QFETCH(float, y);
        QFETCH(float, x);
        QFETCH(float, radians);
        QVERIFY(std::fabs(Geometry::AngleOf(y, x) - radians) < 1e-6f);
    }

    // The rows all fit x = -angle / 12 and y = -|90 - angle| / 14, which is linear in the angle
    // and not a true rotation: 45 gives -3.75 and -45 / 14, -90 gives 7.5 and -180 / 14.
    void rotatedCharOffset_data()
    {
        QTest::addColumn<int>("angle");
        QTest::addColumn<QPointF>("offset");  // from the character's place
        QTest::newRow("0: 90/14 above") << 0 << QPointF(0, -90.0 / 14);
        QTest::newRow("90: 7.5 left") << 90 << QPointF(-7.5, 0);
        QTest::newRow("-90") << -90 << QPointF(7.5, -180.0 / 14);
        QTest::newRow("180") << 180 << QPointF(-15, -90.0 / 14);
        QTest::newRow("45") << 45 << QPointF(-3.75, -45.0 / 14);
    }

    void rotatedCharOffset()
    {
        QFETCH(int, angle);
        QFETCH(QPointF, offset);
        const QPointF p = Geometry::RotatedCharOffset(qint16(angle), 200, 100);
        QVERIFY2(std::fabs(p.x() - (200 + offset.x())) < 1e-4 && std::fabs(p.y() - (100 + offset.y())) < 1e-4,
                 qPrintable(QStringLiteral("%1, %2").arg(p.x()).arg(p.y())));
    }

    // 25 pixels with a gap of 10: characters at 10, 20 and 30 pixels from
    // the start (t = 21 still fits), upright a quarter of the font size left
    // and the whole size above.
    void twentyFivePixelSegment()
    {
        // The 275 pixels after the segment under test are the street's last segment, so they add
        // nothing to the count.
        const Line l(QStringLiteral("Ab"), {{100, 50}, {125, 50}, {400, 50}});
        const QList<TitleChar> chars = l.chars();
        QCOMPARE(chars.size(), 3);
        QCOMPARE(charsOf(chars), QStringLiteral("  A"));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(chars[i].at, QPointF(100 + 10 * (i + 1) - 2, 50 - 8));
            QCOMPARE(chars[i].angle, qint16(0));
        }
    }

    void gap_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("spacing");
        // Length 200: the gap widens when five pixels a letter reach it.
        QTest::newRow("short name") << QStringLiteral("Oak") << 10.0;
        // 39 * 5 = 195 stays below the length of 200, while 40 * 5 = 200 equals it, and that is
        // enough to widen the gap.
        QTest::newRow("39 letters") << QString(39, QLatin1Char('x')) << 10.0;
        QTest::newRow("40 letters") << QString(40, QLatin1Char('x')) << 15.0;
    }

    void gap()
    {
        QFETCH(QString, name);
        QFETCH(double, spacing);
        // The last segment counts towards the length though it gets no characters: with 150 alone,
        // the 39-letter row would widen as well.
        const Line l(name, {{0, 0}, {150, 0}, {200, 0}});
        const QList<TitleChar> chars = l.chars();
        QVERIFY(chars.size() >= 2);
        QCOMPARE(chars[1].at.x() - chars[0].at.x(), spacing);
        QCOMPARE(chars[0].at.x(), spacing - 2);
    }

    void lastSegmentGetsNothing_data()
    {
        QTest::addColumn<int>("dots");
        QTest::addColumn<int>("count");
        QTest::newRow("one segment: no title") << 2 << 0;
        QTest::newRow("two segments: the first") << 3 << 10;
        QTest::newRow("three segments: two") << 4 << 20;
    }

    void lastSegmentGetsNothing()
    {
        QFETCH(int, dots);
        QFETCH(int, count);
        CityData doc;
        emptyNetwork(doc);
        Street s;
        s.name = QStringLiteral("Road");
        s.dots.reset(0);
        for (int i = 0; i < dots; ++i)
            s.dots.append(qint16(addDot(doc, 100.0f * float(i), 0)));
        doc.Streets.append(s);
        const QList<TitleChar> chars = StreetTitleLayout::layout(doc, 1, 1);
        QCOMPARE(chars.size(), count);
        // Adding 2 undoes the upright offset. With three dots the limit is 109: the last character
        // allowed is at 100, and the first one on the last segment would be at 110.
        for (const TitleChar &c : chars)
            QVERIFY(c.at.x() + 2 <= 100.0 * (dots - 2) + 9);  // never on the last segment
    }

    // Blank, blank, the name, four blanks, the name ... and every later
    // segment starts with one more blank, the name going on after it.
    void theNameRepeats()
    {
        const Line l(QStringLiteral("Ab"), {{0, 0}, {100, 0}, {170, 0}, {180, 0}});
        // The 100-pixel segment takes ten characters and the 70-pixel one seven: its extra blank,
        // the four between names, then the name.
        QCOMPARE(charsOf(l.chars()), QStringLiteral("  Ab    Ab") + QStringLiteral("     Ab"));
    }

    void indirectFollowsTheSegment_data()
    {
        QTest::addColumn<QPointF>("step");
        QTest::addColumn<int>("angle");
        QTest::newRow("east") << QPointF(60, 0) << 0;
        QTest::newRow("west") << QPointF(-60, 0) << 180;
        QTest::newRow("down") << QPointF(0, 60) << -90;
        QTest::newRow("up") << QPointF(0, -60) << 90;
        QTest::newRow("north-east") << QPointF(60, -60) << 45;
    }

    void indirectFollowsTheSegment()
    {
        QFETCH(QPointF, step);
        QFETCH(int, angle);
        const QPointF a(300, 300);
        const Line l(QStringLiteral("Elm"), {a, a + step, a + 2 * step}, 2);
        const QList<TitleChar> chars = l.chars();
        QVERIFY(!chars.isEmpty());
        // Lengths count in whole pixels: the north-east step is 84.85 long and taken as 85, which
        // puts the first character at 300 + 60 * 10 / 85 = 307.06 before its offset. Unrounded, it
        // would be 0.012 away, more than the 0.001 allowed below.
        const double len = std::nearbyint(std::hypot(step.x(), step.y()));
        for (int i = 0; i < chars.size(); ++i) {
            QCOMPARE(int(chars[i].angle), angle);
            const QPointF p = a + step * (10.0 * (i + 1) / len);
            const QPointF expected = Geometry::RotatedCharOffset(qint16(angle), float(p.x()), float(p.y()));
            QVERIFY(std::fabs(chars[i].at.x() - expected.x()) < 1e-3);
            QVERIFY(std::fabs(chars[i].at.y() - expected.y()) < 1e-3);
        }
    }

    void otherDirectionsAreUpright()
    {
        // Direction 3 on a vertical street: the places still move down the segment, but the
        // characters do not turn with it.
        const Line three(QStringLiteral("Elm"), {{0, 0}, {0, 60}, {0, 120}}, 3);
        for (const TitleChar &c : three.chars())
            QCOMPARE(c.angle, qint16(0));
        QCOMPARE(three.chars().first().at, QPointF(-2, 10 - 8));
    }

    void nothingToLay_data()
    {
        QTest::addColumn<QList<QPointF>>("points");
        QTest::newRow("all dots in one place") << QList<QPointF>{{5, 5}, {5, 5}, {5, 5}};
        QTest::newRow("no dots") << QList<QPointF>{};
    }

    void nothingToLay()
    {
        QFETCH(QList<QPointF>, points);
        CityData doc;
        emptyNetwork(doc);
        Street s;
        s.name = QStringLiteral("Zero");
        s.dots.reset(0);
        for (QPointF p : points)
            s.dots.append(qint16(addDot(doc, float(p.x()), float(p.y()))));
        doc.Streets.append(s);
        QVERIFY(StreetTitleLayout::layout(doc, 1, 1).isEmpty());
        // The document holds one street, so 2 lies past the end of the list and 0 before its
        // start.
        QVERIFY(StreetTitleLayout::layout(doc, 2, 1).isEmpty());
        QVERIFY(StreetTitleLayout::layout(doc, 0, 1).isEmpty());
    }

    // Entries naming no dot: their segments get no characters.
    void entriesThatAreNoDot()
    {
        CityData doc;
        emptyNetwork(doc);
        addDot(doc, 0, 0);
        addDot(doc, 30, 0);
        addDot(doc, 60, 0);
        // Only dots 1 to 3 exist, so the three segments touching 99 or -4 yield nothing. Segment
        // 1-2 gives two blanks and "G", 2-3 gives its leading blank and "ap", as the name goes on
        // where it stopped, and 3-1 is the last.
        addStreet(doc, QStringLiteral("Gap"), {1, 2, 99, -4, 2, 3, 1});
        const QList<TitleChar> chars = StreetTitleLayout::layout(doc, 1, 1);
        QCOMPARE(charsOf(chars), QStringLiteral("  G ap"));
        for (const TitleChar &c : chars)
            QVERIFY(c.at.y() == -8);
    }

    // Streets are titled by number: each of two streets of one name takes
    // its own length for the gap.
    void twoStreetsOfOneName()
    {
        CityData doc;
        emptyNetwork(doc);
        const QString name = QStringLiteral("Twin Street Number Seven");  // 24 letters
        // 24 letters at 5 pixels make 120, which reaches the first street's 100 but not the
        // second's 500. A lookup by name would give both the same gap.
        addStreet(doc, name, {addDot(doc, 0, 0), addDot(doc, 60, 0), addDot(doc, 100, 0)});   // 100 px: gap 15
        addStreet(doc, name, {addDot(doc, 0, 200), addDot(doc, 300, 200), addDot(doc, 500, 200)});  // 500 px: gap 10
        const QList<TitleChar> first = StreetTitleLayout::layout(doc, 1, 1);
        const QList<TitleChar> second = StreetTitleLayout::layout(doc, 2, 1);
        QCOMPARE(first[1].at.x() - first[0].at.x(), 15.0);
        QCOMPARE(second[1].at.x() - second[0].at.x(), 10.0);
        QCOMPARE(second.first().at.y(), 200.0 - 8);
    }
};

// Runs under a QCoreApplication, so no display is needed and no test here may create a widget. The
// .moc include must follow because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestStreetTitles)
#include "tst_streettitles.moc"
