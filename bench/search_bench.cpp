// SPDX-License-Identifier: GPL-3.0-or-later
// Finding objects and people on a city at the limits: 32,767 objects with
// two units each (Latin and Cyrillic text), 5,000 streets and a phone
// directory of 100,000 Windows-1251 lines. Run on demand:
//   cmake --build build --target bench-search && QT_QPA_PLATFORM=offscreen build/bench/bench-search
#include "benchcity.h"
#include "benchgoals.h"
#include "noicons.h"

#include "document/citydata.h"
#include "document/textcodec.h"
#include "objects/objecteditor.h"
#include "objects/objectfinder.h"
#include "objects/objecticons.h"
#include "objects/objects.h"
#include "objects/phonelookup.h"
#include "objects/searchview.h"
#include "objects/streetmarks.h"
#include "support/scriptedplatform.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstring>
#include <functional>

using namespace moravel;

namespace {

// Every icon shown where its record says; nothing is drawn.
class AllShown : public SearchView, public StreetMarks
{
public:
    // Only a reference is kept, so the document must outlive this object, and later changes to its
    // records show at once.
    explicit AllShown(const CityData &doc) : m_doc(doc) {}
    int iconUpper() const override { return m_doc.Objects.upper(); }
    // has(n) is tested first, so a number without a record never reaches the index operator.
    bool iconExists(int n) const override { return m_doc.Objects.has(n) && m_doc.Objects[n].hasIcon; }
    bool iconShown(int n) const override { return iconExists(n); }
    // Every icon counts as 32 x 32 at the record's position, whatever its picture. There is no
    // check of n here; ask iconExists first.
    QRectF iconRect(int n) const override { return QRectF(m_doc.Objects[n].objx, m_doc.Objects[n].objy, 32, 32); }
    void chooseIcon(int) override {}
    void Enlarge(double, double) override {}
    void Blink(double, double, int) override {}
    void setStatusText(const QString &) override {}
    void HighlightStreet(const QString &, BgrColor) override {}

private:
    const CityData &m_doc;
};

// The same fields as the match walks, compared as they are.
int plainWalk(const CityData &doc, const QString &text)
{
    // Returns the number of the first matching object, or 0 for none, which is free because
    // objects are numbered from 1.
    for (int n = 1; n <= doc.Objects.upper(); ++n) {
        const CityObject &o = doc.Objects[n];
        if (o.text.contains(text) || o.desc.contains(text) || o.tel.contains(text))
            return n;
        for (int u = 1; u <= o.units.upper(); ++u) {
            const Unit &unit = o.units[u];
            // The list holds pointers, so the five strings are not copied for each unit, which
            // would add to the baseline's time.
            for (const QString *f : {&unit.u_title, &unit.u_appt, &unit.u_email, &unit.u_tel, &unit.u_fax})
                if (f->contains(text))
                    return n;
        }
    }
    return 0;
}

// One read and memchr over the lines: the least a lookup can cost.
qsizetype plainScan(const QString &path)
{
    // Returns -1 when the file cannot be opened, otherwise the number of lines. An empty file has
    // 0 lines.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    const char *p = bytes.constData();
    const char *e = p + bytes.size();
    qsizetype lines = 0;
    while (p < e) {
        const char *lf = static_cast<const char *>(std::memchr(p, '\n', size_t(e - p)));
        ++lines;
        // After the last line feed p moves to the end; "a\nb" counts as 2 lines because the rest
        // without a line feed is one too, while "a\n" counts as 1.
        p = lf ? lf + 1 : e;
    }
    return lines;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);

    const BenchCity city(BenchCity::limits());
    if (!city.error().isEmpty()) {
        out << "cannot build the city: " << city.error() << '\n';
        return 1;
    }
    CityData doc;
    city.fill(doc);
    QTemporaryDir dir;
    doc.AppFolder = dir.path();  // no directory yet: the object walk alone
    const int last = doc.Objects.upper();
    CityObject &lastObject = doc.Objects[last];
    // The searched text goes into the last field of the last unit of the last object, so a walk
    // from the front has to pass everything else. This needs at least one unit on that object.
    lastObject.units[lastObject.units.upper()].u_fax = QStringLiteral("Факс 777-99-99");
    // The capitals differ from the stored "Факс" on purpose: the search finds it only if it
    // ignores case.
    const QString inLastFax = QStringLiteral("ФАКС 777");
    const QString nowhere = QStringLiteral("Нигде нет");

    ScriptedPlatform platform;
    AllShown view(doc);
    PhoneLookup phone(doc, view);
    const int runs = 9;
    BenchGoals goals;
    // Prints a time and records it as a goal in one step, so the printed limit and the judged one
    // cannot differ.
    auto report = [&](const QString &what, double ms, double goal) {
        out << what << ": " << ms << " ms (goal < " << goal << " ms)\n";
        goals.below(what, ms, goal, QStringLiteral(" ms"));
    };
    // Compares a time with its baseline. A most of 0 prints the ratio for information without
    // setting a goal, and a baseline of 0 gives the ratio 0 instead of a division by zero.
    auto ratio = [&](const QString &what, double ms, double plain, double most) {
        const double r = plain > 0 ? ms / plain : 0;
        out << "  " << what << ": " << r << "x a plain " << plain << " ms";
        if (most > 0) {
            out << " (goal <= " << most << "x)";
            goals.atMost(what, r, most, QStringLiteral("x"));
        }
        out << '\n';
    };

    out << "Objects: " << doc.ObjectCount << ", units on the last: " << lastObject.units.upper()
        << ", streets: " << doc.Streets.upper() << '\n';

    // Find: a new run each time, so the walk starts at the first object.
    std::unique_ptr<ObjectFinder> finder;
    // The finder is owned outside the lambda, so the one from the last run is still there for the
    // check of its state below.
    auto fresh = [&] { finder = std::make_unique<ObjectFinder>(doc, platform, view, phone); };
    const double findLast = medianMs(runs, fresh, [&] { finder->Find(inLastFax); });
    // A time means nothing if the walk stopped early, so the finder must stand on the last object
    // before the figure is reported.
    if (finder->state().number != last) {
        out << "Find did not reach the last object\n";
        return 1;
    }
    // The baseline compares case as it is and so gets the text in its stored spelling; in capitals
    // it would find nothing.
    const double plainLast = medianMs(runs, [] {}, [&] { plainWalk(doc, QStringLiteral("Факс 777")); });
    report(QStringLiteral("Find, only in the last object's last fax"), findLast, 10);
    ratio(QStringLiteral("beside a case-sensitive walk"), findLast, plainLast, 0);
    // Without a hit the whole city is walked. The directory file is written further down; written
    // before this, its lookup could be counted as well.
    const double findNone = medianMs(runs, fresh, [&] { finder->Find(nowhere); });
    const double plainNone = medianMs(runs, [] {}, [&] { plainWalk(doc, nowhere); });
    report(QStringLiteral("Find, nowhere (object walk, no directory)"), findNone, 10);
    ratio(QStringLiteral("beside a case-sensitive walk"), findNone, plainNone, 0);

    // The object list window, shown, refilled and painted.
    NoIcons icons;
    ObjectEditor editor(doc, platform, icons);
    Objects list(doc, view, editor);
    list.show();
    // The first showing is worked off here, so that it does not fall into the first measured
    // refill.
    QApplication::processEvents();
    auto refill = [&] {
        list.UpdateList();
        // The repaint is queued as an event; handling it here counts the painting as part of the
        // refill.
        QApplication::processEvents();
    };
    report(QStringLiteral("object list refilled, All Objects"), medianMs(runs, [] {}, refill), 30);
    out << "  entries: " << list.entries().size() << '\n';
    list.typeBox()->setCurrentIndex(1);
    report(QStringLiteral("object list refilled, type \"") + list.typeBox()->currentText() + QStringLiteral("\""),
           medianMs(runs, [] {}, refill), 30);
    out << "  entries: " << list.entries().size() << '\n';
    // Back to the first entry, so the filter below works on all objects and not on one type.
    list.typeBox()->setCurrentIndex(0);
    report(QStringLiteral("object list, one keystroke of the filter (\"firm 1\" to \"firm 12\")"),
           medianMs(runs, [&] { list.filterBox()->setText(QStringLiteral("firm 1")); },
                    [&] {
                        // The step before each run sets the text back to "firm 1". A QLineEdit
                        // given the text it already holds signals no change, so without that the
                        // later runs would measure nothing.
                        list.filterBox()->setText(QStringLiteral("firm 12"));
                        QApplication::processEvents();
                    }),
           30);
    out << "  entries: " << list.entries().size() << '\n';

    // The phone directory: 100,000 lines, the match on the last one.
    QByteArray directory;
    // 99,999 filler lines, and the line added after the loop makes 100,000. For i = 1 the line is
    // "201-01-01,Жаворонкова Е.Б.,ул. Садовая 2, кв. 2". The first group runs from 200 to 899, so
    // no filler number starts with 999.
    for (int i = 1; i < 100000; ++i)
        directory += TextCodec::encodeCp1251(
                         QStringLiteral("%1-%2-%3,Жаворонкова Е.%4.,ул. Садовая %5, кв. %6")
                             .arg(200 + i % 700)
                             .arg(i % 100, 2, 10, QLatin1Char('0'))
                             .arg(i % 97, 2, 10, QLatin1Char('0'))
                             .arg(QChar(u'А' + i % 30))
                             .arg(i % 60 + 1)
                             .arg(i % 120 + 1))
            + "\r\n";
    directory += TextCodec::encodeCp1251(QStringLiteral("999-99-99,Последний Абонент,ул. Лесная 1\r\n"));
    const QString file = PhoneLookup::directoryFile(doc.AppFolder);
    {
        // The inner block closes the file, and so flushes it, before anything below reads it. A
        // short write counts as a failure too.
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(directory) != directory.size()) {
            out << "cannot write the directory\n";
            return 1;
        }
    }
    out << "Directory: " << directory.size() / 1024 << " KiB\n";
    const double plain = medianMs(runs, [] {}, [&] { plainScan(file); });
    PhoneEntry found;
    // The lower-case word differs from "Абонент" in the file, so the match has to ignore case. The
    // result is kept to check that the last line was really reached.
    const double lastLine = medianMs(runs, [] {}, [&] { found = phone.LookupPhone(QStringLiteral("абонент")); });
    if (found.telephone != QLatin1String("999-99-99")) {
        out << "LookupPhone did not find the last line\n";
        return 1;
    }
    report(QStringLiteral("LookupPhone, name on the last line"), lastLine, 50);
    ratio(QStringLiteral("beside one read and memchr"), lastLine, plain, 10);
    const double none = medianMs(runs, [] {}, [&] { found = phone.LookupPhone(QStringLiteral("Никто")); });
    report(QStringLiteral("LookupPhone, no match"), none, 50);
    ratio(QStringLiteral("beside one read and memchr"), none, plain, 10);
    // No filler line has this number, so the search by telephone also has to go through to the
    // last line.
    const double byTelephone = medianMs(runs, [] {}, [&] { phone.LookupPhone(QStringLiteral("999-99-99")); });
    report(QStringLiteral("LookupPhone, telephone on the last line"), byTelephone, 50);

    QList<int> streets;
    const double choice = medianMs(runs, [] {}, [&] {
        // An address at a corner, naming two streets with a house number between them, so more
        // than one street can be chosen.
        streets = PhoneLookup::streetsNamedIn(doc, QStringLiteral("ул. Садовая 12, угол ул. Лесная"));
    });
    report(QStringLiteral("HighlightStreets' choice among 5,000 streets"), choice, 2);
    out << "  streets chosen: " << streets.size() << '\n';
    // The exit code comes from the goals here; the returns of 1 above are for failed preparation
    // or a wrong result.
    return goals.finish(out);
}
