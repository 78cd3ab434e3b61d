// SPDX-License-Identifier: GPL-3.0-or-later
#include "zoompyramid.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace moravel {

namespace {

// The 2 x 2 average of four RGB32 pixels, rounded: red and blue share one
// word, green another, so no channel carries into the next.
inline QRgb average(QRgb a, QRgb b, QRgb c, QRgb d)
{
    const quint32 rb = (a & 0x00ff00ffu) + (b & 0x00ff00ffu) + (c & 0x00ff00ffu) + (d & 0x00ff00ffu) + 0x00020002u;
    const quint32 g = (a & 0x0000ff00u) + (b & 0x0000ff00u) + (c & 0x0000ff00u) + (d & 0x0000ff00u) + 0x00000200u;
    return 0xff000000u | ((rb >> 2) & 0x00ff00ffu) | ((g >> 2) & 0x0000ff00u);
}

void halveRows(const QImage &from, QImage &to, const QRect &r, int firstRow, int endRow)
{
    const int lastX = from.width() - 1, lastY = from.height() - 1;
    for (int y = firstRow; y < endRow; ++y) {
        const auto *top = reinterpret_cast<const QRgb *>(from.constScanLine(std::min(2 * y, lastY)));
        const auto *bottom = reinterpret_cast<const QRgb *>(from.constScanLine(std::min(2 * y + 1, lastY)));
        auto *out = reinterpret_cast<QRgb *>(to.scanLine(y));
        int x = r.left();
        // Every column but an odd last one has both its source pixels.
        const int pairedEnd = std::min(r.right() + 1, (lastX + 1) / 2);
        for (; x < pairedEnd; ++x)
            out[x] = average(top[2 * x], top[2 * x + 1], bottom[2 * x], bottom[2 * x + 1]);
        for (; x <= r.right(); ++x) {
            const int x0 = std::min(2 * x, lastX), x1 = std::min(2 * x + 1, lastX);
            out[x] = average(top[x0], top[x1], bottom[x0], bottom[x1]);
        }
    }
}

QSize halved(QSize s)
{
    return QSize((s.width() + 1) / 2, (s.height() + 1) / 2);
}

// The part of a level `level` steps down that covers a map rectangle.
QRect scaledOut(const QRect &r, int level)
{
    const int f = 1 << level;
    const int left = r.left() / f, top = r.top() / f;
    const int right = (r.right() + f) / f, bottom = (r.bottom() + f) / f;  // exclusive
    return QRect(left, top, right - left, bottom - top);
}

} // namespace

void ZoomPyramid::halve(const QImage &from, QImage &to, const QRect &toRect)
{
    const QRect r = toRect & to.rect();
    if (r.isEmpty() || from.isNull())
        return;
    // A whole level is a large copy: split it among a few threads, each
    // writing rows of its own.
    const qint64 pixels = qint64(r.width()) * r.height();
    const int threads = pixels < 1'000'000 ? 1 : int(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 6u));
    if (threads == 1) {
        halveRows(from, to, r, r.top(), r.bottom() + 1);
        return;
    }
    std::vector<std::thread> workers;
    const int rows = r.height();
    for (int i = 0; i < threads; ++i) {
        const int first = r.top() + rows * i / threads, end = r.top() + rows * (i + 1) / threads;
        workers.emplace_back([&from, &to, r, first, end] { halveRows(from, to, r, first, end); });
    }
    for (std::thread &t : workers)
        t.join();
}

void ZoomPyramid::reset(QSize canvasSize)
{
    m_canvasSize = canvasSize;
    QSize s = canvasSize;
    for (int i = 1; i <= Levels; ++i) {
        s = halved(s);
        // Every pixel is made again: pixels shared with a copy are left to
        // it rather than copied first.
        if (m_levels[i].size() != s || !m_levels[i].isDetached())
            m_levels[i] = QImage(s, QImage::Format_RGB32);
        m_stale[i] = QRegion(QRect(QPoint(), canvasSize));
    }
}

void ZoomPyramid::invalidate(const QRect &mapRect)
{
    if (mapRect.isNull()) {
        m_canvasSize = QSize();  // everything, at the next request
        return;
    }
    for (int i = 1; i <= Levels; ++i)
        m_stale[i] += mapRect;
}

const QImage &ZoomPyramid::level(int level, const QImage &canvas, const QRect &mapRect)
{
    level = std::clamp(level, 1, Levels);
    if (canvas.size() != m_canvasSize || canvas.format() != QImage::Format_RGB32)
        reset(canvas.size());
    const QRect whole(QPoint(), m_canvasSize);
    const QRect want = mapRect.isNull() ? whole : aligned(mapRect) & whole;
    for (int i = 1; i <= level; ++i) {
        const QRegion todo = m_stale[i] & want;
        if (todo.isEmpty())
            continue;
        const QImage &from = i == 1 ? canvas : m_levels[i - 1];
        // The level above is up to date wherever these pixels read it:
        // `want` holds whole pixels of every level, and the level above
        // was brought up to date for it a moment ago.
        for (const QRect &r : todo)
            halve(from, m_levels[i], scaledOut(r, i));
        m_stale[i] -= todo;
    }
    return m_levels[level];
}

QRect ZoomPyramid::aligned(const QRect &mapRect)
{
    constexpr int f = 1 << Levels;
    const auto down = [](int v) { return v >= 0 ? v / f * f : -((-v + f - 1) / f * f); };
    const int left = down(mapRect.left()), top = down(mapRect.top());
    const int right = down(mapRect.right()) + f, bottom = down(mapRect.bottom()) + f;
    return QRect(left, top, right - left, bottom - top);
}

int ZoomPyramid::levelFor(double zoom)
{
    int level = 0;
    // A small slack so that 1/2, 1/4 and 1/8 use their own level unscaled.
    while (level < Levels && zoom <= std::ldexp(1.0, -(level + 1)) * (1 + 1e-9))
        ++level;
    return level;
}

const QImage &ZoomPyramid::image(int level) const
{
    return m_levels[std::clamp(level, 1, Levels)];
}

QRegion ZoomPyramid::stale(int level, QSize canvasSize) const
{
    if (canvasSize != m_canvasSize)
        return QRegion(QRect(QPoint(), canvasSize));
    return m_stale[std::clamp(level, 1, Levels)];
}

qint64 ZoomPyramid::heldBytes() const
{
    qint64 bytes = 0;
    for (int i = 1; i <= Levels; ++i)
        bytes += m_levels[i].sizeInBytes();
    return bytes;
}

} // namespace moravel
