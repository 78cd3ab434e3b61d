// SPDX-License-Identifier: GPL-3.0-or-later
// The search rules without a window: which field holds a text, the title
// lookup, the object list's filters and the Find command's steps.
#include "fakesearchview.h"

#include "document/citydata.h"
#include "document/objectvisibility.h"
#include "objects/objectfinder.h"
#include "objects/objectlistrules.h"
#include "objects/objectmatch.h"
#include "objects/phonelookup.h"
#include "objects/textmatch.h"
#include "support/scriptedplatform.h"
#include "support/testcity.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace moravel;

// Lets typeFilter_data() use the list as a column type. The macro specialises a Qt template, so it
// has to stay outside the namespaces and ahead of that use.
Q_DECLARE_METATYPE(QList<ObjectListEntry>)

namespace {

// All five parameters are strings, so swapped arguments still compile; the order is title,
// apartment, e-mail, telephone, fax.
Unit unit(const QString &title, const QString &appt, const QString &email, const QString &tel, const QString &fax)
{
    Unit u;
    u.u_title = title;
    u.u_appt = appt;
    u.u_email = email;
    u.u_tel = tel;
    u.u_fax = fax;
    return u;
}

// Object 1 with every field and two units; object 2 in Cyrillic; object 3
// deleted (no icon) with a description that would match.
struct MatchCity
{
    CityData doc;

    // The rows of matchObject_data() name objects by number, and the numbers follow from the order
    // of the additions here. A new object belongs at the end, and then the row for number 4, past
    // the last object, has to move too.
    MatchCity()
    {
        test::addType(doc, "Office", "office.gif");
        const int post = test::addObject(doc, "Office", "Post Office", 10, 10);
        // Use this reference only until the next addObject(), which may grow the list and move its
        // elements.
        CityObject &o = doc.Objects[post];
        o.desc = QStringLiteral("Letters and parcels");
        o.tel = QStringLiteral("221-45-67");
        // The values overlap on purpose: "desk" is in both title and e-mail, and "555-1" in both
        // telephone and fax, so the rows can show which field is asked first.
        o.units.append(unit("Courier Desk", "Room 5", "desk@mail.example", "555-10", "555-11"));
        o.units.append(unit("Sorting", "Hall B", "sort@mail.example", "555-20", "555-21"));

        const int cyr = test::addObject(doc, "Office", QStringLiteral("Почта России"), 20, 20);
        doc.Objects[cyr].desc = QStringLiteral("ГЛАВНЫЙ ПОЧТАМТ, ЁЛКА");

        const int gone = test::addObject(doc, "Office", QString(), 30, 30);
        doc.Objects[gone].desc = QStringLiteral("Letters kept after deleting");
        doc.Objects[gone].hasIcon = false;
    }
};

} // namespace

// The tests call the rules directly on small cities built in memory; the Find tests add a fake
// view and a scripted platform that record what would be shown. Each test makes its own city, so
// none depends on another having run.
class TestObjectSearch : public QObject
{
    Q_OBJECT
private slots:
    void matchObject_data();
    void matchObject();
    void noMatchLeavesTheDescription();
    void casingAgreesWithQt();
    void objectByTitle_data();
    void objectByTitle();
    void typeBoxEntries();
    void typeFilter_data();
    void typeFilter();
    void textFilterKeepsEntriesByNumber();
    void findStepsThroughShownMatches();
    void changedTextRestarts_data();
    void changedTextRestarts();
    void findSkipsHiddenIcons();
    void findWithEmptyTextDoesNothing();
    void shownAfterLoad_data();
    void shownAfterLoad();
};

void TestObjectSearch::matchObject_data()
{
    QTest::addColumn<int>("object");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    // A hit in the title is reported as "Title: " and the title. A hit in another field gives the
    // object's title, the field's label and the field's whole text, not only the part that
    // matched.
    QTest::addColumn<QString>("description");

    const QString p = QStringLiteral("Post Office");
    QTest::newRow("title") << 1 << "office" << true << "Title: " + p;
    QTest::newRow("title, other case") << 1 << "POST oFFICE" << true << "Title: " + p;
    QTest::newRow("description") << 1 << "parcels" << true << p + ", Description: Letters and parcels";
    QTest::newRow("contacts") << 1 << "45-6" << true << p + ", Contacts: 221-45-67";
    QTest::newRow("unit title") << 1 << "courier" << true << p + ", Unit Title: Courier Desk";
    QTest::newRow("unit apartment") << 1 << "room" << true << p + ", Unit Appartment: Room 5";
    // Both units have "@mail" in their e-mail; the first unit in the list is the one reported.
    QTest::newRow("unit e-mail") << 1 << "@MAIL" << true << p + ", Unit Email: desk@mail.example";
    QTest::newRow("unit e-mail and title: the title") << 1 << "desk" << true << p + ", Unit Title: Courier Desk";
    // "555-1" is in telephone 555-10 and fax 555-11 of the same unit, and the telephone is asked
    // first. The next row uses "-11", which only the fax holds.
    QTest::newRow("unit telephone before fax") << 1 << "555-1" << true << p + ", Unit Telephone: 555-10";
    QTest::newRow("unit fax") << 1 << "-11" << true << p + ", Unit Fax: 555-11";
    QTest::newRow("second unit") << 1 << "hall" << true << p + ", Unit Appartment: Hall B";
    QTest::newRow("title before e-mail") << 1 << "post" << true << "Title: " + p;
    // The searched text is not trimmed. " office" is found because a blank precedes "Office" in
    // the title, while "office " is not, because the title ends there.
    QTest::newRow("leading blank counts") << 1 << " office" << true << "Title: " + p;
    QTest::newRow("trailing blank counts") << 1 << "office " << false << "";
    QTest::newRow("inner blanks count") << 1 << "post  office" << false << "";
    QTest::newRow("cyrillic title, other case") << 2 << QStringLiteral("ПОЧТА россии") << true
                                                << QStringLiteral("Title: Почта России");
    QTest::newRow("cyrillic description lower") << 2 << QStringLiteral("почтамт") << true
                                                << QStringLiteral("Почта России, Description: ГЛАВНЫЙ ПОЧТАМТ, ЁЛКА");
    QTest::newRow("cyrillic yo") << 2 << QStringLiteral("ёлка") << true
                                 << QStringLiteral("Почта России, Description: ГЛАВНЫЙ ПОЧТАМТ, ЁЛКА");
    // Matching ignores case but doesn't fold letters: ё and е stay different.
    QTest::newRow("yo is not e") << 2 << QStringLiteral("елка") << false << "";
    QTest::newRow("number 0") << 0 << "post" << false << "";
    // The city has objects 1 to 3, so 0 and 4 test both ends of the range; a number outside it is
    // no match rather than an error.
    QTest::newRow("number past the objects") << 4 << "post" << false << "";
    // The description does contain "Letters"; the object is passed over because it has no icon.
    QTest::newRow("deleted object") << 3 << "letters" << false << "";
}

void TestObjectSearch::matchObject()
{
    QFETCH(int, object);
    QFETCH(QString, text);
    QFETCH(bool, found);
    QFETCH(QString, description);
    MatchCity c;
    QString got;
    // Since got starts out empty and a miss doesn't write to it, the rows without a match expect
    // an empty description.
    QCOMPARE(ObjectMatch::MatchObject(c.doc, object, text, got), found);
    QCOMPARE(got, description);
}

void TestObjectSearch::noMatchLeavesTheDescription()
{
    MatchCity c;
    QString description = QStringLiteral("before");
    // The output parameter is written only on a match, so a caller's earlier text survives a miss.
    QVERIFY(!ObjectMatch::MatchObject(c.doc, 1, QStringLiteral("nowhere"), description));
    QCOMPARE(description, QStringLiteral("before"));
}

// The case-blind tests walk ASCII and Cyrillic fields themselves; whatever
// the characters, they must answer as QString's own casing does.
void TestObjectSearch::casingAgreesWithQt()
{
    // Mixes plain letters with ones whose casing is irregular: ß becomes two letters in upper
    // case, İ becomes two code units in lower case, ς and σ share one capital, and 𐐀 takes a
    // surrogate pair. A comparison that goes unit by unit can go wrong on these.
    const QStringList alphabet = {
        "a", "B", "z", " ", "-", "@", QStringLiteral("Ж"), QStringLiteral("ж"), QStringLiteral("Ё"),
        QStringLiteral("ё"), QStringLiteral("Ѐ"), QStringLiteral("ѐ"), QStringLiteral("Я"),
        QStringLiteral("ÿ"), QStringLiteral("Ÿ"), QStringLiteral("İ"), QStringLiteral("i̇"), QStringLiteral("ß"),
        QStringLiteral("ẞ"), QStringLiteral("Σ"), QStringLiteral("ς"), QStringLiteral("σ"), QStringLiteral("K"),
        QStringLiteral("ǅ"), QStringLiteral("ﬀ"), QStringLiteral("Ѣ"), QStringLiteral("ѣ"), QStringLiteral("𐐀"), QStringLiteral("𐐨"), QStringLiteral("Ω"),
    };
    // The fixed seed gives the same words on every run, so a failure can be repeated.
    QRandomGenerator random(1251);
    // Joins 0 to most entries of the alphabet. Empty words are included, and the result can have
    // more code units than entries, since some entries take two.
    auto word = [&](int most) {
        QString s;
        const int n = int(random.bounded(most + 1));
        for (int i = 0; i < n; ++i)
            s += alphabet.at(int(random.bounded(int(alphabet.size()))));
        return s;
    };
    for (int i = 0; i < 20000; ++i) {
        // Odd rounds use short fields of up to 8 entries, even rounds longer ones of up to 30.
        const QString field = word(i % 2 ? 8 : 30);
        // Every third round cuts the needle out of the field, since random needles would seldom be
        // long matches. Dropping the first and last code unit needs more than two to leave
        // anything, and it may split a surrogate pair, which has to compare like QString too.
        const QString needle = i % 3 == 0 && field.size() > 2 ? field.mid(1, field.size() - 2).toUpper() : word(3);
        const QString lowered = needle.toLower();
        const QString uppered = needle.toUpper();
        // Both strings go into the failure message; without them a failed round couldn't be told
        // from the other 19999.
        const QByteArray where = (field + " / " + needle).toUtf8();
        // The needle has to be in lower case already and the field is passed as it is;
        // containsUppered() below expects the same in upper case. QString's own conversion of the
        // whole field gives the expected answer.
        QVERIFY2(TextMatch::containsLowered(field, lowered) == field.toLower().contains(lowered), where);
        QVERIFY2(TextMatch::containsUppered(field, uppered) == field.toUpper().contains(uppered), where);
        QVERIFY2(TextMatch::equalsLowered(field, lowered) == (field.toLower() == lowered), where);
        // Going through upper case doesn't always lead back: "ß" becomes "SS" and then "ss", while
        // its own lower case stays "ß". The strings then differ in length, and the answer has to
        // be false.
        QVERIFY2(TextMatch::equalsLowered(field, field.toUpper().toLower()) == (field.toLower() == field.toUpper().toLower()),
                 where);
    }
}

void TestObjectSearch::objectByTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("number");
    QTest::newRow("exact") << "Mill" << 2;
    QTest::newRow("case") << "mILL" << 2;
    QTest::newRow("trimmed both sides") << "  mill " << 2;
    // Objects 3 and 4 are "Twin" and "twin", equal without regard to case; the lowest number wins.
    QTest::newRow("the first of two") << "Twin" << 3;
    QTest::newRow("cyrillic case") << QStringLiteral("ПОЧТА") << 5;
    // Object 1 has a blank title, yet a blank search must not find it: the answer is 0, which
    // means no object.
    QTest::newRow("blank") << "   " << 0;
    QTest::newRow("empty") << "" << 0;
    // The whole title has to agree; unlike in matchObject(), a part such as "Mil" is not enough.
    QTest::newRow("unknown") << "Mil" << 0;
}

void TestObjectSearch::objectByTitle()
{
    QFETCH(QString, title);
    QFETCH(int, number);
    CityData doc;
    test::addObject(doc, "Shop", QString(), 1, 1);  // deleted: a blank title
    doc.Objects[1].hasIcon = false;
    // The stored title has outer blanks as well, so "Mill" is found only if both sides are
    // trimmed.
    test::addObject(doc, "Shop", " Mill  ", 1, 1);
    test::addObject(doc, "Shop", "Twin", 1, 1);
    test::addObject(doc, "Bank", "twin", 1, 1);
    test::addObject(doc, "Bank", QStringLiteral("почта"), 1, 1);
    QCOMPARE(ObjectMatch::ObjectByTitle(doc, title), number);
}

void TestObjectSearch::typeBoxEntries()
{
    CityData doc;
    test::addType(doc, "Shop", "shop.gif");
    test::addType(doc, "   ", "blank.gif");
    test::addType(doc, "Bank", "bank.gif", false);
    // "All Objects" comes first and the types follow in document order. The type with a blank name
    // is left out, while Bank, added with false, is still offered.
    QCOMPARE(ObjectListRules::typeBoxEntries(doc), (QStringList{"All Objects", "Shop", "Bank"}));
}

void TestObjectSearch::typeFilter_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QList<ObjectListEntry>>("entries");
    // Apple (4) comes before apple (2), so titles that differ only in case don't follow the object
    // numbers. Objects 7 and 8, both without a visible title, are missing.
    QTest::newRow("all objects, sorted without regard to case")
        << "All Objects"
        << QList<ObjectListEntry>{{"Apple", 4}, {"apple", 2}, {"bakery", 1}, {"Zoo", 3}, {QStringLiteral("Елка"), 6},
                                  {QStringLiteral("ёлка"), 5}};
    QTest::newRow("the tag exactly") << "Shop" << QList<ObjectListEntry>{{"bakery", 1}, {"Zoo", 3}};
    // Tags are compared with regard to case, unlike titles: "shop" finds only object 2, whose tag
    // is spelled that way.
    QTest::newRow("a tag in another case is not the type") << "shop" << QList<ObjectListEntry>{{"apple", 2}};
    // In any other spelling the text is taken as an ordinary type name, and no object here has
    // that tag.
    QTest::newRow("\"All Objects\" only exactly") << "all objects" << QList<ObjectListEntry>{};
}

void TestObjectSearch::typeFilter()
{
    QFETCH(QString, type);
    QFETCH(QList<ObjectListEntry>, entries);
    CityData doc;
    test::addObject(doc, "Shop", "bakery", 1, 1);
    test::addObject(doc, "shop", "apple", 1, 1);
    test::addObject(doc, "Shop", "Zoo", 1, 1);
    test::addObject(doc, "Bank", "Apple", 1, 1);
    test::addObject(doc, "Bank", QStringLiteral("ёлка"), 1, 1);
    test::addObject(doc, "Bank", QStringLiteral("Елка"), 1, 1);
    test::addObject(doc, "Shop", "  ", 1, 1);  // blank: never listed
    test::addObject(doc, "Shop", "", 1, 1);
    doc.Objects[8].hasIcon = false;
    QCOMPARE(ObjectListRules::typeFilter(doc, type), entries);
}

void TestObjectSearch::textFilterKeepsEntriesByNumber()
{
    CityData doc;
    test::addObject(doc, "Shop", "Twin", 1, 1);
    test::addObject(doc, "Shop", "Twin", 1, 1);
    test::addObject(doc, "Shop", "Other", 1, 1);
    doc.Objects[2].desc = QStringLiteral("the bakery");
    // Objects with the same title keep separate entries, told apart by their number; the text
    // filter below works on this list.
    const QList<ObjectListEntry> all = ObjectListRules::typeFilter(doc, ObjectListRules::allObjects());
    QCOMPARE(all.size(), 3);
    // Two objects share a title: the second one's description still counts.
    QCOMPARE(ObjectListRules::textFilter(doc, all, "BAKERY"), (QList<ObjectListEntry>{{"Twin", 2}}));
    // A title match keeps both entries, in the order in which they came in.
    QCOMPARE(ObjectListRules::textFilter(doc, all, "twin"), (QList<ObjectListEntry>{{"Twin", 1}, {"Twin", 2}}));
}

namespace {

// Objects 1..7 on the fake map: 3 and 7 match "post" and are shown, 4
// matches but is hidden, 5 is deleted; a phone directory with one entry.
struct FindCity
{
    QTemporaryDir dir;
    CityData doc;
    ScriptedPlatform platform;
    FakeSearchView view;
    // Members are built in the order of their declaration: phone needs doc and view, and finder
    // needs all of them, so these two have to stay last.
    PhoneLookup phone{doc, view};
    ObjectFinder finder{doc, platform, view, phone};

    FindCity()
    {
        // Has to come before the directory is written below, because directoryFile() builds its
        // path from this folder.
        doc.AppFolder = dir.path();
        const QStringList titles = {"Bakery", "Mill", "Post office", "Post box", "", "Library", "Central Post"};
        for (int i = 0; i < titles.size(); ++i) {
            const int n = test::addObject(doc, "Shop", titles[i], 100 * (i + 1), 50);
            // The icon starts at the object's own position and is 20 by 10, so object 3 covers
            // (300, 50) to (320, 60). The view is keyed by object number, not by the index i.
            view.icons.insert(n, {QRectF(100 * (i + 1), 50, 20, 10), true});
        }
        view.icons[4].shown = false;
        // The text would match, so a search that ignored the deletion would stop at object 5
        // between 3 and 7. The icon is removed from the view as well, to keep view and document in
        // step.
        doc.Objects[5].desc = QStringLiteral("post");
        doc.Objects[5].hasIcon = false;
        view.icons.remove(5);
        // One entry per line: number, name, address. "Postman Pat" contains "post", so the
        // directory has an answer once the objects run out.
        test::put(PhoneLookup::directoryFile(doc.AppFolder), "221-45-67,Postman Pat,Green Lane 1\r\n");
    }
};

} // namespace

void TestObjectSearch::findStepsThroughShownMatches()
{
    FindCity c;
    // Bakery and Mill don't match, so the first step ends at object 3.
    c.finder.Find("post");
    QCOMPARE(c.finder.state().number, 3);
    QCOMPARE(c.view.enlarged, QList<QPointF>{QPointF(300, 50)});
    QCOMPARE(c.view.statuses, QStringList{"Title: Post office"});
    QCOMPARE(c.view.blinks.size(), 1);
    // The map is enlarged at the icon's corner (300, 50), but the blink is centred on it: 300 +
    // 20/2 and 50 + 10/2 give (310, 55).
    QCOMPARE(c.view.blinks[0].at, QPointF(310, 55));
    QCOMPARE(c.view.blinks[0].sec, 5);

    // The same text goes on after object 3: 4 is hidden, 5 is deleted and 6 doesn't match, so 7 is
    // next.
    c.finder.Find("post");
    QCOMPARE(c.finder.state().number, 7);
    QCOMPARE(c.view.statuses.last(), QStringLiteral("Title: Central Post"));
    QVERIFY(c.platform.messages().isEmpty());

    // No further object: the phone directory is asked and shown.
    c.finder.Find("post");
    QCOMPARE(c.platform.messages(), QStringList{"Name: Postman Pat\r\ntel.:221-45-67\r\nAddress: Green Lane 1"});
    QCOMPARE(c.view.statuses.last(), QStringLiteral("Sorry, no more found... "));
    // The number goes back to 0 but the text is kept, so the next Find with the same text starts
    // again at the first object.
    QCOMPARE(c.finder.state().number, 0);
    QCOMPARE(c.finder.state().text, QStringLiteral("post"));
    // Still two enlargements, one for each object found: the directory's answer doesn't move the
    // map.
    QCOMPARE(c.view.enlarged.size(), 2);

    c.finder.Find("post");
    QCOMPARE(c.finder.state().number, 3);
    QCOMPARE(c.view.enlarged.last(), QPointF(300, 50));
}

void TestObjectSearch::changedTextRestarts_data()
{
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("found");
    QTest::newRow("same text steps on") << "post" << 7;
    // Whether the text has changed is decided with regard to case, although matching ignores it.
    // "Post" therefore counts as new and finds object 3 again instead of 7.
    QTest::newRow("other case restarts") << "Post" << 3;
    // "post " still matches "Post office", where a blank follows the word, so the restart ends at
    // 3.
    QTest::newRow("a blank more restarts") << "post " << 3;
    // Mill, object 2, is the first title with an "l". It lies before object 3, so only a search
    // from the beginning can reach it.
    QTest::newRow("other text restarts at its lowest") << "l" << 2;
}

void TestObjectSearch::changedTextRestarts()
{
    QFETCH(QString, second);
    QFETCH(int, found);
    FindCity c;
    c.finder.Find("post");
    QCOMPARE(c.finder.state().number, 3);
    c.finder.Find(second);
    QCOMPARE(c.finder.state().number, found);
    QCOMPARE(c.finder.state().text, second);
}

void TestObjectSearch::findSkipsHiddenIcons()
{
    FindCity c;
    c.view.icons[3].shown = false;
    c.view.icons[7].shown = false;
    // Only the hidden icons and the deleted object hold the text: nothing,
    // and the directory knows no "box" either.
    c.finder.Find("box");
    QCOMPARE(c.finder.state().number, 0);
    QVERIFY(c.view.enlarged.isEmpty());
    // When the directory has no entry either, no message appears; the status line alone tells the
    // user.
    QVERIFY(c.platform.messages().isEmpty());
    QCOMPARE(c.view.statuses, QStringList{"Sorry, no more found... "});
}

void TestObjectSearch::findWithEmptyTextDoesNothing()
{
    FindCity c;
    // An empty text would be contained in every title, so it has to be turned away before the
    // search starts; neither the view nor the platform may be touched.
    c.finder.Find(QString());
    QVERIFY(c.view.statuses.isEmpty());
    QVERIFY(c.platform.calls().isEmpty());
    QCOMPARE(c.finder.state().text, QString());
}

void TestObjectSearch::shownAfterLoad_data()
{
    QTest::addColumn<QStringList>("types");  // name, then "+" shown or "-" hidden
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("special");
    QTest::addColumn<bool>("specialOnly");
    QTest::addColumn<bool>("shown");
    const QStringList office{"Office+", "Bank-"};
    QTest::newRow("shown type") << office << "Office" << false << false << true;
    // Being special doesn't help an object whose type is hidden.
    QTest::newRow("hidden type") << office << "Bank" << true << false << false;
    // A tag without a matching type hides the object, so the default is not shown.
    QTest::newRow("no such type") << office << "Mill" << false << false << false;
    QTest::newRow("tag trimmed, any case") << office << "  oFFICE " << false << false << true;
    QTest::newRow("type name trimmed") << QStringList{" office +"} << "Office" << false << false << true;
    // When two types share a name apart from case, the later one decides; this row and the next
    // try both orders.
    QTest::newRow("last of a name hides") << QStringList{"Office+", "OFFICE-"} << "Office" << false << false << false;
    QTest::newRow("last of a name shows") << QStringList{"Office-", "office+"} << "Office" << false << false << true;
    // With the special-only option an object needs both: it has to be special and its type has to
    // be shown. The rows that follow take away one condition at a time.
    QTest::newRow("special only, special") << office << "Office" << true << true << true;
    QTest::newRow("special only, not special") << office << "Office" << false << true << false;
    QTest::newRow("special only, hidden type") << office << "Bank" << true << true << false;
    QTest::newRow("special only, no such type") << office << "Mill" << true << true << false;
}

void TestObjectSearch::shownAfterLoad()
{
    QFETCH(QStringList, types);
    QFETCH(QString, tag);
    QFETCH(bool, special);
    QFETCH(bool, specialOnly);
    QFETCH(bool, shown);
    CityData doc;
    // The last character is the mark and the rest is the name: " office +" adds the type " office
    // ", blanks included, as shown.
    for (const QString &t : types)
        test::addType(doc, t.chopped(1), "icon.gif", t.endsWith(u'+'));
    doc.Options.special = specialOnly;
    const int n = test::addObject(doc, tag, "Thing", 10, 10);
    doc.Objects[n].special = special;
    // The rules object is made anew for each check, so the later ones see the changed document
    // whether or not it keeps anything from its construction.
    QCOMPARE(ObjectVisibility(doc).shownAfterLoad(n), shown);
    // A deleted object has no icon to show.
    doc.Objects[n].hasIcon = false;
    QCOMPARE(ObjectVisibility(doc).shownAfterLoad(n), false);
    // n is the last object, so n + 1 tests a number past the end, which counts as not shown.
    QCOMPARE(ObjectVisibility(doc).shownAfterLoad(n + 1), false);
}

// No application object is created, so the tests in here must not depend on an event loop.
QTEST_APPLESS_MAIN(TestObjectSearch)
#include "tst_objectsearch.moc"
