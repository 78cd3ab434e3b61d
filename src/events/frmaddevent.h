// SPDX-License-Identifier: GPL-3.0-or-later
// frmAddEvent: the dialog that adds or edits one event.
#pragma once

#include "document/records.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace moravel {

class CityData;
class Platform;

// The event dialog: edits one event through the EventBuffer its caller
// fills before showing it and reads afterwards. Shown modally on top with a
// caption the caller sets; made on first use and hidden, not destroyed,
// between uses, so its lists, the "Now" / "Set Other Date" choice and the
// "Advanced" tick survive. CancelEventEdit tells the caller how it was left.
class frmAddEvent : public QDialog
{
    Q_OBJECT
public:
    frmAddEvent(const CityData &doc, Platform &platform, CityEvent &buffer, QWidget *parent = nullptr);

    // True after "Cancel" or the close box, false after an accepted "Add".
    bool CancelEventEdit() const { return m_cancel; }

    // The boxes, for the subsystem's tests.
    QLineEdit *titleBox() const { return m_title; }
    QLineEdit *focalPointBox() const { return m_focalPoint; }
    QLineEdit *descriptionBox() const { return m_description; }
    QRadioButton *nowOption() const { return m_now; }
    QRadioButton *otherDateOption() const { return m_otherDate; }
    QComboBox *placeBox() const { return m_place; }
    QComboBox *dayBox() const { return m_day; }
    QComboBox *monthBox() const { return m_month; }
    QComboBox *yearBox() const { return m_year; }
    QComboBox *hourBox() const { return m_hour; }
    QComboBox *minuteBox() const { return m_minute; }
    QComboBox *categoryBox() const { return m_category; }
    QComboBox *sizeBox() const { return m_size; }
    QComboBox *moodBox() const { return m_mood; }
    QCheckBox *advancedBox() const { return m_advanced; }
    QCheckBox *urgentBox() const { return m_urgent; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QGroupBox *eventFrame() const { return m_eventFrame; }
    QGroupBox *otherDateFrame() const { return m_dateFrame; }
    QGroupBox *advancedFrame() const { return m_advancedFrame; }

    // Where a frame's bottom edge lies in the window.
    int frameBottom(const QWidget *frame) const;
    // The window's bottom edge this far below the frame that closes it.
    static constexpr int BottomGap = 8;

    static QString titleMissingText() { return QStringLiteral("Please enter the title of the event"); }
    static QString dateInvalidText() { return QStringLiteral("Please enter a valid date and time of the event"); }

    // The moment the five date boxes name; false when they name none.
    bool readDateBoxes(double *dayCount) const;

public slots:
    void cmdAdd_Click();
    void cmdCancel_Click();
    void chkAdvanced_Click();
    void optNow_Click();
    void optOtherDate_Click();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void activate();
    // Checks the boxes, writes them into the buffer and hides.
    void acceptEvent();
    void fillPlaces();
    void setDateBoxes(double dayCount);
    void takeAdvanced(QComboBox *box, qint32 *field) const;

    const CityData &m_doc;
    Platform &m_platform;
    CityEvent &m_buffer;
    bool m_cancel = true;

    QWidget *m_body = nullptr;
    QGroupBox *m_eventFrame = nullptr;
    QGroupBox *m_dateFrame = nullptr;
    QGroupBox *m_advancedFrame = nullptr;
    QLineEdit *m_title = nullptr;
    QLineEdit *m_focalPoint = nullptr;
    QLineEdit *m_description = nullptr;
    QRadioButton *m_now = nullptr;
    QRadioButton *m_otherDate = nullptr;
    QComboBox *m_place = nullptr;
    QComboBox *m_day = nullptr;
    QComboBox *m_month = nullptr;
    QComboBox *m_year = nullptr;
    QComboBox *m_hour = nullptr;
    QComboBox *m_minute = nullptr;
    QComboBox *m_category = nullptr;
    QComboBox *m_size = nullptr;
    QComboBox *m_mood = nullptr;
    QCheckBox *m_advanced = nullptr;
    QCheckBox *m_urgent = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_cancelButton = nullptr;
};

} // namespace moravel
