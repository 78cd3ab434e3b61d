// SPDX-License-Identifier: GPL-3.0-or-later
#include "networkqueries.h"

#include "document/citydata.h"

#include <cmath>

namespace moravel::NetworkQueries {

namespace {

// Answers questions about the dots of the matrix by reading the document, without keeping state or
// changing anything. NearestDot scans the whole matrix, so its cost grows with the number of dots.
// The 0 it gives for an empty matrix can be handed on to the other two queries, which answer false
// or 0 for it.
double distanceTo(const MatrixDot &d, double x, double y)
{
    return std::hypot(double(d.dx) - x, double(d.dy) - y);
}

} // namespace

int NearestDot(const CityData &doc, double x, double y)
{
    const int last = doc.Matrix.upper();
    if (last < 1)
        return 0;
    int best = 1;
    double bestDistance = distanceTo(doc.Matrix[1], x, y);
    for (int i = 2; i <= last; ++i) {
        const double d = distanceTo(doc.Matrix[i], x, y);
        if (d < bestDistance) {  // equal distances keep the lower number
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

bool AreLinked(const CityData &doc, int a, int b)
{
    if (a == 0 || b == 0 || !doc.Matrix.has(a))
        return false;
    for (const qint16 r : doc.Matrix[a].r)
        if (r == b)
            return true;
    return false;
}

double DotDistance(const CityData &doc, int a, int b)
{
    // The result 0 also comes from two dots at the same place, so it does not prove that a dot is
    // missing.
    if (a == 0 || b == 0 || !doc.Matrix.has(a) || !doc.Matrix.has(b))
        return 0;
    const MatrixDot &p = doc.Matrix[a], &q = doc.Matrix[b];
    return std::sqrt((double(p.dx) - q.dx) * (double(p.dx) - q.dx) + (double(p.dy) - q.dy) * (double(p.dy) - q.dy));
}

} // namespace moravel::NetworkQueries
