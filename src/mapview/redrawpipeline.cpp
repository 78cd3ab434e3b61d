#include "redrawpipeline.h"

#include <algorithm>

namespace moravel {

int RedrawPipeline::add(RedrawSlot slot, const QString &name, Step step)
{
    const auto at = std::upper_bound(m_steps.begin(), m_steps.end(), slot,
                                     [](RedrawSlot s, const Entry &e) { return int(s) < int(e.slot); });
    const int id = m_nextId++;
    m_steps.insert(at, Entry{id, slot, name, std::move(step)});
    return id;
}

void RedrawPipeline::remove(int id)
{
    m_steps.removeIf([id](const Entry &e) { return e.id == id; });
}

void RedrawPipeline::setCondition(RedrawSlot slot, std::function<bool()> condition)
{
    const int i = int(slot);
    if (m_conditions.size() <= i)
        m_conditions.resize(i + 1);
    m_conditions[i] = std::move(condition);
}

void RedrawPipeline::run()
{
    m_lastRun.clear();
    // Copied so that a step may register or remove steps while running.
    const QList<Entry> steps = m_steps;
    for (const Entry &e : steps) {
        const int i = int(e.slot);
        try {
            if (i < m_conditions.size() && m_conditions.at(i) && !m_conditions.at(i)())
                continue;
            if (e.step)
                e.step();
            m_lastRun.append(e.name);
        } catch (...) {
            // A failing layer leaves the others standing.
        }
    }
}

QStringList RedrawPipeline::order() const
{
    QStringList names;
    for (const Entry &e : m_steps)
        names.append(e.name);
    return names;
}

} // namespace moravel
