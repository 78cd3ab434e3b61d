// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace moravel {

// Puts the Tab key's order of a window's controls in the order of its
// layouts: a grid row by row and each row left to right (a list spanning
// rows beside a column of boxes after that column), a box layout in its
// order, a container's own layout where the container stands. Qt's default
// is the order of creation, which drifts from what the user sees whenever a
// form is rearranged or a control is moved into a captioned cell. Controls
// outside every layout keep their places after the ordered ones.
void orderTabsByLayout(QWidget &window);

} // namespace moravel
