#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace moravel {

// The places of the canvas rebuild, in the order they run. Each subsystem
// registers its layer at its place; steps of one place run in the order
// they were added.
enum class RedrawSlot {
    Clear,          // the canvas back to its picture
    ForgetMarks,    // notes of not-xor marks drawn since the last rebuild
    BaseLayer,      // filled or tiled base of the drawn maps
    StreetNetwork,  // runs only on the drawn maps (Simple, Strategic)
    Regions,
    FilterObjects,
    Grid,
    StreetTitles,   // runs only when a title direction is chosen
    Captions,
    Highlight,
    Invert,
    Navigator,
    Screen,
};

// An ordered list of layer steps. Every step is independent: one that throws
// is skipped and the rest still run.
class RedrawPipeline
{
public:
    using Step = std::function<void()>;

    // Returns an id for remove().
    int add(RedrawSlot slot, const QString &name, Step step);
    void remove(int id);
    // A place whose condition is false is passed over as a whole.
    void setCondition(RedrawSlot slot, std::function<bool()> condition);

    void run();

    // Step names in running order, and those that ran (and did not fail) in
    // the last run.
    QStringList order() const;
    const QStringList &lastRun() const { return m_lastRun; }

private:
    struct Entry
    {
        int id;
        RedrawSlot slot;
        QString name;
        Step step;
    };
    QList<Entry> m_steps;  // kept sorted by slot, stable
    QList<std::function<bool()>> m_conditions;
    QStringList m_lastRun;
    int m_nextId = 1;
};

} // namespace moravel
