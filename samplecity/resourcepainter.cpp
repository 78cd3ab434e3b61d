// SPDX-License-Identifier: GPL-3.0-or-later
#include "resourcepainter.h"

#include "rng.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace moravel {

// Paints two separate pictures. splash() lays a tint, the title, the lines of text and a frame
// over a piece of the map, each on top of the one before. strategicTile() sums cosine waves and
// noise for each pixel and then draws fibres over them, with a fixed seed so that repeated calls
// paint the same tile.
QImage ResourcePainter::splash(const QImage &map, const QString &version)
{
    constexpr int w = 299, h = 416;
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    // The centre of the city at 60 %.
    const QRectF source(map.width() / 2.0 - w / 1.2, map.height() * 0.42 - h / 1.2, w / 0.6, h / 0.6);
    // The piece is 299 / 0.6 = 498 wide and w / 1.2 is half of that, so it is centred across the
    // map; its middle lies 42 % of the way down.
    g.drawImage(QRectF(0, 0, w, h), map, source);
    QLinearGradient fade(0, 0, 0, h);
    // The tint is densest at the top, behind the title, and lets more of the map through further
    // down.
    fade.setColorAt(0, QColor(20, 40, 70, 235));
    fade.setColorAt(0.45, QColor(20, 40, 70, 150));
    fade.setColorAt(1, QColor(20, 40, 70, 40));
    g.fillRect(QRect(0, 0, w, h), fade);

    QFont title(QStringLiteral("DejaVu Serif"));
    title.setPixelSize(46);
    title.setBold(true);
    QPainterPath name;
    const QString text = QStringLiteral("Moravel");
    const double tw = QFontMetricsF(title).horizontalAdvance(text);
    name.addText((w - tw) / 2, 110, title, text);
    // The outline goes first: the fill then covers the inner half of the 4 pixel pen and leaves 2
    // pixels round the letters.
    g.setPen(QPen(QColor(10, 20, 40), 4));
    g.drawPath(name);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(255, 226, 120));
    g.drawPath(name);

    QFont line(QStringLiteral("DejaVu Sans"));
    line.setPixelSize(13);
    g.setFont(line);
    g.setPen(QColor(235, 240, 250));
    g.drawText(QRectF(0, 124, w, 20), Qt::AlignCenter, QStringLiteral("The city map and its information base"));
    g.setPen(QColor(255, 226, 120));
    g.drawLine(QPointF(60, 152), QPointF(w - 60, 152));
    line.setPixelSize(11);
    g.setFont(line);
    g.setPen(QColor(235, 240, 250));
    g.drawText(QRectF(0, h - 34, w, 16), Qt::AlignCenter, QStringLiteral("Version %1").arg(version));
    g.setPen(QPen(QColor(10, 20, 40), 2));
    g.setBrush(Qt::NoBrush);
    g.drawRect(QRectF(1, 1, w - 2, h - 2));
    return image;
}

QImage ResourcePainter::strategicTile()
{
    constexpr int n = 123;
    constexpr double tau = 6.283185307179586;
    QImage image(n, n, QImage::Format_RGB32);
    Rng rng(123);
    // Waves whose periods divide the tile, so its edges meet.
    struct Wave
    {
        int fx, fy;
        double phase, amplitude;
    };
    QList<Wave> waves;
    // Values in braces are worked out from left to right, so the draws keep their order. The
    // second factor starts at 1, so no wave is constant over the whole tile.
    for (int i = 0; i < 10; ++i)
        waves.append({rng.range(-4, 4), rng.range(1, 5), rng.uniform(0, tau), rng.uniform(2, 6)});
    for (int y = 0; y < n; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < n; ++x) {
            double v = 0;
            for (const Wave &wv : waves)
                v += wv.amplitude * std::cos(tau * (wv.fx * x + wv.fy * y) / n + wv.phase);
            v += rng.uniform(-7, 7);
            // qRgb keeps only the low 8 bits of a channel, so a value out of range would wrap
            // round. Here v stays within 10 * 6 + 7 = 67 of zero and the limits are not reached,
            // but larger amplitudes would need them.
            auto c = [](double value) { return std::clamp(int(std::lround(value)), 0, 255); };
            row[x] = qRgb(c(184 + v), c(150 + v * 0.9), c(104 + v * 0.7));
        }
    }
    // Fibres, drawn on all sides where they cross an edge.
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 28; ++i) {
        // A fibre from (120, 60) to (130, 62) leaves at the right edge; its copy moved by -123
        // comes in at the left, from (-3, 60) to (7, 62).
        const QPointF a(rng.uniform(0, n), rng.uniform(0, n));
        const QPointF b = a + QPointF(rng.uniform(-14, 14), rng.uniform(-6, 6));
        g.setPen(QPen(rng.chance(0.5) ? QColor(150, 115, 75, 90) : QColor(215, 185, 140, 90), 1));
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                g.drawLine(a + QPointF(dx * n, dy * n), b + QPointF(dx * n, dy * n));
    }
    return image;
}

} // namespace moravel
