// SPDX-License-Identifier: GPL-3.0-or-later
// Street rules without a window: building with the mouse, the queries, the
// names, renaming, deleting, thickness and the file round trip.
#include "streetfixture.h"

#include "document/citydata.h"
#include "document/datareader.h"
#include "document/datawriter.h"
#include "streets/streetbuilder.h"
#include "streets/streetrules.h"
#include "support/scriptedplatform.h"

#include <QBuffer>
#include <QTest>

using namespace moravel;
using namespace moravel::test;
using Answer = Platform::Answer;

namespace {

// Entry 0 is left out because dots are counted from 1, so a street after dots.reset(0) gives an
// empty list. The qint16 entries widen to int, which lets the tests compare them with plain int
// lists.
QList<int> dotsOf(const Street &s)
{
    QList<int> out;
    // upper() is the last valid index, not a size, so the bound is inclusive.
    for (int k = 1; k <= s.dots.upper(); ++k)
        out.append(s.dots[k]);
    return out;
}

// Four dots in a row from west to east, 100 pixels apart, each linked both
// ways to its neighbours; dot 5 stands apart, unlinked.
struct Row
{
    // Each test makes its own Row, so the tests share no document and no queued answers and can
    // run in any order.
    CityData doc;
    ScriptedPlatform platform;
    Row()
    {
        // The network is emptied first so that the dots added below get the numbers 1 to 5, which
        // the tests use as literals.
        emptyNetwork(doc);
        for (int i = 0; i < 4; ++i)
            addDot(doc, 100.0f * float(i + 1), 50);
        // Links the pairs 1-2, 2-3 and 3-4. Dots 1 and 3 stay unlinked, which the tests of refused
        // presses rely on.
        for (int i = 1; i < 4; ++i)
            link(doc, i, i + 1);
        // At (250, 300) this dot lies 150 across and 250 down from dot 1, the sides of the
        // diagonal in streetLength_data. It is also far enough below the row that presses near the
        // row do not land on it.
        addDot(doc, 250, 300);
    }
    // n counts from 1 and is not checked, so callers must pass 1 to 5.
    QPointF dot(int n) const { return QPointF(doc.Matrix[n].dx, doc.Matrix[n].dy); }
};

} // namespace

// QtTest runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data, so the two must be renamed together. Names and answers go into the ScriptedPlatform
// queue before the call that will ask for them.
class TestStreetRules : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives the dots pressed and the dots the finished street must hold. They differ
    // where a press is refused or where the street is turned round when stored.
    void streetClick_data()
    {
        QTest::addColumn<QList<int>>("presses");  // dots pressed on, in order
        QTest::addColumn<QList<int>>("stored");
        QTest::newRow("along the links") << QList<int>{1, 2, 3} << QList<int>{1, 2, 3};
        // The second press on 2 finds 2 already the previous dot, so it is not added and 3 is
        // still judged against 2.
        QTest::newRow("same dot twice adds it once") << QList<int>{1, 2, 2, 3} << QList<int>{1, 2, 3};
        // 3 has no link to 1 and is refused, which leaves 1 as the previous dot. That is why the
        // press on 2 afterwards still counts.
        QTest::newRow("a dot not linked adds nothing") << QList<int>{1, 3, 2} << QList<int>{1, 2};
        QTest::newRow("unlinked dot 5 is skipped") << QList<int>{2, 5, 3} << QList<int>{2, 3};
        // Only an immediate repeat is dropped; a dot may come back later in the street. Both ends
        // are dot 1, so there is no east or west end and the order stays.
        QTest::newRow("back and forth") << QList<int>{1, 2, 1} << QList<int>{1, 2, 1};
        // Pressed from dx 400 to dx 200, so the first dot is the eastern end and the stored order
        // is turned round.
        QTest::newRow("east to west is stored reversed") << QList<int>{4, 3, 2} << QList<int>{2, 3, 4};
    }

    void streetClick()
    {
        QFETCH(QList<int>, presses);
        QFETCH(QList<int>, stored);
        Row r;
        StreetBuilder b(r.doc, r.platform);
        // The blanks around the name must be gone from the stored street, which is checked after
        // finish().
        r.platform.queueInput(QStringLiteral("  Garden Street "));
        QVERIFY(b.start());
        QVERIFY(b.isBuilding());
        for (int d : presses) {
            // A little off the dot: the nearest one counts.
            const QPointF at = r.dot(d) + QPointF(3, -4);
            const StreetBuilder::Click c = b.StreetClick(at.x(), at.y());
            // Only an accepted press has its dot compared; the refused ones show through the
            // stored list instead.
            if (c.added)
                QCOMPARE(c.dot, d);
        }
        // finish() returns the number of the street it appended, counted from 1, and 0 when it
        // appended nothing.
        const int n = b.finish();
        QVERIFY(!b.isBuilding());
        QCOMPARE(n, 1);
        QCOMPARE(r.doc.Streets.upper(), 1);
        const Street &s = r.doc.Streets[1];
        QCOMPARE(s.name, QStringLiteral("Garden Street"));
        // A newly built street has thickness 0 until setThickness changes it.
        QCOMPARE(s.thickness, qint16(0));
        QCOMPARE(dotsOf(s), stored);
        QVERIFY(!r.doc.Saved);  // committed: modified without Auto Save
    }

    // A click reports the dot it added and the one before it, which together are the new segment.
    // The first click has no segment, so its previous is 0. After the second click c.previous is
    // still 1, while the builder's own previousDot() has moved on to 2.
    void clickReportsTheSegment()
    {
        Row r;
        StreetBuilder b(r.doc, r.platform);
        r.platform.queueInput(QStringLiteral("A"));
        QVERIFY(b.start());
        StreetBuilder::Click c = b.StreetClick(100, 50);
        QVERIFY(c.added);
        QCOMPARE(c.previous, 0);
        c = b.StreetClick(200, 50);
        QCOMPARE(c.dot, 2);
        QCOMPARE(c.previous, 1);
        QCOMPARE(b.previousDot(), 2);
        QCOMPARE(b.count(), 2);
    }

    // Only the later dot's slots are read: it must name the earlier one.
    void linkReadTowardTheEarlierDot()
    {
        CityData doc;
        emptyNetwork(doc);
        addDot(doc, 0, 0, {2});  // 1 names 2
        addDot(doc, 100, 0);     // 2 names nobody
        ScriptedPlatform platform;
        StreetBuilder b(doc, platform);
        platform.queueInput(QStringLiteral("One Way"));
        QVERIFY(b.start());
        QVERIFY(b.StreetClick(100, 0).added);
        QVERIFY(b.StreetClick(0, 0).added);  // 1 links to 2
        // The first street has to be ended before the next start(). The second gets a different
        // name because a name in use would be refused and asked for again.
        b.finish();
        platform.queueInput(QStringLiteral("Other Way"));
        QVERIFY(b.start());
        QVERIFY(b.StreetClick(0, 0).added);
        // The same two dots in the other order: the later dot is now 2, whose slots are empty, so
        // the press is refused although 1 names 2.
        QVERIFY(!b.StreetClick(100, 0).added);  // 2 does not link to 1
    }

    void closedBeforeAnyClickAppendsNothing()
    {
        Row r;
        // Saved is set by hand so that a commit, which clears it, would show at the end of the
        // test.
        r.doc.Saved = true;
        const int before = r.doc.Streets.upper();
        StreetBuilder b(r.doc, r.platform);
        r.platform.queueInput(QStringLiteral("Nowhere"));
        QVERIFY(b.start());
        QCOMPARE(b.finish(), 0);
        QCOMPARE(r.doc.Streets.upper(), before);
        QVERIFY(r.doc.Saved);
    }

    // With no dots there is no nearest one to find, so the press must be refused without reading a
    // record, and finish() then has nothing to append.
    void pressesWithoutDotsAddNothing()
    {
        CityData doc;
        emptyNetwork(doc);  // before the first load: not even the empty dot record
        ScriptedPlatform platform;
        StreetBuilder b(doc, platform);
        platform.queueInput(QStringLiteral("A"));
        QVERIFY(b.start());
        QVERIFY(!b.StreetClick(10, 10).added);
        QCOMPARE(b.finish(), 0);
    }

    void cancelAppendsNothing()
    {
        Row r;
        StreetBuilder b(r.doc, r.platform);
        r.platform.queueInput(QStringLiteral("A"));
        QVERIFY(b.start());
        b.StreetClick(100, 50);
        b.StreetClick(200, 50);
        b.cancel();
        QVERIFY(!b.isBuilding());
        QCOMPARE(r.doc.Streets.upper(), 0);
        // finish() after cancel() must not bring the dropped dots back: it returns 0 as if nothing
        // had been pressed.
        QCOMPARE(b.finish(), 0);
        // The next street starts afresh.
        r.platform.queueInput(QStringLiteral("B"));
        QVERIFY(b.start());
        QCOMPARE(b.count(), 0);
        // A previous dot left over from the cancelled street would make the first press of the new
        // one depend on a link to it.
        QCOMPARE(b.previousDot(), 0);
    }

    // Only the first and last entries decide the direction. In the first row the middle dot at 50
    // lies east of both ends, yet 10 to 30 counts as west to east; 30 to 10 is turned round.
    void orientStreet_data()
    {
        QTest::addColumn<QList<float>>("xs");  // dx of the street's dots, in entry order
        QTest::addColumn<bool>("reversed");
        QTest::newRow("west to east") << QList<float>{10, 50, 30} << false;
        QTest::newRow("east to west") << QList<float>{30, 50, 10} << true;
        // Equal ends must leave the order alone. The two dots at 20 are separate records, so a
        // needless reversal would show as 3, 2, 1 instead of 1, 2, 3.
        QTest::newRow("both ends at the same dx") << QList<float>{20, 90, 20} << false;
        QTest::newRow("one entry") << QList<float>{40} << false;
    }

    void orientStreet()
    {
        QFETCH(QList<float>, xs);
        QFETCH(bool, reversed);
        CityData doc;
        emptyNetwork(doc);
        Street s;
        s.dots.reset(0);
        QList<int> entered;
        for (float x : xs) {
            s.dots.append(qint16(addDot(doc, x, 5)));
            // addDot appends, so the upper bound is the number of the dot just added.
            entered.append(doc.Matrix.upper());
        }
        // The street is turned round in place and need not belong to the document, which is only
        // asked for the dots' positions.
        StreetRules::OrientStreet(doc, s);
        QList<int> expected = entered;
        if (reversed)
            std::reverse(expected.begin(), expected.end());
        QCOMPARE(dotsOf(s), expected);
    }

    // A name that is in use or breaks the file brings a message and the question again, while a
    // blank name or a cancel ends it silently. Each row therefore finishes with an answer that
    // stops the asking.
    void newStreetName_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("started");  // name taken, empty when none
        QTest::addColumn<QStringList>("messages");
        const QString exists = QStringLiteral("Such Street Exists! Please Enter Another Title!");
        const QString bad =
            QStringLiteral("A street name cannot hold \"[\", \"{\" or \"</street>\". Please Enter Another Title!");
        QTest::newRow("free") << QStringList{QStringLiteral(" Oak Lane ")} << QStringLiteral("Oak Lane")
                              << QStringList{};
        QTest::newRow("in use with blanks and case")
            << QStringList{QStringLiteral("Main Street"), QStringLiteral("Oak Lane")} << QStringLiteral("Oak Lane")
            << QStringList{exists};
        QTest::newRow("empty ends") << QStringList{QStringLiteral("   ")} << QString() << QStringList{};
        QTest::newRow("cancel ends") << QStringList{QString()} << QString() << QStringList{};
        QTest::newRow("bracket") << QStringList{QStringLiteral("Oak [Lane]"), QString()} << QString()
                                 << QStringList{bad};
        QTest::newRow("brace") << QStringList{QStringLiteral("Oak {2}"), QStringLiteral("Oak")} << QStringLiteral("Oak")
                               << QStringList{bad};
        QTest::newRow("closing tag") << QStringList{QStringLiteral("a</street>b"), QString()} << QString()
                                     << QStringList{bad};
        // The document holds the name as "Садовая", so the comparison has to fold case beyond the
        // Latin letters.
        QTest::newRow("Cyrillic in use in another case")
            << QStringList{QStringLiteral("САДОВАЯ"), QString()} << QString() << QStringList{exists};
    }

    void newStreetName()
    {
        QFETCH(QStringList, answers);
        QFETCH(QString, started);
        QFETCH(QStringList, messages);
        CityData doc;
        emptyNetwork(doc);
        // The stored name itself has blanks and small letters. "Main Street" matches it only if
        // both sides are trimmed and compared without case.
        addStreet(doc, QStringLiteral(" main street "), {});
        addStreet(doc, QStringLiteral("Садовая"), {});
        ScriptedPlatform platform;
        for (const QString &a : answers)
            platform.queueInput(a);
        StreetBuilder b(doc, platform);
        QCOMPARE(b.start(), !started.isEmpty());
        QCOMPARE(b.isBuilding(), !started.isEmpty());
        if (b.isBuilding())
            QCOMPARE(b.street().name, started);
        QCOMPARE(platform.messages(), messages);
        const auto inputs = platform.calls(ScriptedPlatform::Kind::Input);
        // As many questions as queued answers: start() asked again after each refusal and stopped
        // at the answer that ended it.
        QCOMPARE(inputs.size(), answers.size());
        QCOMPARE(inputs.first().text, QStringLiteral("Enter the name of the street"));
        QCOMPARE(inputs.first().title, QStringLiteral("New Street Name"));
        QCOMPARE(inputs.first().defaultText, QString());
    }

    // Every name refused would come back from the file changed; names that
    // merely look alike come back as they were.
    void refusedNamesAreThoseTheFileBreaks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::newRow("plain") << QStringLiteral("Garden Street") << false;
        QTest::newRow("Cyrillic") << QStringLiteral("ул. Садовая") << false;
        QTest::newRow("closing bracket") << QStringLiteral("A]B") << false;
        QTest::newRow("closing brace") << QStringLiteral("A}B") << false;
        QTest::newRow("other tag") << QStringLiteral("<b>A</b>") << false;
        // The closing tag is matched with its case, so the capital form is an ordinary name and
        // survives the file.
        QTest::newRow("closing tag in capitals") << QStringLiteral("A</STREET>") << false;
        QTest::newRow("opening bracket") << QStringLiteral("A[B") << true;
        QTest::newRow("opening brace") << QStringLiteral("A{B") << true;
        QTest::newRow("closing tag") << QStringLiteral("A</street>B") << true;
        QTest::newRow("line break") << QStringLiteral("A\nB") << true;
        // A lone high surrogate is half of a UTF-16 pair and stands for no character, so it cannot
        // come back from the file as it was.
        QTest::newRow("half a character") << QStringLiteral("A") + QChar(0xD800) << true;
    }

    // Checks the rule against the file itself: nameBreaksFile must say yes for exactly those names
    // whose street changes when written and read. If the file format changes, this test shows
    // which side is out of step.
    void refusedNamesAreThoseTheFileBreaks()
    {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        QCOMPARE(StreetRules::nameBreaksFile(name), refused);

        CityData doc;
        emptyNetwork(doc);
        addDot(doc, 1, 1);
        addDot(doc, 9, 9);
        // addStreet puts the name in directly, past the check in the builder, so that refused
        // names reach the writer too.
        addStreet(doc, name, {1, 2}, 3);
        const QByteArray bytes = DataWriter::serialize(doc, false);
        CityData back;
        QBuffer buffer;
        buffer.setData(bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const LoadResult r = DataReader::read(back, &buffer);
        // The order matters: the street is indexed only once the read succeeded and gave one
        // record. A failed read or a different count also counts as changed.
        const bool same = r.ok && back.Streets.upper() == 1 && back.Streets[1] == doc.Streets[1];
        QCOMPARE(!same, refused);
    }

    // Takes streets made by the builder through the file. One is pressed from east to west and
    // must come back in its stored order 2, 3, 4; the other has a Cyrillic name and a single dot,
    // which is enough for finish() to append it.
    void writerRoundTrip()
    {
        Row r;
        StreetBuilder b(r.doc, r.platform);
        r.platform.queueInput(QStringLiteral("Lesnaya"));
        QVERIFY(b.start());
        for (int d : {4, 3, 2})
            b.StreetClick(r.dot(d).x(), r.dot(d).y());
        b.finish();
        r.platform.queueInput(QStringLiteral("Лесная"));
        QVERIFY(b.start());
        b.StreetClick(r.dot(1).x(), r.dot(1).y());
        b.finish();
        StreetRules rules(r.doc, r.platform);
        QCOMPARE(rules.setThickness(1, QStringLiteral("4")), 4);

        CityData back;
        QBuffer buffer;
        buffer.setData(DataWriter::serialize(r.doc, false));
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QVERIFY(DataReader::read(back, &buffer).ok);
        QCOMPARE(back.Streets.upper(), 2);
        QCOMPARE(back.Streets[1], r.doc.Streets[1]);
        QCOMPARE(back.Streets[2], r.doc.Streets[2]);
        QCOMPARE(dotsOf(back.Streets[1]), (QList<int>{2, 3, 4}));
        QCOMPARE(back.Streets[1].thickness, qint16(4));
        QCOMPARE(dotsOf(back.Streets[2]), QList<int>{1});
    }

    // "found" is the answer of FindStreet, which ignores case, and "exact" that of StreetNumber,
    // which does not. 0 means no street in both.
    void findStreet_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("found");
        QTest::addColumn<int>("exact");
        QTest::newRow("exact") << QStringLiteral("Oak Lane") << 2 << 2;
        QTest::newRow("other case") << QStringLiteral("oak lane") << 2 << 0;
        QTest::newRow("two holders: the first") << QStringLiteral("Park Road") << 1 << 1;
        // The two lookups part here: without case the first holder, street 1, wins, while the
        // exact spelling belongs to street 3.
        QTest::newRow("second holder's case") << QStringLiteral("PARK ROAD") << 1 << 3;
        QTest::newRow("no trimming") << QStringLiteral(" Oak Lane") << 0 << 0;
        QTest::newRow("Cyrillic case") << QStringLiteral("садовая") << 4 << 0;
        QTest::newRow("none") << QStringLiteral("Elm") << 0 << 0;
    }

    void findStreet()
    {
        QFETCH(QString, text);
        QFETCH(int, found);
        QFETCH(int, exact);
        CityData doc;
        emptyNetwork(doc);
        addStreet(doc, QStringLiteral("Park Road"), {});
        addStreet(doc, QStringLiteral("Oak Lane"), {});
        addStreet(doc, QStringLiteral("PARK ROAD"), {});
        addStreet(doc, QStringLiteral("Садовая"), {});
        QCOMPARE(StreetRules::FindStreet(doc, text), found);
        QCOMPARE(StreetRules::StreetExists(doc, text), found != 0);
        QCOMPARE(StreetRules::StreetNumber(doc, text), exact);
    }

    // Of two streets of one name, the name finds the first; the number
    // finds each.
    void duplicateNames()
    {
        Row r;
        const int first = addStreet(r.doc, QStringLiteral("Twin"), {1, 2});
        const int second = addStreet(r.doc, QStringLiteral("twin"), {1, 2, 3, 4});
        // The forms with a capital letter take a name and so reach only the first twin, 100 pixels
        // long. The forms with a small letter take a number and reach the second, with its three
        // segments of 100.
        QCOMPARE(StreetRules::StreetLength(r.doc, QStringLiteral("TWIN")), 100.0);
        QCOMPARE(StreetRules::streetLength(r.doc, first), 100.0);
        QCOMPARE(StreetRules::streetLength(r.doc, second), 300.0);
        QCOMPARE(StreetRules::MiddleDot(r.doc, QStringLiteral("twin")), 1);
        QCOMPARE(StreetRules::middleDot(r.doc, second), 2);
    }

    // Length is the sum of the straight distances between neighbouring entries. Links are not
    // asked for: the diagonal row joins dots 5 and 1, which have none.
    void streetLength_data()
    {
        QTest::addColumn<QList<int>>("dots");
        QTest::addColumn<double>("length");
        QTest::newRow("three segments") << QList<int>{1, 2, 3, 4} << 300.0;
        QTest::newRow("diagonal") << QList<int>{5, 1} << std::hypot(150.0, 250.0);
        QTest::newRow("one entry") << QList<int>{2} << 0.0;
        // The missing dot 99 spoils both segments it belongs to, 1-99 and 99-2, and the gap is not
        // bridged by 1-2. Only 2-3 is left, 100 pixels.
        QTest::newRow("no such dot adds nothing") << QList<int>{1, 99, 2, 3} << 100.0;
        QTest::newRow("negative entry") << QList<int>{-3, 1, 2} << 100.0;
    }

    void streetLength()
    {
        QFETCH(QList<int>, dots);
        QFETCH(double, length);
        Row r;
        Street s;
        s.name = QStringLiteral("S");
        s.dots.reset(0);
        for (int d : dots)
            s.dots.append(qint16(d));
        r.doc.Streets.append(s);
        QCOMPARE(StreetRules::StreetLength(r.doc, QStringLiteral("s")), length);
        // A name no street has gives 0, the same as a street without segments.
        QCOMPARE(StreetRules::StreetLength(r.doc, QStringLiteral("t")), 0.0);
    }

    // The middle is the entry at half the count, rounded down: 2 entries give entry 1, 4 and 5
    // give entry 2, and 1 gives entry 0, which is none.
    void middleDot_data()
    {
        QTest::addColumn<QList<int>>("dots");
        QTest::addColumn<int>("middle");
        QTest::newRow("two entries: the first") << QList<int>{3, 4} << 3;
        QTest::newRow("four entries: the second") << QList<int>{1, 2, 3, 4} << 2;
        QTest::newRow("five entries: the second") << QList<int>{1, 2, 3, 4, 5} << 2;
        QTest::newRow("one entry: none") << QList<int>{2} << 0;
        // Entry 2 is chosen, but it names dot 77, which does not exist, so the answer is 0 and no
        // neighbour is taken instead.
        QTest::newRow("no such dot: none") << QList<int>{1, 77, 3, 4} << 0;
    }

    void middleDot()
    {
        QFETCH(QList<int>, dots);
        QFETCH(int, middle);
        Row r;
        Street s;
        s.name = QStringLiteral("Mid");
        s.dots.reset(0);
        for (int d : dots)
            s.dots.append(qint16(d));
        r.doc.Streets.append(s);
        QCOMPARE(StreetRules::MiddleDot(r.doc, QStringLiteral("MID")), middle);
        QCOMPARE(StreetRules::MiddleDot(r.doc, QStringLiteral("other")), 0);
    }

    // 238 pixels make a kilometre. For 294 pixels, 56 are left after the first kilometre, and 56 /
    // 238 * 1000 is 235.3, shown as 235 m. Both figures are printed even when they are 0.
    void lengthLabel_data()
    {
        QTest::addColumn<double>("pixels");
        QTest::addColumn<QString>("label");
        QTest::newRow("238 pixels") << 238.0 << QStringLiteral("A -  1 km  0 m");
        QTest::newRow("294 pixels") << 294.0 << QStringLiteral("A -  1 km  235 m");
        QTest::newRow("nothing") << 0.0 << QStringLiteral("A -  0 km  0 m");
        QTest::newRow("under a kilometre") << 119.0 << QStringLiteral("A -  0 km  500 m");
        QTest::newRow("long") << 238.0 * 12.75 << QStringLiteral("A -  12 km  750 m");
    }

    void lengthLabel()
    {
        QFETCH(double, pixels);
        QFETCH(QString, label);
        QCOMPARE(StreetRules::lengthLabel(QStringLiteral("A"), pixels), label);
    }

    // The holders of the old name are asked about in street order until a Yes or a Cancel. No
    // moves on to the next one, so at most one street is renamed.
    void renameWithTwoHolders_data()
    {
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("questions");
        const QString oak = QStringLiteral("Oak"), elm = QStringLiteral("Elm"), blanks = QStringLiteral(" oak ");
        QTest::newRow("yes on the first") << QList<Answer>{Answer::Yes} << true << QStringList{elm, oak, blanks} << 1;
        QTest::newRow("no, then yes") << QList<Answer>{Answer::No, Answer::Yes} << true
                                      << QStringList{oak, elm, blanks} << 2;
        QTest::newRow("the holder with blanks") << QList<Answer>{Answer::No, Answer::No, Answer::Yes} << true
                                                << QStringList{oak, oak, elm} << 3;
        QTest::newRow("no to all") << QList<Answer>{Answer::No, Answer::No, Answer::No} << false
                                   << QStringList{oak, oak, blanks} << 3;
        QTest::newRow("cancel") << QList<Answer>{Answer::Cancel} << false << QStringList{oak, oak, blanks} << 1;
    }

    void renameWithTwoHolders()
    {
        QFETCH(QList<Answer>, answers);
        QFETCH(bool, result);
        QFETCH(QStringList, names);
        QFETCH(int, questions);
        CityData doc;
        emptyNetwork(doc);
        doc.Saved = true;
        addStreet(doc, QStringLiteral("Oak"), {});
        addStreet(doc, QStringLiteral("Oak"), {});
        addStreet(doc, QStringLiteral(" oak "), {});  // the third holder, trimmed
        // "Pine" is not a holder; a question about it would push the count past the three
        // expected.
        addStreet(doc, QStringLiteral("Pine"), {});
        ScriptedPlatform platform;
        for (Answer a : answers)
            platform.queueAnswer(a);
        StreetRules rules(doc, platform);
        // The old name is compared trimmed and lower-cased.
        int renamed = 0;
        QCOMPARE(rules.RenameStreet(QStringLiteral("OAK "), QStringLiteral("Elm"), &renamed), result);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(doc.Streets[i + 1].name, names.at(i));
        // The position in the list counts from 0 and street numbers from 1, hence the + 1. When
        // nothing was renamed the number stays 0.
        QCOMPARE(renamed, result ? names.indexOf(QStringLiteral("Elm")) + 1 : 0);
        QCOMPARE(doc.Saved, !result);
        const auto asked = platform.calls(ScriptedPlatform::Kind::Message);
        QCOMPARE(asked.size(), questions);
        // The question shows the old name as it was passed, with its trailing blank, which is why
        // two blanks stand before "to".
        QCOMPARE(asked.first().text, QStringLiteral("Rename OAK  to Elm ?"));
        QCOMPARE(asked.first().title, QStringLiteral("Renaming street"));
        QCOMPARE(asked.first().buttons, Platform::Buttons::YesNoCancel);
    }

    void renameToANameInUse_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::newRow("same name") << QStringLiteral("Pine");
        QTest::newRow("differs only in case") << QStringLiteral("PINE");
        // The street being renamed counts as a holder as well, so a change of case alone is
        // refused.
        QTest::newRow("itself in another case") << QStringLiteral("oak");
    }

    void renameToANameInUse()
    {
        QFETCH(QString, newName);
        CityData doc;
        emptyNetwork(doc);
        addStreet(doc, QStringLiteral("Oak"), {});
        addStreet(doc, QStringLiteral("Pine"), {});
        ScriptedPlatform platform;
        StreetRules rules(doc, platform);
        QVERIFY(!rules.RenameStreet(QStringLiteral("Oak"), newName));
        // The new name is checked before the first question, and the refusal is silent: neither a
        // question nor a message appears.
        QVERIFY(platform.calls().isEmpty());
        QCOMPARE(doc.Streets[1].name, QStringLiteral("Oak"));
    }

    // Streets are deleted by number, since a name could not tell the twins apart. The later ones
    // move down, so "Last" goes from 3 to 2 and numbers held from before a deletion no longer fit.
    void deleteStreet()
    {
        CityData doc;
        emptyNetwork(doc);
        addStreet(doc, QStringLiteral("Twin"), {1, 2});
        addStreet(doc, QStringLiteral("Twin"), {3, 4});
        addStreet(doc, QStringLiteral("Last"), {5, 6});
        ScriptedPlatform platform;
        StreetRules rules(doc, platform);
        QVERIFY(rules.deleteStreet(2));  // the second of two streets of one name
        QCOMPARE(doc.Streets.upper(), 2);
        QCOMPARE(dotsOf(doc.Streets[1]), (QList<int>{1, 2}));
        QCOMPARE(doc.Streets[2].name, QStringLiteral("Last"));
        // After the deletion 3 is just past the end, and 0 is below the first street; both are
        // refused.
        QVERIFY(!rules.deleteStreet(3));
        QVERIFY(!rules.deleteStreet(0));
        QVERIFY(rules.deleteStreet(1));
        // The only street left: the array keeps one empty record, as a file
        // without streets loads.
        QVERIFY(rules.deleteStreet(1));
        QCOMPARE(doc.Streets.upper(), 1);
        QCOMPARE(doc.Streets[1], Street());
        QCOMPARE(doc.Streets[1].dots.upper(), 0);
    }

    // The text is read as a number, rounded, and kept if it lies in 0 to 5. Anything else leaves
    // the thickness at the 1 the street starts with.
    void thickness_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("thickness");
        QTest::newRow("item") << QStringLiteral("3") << 3;
        QTest::newRow("zero") << QStringLiteral("0") << 0;
        QTest::newRow("five") << QStringLiteral("5") << 5;
        // A half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4, where ordinary rounding
        // up would give 3 and 4.
        QTest::newRow("half to even, down") << QStringLiteral("2.5") << 2;
        QTest::newRow("half to even, up") << QStringLiteral("3.5") << 4;
        QTest::newRow("blanks") << QStringLiteral(" 4 ") << 4;
        QTest::newRow("too thick keeps") << QStringLiteral("6") << 1;
        QTest::newRow("negative keeps") << QStringLiteral("-1") << 1;
        QTest::newRow("no number keeps") << QStringLiteral("thick") << 1;
        QTest::newRow("empty keeps") << QString() << 1;
    }

    void thickness()
    {
        QFETCH(QString, text);
        QFETCH(int, thickness);
        CityData doc;
        emptyNetwork(doc);
        addStreet(doc, QStringLiteral("S"), {}, 1);
        doc.Saved = true;
        ScriptedPlatform platform;
        StreetRules rules(doc, platform);
        QCOMPARE(rules.setThickness(1, text), thickness);
        QCOMPARE(int(doc.Streets[1].thickness), thickness);
        QVERIFY(!doc.Saved);  // committed either way
    }

    // One below the limit leaves room for one more street, and at the limit mayStart() refuses.
    // The single message at the end also shows that the first call said nothing.
    void streetLimit()
    {
        CityData doc;
        emptyNetwork(doc);
        doc.Streets.reset(MaxRecords - 1);
        ScriptedPlatform platform;
        StreetBuilder b(doc, platform);
        QVERIFY(b.mayStart());
        doc.Streets.reset(MaxRecords);
        QVERIFY(!b.mayStart());
        QCOMPARE(platform.messages(), QStringList{QStringLiteral("A city can hold at most 32,767 streets.")});
    }

    void entryLimit()
    {
        // Two linked dots, pressed in turn until the street is full.
        CityData doc;
        emptyNetwork(doc);
        addDot(doc, 0, 0, {2});
        addDot(doc, 100, 0, {1});
        ScriptedPlatform platform;
        StreetBuilder b(doc, platform);
        platform.queueInput(QStringLiteral("Long"));
        QVERIFY(b.start());
        // Even turns press dot 1 at 0 and odd turns dot 2 at 100, so each press goes to a linked
        // dot other than the previous one and none is refused for another reason.
        for (int i = 0; i < MaxRecords; ++i)
            QVERIFY(b.StreetClick(i % 2 ? 100 : 0, 0).added);
        QVERIFY(platform.messages().isEmpty());
        // The parity of MaxRecords carries the alternation on. With 32,767, an odd number, the
        // last press was on dot 1 and this one is on dot 2, so only the limit can refuse it.
        QVERIFY(!b.StreetClick(MaxRecords % 2 ? 100 : 0, 0).added);
        QCOMPARE(platform.messages(), QStringList{QStringLiteral("A street can pass at most 32,767 dots.")});
        QCOMPARE(b.count(), MaxRecords);
        // The refused press leaves the street as it was, and it can still be finished at its full
        // length.
        QCOMPARE(b.finish(), 1);
        // And the file takes it back.
        CityData back;
        QBuffer buffer;
        buffer.setData(DataWriter::serialize(doc, false));
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QVERIFY(DataReader::read(back, &buffer).ok);
        QCOMPARE(back.Streets[1].dots.upper(), MaxRecords);
    }
};

// The guiless main starts only a QCoreApplication. That is enough here because questions and
// messages go to the ScriptedPlatform and no window is opened.
QTEST_GUILESS_MAIN(TestStreetRules)
#include "tst_streetrules.moc"
