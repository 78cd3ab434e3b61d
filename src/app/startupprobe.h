// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace moravel {

// Start-up timing for the start-up benchmark. With MORAVEL_FIRST_PAINT set,
// the first paint of the watched widget writes one line to stderr:
//
//     moravel-first-paint clock-ns=<CLOCK_MONOTONIC> vmhwm-kb=<peak resident> images-bytes=<n>
//
// and with the value "quit" the program then leaves its event loop, saving
// nothing. A splash watched the same way writes, at its first paint,
//
//     moravel-splash-paint clock-ns=<CLOCK_MONOTONIC>
//
// and the program goes on. Without the variable it does nothing at all.
class StartupProbe : public QObject
{
    Q_OBJECT
public:
    // The bytes of full-size images the program holds at that moment.
    using ImageBytes = std::function<qint64()>;

    // Watches `widget` when the variable is set; owned by the widget.
    static void watch(QWidget *widget, ImageBytes imageBytes = {});
    // Watches the splash shown before it.
    static void watchSplash(QWidget *splash);
    // The line itself, for a program that knows when it has painted.
    static void report(qint64 imageBytes);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    StartupProbe(QWidget *widget, ImageBytes imageBytes, bool splash);
    static void reportAt(qint64 clockNs, qint64 imageBytes);

    ImageBytes m_imageBytes;
    bool m_splash = false;
    bool m_reported = false;
};

} // namespace moravel
