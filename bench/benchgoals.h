// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <functional>

class QTextStream;

namespace moravel {

// The timing loop of every benchmark: `runs` timings of `work` in ms, in
// the order they ran, each after an untimed `prepare` when one is given.
QList<double> timesMs(int runs, const std::function<void()> &work, const std::function<void()> &prepare = {});
// The middle figure (the upper of the two middle ones for an even count);
// 0 when there are none.
double median(QList<double> ms);
// The median of `runs` timings of `work`, each after an untimed `prepare`.
double medianMs(int runs, const std::function<void()> &prepare, const std::function<void()> &work);
double medianMs(int runs, const std::function<void()> &work);

// The goals a benchmark prints beside its figures. Each check records
// whether the figure met its goal; finish() names the missed ones and gives
// the exit code, so that a regression fails the run.
//
//     BenchGoals goals;
//     goals.atMost(QStringLiteral("reDraw / copy"), ratio, 8, QStringLiteral("x"));
//     goals.below(QStringLiteral("paint"), ms, 4, QStringLiteral(" ms"));
//     return goals.finish(out);
class BenchGoals
{
public:
    // value <= limit. The unit follows both numbers as given: " ms", "x".
    bool atMost(const QString &what, double value, double limit, const QString &unit);
    // value < limit.
    bool below(const QString &what, double value, double limit, const QString &unit);
    // value >= limit.
    bool atLeast(const QString &what, double value, double limit, const QString &unit);

    // Writes "goal missed: ..." for each missed goal, or that all were met;
    // returns 0 when every goal was met, 1 otherwise.
    int finish(QTextStream &out) const;

private:
    bool check(bool met, const QString &what, double value, const QString &relation, double limit,
               const QString &unit);

    int m_checked = 0;
    QList<QString> m_missed;
};

} // namespace moravel
