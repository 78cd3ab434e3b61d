// SPDX-License-Identifier: GPL-3.0-or-later
// frmAddEvent: the dialog that adds or edits one event.
#include "frmaddevent.h"

#include "eventdates.h"
#include "eventrules.h"

#include "document/citydata.h"
#include "document/textfields.h"
#include "platform/platform.h"
#include "platform/taborder.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStringListModel>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace moravel {

namespace {

// Runs the modal dialog in which one event is added or edited. The constructor builds the boxes
// once; every showing that the program itself starts goes through activate(), which copies the
// shared CityEvent buffer into them. An accepted "Add" copies the boxes back, while every other
// way out leaves the buffer alone. m_cancel is true from the start of a showing and turns false
// only after the buffer is written, so a caller fills the buffer, shows the dialog, then asks
// CancelEventEdit() before reading. The date travels as a day count, split over five boxes and put
// together again on "Add".
QStringList numbers(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out.append(QString::number(i));
    return out;
}

// An editable drop-down box of a fixed width: its width never depends on
// its entries (the Place list may hold thousands), and typing adds none.
QComboBox *dropDown(QWidget *parent, const QString &name, int characters, const QStringList &items = {})
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(characters);
    box->addItems(items);
    return box;
}

// A box and the caption above it.
QWidget *captioned(QWidget *parent, const QString &caption, QWidget *box)
{
    auto *cell = new QWidget(parent);
    auto *layout = new QVBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(new QLabel(caption, cell));
    layout->addWidget(box);
    return cell;
}

// For empty text, letters or a number too large for int, *ok is false and the result is 0. Callers
// must test ok, since 0 is also a valid hour and minute.
int wholeNumber(const QString &text, bool *ok)
{
    return text.trimmed().toInt(ok);
}

} // namespace

// The document, the platform and the buffer are held by reference, so all three must outlive the
// dialog.
frmAddEvent::frmAddEvent(const CityData &doc, Platform &platform, CityEvent &buffer, QWidget *parent)
    : QDialog(parent, Qt::Tool), m_doc(doc), m_platform(platform), m_buffer(buffer)
{
    setObjectName(QStringLiteral("frmAddEvent"));
    setModal(true);
    // Everything sits in this inner widget, which keeps its full size while the window around it
    // is shortened to cut off the "Advanced" frame.
    m_body = new QWidget(this);

    // Frame "Event".
    m_eventFrame = new QGroupBox(QStringLiteral("Event"), m_body);
    m_eventFrame->setObjectName(QStringLiteral("Frame1"));
    m_title = new QLineEdit(m_eventFrame);
    m_title->setObjectName(QStringLiteral("txtTitle"));
    m_focalPoint = new QLineEdit(m_eventFrame);
    m_focalPoint->setObjectName(QStringLiteral("txtFocalPoint"));
    m_description = new QLineEdit(m_eventFrame);
    m_description->setObjectName(QStringLiteral("txtDescription"));
    m_now = new QRadioButton(QStringLiteral("Now"), m_eventFrame);
    m_now->setObjectName(QStringLiteral("optNow"));
    m_otherDate = new QRadioButton(QStringLiteral("Set Other Date"), m_eventFrame);
    m_otherDate->setObjectName(QStringLiteral("optOtherDate"));
    // Radio buttons with the same parent exclude each other, so from here on exactly one of the
    // two is checked.
    m_otherDate->setChecked(true);
    m_place = dropDown(m_eventFrame, QStringLiteral("cmbPlace"), 24);
    // fillPlaces() casts the box's model to this type, so the two must change together. The box
    // owns the model.
    m_place->setModel(new QStringListModel(m_place));
    {
        auto *grid = new QGridLayout(m_eventFrame);
        grid->addWidget(new QLabel(QStringLiteral("Title"), m_eventFrame), 0, 0);
        grid->addWidget(m_title, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Focal Point"), m_eventFrame), 0, 2);
        grid->addWidget(m_focalPoint, 0, 3);
        grid->addWidget(new QLabel(QStringLiteral("Description"), m_eventFrame), 1, 0);
        grid->addWidget(m_description, 1, 1, 1, 3);
        auto *when = new QHBoxLayout;
        when->addWidget(m_now);
        when->addWidget(m_otherDate);
        when->addStretch();
        grid->addLayout(when, 2, 0, 1, 2);
        grid->addWidget(new QLabel(QStringLiteral("Place"), m_eventFrame), 2, 2);
        grid->addWidget(m_place, 2, 3);
    }

    // Frame "Other Date".
    m_dateFrame = new QGroupBox(QStringLiteral("Other Date"), m_body);
    m_dateFrame->setObjectName(QStringLiteral("Frame2"));
    m_day = dropDown(m_dateFrame, QStringLiteral("cmbDay"), 3, numbers(1, 31));
    m_month = dropDown(m_dateFrame, QStringLiteral("cmbMonth"), 10, EventRules::monthNames());
    // The list only offers these years; others can be typed, and readDateBoxes() accepts 100 to
    // 9999.
    m_year = dropDown(m_dateFrame, QStringLiteral("cmbYear"), 5, numbers(2000, 2050));
    m_hour = dropDown(m_dateFrame, QStringLiteral("cmbHour"), 3, numbers(0, 23));
    m_minute = dropDown(m_dateFrame, QStringLiteral("cmbMinute"), 3, numbers(0, 59));
    {
        auto *row = new QHBoxLayout(m_dateFrame);
        row->addWidget(captioned(m_dateFrame, QStringLiteral("Day"), m_day));
        row->addWidget(captioned(m_dateFrame, QStringLiteral("Month"), m_month));
        row->addWidget(captioned(m_dateFrame, QStringLiteral("Year"), m_year));
        row->addWidget(captioned(m_dateFrame, QStringLiteral("Hour"), m_hour));
        row->addWidget(captioned(m_dateFrame, QStringLiteral("Minute"), m_minute));
    }

    // Frame "Advanced", below "Other Date" and in view only while ticked.
    m_advancedFrame = new QGroupBox(QStringLiteral("Advanced"), m_body);
    m_advancedFrame->setObjectName(QStringLiteral("Frame3"));
    // For these three boxes an entry's position is the number stored in the event, so the names
    // must stay in the order of their numbers.
    m_category = dropDown(m_advancedFrame, QStringLiteral("cmbCategory"), 11, EventRules::categoryNames());
    m_size = dropDown(m_advancedFrame, QStringLiteral("cmbSize"), 10, EventRules::sizeNames());
    m_mood = dropDown(m_advancedFrame, QStringLiteral("cmbMood"), 9, EventRules::moodNames());
    {
        auto *row = new QHBoxLayout(m_advancedFrame);
        row->addWidget(captioned(m_advancedFrame, QStringLiteral("Category"), m_category));
        row->addWidget(captioned(m_advancedFrame, QStringLiteral("Size"), m_size));
        row->addWidget(captioned(m_advancedFrame, QStringLiteral("Positive/Negative"), m_mood));
        row->addStretch();
    }
    // A hidden frame normally gives up its space. Keeping it holds the body at one size, so
    // ticking "Advanced" moves nothing and only the window's height changes.
    QSizePolicy keepPlace = m_advancedFrame->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_advancedFrame->setSizePolicy(keepPlace);

    // Below the frames: beside "Other Date", so both heights show them.
    m_advanced = new QCheckBox(QStringLiteral("Advanced"), m_body);
    m_advanced->setObjectName(QStringLiteral("chkAdvanced"));
    m_urgent = new QCheckBox(QStringLiteral("Urgent"), m_body);
    m_urgent->setObjectName(QStringLiteral("chkUrgent"));
    m_add = new QPushButton(QStringLiteral("Add"), m_body);
    m_add->setObjectName(QStringLiteral("cmdAdd"));
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), m_body);
    m_cancelButton->setObjectName(QStringLiteral("cmdCancel"));
    m_add->setDefault(true);
    // A focused auto-default button would take over the Enter key; without this, Enter on "Cancel"
    // would cancel instead of add.
    m_cancelButton->setAutoDefault(false);

    auto *side = new QVBoxLayout;
    side->addWidget(m_advanced);
    side->addWidget(m_urgent);
    side->addStretch();
    side->addWidget(m_add);
    side->addWidget(m_cancelButton);
    auto *grid = new QGridLayout(m_body);
    grid->addWidget(m_eventFrame, 0, 0, 1, 2);
    grid->addWidget(m_dateFrame, 1, 0);
    grid->addLayout(side, 1, 1);
    grid->addWidget(m_advancedFrame, 2, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    // The layout would otherwise be worked out only on showing. The fixed width below and
    // frameBottom() need real positions already now.
    grid->activate();
    m_body->adjustSize();
    m_body->move(0, 0);
    setFixedWidth(m_body->width());

    // clicked comes from the user or from click(), not from setChecked(), so code that sets a tick
    // or option itself must call the matching handler too.
    connect(m_add, &QPushButton::clicked, this, &frmAddEvent::cmdAdd_Click);
    connect(m_cancelButton, &QPushButton::clicked, this, &frmAddEvent::cmdCancel_Click);
    connect(m_advanced, &QCheckBox::clicked, this, &frmAddEvent::chkAdvanced_Click);
    connect(m_now, &QRadioButton::clicked, this, &frmAddEvent::optNow_Click);
    connect(m_otherDate, &QRadioButton::clicked, this, &frmAddEvent::optOtherDate_Click);

    // The boxes moved into captioned cells would otherwise come last.
    orderTabsByLayout(*this);

    // The date boxes start at the current moment.
    setDateBoxes(EventDates::dayCount(m_platform.now()));
    // No click has happened yet, so both handlers are called once to hide the "Advanced" frame,
    // set the first height and enable the date boxes.
    chkAdvanced_Click();
    optOtherDate_Click();
}

// The frame must lie inside this window, since mapTo() walks up through its parents. A frame 100
// high whose top is at 200 gives 300.
int frmAddEvent::frameBottom(const QWidget *frame) const
{
    return frame->mapTo(this, QPoint(0, frame->height())).y();
}

void frmAddEvent::chkAdvanced_Click()
{
    const bool on = m_advanced->isChecked();
    m_advancedFrame->setVisible(on);
    // The lowest visible frame closes the window: if "Other Date" ends at 220, the height without
    // the tick is 228.
    setFixedHeight(frameBottom(on ? m_advancedFrame : m_dateFrame) + BottomGap);
}

void frmAddEvent::optNow_Click()
{
    // Disabled boxes keep their text, so switching to "Now" and back loses no typed date.
    m_dateFrame->setEnabled(!m_now->isChecked());
}

void frmAddEvent::optOtherDate_Click()
{
    m_dateFrame->setEnabled(!m_now->isChecked());
}

// Sets the text, not the chosen entry, so a year outside the list still shows. Seconds have no
// box, and readDateBoxes() returns whole minutes.
void frmAddEvent::setDateBoxes(double dayCount)
{
    const QDate date = EventDates::dateOf(dayCount);
    const QTime time = EventDates::timeOf(dayCount);
    m_day->setEditText(QString::number(date.day()));
    m_month->setEditText(EventRules::MonthName(date.month()));
    m_year->setEditText(QString::number(date.year()));
    m_hour->setEditText(QString::number(time.hour()));
    m_minute->setEditText(QString::number(time.minute()));
}

void frmAddEvent::fillPlaces()
{
    // Every object with a title, sorted without regard to case. The folded
    // titles are made once; comparing them is far cheaper than comparing
    // the titles case-insensitively in every step of the sort.
    QStringList titles;
    QStringList keys;
    titles.reserve(m_doc.Objects.upper());
    keys.reserve(m_doc.Objects.upper());
    // Objects counts from 1, and upper() is its last number.
    for (int i = 1; i <= m_doc.Objects.upper(); ++i) {
        const QString &t = m_doc.Objects[i].text;
        if (t.trimmed().isEmpty())
            continue;
        // Both lists grow together, so one index means the same object in each. Equal titles are
        // all kept.
        titles.append(t);
        keys.append(t.toCaseFolded());
    }
    // Positions are sorted instead of titles, so each title stays with its key. "park", "Bank",
    // "bank" give the order 1, 2, 0 and the list "Bank", "bank", "park"; the stable sort keeps
    // equal keys in document order.
    QList<int> order(titles.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) { return keys.at(a) < keys.at(b); });
    QStringList sorted;
    sorted.reserve(titles.size());
    for (int i : std::as_const(order))
        sorted.append(titles.at(i));
    static_cast<QStringListModel *>(m_place->model())->setStringList(sorted);
}

void frmAddEvent::activate()
{
    // Set first, so that leaving in any way but an accepted "Add" counts as cancelled.
    m_cancel = true;
    m_title->setText(m_buffer.e_title);
    m_focalPoint->setText(m_buffer.e_focalpoint);
    m_description->setText(m_buffer.e_description);
    m_urgent->setChecked(m_buffer.e_urgent);
    setDateBoxes(m_buffer.e_date);
    // A value outside its table shows an empty box and stays unless an
    // entry is picked.
    m_category->setEditText(EventRules::CategoryName(m_buffer.e_category));
    m_size->setEditText(EventRules::SizeName(m_buffer.e_size));
    m_mood->setEditText(EventRules::MoodName(m_buffer.e_mood));
    fillPlaces();
    // Must follow fillPlaces(), because replacing the list resets the box and its text.
    m_place->setEditText(m_buffer.e_place);
    m_title->setFocus();
}

void frmAddEvent::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window returns; filling
    // the boxes then would wipe out what the user has typed.
    if (!event->spontaneous())
        activate();
}

// Works on the text, so typed values count as much as picked ones. On false, *dayCount is left
// untouched.
bool frmAddEvent::readDateBoxes(double *dayCount) const
{
    bool okDay = false, okYear = false, okHour = false, okMinute = false;
    const int day = wholeNumber(m_day->currentText(), &okDay);
    const int month = EventRules::monthFromText(m_month->currentText());
    const int year = wholeNumber(m_year->currentText(), &okYear);
    const int hour = wholeNumber(m_hour->currentText(), &okHour);
    const int minute = wholeNumber(m_minute->currentText(), &okMinute);
    // Month 0 means that the text named no month.
    if (!okDay || !month || !okYear || !okHour || !okMinute)
        return false;
    // The years a data file can hold.
    if (year < 100 || year > 9999 || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return false;
    const QDate date(year, month, day);
    // Refuses days the month lacks, such as 31 April or 29 February 2023, and also day 0 or below,
    // which is why the day has no range check above.
    if (!date.isValid())
        return false;
    *dayCount = EventDates::dayCount(date, QTime(hour, minute));
    return true;
}

void frmAddEvent::takeAdvanced(QComboBox *box, qint32 *field) const
{
    // Searches by text because setEditText() does not move the current index. Text equal to the
    // third entry stores 2; text that matches no entry exactly, case included, leaves the field as
    // it was.
    const int entry = box->findText(box->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry >= 0)
        *field = entry;
}

void frmAddEvent::cmdAdd_Click()
{
    acceptEvent();
}

// All checks come before the first write, so a refusal leaves the dialog open with its text and
// the buffer unchanged.
void frmAddEvent::acceptEvent()
{
    const QString title = m_title->text().trimmed();
    if (title.isEmpty()) {
        m_platform.message(titleMissingText(), Platform::Buttons::Ok, Platform::Icon::Exclamation);
        return;
    }
    double date = 0;
    // Read once, so the choice that decides whether the boxes are checked also decides which date
    // is stored.
    const bool otherDate = m_otherDate->isChecked();
    if (otherDate && !readDateBoxes(&date)) {
        m_platform.message(dateInvalidText(), Platform::Buttons::Ok, Platform::Icon::Exclamation);
        return;
    }
    // Checked as stored: trimmed.
    const QString why = TextFields::firstRefusal({
        {TextFields::EventTitle, title},
        {TextFields::EventFocalPoint, m_focalPoint->text().trimmed()},
        {TextFields::EventDescription, m_description->text().trimmed()},
        {TextFields::EventPlace, m_place->currentText().trimmed()},
    });
    if (!why.isEmpty()) {
        m_platform.message(why, Platform::Buttons::Ok, Platform::Icon::Exclamation);
        return;
    }
    m_buffer.e_title = title;
    m_title->clear();
    m_buffer.e_description = m_description->text().trimmed();
    m_description->clear();
    // Under "Now" the date boxes are ignored and the moment of this click is stored.
    m_buffer.e_date = otherDate ? date : EventDates::dayCount(m_platform.now());
    m_buffer.e_focalpoint = m_focalPoint->text().trimmed();
    m_focalPoint->clear();
    m_buffer.e_urgent = m_urgent->isChecked();
    m_buffer.e_place = m_place->currentText().trimmed();
    // Without the tick the buffer keeps the category, size and mood it came with.
    if (m_advanced->isChecked()) {
        takeAdvanced(m_category, &m_buffer.e_category);
        takeAdvanced(m_size, &m_buffer.e_size);
        takeAdvanced(m_mood, &m_buffer.e_mood);
    }
    // Set before hide(), so whoever is waiting for the dialog to close already sees the result.
    m_cancel = false;
    hide();
}

void frmAddEvent::cmdCancel_Click()
{
    m_cancel = true;
    hide();
}

// QDialog calls this for Escape, which therefore ends like a click on "Cancel".
void frmAddEvent::reject()
{
    cmdCancel_Click();
}

void frmAddEvent::closeEvent(QCloseEvent *event)
{
    m_cancel = true;
    // For a visible dialog the base class calls reject(), which hides it, and then lets the close
    // go ahead.
    QDialog::closeEvent(event);
}

} // namespace moravel
