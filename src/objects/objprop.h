// SPDX-License-Identifier: GPL-3.0-or-later
// ObjProp: the "Object Properties" dialog of one object (type, title, contacts, link, pictures).
#pragma once

#include "objectdraft.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace moravel {

class CityData;
class Platform;

// The object properties dialog "Object Properties": type, title,
// description, contacts, link, photographs, thumbnail and the special flag
// of one object. The caller prepares it from a draft, shows it modally and,
// unless CancelC, reads the result. Hidden, not destroyed, by its buttons.
class ObjProp : public QDialog
{
    Q_OBJECT
public:
    ObjProp(CityData &data, Platform &platform, QWidget *parent = nullptr);

    // `index` is the object edited, 0 for a new one (no units then).
    void prepare(int index, const ObjectDraft &draft);
    int Index() const { return m_index; }
    bool CancelC() const { return m_cancelC; }
    // The values confirmed by OK.
    ObjectDraft result() const { return m_result; }

    QLabel *iconPreview() const { return m_iconPreview; }
    QString iconPicture() const { return m_iconPicture; }
    QComboBox *tagBox() const { return m_tag; }
    QLineEdit *titleBox() const { return m_title; }
    QPlainTextEdit *descriptionBox() const { return m_description; }
    QLineEdit *contactsBox() const { return m_contacts; }
    QPushButton *unitsButton() const { return m_units; }
    QLineEdit *relatedBox() const { return m_related; }
    QListWidget *imagesList() const { return m_images; }
    QLabel *thumbnailPreview() const { return m_thumbPreview; }
    QComboBox *thumbnailBox() const { return m_thumbnail; }
    QCheckBox *specialBox() const { return m_special; }

public slots:
    void tagChosen(int row);
    void thumbnailChosen();
    void imageChosen();
    void addImage();
    void deleteImage();
    void browse();
    void unitsClicked();
    void okClicked();
    void closeClicked();
    void reject() override;

signals:
    // "UNITS": the unit list of object `index`, shown modally.
    void unitsRequested(int index);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void activated();
    void fillThumbnailList();
    void showThumbnail(const QString &path);
    QStringList imageNames() const;

    CityData &m_data;
    Platform &m_platform;
    int m_index = 0;
    bool m_cancelC = true;
    ObjectDraft m_result;
    QString m_iconPicture;

    QLabel *m_iconPreview;
    QComboBox *m_tag;
    QLineEdit *m_title;
    QPlainTextEdit *m_description;
    QLineEdit *m_contacts;
    QPushButton *m_units;
    QLineEdit *m_related;
    QListWidget *m_images;
    QLabel *m_thumbPreview;
    QComboBox *m_thumbnail;
    QCheckBox *m_special;
};

} // namespace moravel
