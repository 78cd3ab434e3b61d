// SPDX-License-Identifier: GPL-3.0-or-later
// Navigator: the overview window, the whole city small with the rectangle the map view shows.
#pragma once

#include "navigatorgeometry.h"
#include "navigatorpicture.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace moravel {

class MapView;
class NavigatorImage;

// The overview window `Navigator`: the reduced city picture with the
// rectangle of what the map view shows, one dot per visible object, the
// clock and the event ripples. Pressing or dragging in it moves the map; a
// double-click switches between the main window and this compact form,
// which stands in for the main window while that is minimised. Made by the
// navigator subsystem through its tool window; the close box destroys it.
class Navigator : public QWidget
{
    Q_OBJECT
public:
    // `mainWindow` is the window it stands in for; `base` the picture it
    // clears to (a plain stand-in when null).
    Navigator(MapView &map, QWidget *mainWindow, const QImage &base, QWidget *parent = nullptr);
    ~Navigator() override;

    NavigatorPicture &picture() { return m_picture; }
    NavigatorImage *Image1() const { return m_image1; }
    QLabel *Label1() const { return m_label1; }
    NavigatorGeometry geometry() const;
    bool bDragging() const { return m_bDragging; }

    // Places the viewport rectangle `Shp` over the part of the map the view
    // shows (hides QWidget::rect, which this class never needs).
    void rect();
    // The object dots in `colour`, over the base picture unless "Update
    // Navigator" keeps the canvas copy under them.
    void drawPoints(QColor colour);
    // One pulse of a ripple around picture point (x, y), rounded to a pixel.
    void SpreadWave(double x, double y);
    // Back to the base picture (an announcement has ended).
    void clearPicture();
    void CopyToNavigator(const QImage &canvas);
    // The clock's text ("9:05"); "HH:MM" until the first tick.
    void setTime(const QString &text);

    static QColor red() { return QColor(255, 0, 0); }
    static QColor black() { return QColor(0, 0, 0); }
    static QColor clockColour() { return QColor(0, 128, 0); }

    // The handlers, public so that the subsystem and tests can drive them.
    // Positions are picture pixels.
    void Image1_MouseDown(QPoint at);
    void Image1_MouseMove(QPoint at);
    void Image1_MouseUp();
    void Image1_DblClick();
    void Form_Activate();
    void Form_Deactivate();
    // The main window minimised: rectangle hidden, black dots; restored:
    // rectangle shown, red dots.
    void mainWindowStateChanged();
    // Minimises the main window when it is not, else brings it back
    // maximised with this window beside it. A double-click asks for it once
    // the click is handled, since minimising takes this window from its owner.
    void switchForms();

signals:
    // A press moved the map to this point (the Zoomer follows when shown).
    void pressed(QPointF map);
    void activated();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool mainMinimised() const;
    // Moves the map and the reference point to the map point under `at`.
    void moveMapTo(QPoint at);
    // With the main window shown, a press moves the map there and starts a
    // drag that the map follows.
    void startDrag(QPoint at);
    void dragTo(QPoint at);

    QPointer<MapView> m_map;  // the main window may go first
    QPointer<QWidget> m_main;
    NavigatorPicture m_picture;
    NavigatorImage *m_image1 = nullptr;
    QLabel *m_label1 = nullptr;
    bool m_bDragging = false;
};

} // namespace moravel
