#include "findbox.h"

#include <QKeyEvent>

namespace moravel {

FindBox::FindBox(QWidget *parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("Text1"));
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
