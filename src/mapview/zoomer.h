// SPDX-License-Identifier: GPL-3.0-or-later
// Zoomer: the magnifier window ("Map View"), the neighbourhood of a map point enlarged.
#pragma once

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <optional>

class QComboBox;

namespace moravel {

class MapView;

// The magnifier `Zoomer` ("Map View"): the neighbourhood of a map point at
// 50 to 400 percent (or any zoom typed into `Combo1`), with the icons in it.
// A snapshot, drawn anew only by View: the map's pop-up "Zoom", the end of
// a drag and a press in the Navigator while it is shown, a zoom chosen in
// the box, and a resize. Made by the navigator subsystem; the close box
// destroys it.
class Zoomer : public QWidget
{
    Q_OBJECT
public:
    explicit Zoomer(MapView &map, QWidget *parent = nullptr);

    static QSize defaultSize() { return QSize(399, 399); }

    QComboBox *Combo1() const { return m_combo1; }
    // What the client area shows under the box.
    const QImage &picture() const { return m_picture; }
    // The point of the last View that drew, if any.
    std::optional<QPointF> lastPoint() const { return m_last; }

    // Redraws the window around map point (x, y) at the box's zoom; nothing
    // when the box holds no number above 0.
    void View(double x, double y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Combo1_Click(int index);

    QPointer<MapView> m_map;
    QComboBox *m_combo1;
    QImage m_picture;
    std::optional<QPointF> m_last;
};

} // namespace moravel
