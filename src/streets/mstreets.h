// SPDX-License-Identifier: GPL-3.0-or-later
// mStreets: the "Streets" tool window, the street list with rename, delete and thickness.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace moravel {

class CityData;
class Platform;
class StreetRules;

// The street list tool window "Streets": every street by name, sorted, with
// the selected street's length, a new name, rename and delete, and its
// thickness. Each entry carries its street's number and acts on that
// street, so two streets of one name stay apart. What the list does on the
// map (highlight, centring, redraw) goes out as signals.
class mStreets : public QWidget
{
    Q_OBJECT
public:
    mStreets(CityData &doc, Platform &platform, StreetRules &rules, QWidget *parent = nullptr);

    // Fills the list from the streets anew; the selected street stays
    // selected while its number still holds the name its entry showed. A
    // hidden list only when it is shown or asked for (a file read at
    // start-up would fill it for nobody).
    void RefreshStreetList();

    QListWidget *List1();
    QLabel *Label1() const { return m_length; }
    QLineEdit *Text1() const { return m_newName; }
    QPushButton *Command1() const { return m_delete; }
    QPushButton *Command2() const { return m_rename; }
    QComboBox *Combo1() const { return m_thickness; }

    // The selected entry's street number, 0 when none; its text.
    int selectedStreet() const;
    QString selectedText() const;
    // Selects the entry of street n as a click does.
    void List1_Click(QListWidgetItem *item);
    void Combo1_Click(const QString &text);
    void Command1_Click();
    void Command2_Click();

signals:
    // A street was chosen in the list: highlight and centre it.
    void streetClicked(int street);
    // Streets were renamed or removed: the map shows them anew.
    void streetsEdited();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QPair<int, QString>> listedStreets() const;
    QList<QPair<int, QString>> documentStreets() const;
    void fill(const QList<QPair<int, QString>> &streets, int select);
    void refresh();
    // Thickness, length and name of the entry's street; the map highlights it.
    void showStreetOf(QListWidgetItem *item);
    // The thickness and length of street n as they are now; none when 0.
    void showFields(int n);
    void setSelectedThickness(const QString &text);
    void deleteSelectedStreet();
    void renameSelectedStreet();

    CityData &m_doc;
    Platform &m_platform;
    StreetRules &m_rules;
    QListWidget *m_list;
    QLabel *m_length;
    QLineEdit *m_newName;
    QPushButton *m_rename;
    QPushButton *m_delete;
    QComboBox *m_thickness;
    bool m_filling = false;
    bool m_stale = false;  // hidden since the streets changed
    bool m_keyDown = false;
};

} // namespace moravel
