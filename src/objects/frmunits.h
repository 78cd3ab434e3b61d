// SPDX-License-Identifier: GPL-3.0-or-later
// frmUnits: the "Units" dialog, the units housed in one object.
#pragma once

#include <QDialog>
#include <QPointer>

class QListWidget;

namespace moravel {

class CityData;
class ModalRunner;
class Platform;
class frmUnit;

// The unit list "Units" of one object: add, show and remove its units.
// Shown modally from the properties dialog and the icon pop-up menu; hidden,
// not destroyed, by "Close".
class frmUnits : public QDialog
{
    Q_OBJECT
public:
    frmUnits(CityData &data, Platform &platform, ModalRunner &modal, QWidget *parent = nullptr);

    void setIndex(int index) { m_index = index; }
    int Index() const { return m_index; }
    int uIndex() const { return m_uIndex; }
    void UpdateList();

    QListWidget *list() const { return m_list; }
    // The unit dialog, created on first use.
    frmUnit *unitDialog();

public slots:
    void addClicked();
    void showClicked();
    void removeClicked();
    void closeClicked();

protected:
    bool event(QEvent *event) override;

private:
    void showUnit();
    int currentUnit() const;

    CityData &m_data;
    Platform &m_platform;
    ModalRunner &m_modal;
    int m_index = 0;
    int m_uIndex = 0;
    QListWidget *m_list;
    QPointer<frmUnit> m_unit;
};

} // namespace moravel
