// SPDX-License-Identifier: GPL-3.0-or-later
// ObjProp: the "Object Properties" dialog of one object (type, title, contacts, link, pictures).
#include "objprop.h"

#include "captionwidth.h"
#include "objectfolders.h"
#include "objectpropertyrules.h"

#include "document/citydata.h"
#include "document/textfields.h"
#include "platform/platform.h"
#include "platform/fontsize.h"
#include "platform/taborder.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace moravel {

namespace {

// Enter presses the button that has the focus, else OK.
QPushButton *button(const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setAutoDefault(true);
    return b;
}

} // namespace

ObjProp::ObjProp(CityData &data, Platform &platform, QWidget *parent)
    : QDialog(parent, Qt::Tool), m_data(data), m_platform(platform)
{
    setWindowTitle(QStringLiteral("Object Properties"));
    setModal(true);

    m_iconPreview = new QLabel(this);
    m_iconPreview->setFixedSize(32, 32);
    m_iconPreview->setAlignment(Qt::AlignCenter);
    m_tag = new QComboBox(this);
    m_tag->setObjectName(QStringLiteral("tag"));
    m_tag->setEditable(true);
    // Text typed by the user must not become a row: tagChosen() turns a row number into a type
    // number, so the rows have to match the type list one for one.
    m_tag->setInsertPolicy(QComboBox::NoInsert);
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The minimum size hint is the lower bound, so a small font cannot make the box shorter than
    // the widget can be drawn.
    m_description->setFixedHeight(
        std::max(FontSize::textArea(*m_description, 0, 4).height(), m_description->minimumSizeHint().height()));
    // Tab moves on, as in every other box; a tab is never part of the text.
    m_description->setTabChangesFocus(true);
    m_contacts = new QLineEdit(this);
    m_contacts->setObjectName(QStringLiteral("contacts"));
    m_units = button(QStringLiteral("UNITS"), this);
    QFont bold = m_units->font();
    bold.setBold(true);
    m_units->setFont(bold);
    m_related = new QLineEdit(this);
    m_related->setObjectName(QStringLiteral("related"));
    auto *browseButton = button(QStringLiteral("browse"), this);

    auto *imagesFrame = new QGroupBox(QStringLiteral("Images"), this);
    m_images = new QListWidget(imagesFrame);
    m_images->setObjectName(QStringLiteral("images"));
    auto *deleteButton = button(QStringLiteral("delete"), imagesFrame);
    auto *addButton = button(QStringLiteral("Add..."), imagesFrame);
    m_thumbPreview = new QLabel(imagesFrame);
    m_thumbPreview->setFrameShape(QFrame::Box);
    // Pictures are stretched to fill the fixed label without keeping their proportions, so a
    // square one looks wider than it is.
    m_thumbPreview->setScaledContents(true);
    m_thumbPreview->setFixedSize(120, 90);
    m_thumbnail = new QComboBox(imagesFrame);
    m_thumbnail->setObjectName(QStringLiteral("thumbnail"));
    m_thumbnail->setEditable(true);
    m_thumbnail->setInsertPolicy(QComboBox::NoInsert);
    auto *frameLayout = new QGridLayout(imagesFrame);
    frameLayout->addWidget(m_images, 0, 0, 3, 1);
    frameLayout->addWidget(deleteButton, 3, 0);
    frameLayout->addWidget(addButton, 4, 0);
    frameLayout->addWidget(new QLabel(QStringLiteral("Thumnbnail "), imagesFrame), 0, 1);
    frameLayout->addWidget(m_thumbPreview, 1, 1);
    frameLayout->addWidget(m_thumbnail, 2, 1);

    m_special = new QCheckBox(QStringLiteral("This object is special"), this);
    auto *okButton = button(QStringLiteral("OK"), this);
    okButton->setDefault(true);
    auto *closeButton = button(QStringLiteral("Close"), this);

    auto *layout = new QVBoxLayout(this);
    auto *tagRow = new QHBoxLayout;
    tagRow->addWidget(m_iconPreview);
    tagRow->addWidget(new QLabel(QStringLiteral("Tag"), this));
    tagRow->addWidget(m_tag, 1);
    layout->addLayout(tagRow);
    layout->addWidget(new QLabel(QStringLiteral("Title"), this));
    layout->addWidget(m_title);
    layout->addWidget(new QLabel(QStringLiteral("Description"), this));
    layout->addWidget(m_description);
    layout->addWidget(new QLabel(QStringLiteral("Contacts"), this));
    auto *contactsRow = new QHBoxLayout;
    contactsRow->addWidget(m_contacts, 1);
    contactsRow->addWidget(m_units);
    layout->addLayout(contactsRow);
    layout->addWidget(new QLabel(QStringLiteral("Related URL / File"), this));
    auto *relatedRow = new QHBoxLayout;
    relatedRow->addWidget(m_related, 1);
    relatedRow->addWidget(browseButton);
    layout->addLayout(relatedRow);
    layout->addWidget(imagesFrame);
    layout->addWidget(m_special);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    layout->addSpacerItem(captionSpacer(*this));
    // The dialog keeps to its layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // activated is emitted for a choice made by the user and not for changes made by code, so
    // filling the boxes in prepare() and fillThumbnailList() does not run these slots.
    connect(m_tag, &QComboBox::activated, this, &ObjProp::tagChosen);
    connect(m_thumbnail, &QComboBox::activated, this, &ObjProp::thumbnailChosen);
    connect(m_images, &QListWidget::itemClicked, this, &ObjProp::imageChosen);
    connect(addButton, &QPushButton::clicked, this, &ObjProp::addImage);
    connect(deleteButton, &QPushButton::clicked, this, &ObjProp::deleteImage);
    connect(browseButton, &QPushButton::clicked, this, &ObjProp::browse);
    connect(m_units, &QPushButton::clicked, this, &ObjProp::unitsClicked);
    connect(okButton, &QPushButton::clicked, this, &ObjProp::okClicked);
    connect(closeButton, &QPushButton::clicked, this, &ObjProp::closeClicked);
    // An editable combo box and its line edit are separate objects, and either may get the focus
    // event, so eventFilter() watches both.
    m_thumbnail->installEventFilter(this);
    m_thumbnail->lineEdit()->installEventFilter(this);
    m_images->installEventFilter(this);
    // Comes last, when all the widgets are in their layouts.
    orderTabsByLayout(*this);
}

void ObjProp::prepare(int index, const ObjectDraft &draft)
{
    m_index = index;
    // Until okClicked() accepts the input, every way of leaving the dialog counts as cancelled.
    m_cancelC = true;

    m_tag->clear();
    // Row 0 holds type 1, row 1 holds type 2 and so on. tagChosen() relies on this order.
    for (int t = 1; t <= m_data.ObjectTypes.upper(); ++t)
        m_tag->addItem(m_data.ObjectTypes[t].ObjName);
    // Adding rows to an empty box selects the first one. The selection is dropped before the
    // draft's tag is put in, because dropping it clears the text. The tag need not be one of the
    // listed types.
    m_tag->setCurrentIndex(-1);
    m_tag->setEditText(draft.tag);

    // The path is kept even when the picture cannot be loaded, so OK hands it back unchanged
    // unless another type's icon replaces it.
    m_iconPicture = draft.iconPicture;
    QPixmap icon;
    if (icon.load(draft.iconPicture))
        m_iconPreview->setPixmap(icon);
    else
        m_iconPreview->clear();

    m_title->setText(draft.title);
    m_description->setPlainText(draft.description);
    m_contacts->setText(draft.telephone);
    m_related->setText(draft.html);
    m_special->setChecked(draft.special);
    m_images->clear();
    m_images->addItems(draft.images);

    // The refill puts back the text that was in the box, here still that of the object shown
    // before, so the draft's thumbnail has to be set after it.
    fillThumbnailList();
    m_thumbnail->setCurrentIndex(-1);
    m_thumbnail->setEditText(draft.thumbnail);
    // showThumbnail() keeps the old picture when the new one cannot be read. Without this clear,
    // the preview of the previous object would stay on show.
    m_thumbPreview->clear();
    if (!draft.thumbnail.isEmpty())
        showThumbnail(ObjectFolders::thumbnails(m_data.AppFolder) + draft.thumbnail);

    // A new object has no number yet to ask units for. hideEvent() enables the button again.
    m_units->setEnabled(index != 0);
}

void ObjProp::fillThumbnailList()
{
    // Clearing the box empties its text, and adding rows would select the first file. The text is
    // saved here and put back at the end, so a refill does not lose what the user has typed, even
    // if it names no file in the folder.
    const QString text = m_thumbnail->currentText();
    m_thumbnail->clear();
    const QDir folder(ObjectFolders::thumbnails(m_data.AppFolder));
    // QDir compares name filters without regard to case unless told otherwise, so "A.JPG" is
    // listed as well. The order is whatever the file system gives.
    m_thumbnail->addItems(folder.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Unsorted));
    m_thumbnail->setCurrentIndex(-1);
    m_thumbnail->setEditText(text);
}

void ObjProp::activated()
{
    m_platform.KeepOnTop(this, true);
    // Reading the folder again on each activation brings in pictures that were put there while
    // another window was in use.
    fillThumbnailList();
}

bool ObjProp::event(QEvent *event)
{
    // Opening the dialog can bring both events, so activated() may run twice in a row. The second
    // refill keeps the text just as the first did.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
        activated();
    return QDialog::event(event);
}

bool ObjProp::eventFilter(QObject *watched, QEvent *event)
{
    // The image list and the thumbnail box share one preview, and the one that gets the focus
    // decides what it shows. This also covers moving by Tab, where no row is clicked or chosen.
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_images)
            imageChosen();
        else if (watched == m_thumbnail || watched == m_thumbnail->lineEdit())
            thumbnailChosen();
    }
    // The event is passed on rather than swallowed, so the widget still gets its focus.
    return QDialog::eventFilter(watched, event);
}

void ObjProp::showThumbnail(const QString &path)
{
    // An unreadable picture leaves the preview as it is.
    QPixmap picture;
    // isFile() turns away folders and other things that are not regular files before the load is
    // tried.
    if (QFileInfo(path).isFile() && picture.load(path))
        m_thumbPreview->setPixmap(picture);
}

void ObjProp::tagChosen(int row)
{
    if (!m_data.ObjectTypes.has(row + 1))
        return;
    const QString path = ObjectFolders::icons(m_data.AppFolder) + m_data.ObjectTypes[row + 1].ObjIcon;
    QPixmap icon;
    // The preview and the stored path change together. If the type's icon cannot be read, both
    // stay as they were, so OK does not return a picture the user has not seen.
    if (icon.load(path)) {
        m_iconPreview->setPixmap(icon);
        m_iconPicture = path;
    }
}

void ObjProp::thumbnailChosen()
{
    const QString name = m_thumbnail->currentText();
    if (!name.isEmpty())
        showThumbnail(ObjectFolders::thumbnails(m_data.AppFolder) + name);
}

void ObjProp::imageChosen()
{
    // There may be no current row, for instance when an empty list gets the focus.
    const QListWidgetItem *item = m_images->currentItem();
    if (item && !item->text().isEmpty())
        showThumbnail(ObjectFolders::images(m_data.AppFolder) + item->text());
}

QStringList ObjProp::imageNames() const
{
    QStringList names;
    for (int r = 0; r < m_images->count(); ++r)
        names << m_images->item(r)->text();
    return names;
}

void ObjProp::addImage()
{
    m_platform.setInitialFolder(ObjectFolders::images(m_data.AppFolder));
    const QString chosen = m_platform.ChooseOpenFile(QStringLiteral("JPG files|*.jpg|GIF files|*.gif"),
                                                     QStringLiteral("Adding images related with ") + m_title->text());
    // A cancelled choice is empty and skips the name check. It still goes to addPhotograph()
    // below, and a row is added just when that answers Added.
    if (!chosen.isEmpty()) {
        // The bare file name is checked, without its folder, because that is what the list holds.
        // A refused name returns before addPhotograph() is called.
        const QString why = TextFields::refusal(TextFields::ObjectImage, QFileInfo(chosen).fileName());
        if (!why.isEmpty()) {
            m_platform.message(why, Platform::Buttons::Ok, Platform::Icon::Exclamation);
            return;
        }
    }
    QStringList names = imageNames();
    // `names` starts as a copy of the rows. On Added the new name is its last entry, so the widget
    // gains one row and keeps its selection.
    if (ObjectPropertyRules::addPhotograph(m_data.AppFolder, chosen, names) == ObjectPropertyRules::PhotoResult::Added)
        m_images->addItem(names.last());
}

void ObjProp::deleteImage()
{
    const int row = m_images->currentRow();
    if (row < 0)
        return;
    // takeItem() hands the item over to the caller, so it must be deleted here. Only the row goes;
    // the picture file is not touched.
    delete m_images->takeItem(row);
    // The selection moves to the row above: after deleting row 3, row 2 is current. After deleting
    // row 0, the row that moved up into its place is.
    if (m_images->count() > 0)
        m_images->setCurrentRow(qMax(0, row - 1));
}

void ObjProp::browse()
{
    const QString chosen = m_platform.ChooseOpenFile(QStringLiteral("All Files (*.*)|*.*"), QStringLiteral("Related File"));
    // Cancelling keeps the link there was.
    if (!chosen.isEmpty())
        m_related->setText(ObjectPropertyRules::relatedLink(m_data.AppFolder, chosen));
}

void ObjProp::unitsClicked()
{
    // The button is disabled for a new object, but the slot is public and can be called directly,
    // so the number is tested here too.
    if (m_index != 0)
        emit unitsRequested(m_index);
}

void ObjProp::okClicked()
{
    // Both checks come before m_result is written. A refusal leaves the dialog open with the typed
    // values in place, and m_cancelC stays true.
    if (!ObjectPropertyRules::checkTitle(m_data, m_platform, m_title->text(), m_index))
        return;
    ObjectDraft typed;
    typed.iconPicture = m_iconPicture;
    typed.html = m_related->text();
    typed.tag = m_tag->currentText();
    typed.description = ObjectPropertyRules::storedDescription(m_description->toPlainText());
    typed.title = m_title->text();
    typed.telephone = m_contacts->text();
    typed.thumbnail = m_thumbnail->currentText();
    typed.images = imageNames();
    typed.special = m_special->isChecked();
    if (!ObjectPropertyRules::checkTexts(m_platform, typed))
        return;
    // The result and the flag must be set before hide(), because hiding ends the modal loop and
    // the caller then reads both.
    m_result = typed;
    m_cancelC = false;
    hide();
}

void ObjProp::closeClicked()
{
    m_cancelC = true;
    hide();
}

void ObjProp::reject()
{
    // QDialog calls reject() for the Escape key, so Escape acts like the Close button.
    closeClicked();
}

void ObjProp::closeEvent(QCloseEvent *event)
{
    // This is the way out through the window frame. OK and Close just hide the dialog, which sends
    // no close event, so an accepted result is not turned into a cancelled one here.
    m_cancelC = true;
    QDialog::closeEvent(event);
}

void ObjProp::hideEvent(QHideEvent *event)
{
    // Disabled only while a new object is being made.
    m_units->setEnabled(true);
    QDialog::hideEvent(event);
}

} // namespace moravel
