// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QWidget>

#include <functional>

namespace moravel {

class NavigatorPicture;

// `Image1` of the Navigator on screen: the picture at its natural size with
// the viewport rectangle `Shp` over it (a shape, not part of the picture).
// Presses, moves, releases and double-clicks go to the window's handlers
// in picture pixels.
class NavigatorImage : public QWidget
{
    Q_OBJECT
public:
    struct Handlers
    {
        std::function<void(QPoint)> press;
        std::function<void(QPoint)> move;
        std::function<void()> release;
        std::function<void()> doubleClick;
    };

    NavigatorImage(const NavigatorPicture &picture, Handlers handlers, QWidget *parent = nullptr);

    QRect Shp() const { return m_shp; }
    bool ShpVisible() const { return m_shpVisible; }
    // A null rectangle shows none.
    void setShp(const QRect &rect);
    void setShpVisible(bool visible);

    static QColor shpColour() { return QColor(0, 64, 0); }
    static constexpr int ShpWidth = 2;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    const NavigatorPicture &m_picture;
    Handlers m_handlers;
    QRect m_shp;
    bool m_shpVisible = true;
};

} // namespace moravel
