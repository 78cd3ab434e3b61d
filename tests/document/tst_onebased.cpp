// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/onebased.h"

#include <QRandomGenerator>
#include <QString>
#include <QTest>

using namespace moravel;

namespace {

// Strings, so that records moved between blocks as raw memory and copied
// blocks keep their reference counts right (the address sanitizer stage
// runs this too).
using Array = OneBased<QString>;
// Slot i lies in block i / B, and the test places are written in terms of B, so they stay on the
// block edges if the block size changes.
constexpr int B = Array::kBlock;
// Counts the QString objects of one block only, not the characters they point to.
constexpr qint64 kBlockBytes = qint64(B) * qint64(sizeof(QString));

// The round marks a later edit: value(7) is "record 7/0" and value(7, 3) is "record 7/3", so a
// rewritten record differs from the first one.
QString value(int i, int round = 0)
{
    return QStringLiteral("record %1/%2").arg(i).arg(round);
}

// Slots 0..upper named after their number.
Array numbered(int upper)
{
    Array a;
    a.reset(upper);
    for (int i = 0; i <= upper; ++i)
        a[i] = value(i);
    return a;
}

// Takes a const reference so that a[i] is the reading operator; the writing one would give a
// shared block storage of its own and spoil the sharing checks.
QList<QString> contents(const Array &a)
{
    QList<QString> all;
    for (int i = 0; i <= a.upper(); ++i)
        all.append(a[i]);
    return all;
}

// What numbered(upper) should hold, built without the class under test. A list index equals a slot
// number, so the list has upper + 1 entries.
QList<QString> numberedList(int upper)
{
    QList<QString> all;
    for (int i = 0; i <= upper; ++i)
        all.append(value(i));
    return all;
}

// Blocks that hold slots first..last.
int blocksOf(int first, int last)
{
    // Both ends count: from slot B - 1 to slot B gives 1 - 0 + 1 = 2 blocks, though only two slots
    // are involved.
    return last / B - first / B + 1;
}

} // namespace

class TestOneBased : public QObject
{
    Q_OBJECT

private slots:
    void blocksArePowersOfTwo()
    {
        QVERIFY(B >= 256 && B <= 1024);
        // Clearing the lowest set bit leaves 0 only for a power of two, or for 0, which the range
        // check before has ruled out.
        QCOMPARE(B & (B - 1), 0);
    }

    void writeCopiesOnlyItsBlock_data()
    {
        QTest::addColumn<int>("slot");
        QTest::newRow("slot 0") << 0;
        QTest::newRow("first record") << 1;
        QTest::newRow("last of the first block") << B - 1;
        QTest::newRow("first of the second block") << B;
        QTest::newRow("inside a middle block") << 2 * B + 7;
        QTest::newRow("last record") << 4 * B + 9;
    }

    void writeCopiesOnlyItsBlock()
    {
        QFETCH(int, slot);
        // Four full blocks and a fifth with ten slots. The "last record" row relies on this
        // number, so change both together.
        const int upper = 4 * B + 9;
        const Array original = numbered(upper);
        Array copy = original;
        QVERIFY(copy.sharesStorage(original));
        QCOMPARE(copy.bytesNotSharedWith(original), qint64(0));

        // Reading through a const reference copies nothing.
        QCOMPARE(std::as_const(copy)[slot], value(slot));
        QVERIFY(copy.sharesStorage(original));

        // The writing operator has to copy the shared block first, or the original would change
        // too.
        copy[slot] = QStringLiteral("changed");
        QVERIFY(!copy.sharesStorage(original));
        QVERIFY(copy != original);
        QCOMPARE(original[slot], value(slot));
        QList<QString> expected = numberedList(upper);
        QCOMPARE(contents(original), expected);
        expected[slot] = QStringLiteral("changed");
        QCOMPARE(contents(copy), expected);

        // One block apart on each side, and its list of blocks at most.
        for (qint64 apart : {copy.bytesNotSharedWith(original), original.bytesNotSharedWith(copy)}) {
            // At least one whole block, even where the written slot is in the part-filled last
            // one; staying below two leaves room for the list of blocks but not for a second
            // copied block.
            QVERIFY2(apart >= kBlockBytes, qPrintable(QString::number(apart)));
            QVERIFY2(apart < 2 * kBlockBytes, qPrintable(QString::number(apart)));
        }
        QVERIFY(original.storageBytes() >= 4 * kBlockBytes);
    }

    void resize_data()
    {
        // Both columns are highest slot numbers, not counts: 0 means slot 0 alone.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("empty grows inside the first block") << 0 << 10;
        QTest::newRow("grows by one onto a new block") << B - 1 << B;
        QTest::newRow("grows by one inside the second block") << B << B + 1;
        QTest::newRow("grows across several blocks") << 5 << 3 * B + 2;
        QTest::newRow("grows from a part block to a full one") << B + 3 << 2 * B - 1;
        QTest::newRow("shrinks to a block's end") << 3 * B + 2 << 2 * B - 1;
        QTest::newRow("shrinks to just past a block's end") << 3 * B + 2 << 2 * B;
        QTest::newRow("shrinks into the first block") << 3 * B + 2 << 3;
        QTest::newRow("shrinks to slot 0 alone") << 2 * B << 0;
        QTest::newRow("below 0 keeps slot 0") << 2 * B << -4;
        QTest::newRow("same size") << 2 * B + 1 << 2 * B + 1;
    }

    void resize()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        Array a = numbered(from);
        // Shares the blocks with a, so a resize that worked in place would show up here.
        const Array before = a;
        a.resize(to);

        const int upper = qMax(0, to);
        QCOMPARE(a.upper(), upper);
        // Slot 0 is storage but not a record, so has(0) is false even though a[0] can be read and
        // written.
        QCOMPARE(a.has(upper), upper >= 1);
        QVERIFY(!a.has(upper + 1));
        // Surviving records first, then null strings for new slots. Growing from 5 to 3 * B + 2
        // keeps 6 values and pads to 3 * B + 3 entries; going from 2 * B to -4 leaves one entry.
        QList<QString> expected = numberedList(qMin(from, upper));
        expected.resize(upper + 1);
        QCOMPARE(contents(a), expected);
        QCOMPARE(contents(before), numberedList(from));

        // The same records put in one by one make an equal array.
        Array appended;
        // A new array already has slot 0, so that one is assigned and appending starts with slot
        // 1.
        appended[0] = expected[0];
        for (int i = 1; i <= upper; ++i)
            appended.append(expected[i]);
        QCOMPARE(appended, a);
        QVERIFY(!appended.sharesStorage(a));

        // And it keeps growing from there.
        a.append(QStringLiteral("next"));
        // After a resize to a block's end this append needs a new block; after shrinking it must
        // land right behind the new last slot.
        QCOMPARE(a.upper(), upper + 1);
        QCOMPARE(a[upper + 1], QStringLiteral("next"));
        QCOMPARE(a[upper], expected[upper]);
    }

    void resetAndSlotZero()
    {
        Array a;
        QCOMPARE(a.upper(), 0);
        QVERIFY(!a.has(0));
        QVERIFY(!a.has(1));
        a[0] = QStringLiteral("element 0");
        // Unlike reset, resize keeps what slot 0 holds.
        a.resize(3 * B);
        QCOMPARE(a[0], QStringLiteral("element 0"));
        const Array kept = a;
        a.reset(5);
        QCOMPARE(a.upper(), 5);
        QVERIFY(a[0].isNull());
        QVERIFY(a[5].isNull());
        QCOMPARE(kept[0], QStringLiteral("element 0"));
        QCOMPARE(kept.upper(), 3 * B);
        a.reset(-1);
        QCOMPARE(a.upper(), 0);
        QCOMPARE(a, Array());
    }

    void removeAndInsert_data()
    {
        QTest::addColumn<int>("upper");
        QTest::addColumn<int>("at");
        const QList<int> uppers = {5, B - 1, B, B + 1, 3 * B - 1, 3 * B + 4};
        for (int upper : uppers) {
            QList<int> places;
            for (int at : {1, upper / 2, B - 1, B, 2 * B + 1, upper}) {
                // Short arrays lack some of the places and others coincide: upper 5 leaves only 1,
                // 2 and 5.
                if (at < 1 || at > upper || places.contains(at))
                    continue;
                places.append(at);
                QTest::addRow("upper %d at %d", upper, at) << upper << at;
            }
        }
    }

    // Records after the place move by one slot; blocks before it stay the
    // original's, and putting the record back gives an equal array.
    void removeAndInsert()
    {
        QFETCH(int, upper);
        QFETCH(int, at);
        const Array original = numbered(upper);
        Array a = original;
        a.removeAt(at);
        QList<QString> expected = numberedList(upper);
        expected.removeAt(at);
        QCOMPARE(a.upper(), upper - 1);
        QCOMPARE(contents(a), expected);
        QCOMPARE(contents(original), numberedList(upper));
        // Removing shifts the records from the place to the end, so those blocks may differ. With
        // upper 3 * B + 4 and place B these are blocks 1 to 3; the limit adds 64 bytes per block
        // for the list of blocks.
        const qint64 touched = qint64(blocksOf(at, upper)) * kBlockBytes;
        QVERIFY2(a.bytesNotSharedWith(original) <= touched + 64 * (upper / B + 1),
                 qPrintable(QString::number(a.bytesNotSharedWith(original))));

        const Array removed = a;
        a.insert(at, value(at));
        QCOMPARE(a.upper(), upper);
        QCOMPARE(a, original);
        QCOMPARE(contents(removed), expected);
        QVERIFY(a.bytesNotSharedWith(removed) <= touched + 64 * (upper / B + 1));

        // At the very end and in the middle of a block no longer shared.
        a.insert(a.upper() + 1, QStringLiteral("end"));
        QCOMPARE(a[upper + 1], QStringLiteral("end"));
        // Pushes the others up by one: "end" goes from upper + 1 to upper + 2, and the record at
        // the place to at + 1.
        a.insert(1, QStringLiteral("front"));
        QCOMPARE(a[1], QStringLiteral("front"));
        QCOMPARE(a[upper + 2], QStringLiteral("end"));
        QCOMPARE(a[at + 1], value(at));
        a.removeAt(1);
        // With the front record gone, "end" is the last one again.
        a.removeAt(a.upper());
        QCOMPARE(a, original);
    }

    void equality_data()
    {
        QTest::addColumn<int>("upper");
        QTest::addColumn<int>("changed");  // 0: none
        QTest::addColumn<bool>("equal");
        QTest::newRow("short, same") << 7 << 0 << true;
        QTest::newRow("short, one record apart") << 7 << 7 << false;
        QTest::newRow("long, same") << 3 * B << 0 << true;
        QTest::newRow("long, first block apart") << 3 * B << 2 << false;
        QTest::newRow("long, last record apart") << 3 * B << 3 * B << false;
        // 0 already means no change, so -1 stands for slot 0; qMax turns it into the index.
        QTest::newRow("slot 0 apart") << 3 * B << -1 << false;
    }

    void equality()
    {
        QFETCH(int, upper);
        QFETCH(int, changed);
        QFETCH(bool, equal);
        const Array a = numbered(upper);
        Array b = numbered(upper);  // its own storage
        if (changed != 0)
            b[qMax(0, changed)] = QStringLiteral("other");
        QCOMPARE(a == b, equal);
        QVERIFY(!a.sharesStorage(b));
        // Equal contents do not count as shared: with separate storage the whole array is
        // reported.
        QCOMPARE(a.bytesNotSharedWith(b), a.storageBytes());

        // Blocks equal to the other's become the other's storage.
        b.shareEqualBlocks(a);
        QCOMPARE(a == b, equal);
        QCOMPARE(b.sharesStorage(a), equal);
        QCOMPARE(b.bytesNotSharedWith(a) == 0, equal);
        if (!equal)
            QVERIFY(b.bytesNotSharedWith(a) < 2 * kBlockBytes);

        const Array copy = a;
        QCOMPARE(copy, a);
        QVERIFY(copy.sharesStorage(a));
        Array longer = a;
        // The added record is a default value, so only the length tells the two apart.
        longer.append(QString());
        QVERIFY(longer != a);
        QVERIFY(!longer.sharesStorage(a));
    }

    // Random edits against a plain list, keeping copies along the way as the
    // undo history does: every copy keeps what it held.
    void randomEditsKeepEveryCopy()
    {
        // A fixed seed repeats the same edits in each run, so a failure can be reproduced.
        QRandomGenerator rng(20270103);
        Array a = numbered(2 * B + 3);
        QList<QString> model = numberedList(2 * B + 3);
        QList<std::pair<Array, QList<QString>>> copies;
        for (int round = 1; round <= 600; ++round) {
            const int upper = a.upper();
            // bounded(n) gives 0 to n - 1, so this is a record from 1 to upper; qMax keeps the
            // bound above zero when there is none.
            const int at = 1 + int(rng.bounded(quint32(qMax(1, upper))));
            // An array of slot 0 alone only grows.
            switch (upper < 1 ? 3 : rng.bounded(6)) {
            case 0:
                a[at] = model[at] = value(at, round);
                break;
            case 1:
                if (upper > 1) {
                    a.removeAt(at);
                    model.removeAt(at);
                }
                break;
            case 2:
                a.insert(at, value(at, round));
                model.insert(at, value(at, round));
                break;
            case 3:
                a.append(value(upper + 1, round));
                model.append(value(upper + 1, round));
                break;
            case 4: {
                // May be 0, which leaves slot 0 alone and makes the next round append. The model
                // gets one entry more, as its size counts slot 0.
                const int to = int(rng.bounded(quint32(4 * B)));
                a.resize(to);
                model.resize(to + 1);
                break;
            }
            case 5:
                // The copy shares its blocks with a, so later rounds must copy a block before they
                // change it.
                copies.append({a, model});
                break;
            }
            QCOMPARE(a.upper(), model.size() - 1);
        }
        QCOMPARE(contents(a), model);
        // About one round in six keeps a copy, roughly 100 in all; with very few the loop below
        // would prove little.
        QVERIFY(copies.size() > 50);
        for (const auto &[copy, kept] : copies)
            QCOMPARE(contents(copy), kept);
    }
};

QTEST_GUILESS_MAIN(TestOneBased)
#include "tst_onebased.moc"
