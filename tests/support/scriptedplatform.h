// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/platform.h"

#include <QList>
#include <QQueue>
#include <QVariant>

#include <optional>

namespace moravel {

// A Platform for tests: no window ever opens. Queue the answers a test
// expects to be asked for, run the code, then look at calls().
//
//     ScriptedPlatform p;
//     p.queueAnswer(Platform::Answer::Yes);         // next message box
//     p.queueSaveFile(dir.filePath("copy"));         // next save dialog
//     commands.SaveAs();
//     QCOMPARE(p.calls().size(), 1);
//     QCOMPARE(p.calls()[0].kind, ScriptedPlatform::Kind::SaveFile);
//     QCOMPARE(p.messages(), QStringList{...});     // texts of message boxes
//
// Every call is recorded in order, answered from its own queue (first in,
// first out). A call with nothing queued is still recorded, with `scripted`
// false, and gets the cautious default:
//   message           Ok for an OK box, No for Yes/No, Cancel for Yes/No/Cancel
//   ChooseOpenFile    "" (cancelled)
//   ChooseSaveFile    "" (cancelled)
//   ChooseColour      cancelled (stores 0 as the chosen colour)
//   ChoosePrinter     false (cancelled)
//   inputBox          null string (cancelled)
//   OpenWithShell     true (the desktop opened it)
// ChooseSaveFile appends ".morv" to a queued path without an extension, as
// the real dialog does (the overload for other files appends its own
// extension). setClipboardPicture records the picture (a QImage in the
// call's `picture`). The clock stands still at now() until setNow() or
// advance() moves it; it starts at 2024-01-01 12:00:00 local time.
class ScriptedPlatform : public Platform
{
public:
    enum class Kind { Message, OpenFile, SaveFile, Colour, Printer, Input, KeepOnTop, OpenWithShell, Clipboard };

    struct Call
    {
        Kind kind = Kind::Message;
        QString text;    // message text, input prompt, shell target
        QString title;   // message, dialog or input box title
        QString filter;  // file dialogs
        QString defaultText;  // input box
        Buttons buttons = Buttons::Ok;
        Icon icon = Icon::None;
        Answer defaultAnswer = Answer::Yes;  // message: what Enter presses
        QString proposed;   // save dialog for other files: the name it starts at
        QString extension;  // save dialog for other files: appended to a bare name
        QVariant picture;   // Clipboard
        QWidget *window = nullptr;  // KeepOnTop
        bool onTop = false;         // KeepOnTop
        bool scripted = false;      // took a queued answer
    };

    // Answers, each used once, in order.
    void queueAnswer(Answer answer) { m_answers.enqueue(answer); }
    void queueOpenFile(const QString &path) { m_openFiles.enqueue(path); }
    void queueSaveFile(const QString &path) { m_saveFiles.enqueue(path); }
    void queueColour(qint32 bgr) { m_colours.enqueue(bgr); }  // OK with that colour
    void queueColourCancel() { m_colours.enqueue(std::nullopt); }
    void queuePrinter(bool ok) { m_printers.enqueue(ok); }
    void queueInput(const QString &text) { m_inputs.enqueue(text); }  // a null string cancels
    void queueShellResult(bool opened) { m_shellResults.enqueue(opened); }

    // What was asked, in order.
    const QList<Call> &calls() const { return m_calls; }
    QList<Call> calls(Kind kind) const;
    // The texts of the message boxes shown, in order.
    QStringList messages() const;
    // Answers queued but never asked for.
    int pendingAnswers() const;
    // Forgets the calls and every queued answer.
    void clear();

    void setNow(const QDateTime &now) { m_now = now; }
    void advance(qint64 seconds) { m_now = m_now.addSecs(seconds); }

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
    QDateTime now() const override { return m_now; }

private:
    Call &record(Kind kind, const QString &text, const QString &title);

    QList<Call> m_calls;
    QQueue<Answer> m_answers;
    QQueue<QString> m_openFiles;
    QQueue<QString> m_saveFiles;
    QQueue<std::optional<qint32>> m_colours;  // empty = cancel
    QQueue<bool> m_printers;
    QQueue<QString> m_inputs;
    QQueue<bool> m_shellResults;
    QString m_initialFolder;
    qint32 m_chosenColour = 200 | (230 << 8) | (180 << 16);
    QDateTime m_now = QDateTime(QDate(2024, 1, 1), QTime(12, 0));
};

} // namespace moravel
