// SPDX-License-Identifier: GPL-3.0-or-later
#include "iconpainter.h"

#include <QPainter>
#include <QPainterPath>

namespace moravel {

namespace {

// Paints small pictures in code, each on its own fully transparent ARGB image, so pixels that are
// not drawn stay see-through. The drawing functions create the image here, open a painter on it
// and lay shapes from back to front, with lettering taken from the shared font helper. Coordinates
// are fixed for the picture's size, except for the program icon, which is scaled from a grid.
QImage transparent(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

QFont font(int pixels, bool bold = true)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

} // namespace

QImage IconPainter::typeIcon(const PlanType &type)
{
    QImage image = transparent(32, 32);
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing);
    // fromRgb ignores the alpha bits, so the fill is opaque.
    const QColor colour = QColor::fromRgb(type.colour);
    g.setPen(QPen(colour.darker(150), 1.5));
    g.setBrush(colour);
    g.drawRoundedRect(QRectF(2.5, 2.5, 27, 27), 6, 6);
    g.setPen(QPen(QColor(255, 255, 255, 120), 1));
    g.setBrush(Qt::NoBrush);
    g.drawRoundedRect(QRectF(4.5, 4.5, 23, 23), 4, 4);
    g.setPen(Qt::white);
    // Symbols of two or more characters get the smaller size to fit the 28 pixel box.
    g.setFont(font(type.symbol.size() > 1 ? 12 : 18));
    g.drawText(QRectF(2, 2, 28, 28), Qt::AlignCenter, type.symbol);
    return image;
}

QImage IconPainter::arrow()
{
    QImage image = transparent(30, 40);
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing);
    // Runs clockwise from the top of the shaft, which spans x 9 to 21; the head widens to 1 to 29
    // and ends in the tip at (15, 39).
    const QPolygonF shape{QPointF(9, 1), QPointF(21, 1), QPointF(21, 22), QPointF(29, 22),
                          QPointF(15, 39), QPointF(1, 22), QPointF(9, 22)};
    g.setPen(QPen(QColor(120, 90, 0), 1.5));
    g.setBrush(QColor(255, 221, 0));
    g.drawPolygon(shape);
    return image;
}

QImage IconPainter::pointMarker(int number)
{
    QImage image = transparent(32, 32);
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor colour = number == 1 ? QColor(30, 130, 60) : QColor(200, 40, 40);
    const QColor edge = colour.darker(160);
    // The map places the picture by its top-left corner at the point it
    // marks, so the arrow's tip is pixel (0, 0). The tip starts outside the
    // picture so that its corner pixel is fully covered, not a faint blend.
    g.setPen(QPen(edge, 2.5, Qt::SolidLine, Qt::RoundCap));
    // The shaft comes first: its ends at (6, 6) and (17, 17) are then covered by the head and the
    // disc.
    g.drawLine(QPointF(6, 6), QPointF(17, 17));
    g.setPen(QPen(edge, 1.2));
    g.setBrush(colour);
    g.drawPolygon(QPolygonF{QPointF(-1, -1), QPointF(13, 3.5), QPointF(3.5, 13)});
    // The disc reaches 21.5 + 9.5 = 31, and half the pen adds 0.6, so it just fits the 32 pixels.
    g.drawEllipse(QPointF(21.5, 21.5), 9.5, 9.5);
    g.setBrush(Qt::white);
    g.setPen(Qt::NoPen);
    g.drawEllipse(QPointF(21.5, 21.5), 6.5, 6.5);
    g.setPen(colour.darker(130));
    g.setFont(font(11));
    g.drawText(QRectF(13.5, 13.5, 16, 16), Qt::AlignCenter, QString::number(number));
    return image;
}

QImage IconPainter::dotMarker()
{
    QImage image = transparent(5, 5);
    QPainter g(&image);
    g.setPen(QColor(90, 0, 0));
    g.setBrush(QColor(230, 30, 30));
    // Without antialiasing a one pixel outline extends the rectangle by a pixel, so 4 x 4 fills
    // all 5 x 5 pixels.
    g.drawRect(0, 0, 4, 4);
    return image;
}

QImage IconPainter::milestone()
{
    QImage image = transparent(32, 32);
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing);
    QPainterPath stone;
    stone.moveTo(8, 30);
    stone.lineTo(8, 12);
    // Starts at the left end of the ellipse, (8, 12), where the line stopped, and sweeps clockwise
    // over the top to (24, 12).
    stone.arcTo(QRectF(8, 3, 16, 18), 180, -180);
    stone.lineTo(24, 30);
    stone.closeSubpath();
    g.setPen(QPen(QColor(60, 60, 60), 1.2));
    g.setBrush(QColor(215, 215, 205));
    g.drawPath(stone);
    g.setBrush(QColor(200, 30, 30));
    g.setPen(Qt::NoPen);
    // Inset by 0.6, half the outline's width, so that the band leaves the outline visible: 8.6 +
    // 14.8 = 23.4.
    g.drawRect(QRectF(8.6, 10, 14.8, 4));
    g.setPen(QColor(40, 40, 40));
    g.setFont(font(8));
    g.drawText(QRectF(8, 15, 16, 12), Qt::AlignCenter, QStringLiteral("km"));
    g.setPen(QPen(QColor(40, 40, 40), 1));
    g.drawLine(QPointF(4, 30.5), QPointF(28, 30.5));
    return image;
}

QImage IconPainter::appIcon(int size)
{
    QImage image = transparent(size, size);
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 48 unit grid, as packaging/moravel.svg is.
    g.scale(size / 48.0, size / 48.0);
    // A folded map with a pin.
    const QPolygonF sheet{QPointF(3, 12), QPointF(16, 7), QPointF(31, 12), QPointF(45, 7),
                          QPointF(45, 40), QPointF(31, 45), QPointF(16, 40), QPointF(3, 45)};
    // Pen widths are in grid units as well: at size 24 this outline is 0.6 pixels wide.
    g.setPen(QPen(QColor(90, 80, 60), 1.2));
    g.setBrush(QColor(246, 238, 214));
    g.drawPolygon(sheet);
    g.setPen(QPen(QColor(164, 204, 234), 4));
    g.drawLine(QPointF(4, 34), QPointF(44, 26));
    g.setPen(QPen(QColor(250, 206, 120), 3));
    g.drawLine(QPointF(10, 12), QPointF(38, 42));
    // The folds come after the coloured lines so that they run across them, and meet the sheet's
    // corners at x 16 and 31.
    g.setPen(QPen(QColor(190, 180, 160), 1));
    g.drawLine(QPointF(16, 7), QPointF(16, 40));
    g.drawLine(QPointF(31, 12), QPointF(31, 45));
    QPainterPath pin;
    // From the tip up the left side, over a half circle around (24, 16) and down the mirrored
    // right side; the white dot shares that centre.
    pin.moveTo(24, 32);
    pin.cubicTo(20, 25, 16, 21, 16, 16);
    pin.arcTo(QRectF(16, 8, 16, 16), 180, -180);
    pin.cubicTo(32, 21, 28, 25, 24, 32);
    g.setPen(QPen(QColor(120, 20, 20), 1));
    g.setBrush(QColor(210, 40, 40));
    g.drawPath(pin);
    g.setBrush(Qt::white);
    g.setPen(Qt::NoPen);
    g.drawEllipse(QPointF(24, 16), 3, 3);
    return image;
}

} // namespace moravel
