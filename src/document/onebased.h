// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

namespace moravel {

// A growable array numbered from 1 to upper(), as the city's records are
// numbered for the user and in the data file. Slot 0 is always present in
// storage: for most arrays it is unused, for the event array it is the
// never-saved element 0.
//
// The records live in blocks of a fixed number of slots, each implicitly
// shared on its own: a copy of the array shares every block, and a write
// through the copy copies the one block it lands in, not the whole array,
// so a history of copies costs a block per edited record. Block k holds
// slots k * kBlock .. k * kBlock + kBlock - 1; every block but the last is
// full and the last is never empty, so equal arrays have equal layouts.
// Block 0 is kept apart from the others, so a short array (a record's own
// list) is one list and one allocation, as before.
template <typename T>
class OneBased
{
    // Slots of one block: about 32 KiB of records, at least 256 and at most
    // 1024, and a power of two so a slot's block is a shift away. Measured
    // on 32,767 objects: copying a block of 256 (64 KiB) takes about 0.02 ms
    // and the cost grows with the block; past 128 KiB each copy is memory
    // mapped afresh and costs ten times that. Smaller blocks only make the
    // list of blocks longer.
    static constexpr int blockShift()
    {
        const auto fit = std::bit_floor(std::size_t(32768) / sizeof(T) + 1);
        return std::countr_zero(std::clamp<std::size_t>(fit, 256, 1024));
    }

public:
    static constexpr int kBlockShift = blockShift();
    static constexpr int kBlock = 1 << kBlockShift;

    OneBased() : m_first(1) {}

    int upper() const { return int(size()) - 1; }
    bool has(int i) const { return i >= 1 && i <= upper(); }

    // Writing a slot copies its block when the block is shared, so a loop
    // that only reads a shared array reads it through a const reference.
    T &operator[](int i)
    {
        if (i < kBlock)
            return m_first[i];
        return m_rest[(i >> kBlockShift) - 1][i & kMask];
    }
    const T &operator[](int i) const
    {
        if (i < kBlock)
            return m_first.at(i);
        return m_rest.at((i >> kBlockShift) - 1).at(i & kMask);
    }

    // Keeps the first records, as growing or shrinking an array in place does.
    void resize(int upper)
    {
        const qsizetype n = qsizetype(qMax(0, upper)) + 1;
        const qsizetype now = size();
        // Growing by one record, as a reader does line by line, takes the
        // short path of an append.
        if (n == now + 1)
            emplaceLast();
        else if (n > now)
            grow(n);
        else if (n < now)
            shrink(n);
    }
    // Drops everything and leaves `upper` empty records.
    void reset(int upper)
    {
        m_first.clear();
        m_rest.clear();
        resize(upper);
    }
    // Room for records 1..upper without moving them again; keeps them all.
    void reserve(int upper)
    {
        const qsizetype n = qsizetype(qMax(0, upper)) + 1;
        if (m_rest.isEmpty())
            m_first.reserve(qMin<qsizetype>(n, kBlock));
        if (n > kBlock)
            m_rest.reserve(blocksFor(n) - 1);
    }
    int capacity() const
    {
        if (m_rest.isEmpty())
            return int(m_first.capacity()) - 1;
        return int(m_rest.size() * kBlock + m_rest.constLast().capacity()) - 1;
    }
    // The value is copied first: it may be a record of this very array.
    void append(const T &value)
    {
        T copy(value);
        emplaceLast(std::move(copy));
    }

    // The records after `i` move down one slot. Only the blocks from `i`'s
    // on change, and each changed block that is shared is copied once, with
    // the record it loses left out and the one it gains put in.
    void removeAt(int i)
    {
        const int from = i >> kBlockShift;
        const int count = blockCount();
        for (int b = from; b < count; ++b) {
            const int gap = b == from ? (i & kMask) : 0;
            Block &block = blockAt(b);
            const bool carries = b + 1 < count;
            if (!block.isDetached()) {
                Block moved;
                moved.reserve(b == 0 && !carries ? block.size() - 1 : kBlock);
                moved.append(block.constBegin(), block.constBegin() + gap);
                moved.append(block.constBegin() + gap + 1, block.constEnd());
                if (carries)
                    moved.append(constBlockAt(b + 1).at(0));
                block = std::move(moved);
            } else if (carries) {
                closeGap(block, gap, constBlockAt(b + 1).at(0));
            } else {
                block.removeAt(gap);
            }
        }
        if (!m_rest.isEmpty() && m_rest.constLast().isEmpty())
            m_rest.removeLast();
    }

    // The records from `i` on move up one slot; as with removeAt, only the
    // blocks from `i`'s on change.
    void insert(int i, const T &value)
    {
        if (i >= size()) {
            emplaceLast(value);
            return;
        }
        T carried = value;
        const int count = blockCount();
        for (int b = i >> kBlockShift; b < count; ++b) {
            const int at = b == (i >> kBlockShift) ? (i & kMask) : 0;
            Block &block = blockAt(b);
            if (block.size() < kBlock) {  // the last block, with room
                if (block.isDetached()) {
                    block.insert(at, std::move(carried));
                } else {
                    Block moved;
                    moved.reserve(b == 0 ? block.size() + 1 : kBlock);
                    moved.append(block.constBegin(), block.constBegin() + at);
                    moved.append(std::move(carried));
                    moved.append(block.constBegin() + at, block.constEnd());
                    block = std::move(moved);
                }
                return;
            }
            T out = block.constLast();
            if (!block.isDetached()) {
                Block moved;
                moved.reserve(kBlock);
                moved.append(block.constBegin(), block.constBegin() + at);
                moved.append(std::move(carried));
                moved.append(block.constBegin() + at, block.constEnd() - 1);
                block = std::move(moved);
            } else {
                openGap(block, at, std::move(carried));
            }
            carried = std::move(out);
        }
        emplaceLast(std::move(carried));
    }

    // Both hold the same storage (a copy not yet written to): equal without
    // looking at the records.
    bool sharesStorage(const OneBased &other) const
    {
        if (m_first.constData() != other.m_first.constData() || size() != other.size())
            return false;
        if (m_rest.constData() == other.m_rest.constData())
            return true;
        for (qsizetype b = 0; b < m_rest.size(); ++b)
            if (m_rest.at(b).constData() != other.m_rest.at(b).constData())
                return false;
        return true;
    }
    // Bytes of the array's own storage, not of what its records point to.
    qint64 storageBytes() const
    {
        qint64 bytes = blockBytes(m_first) + outerBytes();
        for (const Block &block : m_rest)
            bytes += blockBytes(block);
        return bytes;
    }
    // Bytes of the storage this array holds and `other` does not share:
    // its blocks not held by `other` in the same place, and the list of
    // blocks when theirs differ.
    qint64 bytesNotSharedWith(const OneBased &other) const
    {
        qint64 bytes = m_first.constData() == other.m_first.constData() ? 0 : blockBytes(m_first);
        if (m_rest.constData() == other.m_rest.constData())
            return bytes;
        bytes += outerBytes();
        for (qsizetype b = 0; b < m_rest.size(); ++b)
            if (b >= other.m_rest.size() || m_rest.at(b).constData() != other.m_rest.at(b).constData())
                bytes += blockBytes(m_rest.at(b));
        return bytes;
    }
    // Each block equal to `other`'s in the same place but held apart (read
    // through a writable reference, or written back as it was) becomes
    // `other`'s, so the two hold one copy of it.
    void shareEqualBlocks(const OneBased &other)
    {
        if (m_first.constData() != other.m_first.constData() && m_first == other.m_first)
            m_first = other.m_first;
        if (m_rest.constData() == other.m_rest.constData())
            return;
        const qsizetype common = qMin(m_rest.size(), other.m_rest.size());
        bool all = m_rest.size() == other.m_rest.size();
        for (qsizetype b = 0; b < common; ++b) {
            const Block &mine = std::as_const(m_rest).at(b);
            const Block &theirs = other.m_rest.at(b);
            if (mine.constData() == theirs.constData())
                continue;
            if (mine == theirs)
                m_rest[b] = theirs;
            else
                all = false;
        }
        // Every block the other's: its list of them too.
        if (all)
            m_rest = other.m_rest;
    }

    // The blocks of `to` that `from` does not hold in the same place, and
    // how many blocks `to` has: applied to `from` as it is, it makes `to`,
    // sharing every block with it. A history keeps a pair of these instead
    // of both arrays, so that it holds no reference to the blocks the two
    // share and an edit of them can run in place.
    struct Patch
    {
        int blocks = 1;
        QList<int> at;
        QList<QList<T>> block;

        qint64 bytes() const
        {
            qint64 n = qint64(at.capacity()) * qint64(sizeof(int)) + qint64(block.capacity()) * qint64(sizeof(QList<T>));
            for (const QList<T> &b : block)
                n += blockBytes(b);
            return n;
        }
    };
    static Patch patch(const OneBased &from, const OneBased &to)
    {
        Patch p;
        p.blocks = to.blockCount();
        for (int b = 0; b < p.blocks; ++b) {
            const Block &theirs = to.constBlockAt(b);
            if (b < from.blockCount()) {
                const Block &mine = from.constBlockAt(b);
                if (mine.constData() == theirs.constData() && mine.size() == theirs.size())
                    continue;
            }
            p.at.append(b);
            p.block.append(theirs);
        }
        return p;
    }
    void apply(const Patch &p)
    {
        // The list of blocks stays shared when its length stays.
        if (p.blocks != blockCount()) {
            if (p.blocks <= 1)
                m_rest.clear();
            else
                m_rest.resize(p.blocks - 1);
        }
        for (qsizetype i = 0; i < p.at.size(); ++i)
            blockAt(p.at.at(i)) = p.block.at(i);
    }

    bool operator==(const OneBased &other) const = default;

private:
    using Block = QList<T>;
    static constexpr int kMask = kBlock - 1;

    qsizetype size() const
    {
        return m_rest.isEmpty() ? m_first.size() : m_rest.size() * kBlock + m_rest.constLast().size();
    }
    static int blocksFor(qsizetype n) { return int((n + kBlock - 1) >> kBlockShift); }
    int blockCount() const { return 1 + int(m_rest.size()); }
    Block &blockAt(int b) { return b == 0 ? m_first : m_rest[b - 1]; }
    const Block &constBlockAt(int b) const { return b == 0 ? m_first : m_rest.at(b - 1); }
    static qint64 blockBytes(const Block &block) { return qint64(block.capacity()) * qint64(sizeof(T)); }
    qint64 outerBytes() const { return qint64(m_rest.capacity()) * qint64(sizeof(Block)); }

    // In a full block of its own: the record at `gap` goes, the later ones
    // move down and `carried` takes the last slot. Records that may move as
    // raw memory move with one memmove, as a list's own removal does.
    static void closeGap(Block &block, qsizetype gap, const T &carried)
    {
        T *p = block.data();
        const qsizetype n = block.size();
        if constexpr (QTypeInfo<T>::isRelocatable) {
            T incoming(carried);
            p[gap].~T();
            std::memmove(static_cast<void *>(p + gap), static_cast<const void *>(p + gap + 1),
                         std::size_t(n - gap - 1) * sizeof(T));
            new (p + n - 1) T(std::move(incoming));
        } else {
            std::move(p + gap + 1, p + n, p + gap);
            p[n - 1] = carried;
        }
    }
    // The reverse: the records from `at` move up, the last one having been
    // taken out, and `value` takes slot `at`.
    static void openGap(Block &block, qsizetype at, T &&value)
    {
        T *p = block.data();
        const qsizetype n = block.size();
        if constexpr (QTypeInfo<T>::isRelocatable) {
            p[n - 1].~T();
            std::memmove(static_cast<void *>(p + at + 1), static_cast<const void *>(p + at),
                         std::size_t(n - at - 1) * sizeof(T));
            new (p + at) T(std::move(value));
        } else {
            std::move_backward(p + at, p + n - 1, p + n);
            p[at] = std::move(value);
        }
    }

    template <typename... Args>
    void emplaceLast(Args &&...args)
    {
        if (m_rest.isEmpty() && m_first.size() < kBlock) {
            // A short array grows as a list does, but never past one block.
            if (m_first.size() == m_first.capacity() && 2 * m_first.size() >= kBlock)
                m_first.reserve(kBlock);
            m_first.emplaceBack(std::forward<Args>(args)...);
            return;
        }
        if (m_rest.isEmpty() || m_rest.constLast().size() == kBlock) {
            Block block;
            block.reserve(kBlock);
            m_rest.append(std::move(block));
        }
        m_rest.last().emplaceBack(std::forward<Args>(args)...);
    }
    void grow(qsizetype n)
    {
        if (m_rest.isEmpty()) {
            m_first.reserve(qMin<qsizetype>(n, kBlock));
            m_first.resize(qMin<qsizetype>(n, kBlock));
            if (n <= kBlock)
                return;
        } else {
            Block &last = m_rest.last();
            last.resize(qMin<qsizetype>(kBlock, last.size() + (n - size())));
        }
        for (qsizetype now = size(); now < n; now += kBlock) {
            Block block;
            block.reserve(kBlock);
            block.resize(qMin<qsizetype>(kBlock, n - now));
            m_rest.append(std::move(block));
        }
    }
    void shrink(qsizetype n)
    {
        const int blocks = blocksFor(n);
        if (blocks == 1) {
            m_rest.clear();
            m_first.resize(n);
            return;
        }
        m_rest.resize(blocks - 1);
        const qsizetype lastSize = n - qsizetype(blocks - 1) * kBlock;
        if (m_rest.constLast().size() != lastSize)
            m_rest.last().resize(lastSize);
    }

    Block m_first;         // slots 0 .. kBlock - 1
    QList<Block> m_rest;   // blocks 1 and on
};

} // namespace moravel
