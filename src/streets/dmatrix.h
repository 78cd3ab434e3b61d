// SPDX-License-Identifier: GPL-3.0-or-later
// dMatrix: the dot window, one dot of the street network with its links and photographs.
#pragma once

#include <QWidget>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace moravel {

class CityData;
class MatrixRules;
class Platform;

// The dot dialog: a dot's number and position, its six link slots and six
// photographs. A small tool window beside the map, not modal and kept on
// top whenever it becomes active. What it shows goes back into the dot when
// it is closed and after each photograph chosen with "browse"; the matrix
// window side owns it and hides it unwritten when another file is read.
class dMatrix : public QWidget
{
    Q_OBJECT
public:
    dMatrix(CityData &doc, MatrixRules &rules, Platform &platform, QWidget *parent = nullptr);

    static QString photoFilter() { return QStringLiteral("JPG files|*.jpg|GIF files|*.gif"); }
    static QString photoTitle() { return QStringLiteral("Adding images"); }
    // Where "browse" starts: street/thumb/ under the application folder.
    QString photoFolder() const;

    // Fills the fields for dot n (both lists cleared and refilled).
    void fill(int n);
    // The dot the dialog writes to; 0 before the first fill.
    int dot() const { return m_dot; }
    // The rows into the dot, then CommitChange.
    void writeBack();

    QLineEdit *tInd() const { return m_tInd; }
    QLineEdit *tX() const { return m_tX; }
    QLineEdit *tY() const { return m_tY; }
    QListWidget *tRelated() const { return m_tRelated; }
    QLineEdit *Text4() const { return m_text4; }
    QListWidget *tStreets() const { return m_tStreets; }
    QPushButton *Command4() const { return m_command4; }

    QStringList relatedRows() const;
    QStringList photoRows() const;

    // "browse": a photograph for the selected row of `tStreets`.
    void Command4_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Text4_Change();
    void tRelated_Click();
    int selectedRow(const QListWidget *list) const;
    // The selected link slot into the edit box, and the number typed there back.
    void editSelectedLink();
    void setSelectedLink();
    void choosePhotograph();

    CityData &m_doc;
    MatrixRules &m_rules;
    Platform &m_platform;
    int m_dot = 0;

    QLineEdit *m_tInd;
    QLineEdit *m_tX;
    QLineEdit *m_tY;
    QListWidget *m_tRelated;
    QLineEdit *m_text4;
    QListWidget *m_tStreets;
    QPushButton *m_command4;
};

} // namespace moravel
