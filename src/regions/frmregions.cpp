// SPDX-License-Identifier: GPL-3.0-or-later
// frmRegions: the region properties dialog (title, colour, fill) of a new or existing region.
#include "frmregions.h"

#include "regionpainter.h"
#include "regionrules.h"
#include "regionscan.h"

#include "document/citydata.h"
#include "document/textfields.h"
#include "platform/platform.h"
#include "platform/taborder.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>

namespace moravel {

namespace {

// Shared by the preview label and the image painted into it; the corners of the sample shape are
// derived from it too.
const QSize kPreview(64, 48);

} // namespace

frmRegions::frmRegions(const CityData &doc, Platform &platform, QWidget *parent)
    : QDialog(parent, Qt::Tool), m_doc(doc), m_platform(platform)
{
    setWindowTitle(QStringLiteral("New Region"));
    setModal(true);

    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("Text1"));
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("Shape1"));
    m_preview->setFixedSize(kPreview);
    m_styles = new QListWidget(this);
    m_styles->setObjectName(QStringLiteral("List1"));
    auto *color = new QPushButton(QStringLiteral("Color"), this);
    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // A QDialog's push buttons are auto-default unless told otherwise, so Enter in the title box
    // would click one of them.
    for (QPushButton *b : {color, ok, cancel})
        b->setAutoDefault(false);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Title"), this), 0, 0, 1, 3);
    grid->addWidget(m_title, 1, 0, 1, 3);
    grid->addWidget(m_preview, 2, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(new QLabel(QStringLiteral("Fill Style"), this), 2, 1, 1, 2);
    grid->addWidget(m_styles, 3, 1, 1, 2);
    grid->addWidget(color, 4, 0);
    grid->addWidget(ok, 4, 1);
    grid->addWidget(cancel, 4, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    // Every fill style in view at the user's font, rows as the list draws them.
    for (int s = 0; s < RegionRules::FillStyleCount; ++s)
        m_styles->addItem(RegionRules::FillStyleText(s));
    // Needs the rows added above: an empty list has no height hint for row 0. The frame counts
    // twice, for top and bottom.
    m_styles->setFixedHeight(m_styles->sizeHintForRow(0) * RegionRules::FillStyleCount + 2 * m_styles->frameWidth());

    connect(ok, &QPushButton::clicked, this, &frmRegions::okClicked);
    connect(cancel, &QPushButton::clicked, this, &frmRegions::cancelClicked);
    connect(color, &QPushButton::clicked, this, &frmRegions::colorClicked);
    connect(m_styles, &QListWidget::currentRowChanged, this, &frmRegions::styleChosen);
    paintPreview();
    orderTabsByLayout(*this);
}

QString frmRegions::title() const
{
    return m_title->text();
}

void frmRegions::setTitle(const QString &title)
{
    m_title->setText(title);
}

// Colour 0 is kept as 0 but previewed as light green, because fillColour() substitutes that for
// it.
void frmRegions::setPreviewColour(BgrColor colour)
{
    m_colour = colour;
    paintPreview();
}

// Does not move the list's selection; activate() does that at the next show. A pattern out of
// range is kept as it is and previews as an empty box.
void frmRegions::setPreviewPattern(int pattern)
{
    m_pattern = pattern;
    paintPreview();
}

// The shape as the map shows it on a plain background.
void frmRegions::paintPreview()
{
    QImage image(kPreview, QImage::Format_RGB32);
    image.fill(Qt::white);
    OneBased<MapPoint> corners;
    corners.resize(4);
    corners[1] = {1, 1};
    corners[2] = {kPreview.width() - 1, 1};
    corners[3] = {kPreview.width() - 1, kPreview.height() - 1};
    corners[4] = {1, kPreview.height() - 1};
    // With the origin at (0, 0) image pixels are map coordinates, so hatches start at the image's
    // own corner.
    RegionPainter::fill(image, QPoint(), RegionScan(corners), m_pattern, RegionPainter::fillColour(m_colour).rgb(),
                        RasterOp::Copy);
    m_preview->setPixmap(QPixmap::fromImage(image));
}

// Readies the dialog for a new use. The flag starts false, so each way of abandoning the dialog
// has to set it. Signals are blocked so that refilling the list cannot reach styleChosen() and
// change the pattern meanwhile.
void frmRegions::activate()
{
    m_cancelError = false;
    const QSignalBlocker quiet(m_styles);
    m_styles->clear();
    for (int s = 0; s < RegionRules::FillStyleCount; ++s)
        m_styles->addItem(RegionRules::FillStyleText(s));
    // A style outside the list selects nothing: it must be chosen anew.
    m_styles->setCurrentRow(m_pattern >= 0 && m_pattern < RegionRules::FillStyleCount ? m_pattern : -1);
}

void frmRegions::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore after minimising, and are
    // not a new use.
    if (!event->spontaneous())
        activate();
}

void frmRegions::styleChosen(int row)
{
    // Row -1 means no current row; the last pattern then stays.
    if (row >= 0)
        setPreviewPattern(row);
}

// Each failed check reports and returns with the dialog still open; only input that passes them
// all reaches hide().
void frmRegions::okClicked()
{
    const QString text = m_title->text();
    if (text.trimmed().isEmpty()) {
        m_platform.message(QStringLiteral("Enter title for region"));
        return;
    }
    // Stored trimmed, so checked trimmed.
    const QString why = TextFields::refusal(TextFields::RegionTitle, text.trimmed());
    if (!why.isEmpty()) {
        m_platform.message(why, Platform::Buttons::Ok, Platform::Icon::Exclamation);
        return;
    }
    // Regions are numbered from 1, so 0 stands for a new one that has no number yet.
    if (RegionRules::RegionTitleInUse(m_doc, text, m_creating ? 0 : m_indToCheck)) {
        m_platform.message(QStringLiteral("Please enter another title!"));
        m_title->clear();
        return;
    }
    // Both tests are needed: Ctrl+click can deselect a row that remains the current one.
    if (m_styles->currentRow() < 0 || m_styles->selectedItems().isEmpty()) {
        m_platform.message(QStringLiteral("Choose fill style"));
        return;
    }
    m_cancelError = false;
    hide();
}

void frmRegions::cancelClicked()
{
    m_cancelError = true;
    hide();
}

// QDialog calls this on Escape, and from its closeEvent() while visible. The base version would
// hide the dialog without setting the flag.
void frmRegions::reject()
{
    cancelClicked();
}

void frmRegions::colorClicked()
{
    m_platform.setChosenColour(m_colour);
    // When no colour is chosen, the old one and its preview stay.
    if (m_platform.ChooseColour())
        setPreviewColour(m_platform.chosenColour());
}

void frmRegions::closeEvent(QCloseEvent *event)
{
    m_cancelError = true;
    QDialog::closeEvent(event);
}

} // namespace moravel
