// SPDX-License-Identifier: GPL-3.0-or-later
#include "benchgoals.h"

#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>

namespace moravel {

QList<double> timesMs(int runs, const std::function<void()> &work, const std::function<void()> &prepare)
{
    QList<double> ms;
    for (int i = 0; i < runs; ++i) {
        // An empty std::function tests false, so work without a prepare step is simply timed; the
        // timer starts only after prepare has returned.
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        ms.append(timer.nsecsElapsed() / 1e6);
    }
    return ms;
}

double median(QList<double> ms)
{
    if (ms.isEmpty())
        return 0;
    // The list came by value, so sorting leaves the caller's order alone. Five figures give index
    // 2, and so do four.
    std::sort(ms.begin(), ms.end());
    return ms.at(ms.size() / 2);
}

double medianMs(int runs, const std::function<void()> &prepare, const std::function<void()> &work)
{
    // The order changes here: timesMs takes work first. Both have the same type, so a mix-up would
    // compile and time the wrong one.
    return median(timesMs(runs, work, prepare));
}

double medianMs(int runs, const std::function<void()> &work)
{
    return median(timesMs(runs, work));
}

bool BenchGoals::atMost(const QString &what, double value, double limit, const QString &unit)
{
    return check(value <= limit, what, value, QStringLiteral("<="), limit, unit);
}

bool BenchGoals::below(const QString &what, double value, double limit, const QString &unit)
{
    return check(value < limit, what, value, QStringLiteral("<"), limit, unit);
}

bool BenchGoals::atLeast(const QString &what, double value, double limit, const QString &unit)
{
    return check(value >= limit, what, value, QStringLiteral(">="), limit, unit);
}

bool BenchGoals::check(bool met, const QString &what, double value, const QString &relation, double limit,
                       const QString &unit)
{
    ++m_checked;
    // One arg() call fills every place, so a percent sign in a name is not replaced again. A
    // figure of 9.5 against 8 with the unit "x" reads "9.5x, goal <= 8x"; the figure is rounded to
    // four significant digits.
    if (!met)
        m_missed.append(QStringLiteral("%1: %2%4, goal %3 %5%4")
                            .arg(what, QString::number(value, 'g', 4), relation, unit, QString::number(limit)));
    return met;
}

int BenchGoals::finish(QTextStream &out) const
{
    for (const QString &line : m_missed)
        out << "goal missed: " << line << '\n';
    if (m_missed.isEmpty())
        out << "all " << m_checked << " goals met\n";
    else
        out << m_missed.size() << " of " << m_checked << " goals missed\n";
    out.flush();
    return m_missed.isEmpty() ? 0 : 1;
}

} // namespace moravel
