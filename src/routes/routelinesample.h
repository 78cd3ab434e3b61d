// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/records.h"

#include <QWidget>

namespace moravel {

// The route dialog's sample line (`Line1`): a horizontal line in the
// route's colour and width.
class RouteLineSample : public QWidget
{
    Q_OBJECT
public:
    explicit RouteLineSample(QWidget *parent = nullptr);

    BgrColor colour() const { return m_colour; }
    void setColour(BgrColor colour);
    int lineWidth() const { return m_width; }
    void setLineWidth(int width);

    QSize sizeHint() const override { return QSize(120, 24); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BgrColor m_colour = 0;
    int m_width = 1;
};

} // namespace moravel
