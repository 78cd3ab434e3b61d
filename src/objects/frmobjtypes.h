// SPDX-License-Identifier: GPL-3.0-or-later
// frmObjTypes: the "Object Types" tool window, the types with a visibility mark each.
#pragma once

#include <QPointer>
#include <QWidget>

class QAction;
class QListWidget;
class QListWidgetItem;

namespace moravel {

class CityData;
class ModalRunner;
class NewObject;
class ObjectTypeRules;

// The type list tool window "Object Types": one checked row per type (the
// mark is the type's visibility) and the "Type" and "View" menus. Created
// by the "Types" command, destroyed by its close box.
class frmObjTypes : public QWidget
{
    Q_OBJECT
public:
    frmObjTypes(CityData &data, ObjectTypeRules &rules, ModalRunner &modal, QWidget *parent = nullptr);

    void UpdateList();
    // The check marks again from the types' visibility, rows and current row
    // kept (a type made visible elsewhere).
    void UpdateChecks();

    QListWidget *list() const { return m_list; }
    // The type dialog, created on first use.
    NewObject *typeDialog();

public slots:
    void newType();
    void editType();
    void deleteType();
    void showAll();
    void hideAll();

signals:
    // Closed by its close box.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void checkChanged(QListWidgetItem *item);
    void setAllChecks(bool checked);
    QStringList rowTexts() const;
    QList<bool> rowChecks() const;

    CityData &m_data;
    ObjectTypeRules &m_rules;
    ModalRunner &m_modal;
    QListWidget *m_list;
    QPointer<NewObject> m_dialog;
    bool m_filling = false;
};

} // namespace moravel
