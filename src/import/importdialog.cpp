// SPDX-License-Identifier: GPL-3.0-or-later
#include "importdialog.h"

#include "document/citydata.h"
#include "platform/platform.h"
#include "platform/fontsize.h"
#include "platform/taborder.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace moravel {

namespace {

// A preview cell on one line: the table's line breaks shown as a mark.
QString oneLine(QString text)
{
    // The pair has to go first: replacing the bare LF before it would leave a stray CR in front of
    // the mark.
    text.replace(QLatin1String("\r\n"), QStringLiteral(" \u21b5 "));
    text.replace(u'\n', QStringLiteral(" \u21b5 "));
    return text;
}

} // namespace

// Builds the widgets from top to bottom and ends with the first replan(), which needs the field
// boxes, the summary and the buttons to exist. The table is moved in, so the code below reads
// m_table.
ImportDialog::ImportDialog(const CityData &doc, Platform &platform, const QString &path, CsvTable table,
                           QWidget *parent)
    : QDialog(parent), m_doc(doc), m_platform(platform), m_table(std::move(table))
{
    setWindowTitle(QStringLiteral("Import Objects from CSV"));
    auto *layout = new QVBoxLayout(this);

    auto *source = new QLabel(this);
    source->setTextFormat(Qt::PlainText);
    source->setText(QStringLiteral("%1 — %2 rows, read as %3")
                        .arg(QFileInfo(path).fileName())
                        .arg(m_table.rows.size())
                        .arg(m_table.utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1251")));
    layout->addWidget(source);

    // At most PreviewRows rows are shown, and as many columns as the header has; fields beyond the
    // header are left out of the preview.
    m_preview = new QTableWidget(int(qMin<qsizetype>(m_table.rows.size(), PreviewRows)), int(m_table.header.size()), this);
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->setWordWrap(false);
    m_preview->setTabKeyNavigation(false);  // a preview: Tab moves on, the arrows move in it
    m_preview->setHorizontalHeaderLabels(m_table.header);
    for (int r = 0; r < m_preview->rowCount(); ++r) {
        // cell() gives an empty text for a row shorter than the header, so each preview cell gets
        // an item.
        for (int c = 0; c < m_preview->columnCount(); ++c)
            m_preview->setItem(r, c, new QTableWidgetItem(oneLine(CsvTable::cell(m_table.rows[r], c))));
    }
    m_preview->setMinimumHeight(FontSize::textArea(*m_preview, 0, 9).height());
    layout->addWidget(m_preview, 1);

    // Two columns of fields keep the dialog low; Tab goes down the first.
    auto *fields = new QHBoxLayout;
    QFormLayout *columns[] = {new QFormLayout, new QFormLayout};
    for (QFormLayout *column : columns)
        fields->addLayout(column, 1);
    // The guess is only the starting choice; from here on the boxes hold the mapping, and
    // mapping() reads it back from them.
    const ObjectImport::Mapping guessed = ObjectImport::guess(m_table);
    for (int f = 0; f < ObjectImport::FieldCount; ++f) {
        auto *box = new QComboBox(this);
        // Each entry carries its column index as data, with -1 for no column, so the box position
        // (one higher) never has to be converted.
        box->addItem(ObjectImport::fieldLabel(ObjectImport::None), -1);
        for (qsizetype c = 0; c < m_table.header.size(); ++c)
            box->addItem(QStringLiteral("%1: %2").arg(c + 1).arg(m_table.header[c]), int(c));
        // Set before the signal is connected. Otherwise a guessed column would start replan()
        // while later boxes and the summary are still missing.
        box->setCurrentIndex(box->findData(guessed.value(f, -1)));
        connect(box, &QComboBox::currentIndexChanged, this, &ImportDialog::replan);
        m_boxes[f] = box;
        auto *label = new QLabel(ObjectImport::fieldLabel(ObjectImport::Field(f)) + u':', this);
        label->setBuddy(box);
        // The divisor is half the field count rounded up, so an odd count puts the extra field in
        // the first column. Seven fields would give a divisor of 4: 0 to 3 go left, 4 to 6 right.
        columns[f / ((ObjectImport::FieldCount + 1) / 2)]->addRow(label, box);
    }
    layout->addLayout(fields);

    auto *units = new QHBoxLayout;
    m_unitsLabel = new QLabel(QStringLiteral("Units: none"), this);
    m_unitsLabel->setTextFormat(Qt::PlainText);
    m_unitsButton = new QPushButton(QStringLiteral("Units..."), this);
    connect(m_unitsButton, &QPushButton::clicked, this, &ImportDialog::chooseUnits);
    units->addWidget(m_unitsLabel, 1);
    units->addWidget(m_unitsButton);
    layout->addLayout(units);

    m_summary = new QPlainTextEdit(this);
    m_summary->setReadOnly(true);
    m_summary->setMaximumHeight(FontSize::textArea(*m_summary, 0, 7).height());
    layout->addWidget(m_summary);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_buttons);
    resize(sizeHint().expandedTo(FontSize::textArea(*this, 108, 40)));
    replan();
    // Runs last, when all widgets are in the layout whose order it follows.
    orderTabsByLayout(*this);
}

QPushButton *ImportDialog::okButton() const
{
    return m_buttons->button(QDialogButtonBox::Ok);
}

// Holds one column index per field, in the order of ObjectImport::Field, with -1 where none is
// chosen.
ObjectImport::Mapping ImportDialog::mapping() const
{
    ObjectImport::Mapping mapping(ObjectImport::FieldCount, -1);
    for (int f = 0; f < ObjectImport::FieldCount; ++f)
        mapping[f] = m_boxes[f]->currentData().toInt();
    return mapping;
}

// Cancelling or failing to open the file keeps the units table chosen before, and the plan with
// it. A new choice replaces the old table and does not add to it.
void ImportDialog::chooseUnits()
{
    const QString path = m_platform.ChooseOpenFile(QStringLiteral("CSV files (*.csv)|*.csv|All files (*.*)|*.*"),
                                                   QStringLiteral("Units of the Objects"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_platform.message(QStringLiteral("Cannot read \"%1\": %2.").arg(path, file.errorString()),
                           Platform::Buttons::Ok, Platform::Icon::Exclamation);
        return;
    }
    m_units = CsvTable::read(file.readAll());
    // Set even when the table has no rows: it tells a chosen table from none, and replan() passes
    // a null pointer until then.
    m_hasUnits = true;
    m_unitsLabel->setText(QStringLiteral("Units: %1 — %2 rows").arg(QFileInfo(path).fileName()).arg(m_units.rows.size()));
    replan();
}

// Works the whole plan out afresh from the document, both tables and the boxes, so nothing from an
// earlier mapping lingers. The plan, the summary and the OK button change together here.
void ImportDialog::replan()
{
    m_plan = ObjectImport::plan(m_doc, m_table, mapping(), m_hasUnits ? &m_units : nullptr);
    m_summary->setPlainText(m_plan.summary.text());
    // Units alone are enough for OK, as they may be all there is to add.
    okButton()->setEnabled(!m_plan.objects.isEmpty() || m_plan.summary.units > 0);
}

} // namespace moravel
