// SPDX-License-Identifier: GPL-3.0-or-later
// Navigator: the overview window, the whole city small with the rectangle the map view shows.
#include "navigator.h"

#include "mapview.h"
#include "navigatorimage.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include <cmath>

namespace moravel {

Navigator::Navigator(MapView &map, QWidget *mainWindow, const QImage &base, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_map(&map), m_main(mainWindow), m_picture(base)
{
    setObjectName(QStringLiteral("Navigator"));
    setWindowTitle(QStringLiteral("Navigator"));
    m_image1 = new NavigatorImage(m_picture,
                                  {[this](QPoint at) { Image1_MouseDown(at); },
                                   [this](QPoint at) { Image1_MouseMove(at); }, [this] { Image1_MouseUp(); },
                                   [this] { Image1_DblClick(); }},
                                  this);
    m_image1->move(0, 0);

    m_label1 = new QLabel(QStringLiteral("HH:MM"), m_image1);
    m_label1->setObjectName(QStringLiteral("Label1"));
    QFont font = m_label1->font();
    font.setBold(true);
    font.setPointSizeF(8.25);
    m_label1->setFont(font);
    QPalette palette = m_label1->palette();
    palette.setColor(QPalette::WindowText, clockColour());
    m_label1->setPalette(palette);
    m_label1->setAttribute(Qt::WA_TranslucentBackground);
    m_label1->setAutoFillBackground(false);
    // Presses on the clock are presses on the picture.
    m_label1->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label1->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    const QSize picture = m_picture.size();
    // Measured after the bold font is set, since the height depends on it. The label fills the
    // right half at the bottom: for a 200 by 150 picture and a font height of 13 it is 15 high,
    // starts at (100, 133) and is 96 wide, leaving 4 pixels at the right and 2 below.
    const int labelHeight = m_label1->fontMetrics().height() + 2;
    m_label1->setGeometry(picture.width() / 2, picture.height() - labelHeight - 2, picture.width() / 2 - 4,
                          labelHeight);

    setFixedSize(picture);
    // Minimising and restoring the main window is noticed through this filter.
    if (m_main)
        m_main->installEventFilter(this);
    // The rectangle follows every move of the view; the picture takes the
    // finished canvas while "Update Navigator" is checked.
    connect(&map, &MapView::viewMoved, this, &Navigator::rect);
    connect(&map, &MapView::navigatorCopyRequested, this, &Navigator::CopyToNavigator);
    // Signals report later moves only, so the first position is set by hand, as is the hidden
    // rectangle when the main window is already minimised.
    rect();
    if (mainMinimised())
        m_image1->setShpVisible(false);
}

Navigator::~Navigator()
{
    if (m_main)
        m_main->removeEventFilter(this);
}

// Worked out afresh on each call, so a change of map size needs no notification. Without a map the
// map size is an invalid QSize.
NavigatorGeometry Navigator::geometry() const
{
    return NavigatorGeometry(m_picture.size(), m_map ? m_map->scene().mapSize() : QSize());
}

bool Navigator::mainMinimised() const
{
    return m_main && m_main->isMinimized();
}

void Navigator::rect()
{
    if (!m_map)
        return;
    const Viewport &v = m_map->viewport();
    m_image1->setShp(geometry().shownRect(v.viewportSize(), v.canvasLeft(), v.canvasTop(), v.zoom()));
}

void Navigator::drawPoints(QColor colour)
{
    if (!m_map)
        return;
    const NavigatorGeometry g = geometry();
    MapScene &scene = m_map->scene();
    m_picture.drawPoints(scene.icons(), colour, g.kx(), g.ky(), scene.updateNavigator());
    m_image1->update();
}

void Navigator::SpreadWave(double x, double y)
{
    // Halves round away from zero, so 10.5 becomes 11.
    m_picture.SpreadWave(int(std::lround(x)), int(std::lround(y)));
    m_image1->update();
}

void Navigator::clearPicture()
{
    m_picture.clear();
    m_image1->update();
}

void Navigator::CopyToNavigator(const QImage &canvas)
{
    m_picture.copyCanvas(canvas);
    m_image1->update();
}

void Navigator::setTime(const QString &text)
{
    m_label1->setText(text);
}

// Callers must have checked m_map. Enlarge makes the view report its move, so the rectangle may
// already be placed when this returns.
void Navigator::moveMapTo(QPoint at)
{
    const QPointF p = geometry().toMap(at);
    m_map->Enlarge(p.x(), p.y());
    m_map->setReferencePoint(p);
}

void Navigator::Image1_MouseDown(QPoint at)
{
    startDrag(at);
}

void Navigator::startDrag(QPoint at)
{
    if (mainMinimised() || !m_map) {
        rect();
        return;
    }
    moveMapTo(at);
    emit pressed(m_map->referencePoint());
    m_bDragging = true;
    drawPoints(red());
    rect();
}

void Navigator::Image1_MouseMove(QPoint at)
{
    dragTo(at);
}

void Navigator::dragTo(QPoint at)
{
    if (!m_bDragging || !m_map)
        return;
    // The rectangle may not leave the picture; the map stops following.
    if (!geometry().fitsAround(at, m_image1->Shp().size()))
        return;
    moveMapTo(at);
    rect();
}

void Navigator::Image1_MouseUp()
{
    m_bDragging = false;
}

void Navigator::Image1_DblClick()
{
    m_bDragging = false;
    // With this window as the timer's context, the call is dropped if the window is destroyed
    // first.
    QTimer::singleShot(0, this, &Navigator::switchForms);
}

void Navigator::switchForms()
{
    if (!m_main)
        return;
    if (mainMinimised()) {
        m_main->setWindowState((m_main->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        m_main->show();
        show();
        raise();
    } else {
        // The main window hands over to this one as it goes (Main's own
        // handling). It leaves the screen first and is minimised only then:
        // iconified by the window manager and then withdrawn, it would hear
        // of the iconic state late, after it was shown again.
        m_main->hide();
        m_main->setWindowState(m_main->windowState() | Qt::WindowMinimized);
    }
}

void Navigator::Form_Activate()
{
    emit activated();
    // A drag whose release never arrived must not resume when the window becomes active again.
    m_bDragging = false;
    // While the main window is minimised the dots stay black, whether or not this window has the
    // focus.
    if (!mainMinimised())
        drawPoints(red());
}

void Navigator::Form_Deactivate()
{
    if (!mainMinimised())
        drawPoints(black());
}

void Navigator::mainWindowStateChanged()
{
    const bool minimised = mainMinimised();
    // The rectangle is placed again on restoring, but the dots are redrawn in both directions
    // because their colour changes each way.
    m_image1->setShpVisible(!minimised);
    if (!minimised)
        rect();
    drawPoints(minimised ? black() : red());
}

bool Navigator::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowActivate: Form_Activate(); break;
    case QEvent::WindowDeactivate:
        // Handing the window over between the main window and standing
        // alone hides it for a moment, which takes the focus; the dots
        // keep the colour the hand-over gave them.
        if (!isHidden())
            Form_Deactivate();
        break;
    default: break;
    }
    return QWidget::event(event);
}

void Navigator::closeEvent(QCloseEvent *event)
{
    // The main window comes back: this window was the way to it.
    if (m_main) {
        // Closing while the main window is merely hidden or behind others leaves its state alone
        // and just shows it.
        if (mainMinimised())
            m_main->setWindowState((m_main->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        m_main->show();
    }
    QWidget::closeEvent(event);
}

bool Navigator::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_main && event->type() == QEvent::WindowStateChange) {
        // Only a change into or out of the minimised state concerns the dots.
        const auto *change = static_cast<QWindowStateChangeEvent *>(event);
        // The window already carries its new state when this event arrives. Going from maximised
        // to normal compares false with false and is ignored; from minimised to maximised compares
        // true with false and redraws.
        if (bool(change->oldState() & Qt::WindowMinimized) != mainMinimised())
            mainWindowStateChanged();
    }
    // The event is passed on, so the main window still handles its own state change.
    return QWidget::eventFilter(watched, event);
}

} // namespace moravel
