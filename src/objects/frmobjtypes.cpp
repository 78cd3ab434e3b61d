// SPDX-License-Identifier: GPL-3.0-or-later
// frmObjTypes: the "Object Types" tool window, the types with a visibility mark each.
#include "frmobjtypes.h"

#include "platform/modalrunner.h"
#include "newobject.h"
#include "objecttyperules.h"

#include "document/citydata.h"
#include "platform/fontsize.h"
#include "platform/taborder.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QMenuBar>
#include <QVBoxLayout>

namespace moravel {

// Lists the object types with a check mark each and passes the user's changes on to
// ObjectTypeRules. Row r stands for type r + 1, so the rows must keep the order of CityData's
// types. The list is filled from CityData and refilled after a type is added, edited or deleted.
// While the code itself changes rows, m_filling keeps checkChanged() from reporting them as the
// user's clicks. The data, rules and modal runner are held by reference and must outlive the
// window.
frmObjTypes::frmObjTypes(CityData &data, ObjectTypeRules &rules, ModalRunner &modal, QWidget *parent)
    : QWidget(parent, Qt::Tool), m_data(data), m_rules(rules), m_modal(modal)
{
    setWindowTitle(QStringLiteral("Object Types"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *bar = new QMenuBar(this);
    QMenu *type = bar->addMenu(QStringLiteral("Type"));
    type->addAction(QStringLiteral("New"), this, &frmObjTypes::newType);
    type->addAction(QStringLiteral("Edit"), this, &frmObjTypes::editType);
    type->addAction(QStringLiteral("Delete"), this, &frmObjTypes::deleteType);
    QMenu *view = bar->addMenu(QStringLiteral("View"));
    view->addAction(QStringLiteral("Show All"), this, &frmObjTypes::showAll);
    view->addAction(QStringLiteral("Hide All"), this, &frmObjTypes::hideAll);

    m_list = new QListWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addWidget(m_list);
    m_list->setFixedSize(FontSize::textArea(*m_list, 30, 14));
    FontSize::fixToLayout(*this);

    connect(m_list, &QListWidget::itemChanged, this, &frmObjTypes::checkChanged);
    UpdateList();
    orderTabsByLayout(*this);
}

NewObject *frmObjTypes::typeDialog()
{
    // The QPointer turns null when the dialog is destroyed, so the next call makes a new one;
    // otherwise the same dialog is reused and prepare() sets it up each time.
    if (!m_dialog)
        m_dialog = new NewObject(m_data.AppFolder, m_rules, this);
    return m_dialog;
}

void frmObjTypes::UpdateList()
{
    // Each row is in the list as soon as it is constructed, so setting its flags and mark emits
    // itemChanged.
    m_filling = true;
    m_list->clear();
    for (int t = 1; t <= m_data.ObjectTypes.upper(); ++t) {
        auto *row = new QListWidgetItem(m_data.ObjectTypes[t].ObjName, m_list);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(m_data.ObjectTypes[t].ObjVisible ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}

void frmObjTypes::UpdateChecks()
{
    m_filling = true;
    // The rows may be out of step with the types for a while; a row without a type keeps its mark.
    for (int r = 0; r < m_list->count(); ++r)
        if (m_data.ObjectTypes.has(r + 1))
            m_list->item(r)->setCheckState(m_data.ObjectTypes[r + 1].ObjVisible ? Qt::Checked : Qt::Unchecked);
    m_filling = false;
}

QStringList frmObjTypes::rowTexts() const
{
    QStringList texts;
    for (int r = 0; r < m_list->count(); ++r)
        texts << m_list->item(r)->text();
    return texts;
}

QList<bool> frmObjTypes::rowChecks() const
{
    QList<bool> checks;
    for (int r = 0; r < m_list->count(); ++r)
        checks << (m_list->item(r)->checkState() == Qt::Checked);
    return checks;
}

void frmObjTypes::checkChanged(QListWidgetItem *item)
{
    if (m_filling || !item)
        return;
    m_rules.checkChanged(m_list->row(item), rowTexts(), rowChecks());
}

void frmObjTypes::setAllChecks(bool checked)
{
    // The rows change silently and the rules hear of it once, through setAllVisible(), instead of
    // once per row.
    m_filling = true;
    for (int r = 0; r < m_list->count(); ++r)
        m_list->item(r)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    // With no current row, Edit and Delete do nothing until a row is picked again.
    m_list->setCurrentRow(-1);
    m_filling = false;
    m_rules.setAllVisible(checked);
}

void frmObjTypes::showAll()
{
    setAllChecks(true);
}

void frmObjTypes::hideAll()
{
    setAllChecks(false);
}

void frmObjTypes::newType()
{
    NewObject *dialog = typeDialog();
    dialog->prepare(QString(), QString(), 0);
    m_modal.run(*dialog);
    // m_dialog is tested first: if the dialog was destroyed while it ran, `dialog` dangles and
    // must not be asked for anything.
    if (!m_dialog || dialog->CancelError())
        return;
    if (m_rules.NewType(dialog->oTag(), dialog->oFilename()))
        UpdateList();
}

void frmObjTypes::editType()
{
    const int row = m_list->currentRow();
    const int t = row + 1;
    // currentRow() is -1 when no row is current, which would make t 0, a number no row stands for.
    if (row < 0 || !m_data.ObjectTypes.has(t))
        return;
    NewObject *dialog = typeDialog();
    dialog->prepare(m_data.ObjectTypes[t].ObjName, m_data.ObjectTypes[t].ObjIcon, t);
    m_modal.run(*dialog);
    if (!m_dialog || dialog->CancelError())
        return;
    m_rules.EditType(t, dialog->oTag(), dialog->oFilename());
    UpdateList();
}

void frmObjTypes::deleteType()
{
    const int row = m_list->currentRow();
    // Without a current row, row + 1 would ask the rules to delete type 0.
    if (row < 0)
        return;
    if (m_rules.DeleteType(row + 1))
        UpdateList();
}

void frmObjTypes::closeEvent(QCloseEvent *event)
{
    // Sent before the base class handles the event, while the window still exists;
    // WA_DeleteOnClose destroys it after an accepted close, so directly connected receivers can
    // drop their pointers here.
    emit closed();
    QWidget::closeEvent(event);
}

} // namespace moravel
