// SPDX-License-Identifier: GPL-3.0-or-later
#include "findbox.h"

#include <QKeyEvent>

namespace moravel {

FindBox::FindBox(QWidget *parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("Text1"));
    // White whatever the style: it sits on the status bar's highlight colour.
    QPalette white = palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    setPalette(white);
}

void FindBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!text().isEmpty())
            emit findRequested(text());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace moravel
