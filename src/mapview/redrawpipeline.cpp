// SPDX-License-Identifier: GPL-3.0-or-later
#include "redrawpipeline.h"

#include <QDebug>

#include <algorithm>
#include <exception>

namespace moravel {

// Keeps the layer steps in one list sorted by slot and runs them in that order, as pixels, as
// vectors or without a target. Every add() ends in insert(); both run() forms and runScreenSteps()
// share runSteps(), while runVector() walks the list itself. Each step runs inside guarded(), asks
// passes() first, and has its name put in m_lastRun once it has returned.
int RedrawPipeline::insert(Entry entry)
{
    // Finds the first entry of a later slot, so a new step lands behind those of its own slot: a
    // Regions step added to BaseLayer, Regions, Grid goes in at index 2.
    const auto at = std::upper_bound(m_steps.begin(), m_steps.end(), entry.slot,
                                     [](RedrawSlot s, const Entry &e) { return int(s) < int(e.slot); });
    entry.id = m_nextId++;
    const int id = entry.id;
    m_steps.insert(at, std::move(entry));
    return id;
}

int RedrawPipeline::add(RedrawSlot slot, const QString &name, Step step)
{
    return insert(Entry{0, slot, name, std::move(step), false, {}});
}

int RedrawPipeline::add(RedrawSlot slot, const QString &name, Step step, VectorStep vector)
{
    return insert(Entry{0, slot, name, std::move(step), false, std::move(vector)});
}

int RedrawPipeline::add(RedrawSlot slot, const QString &name, ScreenStep step)
{
    Step wrapped;
    // An empty function stays empty instead of being wrapped, so the test in runSteps() can pass
    // over the call.
    if (step)
        wrapped = [step = std::move(step)](RenderTarget &) { step(); };
    return insert(Entry{0, slot, name, std::move(wrapped), true, {}});
}

void RedrawPipeline::remove(int id)
{
    m_steps.removeIf([id](const Entry &e) { return e.id == id; });
}

void RedrawPipeline::setCondition(RedrawSlot slot, std::function<bool()> condition)
{
    const int i = int(slot);
    // Grown so that the slot's number is a valid index; the slots in between get empty conditions,
    // which passes() counts as true.
    if (m_conditions.size() <= i)
        m_conditions.resize(i + 1);
    m_conditions[i] = std::move(condition);
}

void RedrawPipeline::run(RenderTarget &target, RedrawSlot last)
{
    runSteps(&target, RedrawSlot::Clear, last, true);
}

void RedrawPipeline::run(RenderTarget &target, RedrawSlot first, RedrawSlot last, bool more)
{
    runSteps(&target, first, last, false, more);
}

void RedrawPipeline::runScreenSteps(RedrawSlot last)
{
    runSteps(nullptr, RedrawSlot::Clear, last, false);
}

// Without a target only the steps that draw nothing run.
void RedrawPipeline::runSteps(RenderTarget *target, RedrawSlot first, RedrawSlot last, bool screenPlace, bool more)
{
    if (!more)
        m_lastRun.clear();
    // Copied so that a step may register or remove steps while running.
    const QList<Entry> steps = m_steps;
    for (const Entry &e : steps) {
        const bool inRange = int(e.slot) >= int(first) && int(e.slot) <= int(last);
        if (!inRange && !(screenPlace && e.slot == RedrawSlot::Screen))
            continue;
        // With a target, screen-only steps are left out unless it is the screen canvas; without
        // one, they are the only steps that stay in.
        if (target ? e.screenOnly && !target->screen : !e.screenOnly)
            continue;
        if (target && target->withoutVectorLayers && e.vector)
            continue;
        guarded(e, [&] {
            if (!passes(e))
                return;
            if (e.step) {
                // A step takes its target by reference, so an empty image stands in. Only the
                // wrappers made for screen steps get it, and they ignore it.
                QImage none;
                RenderTarget nothing{none, QPoint(), true};
                e.step(target ? *target : nothing);
            }
            m_lastRun.append(e.name);
        });
    }
}

void RedrawPipeline::runVector(VectorTarget &target)
{
    m_lastRun.clear();
    const QList<Entry> steps = m_steps;
    for (const Entry &e : steps) {
        if (!e.vector || e.screenOnly)
            continue;
        guarded(e, [&] {
            if (!passes(e))
                return;
            e.vector(target);
            m_lastRun.append(e.name);
        });
    }
}

// Whether the condition of the step's place lets it run.
bool RedrawPipeline::passes(const Entry &e) const
{
    const int i = int(e.slot);
    // Called from inside guarded(), so a condition that throws skips its step like a failing
    // layer. It is asked again for each step of the slot.
    return !(i < m_conditions.size() && m_conditions.at(i) && !m_conditions.at(i)());
}

void RedrawPipeline::guarded(const Entry &e, const std::function<void()> &run)
{
    try {
        run();
    } catch (const std::exception &error) {
        // A failing layer leaves the others standing.
        qWarning().noquote() << "map layer" << e.name << "failed and was skipped:" << error.what();
    } catch (...) {
        qWarning().noquote() << "map layer" << e.name << "failed and was skipped";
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
