// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/objectpropertieseditor.h"

#include <functional>

// Stands in for the properties dialog: records what it was given and answers
// through `answer`, which may change the draft; no answer cancels.
class FakePropertiesEditor : public moravel::ObjectPropertiesEditor
{
public:
    std::function<bool(moravel::ObjectDraft &)> answer;
    QList<int> indexes;
    QList<moravel::ObjectDraft> given;

    bool editObject(int index, moravel::ObjectDraft &draft) override
    {
        indexes.append(index);
        given.append(draft);
        return answer ? answer(draft) : false;
    }
};
