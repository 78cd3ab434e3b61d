// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QObject>

class QWidget;

namespace moravel {

// A ring of a chosen colour over a control while it has the focus, for a
// control on a coloured bar where the style's own mark (drawn in the
// highlight colour) does not show. Owned by the control it marks.
class FocusMark : public QObject
{
    Q_OBJECT
public:
    FocusMark(QWidget &control, const QColor &colour);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QColor m_colour;
    bool m_painting = false;
};

} // namespace moravel
