// SPDX-License-Identifier: GPL-3.0-or-later
#include "maplayoutdialog.h"
#include "platform/taborder.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace moravel {

namespace {

// Separate from the PNG resolution the user picks: an A4 page at 40 dpi is about 331 by 468
// pixels, which fits the preview label's minimum of 480 by 480.
constexpr int kPreviewDpi = 40;

} // namespace

// Keeps a reference to `printer`, which therefore has to outlive the dialog. The widgets start
// without a parent and get one when the finished layout is set on the dialog.
MapLayoutDialog::MapLayoutDialog(MapLayoutPrinter &printer, QWidget *parent)
    : QDialog(parent), m_printer(printer), m_visible(new QRadioButton(QStringLiteral("&Visible map"))),
      m_whole(new QRadioButton(QStringLiteral("&Whole map"))), m_title(new QLineEdit), m_pageSize(new QComboBox),
      m_orientation(new QComboBox), m_dpi(new QSpinBox), m_preview(new QLabel), m_previewTimer(new QTimer(this))
{
    setWindowTitle(QStringLiteral("Print Layout"));
    setObjectName(QStringLiteral("frmPrintLayout"));
    const MapLayoutPrinter::Settings defaults = printer.defaults();

    // The two buttons exclude each other only once the layout gives them a common parent, so each
    // gets its state explicitly here.
    m_visible->setChecked(defaults.area == MapLayoutPrinter::Area::Visible);
    m_whole->setChecked(defaults.area == MapLayoutPrinter::Area::Whole);
    auto *area = new QHBoxLayout;
    area->addWidget(m_visible);
    area->addWidget(m_whole);
    area->addStretch();
    m_title->setText(defaults.title);
    for (QPageSize::PageSizeId id : {QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::Letter, QPageSize::Legal})
        m_pageSize->addItem(QPageSize::name(id), int(id));
    // Looked up by the id stored with each item, so the default has to be one of the sizes listed
    // above; otherwise nothing is selected and settings() reads 0.
    m_pageSize->setCurrentIndex(m_pageSize->findData(int(defaults.pageSize)));
    m_orientation->addItem(QStringLiteral("Landscape"), int(QPageLayout::Landscape));
    m_orientation->addItem(QStringLiteral("Portrait"), int(QPageLayout::Portrait));
    m_orientation->setCurrentIndex(m_orientation->findData(int(defaults.orientation)));
    // The range comes before the value: a spin box starts with a maximum of 99 and would cut a
    // default of 300 down to that.
    m_dpi->setRange(72, 600);
    m_dpi->setSuffix(QStringLiteral(" dpi"));
    m_dpi->setValue(defaults.pictureDpi);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Map:"), area);
    form->addRow(QStringLiteral("&Title:"), m_title);
    form->addRow(QStringLiteral("&Page size:"), m_pageSize);
    form->addRow(QStringLiteral("&Orientation:"), m_orientation);
    form->addRow(QStringLiteral("PNG &resolution:"), m_dpi);

    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setMinimumSize(480, 480);
    m_preview->setFrameShape(QFrame::StyledPanel);

    // A plain row rather than a button box: a box hands Tab to its first
    // button and leaves a trailing Close out of the walk.
    auto *buttons = new QHBoxLayout;
    auto *print = new QPushButton(QStringLiteral("&Print..."));
    auto *pdf = new QPushButton(QStringLiteral("P&DF..."));
    auto *svg = new QPushButton(QStringLiteral("&SVG..."));
    auto *png = new QPushButton(QStringLiteral("PN&G..."));
    auto *close = new QPushButton(QStringLiteral("Close"));
    for (QPushButton *b : {print, pdf, svg, png})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Each output reads settings() at the click, so it uses the fields as they stand then, even if
    // the preview has not caught up yet.
    connect(print, &QPushButton::clicked, this, [this] { m_printer.print(settings()); });
    connect(pdf, &QPushButton::clicked, this, [this] { m_printer.savePdfAs(settings()); });
    connect(svg, &QPushButton::clicked, this, [this] { m_printer.saveSvgAs(settings()); });
    connect(png, &QPushButton::clicked, this, [this] { m_printer.savePngAs(settings()); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_preview, 1);
    layout->addLayout(buttons);

    // The whole map takes a moment to render: typing in the title waits
    // for a pause before the preview follows.
    m_previewTimer->setSingleShot(true);
    m_previewTimer->setInterval(250);
    connect(m_previewTimer, &QTimer::timeout, this, &MapLayoutDialog::updatePreview);
    // Starting a running timer begins its 250 ms again, so keystrokes 100 ms apart lead to one
    // redraw, 250 ms after the last. The connections come after the defaults are filled in, so
    // those do not trigger it.
    auto later = [this] { m_previewTimer->start(); };
    // One of the two radio buttons is enough, as choosing either one toggles this one. The PNG
    // resolution is not watched, because the preview has its own.
    connect(m_visible, &QRadioButton::toggled, this, later);
    connect(m_title, &QLineEdit::textChanged, this, later);
    connect(m_pageSize, &QComboBox::currentIndexChanged, this, later);
    connect(m_orientation, &QComboBox::currentIndexChanged, this, later);
    updatePreview();
    orderTabsByLayout(*this);
}

// Built anew from the widgets on each call. The combo boxes carry the enum values as ints in their
// item data, so the shown texts can change without touching this.
MapLayoutPrinter::Settings MapLayoutDialog::settings() const
{
    MapLayoutPrinter::Settings s;
    s.area = m_whole->isChecked() ? MapLayoutPrinter::Area::Whole : MapLayoutPrinter::Area::Visible;
    s.title = m_title->text();
    s.pageSize = QPageSize::PageSizeId(m_pageSize->currentData().toInt());
    s.orientation = QPageLayout::Orientation(m_orientation->currentData().toInt());
    s.pictureDpi = m_dpi->value();
    return s;
}

void MapLayoutDialog::updatePreview()
{
    // Drops a redraw still waiting, so a direct call is not followed by a second rendering of the
    // same settings.
    m_previewTimer->stop();
    const QImage page = m_printer.picture(settings(), kPreviewDpi);
    m_preview->setPixmap(QPixmap::fromImage(page));
}

} // namespace moravel
