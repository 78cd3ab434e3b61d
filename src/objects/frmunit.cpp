// SPDX-License-Identifier: GPL-3.0-or-later
// frmUnit: the "Unit Properties" dialog of one unit housed in an object.
#include "frmunit.h"

#include "captionwidth.h"
#include "unitrules.h"

#include "platform/platform.h"
#include "platform/taborder.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace moravel {

// Shows the five text fields of one unit and writes them back on Save. The caller first gives the
// object and unit numbers to setUnit, then calls UpdateFields to fill the boxes, and only then
// shows the dialog. Without the second call the boxes would keep the previous unit's text, and
// Save would store it under the new numbers. Both buttons merely hide the window, so one dialog
// can serve many units in turn.
frmUnit::frmUnit(CityData &data, Platform &platform, QWidget *parent)
    : QDialog(parent, Qt::Tool), m_data(data), m_platform(platform)
{
    setWindowTitle(QStringLiteral("Unit Properties"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    // Each call appends a caption and its box to the column, so the order of the calls below is
    // the order on screen.
    const auto addBox = [&](const char *name, const QString &label, bool bold) {
        auto *caption = new QLabel(label, this);
        if (bold) {
            QFont f = caption->font();
            f.setBold(true);
            caption->setFont(f);
        }
        auto *box = new QLineEdit(this);
        box->setObjectName(QLatin1String(name));
        caption->setBuddy(box);
        layout->addWidget(caption);
        layout->addWidget(box);
        return box;
    };
    m_title = addBox("title", QStringLiteral("Unit title"), true);
    m_appt = addBox("appt", QStringLiteral("Appartment / Section"), false);
    m_tel = addBox("tel", QStringLiteral("Telephones"), false);
    m_email = addBox("email", QStringLiteral("E-mails"), false);
    m_fax = addBox("fax", QStringLiteral("Faxes"), false);
    // Wide enough for an e-mail address as people have them; the other
    // boxes take the same width.
    m_email->setMinimumWidth(m_email->fontMetrics().horizontalAdvance(
                                 QStringLiteral("firstname.lastname@organisation.example"))
                             + 2 * m_email->fontMetrics().averageCharWidth());

    auto *save = new QPushButton(QStringLiteral("Save"), this);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    save->setDefault(true);  // Enter; Escape closes
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    layout->addSpacerItem(captionSpacer(*this));
    // The window keeps to its layout's size hint, so the minimum width of the e-mail box also sets
    // the width of the dialog.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(save, &QPushButton::clicked, this, &frmUnit::saveClicked);
    connect(close, &QPushButton::clicked, this, &frmUnit::closeClicked);
    // Runs last, when the boxes and buttons are already in the layout it reads.
    orderTabsByLayout(*this);
}

void frmUnit::setUnit(int index, int unitIndex)
{
    m_index = index;
    m_uIndex = unitIndex;
}

void frmUnit::UpdateFields()
{
    // Numbers start at 1; a 0 in either means no unit, and then the data is not looked up at all.
    const Unit *unit = m_index != 0 && m_uIndex != 0 ? UnitRules::unitAt(m_data, m_index, m_uIndex) : nullptr;
    const Unit empty;
    const Unit &u = unit ? *unit : empty;
    m_title->setText(u.u_title);
    m_appt->setText(u.u_appt);
    m_tel->setText(u.u_tel);
    m_email->setText(u.u_email);
    m_fax->setText(u.u_fax);
}

void frmUnit::saveClicked()
{
    Unit fields;
    fields.u_title = m_title->text();
    fields.u_appt = m_appt->text();
    fields.u_tel = m_tel->text();
    fields.u_email = m_email->text();
    fields.u_fax = m_fax->text();
    // When SaveUnit returns false the dialog stays open with the typed text still in its boxes.
    if (UnitRules::SaveUnit(m_data, m_platform, m_index, m_uIndex, fields))
        hide();
}

void frmUnit::closeClicked()
{
    hide();
}

bool frmUnit::event(QEvent *event)
{
    // On top again whenever it becomes active, not only when first shown.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
        m_platform.KeepOnTop(this, true);
    return QDialog::event(event);
}

} // namespace moravel
