// SPDX-License-Identifier: GPL-3.0-or-later
// frmRoute: the "Route" dialog of a new or existing route (title, number, type, colour, width).
#include "frmroute.h"

#include "routelinesample.h"
#include "routerules.h"

#include "document/fileformat.h"
#include "document/textfields.h"
#include "mapview/numbertext.h"
#include "platform/platform.h"
#include "platform/fontsize.h"
#include "platform/taborder.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cfloat>
#include <cmath>

#include <algorithm>

namespace moravel {

namespace {

// The leading numeric value of a text, as the user reads it: "12" for
// " 12 km/h", "0" for none.
QString leadingNumberText(double v)
{
    return NumberText(v).trimmed();
}

// Turns any double into a line width. NaN gives 1, other values are rounded by the current
// rounding mode, which by default takes halves to even (2.5 becomes 2, 3.5 becomes 4), and
// ClampWidth then sets the final range. Infinities and huge values are cut to plus or minus 1e9
// first, because converting a double that does not fit a qint64 is undefined.
int widthOf(double v)
{
    if (std::isnan(v))
        return 1;
    const double r = std::nearbyint(v);
    return RouteRules::ClampWidth(r >= 1e9 ? qint64(1e9) : r <= -1e9 ? qint64(-1e9) : qint64(r));
}

} // namespace

frmRoute::frmRoute(Platform &platform, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint), m_platform(platform)
{
    setObjectName(QStringLiteral("frmRoute"));
    setWindowTitle(QStringLiteral("Route"));
    setModal(true);

    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text2 = new QLineEdit(this);
    m_text2->setObjectName(QStringLiteral("Text2"));
    m_text3 = new QPlainTextEdit(this);
    m_text3->setObjectName(QStringLiteral("Text3"));
    // Tab moves on, as in every other box; three lines at the user's font.
    m_text3->setTabChangesFocus(true);
    m_text3->setFixedHeight(std::max(FontSize::textArea(*m_text3, 0, 3).height(), m_text3->minimumSizeHint().height()));
    m_combo1 = new QComboBox(this);
    m_combo1->setObjectName(QStringLiteral("Combo1"));
    // Types are added in number order, so a combo index is the RouteType itself; showEvent and
    // acceptRoute rely on that and do no lookup.
    for (int t = 0; t < RouteRules::TypeCount; ++t)
        m_combo1->addItem(RouteRules::RouteTypeName(t));
    m_line1 = new RouteLineSample(this);
    m_command1 = new QPushButton(QStringLiteral("change"), this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_text4 = new QLineEdit(this);
    m_text4->setObjectName(QStringLiteral("Text4"));
    m_text5 = new QLineEdit(this);
    m_text5->setObjectName(QStringLiteral("Text5"));
    m_check1 = new QCheckBox(QStringLiteral("Snap to Matrix"), this);
    m_check1->setObjectName(QStringLiteral("Check1"));
    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("Command2"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command3"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in one of the
    // line edits would then press one of them.
    for (QPushButton *b : {m_command1, ok, cancel})
        b->setAutoDefault(false);

    auto *grid = new QGridLayout(this);
    int row = 0;
    // Captures row by reference and moves it on, so the order of the calls is the order of the
    // rows. Rows with a third widget (Color, Speed) are placed by hand and must advance row
    // themselves.
    auto labelled = [&](const QString &label, QWidget *w, int span = 2) {
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(w, row, 1, 1, span);
        ++row;
    };
    labelled(QStringLiteral("Route Title"), m_text1);
    labelled(QStringLiteral("Number"), m_text2);
    labelled(QStringLiteral("Description"), m_text3);
    labelled(QStringLiteral("Route Type"), m_combo1);
    grid->addWidget(new QLabel(QStringLiteral("Color"), this), row, 0);
    grid->addWidget(m_line1, row, 1);
    grid->addWidget(m_command1, row, 2);
    ++row;
    labelled(QStringLiteral("DrawWidth"), m_text4);
    grid->addWidget(new QLabel(QStringLiteral("Speed"), this), row, 0);
    grid->addWidget(m_text5, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("km/h"), this), row, 2);
    ++row;
    grid->addWidget(m_check1, row, 0, 1, 3);
    ++row;
    grid->addWidget(ok, row, 1);
    grid->addWidget(cancel, row, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_command1, &QPushButton::clicked, this, &frmRoute::Command1_Click);
    connect(ok, &QPushButton::clicked, this, &frmRoute::Command2_Click);
    connect(cancel, &QPushButton::clicked, this, &frmRoute::Command3_Click);
    // textChanged also fires for setText from code, so followWidthText can be entered from within
    // itself; m_settingWidth stops that.
    connect(m_text4, &QLineEdit::textChanged, this, &frmRoute::Text4_Change);
    orderTabsByLayout(*this);
}

void frmRoute::setSnapEnabled(bool enabled)
{
    // Only the enabled state changes. A tick set earlier stays, and acceptRoute still copies it
    // into SnapToMatrix, so a caller that disables the box has to ignore that value.
    m_check1->setEnabled(enabled);
}

// Every show copies the public values into the widgets, so the caller must set them beforehand,
// and text left from a cancelled use is overwritten. The snap box is deliberately not filled from
// SnapToMatrix: it keeps its own tick.
void frmRoute::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_platform.KeepOnTop(this, true);
    m_text1->setText(Title);
    m_text2->setText(QString::number(Number));
    m_text3->setPlainText(Description);
    m_line1->setColour(Color);
    m_line1->setLineWidth(RouteRules::ClampWidth(rDrawWidth));
    setWidthText(QString::number(rDrawWidth));
    m_text5->setText(fileformat::singleText(Speed));
    // A type outside 0..TypeCount-1 shows as no selection; Ok then turns it into CustomWay, while
    // Cancel leaves RouteType as it was.
    m_combo1->setCurrentIndex(RouteType >= 0 && RouteType < RouteRules::TypeCount ? int(RouteType) : -1);
    CancelError = false;
}

void frmRoute::setWidthText(const QString &text)
{
    m_text4->setText(text);
    // setText emits nothing when the text is unchanged, and the sample line would then miss the
    // update. After a real change this is a second pass with the same result.
    Text4_Change();  // also when the text was already there
}

void frmRoute::Text4_Change()
{
    followWidthText();
}

void frmRoute::followWidthText()
{
    if (m_settingWidth)
        return;
    double v = 0;
    if (fileformat::localeNumber(m_text4->text(), &v) != fileformat::ConvertError::None)
        return;  // left as typed; the line keeps its width
    // Typing a number that reads as 2.6 gives 3, and if ClampWidth lets 3 through, the box is
    // rewritten to "3" and the line drawn 3 wide.
    const int w = widthOf(v);
    const QString text = QString::number(w);
    if (m_text4->text() != text) {
        // setText calls Text4_Change before it returns; the flag makes that nested call do
        // nothing.
        m_settingWidth = true;
        m_text4->setText(text);
        m_settingWidth = false;
    }
    m_line1->setLineWidth(w);
}

void frmRoute::Command1_Click()
{
    chooseLineColour();
}

void frmRoute::chooseLineColour()
{
    // The chooser starts from the sample's colour. The choice goes to the sample alone; the public
    // Color changes only on Ok, so Cancel drops it.
    m_platform.setChosenColour(m_line1->colour());
    if (m_platform.ChooseColour())
        m_line1->setColour(m_platform.chosenColour());
}

void frmRoute::Command2_Click()
{
    acceptRoute();
}

// Both refusals come before the first public value is written, so a refused Ok leaves the dialog
// open and the caller's values untouched. The title is trimmed only for the emptiness test and is
// stored with its blanks.
void frmRoute::acceptRoute()
{
    if (m_text1->text().trimmed().isEmpty()) {
        m_platform.message(QStringLiteral("Enter Route Title"), Platform::Buttons::Ok);
        return;
    }
    // Line breaks are removed, not replaced by blanks: "a", a break and "b" become "ab". The check
    // below sees the same text that is stored.
    QString description = m_text3->toPlainText();
    description.remove(QLatin1Char('\r'));
    description.remove(QLatin1Char('\n'));
    description.remove(QChar::LineSeparator);
    description.remove(QChar::ParagraphSeparator);
    const QString why = TextFields::firstRefusal({
        {TextFields::RouteTitle, m_text1->text()},
        {TextFields::RouteDescription, description},
    });
    if (!why.isEmpty()) {
        m_platform.message(why, Platform::Buttons::Ok, Platform::Icon::Exclamation);
        return;
    }
    const double width = fileformat::number(m_text4->text());
    // Text that followWidthText left as typed becomes a number here. Going through setWidthText
    // also clamps it and brings the sample line up to date, which is where the final width is read
    // from.
    setWidthText(std::isfinite(width) ? leadingNumberText(width) : QString::number(widthOf(width)));
    double speed = fileformat::number(m_text5->text());
    // Written as a negated comparison so that NaN fails it too. 1e39 is above FLT_MAX (about
    // 3.4e38), so Speed keeps its old value and the conversion to float below stays in range.
    if (!(std::fabs(speed) <= double(FLT_MAX)))
        speed = Speed;  // too large for the field: the value stays
    m_text5->setText(leadingNumberText(speed));
    if (m_combo1->currentIndex() < 0)
        m_combo1->setCurrentIndex(RouteRules::CustomWay);

    Title = m_text1->text();
    // A number such as 40000 is above 32767, so Number keeps its old value; no message appears and
    // the dialog still closes.
    double number = 0;
    qint16 whole = 0;
    // Outside 16 bits a number does not convert: the value stays.
    if (fileformat::localeNumber(m_text2->text(), &number) == fileformat::ConvertError::None
        && fileformat::toInt16(number, &whole) == fileformat::ConvertError::None)
        Number = whole;
    Description = description;
    Speed = float(speed);
    RouteType = m_combo1->currentIndex();
    Color = m_line1->colour();
    rDrawWidth = m_line1->lineWidth();
    SnapToMatrix = m_check1->isChecked();
    CancelError = false;
    // Neither accept() nor close() is used: the outcome travels in CancelError alone, and
    // closeEvent, which would clear the tick, does not run.
    hide();
}

void frmRoute::Command3_Click()
{
    CancelError = true;
    hide();
}

// Escape arrives here. Without the override QDialog would hide the dialog with CancelError still
// false from showEvent, and the caller would take it for Ok.
void frmRoute::reject()
{
    Command3_Click();
}

void frmRoute::closeEvent(QCloseEvent *event)
{
    // The close box unloads the dialog: the next one starts without a tick.
    CancelError = true;
    m_check1->setChecked(false);
    // For a visible dialog the base class calls reject(), which hides it through Command3_Click;
    // if it stayed visible, the close would be refused.
    QDialog::closeEvent(event);
}

} // namespace moravel
