// SPDX-License-Identifier: GPL-3.0-or-later
#include "photopainter.h"

#include "rng.h"

#include <QCryptographicHash>
#include <QLinearGradient>
#include <QPainter>

namespace moravel {

namespace {

// Draws buildings and street views with QPainter, taking their varying sizes and colours from a
// seeded Rng. building() gets its seed from the place's title and a variant number, while
// streetView() is handed one by its caller. Both paint from back to front, starting with the sky,
// so that later shapes cover earlier ones. The draws form a single sequence, so adding, removing
// or moving one changes what is drawn after it.
quint64 seedOf(const QString &text, int variant)
{
    // The hash turns the title into a number that stays the same from run to run, which Qt's own
    // qHash does not promise. Its first eight bytes are packed with the highest first.
    const QByteArray h = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1);
    quint64 s = 0;
    for (int i = 0; i < 8; ++i)
        s = (s << 8) | quint8(h[i]);
    return s + quint64(variant) * 0x9E3779B97F4A7C15ull;
}

// Leaves its own pen and brush set on the painter, so callers choose theirs again before they draw
// outlines or shapes.
void sky(QPainter &g, const QRectF &r, Rng &rng)
{
    QLinearGradient grad(r.topLeft(), r.bottomLeft());
    // One draw warms both ends of the gradient together: 40 turns the top from (110, 160, 225)
    // into (150, 180, 225).
    const int warm = rng.range(0, 40);
    grad.setColorAt(0, QColor(110 + warm, 160 + warm / 2, 225));
    grad.setColorAt(1, QColor(200 + warm / 2, 222, 240));
    g.fillRect(r, grad);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(255, 255, 255, 190));
    for (int i = 0; i < 3; ++i) {
        const QPointF c(rng.uniform(r.left(), r.right()), rng.uniform(r.top(), r.top() + r.height() * 0.5));
        const double w = r.width() * rng.uniform(0.08, 0.18);
        g.drawEllipse(c, w, w * 0.35);
        g.drawEllipse(c + QPointF(w * 0.6, w * 0.1), w * 0.7, w * 0.3);
    }
}

QFont font(double pixels, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    // Qt does not accept a pixel size of 0 or less, which a very small picture could otherwise ask
    // for.
    f.setPixelSize(std::max(6, int(pixels)));
    f.setBold(bold);
    return f;
}

// The base is the foot of the trunk. The crown reaches from 0.28 to 0.96 of the height and so
// covers the trunk's upper end, which stops at 0.4.
void tree(QPainter &g, const QPointF &base, double h)
{
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(100, 70, 40));
    g.drawRect(QRectF(base.x() - h * 0.04, base.y() - h * 0.4, h * 0.08, h * 0.4));
    g.setBrush(QColor(60, 130, 60));
    g.drawEllipse(QPointF(base.x(), base.y() - h * 0.62), h * 0.28, h * 0.34);
}

} // namespace

QImage PhotoPainter::building(const PlanPlace &place, const PlanType &type, QSize size, int variant)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    Rng rng(seedOf(place.title, variant));
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing);
    const double w = size.width(), h = size.height();
    // The horizon is also the line on which the facade and its door stand.
    const double horizon = h * rng.uniform(0.62, 0.72);
    sky(g, QRectF(0, 0, w, horizon), rng);
    g.fillRect(QRectF(0, horizon, w, h - horizon), QColor(150, 150, 140));
    // The height runs past the bottom of the picture, where the painter clips it.
    g.fillRect(QRectF(0, horizon + (h - horizon) * 0.45, w, h), QColor(110, 110, 112));

    // The facade: its colour follows the type, lightened.
    const QColor base = QColor::fromRgb(type.colour).lighter(rng.range(150, 190));
    const double bw = w * rng.uniform(0.55, 0.8);
    // Even the tallest facade leaves room for its roof: 0.85 * 1.12 is about 0.95 of the sky's
    // height.
    const double bh = horizon * rng.uniform(0.55, 0.85);
    // The widest facade leaves 0.1 of the width on each side, so a shift of up to 0.08 keeps its
    // walls inside the picture.
    const double bx = (w - bw) / 2 + rng.uniform(-w * 0.08, w * 0.08);
    const QRectF facade(bx, horizon - bh, bw, bh);
    g.setPen(QPen(base.darker(160), std::max(1.0, w / 240)));
    g.setBrush(base);
    g.drawRect(facade);
    g.setBrush(base.darker(125));
    g.drawPolygon(QPolygonF{facade.topLeft() + QPointF(-bw * 0.04, 0), facade.topRight() + QPointF(bw * 0.04, 0),
                            facade.topRight() + QPointF(-bw * 0.1, -bh * 0.12),
                            facade.topLeft() + QPointF(bw * 0.1, -bh * 0.12)});
    const int floors = rng.range(2, 5);
    const int cols = rng.range(3, 7);
    // The extra 0.6 of a floor is the strip for the sign above the top windows. With 3 floors and
    // a facade 180 high, a floor is 180 / 3.6 = 50 and the windows start 30 below the top.
    const double cw = bw / cols, fh = bh / (floors + 0.6);
    g.setPen(QPen(QColor(60, 60, 70), std::max(0.5, w / 480)));
    for (int f = 0; f < floors; ++f)
        for (int c = 0; c < cols; ++c) {
            // Leaves out a window in the bottom row for the door drawn after the loop; with 5
            // columns that is column 2.
            if (f == floors - 1 && c == cols / 2)
                continue;
            g.setBrush(rng.chance(0.2) ? QColor(250, 230, 160) : QColor(120, 160, 200));
            g.drawRect(QRectF(bx + c * cw + cw * 0.25, horizon - bh + fh * 0.6 + f * fh, cw * 0.5, fh * 0.55));
        }
    g.setBrush(QColor(90, 60, 40));
    g.drawRect(QRectF(bx + bw / 2 - cw * 0.3, horizon - fh * 0.85, cw * 0.6, fh * 0.85));
    // Sign with the name.
    const QRectF sign(bx + bw * 0.1, horizon - bh + fh * 0.08, bw * 0.8, fh * 0.42);
    g.setBrush(QColor::fromRgb(type.colour));
    g.setPen(Qt::NoPen);
    g.drawRect(sign);
    g.setPen(Qt::white);
    QFont f = font(sign.height() * 0.62, true);
    const QFontMetricsF fm(f);
    // The width grows about in step with the pixel size, so the size is scaled by the ratio: 20
    // pixels, a title 300 wide and a sign 200 wide give 20 * 190 / 300, cut to 12. At the floor of
    // 6 a very long title can still be wider than the sign.
    if (fm.horizontalAdvance(place.title) > sign.width() * 0.95)
        f.setPixelSize(std::max(6, int(f.pixelSize() * sign.width() * 0.95 / fm.horizontalAdvance(place.title))));
    g.setFont(f);
    g.drawText(sign, Qt::AlignCenter, place.title);
    // The trees stand nearer than the house, so they come after it.
    for (int i = 0; i < 2; ++i)
        tree(g, QPointF(i ? w * 0.92 : w * 0.07, horizon + (h - horizon) * 0.3), h * rng.uniform(0.35, 0.5));
    return image;
}

QImage PhotoPainter::streetView(const QString &street, const QString &toward, QSize size, quint64 seed)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    Rng rng(seed);
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing);
    const double w = size.width(), h = size.height();
    const double horizon = h * 0.45;
    const QPointF vanish(w * rng.uniform(0.45, 0.55), horizon);
    sky(g, QRectF(0, 0, w, horizon), rng);
    g.fillRect(QRectF(0, horizon, w, h - horizon), QColor(165, 165, 155));
    // The road and its pavements converge toward the next crossing.
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(95, 95, 100));
    // The far end is 12 pixels wide whatever the size of the picture.
    g.drawPolygon(QPolygonF{QPointF(w * 0.12, h), QPointF(w * 0.88, h), vanish + QPointF(6, 0), vanish - QPointF(6, 0)});
    g.setPen(QPen(QColor(240, 240, 230), std::max(1.0, w / 200), Qt::DashLine));
    g.drawLine(QPointF(w / 2, h), vanish);
    // Houses on both sides, smaller toward the vanishing point.
    for (int side = -1; side <= 1; side += 2) {
        // The share of the way from the near edge (0) to the vanishing point (1) at which the next
        // house begins.
        double t = 0.0;
        while (t < 0.92) {
            // Houses share their edges, and the cap ends the row just short of the vanishing
            // point, where they would shrink to nothing.
            const double t2 = std::min(0.95, t + rng.uniform(0.12, 0.25));
            auto edge = [&](double s) {
                const QPointF near(side < 0 ? w * 0.02 : w * 0.98, h * 0.98);
                return near + (vanish - near) * s;
            };
            // Heights shrink with the distance left to the vanishing point: halfway along a
            // picture 400 high, the near wall is 90 to 160 high.
            const double h1 = (1 - t) * h * rng.uniform(0.45, 0.8);
            const double h2 = (1 - t2) * h * 0.6;
            const QPointF a = edge(t), b = edge(t2);
            const QColor c = QColor::fromHsv(rng.range(0, 50), rng.range(30, 90), rng.range(170, 235));
            g.setPen(QPen(c.darker(150), 1));
            g.setBrush(c);
            g.drawPolygon(QPolygonF{a, b, b - QPointF(0, h2), a - QPointF(0, h1)});
            g.setBrush(QColor(110, 150, 190));
            // Three windows, at 0.2, 0.5 and 0.8 of the front, each scaled to the wall's height at
            // that point.
            for (double s = 0.2; s < 0.9; s += 0.3) {
                const QPointF p = a + (b - a) * s;
                const double wh = (h1 + (h2 - h1) * s) * 0.18;
                g.drawRect(QRectF(p.x() - wh * 0.3, p.y() - (h1 + (h2 - h1) * s) * 0.7, wh * 0.6, wh));
            }
            t = t2;
        }
    }
    // A street sign.
    const QRectF sign(w * 0.06, h * 0.08, w * 0.5, h * 0.16);
    g.setPen(QPen(Qt::white, std::max(1.0, w / 160)));
    g.setBrush(QColor(20, 70, 150));
    g.drawRect(sign);
    g.setPen(Qt::white);
    g.setFont(font(sign.height() * 0.42, true));
    // The name takes the upper part of the sign and the smaller line below it the rest.
    g.drawText(sign.adjusted(2, 1, -2, -sign.height() * 0.42), Qt::AlignCenter, street);
    g.setFont(font(sign.height() * 0.28, false));
    g.drawText(sign.adjusted(2, sign.height() * 0.55, -2, -1), Qt::AlignCenter,
               toward.isEmpty() ? QString() : QStringLiteral("toward %1").arg(toward));
    return image;
}

} // namespace moravel
