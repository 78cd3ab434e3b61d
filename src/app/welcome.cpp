// SPDX-License-Identifier: GPL-3.0-or-later
// Welcome: the splash window shown while the city loads, which is also the About window.
#include "welcome.h"
#include "moravel/version.h"
#include "platform/taborder.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>

namespace moravel {

namespace {
constexpr int kWidth = 299;
constexpr int kHeight = 416;
} // namespace

Welcome::Welcome(Mode mode, std::function<void()> loader, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_mode(mode),
      m_loader(std::move(loader))
{
    // Nothing else is on screen yet to float above, so it stays on top of
    // everything until the main window is up.
    setFixedSize(kWidth, kHeight);
    setWindowTitle(QString::fromLatin1(product::kName));
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, Qt::black);
    setPalette(back);

    const QString splash = QStringLiteral(":/moravel/splash.png");
    if (QFile::exists(splash)) {
        auto *picture = new QLabel(this);
        picture->setPixmap(QPixmap(splash));
        picture->setGeometry(0, 0, kWidth, kHeight);
    }

    m_label = new QLabel(mode == Mode::Loading ? QStringLiteral("LOADING ...") : creditLine, this);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setAutoFillBackground(true);
    QPalette colours = m_label->palette();
    colours.setColor(QPalette::Window, Qt::black);
    colours.setColor(QPalette::WindowText, Qt::white);
    m_label->setPalette(colours);
    // At a large font the line wraps rather than running off the picture.
    m_label->setWordWrap(true);
    const int labelHeight = m_label->heightForWidth(kWidth) + 4;
    m_label->setGeometry(0, kHeight - labelHeight, kWidth, labelHeight);

    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(kWidth / 2, kHeight / 2));

    m_timer.setSingleShot(true);
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &Welcome::Timer1_Timer);
    orderTabsByLayout(*this);
}

void Welcome::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_mode == Mode::Loading && !m_loaded && !m_timer.isActive())
        m_timer.start();
}

void Welcome::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // Once this paint has reached the screen.
    if (m_mode == Mode::Loading && m_preparer && !m_prepareQueued) {
        m_prepareQueued = true;
        QTimer::singleShot(0, this, [this] {
            runPreparer();
            loadWhenReady();
        });
    }
}

void Welcome::Timer1_Timer()
{
    m_timer.stop();
    m_timedOut = true;
    loadWhenReady();
}

void Welcome::runPreparer()
{
    if (m_prepared)
        return;
    m_prepared = true;
    m_preparing = true;
    if (m_preparer)
        m_preparer();
    m_preparing = false;
}

void Welcome::loadWhenReady()
{
    if (!m_timedOut || m_preparing || m_loaded)
        return;
    runPreparer();  // a splash never painted (hidden by a click) has not started it
    if (m_loaded)
        return;
    m_loaded = true;
    if (m_loader)
        m_loader();
    close();
}

void Welcome::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // While loading, a click only hides the splash: closing it would end the
    // program before the main window exists.
    if (m_mode == Mode::Loading && !m_loaded)
        hide();
    else
        close();
}

} // namespace moravel
