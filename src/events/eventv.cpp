// SPDX-License-Identifier: GPL-3.0-or-later
// EventV: the "Events" tool window, the events by day with add, edit and delete.
#include "eventv.h"

#include "eventdates.h"
#include "eventdialogs.h"
#include "eventrules.h"

#include "document/citydata.h"
#include "platform/platform.h"
#include "platform/fontsize.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

namespace moravel {

EventV::EventV(CityData &doc, Platform &platform, EventDialogs &dialogs, MoveToObject moveToObject, QWidget *parent)
    : QWidget(parent, Qt::Tool),
      m_doc(doc),
      m_platform(platform),
      m_dialogs(dialogs),
      m_moveToObject(std::move(moveToObject))
{
    setObjectName(QStringLiteral("EventV"));
    setWindowTitle(QStringLiteral("Events"));

    m_filter = new QComboBox(this);
    m_filter->setObjectName(QStringLiteral("Combo1"));
    m_filter->addItems(EventRules::filterNames());
    m_filter->setCurrentIndex(0);

    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setUniformItemSizes(true);  // thousands of titles fill at once
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_model = new QStringListModel(this);
    m_list->setModel(m_model);
    // Sized in characters and lines of the current font, so that a larger
    // font does not cut the titles or the details.
    const QSize listSize = FontSize::textArea(*m_list, 33, 11);
    m_list->setFixedSize(listSize);

    m_delete = new QPushButton(QStringLiteral("Delete"), this);
    m_delete->setObjectName(QStringLiteral("cmdDelete"));
    m_edit = new QPushButton(QStringLiteral("Edit"), this);
    m_edit->setObjectName(QStringLiteral("cmdEdit"));
    m_add = new QPushButton(QStringLiteral("Add"), this);
    m_add->setObjectName(QStringLiteral("cmdAdd"));
    for (QPushButton *b : {m_delete, m_edit, m_add})
        b->setAutoDefault(false);

    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("Label1"));
    m_info->setWordWrap(true);
    m_info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_info->setTextFormat(Qt::PlainText);
    // Five lines of details, Description and Place often wrapped once each.
    m_info->setFixedSize(listSize.width(), m_info->fontMetrics().lineSpacing() * 8);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_delete);
    buttons->addWidget(m_edit);
    buttons->addWidget(m_add);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_filter);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    layout->addWidget(m_info);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_filter, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(m_list, &QListView::clicked, this, [this] { List1_Click(); });
    connect(m_list, &QListView::doubleClicked, this, [this] { List1_DblClick(); });
    // The arrow keys, Home and End show an entry as a click does; a refill
    // or the focus arriving do not.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (m_keyDown && current.isValid())
                    List1_Click();
            });
    m_list->installEventFilter(this);
    connect(m_delete, &QPushButton::clicked, this, &EventV::cmdDelete_Click);
    connect(m_edit, &QPushButton::clicked, this, &EventV::cmdEdit_Click);
    connect(m_add, &QPushButton::clicked, this, &EventV::cmdAdd_Click);

    Refill();
}

QStringList EventV::titles() const
{
    return m_model->stringList();
}

int EventV::currentRow() const
{
    const QModelIndex i = m_list->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void EventV::setCurrentRow(int row)
{
    m_list->setCurrentIndex(m_model->index(row, 0));
}

int EventV::currentEvent() const
{
    const int row = currentRow();
    if (row < 0 || row >= m_positions.size())
        return 0;
    // The count is tested before the title, since the title test reads Events[n]: if the row
    // stands for event 7 and only 6 remain, the first test already answers 0.
    const int n = m_positions.at(row);
    // An entry whose event changed place since the fill stands for nothing.
    if (n > EventRules::eventCount(m_doc) || m_doc.Events[n].e_title != m_model->stringList().at(row))
        return 0;
    return n;
}

void EventV::Refill()
{
    fill(EventRules::DayFilter(m_doc, m_filter->currentText(), m_platform.now()));
}

void EventV::RefillAll()
{
    QList<int> all;
    for (int n = 1; n <= EventRules::eventCount(m_doc); ++n)
        all.append(n);
    fill(all);
}

void EventV::fill(const QList<int> &positions)
{
    const int keep = currentEvent();
    m_positions = positions;
    m_model->setStringList(EventRules::titlesAt(m_doc, m_positions));
    if (keep) {
        const int row = int(m_positions.indexOf(keep));
        if (row >= 0)
            setCurrentRow(row);
    }
    // Shown details follow the records they show (after an edit or an undo).
    if (!m_info->text().isEmpty())
        m_info->setText(keep && m_positions.contains(keep) ? infoText(m_doc, keep) : QString());
}

QString EventV::infoText(const CityData &doc, int n)
{
    // n is not checked here and must be the number of an existing event.
    const CityEvent &e = doc.Events[n];
    return QStringLiteral("Event: ") + e.e_title + QLatin1Char('\n') + QStringLiteral(" Date: ")
           + EventDates::GeneralDate(e.e_date) + QLatin1Char('\n') + QStringLiteral(" Description: ")
           + e.e_description + QLatin1Char('\n') + QStringLiteral(" Place: ") + e.e_place + QLatin1Char('\n')
           + QStringLiteral(" Focal Point: ") + e.e_focalpoint;
}

void EventV::Combo1_Click()
{
    applyDayFilter();
}

void EventV::applyDayFilter()
{
    m_model->setStringList({});
    m_positions.clear();
    Refill();
}

void EventV::List1_Click()
{
    showCurrentEvent();
}

void EventV::showCurrentEvent()
{
    const int n = currentEvent();
    if (!n)
        return;
    m_info->setText(infoText(m_doc, n));
    if (m_moveToObject)
        m_moveToObject(m_doc.Events[n].e_place, false);
}

void EventV::List1_DblClick()
{
    cmdEdit_Click();
}

// The list shows every event again once the dialog is gone, whether it
// added, edited or was cancelled: closing it makes this window active.
void EventV::cmdAdd_Click()
{
    m_dialogs.addEvent();
    RefillAll();
}

void EventV::cmdEdit_Click()
{
    const int row = currentRow();
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_dialogs.editEvents(m_model->stringList().at(row));
    RefillAll();
}

void EventV::cmdDelete_Click()
{
    const int n = currentEvent();
    if (!n)
        return;
    EventRules::DeleteEventAt(m_doc, n);
    RefillAll();
}

bool EventV::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list) {
        if (event->type() == QEvent::KeyPress)
            m_keyDown = true;
        else if (event->type() == QEvent::KeyRelease || event->type() == QEvent::FocusOut)
            m_keyDown = false;
    }
    return QWidget::eventFilter(watched, event);
}

bool EventV::event(QEvent *event)
{
    // Becoming active (also when a dialog opened from it closes): the list
    // follows what changed elsewhere, such as an event set from the map.
    if (event->type() == QEvent::WindowActivate)
        RefillAll();
    return QWidget::event(event);
}

} // namespace moravel
