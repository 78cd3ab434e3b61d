// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/platform.h"

#include <QPointer>
#include <QUrl>

class QColor;
class QFileDialog;

namespace moravel {

// The platform services on Qt: Qt's file, colour and print dialogs, message
// and input boxes, the desktop services and the system clock. The main
// window is the owner of every dialog; one instance lives for the whole run.
class QtPlatform : public Platform
{
public:
    explicit QtPlatform(QWidget *owner = nullptr);

    void setOwner(QWidget *owner) { m_owner = owner; }
    QWidget *owner() const { return m_owner; }

    QString ChooseOpenFile(const QString &filter, const QString &title) override;
    QString ChooseSaveFile(const QString &filter, const QString &title) override;
    QString ChooseSaveFile(const QString &filter, const QString &title, const QString &proposed,
                           const QString &extension) override;
    QString initialFolder() const override { return m_initialFolder; }
    void setInitialFolder(const QString &folder) override { m_initialFolder = folder; }

    qint32 chosenColour() const override { return m_chosenColour; }
    void setChosenColour(qint32 bgr) override { m_chosenColour = bgr; }
    bool ChooseColour() override;

    bool ChoosePrinter(QPrinter *printer) override;

    void KeepOnTop(QWidget *window, bool onTop) override;
    bool OpenWithShell(const QString &target) override;

    Answer message(const QString &text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
                   const QString &title = QString(), Answer defaultAnswer = Answer::Yes) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText = QString()) override;

    void setClipboardPicture(const QVariant &picture) override;

    QDateTime now() const override;

    // "Moravel Data Files (*.morv)|*.morv" -> "Moravel Data Files (*.morv)";
    // "Picture Files|*.jpg;*.gif" -> "Picture Files (*.jpg *.gif)".
    static QStringList qtFilters(const QString &filter);
    // Sets up a file dialog as both choosers use it; public so that tests can
    // check the set-up without running the dialog.
    void prepareFileDialog(QFileDialog &dialog, const QString &filter, const QString &title, bool forSave) const;
    // The packed blue-green-red colour as a QColor; codes with the high bit
    // set name system colours and take the palette's colour.
    static QColor colourFromBgr(qint32 bgr);
    static qint32 bgrFromColour(const QColor &colour);
    // What OpenWithShell hands to the desktop: a URL when the target has a
    // scheme, otherwise the absolute local file.
    static QUrl shellUrl(const QString &target);

private:
    QString runFileDialog(const QString &filter, const QString &title, bool forSave);
    QString runFileDialog(QFileDialog &dialog);
    void dialogError(const QString &dialogName, int code, const QString &description);

    QPointer<QWidget> m_owner;
    QString m_initialFolder;
    qint32 m_chosenColour = 200 | (230 << 8) | (180 << 16);
};

} // namespace moravel
