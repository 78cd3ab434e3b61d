// SPDX-License-Identifier: GPL-3.0-or-later
// NewObject: the small dialog that names an object type and picks its icon.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace moravel {

class ObjectTypeRules;

// The small type dialog: a name, an icon file from the icons folder and its
// preview. Shown modally by the type list window, which reads CancelError,
// oTag and oFilename afterwards. Hidden, not destroyed, by its buttons; its
// icon list is read when it is created and again after its close box.
class NewObject : public QDialog
{
    Q_OBJECT
public:
    NewObject(const QString &appFolder, const ObjectTypeRules &rules, QWidget *parent = nullptr);

    // Sets the boxes, the preview and the type being edited (0 for a new one).
    void prepare(const QString &name, const QString &iconFile, int editedType);

    int eInd() const { return m_eInd; }
    QString oTag() const { return m_oTag; }
    QString oFilename() const { return m_oFilename; }
    bool CancelError() const { return m_cancelError; }

    QLineEdit *nameBox() const { return m_name; }
    QComboBox *iconBox() const { return m_icon; }
    QLabel *preview() const { return m_preview; }

public slots:
    void okClicked();
    void cancelClicked();
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void fillIconList();
    void iconChosen(int row);
    void loadPreview(const QString &iconFile);

    QString m_appFolder;
    const ObjectTypeRules &m_rules;
    QLineEdit *m_name;
    QComboBox *m_icon;
    QLabel *m_preview;
    int m_eInd = 0;
    QString m_oTag;
    QString m_oFilename;
    bool m_cancelError = true;
    bool m_closedByBox = false;
};

} // namespace moravel
