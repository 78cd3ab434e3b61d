// SPDX-License-Identifier: GPL-3.0-or-later
// The search as the user types, over a city with 32,767 of every record
// and a phone directory of 100,000 lines: each keystroke's list beside a
// plain scan of the same texts, the index's build beside one reading of
// the texts, and its memory beside theirs. Run on demand:
//   cmake --build build --target bench-citysearch && build/bench/bench-citysearch
#include "benchcity.h"
#include "benchgoals.h"
#include "phonedirectory.h"

#include "document/citydata.h"
#include "document/textcodec.h"
#include "objects/phonelookup.h"
#include "objects/textmatch.h"
#include "search/citysearch.h"
#include "search/directoryindex.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

using namespace moravel;

namespace {

double msOf(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

// runs must be at least 1: without a timing there is no middle element to read.
double medianOf(int runs, const std::function<void()> &work)
{
    QList<double> times;
    for (int r = 0; r < runs; ++r)
        times << msOf(work);
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double percentile(QList<double> times, double p)
{
    std::sort(times.begin(), times.end());
    // p is a fraction of the count, cut to the last index, and the list must not be empty. The
    // queries in main make 67 keystrokes: 0.5 gives index 33, 0.99 gives 66, and 1.0 gives 67, cut
    // to 66, so the last two pick the same figure.
    return times[std::min<qsizetype>(times.size() - 1, qsizetype(p * double(times.size())))];
}

// Every text the index holds, as the records hold them.
QList<const QString *> cityTexts(const CityData &d)
{
    // Pointers into the records, not copies, so a scan reads the document's own strings. They hold
    // only while d lives and its records are not changed.
    QList<const QString *> out;
    for (int n = 1; n <= d.Objects.upper(); ++n) {
        const CityObject &o = d.Objects[n];
        out << &o.text << &o.desc << &o.tel << &o.html;
        for (int u = 1; u <= o.units.upper(); ++u) {
            const Unit &unit = o.units[u];
            out << &unit.u_title << &unit.u_appt << &unit.u_tel << &unit.u_fax << &unit.u_email;
        }
    }
    for (int t = 1; t <= d.ObjectTypes.upper(); ++t)
        out << &d.ObjectTypes[t].ObjName;
    for (int s = 1; s <= d.Streets.upper(); ++s)
        out << &d.Streets[s].name;
    for (int r = 1; r <= d.Regions.upper(); ++r)
        out << &d.Regions[r].rTitle;
    for (int r = 1; r <= d.Routes.upper(); ++r)
        out << &d.Routes[r].RouteTitle << &d.Routes[r].RouteDescription;
    for (int e = 1; e <= d.Events.upper(); ++e)
        out << &d.Events[e].e_title << &d.Events[e].e_place << &d.Events[e].e_description;
    return out;
}

// The directory read once into its texts: the bytes, each line decoded and
// split as the lookup splits it.
QList<PhoneEntry> readTexts(const QString &path)
{
    QList<PhoneEntry> entries;
    QByteArray bytes;
    // A directory that cannot be read gives an empty list, the same as an empty file.
    if (!PhoneLookup::readDirectory(path, &bytes))
        return entries;
    const char *p = bytes.constData();
    const char *e = p + bytes.size();
    while (p < e) {
        // memchr finds nothing on a last line without a newline; that line then ends where the
        // bytes end.
        const char *lf = static_cast<const char *>(std::memchr(p, '\n', size_t(e - p)));
        const char *end = lf ? lf : e;
        // Drops one carriage return at the end of the line; end > p keeps an empty line from
        // looking at the byte before it. For "ab\r\n", stop lands two bytes after p.
        const char *stop = end > p && end[-1] == '\r' ? end - 1 : end;
        entries << PhoneLookup::splitLine(TextCodec::decode(p, stop - p, TextCodec::Cp1251));
        p = lf ? lf + 1 : e;
    }
    return entries;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    BenchGoals goals;

    // limits() already puts objects and dots at MaxRecords and sets every field; the four counts
    // it keeps lower are raised here.
    BenchCity::Shape shape = BenchCity::limits();
    shape.plan.streets = MaxRecords;
    shape.plan.regions = MaxRecords;
    shape.plan.routes = MaxRecords;
    shape.plan.events = MaxRecords;
    BenchCity city(shape);
    if (!city.error().isEmpty()) {
        out << "cannot build the city: " << city.error() << '\n';
        return 1;
    }
    CityData doc;
    city.fill(doc);
    out << "City: " << doc.Objects.upper() << " objects, " << doc.Streets.upper() << " streets, "
        << doc.Regions.upper() << " regions, " << doc.Routes.upper() << " routes, " << doc.Events.upper()
        << " events, " << doc.ObjectTypes.upper() << " types\n";

    QTemporaryDir dir;
    const QString path = PhoneLookup::directoryFile(dir.path());
    {
        // f closes at the end of this block, which brings buffered bytes to the file before
        // readTexts() and DirectoryIndex::read() open it; the encoded copy is freed there too.
        const QByteArray bytes = PhoneDirectory::encode(PhoneDirectory::lines(city.model(), 100000));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            out << "cannot write the directory\n";
            return 1;
        }
        out << "Directory: 100000 lines, " << bytes.size() / 1024 << " KiB\n";
    }

    // Building.
    CitySearch search(doc);
    const QList<const QString *> texts = cityTexts(doc);
    // Gathers the results of the timed baselines so that the compiler cannot drop their work as
    // unused; it is tested at the end of main.
    qsizetype sink = 0;
    const double lowerAll = medianOf(5, [&] {
        for (const QString *t : texts)
            sink += t->toLower().size();
    });
    const double rebuild = medianOf(5, [&] { search.rebuild(); });
    out << "City index: " << rebuild << " ms to build; lower-casing its texts once " << lowerAll << " ms\n";
    goals.atMost(QStringLiteral("city index build / lower-casing the texts once"), rebuild / lowerAll, 2, QStringLiteral("x"));

    QList<PhoneEntry> read;
    // read keeps the entries of the last run; the memory figures and the plain scan use them
    // below.
    const double readOnce = medianOf(5, [&] { read = readTexts(path); });
    std::shared_ptr<const DirectoryIndex> directory;
    // Replacing the previous run's result falls inside the timing, here and in the reading above,
    // so both sides of the ratio carry it.
    const double build = medianOf(5, [&] { directory = DirectoryIndex::read(path); });
    out << "Directory index: " << build << " ms to build; reading its texts once " << readOnce << " ms\n";
    goals.atMost(QStringLiteral("directory index build / reading the texts once"), build / readOnce, 2, QStringLiteral("x"));
    // Set before the typing starts, so that the searches cover the directory as well, like the
    // plain scan beside them.
    search.setDirectory(directory, false);

    // Memory.
    qsizetype directoryTexts = 0;
    // Characters only, two bytes each, without the strings' headers or spare room: an entry of 7,
    // 12 and 20 characters counts 39 x 2 = 78 bytes.
    for (const PhoneEntry &e : read)
        directoryTexts += (e.telephone.size() + e.name.size() + e.address.size()) * qsizetype(sizeof(QChar));
    out << "City index: " << search.memoryBytes() / 1024 << " KiB; its texts " << search.textBytes() / 1024 << " KiB\n";
    out << "Directory index: " << directory->memoryBytes() / 1024 << " KiB, all it keeps; its texts "
        << directoryTexts / 1024 << " KiB\n";
    const qsizetype indexBytes = search.memoryBytes() + directory->memoryBytes();
    const qsizetype textBytes = search.textBytes() + directoryTexts;
    out << "Both: " << indexBytes / 1024 << " KiB; their texts " << textBytes / 1024 << " KiB\n";
    // The casts keep the fraction; a whole-number division would give 0 for an index smaller than
    // its texts.
    goals.below(QStringLiteral("city index / its texts"), double(search.memoryBytes()) / double(search.textBytes()), 1,
                QStringLiteral("x"));
    goals.below(QStringLiteral("directory index / its texts"),
                double(directory->memoryBytes()) / double(directoryTexts), 1, QStringLiteral("x"));
    goals.below(QStringLiteral("both indexes / their texts"), double(indexBytes) / double(textBytes), 1,
                QStringLiteral("x"));

    // Typing: every prefix of each query is one keystroke.
    const QStringList queries = {QStringLiteral("sadovaya"), QStringLiteral("садовая 12"), QStringLiteral("post office"),
                                 QStringLiteral("ivanov"), QStringLiteral("ива"), QStringLiteral("tram 5"),
                                 QStringLiteral("lesnaya school"), QStringLiteral("a"), QStringLiteral("e"),
                                 QStringLiteral("zzzq"), QStringLiteral("@"), QStringLiteral("12")};
    QList<double> keystrokes;
    QList<double> plain;
    int rows = 0;
    for (const QString &q : queries) {
        // The query "ива" makes three keystrokes: и, ив and ива. A query with a space also gives a
        // prefix that ends in it, such as "post ".
        for (int n = 1; n <= q.size(); ++n) {
            const QString typed = q.left(n);
            // Each prefix is searched and timed once, with no median over runs, so a single slow
            // search shows in the slowest figure.
            keystrokes << msOf([&] { rows += search.search(typed).groups.size(); });
            // The plain scan: the lowered text inside each lowered field, the
            // city's and the directory's, no transliteration, no ranking.
            const QString lowered = typed.toLower();
            // The text is lowered ahead of the timer, so this figure holds the scanning alone;
            // search() above gets the text as typed.
            plain << msOf([&] {
                for (const QString *t : texts)
                    sink += TextMatch::containsLowered(*t, lowered);
                for (const PhoneEntry &e : read)
                    sink += TextMatch::containsLowered(e.name, lowered) + TextMatch::containsLowered(e.address, lowered)
                        + TextMatch::containsLowered(e.telephone, lowered);
            });
        }
    }
    out << "Keystrokes: " << keystrokes.size() << "; list median " << percentile(keystrokes, 0.5) << " ms, 99th "
        << percentile(keystrokes, 0.99) << " ms, slowest " << percentile(keystrokes, 1.0) << " ms\n";
    out << "Plain scan of the same texts: median " << percentile(plain, 0.5) << " ms, 99th " << percentile(plain, 0.99)
        << " ms\n";
    goals.atMost(QStringLiteral("keystroke median"), percentile(keystrokes, 0.5), 16, QStringLiteral(" ms"));
    goals.atMost(QStringLiteral("keystroke 99th percentile"), percentile(keystrokes, 0.99), 30, QStringLiteral(" ms"));
    // Reads both sums so that they count as used. They add up from 0, so -1 is not expected and no
    // extra line is printed.
    if (sink == -1 || rows == -1)
        out << '\n';
    return goals.finish(out);
}
