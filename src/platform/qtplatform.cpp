// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtplatform.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QInputDialog>
#include <QMessageBox>
#include <QPalette>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>
#include <QVariant>

namespace moravel {

// Implements the platform services with Qt's dialogs, desktop services, clipboard and clock, with
// m_owner as the parent of the dialogs. The file dialogs share prepareFileDialog(), which sets
// title, start folder and filters, and runFileDialog(), which turns the outcome into an absolute
// path or an empty string. The chosen colour is kept as a packed number between calls and
// converted to and from QColor around the colour dialog. Printer problems are reported through
// message(), the same box that callers use.
QtPlatform::QtPlatform(QWidget *owner) : m_owner(owner) {}

// Turns description and pattern pairs into Qt's name filters: "Pictures|*.png;*.jpg" becomes
// "Pictures (*.png *.jpg)".
QStringList QtPlatform::qtFilters(const QString &filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Splitting an empty string still gives one empty part, which would turn into a filter "(*)".
    if (filter.isEmpty())
        return result;
    for (int i = 0; i < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        // A last description without a pattern is accepted and gets "*" below.
        QString patterns = i + 1 < parts.size() ? parts[i + 1].trimmed() : QString();
        // Qt separates patterns by blanks, the filter strings by ";".
        patterns = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' ')).simplified();
        if (patterns.isEmpty())
            patterns = QStringLiteral("*");
        const QString shown = QStringLiteral("(%1)").arg(patterns);
        if (description.endsWith(shown))
            result << description;  // the description already lists them
        else if (description.isEmpty())
            result << shown;
        else
            result << description + QLatin1Char(' ') + shown;
    }
    return result;
}

void QtPlatform::prepareFileDialog(QFileDialog &dialog, const QString &filter, const QString &title,
                                   bool forSave) const
{
    dialog.setWindowTitle(title);
    // With no initial folder set, the dialog starts in the working directory.
    dialog.setDirectory(m_initialFolder.isEmpty() ? QDir::currentPath() : m_initialFolder);
    const QStringList filters = qtFilters(filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.first());
    }
    if (forSave) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(QStringLiteral("morv"));
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // Open lets the caller report a missing file, as it always has.
        dialog.setFileMode(QFileDialog::AnyFile);
    }
}

// Builds a new dialog for each call, so filters and suffix of an earlier one do not carry over.
QString QtPlatform::runFileDialog(const QString &filter, const QString &title, bool forSave)
{
    QFileDialog dialog(m_owner);
    prepareFileDialog(dialog, filter, title, forSave);
    return runFileDialog(dialog);
}

QString QtPlatform::runFileDialog(QFileDialog &dialog)
{
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return QString();
    return QFileInfo(files.first()).absoluteFilePath();
}

QString QtPlatform::ChooseOpenFile(const QString &filter, const QString &title)
{
    return runFileDialog(filter, title, false);
}

QString QtPlatform::ChooseSaveFile(const QString &filter, const QString &title)
{
    return runFileDialog(filter, title, true);
}

QString QtPlatform::ChooseSaveFile(const QString &filter, const QString &title, const QString &proposed,
                                   const QString &extension)
{
    QFileDialog dialog(m_owner);
    prepareFileDialog(dialog, filter, title, true);
    // Has to follow prepareFileDialog(), which sets "morv" for every save dialog.
    dialog.setDefaultSuffix(extension);
    if (!proposed.isEmpty()) {
        const QFileInfo info(proposed);
        // "plan.png" leaves the start folder as it is; "/home/u/plan.png" moves the dialog to
        // /home/u and proposes plan.png there.
        if (proposed.contains(QLatin1Char('/')))
            dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    // Replacing a file is confirmed by the dialog itself (Qt asks by default).
    return runFileDialog(dialog);
}

QColor QtPlatform::colourFromBgr(qint32 bgr)
{
    // A set top bit makes the number negative: -2147483633 is 0x8000000F, whose low byte 15
    // selects the button colour. Codes without a case of their own get the window colour.
    if (bgr < 0) {
        // A system colour code: its low byte is the colour's index.
        const QPalette palette = QApplication::palette();
        switch (bgr & 0xFF) {
        case 5: return palette.color(QPalette::Base);
        case 8: return palette.color(QPalette::Text);
        case 9: return palette.color(QPalette::HighlightedText);
        case 13: return palette.color(QPalette::Highlight);
        case 14: return palette.color(QPalette::HighlightedText);
        case 15: return palette.color(QPalette::Button);
        case 16: return palette.color(QPalette::Dark);
        case 18: return palette.color(QPalette::ButtonText);
        case 20: return palette.color(QPalette::Light);
        default: return palette.color(QPalette::Window);
        }
    }
    // Red sits in the low byte: 11855560 is 200 + 230 * 256 + 180 * 65536 and unpacks to red 200,
    // green 230, blue 180.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// Alpha is dropped. The result lies between 0 and 0xFFFFFF, so it is never negative and cannot be
// mistaken for a system colour code.
qint32 QtPlatform::bgrFromColour(const QColor &colour)
{
    return qint32(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
}

bool QtPlatform::ChooseColour()
{
    const QColor picked = QColorDialog::getColor(colourFromBgr(m_chosenColour), m_owner);
    if (!picked.isValid()) {
        // 0 is also the number for black, so only the return value tells a cancelled dialog from a
        // black pick.
        m_chosenColour = 0;
        return false;
    }
    m_chosenColour = bgrFromColour(picked);
    return true;
}

bool QtPlatform::ChoosePrinter(QPrinter *printer)
{
    // The user's choices are kept in the caller's printer, so both checks come before the dialog
    // is made.
    if (!printer) {
        dialogError(QStringLiteral("QPrintDialog"), 1, QStringLiteral("No printer was given to set up."));
        return false;
    }
    if (!printer->isValid()) {
        dialogError(QStringLiteral("QPrintDialog"), 2, QStringLiteral("The printer is not valid."));
        return false;
    }
    // QPrintDialog writes the chosen device and settings into the printer.
    QPrintDialog dialog(printer, m_owner);
    return dialog.exec() == QDialog::Accepted;
}

void QtPlatform::dialogError(const QString &dialogName, int code, const QString &description)
{
    // Each arg() fills the lowest marker still open, so the calls must stay in the order name,
    // code, description.
    message(QStringLiteral("Qt encountered the following error while calling the '%1' function:\n%2\n%3")
                .arg(dialogName)
                .arg(code)
                .arg(description),
            Buttons::Ok, Icon::Exclamation, QStringLiteral("  Common Dialog Error"));
}

void QtPlatform::KeepOnTop(QWidget *window, bool onTop)
{
    // The main window cannot be made a tool window of itself.
    if (!window || window == m_owner.data())
        return;
    // A tool window owned by the main window floats above it (and only above
    // it: other programs are not covered) and hides with it when minimised.
    const bool isTool = window->windowFlags().testFlag(Qt::Tool);
    // Only a window without a parent is handed to the main window; one that has a parent keeps it.
    const bool needsParent = onTop && m_owner && !window->parentWidget();
    if (isTool != onTop || needsParent) {
        // Qt hides a window when its flags or parent change, so visibility and position are read
        // first and restored afterwards. When nothing needs to change, the block is skipped and
        // the window does not flicker.
        const bool visible = window->isVisible();
        // A window never placed keeps no place, so a dialog still opens
        // over its owner instead of at the screen's corner.
        const bool placed = visible || window->testAttribute(Qt::WA_Moved);
        const QPoint position = window->pos();
        if (needsParent)
            window->setParent(m_owner, window->windowFlags() | Qt::Tool);
        else
            window->setWindowFlag(Qt::Tool, onTop);
        if (placed)
            window->move(position);
        if (visible)
            window->show();
    }
    // A hidden window is left alone; raising applies only to one that is on screen.
    if (onTop && window->isVisible())
        window->raise();
}

QUrl QtPlatform::shellUrl(const QString &target)
{
    const QString trimmed = target.trimmed();
    if (trimmed.isEmpty())
        return QUrl();
    // A plain path such as plans/map.pdf has no scheme and falls through to the local file case
    // below, where it is made absolute from the working directory. "C:/map.pdf" parses with the
    // scheme "c" and goes the same way.
    const QUrl url(trimmed, QUrl::StrictMode);
    // One letter before ":" is a drive name, not a scheme.
    if (url.isValid() && url.scheme().size() > 1)
        return url;
    return QUrl::fromLocalFile(QFileInfo(trimmed).absoluteFilePath());
}

bool QtPlatform::OpenWithShell(const QString &target)
{
    const QUrl url = shellUrl(target);
    // An empty target gives an empty URL and is refused here, before the desktop is asked.
    return url.isValid() && !url.isEmpty() && QDesktopServices::openUrl(url);
}

Platform::Answer QtPlatform::message(const QString &text, Buttons buttons, Icon icon, const QString &title,
                                     Answer defaultAnswer)
{
    QMessageBox box(m_owner);
    box.setWindowModality(Qt::ApplicationModal);
    // In front of everything, the splash window included.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setWindowTitle(title.isEmpty() ? QApplication::applicationDisplayName() : title);
    // Messages are plain text, and many quote what the user typed.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Any default other than No, Cancel included, makes Yes the button that Enter presses.
        box.setDefaultButton(defaultAnswer == Answer::No ? QMessageBox::No : QMessageBox::Yes);
        // Escape and the box's close button count as No here, because there is no Cancel to stand
        // for them.
        box.setEscapeButton(QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(defaultAnswer == Answer::No ? QMessageBox::No : QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    box.show();
    box.raise();
    box.activateWindow();
    switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    // Covers the Cancel button and any other way the box can end. A box with only OK answers Ok,
    // so its callers never see Cancel.
    default: return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
}

QString QtPlatform::inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    QInputDialog dialog(m_owner);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setWindowTitle(title.isEmpty() ? QApplication::applicationDisplayName() : title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // A null text here would look like a cancelled box to the caller, so it is turned into an
    // empty one that is not null.
    const QString text = dialog.textValue();
    return text.isNull() ? QStringLiteral("") : text;  // empty but not cancelled
}

void QtPlatform::setClipboardPicture(const QVariant &picture)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    clipboard->clear();
    // value() gives a null image when the variant holds nothing that converts to one; the old
    // clipboard content is gone by then.
    clipboard->setImage(picture.value<QImage>());
}

QDateTime QtPlatform::now() const
{
    return QDateTime::currentDateTime();
}

} // namespace moravel
