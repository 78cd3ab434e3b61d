// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objectdraft.h"

namespace moravel {

// Shows the properties dialog modally. `index` is the object edited, 0 for a
// new one (its title is then compared with every object and its units are
// out of reach). Returns false when the dialog was left without OK.
class ObjectPropertiesEditor
{
public:
    virtual ~ObjectPropertiesEditor() = default;
    virtual bool editObject(int index, ObjectDraft &draft) = 0;
};

} // namespace moravel
