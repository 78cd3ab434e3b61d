// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace moravel {

class CityData;

// Questions about the node matrix that street building, street photographs
// and route snapping ask. Dots are numbered from 1; 0 means no dot.
namespace NetworkQueries {

// The dot nearest to the map point; of equal distances the lower number.
// 0 when the matrix has no dot.
int NearestDot(const CityData &doc, double x, double y);
// Whether one of dot a's slots names b (b's slots are not read); false when
// either is 0 or no such dot.
bool AreLinked(const CityData &doc, int a, int b);
// Straight-line distance of two dots in map pixels; 0 when either is 0 or no
// such dot.
double DotDistance(const CityData &doc, int a, int b);

} // namespace NetworkQueries
} // namespace moravel
