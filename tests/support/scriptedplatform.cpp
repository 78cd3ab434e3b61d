// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/scriptedplatform.h"

#include <QFileInfo>

namespace moravel {

QList<ScriptedPlatform::Call> ScriptedPlatform::calls(Kind kind) const
{
    QList<Call> result;
    for (const Call &call : m_calls)
        if (call.kind == kind)
            result << call;
    return result;
}

QStringList ScriptedPlatform::messages() const
{
    QStringList result;
    for (const Call &call : m_calls)
        if (call.kind == Kind::Message)
            result << call.text;
    return result;
}

// Adds up what is left in the answer queues. Zero at the end of a test means that each scripted
// answer was asked for.
int ScriptedPlatform::pendingAnswers() const
{
    return int(m_answers.size() + m_openFiles.size() + m_saveFiles.size() + m_colours.size() + m_printers.size()
               + m_inputs.size() + m_shellResults.size());
}

// Drops both the record of calls and the unused answers; m_chosenColour keeps its value.
void ScriptedPlatform::clear()
{
    m_calls.clear();
    m_answers.clear();
    m_openFiles.clear();
    m_saveFiles.clear();
    m_colours.clear();
    m_printers.clear();
    m_inputs.clear();
    m_shellResults.clear();
}

// The reference points into m_calls, so the caller must fill in the remaining fields before
// another call is recorded or clear() runs.
ScriptedPlatform::Call &ScriptedPlatform::record(Kind kind, const QString &text, const QString &title)
{
    Call call;
    call.kind = kind;
    call.text = text;
    call.title = title;
    m_calls.append(call);
    return m_calls.last();
}

// With nothing queued the answer is an empty path, as if the user had cancelled. `scripted` tells
// a queued answer from this fallback.
QString ScriptedPlatform::ChooseOpenFile(const QString &filter, const QString &title)
{
    Call &call = record(Kind::OpenFile, QString(), title);
    call.filter = filter;
    if (m_openFiles.isEmpty())
        return QString();
    call.scripted = true;
    return m_openFiles.dequeue();
}

QString ScriptedPlatform::ChooseSaveFile(const QString &filter, const QString &title)
{
    Call &call = record(Kind::SaveFile, QString(), title);
    call.filter = filter;
    if (m_saveFiles.isEmpty())
        return QString();
    call.scripted = true;
    QString path = m_saveFiles.dequeue();
    // A queued empty path stays empty, so a scripted cancel is not turned into a file name. "town"
    // becomes "town.morv", while "town.txt" keeps its own suffix.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".morv");
    return path;
}

QString ScriptedPlatform::ChooseSaveFile(const QString &filter, const QString &title, const QString &proposed,
                                         const QString &extension)
{
    Call &call = record(Kind::SaveFile, QString(), title);
    call.filter = filter;
    call.proposed = proposed;
    call.extension = extension;
    if (m_saveFiles.isEmpty())
        return QString();
    call.scripted = true;
    QString path = m_saveFiles.dequeue();
    // As in the shorter overload, but with the caller's extension; an empty one leaves the name
    // alone.
    if (!path.isEmpty() && !extension.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + extension;
    return path;
}

void ScriptedPlatform::setClipboardPicture(const QVariant &picture)
{
    record(Kind::Clipboard, QString(), QString()).picture = picture;
}

bool ScriptedPlatform::ChooseColour()
{
    Call &call = record(Kind::Colour, QString(), QString());
    std::optional<qint32> picked;
    if (!m_colours.isEmpty()) {
        call.scripted = true;
        picked = m_colours.dequeue();
    }
    // 0 is stored when nothing was picked, but it can also be a picked value, so only the return
    // value tells the two apart.
    m_chosenColour = picked.value_or(0);
    return picked.has_value();
}

// The printer passed in is not touched; only the yes or no is scripted.
bool ScriptedPlatform::ChoosePrinter(QPrinter *)
{
    Call &call = record(Kind::Printer, QString(), QString());
    if (m_printers.isEmpty())
        return false;
    call.scripted = true;
    return m_printers.dequeue();
}

void ScriptedPlatform::KeepOnTop(QWidget *window, bool onTop)
{
    Call &call = record(Kind::KeepOnTop, QString(), QString());
    call.window = window;
    call.onTop = onTop;
}

bool ScriptedPlatform::OpenWithShell(const QString &target)
{
    Call &call = record(Kind::OpenWithShell, target, QString());
    // Unlike the choosers, an unscripted call here succeeds, so a test queues a result only when
    // it wants a failure.
    if (m_shellResults.isEmpty())
        return true;
    call.scripted = true;
    return m_shellResults.dequeue();
}

Platform::Answer ScriptedPlatform::message(const QString &text, Buttons buttons, Icon icon, const QString &title,
                                           Answer defaultAnswer)
{
    Call &call = record(Kind::Message, text, title);
    call.buttons = buttons;
    call.icon = icon;
    call.defaultAnswer = defaultAnswer;
    if (!m_answers.isEmpty()) {
        call.scripted = true;
        return m_answers.dequeue();
    }
    // Unscripted, the answer is the one that declines: No for YesNo, Cancel for YesNoCancel, and
    // Ok where nothing else is offered. `defaultAnswer` is recorded for the test to check but does
    // not affect the result.
    switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::YesNo: return Answer::No;
    case Buttons::YesNoCancel: break;
    }
    return Answer::Cancel;
}

QString ScriptedPlatform::inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    Call &call = record(Kind::Input, prompt, title);
    call.defaultText = defaultText;
    // An unscripted input box returns an empty string, not `defaultText`; a test that wants the
    // default accepted must queue it.
    if (m_inputs.isEmpty())
        return QString();
    call.scripted = true;
    return m_inputs.dequeue();
}

} // namespace moravel
