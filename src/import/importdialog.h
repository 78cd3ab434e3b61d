// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "csvtable.h"
#include "objectimport.h"

#include <QDialog>

#include <array>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace moravel {

class CityData;
class Platform;

// "Objects from CSV...": the first rows of the table, a box a field naming
// the column it comes from (guessed from the header), the units table, and
// the summary of what OK will add, worked out again at every change. The
// dialog changes nothing: its caller applies plan() after OK.
class ImportDialog : public QDialog
{
    Q_OBJECT
public:
    ImportDialog(const CityData &doc, Platform &platform, const QString &path, CsvTable table,
                 QWidget *parent = nullptr);

    const ObjectImport::Plan &plan() const { return m_plan; }
    ObjectImport::Mapping mapping() const;

    QComboBox *fieldBox(ObjectImport::Field field) const { return m_boxes[field]; }
    QTableWidget *preview() const { return m_preview; }
    QPlainTextEdit *summary() const { return m_summary; }
    QPushButton *okButton() const;
    QPushButton *unitsButton() const { return m_unitsButton; }

    // "Units..." : the table of units, through the platform's file dialog.
    void chooseUnits();

    static constexpr int PreviewRows = 8;

private:
    void replan();

    const CityData &m_doc;
    Platform &m_platform;
    CsvTable m_table;
    CsvTable m_units;
    bool m_hasUnits = false;
    ObjectImport::Plan m_plan;
    std::array<QComboBox *, ObjectImport::FieldCount> m_boxes{};
    QTableWidget *m_preview;
    QLabel *m_unitsLabel;
    QPushButton *m_unitsButton;
    QPlainTextEdit *m_summary;
    QDialogButtonBox *m_buttons;
};

} // namespace moravel
