// SPDX-License-Identifier: GPL-3.0-or-later
// frmRoute: the "Route" dialog of a new or existing route (title, number, type, colour, width).
#pragma once

#include "document/records.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace moravel {

class Platform;
class RouteLineSample;

// The route dialog "Route", for a new route and for "Change" in the route
// list. The caller sets the public values, shows it modally and reads them
// back when CancelError is false. Ok and Cancel hide it, so the "Snap to
// Matrix" tick survives between uses; the close box starts it afresh.
class frmRoute : public QDialog
{
    Q_OBJECT
public:
    frmRoute(Platform &platform, QWidget *parent = nullptr);

    QString Title;
    qint16 Number = 0;
    QString Description;
    qint32 RouteType = 7;
    BgrColor Color = 0;
    int rDrawWidth = 3;
    float Speed = 0;
    bool SnapToMatrix = false;
    bool CancelError = true;

    // "Snap to Matrix" matters for a new route only.
    void setSnapEnabled(bool enabled);

    QLineEdit *Text1() const { return m_text1; }
    QLineEdit *Text2() const { return m_text2; }
    QPlainTextEdit *Text3() const { return m_text3; }
    QLineEdit *Text4() const { return m_text4; }
    QLineEdit *Text5() const { return m_text5; }
    QComboBox *Combo1() const { return m_combo1; }
    RouteLineSample *Line1() const { return m_line1; }
    QCheckBox *Check1() const { return m_check1; }
    QPushButton *Command1() const { return m_command1; }

public slots:
    void Command1_Click();  // "change": the colour
    void Command2_Click();  // "Ok"
    void Command3_Click();  // "Cancel"
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Text4_Change();
    // Ok: checks the fields, hands them back through the public values and hides.
    void acceptRoute();
    void chooseLineColour();
    // The typed width, clamped, into the box and the sample line.
    void followWidthText();
    // Text4 holds the clamped width of a number and the line follows it;
    // other text stays as typed.
    void setWidthText(const QString &text);

    Platform &m_platform;
    QLineEdit *m_text1;
    QLineEdit *m_text2;
    QPlainTextEdit *m_text3;
    QComboBox *m_combo1;
    RouteLineSample *m_line1;
    QPushButton *m_command1;
    QLineEdit *m_text4;
    QLineEdit *m_text5;
    QCheckBox *m_check1;
    bool m_settingWidth = false;
};

} // namespace moravel
