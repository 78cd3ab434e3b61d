// SPDX-License-Identifier: GPL-3.0-or-later
#include "startupprobe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace moravel {

namespace {

// Prints start-up timing to stderr when this environment variable is set. watch() and
// watchSplash() then hang a probe on a widget as its event filter; the first paint event queues a
// zero timer, whose callback prints the splash line or goes on to reportAt(). report() prints the
// same line as reportAt() without a probe, and does not check that the variable is set.
const char kVariable[] = "MORAVEL_FIRST_PAINT";

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Widened to 64 bits before the multiplication: 5 s and 20 ns give 5000000020.
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The peak resident size so far, from the kernel's own account.
qint64 peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmHWM:   5120 kB" loses its six-character label, is trimmed to "5120 kB" and
    // gives 5120; without such a line the result is -1.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

} // namespace

StartupProbe::StartupProbe(QWidget *widget, ImageBytes imageBytes, bool splash)
    : QObject(widget), m_imageBytes(std::move(imageBytes)), m_splash(splash)
{
    widget->installEventFilter(this);
}

void StartupProbe::watch(QWidget *widget, ImageBytes imageBytes)
{
    if (widget && qEnvironmentVariableIsSet(kVariable))
        new StartupProbe(widget, std::move(imageBytes), false);
}

void StartupProbe::watchSplash(QWidget *splash)
{
    if (splash && qEnvironmentVariableIsSet(kVariable))
        new StartupProbe(splash, {}, true);
}

void StartupProbe::report(qint64 imageBytes)
{
    reportAt(monotonicNs(), imageBytes);
}

void StartupProbe::reportAt(qint64 clockNs, qint64 imageBytes)
{
    std::fprintf(stderr, "moravel-first-paint clock-ns=%lld vmhwm-kb=%lld images-bytes=%lld\n",
                 static_cast<long long>(clockNs), static_cast<long long>(peakResidentKb()),
                 static_cast<long long>(imageBytes));
    std::fflush(stderr);
    if (qgetenv(kVariable) == "quit")
        QCoreApplication::exit(0);
}

bool StartupProbe::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && !m_reported) {
        // Set before the timer fires, since further paints may arrive first and each would queue
        // another line.
        m_reported = true;
        // Once this paint is done and on its way to the screen.
        QTimer::singleShot(0, this, [this] {
            // The clock first: what the count costs is not the user's wait.
            const qint64 paintedAt = monotonicNs();
            if (m_splash) {
                std::fprintf(stderr, "moravel-splash-paint clock-ns=%lld\n", static_cast<long long>(paintedAt));
                std::fflush(stderr);
                return;
            }
            // Calling an empty std::function would throw, so a probe without a counter reports 0.
            reportAt(paintedAt, m_imageBytes ? m_imageBytes() : 0);
        });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace moravel
