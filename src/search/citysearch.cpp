// SPDX-License-Identifier: GPL-3.0-or-later
#include "citysearch.h"

#include "searchfold.h"

#include "document/citydata.h"

#include <algorithm>

namespace moravel {

namespace {

// Field labels of each kind; 0 is the title.
enum ObjectLabel : quint8 { ObjectTitle, ObjectDescription, ObjectContacts, ObjectWebPage };
enum UnitLabel : quint8 { UnitTitle, UnitOffice, UnitTelephone, UnitFax, UnitEmail };
enum RouteLabel : quint8 { RouteTitleLabel, RouteDescriptionLabel };
enum EventLabel : quint8 { EventTitle, EventPlace, EventDescription };

// Folds each run of whitespace, line breaks included, into one blank, so a text of several lines
// fits one row. A text over 60 characters keeps 59 and gets the ellipsis: 61 characters come out
// as 60.
QString elided(const QString &text)
{
    QString flat = text.simplified();
    if (flat.size() > 60)
        flat = flat.left(59) + QChar(0x2026);
    return flat;
}

QString labelled(const char *label, const QString &text)
{
    return QLatin1String(label) + QStringLiteral(": ") + elided(text);
}

} // namespace

// Gives the full number of matches, not the number of rows kept. A kind without matches has no
// group, so it counts 0.
int SearchResults::count(SearchKind kind) const
{
    for (const SearchGroup &g : groups)
        if (g.kind == kind)
            return g.count;
    return 0;
}

CitySearch::CitySearch(const CityData &doc) : m_doc(doc)
{
}

// Opens a record in the index and in m_records together, so the record number of a match is also
// its position in m_records; search relies on that. The field calls for a record must follow its
// add before the next one. The unit number is kept in 16 bits, so it must not pass 32767.
void CitySearch::add(SearchKind kind, int id, int sub)
{
    m_index.addRecord();
    m_records.push_back(Record{kind, qint16(sub), qint32(id)});
}

// The byte count is that of the unfolded UTF-16 text, two bytes a character: "Park" adds 8.
void CitySearch::field(quint8 label, const QString &text)
{
    m_index.addField(label, text);
    m_textBytes += text.size() * qsizetype(sizeof(QChar));
}

// Starts from nothing and numbers the records anew, so matches from before a rebuild must not be
// used with m_records after it. The phone directory is left as it is.
void CitySearch::rebuild()
{
    m_index = TextIndex();
    m_records.clear();
    m_textBytes = 0;
    const CityData &d = m_doc;

    for (int n = 1; n <= d.Objects.upper(); ++n) {
        const CityObject &o = d.Objects[n];
        // A blank title skips the units too, since their loop comes after this point.
        if (o.text.trimmed().isEmpty())
            continue;  // deleted
        add(SearchKind::Object, n);
        field(ObjectTitle, o.text);
        field(ObjectDescription, o.desc);
        field(ObjectContacts, o.tel);
        field(ObjectWebPage, o.html);
        for (int u = 1; u <= o.units.upper(); ++u) {
            const Unit &unit = o.units[u];
            // The object's own fields are all in before its first unit opens a new record. A unit
            // is found again by the pair: object number as id, its own number as sub.
            add(SearchKind::Unit, n, u);
            field(UnitTitle, unit.u_title);
            field(UnitOffice, unit.u_appt);
            field(UnitTelephone, unit.u_tel);
            field(UnitFax, unit.u_fax);
            field(UnitEmail, unit.u_email);
        }
    }
    for (int t = 1; t <= d.ObjectTypes.upper(); ++t) {
        add(SearchKind::ObjectType, t);
        field(0, d.ObjectTypes[t].ObjName);
    }
    for (int s = 1; s <= d.Streets.upper(); ++s) {
        add(SearchKind::Street, s);
        field(0, d.Streets[s].name);
    }
    // The smaller of the count and the table's end is the limit: a count of 5 with a table up to 3
    // stops at 3, and a count of 0 reads nothing.
    for (int r = 1, last = qMin(d.RegionCount, d.Regions.upper()); r <= last; ++r) {
        add(SearchKind::Region, r);
        field(0, d.Regions[r].rTitle);
    }
    // Routes and events beyond their counts are no records.
    for (int r = 1, last = qMin(d.RouteCount, d.Routes.upper()); r <= last; ++r) {
        const Route &route = d.Routes[r];
        add(SearchKind::Route, r);
        // The number counts as much as the title: "5" finds route 5 first.
        field(RouteTitleLabel, QString::number(route.RouteNumber));
        // Shares its label with the number, so a match in either one shows the row with "Route N"
        // as its detail.
        field(RouteTitleLabel, route.RouteTitle);
        field(RouteDescriptionLabel, route.RouteDescription);
    }
    // A negative count is raised to 0 and one past the table is cut to its end.
    for (int e = 1, last = qBound(0, d.EventCount, d.Events.upper()); e <= last; ++e) {
        const CityEvent &ev = d.Events[e];
        add(SearchKind::Event, e);
        field(EventTitle, ev.e_title);
        field(EventPlace, ev.e_place);
        field(EventDescription, ev.e_description);
    }
    m_index.squeeze();
    m_records.shrink_to_fit();
}

// Shares ownership of the index, so it lives at least as long as it is set here. The flag does not
// change what is searched; each search copies it into its results.
void CitySearch::setDirectory(std::shared_ptr<const DirectoryIndex> directory, bool loading)
{
    m_directory = std::move(directory);
    m_directoryLoading = loading;
}

// Counts allocated capacity rather than records in use, and leaves the directory's index out.
qsizetype CitySearch::memoryBytes() const
{
    return m_index.memoryBytes() + qsizetype(m_records.capacity() * sizeof(Record));
}

QString CitySearch::kindName(SearchKind kind)
{
    switch (kind) {
    case SearchKind::Object: return QStringLiteral("Objects");
    case SearchKind::Unit: return QStringLiteral("Units");
    case SearchKind::ObjectType: return QStringLiteral("Object types");
    case SearchKind::Street: return QStringLiteral("Streets");
    case SearchKind::Region: return QStringLiteral("Regions");
    case SearchKind::Route: return QStringLiteral("Routes");
    case SearchKind::Event: return QStringLiteral("Events");
    case SearchKind::Directory: return QStringLiteral("Phone directory");
    }
    return QString();
}

// Makes the row from the document as it is now, using the match only for its score and for the
// label that picks the detail line. Each case first checks that the number still exists, because
// the document may have changed since rebuild; if it is gone, the row comes back with an empty
// title.
SearchHit CitySearch::hit(const Record &r, const TextIndex::Match &m) const
{
    SearchHit h;
    h.kind = r.kind;
    h.id = r.id;
    h.sub = r.sub;
    h.score = m.score;
    const CityData &d = m_doc;
    switch (r.kind) {
    case SearchKind::Object: {
        if (!d.Objects.has(r.id))
            break;
        const CityObject &o = d.Objects[r.id];
        h.title = o.text;
        switch (m.label) {
        case ObjectDescription: h.detail = labelled("Description", o.desc); break;
        case ObjectContacts: h.detail = labelled("Contacts", o.tel); break;
        case ObjectWebPage: h.detail = labelled("Web page", o.html); break;
        // A match in the title needs no explaining, so the detail is the object's tag without a
        // label.
        default: h.detail = o.tag; break;
        }
        break;
    }
    case SearchKind::Unit: {
        // The object is checked before its units are touched; the order of these conditions
        // matters. Units count from 1, so 0 is refused as well.
        if (!d.Objects.has(r.id) || r.sub < 1 || r.sub > d.Objects[r.id].units.upper())
            break;
        const Unit &u = d.Objects[r.id].units[r.sub];
        h.title = u.u_title;
        switch (m.label) {
        case UnitOffice: h.detail = labelled("Office", u.u_appt); break;
        case UnitTelephone: h.detail = labelled("Telephone", u.u_tel); break;
        case UnitFax: h.detail = labelled("Fax", u.u_fax); break;
        case UnitEmail: h.detail = labelled("E-mail", u.u_email); break;
        default: h.detail = QStringLiteral("in ") + d.Objects[r.id].text; break;
        }
        // A unit found by its telephone, say, may have no title; it then shows under the name of
        // its object.
        if (h.title.isEmpty())
            h.title = d.Objects[r.id].text;
        break;
    }
    case SearchKind::ObjectType:
        if (d.ObjectTypes.has(r.id))
            h.title = d.ObjectTypes[r.id].ObjName;
        break;
    case SearchKind::Street:
        if (d.Streets.has(r.id))
            h.title = d.Streets[r.id].name;
        break;
    case SearchKind::Region:
        if (d.Regions.has(r.id))
            h.title = d.Regions[r.id].rTitle;
        break;
    case SearchKind::Route:
        if (d.Routes.has(r.id)) {
            const Route &route = d.Routes[r.id];
            h.title = route.RouteTitle;
            h.detail = m.label == RouteDescriptionLabel ? labelled("Description", route.RouteDescription)
                                                        : QStringLiteral("Route %1").arg(route.RouteNumber);
        }
        break;
    case SearchKind::Event:
        if (d.Events.has(r.id)) {
            const CityEvent &ev = d.Events[r.id];
            h.title = ev.e_title;
            // A match in the title shows the place too; only a match in the description replaces
            // it.
            h.detail = m.label == EventDescription ? labelled("Description", ev.e_description)
                                                   : labelled("Place", ev.e_place);
        }
        break;
    // Directory matches number the directory's own records, not m_records, so search sends them to
    // directoryHit instead.
    case SearchKind::Directory: break;
    }
    return h;
}

// The id is the record number in the directory's index and has a meaning only with that index. An
// entry without a name takes its telephone as the title.
SearchHit CitySearch::directoryHit(const TextIndex::Match &m, const PhoneEntry &entry)
{
    SearchHit h;
    h.kind = SearchKind::Directory;
    h.id = int(m.record);
    h.score = m.score;
    h.entry = entry;
    h.title = h.entry.name.isEmpty() ? h.entry.telephone : h.entry.name;
    // Only parts with text are joined, so a missing telephone or address leaves no stray comma.
    QStringList parts;
    if (!h.entry.telephone.isEmpty())
        parts << h.entry.telephone;
    if (!h.entry.address.isEmpty())
        parts << elided(h.entry.address);
    h.detail = parts.join(QStringLiteral(", "));
    return h;
}

// Folds the query into words, sorts the matches of both indexes by kind, keeps the best of each
// kind and turns only those into rows. A query without words returns no groups, but still tells
// whether the directory is loading.
SearchResults CitySearch::search(QStringView query, int perKind) const
{
    SearchResults out;
    out.directoryLoading = m_directoryLoading;
    const QList<QByteArray> words = SearchFold::words(query);
    if (words.isEmpty())
        return out;

    // The kinds serve as array positions, so Directory must stay the last of the enum: 7 + 1 gives
    // 8 lists.
    constexpr int kinds = int(SearchKind::Directory) + 1;
    std::vector<TextIndex::Match> byKind[kinds];
    for (const TextIndex::Match &m : m_index.search(words))
        byKind[int(m_records[m.record].kind)].push_back(m);
    if (m_directory)
        byKind[int(SearchKind::Directory)] = m_directory->index().search(words);

    // Best first; among equals, the record that comes first.
    const auto better = [](const TextIndex::Match &a, const TextIndex::Match &b) {
        return a.score != b.score ? a.score > b.score : a.record < b.record;
    };
    for (int k = 0; k < kinds; ++k) {
        std::vector<TextIndex::Match> &matches = byKind[k];
        if (matches.empty())
            continue;
        // A negative perKind is raised to 0 before the cast, which would otherwise make it huge.
        // With 200 matches and perKind 8, 8 rows are kept while the group still counts 200.
        const size_t keep = std::min(matches.size(), size_t(std::max(perKind, 0)));
        // Only the first `keep` matches are put in order; the rest stay unsorted and are never
        // read.
        std::partial_sort(matches.begin(), matches.begin() + qsizetype(keep), matches.end(), better);
        SearchGroup group;
        group.kind = SearchKind(k);
        group.count = int(matches.size());
        if (group.kind == SearchKind::Directory) {
            // The rows' lines come from the file, all in one reading.
            std::vector<quint32> records;
            for (size_t i = 0; i < keep; ++i)
                records.push_back(matches[i].record);
            // The entries come back in the order of the records asked for, so position i pairs
            // each with its match. If the file can no longer be read they are empty, and the rows
            // stay without text.
            const QList<PhoneEntry> entries = m_directory->entries(records);
            for (size_t i = 0; i < keep; ++i)
                group.hits.append(directoryHit(matches[i], entries.value(qsizetype(i))));
        } else {
            for (size_t i = 0; i < keep; ++i)
                group.hits.append(hit(m_records[matches[i].record], matches[i]));
        }
        out.groups.append(group);
    }
    // The first hit of a group is its best, so it stands for the group; a group without hits
    // scores 0. The sort must be stable, as groups of equal score keep the order of SearchKind
    // from the loop above.
    std::stable_sort(out.groups.begin(), out.groups.end(), [](const SearchGroup &a, const SearchGroup &b) {
        const quint32 sa = a.hits.isEmpty() ? 0 : a.hits.front().score;
        const quint32 sb = b.hits.isEmpty() ? 0 : b.hits.front().score;
        return sa > sb;
    });
    return out;
}

} // namespace moravel
