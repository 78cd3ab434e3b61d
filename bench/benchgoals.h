#pragma once

#include <QList>
#include <QString>

class QTextStream;

namespace moravel {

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
