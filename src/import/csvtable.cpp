// SPDX-License-Identifier: GPL-3.0-or-later
#include "csvtable.h"

#include "document/namekey.h"
#include "document/textcodec.h"

namespace moravel {

namespace {

// Turns the bytes of a CSV file into a header and rows of text. read() settles the encoding first
// and hands the decoded text to parse(), which goes through it once, character by character, and
// whose first row becomes the header. Rows keep the length they had in the file, so callers find a
// field with column() and fetch it with cell(), which copes with a missing column and a short row.
QList<QStringList> parse(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;      // inside quotes
    bool anything = false;    // the row has begun
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"') {
            quoted = true;
            anything = true;
        } else if (c == u',') {
            row.append(field);
            field.clear();
            anything = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            // A blank line makes no row, while a line of `""` sets `anything` and makes a row of
            // one empty field.
            if (anything || !field.isEmpty()) {
                row.append(field);
                rows.append(row);
            }
            row.clear();
            field.clear();
            anything = false;
        } else {
            field += c;
            anything = true;
        }
    }
    // The last row needs no line end.
    if (anything || !field.isEmpty()) {
        row.append(field);
        rows.append(row);
    }
    return rows;
}

} // namespace

CsvTable CsvTable::read(const QByteArray &bytes)
{
    CsvTable table;
    QString text;
    // The mark settles the encoding without a validity check; malformed bytes after it decode to
    // replacement characters.
    if (TextCodec::hasUtf8Bom(bytes)) {
        text = QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    } else if (TextCodec::isValidUtf8(bytes.constData(), bytes.size())) {
        text = QString::fromUtf8(bytes);
    } else {
        table.utf8 = false;
        text = TextCodec::decode(bytes.constData(), bytes.size(), TextCodec::Cp1251);
    }
    QList<QStringList> rows = parse(text);
    if (!rows.isEmpty())
        table.header = rows.takeFirst();
    table.rows = std::move(rows);
    return table;
}

int CsvTable::column(const QString &name) const
{
    const QString wanted = nameKey(name);
    for (qsizetype i = 0; i < header.size(); ++i) {
        // The first match wins when two headers share a key.
        if (nameKey(header[i]) == wanted)
            return int(i);
    }
    return -1;
}

QString CsvTable::cell(const QStringList &row, int column)
{
    return column < 0 ? QString() : row.value(column);
}

} // namespace moravel
