// SPDX-License-Identifier: GPL-3.0-or-later
// frmRegions: the region properties dialog (title, colour, fill) of a new or existing region.
#pragma once

#include "document/records.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace moravel {

class CityData;
class Platform;

// The region properties dialog "New Region": title, colour and fill style
// with a preview, for a new region (Creating) or region IndToCheck. Shown
// modally on top by the regions subsystem, which reads CancelError and the
// values afterwards. Hidden, not destroyed, between uses, so a new region
// starts with the title, colour and style of the last use.
class frmRegions : public QDialog
{
    Q_OBJECT
public:
    frmRegions(const CityData &doc, Platform &platform, QWidget *parent = nullptr);

    bool Creating() const { return m_creating; }
    void setCreating(bool creating) { m_creating = creating; }
    int IndToCheck() const { return m_indToCheck; }
    void setIndToCheck(int index) { m_indToCheck = index; }
    // True after Cancel or the close box, false after an accepted "Ok".
    bool CancelError() const { return m_cancelError; }

    QString title() const;
    void setTitle(const QString &title);
    BgrColor previewColour() const { return m_colour; }
    void setPreviewColour(BgrColor colour);
    int previewPattern() const { return m_pattern; }
    void setPreviewPattern(int pattern);

    QLineEdit *titleBox() const { return m_title; }
    QListWidget *styleList() const { return m_styles; }
    QLabel *preview() const { return m_preview; }

public slots:
    void okClicked();
    void cancelClicked();
    void colorClicked();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void activate();
    void styleChosen(int row);
    void paintPreview();

    const CityData &m_doc;
    Platform &m_platform;
    QLineEdit *m_title;
    QLabel *m_preview;
    QListWidget *m_styles;
    bool m_creating = true;
    int m_indToCheck = 0;
    bool m_cancelError = true;
    BgrColor m_colour = 0;
    int m_pattern = 0;
};

} // namespace moravel
