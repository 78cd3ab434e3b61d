// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "directoryindex.h"
#include "textindex.h"

#include "objects/phonelookup.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

namespace moravel {

class CityData;

// The kinds of record the city search finds, in the order their groups
// show when they score alike.
enum class SearchKind : quint8 { Object, Unit, ObjectType, Street, Region, Route, Event, Directory };

// One row of the search: the record (an object, a unit `sub` of object
// `id`, a type, street, region, route or event by its number, a directory
// entry by its record), its title and what matched.
struct SearchHit
{
    SearchKind kind = SearchKind::Object;
    int id = 0;
    int sub = 0;
    quint32 score = 0;
    QString title;
    QString detail;
    PhoneEntry entry;  // directory rows only
};

struct SearchGroup
{
    SearchKind kind = SearchKind::Object;
    int count = 0;  // every match of the kind; `hits` holds the best of them
    QList<SearchHit> hits;
};

struct SearchResults
{
    QList<SearchGroup> groups;  // the best group first
    bool directoryLoading = false;
    int count(SearchKind kind) const;
};

// The search over the whole city as the user types: every kind of record
// with its texts folded into one index (SearchFold), and the phone
// directory's index once a worker has read it. It reads the records of
// every subsystem, so it stands above their rules; the windows only show
// what it finds. The city's index is rebuilt from the document on demand
// (before a search session, after a load); the records are read again
// when rows are made, so a row never shows a stale text.
class CitySearch
{
public:
    explicit CitySearch(const CityData &doc);

    void rebuild();
    // The directory's index, or null when there is none (yet).
    void setDirectory(std::shared_ptr<const DirectoryIndex> directory, bool loading);
    const DirectoryIndex *directory() const { return m_directory.get(); }

    // The best `perKind` rows of each kind holding every word of `query`.
    SearchResults search(QStringView query, int perKind = 8) const;

    static QString kindName(SearchKind kind);
    // The city index's memory, and the size of the texts it holds as the
    // document holds them.
    qsizetype memoryBytes() const;
    qsizetype textBytes() const { return m_textBytes; }

private:
    struct Record
    {
        SearchKind kind;
        qint16 sub;
        qint32 id;
    };
    void add(SearchKind kind, int id, int sub = 0);
    void field(quint8 label, const QString &text);
    SearchHit hit(const Record &r, const TextIndex::Match &m) const;
    static SearchHit directoryHit(const TextIndex::Match &m, const PhoneEntry &entry);

    const CityData &m_doc;
    TextIndex m_index;
    std::vector<Record> m_records;
    qsizetype m_textBytes = 0;
    std::shared_ptr<const DirectoryIndex> m_directory;
    bool m_directoryLoading = false;
};

} // namespace moravel
