// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "citymodel.h"

#include <QPolygonF>
#include <QString>
#include <QStringList>

namespace moravel {

// Turns street centre lines into the node network of the data file: every
// crossing becomes one shared node, the lines' own corners and evenly spaced
// nodes on long stretches follow, and consecutive nodes of a street are
// linked both ways. Streets are added in order; a street may start or end at
// its crossing with a street added before it, which keeps T-junctions exact.
class NetworkBuilder
{
public:
    struct Line
    {
        QString name;
        QString cyrillic;
        int thickness = 1;
        bool named = true;
        QPolygonF points;     // approximate course
        QStringList startAt;  // cut the start at the nearest crossing with one of these
        QStringList endAt;    // likewise for the end
    };

    // Returns false (and adds nothing) when a cutting street is unknown.
    bool add(const Line &line);

    // Fills model.nodes and model.streets. maxGap: longest stretch between
    // two nodes of a street. Returns an empty string, or why the network is
    // unusable (a node with more than six links).
    QString build(CityModel &model, double maxGap) const;

private:
    struct Cut
    {
        Line line;
        QPolygonF course;
    };
    int indexOf(const QString &name) const;
    QList<Cut> m_lines;
};

} // namespace moravel
