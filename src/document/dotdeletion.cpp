// SPDX-License-Identifier: GPL-3.0-or-later
#include "dotdeletion.h"

#include <algorithm>

namespace moravel {

namespace {

bool anyAtLeast(const qint16 *r, int d)
{
    return std::any_of(r, r + 6, [d](qint16 v) { return v >= d; });
}

bool anyEntryAtLeast(const OneBased<qint16> &dots, int d)
{
    for (int k = 1; k <= dots.upper(); ++k)
        if (dots[k] >= d)
            return true;
    return false;
}

} // namespace

DotDeletion DotDeletion::apply(OneBased<MatrixDot> &matrix, OneBased<Street> &streets, int d)
{
    DotDeletion done;
    done.dot = d;
    done.lastDot = matrix.upper();
    done.removed = std::as_const(matrix)[d];

    // Street entries first: the one that named d goes, later ones move down.
    // Entries of 0 and below name no dot and stay.
    const int streetCount = streets.upper();
    for (int s = 1; s <= streetCount; ++s) {
        const Street &seen = std::as_const(streets)[s];
        if (!anyEntryAtLeast(seen.dots, d))
            continue;
        bool holds = false;
        for (int k = 1; k <= seen.dots.upper() && !holds; ++k)
            holds = seen.dots[k] == d;
        if (holds)
            done.lost.append({s, seen});
        OneBased<qint16> &dots = streets[s].dots;
        const int count = dots.upper();
        int kept = 0;
        for (int k = 1; k <= count; ++k) {
            const qint16 e = dots[k];
            if (e == d)
                continue;
            dots[++kept] = e > d ? qint16(e - 1) : e;
            if (e > d)
                done.streetsChanged = true;
        }
        if (kept != count)
            dots.resize(kept);
    }

    // Slots: links to d become empty, later numbers move down.
    for (int i = 1; i <= done.lastDot; ++i) {
        if (!anyAtLeast(std::as_const(matrix)[i].r, d))
            continue;
        qint16 *r = matrix[i].r;
        for (int k = 0; k < 6; ++k) {
            if (r[k] == d) {
                r[k] = 0;
                if (i != d)
                    done.emptied.append({i, k});
            } else if (r[k] > d) {
                --r[k];
            }
        }
    }

    if (done.lastDot == 1)
        matrix[1] = MatrixDot();  // as a file without dots loads
    else
        matrix.removeAt(d);

    // Only the streets that lost an entry may go; a street of one dot that
    // did not is left alone. When every street goes, the array as it was is
    // kept whole, as the empty record put in its place is not what it held.
    int going = 0;
    for (const auto &[s, before] : std::as_const(done.lost))
        if (std::as_const(streets)[s].dots.upper() < 2)
            ++going;
    if (going == streetCount) {
        done.streetsCleared = true;
        done.streetsBefore = streets;
        for (const auto &[s, before] : std::as_const(done.lost))
            done.streetsBefore[s] = before;
    }
    for (qsizetype l = done.lost.size() - 1; l >= 0; --l) {
        const int s = done.lost.at(l).first;
        done.streetsChanged = true;
        if (std::as_const(streets)[s].dots.upper() >= 2)
            continue;
        streets.removeAt(s);
        done.removedStreets.prepend(s);
    }
    if (streets.upper() < 1)
        streets.reset(1);  // as a file without streets loads
    return done;
}

void DotDeletion::revert(OneBased<MatrixDot> &matrix, OneBased<Street> &streets) const
{
    const int d = dot;
    if (lastDot == 1) {
        matrix[1] = removed;
    } else {
        matrix.insert(d, removed);
        for (int i = 1; i <= lastDot; ++i) {
            if (i == d || !anyAtLeast(std::as_const(matrix)[i].r, d))
                continue;
            for (qint16 &r : matrix[i].r)
                if (r >= d)
                    ++r;
        }
        for (const auto &[i, k] : emptied)
            matrix[i].r[k] = qint16(d);
    }

    if (streetsCleared) {
        streets = streetsBefore;
        return;
    }
    for (const int s : removedStreets)
        streets.insert(s, Street());
    qsizetype next = 0;
    for (int s = 1; s <= streets.upper(); ++s) {
        if (next < lost.size() && lost.at(next).first == s) {
            streets[s] = lost.at(next).second;
            ++next;
            continue;
        }
        if (!anyEntryAtLeast(std::as_const(streets)[s].dots, d))
            continue;
        OneBased<qint16> &dots = streets[s].dots;
        for (int k = 1; k <= dots.upper(); ++k)
            if (dots[k] >= d)
                ++dots[k];
    }
}

qint64 DotDeletion::bytes() const
{
    qint64 n = qint64(sizeof(DotDeletion)) + emptied.capacity() * qint64(sizeof(std::pair<int, int>))
               + lost.capacity() * qint64(sizeof(std::pair<int, Street>))
               + removedStreets.capacity() * qint64(sizeof(int)) + streetsBefore.storageBytes();
    for (const auto &[s, street] : lost)
        n += street.dots.storageBytes();
    return n;
}

} // namespace moravel
