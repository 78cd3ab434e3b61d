// SPDX-License-Identifier: GPL-3.0-or-later
#include "networkpaths.h"

#include <QLineF>

#include <limits>
#include <queue>

namespace moravel {

// Finds the shortest way between two nodes with Dijkstra's algorithm, taking the straight distance
// between a link's ends as its length, and joins several such ways into one. Both methods answer
// with an empty list when there is no way, so through() gives up at the first leg that fails.
// Nodes are numbered from 1, which leaves 0 free to mean "no predecessor".
QList<int> NetworkPaths::shortest(const CityModel &model, int from, int to)
{
    const int n = int(model.nodes.size());
    if (from < 1 || to < 1 || from > n || to > n)
        return {};
    std::vector<double> dist(n + 1, std::numeric_limits<double>::infinity());
    std::vector<int> prev(n + 1, 0);
    using Item = std::pair<double, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    dist[from] = 0;
    queue.push({0, from});
    while (!queue.empty()) {
        const auto [d, u] = queue.top();
        queue.pop();
        // A node is queued again when its distance drops, so older entries with a longer distance
        // are passed over here.
        if (d > dist[u])
            continue;
        if (u == to)
            break;
        for (int v : model.node(u).links) {
            const double nd = d + QLineF(model.node(u).pos, model.node(v).pos).length();
            // Ties go to the lower node number, so the way never depends on the heap's order.
            if (nd < dist[v] || (nd == dist[v] && u < prev[v])) {
                dist[v] = nd;
                prev[v] = u;
                queue.push({nd, v});
            }
        }
    }
    if (from != to && prev[to] == 0)
        return {};
    QList<int> path;
    for (int v = to; v != from; v = prev[v])
        path.prepend(v);
    path.prepend(from);
    return path;
}

QList<int> NetworkPaths::through(const CityModel &model, const QList<int> &stops)
{
    QList<int> path;
    for (int i = 1; i < stops.size(); ++i) {
        QList<int> leg = shortest(model, stops[i - 1], stops[i]);
        if (leg.isEmpty())
            return {};
        // Each leg begins with the stop that ended the one before: 1-4-7 and 7-9 join to 1-4-7-9,
        // with 7 listed once.
        if (!path.isEmpty())
            leg.removeFirst();
        path += leg;
    }
    return path;
}

} // namespace moravel
