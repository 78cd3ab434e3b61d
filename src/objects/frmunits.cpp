// SPDX-License-Identifier: GPL-3.0-or-later
// frmUnits: the "Units" dialog, the units housed in one object.
#include "frmunits.h"

#include "frmunit.h"
#include "platform/modalrunner.h"
#include "unitrules.h"

#include "document/citydata.h"
#include "platform/platform.h"
#include "platform/fontsize.h"

#include <QEvent>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>

namespace moravel {

// Lists the titles of one object's units and opens the unit dialog for the one added or chosen.
// The caller sets the object with setIndex and then calls UpdateList, since setIndex alone leaves
// the old rows standing. Add and Show both store the unit number and go through showUnit, which
// fills the dialog, runs it modally and rebuilds the list. Remove changes the data directly and
// commits the step itself.
frmUnits::frmUnits(CityData &data, Platform &platform, ModalRunner &modal, QWidget *parent)
    : QDialog(parent, Qt::Tool), m_data(data), m_platform(platform), m_modal(modal)
{
    setWindowTitle(QStringLiteral("Units"));
    setModal(true);

    m_list = new QListWidget(this);
    auto *grid = new QGridLayout(this);
    grid->addWidget(m_list, 0, 0, 1, 4);
    const char *captions[] = {"Add", "Show", "Remove", "Close"};
    // Runs parallel to the captions: entry i handles button i, so both arrays must keep the same
    // order and length.
    void (frmUnits::*handlers[])() = {&frmUnits::addClicked, &frmUnits::showClicked, &frmUnits::removeClicked,
                                   &frmUnits::closeClicked};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(QString::fromLatin1(captions[i]), this);
        // Enter shows the unit chosen in the list, as a double-click does.
        b->setDefault(handlers[i] == &frmUnits::showClicked);
        grid->addWidget(b, 1, i);
        connect(b, &QPushButton::clicked, this, handlers[i]);
    }
    m_list->setMinimumSize(FontSize::textArea(*m_list, 40, 11));
    FontSize::fixToLayout(*this);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &frmUnits::showClicked);
}

frmUnit *frmUnits::unitDialog()
{
    // The dialog is a child of this window and goes with it; the QPointer turns null if it is
    // destroyed earlier, and the next call then makes a new one.
    if (!m_unit)
        m_unit = new frmUnit(m_data, m_platform, this);
    return m_unit;
}

void frmUnits::UpdateList()
{
    m_list->clear();
    // The list is already cleared here, so object 0 or a missing one shows as an empty list.
    if (m_index == 0 || !m_data.Objects.has(m_index))
        return;
    const OneBased<Unit> &units = m_data.Objects[m_index].units;
    for (int u = 1; u <= units.upper(); ++u)
        m_list->addItem(units[u].u_title);
}

int frmUnits::currentUnit() const
{
    const QListWidgetItem *item = m_list->currentItem();
    // The unit is looked up by the title in the row; 0 stands for no current row, and the callers
    // then do nothing.
    return item ? UnitRules::UnitByTitle(m_data, m_index, item->text()) : 0;
}

void frmUnits::showUnit()
{
    frmUnit *dialog = unitDialog();
    dialog->setUnit(m_index, m_uIndex);
    dialog->UpdateFields();
    m_modal.run(*dialog);
    // Rebuilt after the dialog has run, so that a title saved there appears in the list.
    UpdateList();
}

void frmUnits::addClicked()
{
    const int added = UnitRules::AddUnit(m_data, m_platform, m_index);
    if (added == 0)
        return;
    // The new unit stays, empty, when its dialog is closed; a unit without a
    // title is not written to the file.
    m_uIndex = added;
    showUnit();
}

void frmUnits::showClicked()
{
    const int u = currentUnit();
    if (u == 0)
        return;
    m_uIndex = u;
    showUnit();
}

void frmUnits::removeClicked()
{
    const int u = currentUnit();
    if (u == 0)
        return;
    m_uIndex = u;
    // Copied before the removal because the step name needs it, and UpdateList deletes the list
    // items.
    const QString title = m_list->currentItem()->text();
    UnitRules::RemoveUnit(m_data, m_index, u);
    m_data.CommitChange(QStringLiteral("Delete Unit \"%1\"").arg(title));
    UpdateList();
}

void frmUnits::closeClicked()
{
    hide();
}

bool frmUnits::event(QEvent *event)
{
    // On top again whenever it becomes active, not only when first shown.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
        m_platform.KeepOnTop(this, true);
    return QDialog::event(event);
}

} // namespace moravel
