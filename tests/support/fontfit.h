// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Windows at the user's font size: the application font set for one test,
// and the controls a window cuts.

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLayout>
#include <QStringList>
#include <QWidget>

namespace moravel::test {

// The application font at `points` for the life of the object; windows
// made meanwhile take it.
struct AppFont
{
    QFont saved = QApplication::font();
    explicit AppFont(qreal points)
    {
        QFont font = saved;
        font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    ~AppFont() { QApplication::setFont(saved); }
};

// The laid-out controls of `window` that are smaller than they need: below
// their minimum size hint, or a label whose text needs more room than it
// has (a wrapped label: more height at its width). Each named by its object
// name, or its class and text.
inline QStringList cutControls(QWidget &window)
{
    QStringList cut;
    for (QWidget *w : window.findChildren<QWidget *>()) {
        if (w->isWindow() || !w->isVisibleTo(&window) || !w->parentWidget() || !w->parentWidget()->layout())
            continue;
        const QSize size = w->size();
        QSize need = w->minimumSizeHint();
        if (auto *label = qobject_cast<QLabel *>(w); label && !label->text().isEmpty()) {
            need = label->wordWrap() ? QSize(0, label->heightForWidth(size.width())) : label->sizeHint();
        }
        if (need.width() > size.width() || need.height() > size.height()) {
            QString name = w->objectName();
            if (name.isEmpty())
                name = QString::fromLatin1(w->metaObject()->className());
            cut << QStringLiteral("%1 %2x%3 needs %4x%5")
                       .arg(name)
                       .arg(size.width())
                       .arg(size.height())
                       .arg(need.width())
                       .arg(need.height());
        }
    }
    return cut;
}

} // namespace moravel::test
