// SPDX-License-Identifier: GPL-3.0-or-later
// Welcome: the splash window shown while the city loads, which is also the About window.
#pragma once

#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;

namespace moravel {

// The splash window: the splash picture with a line along its bottom. At
// start it shows "LOADING ..." and, 100 ms after it appears, runs the loader
// (which shows the main window) and closes itself. As the About window it
// shows the credit line and waits for a click.
//
// The slow part of loading, given as the preparer, starts as soon as the
// splash is painted instead of waiting out the 100 ms: the loader then runs
// at the timer or once the preparer returns, whichever is later, and never
// while the preparer is still running (a message box it shows runs the
// event loop, and with it the timer).
class Welcome : public QWidget
{
    Q_OBJECT
public:
    enum class Mode { Loading, About };

    explicit Welcome(Mode mode, std::function<void()> loader = {}, QWidget *parent = nullptr);
    void setPreparer(std::function<void()> preparer) { m_preparer = std::move(preparer); }

    QLabel *label() const { return m_label; }
    Mode mode() const { return m_mode; }

    static inline const QString creditLine = QStringLiteral("Moravel - the city map and its information base");

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void Timer1_Timer();
    void runPreparer();
    void loadWhenReady();

    Mode m_mode;
    std::function<void()> m_loader;
    std::function<void()> m_preparer;
    QLabel *m_label = nullptr;
    QTimer m_timer;
    bool m_timedOut = false;
    bool m_prepareQueued = false;
    bool m_prepared = false;
    bool m_preparing = false;
    bool m_loaded = false;
};

} // namespace moravel
