// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/datareader.h"
#include "platform/subsystem.h"

#include <QStringList>

namespace moravel::test {

// A subsystem that only records what the program asked of it, in order:
// "attach", "beforeStartUp", "afterLoad", "beforeWrite", "afterStartUp".
// Tests of the shell and the document commands plug it in where the real
// subsystems would go.
class LifecycleRecorder : public Subsystem
{
public:
    QStringList calls;
    QList<OptionId> appliedKeys;  // of the last load
    int writes = 0;

    void attach(Shell &) override { calls << QStringLiteral("attach"); }
    void beforeStartUp() override { calls << QStringLiteral("beforeStartUp"); }
    void afterLoad(const LoadResult &result) override
    {
        calls << QStringLiteral("afterLoad");
        appliedKeys = result.appliedOptions;
    }
    void beforeWrite() override { ++writes; }
    void afterStartUp() override { calls << QStringLiteral("afterStartUp"); }
};

} // namespace moravel::test
