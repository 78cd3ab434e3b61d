// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

namespace moravel {

// The search box `Text1` of the status bar: Enter with text in it asks for
// the Find command; every other key is the box's own.
class FindBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit FindBox(QWidget *parent = nullptr);

signals:
    void findRequested(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace moravel
