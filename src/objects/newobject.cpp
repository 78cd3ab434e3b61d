// SPDX-License-Identifier: GPL-3.0-or-later
// NewObject: the small dialog that names an object type and picks its icon.
#include "newobject.h"

#include "captionwidth.h"
#include "objectfolders.h"
#include "objecttyperules.h"
#include "platform/taborder.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace moravel {

NewObject::NewObject(const QString &appFolder, const ObjectTypeRules &rules, QWidget *parent)
    : QDialog(parent, Qt::Tool), m_appFolder(appFolder), m_rules(rules)
{
    setWindowTitle(QStringLiteral("Object Type"));
    setModal(true);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("name"));
    // A framed 32 x 32 place, so that an empty preview still shows where the
    // chosen icon will appear.
    m_preview = new QLabel(this);
    m_preview->setFrameShape(QFrame::Box);
    m_preview->setFrameShadow(QFrame::Sunken);
    m_preview->setFixedSize(QSize(32, 32) + QSize(2, 2) * m_preview->frameWidth());
    m_preview->setAlignment(Qt::AlignCenter);
    m_icon = new QComboBox(this);
    m_icon->setObjectName(QStringLiteral("icon"));
    m_icon->setEditable(true);
    m_icon->setInsertPolicy(QComboBox::NoInsert);
    // Its label, inside the box while it is empty.
    m_icon->lineEdit()->setPlaceholderText(QStringLiteral("icon file"));
    m_icon->setToolTip(QStringLiteral("The icon file, from the icons folder"));
    m_icon->setAccessibleName(QStringLiteral("Icon"));
    m_icon->setMinimumContentsLength(16);
    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    ok->setDefault(true);  // Enter; Escape cancels

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Tag"), this), 0, 0, 1, 2);
    grid->addWidget(m_name, 1, 0, 1, 2);
    grid->addWidget(m_preview, 2, 0);
    grid->addWidget(m_icon, 2, 1);
    grid->addWidget(ok, 3, 0);
    grid->addWidget(cancel, 3, 1);
    grid->addItem(captionSpacer(*this), 4, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok, &QPushButton::clicked, this, &NewObject::okClicked);
    connect(cancel, &QPushButton::clicked, this, &NewObject::cancelClicked);
    connect(m_icon, &QComboBox::activated, this, &NewObject::iconChosen);

    fillIconList();
    orderTabsByLayout(*this);
}

void NewObject::fillIconList()
{
    m_icon->clear();
    const QDir folder(ObjectFolders::icons(m_appFolder));
    // The GIF icons first, then the ICO ones, each in the folder's own order.
    for (const char *pattern : {"*.gif", "*.ico"})
        m_icon->addItems(folder.entryList({QString::fromLatin1(pattern)}, QDir::Files, QDir::Unsorted));
}

void NewObject::prepare(const QString &name, const QString &iconFile, int editedType)
{
    if (m_closedByBox) {
        // Closed by its close box: a new dialog reads the folder again.
        fillIconList();
        m_closedByBox = false;
    }
    m_name->setText(name);
    // Deselecting the row also blanks the edit text, so the file name has to be written
    // afterwards. Filling an empty list selects its first row, which this undoes as well.
    m_icon->setCurrentIndex(-1);
    m_icon->setEditText(iconFile);
    m_preview->clear();
    if (!iconFile.isEmpty())
        loadPreview(iconFile);
    m_eInd = editedType;
    // Leaving by any way but "Ok" is a cancel.
    m_cancelError = true;
}

void NewObject::loadPreview(const QString &iconFile)
{
    QPixmap picture;
    // A failed load keeps the preview as it was; prepare() clears it beforehand. Small pictures
    // are enlarged too: 16 x 16 becomes 32 x 32, while 64 x 32 becomes 32 x 16.
    if (picture.load(ObjectFolders::icons(m_appFolder) + iconFile))
        m_preview->setPixmap(picture.scaled(m_preview->contentsRect().size(), Qt::KeepAspectRatio));
}

void NewObject::iconChosen(int row)
{
    if (row >= 0)
        loadPreview(m_icon->itemText(row));
}

void NewObject::okClicked()
{
    const QString name = m_name->text();
    const QString icon = m_icon->currentText();
    // The rules see the untrimmed text and the edited type's number. On refusal the dialog stays
    // open with the cancelled flag still set.
    if (!m_rules.acceptTypeDialog(name, icon, m_eInd))
        return;
    m_oFilename = icon.trimmed();
    m_oTag = name.trimmed();
    m_cancelError = false;
    hide();
}

void NewObject::cancelClicked()
{
    m_cancelError = true;
    hide();
}

// Escape arrives here, so it hides the dialog exactly as "Cancel" does and does not cause the icon
// list to be reread.
void NewObject::reject()
{
    cancelClicked();
}

void NewObject::closeEvent(QCloseEvent *event)
{
    m_cancelError = true;
    m_closedByBox = true;
    // While the dialog is visible, Qt's handler calls reject(), which does the hiding.
    QDialog::closeEvent(event);
}

} // namespace moravel
