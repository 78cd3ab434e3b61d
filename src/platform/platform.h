// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

class QPrinter;
class QVariant;
class QWidget;

namespace moravel {

// Every dialog, message box, shell service and the clock the windows use go
// through this interface, so that tests can script the answers.
class Platform
{
public:
    enum class Icon { None, Information, Exclamation, Critical, Question };
    enum class Buttons { Ok, YesNo, YesNoCancel };
    enum class Answer { Ok, Yes, No, Cancel };

    virtual ~Platform() = default;

    // Filters are written "description|pattern|description|pattern".
    // Both return the chosen full path, or an empty string when cancelled.
    virtual QString ChooseOpenFile(const QString &filter, const QString &title) = 0;
    // Appends ".morv" when the user typed no extension.
    virtual QString ChooseSaveFile(const QString &filter, const QString &title) = 0;
    // The same for a file of another kind (a picture): the dialog starts at
    // `proposed` (a name, or a full path that also gives the folder; empty
    // for none), appends ".<extension>" to a name typed without one and asks
    // before it replaces a file.
    virtual QString ChooseSaveFile(const QString &filter, const QString &title, const QString &proposed,
                                   const QString &extension) = 0;
    // The folder both file dialogs start in; kept from the last caller.
    virtual QString initialFolder() const = 0;
    virtual void setInitialFolder(const QString &folder) = 0;

    // The shared chosen colour (blue-green-red packed, red low), RGB(200, 230,
    // 180) at start. Callers store their colour first; OK keeps the pick there
    // and returns true, cancel stores 0 and returns false.
    virtual qint32 chosenColour() const = 0;
    virtual void setChosenColour(qint32 bgr) = 0;
    virtual bool ChooseColour() = 0;

    // Lets the user pick and set up the printer; false when cancelled.
    virtual bool ChoosePrinter(QPrinter *printer) = 0;

    // Tool windows and dialogs stay above the main window.
    virtual void KeepOnTop(QWidget *window, bool onTop) = 0;
    // Opens a document or web address with its associated application; false
    // when the desktop could not (no application is set up for it).
    virtual bool OpenWithShell(const QString &target) = 0;

    // Application-modal, brought to the front. Returns the button pressed;
    // Enter presses `defaultAnswer` (Yes or No) in a question.
    virtual Answer message(const QString &text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
                           const QString &title = QString(), Answer defaultAnswer = Answer::Yes) = 0;
    // Returns the text entered, or a null string when cancelled.
    virtual QString inputBox(const QString &prompt, const QString &title, const QString &defaultText = QString()) = 0;

    // Empties the clipboard and puts the picture on it. The picture is a
    // QImage carried in a QVariant, so that this interface needs no QtGui.
    virtual void setClipboardPicture(const QVariant &picture) = 0;

    // Local time with seconds.
    virtual QDateTime now() const = 0;
};

} // namespace moravel
