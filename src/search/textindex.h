// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QStringView>

#include <vector>

namespace moravel {

// The folded texts of many records in one buffer, searched by word: every
// word of a query must occur in some field of a record, in any order. A
// field scores by where its best occurrence lies (a field's start above a
// word's start above inside a word), twice as much in a record's first
// field (its title). Records are opaque here: a record is its number in
// the order added, its fields a label each. Built once, then only read, so
// a worker thread may build it and hand it over.
class TextIndex
{
public:
    struct Match
    {
        quint32 record;
        quint32 score;
        quint8 label;  // the field where the first word of the query scored best
    };

    // A new record; the fields added next are its own.
    void addRecord();
    // An empty text adds nothing. Label 0 is the record's title.
    void addField(quint8 label, QStringView text);
    // The same for a text folded already.
    void addFolded(quint8 label, const char *folded, qsizetype size);
    void reserve(qsizetype bytes, qsizetype fields, qsizetype records);
    void squeeze();

    int recordCount() const { return int(m_recordFirstField.size()); }
    // Every record holding every word (folded, as SearchFold::words gives
    // them), in record order. No words match nothing.
    std::vector<Match> search(const QList<QByteArray> &words) const;
    // The score one field of a record holding `word` would give, 0 when it
    // does not hold it.
    static quint32 fieldScore(const char *field, qsizetype size, const QByteArray &word, bool title);

    // What the index holds in memory, in bytes.
    qsizetype memoryBytes() const;

private:
    quint32 fieldEnd(quint32 f) const;
    // The record of field f, looked up from `from` on (fields come in
    // record order).
    quint32 recordOf(size_t f, quint32 from) const;

    QByteArray m_text;                      // fields, each ended by a zero byte
    std::vector<quint32> m_fieldStart;
    std::vector<quint8> m_fieldLabel;
    std::vector<quint32> m_recordFirstField;
};

} // namespace moravel
