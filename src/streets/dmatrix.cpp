// SPDX-License-Identifier: GPL-3.0-or-later
// dMatrix: the dot window, one dot of the street network with its links and photographs.
#include "dmatrix.h"

#include "matrixrules.h"

#include "document/citydata.h"
#include "document/textfields.h"
#include "platform/platform.h"
#include "platform/fontsize.h"
#include "platform/taborder.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace moravel {

namespace {

// Shows one dot's record in a small tool window and hands the edited rows back to the rules.
// fill() copies the record into the widgets and remembers its number; after that, edits change
// only the list rows, until writeBack() passes all the rows to MatrixRules::writeDot(). That
// happens when the window closes and as soon as a photograph is chosen. Both lists have six rows,
// one for each slot of the record, so a row's number is its slot.
constexpr int kSlots = 6;

QListWidget *makeList(QWidget *parent, const char *name)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    list->setFixedSize(FontSize::textArea(*list, 20, kSlots));
    return list;
}

QLineEdit *makeLocked(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    return edit;
}

// Keeps empty rows too, so that each text stays at its slot's position.
QStringList rows(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

dMatrix::dMatrix(CityData &doc, MatrixRules &rules, Platform &platform, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_doc(doc), m_rules(rules), m_platform(platform)
{
    setObjectName(QStringLiteral("dMatrix"));
    setWindowTitle(QStringLiteral("Matrix"));

    m_tInd = makeLocked(this, "tInd");
    m_tX = makeLocked(this, "tX");
    m_tY = makeLocked(this, "tY");
    m_tRelated = makeList(this, "tRelated");
    m_text4 = new QLineEdit(this);
    m_text4->setObjectName(QStringLiteral("Text4"));
    m_tStreets = makeList(this, "tStreets");
    m_command4 = new QPushButton(QStringLiteral("browse"), this);
    m_command4->setObjectName(QStringLiteral("Command4"));
    m_command4->setAutoDefault(false);

    auto *grid = new QGridLayout(this);
    const auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(QStringLiteral("Index"), m_tInd), 0, 0);
    grid->addWidget(m_tInd, 0, 1);
    grid->addWidget(label(QStringLiteral("X"), m_tX), 1, 0);
    grid->addWidget(m_tX, 1, 1);
    grid->addWidget(label(QStringLiteral("Y"), m_tY), 2, 0);
    grid->addWidget(m_tY, 2, 1);
    grid->addWidget(label(QStringLiteral("Related"), m_tRelated), 3, 0, 1, 2);
    grid->addWidget(m_tRelated, 4, 0, 1, 2);
    grid->addWidget(m_text4, 5, 0, 1, 2);
    grid->addWidget(label(QStringLiteral("Photos"), m_tStreets), 0, 2);
    grid->addWidget(m_tStreets, 1, 2, 4, 1);
    grid->addWidget(m_command4, 5, 2);
    // The window takes the size the layout asks for and cannot be resized by the user.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_text4, &QLineEdit::textChanged, this, &dMatrix::Text4_Change);
    connect(m_tRelated, &QListWidget::itemClicked, this, &dMatrix::tRelated_Click);
    // Covers moves by keyboard; itemClicked above covers a click on the row that is already
    // current, which changes no row.
    connect(m_tRelated, &QListWidget::currentRowChanged, this, &dMatrix::tRelated_Click);
    connect(m_command4, &QPushButton::clicked, this, &dMatrix::Command4_Click);
    // Lets eventFilter() see Backspace before the list does.
    m_tStreets->installEventFilter(this);
    orderTabsByLayout(*this);
}

QString dMatrix::photoFolder() const
{
    return m_doc.AppFolder + QStringLiteral("/street/thumb/");
}

// Replaces the rows without writing them, so edits still pending for the dot shown before are lost
// unless writeBack() ran first.
void dMatrix::fill(int n)
{
    m_dot = n;
    const bool exists = m_doc.Matrix.has(n);
    // A number without a record shows the values of a default dot.
    const MatrixDot dot = exists ? m_doc.Matrix[n] : MatrixDot();
    m_tInd->setText(QString::number(n));
    // Seven significant digits: 1234.5678 shows as 1234.568.
    m_tX->setText(QString::number(double(dot.dx), 'g', 7));
    m_tY->setText(QString::number(double(dot.dy), 'g', 7));
    m_tRelated->clear();
    m_tStreets->clear();
    for (int i = 0; i < kSlots; ++i) {
        m_tRelated->addItem(QString::number(dot.r[i]));
        m_tStreets->addItem(dot.s[i]);
    }
    // Nothing selected: typing in Text4 changes no row until one is chosen.
    m_tRelated->setCurrentRow(-1);
    // Likewise browse and Backspace do nothing until a photograph row is chosen.
    m_tStreets->setCurrentRow(-1);
}

QStringList dMatrix::relatedRows() const
{
    return rows(m_tRelated);
}

QStringList dMatrix::photoRows() const
{
    return rows(m_tStreets);
}

void dMatrix::writeBack()
{
    // Writes to the dot of the last fill(), links and photographs together, whichever of them was
    // edited.
    m_rules.writeDot(m_dot, relatedRows(), photoRows());
}

int dMatrix::selectedRow(const QListWidget *list) const
{
    const int row = list->currentRow();
    // A list can have a current row that is not selected, for instance after gaining the focus by
    // Tab; such a row does not count as chosen.
    if (row < 0 || !list->item(row)->isSelected())
        return -1;
    return row;
}

void dMatrix::tRelated_Click()
{
    editSelectedLink();
}

void dMatrix::editSelectedLink()
{
    const int row = selectedRow(m_tRelated);
    // This raises textChanged, so setSelectedLink() runs and puts the same link back into the row.
    // It ends there, because changing an item's text raises neither signal connected to
    // tRelated_Click().
    if (row >= 0)
        m_text4->setText(m_tRelated->item(row)->text());
}

void dMatrix::Text4_Change()
{
    setSelectedLink();
}

void dMatrix::setSelectedLink()
{
    const int row = selectedRow(m_tRelated);
    if (row < 0)
        return;
    // Runs at every change of the text: the row takes the number read from it, while Text4 keeps
    // what was typed.
    m_tRelated->item(row)->setText(MatrixRules::plainNumber(MatrixRules::leadingNumber(m_text4->text())));
}

void dMatrix::Command4_Click()
{
    choosePhotograph();
}

void dMatrix::choosePhotograph()
{
    const int row = selectedRow(m_tStreets);
    if (row < 0)
        return;
    m_platform.setInitialFolder(photoFolder());
    const QString file = m_platform.ChooseOpenFile(photoFilter(), photoTitle());
    // A cancelled dialog or a path that is not an existing file leaves the row as it was.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    // Only the name: photographs are looked up in the street folders.
    const QString name = QFileInfo(file).fileName();
    // The photograph fields must follow one another in the enum in row order: row 2 is checked as
    // DotPhoto1 + 2.
    const QString why = TextFields::refusal(TextFields::Field(TextFields::DotPhoto1 + row), name);
    if (!why.isEmpty()) {
        m_platform.message(why, Platform::Buttons::Ok, Platform::Icon::Exclamation);
        return;
    }
    m_tStreets->item(row)->setText(name);
    // Link edits still pending in the other list are written along with the photograph.
    writeBack();
}

void dMatrix::closeEvent(QCloseEvent *event)
{
    // Every close writes, whether or not a row was edited.
    writeBack();
    QWidget::closeEvent(event);
}

bool dMatrix::event(QEvent *event)
{
    // Asked for again at each show and activation, and the event still goes on to QWidget.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
        m_platform.KeepOnTop(this, true);
    return QWidget::event(event);
}

bool dMatrix::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tStreets && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace) {
        const int row = selectedRow(m_tStreets);
        if (row >= 0) {
            // Clears the row only; the record follows at the next writeBack(). The key is consumed
            // here, but without a chosen row it goes on to the list.
            m_tStreets->item(row)->setText(QString());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace moravel
