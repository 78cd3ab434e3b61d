// SPDX-License-Identifier: GPL-3.0-or-later
// The matrix edits without a window: links, added and deleted dots with
// every number that refers to them, and the dot dialog's write-back.
#include "document/citydata.h"
#include "streets/matrixrules.h"
#include "support/scriptedplatform.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace moravel;

using Slots = QList<QList<int>>;  // per dot, its slots from r1 on

namespace {

// A saved document of `count` dots at (10 i, 5 i), with the given slots.
struct Matrix
{
    // The document and the platform must be declared before the rules: members are initialised in
    // declaration order, and the rules are constructed from both.
    CityData doc;
    ScriptedPlatform platform;
    MatrixRules rules{doc, platform};

    // Dots without an entry in the links get empty slots, and entries past the sixth are ignored.
    // The matrix is emptied first so that the first appended dot is number 1.
    explicit Matrix(int count, const Slots &links = {})
    {
        doc.Matrix.reset(0);
        for (int i = 1; i <= count; ++i) {
            MatrixDot d;
            d.dx = float(10 * i);
            d.dy = float(5 * i);
            const QList<int> r = links.value(i - 1);
            for (int k = 0; k < r.size() && k < 6; ++k)
                d.r[k] = qint16(r[k]);
            // The photograph carries the dot's first number, so a test can still tell which dot it
            // was after a deletion has renumbered it.
            d.s[0] = QStringLiteral("photo%1.jpg").arg(i);
            doc.Matrix.append(d);
        }
        markSaved();
    }

    // Setup edits must not look like commits of the rules under test, so the document is put back
    // to its saved state after them. Tests also call this between two edits to see whether the
    // second one commits.
    void markSaved()
    {
        doc.Saved = true;
        doc.setSaveEnabled(false);
    }
    // Reads the document's flag, so it tells whether anything was committed since the last
    // markSaved().
    bool committed() const { return !doc.Saved; }

    // The dot numbers are stored as given, including 0, negative and repeated ones, because the
    // deletion tests need such entries. The call ends in markSaved(), which also wipes out the
    // trace of an earlier commit.
    void addStreet(const QString &name, const QList<int> &dots)
    {
        Street s;
        s.name = name;
        s.thickness = 2;
        s.dots.reset(int(dots.size()));
        for (int k = 0; k < dots.size(); ++k)
            s.dots[k + 1] = qint16(dots[k]);
        // Appending behind the empty record would leave a nameless street in front, and the
        // expected lists would be off by one: "", "A" instead of "A".
        if (doc.Streets.upper() == 1 && doc.Streets[1] == Street())
            doc.Streets[1] = s;  // the empty record a file without streets loads as
        else
            doc.Streets.append(s);
        markSaved();
    }

    // Slots of every dot, trailing empty slots left out.
    Slots links() const
    {
        Slots out;
        for (int i = 1; i <= doc.Matrix.upper(); ++i) {
            QList<int> r;
            for (qint16 v : doc.Matrix[i].r)
                r << v;
            // Gaps must survive because slot positions matter: 3, 0, 4, 0, 0, 0 becomes 3, 0, 4,
            // while six empty slots become an empty list.
            while (!r.isEmpty() && r.last() == 0)
                r.removeLast();
            out << r;
        }
        return out;
    }

    // Entries come out unfiltered, so 0 and negative numbers stay visible. The empty record shows
    // up as one empty list, not as no street at all.
    QList<QList<int>> streets() const
    {
        QList<QList<int>> out;
        for (int s = 1; s <= doc.Streets.upper(); ++s) {
            QList<int> dots;
            for (int k = 1; k <= doc.Streets[s].dots.upper(); ++k)
                dots << doc.Streets[s].dots[k];
            out << dots;
        }
        return out;
    }

    QStringList streetNames() const
    {
        QStringList out;
        for (int s = 1; s <= doc.Streets.upper(); ++s)
            out << doc.Streets[s].name;
        return out;
    }
};

} // namespace

class TestMatrixRules : public QObject
{
    Q_OBJECT
private slots:
    // Slots are counted from 1 here, although the array r starts at 0. With all six in use the
    // answer is still 6, which is the slot a seventh link overwrites in linkDots.
    void freeLinkSlot_data()
    {
        QTest::addColumn<QList<int>>("used");
        QTest::addColumn<int>("free");
        QTest::newRow("no links") << QList<int>{} << 1;
        QTest::newRow("first used") << QList<int>{4} << 2;
        QTest::newRow("a gap comes first") << QList<int>{0, 3, 4} << 1;
        QTest::newRow("only the sixth empty") << QList<int>{2, 3, 4, 5, 6, 0} << 6;
        QTest::newRow("all six used: the sixth") << QList<int>{2, 3, 4, 5, 6, 7} << 6;
    }

    void freeLinkSlot()
    {
        QFETCH(QList<int>, used);
        QFETCH(int, free);
        // Seven dots, so that the highest link in the rows, 7, names an existing dot.
        Matrix m(7, {used});
        QCOMPARE(m.rules.FreeLinkSlot(1), free);
        QCOMPARE(MatrixRules::FreeLinkSlot(m.doc.Matrix[1]), free);
    }

    void linkDots_data()
    {
        QTest::addColumn<Slots>("before");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<Slots>("after");
        QTest::addColumn<bool>("committed");
        // Eight empty lists, one for each of the eight dots the test builds, because links()
        // returns a list for a dot without links too.
        const Slots none{{}, {}, {}, {}, {}, {}, {}, {}};
        QTest::newRow("self") << none << 2 << 2 << none << false;
        QTest::newRow("both ways") << none << 1 << 2 << Slots{{2}, {1}, {}, {}, {}, {}, {}, {}} << true;
        // With both directions present the call must leave the document saved; otherwise repeating
        // a link would mark an unchanged file as modified.
        QTest::newRow("already both ways: nothing, not modified")
            << Slots{{2}, {1}, {}, {}, {}, {}, {}, {}} << 1 << 2 << Slots{{2}, {1}, {}, {}, {}, {}, {}, {}} << false;
        // Dot 1 already holds 2 in its second slot and must not get it again; dot 2 alone is
        // written.
        QTest::newRow("repair: the missing way back, committed")
            << Slots{{3, 2}, {}, {}, {}, {}, {}, {}, {}} << 1 << 2 << Slots{{3, 2}, {1}, {}, {}, {}, {}, {}, {}} << true;
        // Unlike the repair row, the existing entry does not spare dot 2 a second one: it ends
        // with 1 twice. Links are compared as stored, so the duplicate is part of the expected
        // result.
        QTest::newRow("b holds a, a not b: both written")
            << Slots{{}, {1}, {}, {}, {}, {}, {}, {}} << 1 << 2 << Slots{{2}, {1, 1}, {}, {}, {}, {}, {}, {}} << true;
        QTest::newRow("first empty slot, gaps stay")
            << Slots{{3, 0, 4}, {}, {}, {}, {}, {}, {}, {}} << 1 << 2
            << Slots{{3, 2, 4}, {1}, {}, {}, {}, {}, {}, {}} << true;
        // Dot 1 loses its link to 8 when 2 takes the sixth slot. Dot 8 is not touched, so its link
        // to 1 becomes a one-way link.
        QTest::newRow("seventh link replaces the sixth; dot 8 keeps its link back")
            << Slots{{3, 4, 5, 6, 7, 8}, {}, {1}, {1}, {1}, {1}, {1}, {1}} << 1 << 2
            << Slots{{3, 4, 5, 6, 7, 2}, {1}, {1}, {1}, {1}, {1}, {1}, {1}} << true;
        // Valid numbers run from 1 to 8 here; 0 means no dot, and 9 is one past the end. Neither
        // end of the link may be written when the other one is invalid.
        QTest::newRow("no dot 0") << none << 1 << 0 << none << false;
        QTest::newRow("no dot past the last") << none << 9 << 1 << none << false;
    }

    void linkDots()
    {
        QFETCH(Slots, before);
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(Slots, after);
        QFETCH(bool, committed);
        Matrix m(8, before);
        // The return value and the document's state must agree: true exactly when something was
        // written.
        QCOMPARE(m.rules.LinkDots(a, b), committed);
        QCOMPARE(m.links(), after);
        QCOMPARE(m.committed(), committed);
    }

    void addDotStoresThePressPoint()
    {
        Matrix m(3);
        QCOMPARE(m.rules.AddDot(12.25, 7.75), 4);
        QCOMPARE(m.doc.Matrix.upper(), 4);
        QCOMPARE(m.doc.Matrix[4].dx, 12.25f);
        QCOMPARE(m.doc.Matrix[4].dy, 7.75f);
        // With the position cleared, one comparison against a default dot covers the remaining
        // fields, all six links and photographs included.
        MatrixDot fresh = m.doc.Matrix[4];
        fresh.dx = fresh.dy = 0;
        QCOMPARE(fresh, MatrixDot());  // no links, no photographs
        QVERIFY(m.committed());
        QVERIFY(m.platform.calls().isEmpty());
    }

    void addDotAfterTheEmptyRecord()
    {
        // A file without dots still loads one record at (0, 0).
        CityData doc;
        ScriptedPlatform platform;
        MatrixRules rules(doc, platform);
        // The loaded record counts as dot 1 and is not reused, so the first added dot becomes
        // number 2. With no record at all, numbering starts at 1.
        QCOMPARE(doc.Matrix.upper(), 1);
        QCOMPARE(rules.AddDot(5, 5), 2);
        doc.Matrix.reset(0);  // before any file was read
        QCOMPARE(rules.AddDot(5, 5), 1);
    }

    void addDotStopsAtTheLimit()
    {
        Matrix m(0);
        // Sizing the matrix directly to one below the limit leaves room for exactly one more dot.
        m.doc.Matrix.reset(MatrixRules::MaxDots - 1);
        QCOMPARE(m.rules.AddDot(1, 1), MatrixRules::MaxDots);  // the last one the format counts
        // The accepted dot committed the document. Without this reset the check below could not
        // show that the refused one did not.
        m.markSaved();
        // A refused dot returns 0, which is no valid number, and the user gets one message. The
        // limit it names, 32767, is also the largest number a qint16 slot can hold.
        QCOMPARE(m.rules.AddDot(2, 2), 0);
        QCOMPARE(m.doc.Matrix.upper(), MatrixRules::MaxDots);
        QVERIFY(!m.committed());
        QCOMPARE(m.platform.messages().size(), 1);
        QVERIFY(m.platform.messages().first().contains(QLatin1String("32767")));
    }

    void deleteDotStreets_data()
    {
        QTest::addColumn<QList<QList<int>>>("streets");
        QTest::addColumn<int>("d");
        QTest::addColumn<QList<QList<int>>>("after");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("changed");
        using L = QList<QList<int>>;
        // Two steps show in one row: the entry 5 is taken out, then 8 moves down to 7 because dot
        // 8 is now dot 7.
        QTest::newRow("3, 5, 8 without 5 is 3, 7") << L{{3, 5, 8}} << 5 << L{{3, 7}} << QStringList{"A"} << true;
        // Street B is left with one dot after losing 3 and goes. The other two lost nothing: A
        // keeps 1, 2, and C moves from 6, 7 to 5, 6.
        QTest::newRow("3, 5 without 3 is removed, the others keep their order")
            << L{{1, 2}, {3, 5}, {6, 7}} << 3 << L{{1, 2}, {5, 6}} << QStringList{"A", "C"} << true;
        // A single dot is no reason for removal by itself; the street must have lost an entry in
        // this deletion. The first street is merely renumbered from 4 to 3.
        QTest::newRow("an unrelated one-dot street stays")
            << L{{4}, {3, 5}, {1}} << 3 << L{{3}, {1}} << QStringList{"A", "C"} << true;
        // Both entries of 3 go before the length is judged: 5, 6 remain, which is enough, and
        // become 4, 5.
        QTest::newRow("every occurrence goes") << L{{3, 5, 3, 6}} << 3 << L{{4, 5}} << QStringList{"A"} << true;
        QTest::newRow("entries of 0 and below stay") << L{{0, -2, 5, 8}} << 5 << L{{0, -2, 7}} << QStringList{"A"}
                                                     << true;
        QTest::newRow("lost an entry, two left: kept") << L{{1, 5, 6}} << 5 << L{{1, 5}} << QStringList{"A"} << true;
        // Neither street holds 5 or a higher number, so nothing is removed or renumbered and
        // streetsChanged stays false.
        QTest::newRow("nothing behind the dot") << L{{1, 2}, {2}} << 5 << L{{1, 2}, {2}} << QStringList{"A", "B"}
                                                << false;
        QTest::newRow("the only street removed: the empty record")
            << L{{3, 5}} << 3 << L{{}} << QStringList{""} << true;
        // Each street loses its 3 and keeps one entry, so both go. The list does not end up empty:
        // one default record takes their place.
        QTest::newRow("every street removed: the empty record")
            << L{{3, 4}, {4, 3}} << 3 << L{{}} << QStringList{""} << true;
    }

    void deleteDotStreets()
    {
        QFETCH(QList<QList<int>>, streets);
        QFETCH(int, d);
        QFETCH(QList<QList<int>>, after);
        QFETCH(QStringList, names);
        QFETCH(bool, changed);
        Matrix m(9);
        // Starts from the one empty record, which the first addStreet() then replaces, so the
        // streets are numbered as in the row.
        m.doc.Streets.reset(1);
        // Streets are named A, B, C by position, which lets the expected names show which street
        // was dropped.
        for (int s = 0; s < streets.size(); ++s)
            m.addStreet(QString(QChar(u'A' + s)), streets[s]);
        const MatrixRules::Deleted result = m.rules.DeleteDot(d);
        QVERIFY(result.done);
        QCOMPARE(result.streetsChanged, changed);
        QCOMPARE(m.streets(), after);
        QCOMPARE(m.streetNames(), names);
        // The whole record must be a default one, not just one without name and dots.
        if (names == QStringList{""})
            QCOMPARE(m.doc.Streets[1], Street());
        // The dot itself is gone, so the deletion commits even when no street changed.
        QVERIFY(m.committed());
    }

    void deleteDotRenumbersSlotsAndDots()
    {
        // Dot 1 mixes the cases: 2 stays, 9 becomes 8, 0 and -1 stay, and 5 is emptied in place.
        // Dot 5 takes its own links with it; dot 6 pointed at 5 and ends without links.
        Matrix m(9, {{2, 9, 0, -1, 5, 0}, {}, {}, {}, {1, 9}, {5}, {}, {}, {1, 5}});
        QCOMPARE(m.rules.DeleteDot(5).done, true);
        QCOMPARE(m.doc.Matrix.upper(), 8);
        // The link to 5 is gone, 9 is now 8; empty and negative slots stay.
        QCOMPARE(m.links(), (Slots{{2, 8, 0, -1}, {}, {}, {}, {}, {}, {}, {1}}));
        // Dots behind 5 moved down with their positions and photographs.
        QCOMPARE(m.doc.Matrix[5].dx, 60.0f);
        // Dot 6 with its photograph now answers to number 5, while dot 4, in front of the gap, has
        // not moved.
        QCOMPARE(m.doc.Matrix[5].s[0], QStringLiteral("photo6.jpg"));
        QCOMPARE(m.doc.Matrix[4].dx, 40.0f);
        QVERIFY(m.committed());
    }

    void deleteTheOnlyDot()
    {
        // The dot links to itself and the street names it twice, so every reference in the
        // document points at the dot being deleted.
        Matrix m(1, {{1}});
        m.doc.Streets.reset(1);
        m.addStreet(QStringLiteral("A"), {1, 1});
        QVERIFY(m.rules.DeleteDot(1).done);
        // As a file holding no dots loads: one empty record.
        QCOMPARE(m.doc.Matrix.upper(), 1);
        QCOMPARE(m.doc.Matrix[1], MatrixDot());
        QCOMPARE(m.doc.Streets.upper(), 1);
        QCOMPARE(m.doc.Streets[1], Street());
    }

    void deleteNoDot_data()
    {
        QTest::addColumn<int>("d");
        QTest::newRow("0") << 0;
        QTest::newRow("negative") << -1;
        QTest::newRow("past the last") << 4;
    }

    void deleteNoDot()
    {
        QFETCH(int, d);
        Matrix m(3, {{2, 3}, {1}, {1}});
        m.doc.Streets.reset(1);
        m.addStreet(QStringLiteral("A"), {1, 2, 3});
        const CityData &doc = m.doc;
        // Copies taken beforehand, so the comparison covers every field of the dots and streets
        // and not just their number.
        const auto matrix = doc.Matrix;
        const auto streets = doc.Streets;
        QVERIFY(!m.rules.DeleteDot(d).done);
        QCOMPARE(doc.Matrix, matrix);
        QCOMPARE(doc.Streets, streets);
        QVERIFY(!m.committed());
    }

    // Numbers below the deleted one stay, the deleted one becomes 0, and higher ones drop by one.
    // As 0 also means no dot, it passes through unchanged.
    void renumbered_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<int>("now");
        QTest::newRow("before") << 2 << 5 << 2;
        QTest::newRow("the deleted one") << 5 << 5 << 0;
        QTest::newRow("after") << 9 << 5 << 8;
        QTest::newRow("none stays none") << 0 << 5 << 0;
    }

    void renumbered()
    {
        QFETCH(int, n);
        QFETCH(int, deleted);
        QFETCH(int, now);
        QCOMPARE(MatrixRules::renumbered(n, deleted), now);
    }

    void writeDot_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("slot");  // what r1 holds afterwards; it held 3
        QTest::newRow("a dot") << "7" << 7;
        QTest::newRow("blanks around") << " 4 " << 4;
        QTest::newRow("empty slot") << "0" << 0;
        QTest::newRow("the last dot") << "9" << 9;
        // Halves go to the even neighbour: 2.5 becomes 2 but 3.5 becomes 4. Rounding comes before
        // the range check, so -0.4 counts as 0 and empties the slot.
        QTest::newRow("halves to even, down") << "2.5" << 2;
        QTest::newRow("halves to even, up") << "3.5" << 4;
        QTest::newRow("nearest") << "1.6" << 2;
        QTest::newRow("a fraction of nothing") << "-0.4" << 0;
        // A row that is no usable number leaves the old 3 in place instead of emptying the slot.
        // That differs from leadingNumber(), which turns the same text into 0.
        QTest::newRow("not a number") << "abc" << 3;
        QTest::newRow("empty row") << "" << 3;
        QTest::newRow("negative") << "-3" << 3;
        QTest::newRow("past the last dot") << "10" << 3;
        QTest::newRow("past 16 bits") << "40000" << 3;
        QTest::newRow("infinite") << "1e400" << 3;
        QTest::newRow("nan") << "nan" << 3;
    }

    void writeDot()
    {
        QFETCH(QString, row);
        QFETCH(int, slot);
        Matrix m(9, {{3, 4, 5, 6, 7, 8}});
        // The sixth row changes slot six from 8 to 1, which shows that a rejected first row does
        // not stop the later ones from being written.
        const QStringList related{row, "4", "5", "6", "7", "1"};
        const QStringList photos{"a.jpg", "", "c.gif", "", "", "f.jpg"};
        QVERIFY(m.rules.writeDot(1, related, photos));
        QCOMPARE(m.links().first(), (QList<int>{slot, 4, 5, 6, 7, 1}));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(m.doc.Matrix[1].s[i], photos[i]);
        QVERIFY(m.committed());
    }

    void writeDotCommitsWithoutChanges()
    {
        Matrix m(2, {{2}, {1}});
        const MatrixDot before = m.doc.Matrix[1];
        // Rows and photographs equal what the dot already holds. Writing still commits, which
        // closing the dot dialog relies on.
        QVERIFY(m.rules.writeDot(1, {"2", "0", "0", "0", "0", "0"}, {"photo1.jpg", "", "", "", "", ""}));
        QCOMPARE(m.doc.Matrix[1], before);
        QVERIFY(m.committed());
        m.markSaved();
        // Dot 3 is past the last of two. The call returns false before any commit, hence the reset
        // in the line above.
        QVERIFY(!m.rules.writeDot(3, {"1"}, {}));  // no such dot
        QVERIFY(!m.committed());
    }

    // The longest numeric beginning of the text counts and the rest is ignored: "1.2.3" stops at
    // the second point, and "2e+" drops the unfinished exponent. Text without a number at its
    // start gives 0.
    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("digits then letters") << "12abc" << 12.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("blanks, sign, fraction") << "  -3.5x" << -3.5;
        QTest::newRow("plus") << "+7" << 7.0;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        QTest::newRow("exponent without digits") << "2e+" << 2.0;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("trailing point") << "5." << 5.0;
        QTest::newRow("two points") << "1.2.3" << 1.2;
        QTest::newRow("a sign alone") << "-" << 0.0;
        QTest::newRow("blank after the sign") << "- 3" << 0.0;
    }

    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(MatrixRules::leadingNumber(text), value);
    }

    void plainNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 12.0 << "12";
        QTest::newRow("fraction") << 1.5 << "1.5";
        QTest::newRow("negative") << -3.0 << "-3";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative zero") << -0.0 << "0";
    }

    void plainNumber()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(MatrixRules::plainNumber(value), text);
        // What the dialog writes converts back to the same slot.
        QCOMPARE(MatrixRules::leadingNumber(text), value == 0 ? 0.0 : value);
    }
};

QTEST_GUILESS_MAIN(TestMatrixRules)
#include "tst_matrixrules.moc"
