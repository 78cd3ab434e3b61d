// SPDX-License-Identifier: GPL-3.0-or-later
// mStreets: the "Streets" tool window, the street list with rename, delete and thickness.
#include "mstreets.h"

#include "streetrules.h"

#include "document/citydata.h"
#include "platform/platform.h"
#include "platform/fontsize.h"
#include "platform/taborder.h"

#include <QComboBox>
#include <QEvent>
#include <QShowEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace moravel {

// Shows the document's streets as a sorted list and passes rename, delete and thickness edits on
// to the street rules. Each list item keeps its street's number as user data, and the actions
// start from the selected item. The list is a copy of the document, so it is refilled after edits
// and on activation; while the window is hidden a refill is only marked as due, and showing the
// window or asking for the list carries it out. A chosen entry fills the fields below and goes out
// as a signal for the map.
mStreets::mStreets(CityData &doc, Platform &platform, StreetRules &rules, QWidget *parent)
    : QWidget(parent, Qt::Tool), m_doc(doc), m_platform(platform), m_rules(rules)
{
    setObjectName(QStringLiteral("mStreets"));
    setWindowTitle(QStringLiteral("Streets"));
    // Closing destroys the window, so a pointer kept to it is dangling afterwards unless it is
    // guarded.
    setAttribute(Qt::WA_DeleteOnClose);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setUniformItemSizes(true);  // thousands of streets fill at once
    m_length = new QLabel(this);
    m_length->setObjectName(QStringLiteral("Label1"));
    m_length->setTextFormat(Qt::PlainText);  // the street's name as typed
    m_newName = new QLineEdit(this);
    m_newName->setObjectName(QStringLiteral("Text1"));
    m_rename = new QPushButton(QStringLiteral("rename"), this);
    m_rename->setObjectName(QStringLiteral("Command2"));
    m_delete = new QPushButton(QStringLiteral("delete"), this);
    m_delete->setObjectName(QStringLiteral("Command1"));
    m_thickness = new QComboBox(this);
    m_thickness->setObjectName(QStringLiteral("Combo1"));
    m_thickness->setEditable(true);
    m_thickness->setInsertPolicy(QComboBox::NoInsert);
    for (int i = 1; i <= 5; ++i)
        m_thickness->addItem(QString::number(i));
    // Has to follow the loop: the first item added to an empty combo box becomes current and puts
    // "1" in the edit field.
    m_thickness->setEditText(QStringLiteral("0"));
    auto *thicknessLabel = new QLabel(QStringLiteral("Thickness"), this);

    auto *layout = new QGridLayout(this);
    layout->addWidget(m_list, 0, 0, 1, 3);
    layout->addWidget(m_length, 1, 0, 1, 3);
    layout->addWidget(m_newName, 2, 0, 1, 3);
    layout->addWidget(m_rename, 3, 0);
    layout->addWidget(m_delete, 3, 1);
    layout->addWidget(thicknessLabel, 4, 0);
    layout->addWidget(m_thickness, 4, 1);
    m_list->setFixedSize(FontSize::textArea(*m_list, 34, 13));
    FontSize::fixToLayout(*this);

    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::itemClicked, this, &mStreets::List1_Click);
    // The arrow keys move the selection too (the focus alone does not).
    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *current) {
        // A mouse press moves the current item too, but the click arrives through itemClicked;
        // without the key test one click would choose the street twice. The filling test keeps
        // clear() and setCurrentItem() in fill() from counting as a choice.
        if (!m_filling && m_keyDown && current)
            List1_Click(current);
    });
    connect(m_thickness, &QComboBox::activated, this,
            [this](int index) { Combo1_Click(m_thickness->itemText(index)); });
    // A typed value that is no item comes with Enter.
    connect(m_thickness->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        // Enter on a text that is an item, such as "3", already arrives through activated; only
        // one like "7" is handled here, so no value is applied twice.
        if (m_thickness->findText(m_thickness->currentText()) < 0)
            Combo1_Click(m_thickness->currentText());
    });
    connect(m_rename, &QPushButton::clicked, this, &mStreets::Command2_Click);
    connect(m_delete, &QPushButton::clicked, this, &mStreets::Command1_Click);

    // The window is not visible yet, so this only sets the stale mark and the first show fills the
    // list.
    RefreshStreetList();
    orderTabsByLayout(*this);
}

bool mStreets::event(QEvent *event)
{
    // Activation shows the streets as they are now.
    if (event->type() == QEvent::WindowActivate && listedStreets() != documentStreets())
        RefreshStreetList();
    return QWidget::event(event);
}

bool mStreets::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the key before the list does, so the mark is set by the time the current
    // item moves. Losing the focus clears it as well, since the release may then go to another
    // widget.
    if (watched == m_list) {
        if (event->type() == QEvent::KeyPress)
            m_keyDown = true;
        else if (event->type() == QEvent::KeyRelease || event->type() == QEvent::FocusOut)
            m_keyDown = false;
    }
    return QWidget::eventFilter(watched, event);
}

QList<QPair<int, QString>> mStreets::documentStreets() const
{
    QList<QPair<int, QString>> streets;
    streets.reserve(m_doc.Streets.upper());
    for (int i = 1; i <= m_doc.Streets.upper(); ++i)
        streets.append({i, std::as_const(m_doc.Streets)[i].name});
    // Alphabetically, case aside; one name in street order.
    std::stable_sort(streets.begin(), streets.end(), [](const auto &a, const auto &b) {
        // Names that differ only in case count as equal, and the stable sort then keeps number
        // order: "Elm" as street 2 stays ahead of "elm" as street 7.
        return a.second.compare(b.second, Qt::CaseInsensitive) < 0;
    });
    return streets;
}

// Gives the rows in list order, so that event() can compare them pair by pair with the sorted
// document streets. Only numbers and names take part; a changed thickness alone causes no refill.
QList<QPair<int, QString>> mStreets::listedStreets() const
{
    QList<QPair<int, QString>> streets;
    streets.reserve(m_list->count());
    for (int row = 0; row < m_list->count(); ++row) {
        const QListWidgetItem *item = m_list->item(row);
        streets.append({item->data(Qt::UserRole).toInt(), item->text()});
    }
    return streets;
}

void mStreets::RefreshStreetList()
{
    if (isVisible())
        refresh();
    else
        m_stale = true;
}

QListWidget *mStreets::List1()
{
    if (m_stale)
        refresh();
    return m_list;
}

void mStreets::showEvent(QShowEvent *event)
{
    if (m_stale)
        refresh();
    QWidget::showEvent(event);
}

void mStreets::refresh()
{
    m_stale = false;
    // The selection survives only on the street it named.
    const int selected = selectedStreet();
    const QString text = selectedText();
    // A number alone is not enough, as it may name another street by now: if entry 5 read "Elm"
    // and street 5 is now "Oak", the selection is dropped. Number and text must be read before
    // fill() clears the list.
    const bool same = m_doc.Streets.has(selected) && m_doc.Streets[selected].name == text;
    fill(documentStreets(), same ? selected : 0);
    // The chosen street may have changed under its entry (an undo).
    showFields(same ? selected : 0);
}

void mStreets::fill(const QList<QPair<int, QString>> &streets, int select)
{
    m_filling = true;
    // Deletes the items, so no item pointer may be kept across a fill.
    m_list->clear();
    QListWidgetItem *chosen = nullptr;
    for (const auto &[number, name] : streets) {
        auto *item = new QListWidgetItem(name);
        item->setData(Qt::UserRole, number);
        m_list->addItem(item);
        // Streets count from 1, so a select of 0 matches no entry and leaves nothing selected.
        if (number == select)
            chosen = item;
    }
    if (chosen) {
        m_list->setCurrentItem(chosen);
        m_list->scrollToItem(chosen);
    }
    m_filling = false;
    setWindowTitle(QStringLiteral("Moravel Streets : ") + QString::number(m_list->count()));
}

int mStreets::selectedStreet() const
{
    const QList<QListWidgetItem *> items = m_list->selectedItems();
    return items.isEmpty() ? 0 : items.first()->data(Qt::UserRole).toInt();
}

QString mStreets::selectedText() const
{
    const QList<QListWidgetItem *> items = m_list->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}

void mStreets::List1_Click(QListWidgetItem *item)
{
    showStreetOf(item);
}

void mStreets::showStreetOf(QListWidgetItem *item)
{
    if (!item || item->text().isEmpty())
        return;
    const int n = item->data(Qt::UserRole).toInt();
    // The entry may be older than the document, so its number is checked before it is used as an
    // index.
    if (!m_doc.Streets.has(n))
        return;
    showFields(n);
    m_newName->setText(item->text());
    emit streetClicked(n);
}

void mStreets::showFields(int n)
{
    if (n == 0 || !m_doc.Streets.has(n)) {
        m_thickness->setEditText(QStringLiteral("0"));
        m_length->clear();
        return;
    }
    m_thickness->setEditText(QString::number(m_doc.Streets[n].thickness));
    m_length->setText(StreetRules::lengthLabel(m_doc.Streets[n].name, StreetRules::streetLength(m_doc, n)));
}

void mStreets::Combo1_Click(const QString &text)
{
    setSelectedThickness(text);
}

void mStreets::setSelectedThickness(const QString &text)
{
    const int n = selectedStreet();
    if (!m_doc.Streets.has(n))
        return;
    // The field takes the number setThickness() returns, which need not be the text as typed.
    m_thickness->setEditText(QString::number(m_rules.setThickness(n, text)));
}

void mStreets::Command1_Click()
{
    deleteSelectedStreet();
}

void mStreets::deleteSelectedStreet()
{
    // Read before the refill, because the name is still needed for the commit label at the end.
    const QString text = selectedText();
    if (m_platform.message(QStringLiteral("Are you sure to delete ") + text + QStringLiteral(" Street?"),
                           Platform::Buttons::YesNo, Platform::Icon::Question)
        != Platform::Answer::Yes)
        return;
    const int n = selectedStreet();
    if (!m_rules.deleteStreet(n))
        return;
    RefreshStreetList();
    emit streetsEdited();
    m_doc.CommitChange(QStringLiteral("Delete Street \"%1\"").arg(text));
}

void mStreets::Command2_Click()
{
    renameSelectedStreet();
}

void mStreets::renameSelectedStreet()
{
    const int n = selectedStreet();
    const QString newName = m_newName->text();
    if (n == 0 || newName.isEmpty())
        return;
    if (StreetRules::nameBreaksFile(newName)) {
        m_platform.message(StreetRules::badNameMessage(newName), Platform::Buttons::Ok, Platform::Icon::Exclamation);
        return;
    }
    int renamed = 0;
    if (m_rules.RenameStreet(selectedText(), newName, &renamed)) {
        // Fills directly with the number RenameStreet() reported; refresh() would compare the old
        // entry text with the new name and drop the selection.
        fill(documentStreets(), renamed);
        emit streetsEdited();
    } else {
        m_platform.message(QStringLiteral("Failed to rename street. Try another name"), Platform::Buttons::Ok,
                           Platform::Icon::Exclamation);
    }
}

} // namespace moravel
