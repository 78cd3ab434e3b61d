// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "maplayoutprinter.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTimer;

namespace moravel {

// The "Print Layout" dialog: the choices of a layout, its preview and the
// outputs. It only collects the choices; MapLayoutPrinter draws and writes.
class MapLayoutDialog : public QDialog
{
    Q_OBJECT
public:
    MapLayoutDialog(MapLayoutPrinter &printer, QWidget *parent = nullptr);

    MapLayoutPrinter::Settings settings() const;
    QLabel *preview() const { return m_preview; }
    // Redraws the preview now.
    void updatePreview();

private:
    MapLayoutPrinter &m_printer;
    QRadioButton *m_visible;
    QRadioButton *m_whole;
    QLineEdit *m_title;
    QComboBox *m_pageSize;
    QComboBox *m_orientation;
    QSpinBox *m_dpi;
    QLabel *m_preview;
    QTimer *m_previewTimer;
};

} // namespace moravel
