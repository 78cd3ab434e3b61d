// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace moravel {

// A spreadsheet table read as RFC 4180 describes it: fields split at commas,
// a quoted field holding commas, doubled quotes and line breaks, rows ended
// by CR LF or a bare LF. The bytes are UTF-8 (with or without a byte-order
// mark) when they are valid UTF-8, else Windows-1251, the two forms the
// city's files come in.
class CsvTable
{
public:
    QStringList header;
    QList<QStringList> rows;
    bool utf8 = true;  // how the bytes were read

    static CsvTable read(const QByteArray &bytes);

    // The column whose header, trimmed and lower-cased, is `name`; -1 when
    // none.
    int column(const QString &name) const;
    // The row's field in `column`, empty for -1 or a short row.
    static QString cell(const QStringList &row, int column);
};

} // namespace moravel
