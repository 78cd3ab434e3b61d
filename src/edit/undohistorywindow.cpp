// SPDX-License-Identifier: GPL-3.0-or-later
#include "undohistorywindow.h"

#include "document/citydata.h"
#include "platform/fontsize.h"
#include "platform/taborder.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace moravel {

// Lists the document's steps and turns a change of the current row into stepChosen, with the row
// as the position: row 0 is the state before the oldest step, row i is step i. Each historyChanged
// rebuilds the list through refill(), which also sets the mark on the document's current position.
UndoHistoryWindow::UndoHistoryWindow(CityData &doc, QWidget *parent)
    : QWidget(parent, Qt::Tool), m_doc(doc), m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("UndoHistory"));
    setWindowTitle(QStringLiteral("Undo History"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    resize(FontSize::textArea(*m_list, 38, 20));
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_filling && row >= 0)
            emit stepChosen(row);
    });
    connect(&m_doc, &CityData::historyChanged, this, &UndoHistoryWindow::refill);
    refill();
    orderTabsByLayout(*this);
}

void UndoHistoryWindow::refill()
{
    const UndoHistory &h = m_doc.history();
    // clear() and setCurrentRow() move the current row; without the flag a rebuild would itself
    // emit stepChosen.
    m_filling = true;
    m_list->clear();
    // Step names hold titles the user typed: items show text as given.
    m_list->addItem(QStringLiteral("<empty>"));
    for (int i = 1; i <= h.count(); ++i)
        m_list->addItem(h.name(i));
    m_list->setCurrentRow(h.position());
    m_filling = false;
}

} // namespace moravel
