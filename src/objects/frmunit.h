// SPDX-License-Identifier: GPL-3.0-or-later
// frmUnit: the "Unit Properties" dialog of one unit housed in an object.
#pragma once

#include <QDialog>

class QLineEdit;

namespace moravel {

class CityData;
class Platform;

// The unit dialog "Unit Properties": the five fields of one unit of one
// object. Shown modally by the unit list; hidden, not destroyed, by its
// buttons.
class frmUnit : public QDialog
{
    Q_OBJECT
public:
    frmUnit(CityData &data, Platform &platform, QWidget *parent = nullptr);

    void setUnit(int index, int unitIndex);
    int Index() const { return m_index; }
    int uIndex() const { return m_uIndex; }
    // Fills the boxes from the unit, or empties them when there is none.
    void UpdateFields();

    QLineEdit *titleBox() const { return m_title; }
    QLineEdit *apptBox() const { return m_appt; }
    QLineEdit *telBox() const { return m_tel; }
    QLineEdit *emailBox() const { return m_email; }
    QLineEdit *faxBox() const { return m_fax; }

public slots:
    void saveClicked();
    void closeClicked();

protected:
    bool event(QEvent *event) override;

private:
    CityData &m_data;
    Platform &m_platform;
    int m_index = 0;
    int m_uIndex = 0;
    QLineEdit *m_title;
    QLineEdit *m_appt;
    QLineEdit *m_tel;
    QLineEdit *m_email;
    QLineEdit *m_fax;
};

} // namespace moravel
