// SPDX-License-Identifier: GPL-3.0-or-later
// Objects: the "Objects" tool window, the objects listed by type and text filter.
#include "objects.h"

#include "objecteditor.h"
#include "objectlistmodel.h"
#include "objectmatch.h"
#include "searchview.h"

#include "document/citydata.h"
#include "platform/fontsize.h"
#include "platform/taborder.h"

#include <QComboBox>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

namespace moravel {

Objects::Objects(CityData &doc, SearchView &view, ObjectEditor &editor, QWidget *parent)
    : QWidget(parent, Qt::Tool), m_doc(doc), m_view(view), m_editor(editor)
{
    setObjectName(QStringLiteral("Objects"));
    setWindowTitle(QStringLiteral("Objects"));

    m_typeBox = new QComboBox(this);
    m_typeBox->setObjectName(QStringLiteral("Combo1"));
    m_typeBox->addItem(ObjectListRules::allObjects());
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("List1"));
    // Equal row heights keep a refill of thousands of rows cheap.
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model = new ObjectListModel(this);
    m_list->setModel(m_model);
    auto *filterLabel = new QLabel(QStringLiteral("Filter"), this);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("Text1"));
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("Label1"));
    m_info->setWordWrap(true);
    m_info->setTextFormat(Qt::PlainText);  // the object's title or description as typed
    m_info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_info->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_info->setFrameShape(QFrame::StyledPanel);
    const int lines = 4;
    m_info->setFixedHeight(m_info->fontMetrics().lineSpacing() * lines + 8);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(m_typeBox);
    layout->addWidget(m_list, 1);
    layout->addWidget(filterLabel);
    layout->addWidget(m_filter);
    layout->addWidget(m_info);
    m_list->setFixedSize(FontSize::textArea(*m_list, 34, 17));
    FontSize::fixToLayout(*this);

    connect(m_typeBox, &QComboBox::activated, this, &Objects::Combo1_Click);
    connect(m_filter, &QLineEdit::textChanged, this, &Objects::Text1_Change);
    connect(m_list, &QListView::clicked, this, &Objects::List1_Click);
    connect(m_list, &QListView::doubleClicked, this, &Objects::List1_DblClick);
    // The arrow keys pick an entry as a click does; a refill, a click (which
    // has its own signal) or the focus arriving do not.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (m_keyDown && !m_filling && current.isValid())
                    List1_Click(current);
            });
    m_list->installEventFilter(this);
    orderTabsByLayout(*this);
}

Objects::~Objects() = default;

const QList<ObjectListEntry> &Objects::entries() const
{
    return m_model->entries();
}

bool Objects::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_list->currentIndex().isValid()) {
                List1_DblClick(m_list->currentIndex());
                return true;
            }
            m_keyDown = true;
        }
        else if (event->type() == QEvent::KeyRelease || event->type() == QEvent::FocusOut)
            m_keyDown = false;
    }
    return QWidget::eventFilter(watched, event);
}

void Objects::typeFilter()
{
    m_filling = true;
    m_model->setEntries(ObjectListRules::typeFilter(m_doc, m_typeBox->currentText()));
    m_filling = false;
    setWindowTitle(QStringLiteral("Objects: ") + QString::number(m_model->rowCount()));
}

void Objects::Combo1_Click()
{
    typeFilter();
}

void Objects::UpdateList()
{
    refill(QString());
}

void Objects::Text1_Change()
{
    refill(m_filter->text());
}

// The type box again from the types, the type filter and, when `filter` is
// not blank, the text filter over its entries. The caption counts the type
// filter's entries; the list is set once.
void Objects::refill(const QString &filter)
{
    const QString type = m_typeBox->currentText();
    const int row = m_list->currentIndex().row();

    m_typeBox->clear();
    m_typeBox->addItems(ObjectListRules::typeBoxEntries(m_doc));
    // A type that is gone leaves the choice at "All Objects".
    m_typeBox->setCurrentIndex(qMax(0, m_typeBox->findText(type, Qt::MatchExactly | Qt::MatchCaseSensitive)));

    QList<ObjectListEntry> entries = ObjectListRules::typeFilter(m_doc, m_typeBox->currentText());
    setWindowTitle(QStringLiteral("Objects: ") + QString::number(entries.size()));
    const bool filtered = !filter.trimmed().isEmpty();
    if (filtered)
        entries = ObjectListRules::textFilter(m_doc, entries, filter);

    m_filling = true;
    m_model->setEntries(std::move(entries));
    // The filtered list is a new one: no entry is current.
    if (!filtered && row >= 0 && row < m_model->rowCount())
        m_list->setCurrentIndex(m_model->index(row));
    m_filling = false;
}

int Objects::numberAt(const QModelIndex &index) const
{
    return index.isValid() ? m_model->data(index, Qt::UserRole).toInt() : 0;
}

void Objects::List1_Click(const QModelIndex &index)
{
    if (const int n = numberAt(index))
        showObject(n, false, true);
}

void Objects::List1_DblClick(const QModelIndex &index)
{
    if (const int n = numberAt(index))
        showObject(n, true, true);
}

void Objects::moveToObject(const QString &oName, bool Prop)
{
    moveToObject(ObjectMatch::ObjectByTitle(m_doc, oName), Prop);
}

void Objects::moveToObject(int n, bool Prop)
{
    showObject(n, Prop, false);
}

void Objects::showObject(int n, bool Prop, bool choose)
{
    const bool known = m_doc.Objects.has(n) && m_doc.Objects[n].hasIcon;
    const QString filter = m_filter->text();
    if (!filter.isEmpty()) {
        QString description;
        if (ObjectMatch::MatchObject(m_doc, n, filter, description))
            m_info->setText(description);
    } else if (known) {
        m_info->setText(m_doc.Objects[n].text);
    }
    if (!known || !m_view.iconExists(n))
        return;

    // The icon as shown: at another icon size its corner is not the stored
    // one.
    const QRectF shown = m_view.iconRect(n);
    m_view.Enlarge(shown.left(), shown.top());
    // After centring, so that its thumbnail opens on the part in view.
    // A hidden icon cannot show a ring or a thumbnail, yet its object's
    // commands apply.
    if (choose && m_view.iconShown(n))
        m_view.chooseIcon(n);
    else if (choose)
        m_doc.ActiveObject = n;
    if (Prop) {
        m_doc.ActiveObject = n;
        m_editor.ObjProperties(n);
    }
    if (!m_view.iconExists(n))
        return;
    const QPointF centre = m_view.iconRect(n).center();
    m_view.Blink(centre.x(), centre.y(), 5);
}

} // namespace moravel
