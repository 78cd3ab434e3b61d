// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>

#include <array>

namespace moravel {

// Halved copies of the map canvas (1/2, 1/4, 1/8), from which the main map
// is painted zoomed out: drawing from the copy nearest above the zoom keeps
// the picture smooth and costs what the screen holds, not what the map
// holds. A level is brought up to date only for the parts of the canvas
// said to have changed, and only when it is asked for. Together the levels
// take a third of the canvas. A copy shares the levels' pixels until either
// side changes them, so one can be made up to date on another thread while
// the other is painted from.
class ZoomPyramid
{
public:
    static constexpr int Levels = 3;

    // The canvas changed inside `mapRect` (null: everywhere, or its size).
    void invalidate(const QRect &mapRect = QRect());
    // Level 1..Levels (2^-level of the map's size), up to date with `canvas`
    // where the map part `mapRect` lies (null: everywhere).
    const QImage &level(int level, const QImage &canvas, const QRect &mapRect = QRect());
    // The level that a view at `zoom` (< 1) is drawn from: the smallest copy
    // still at least as large as the view; 0 is the canvas itself.
    static int levelFor(double zoom);
    // `mapRect` rounded out to whole pixels of every level: the part of the
    // canvas a level() request reads.
    static QRect aligned(const QRect &mapRect);
    qint64 heldBytes() const;
    // Level 1..Levels as it stands, without bringing it up to date.
    const QImage &image(int level) const;
    // The map parts where level `level` lags behind a canvas of `canvasSize`
    // (all of it when the levels were made for another size or not at all).
    QRegion stale(int level, QSize canvasSize) const;

    // One halving: `to` gets the 2 x 2 box average of `from` over the part
    // `toRect` of `to` (whole pixels of `to`). Edge pixels of an odd size
    // repeat the last column or row.
    static void halve(const QImage &from, QImage &to, const QRect &toRect);

private:
    void reset(QSize canvasSize);

    std::array<QImage, Levels + 1> m_levels;  // [0] unused: the canvas itself
    // Map parts each level still lacks.
    std::array<QRegion, Levels + 1> m_stale;
    QSize m_canvasSize;
};

} // namespace moravel
