// SPDX-License-Identifier: GPL-3.0-or-later
// Every text the data file holds, put through the real writer and reader:
// a text the rule takes comes back exactly, and a text it refuses really
// would not.
#include "document/citydata.h"
#include "document/datareader.h"
#include "document/datawriter.h"
#include "document/textcodec.h"
#include "document/textfields.h"

#include <QTest>

#include <functional>

using namespace moravel;
using Field = TextFields::Field;
using Problem = TextFields::Problem;

// Sets one text field at a time in a small filled city, then sends the city through the writer and
// the reader in memory. fieldOf locates the field in the written and in the read document alike,
// and writeAndRead sums up what came back as a Trip. The tests hold that result against the
// verdict of TextFields::check, or hold the wording of TextFields::refusal against fixed messages.
// Two of the tables walk the Field values from 0 to FieldCount, so fieldOf must know where each
// field's text is kept.
Q_DECLARE_METATYPE(TextFields::Field)

namespace {

// One record of each kind, each written; every field of it set, so that an
// optional field is on its line too.
void fillCity(CityData &doc)
{
    doc.CityTitle = QStringLiteral("Town");
    ObjectType type;
    type.ObjName = QStringLiteral("Shop");
    type.ObjIcon = QStringLiteral("shop.gif");
    type.ObjVisible = true;
    doc.ObjectTypes.append(type);

    doc.Objects.reset(1);
    // Objects, regions, routes and events have a count beside their array, and the two must be set
    // together: fieldOf goes by the count for the last three, and sameRecords compares all four.
    doc.ObjectCount = 1;
    CityObject &o = doc.Objects[1];
    o.text = QStringLiteral("Mill");
    o.tag = QStringLiteral("Shop");
    o.desc = QStringLiteral("Old");
    o.html = QStringLiteral("mill.html");
    o.tel = QStringLiteral("21-34");
    o.thum = QStringLiteral("mill.jpg");
    o.images = {QStringLiteral("a.jpg")};
    o.objx = 10;
    o.objy = 20;
    o.hasIcon = true;
    o.units.reset(1);
    o.units[1] = Unit{QStringLiteral("Office"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("o@x"),
                      QStringLiteral("3")};

    doc.Matrix.reset(2);
    doc.Matrix[1].dx = 1;
    doc.Matrix[1].dy = 1;
    doc.Matrix[2].dx = 9;
    doc.Matrix[2].dy = 9;
    // The first dot gets a text in each photo slot, so that fieldOf has a place for DotPhoto1 to
    // DotPhoto6; the second dot stays without photos.
    for (QString &s : doc.Matrix[1].s)
        s = QStringLiteral("p.jpg");

    doc.Streets.reset(1);
    doc.Streets[1].name = QStringLiteral("Oak");
    // The list starts empty and ends as 1, 2: the numbers of the two dots set up in Matrix above.
    doc.Streets[1].dots.reset(0);
    doc.Streets[1].dots.append(1);
    doc.Streets[1].dots.append(2);
    doc.Streets[1].thickness = 2;

    doc.Regions.reset(1);
    doc.RegionCount = 1;
    doc.Regions[1].rTitle = QStringLiteral("Old Town");
    doc.Regions[1].rPoints.append(MapPoint{3, 4});

    doc.Routes.reset(1);
    doc.RouteCount = 1;
    Route &r = doc.Routes[1];
    r.RouteTitle = QStringLiteral("Bus");
    r.RouteDescription = QStringLiteral("Line");
    r.Coordinates.append(MapPoint{5, 6});

    doc.Events.reset(1);
    doc.EventCount = 1;
    CityEvent &e = doc.Events[1];
    e.e_date = 36894.5;
    e.e_title = QStringLiteral("Fair");
    e.e_description = QStringLiteral("Yearly");
    e.e_focalpoint = QStringLiteral("Stage");
    e.e_place = QStringLiteral("Mill");
}

// The document's text of a field, for reading and writing; null when the
// record did not come back at all.
QString *fieldOf(CityData &doc, Field field)
{
    if (field == Field::CityTitle)
        return &doc.CityTitle;
    if (field == Field::TypeName || field == Field::TypeIcon) {
        if (!doc.ObjectTypes.has(1))
            return nullptr;
        return field == Field::TypeName ? &doc.ObjectTypes[1].ObjName : &doc.ObjectTypes[1].ObjIcon;
    }
    // This goes by the order of the enumeration: the object and unit fields must stay together,
    // from ObjectTitle to UnitFaxes. A field moved out of that range would fall through to the
    // switches below and end up at another record's text.
    if (field >= Field::ObjectTitle && field <= Field::UnitFaxes) {
        if (!doc.Objects.has(1))
            return nullptr;
        CityObject &o = doc.Objects[1];
        switch (field) {
        case Field::ObjectTitle: return &o.text;
        case Field::ObjectTag: return &o.tag;
        case Field::ObjectDescription: return &o.desc;
        case Field::ObjectLink: return &o.html;
        // The image is the first of a list, so it can be missing although its object came back.
        case Field::ObjectContacts: return &o.tel;
        case Field::ObjectThumbnail: return &o.thum;
        case Field::ObjectImage: return o.images.isEmpty() ? nullptr : &o.images[0];
        default: break;
        }
        // What the switch above left over belongs to the object's unit, which may be missing on
        // its own after reading.
        if (!o.units.has(1))
            return nullptr;
        Unit &u = o.units[1];
        switch (field) {
        case Field::UnitTitle: return &u.u_title;
        case Field::UnitSection: return &u.u_appt;
        case Field::UnitTelephones: return &u.u_tel;
        case Field::UnitEmails: return &u.u_email;
        default: return &u.u_fax;
        }
    }
    // The slot is the distance from DotPhoto1: DotPhoto3 gives index 2. The six values must
    // therefore follow one another in the enumeration.
    if (field >= Field::DotPhoto1 && field <= Field::DotPhoto6)
        return doc.Matrix.has(1) ? &doc.Matrix[1].s[field - Field::DotPhoto1] : nullptr;
    switch (field) {
    case Field::StreetName: return doc.Streets.has(1) ? &doc.Streets[1].name : nullptr;
    case Field::RegionTitle: return doc.RegionCount >= 1 ? &doc.Regions[1].rTitle : nullptr;
    case Field::RouteTitle: return doc.RouteCount >= 1 ? &doc.Routes[1].RouteTitle : nullptr;
    case Field::RouteDescription: return doc.RouteCount >= 1 ? &doc.Routes[1].RouteDescription : nullptr;
    default: break;
    }
    // Only event fields should get this far. The last switch takes whatever it does not list as
    // the place, so a field added to the enumeration without a case above would be tested as
    // e_place.
    if (doc.EventCount < 1)
        return nullptr;
    CityEvent &e = doc.Events[1];
    switch (field) {
    case Field::EventTitle: return &e.e_title;
    case Field::EventDescription: return &e.e_description;
    case Field::EventFocalPoint: return &e.e_focalpoint;
    default: return &e.e_place;
    }
}

// The flags are kept apart because a text can do harm in different ways: stop the load, lose its
// own record, or leave that record alone and damage a neighbour.
struct Trip
{
    bool loaded = false;
    bool found = false;  // the record holding the field came back
    bool whole = false;  // and every other record and field as written
    QString text;
    QString error;
};

// Compares the counts as well as the arrays, so a record that is cut off, split in two or
// swallowed by the text before it makes the two cities differ.
bool sameRecords(const CityData &a, const CityData &b)
{
    return a.CityTitle == b.CityTitle && a.ObjectTypes == b.ObjectTypes && a.Objects == b.Objects
        && a.ObjectCount == b.ObjectCount && a.Matrix == b.Matrix && a.Streets == b.Streets && a.Events == b.Events
        && a.EventCount == b.EventCount && a.Regions == b.Regions && a.RegionCount == b.RegionCount
        && a.Routes == b.Routes && a.RouteCount == b.RouteCount;
}

// The city with one field set to `text`, written by the writer and read back
// by the reader.
Trip writeAndRead(Field field, const QString &text)
{
    CityData written;
    fillCity(written);
    *fieldOf(written, field) = text;
    // The false asks for the ordinary form of the file, not the export form.
    const QByteArray bytes = DataWriter::serialize(written, false);
    CityData read;
    const LoadResult result = DataReader::read(read, bytes);
    Trip trip;
    trip.loaded = result.ok;
    trip.error = result.description();
    // Looked up even when the load failed, since the document read may then be empty or partly
    // filled; a null here leaves found false.
    if (const QString *back = fieldOf(read, field)) {
        trip.found = true;
        trip.text = *back;
    }
    trip.whole = sameRecords(written, read);
    return trip;
}

// Keeps failure messages readable: a text of 32768 characters is given as its length, while one of
// up to 60 is shown itself.
QString describe(const QString &text)
{
    return text.size() > 60 ? QStringLiteral("%1 characters").arg(text.size()) : text;
}

// Every character of the Basic Multilingual Plane but the surrogates and the
// line ends, and a few of the other planes, in pieces a field may hold.
QStringList everyCharacter()
{
    QString all;
    // The counter is wider than 16 bits so that it can reach 0x10000 and end the loop; a char16_t
    // would wrap round to 0.
    for (char32_t c = 0; c < 0x10000; ++c)
        if (!QChar::isSurrogate(c) && c != u'\r' && c != u'\n')
            all += QChar(char16_t(c));
    for (char32_t c : {U'\U0001F600', U'\U00010000', U'\U0010FFFD', U'\U0002A6D6'})
        all += QString::fromUcs4(&c, 1);
    QStringList pieces;
    for (qsizetype at = 0; at < all.size();) {
        // The BMP part is 65536 less 2048 surrogates and 2 line ends, 63486 units, and the four
        // characters added after it take two units each: 63494 in all. With Longest at 32767 that
        // makes two pieces, of 32767 and 30727 units.
        qsizetype n = std::min(TextFields::Longest, all.size() - at);
        // A piece must not end between the halves of a pair, as half a character is refused; the
        // high half is left for the next piece.
        if (all[at + n - 1].isHighSurrogate())
            --n;
        pieces << all.mid(at, n);
        at += n;
    }
    return pieces;
}

// Every character the code page has, so that the file stays in it.
QString codePageCharacters()
{
    QByteArray bytes;
    // The counter is an int because a byte could not reach 256; 254 values are left once the two
    // line ends are skipped.
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n')
            bytes.append(char(b));
    return TextCodec::decode(bytes.constData(), bytes.size(), TextCodec::Cp1251);
}

// The characters the rule refuses in the field, taken out.
QString withoutRefused(Field field, const QString &text)
{
    QString kept;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A pair is checked as one character, since each half alone would be refused and the
        // character lost from the test. A high half at the very end of the text counts as one
        // unit.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView ch = QStringView(text).mid(i, n);
        // Only what is refused by itself is taken out here. A closing tag is refused as a
        // sequence, and could still form from characters that each pass.
        if (TextFields::check(field, ch).ok())
            kept += ch;
        // The loop adds one by itself, so this skips just the low half of a pair.
        i += n - 1;
    }
    return kept;
}

} // namespace

class TestTextFields : public QObject
{
    Q_OBJECT

private slots:
    // Crosses each field with each text below. The same text may be taken in one field and refused
    // in another, so the table says nothing of the expected verdict; roundTrip asks the rule for
    // it.
    void roundTrip_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("text");
        const QString cyrillic = QStringLiteral("Улица Садовая, дом 5");
        QString long2000;
        // The phrase with its blank is 21 characters, so 96 rounds give 2016, cut to 2000. The cut
        // falls after a word, so the text does not end in a blank.
        while (long2000.size() < 2000)
            long2000 += cyrillic + QLatin1Char(' ');
        long2000.truncate(2000);
        // A high surrogate followed by a plain letter, which is no valid UTF-16.
        const QString lone = QStringLiteral("A") + QChar(0xD83D) + QStringLiteral("B");
        for (int f = 0; f < TextFields::FieldCount; ++f) {
            const auto field = Field(f);
            // Built from the field's own element name, such as </e_title> for an event title,
            // because that is the tag that would end the text early.
            const QString tag = QLatin1String("</") + TextFields::element(field) + QLatin1Char('>');
            const QList<std::pair<const char *, QString>> values = {
                {"plain", QStringLiteral("Garden 5")},
                {"own closing tag", QStringLiteral("Tag") + tag + QStringLiteral("Tail")},
                {"own closing tag at the end", QStringLiteral("Tag") + tag},
                {"own closing tag in capitals", QStringLiteral("Tag") + tag.toUpper() + QStringLiteral("Tail")},
                {"own tag cut short", QStringLiteral("Tag") + tag.chopped(1)},
                {"other tags", QStringLiteral("<b>Bold</b> <e_title>x</text></street>")},
                {"ampersand", QStringLiteral("Arts & Crafts")},
                {"less than", QStringLiteral("a < b <")},
                {"brackets", QStringLiteral("[2]")},
                {"closing bracket", QStringLiteral("a]b")},
                {"closing brace", QStringLiteral("a}b")},
                {"opening brace", QStringLiteral("a{b}")},
                {"equals", QStringLiteral("a=b")},
                {"tabs", QStringLiteral("\tone\ttwo\t")},
                {"blanks around", QStringLiteral("  both  ")},
                {"Cyrillic", cyrillic},
                {"outside the code page", QStringLiteral("Café 東京 😀")},
                {"2000 characters", long2000},
                {"longest", QString(TextFields::Longest, u'ж')},
                {"too long", QString(TextFields::Longest + 1, u'ж')},
                {"line feed", QStringLiteral("one\ntwo")},
                {"carriage return", QStringLiteral("one\rtwo")},
                {"half a character", lone},
                {"nul", QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
            };
            for (const auto &[what, text] : values)
                QTest::addRow("%s: %s", TextFields::element(field).data(), what) << field << text;
        }
    }

    // The rule and the file agree: what it takes comes back as it was; what
    // it refuses (but for length, which the reader's line limit needs) does
    // not, so no refusal is needless.
    void roundTrip()
    {
        QFETCH(Field, field);
        QFETCH(QString, text);
        // The verdict and the trip are taken independently: the text is written and read even when
        // the rule refuses it, which is what allows a refusal to be tested too.
        const TextFields::Check check = TextFields::check(field, text);
        const Trip trip = writeAndRead(field, text);
        if (check.ok()) {
            QVERIFY2(trip.loaded, qPrintable(trip.error));
            QVERIFY(trip.found);
            // Sizes go first, so that a cut text fails with two plain numbers.
            QCOMPARE(trip.text.size(), text.size());
            QCOMPARE(trip.text, text);
            // The field itself may be right while its text has upset another record, so the rest
            // of the city is compared as well.
            QVERIFY(trip.whole);
            return;
        }
        const QString message = TextFields::refusal(field, text);
        QVERIFY(message.startsWith(TextFields::name(field) + QLatin1String(" cannot ")));
        if (check.problem == Problem::TooLong) {
            // The position is that of the first character too many: a text of 32768 has indexes 0
            // to 32767, and index 32767 is the one over.
            QCOMPARE(check.at, TextFields::Longest);
            return;
        }
        // Either sign of damage will do. The comparison covers the whole city, because a refused
        // text may come back intact and spoil something else.
        QVERIFY2(!trip.loaded || !trip.whole,
                 qPrintable(QStringLiteral("refused, yet \"%1\" reads back").arg(describe(text))));
    }

    // Each character on its own is tested above only for a few; here all of
    // them, in the code page and out of it.
    void everyCharacterReadsBack_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("text");
        const QStringList pieces = everyCharacter();
        for (int f = 0; f < TextFields::FieldCount; ++f) {
            const auto field = Field(f);
            // The code page characters have a row of their own: a single character outside
            // Windows-1251 turns the whole file into UTF-8, so the pieces below cannot test the
            // one-byte form.
            QTest::addRow("%s: code page", TextFields::element(field).data())
                << field << withoutRefused(field, codePageCharacters());
            for (int p = 0; p < pieces.size(); ++p)
                QTest::addRow("%s: piece %d", TextFields::element(field).data(), p)
                    << field << withoutRefused(field, pieces[p]);
        }
    }

    void everyCharacterReadsBack()
    {
        QFETCH(Field, field);
        QFETCH(QString, text);
        // The table filtered its characters one by one; this confirms that the rule also takes
        // them joined together.
        QVERIFY(TextFields::check(field, text).ok());
        const Trip trip = writeAndRead(field, text);
        QVERIFY2(trip.loaded, qPrintable(trip.error));
        QVERIFY(trip.found);
        // The loop below indexes both texts by the same position, so their sizes must be known to
        // match first.
        QCOMPARE(trip.text.size(), text.size());
        QVERIFY(trip.whole);
        // Stops at the first differing unit and names it by code, as a plain comparison of some
        // 32000 characters would be hard to read. An "A" shows as U+0041, and a character beyond
        // the BMP is reported by its half.
        for (qsizetype i = 0; i < text.size(); ++i)
            if (trip.text[i] != text[i])
                QFAIL(qPrintable(QStringLiteral("U+%1 at %2 reads back as U+%3")
                                     .arg(text[i].unicode(), 4, 16, QLatin1Char('0'))
                                     .arg(i)
                                     .arg(trip.text[i].unicode(), 4, 16, QLatin1Char('0'))));
    }

    // The messages are fixed word for word, including the article and the list of what that field
    // cannot hold, which differs from field to field.
    void messagesNameTheFieldAndWhatItCannotHold_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("event title") << Field::EventTitle << QStringLiteral("Tag</e_title>Tail")
                                     << QStringLiteral("An event title cannot hold \"</e_title>\".");
        QTest::newRow("street") << Field::StreetName << QStringLiteral("Oak [old]")
                                << QStringLiteral("A street name cannot hold \"[\", \"{\" or \"</street>\".");
        QTest::newRow("object title") << Field::ObjectTitle << QStringLiteral("Arts & Crafts")
                                      << QStringLiteral("An object title cannot hold \"&\" or \"</text>\".");
        QTest::newRow("type name") << Field::TypeName << QStringLiteral("a=b")
                                   << QStringLiteral("A type name cannot hold \"=\" or \"</ObjectType>\".");
        // Carriage return and line feed together are still reported as one line break.
        QTest::newRow("line break") << Field::RouteDescription << QStringLiteral("a\r\nb")
                                    << QStringLiteral("A route description cannot hold a line break.");
        // This is the low half with nothing before it, the opposite case to the lone high half in
        // roundTrip_data.
        QTest::newRow("half a character")
            << Field::UnitTitle << QStringLiteral("x") + QChar(0xDC01)
            << QStringLiteral("A unit title cannot hold U+DC01, half of a character.");
        QTest::newRow("too long") << Field::RegionTitle << QString(TextFields::Longest + 1, u'a')
                                  << QStringLiteral("A region title cannot be longer than 32767 characters.");
        // An empty message means the text is taken. The same "&", "[", "{" and "=" are refused in
        // other fields above, so the rule must go by field.
        QTest::newRow("taken") << Field::EventPlace << QStringLiteral("Arts & Crafts [1] {2} a=b") << QString();
    }

    void messagesNameTheFieldAndWhatItCannotHold()
    {
        QFETCH(Field, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QCOMPARE(TextFields::refusal(field, text), message);
    }
};

// Runs without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(TestTextFields)
#include "tst_textfields.moc"
