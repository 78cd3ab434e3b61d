// SPDX-License-Identifier: GPL-3.0-or-later
#include "samplecityplaces.h"

#include "placefinder.h"
#include "rng.h"
#include "samplecitylayout.h"

#include <QRegularExpression>

#include <cmath>

namespace moravel {

namespace {

// Fills the laid-out city with places and gives each an address, description, telephone numbers,
// pictures and, for some, a list of units. populate() first settles the landmarks near fixed
// points, then spreads the remaining titles beside streets, and finally goes over all places again
// for pictures and units. The tables here supply the wording, and a PlaceFinder supplies the
// spots. Sets of used telephone numbers and firm names are shared by the steps, so numbers stay
// unique across places and their units. Streets, areas and the station must be in the model
// beforehand.
struct TypeInfo
{
    const char *name;
    const char *icon;
    const char *symbol;
    unsigned colour;
    const char *const descriptions[3];
};

// The name is the key: the landmark table and moreTitles() refer to types by this exact text, and
// so do the comparisons in populate() and unitsFor(). The order here is also the order of the list
// returned by types().
const TypeInfo kTypes[] = {
    {"School", "school.ico", "A", 0x1565C0,
     {"Secondary school, grades 1 to 11", "School with a sports ground and a library",
      "School with extended study of languages"}},
    {"Hospital", "hospital.ico", "H", 0xC62828,
     {"Hospital with a round-the-clock casualty department", "Hospital and outpatient clinic",
      "Clinic with a laboratory"}},
    {"Pharmacy", "pharmacy.ico", "+", 0x2E7D32,
     {"Pharmacy, open daily", "Pharmacy with a night window", "Pharmacy and optician"}},
    {"Bank", "bank.ico", "$", 0x6A1B9A,
     {"Bank branch with cash machines", "Bank: accounts, loans and currency exchange", "Bank branch, safe deposit boxes"}},
    {"Post Office", "post.ico", "@", 0xEF6C00,
     {"Post office: letters, parcels and payments", "Post office with a telegraph counter", "Post office"}},
    {"Shop", "shop.ico", "S", 0xAD1457,
     {"Shop, open 8 to 21", "Shop, open daily 9 to 20", "Shop with a home delivery service"}},
    {"Cafe", "cafe.ico", "C", 0x6D4C41,
     {"Cafe with a summer terrace", "Cafe, breakfast from 7", "Restaurant with home cooking"}},
    {"Hotel", "hotel.ico", "*", 0x00838F,
     {"Hotel with a restaurant and parking", "Small hotel in a quiet street", "Hotel, rooms from one to four beds"}},
    {"Museum", "museum.ico", "M", 0x8D6E63,
     {"Museum, open Tuesday to Sunday", "Museum with guided tours", "Exhibition halls and a museum shop"}},
    {"Theatre", "theatre.ico", "T", 0x880E4F,
     {"Performances every evening except Monday", "Box office open 11 to 19", "Concerts and performances"}},
    {"Office", "office.ico", "O", 0x455A64,
     {"Office building", "Offices and meeting rooms", "Public office, open on weekdays"}},
    {"Transport", "transport.ico", "=", 0x283593,
     {"Ticket office and waiting room", "Passenger terminal", "Depot and ticket office"}},
    {"Sports", "sports.ico", "o", 0x558B2F,
     {"Sports ground with changing rooms", "Training halls open 7 to 22", "Sports club"}},
};

// Objects with a fixed place: title, type, the point they stand near.
struct Landmark
{
    const char *title;
    const char *type;
    // A function rather than a point, because the table is constant while the position depends on
    // the streets and areas of the model passed in. The lambdas below capture nothing, which is
    // what lets them convert to this plain pointer.
    QPointF (*where)(const CityModel &);
    // Special places get a thumbnail and three pictures without a random draw.
    bool special;
    // Null when the landmark has no page; otherwise it is copied to the place's html field, as a
    // path or a full address.
    const char *link;
};

// The offset moves the point off the crossing and into one of the blocks beside it: positive dx is
// east and positive dy is south, so -40, -40 means the north-west corner.
QPointF at(const CityModel &m, const char *a, const char *b, double dx, double dy)
{
    return SampleCityLayout::crossing(m, QString::fromLatin1(a), QString::fromLatin1(b)) + QPointF(dx, dy);
}

// Uses the middle of the bounding box, which for an uneven outline is not its centre of gravity.
// If no area has the name, the result is the origin and the offset is not applied.
QPointF areaCentre(const CityModel &m, const char *name, double dx = 0, double dy = 0)
{
    for (const PlanArea &a : m.areas)
        if (a.name == QLatin1String(name))
            return a.shape.boundingRect().center() + QPointF(dx, dy);
    return {};
}

// Landmarks are settled in this order, before all other places, and each one settled draws its
// description and telephone from the same generator as those that follow. A row added or moved
// here therefore changes the random details of later places.
const Landmark kLandmarks[] = {
    {"City Hall", "Office", [](const CityModel &m) { return areaCentre(m, "Central Square", -28, -22); }, true,
     "/pages/city-hall.html"},
    {"Railway Station", "Transport", [](const CityModel &m) { return m.station.center(); }, true,
     "/pages/timetable.txt"},
    {"Drama Theatre", "Theatre", [](const CityModel &m) { return at(m, "Tsentralnaya", "Teatralnaya", 40, 40); }, true,
     "/pages/drama-theatre.html"},
    {"City History Museum", "Museum", [](const CityModel &m) { return at(m, "Sadovaya", "Sobornaya", -40, -40); },
     true, "/pages/history-museum.html"},
    {"City Hospital No. 1", "Hospital", [](const CityModel &m) { return at(m, "Lesnaya", "Lipovaya", 45, 40); }, true,
     "/pages/hospital.txt"},
    {"Central Stadium", "Sports", [](const CityModel &m) { return areaCentre(m, "Victory Park"); }, true, nullptr},
    {"Railway Museum", "Museum", [](const CityModel &m) { return m.station.center() + QPointF(-170, 40); }, false,
     "http://railway-museum.velnograd.example/"},
    {"Bus Station", "Transport", [](const CityModel &m) { return at(m, "Jeleznodorojnaya", "Vokzalnaya", 70, 35); },
     false, nullptr},
    {"River Port", "Transport", [](const CityModel &m) { return at(m, "Naberejnaya", "Sovetskaya", 60, 26); }, false,
     "http://port.velnograd.example/"},
    {"Tram Depot", "Transport", [](const CityModel &m) { return at(m, "Sadovaya", "Lipovaya", -60, 35); }, false,
     nullptr},
    {"Taxi Rank", "Transport", [](const CityModel &m) { return at(m, "Jeleznodorojnaya", "Vokzalnaya", -40, -5); },
     false, nullptr},
    {"Rowing Club", "Sports", [](const CityModel &m) { return areaCentre(m, "Riverside Park", 0, -30); }, false,
     nullptr},
    {"University Main Building", "Office",
     [](const CityModel &m) { return at(m, "Sadovaya", "Torgovaya", 80, 55); }, false,
     "http://university.velnograd.example/"},
    {"Engineering Works Office", "Office", [](const CityModel &m) { return areaCentre(m, "Works"); }, false, nullptr},
    {"Main Post Office", "Post Office", [](const CityModel &m) { return at(m, "Tsentralnaya", "Vokzalnaya", 35, -38); },
     false, nullptr},
    {"Hotel Velnograd", "Hotel", [](const CityModel &m) { return at(m, "Tsentralnaya", "Sovetskaya", 42, -38); }, false,
     "http://hotel.velnograd.example/"},
    {"Hotel Station", "Hotel", [](const CityModel &m) { return at(m, "Jeleznodorojnaya", "Vokzalnaya", -70, 40); },
     false, nullptr},
    {"Market Hall", "Shop", [](const CityModel &m) { return at(m, "Lesnaya", "Vokzalnaya", -42, 40); }, false, nullptr},
    {"Philharmonic Hall", "Theatre", [](const CityModel &m) { return at(m, "Tsentralnaya", "Pochtovaya", 45, -40); },
     false, "http://philharmonic.velnograd.example/"},
    {"Puppet Theatre", "Theatre", [](const CityModel &m) { return at(m, "Lesnaya", "Sovetskaya", 45, 40); }, false,
     nullptr},
    {"Art Gallery", "Museum", [](const CityModel &m) { return at(m, "Lesnaya", "Pochtovaya", -45, -40); }, false,
     "http://gallery.velnograd.example/"},
    {"Chess Club", "Sports", [](const CityModel &m) { return areaCentre(m, "City Garden", 90, 20); }, false, nullptr},
    {"Tourist Information", "Office", [](const CityModel &m) { return areaCentre(m, "Central Square", 30, 26); },
     false, "/pages/welcome.html"},
};

// Titles of the other objects, placed beside the streets.
const QList<QPair<const char *, QStringList>> &moreTitles()
{
    // Built on the first call and kept for the life of the program, so the reference returned
    // stays valid. Each group is headed by a type name from kTypes. The empty Transport group adds
    // nothing; places of that type come from the landmark table.
    static const QList<QPair<const char *, QStringList>> titles = {
        {"School",
         {"School No. 1", "School No. 2", "School No. 3", "School No. 4", "School No. 5", "School No. 6",
          "School No. 7", "School No. 8", "School No. 9", "School No. 10", "Music School", "Art School"}},
        {"Hospital", {"Children's Hospital", "Maternity Home", "Riverside Clinic"}},
        {"Pharmacy",
         {"Pharmacy No. 1", "Pharmacy No. 2", "Pharmacy No. 3", "Pharmacy No. 4", "Pharmacy No. 5", "Pharmacy No. 6",
          "Pharmacy No. 7", "Pharmacy No. 8", "Pharmacy No. 9", "Pharmacy No. 10", "Pharmacy No. 11",
          "Pharmacy No. 12", "Pharmacy No. 13", "Pharmacy No. 14"}},
        {"Bank",
         {"Velna Savings Bank", "Ringway Bank", "Bank Korona Velnograd", "Bank Staraya Pristan", "Mill Street Credit",
          "Bank Solnechny", "River Trade Bank", "Bank Tri Mosta", "Cooperative Bank Niva-V", "Bank Vesta-Velna"}},
        {"Post Office", {"Post Office No. 2", "Post Office No. 3", "Post Office No. 4", "Post Office No. 5",
                         "Post Office No. 6"}},
        {"Shop",
         {"Grocery No. 5", "Supermarket Kolosok", "Bakery Karavaets", "Bookshop Bukvitsa", "Hardware Gvozdik",
          "Florist Vasilyok", "Shoe Shop Shagi", "Department Store Velna", "Butcher Velna-Myaso", "Dairy Burenka",
          "Toy Shop Volchok", "Fish Shop Karas", "Electronics Iskra-V", "Furniture Divanchik", "Fabrics Nitochka",
          "Sports Goods Rekord-V", "Stationery Karandash", "Household Goods Domovoy", "Grocery No. 12",
          "Fruit and Vegetables Sad", "Watchmaker Tik-Tak", "Jeweller Yantarnik", "Pet Shop Kotofey",
          "Music Shop Kamerton", "Photo Studio Kadr", "Optician Zorkiy", "Bicycle Shop Velik",
          "Tea and Coffee Chainik", "Second-hand Books Staraya Kniga", "Garden Centre Rostok"}},
        {"Cafe",
         {"Cafe Pristan", "Cafe Samovar", "Canteen No. 3", "Pizzeria Velna", "Restaurant Staraya Melnitsa",
          "Pancake House Blinok", "Tea Room Chaika", "Coffee Bar Zerno", "Cafe Lipka", "Ice Cream Parlour Plombir",
          "Restaurant Tri Mosta", "Cafe Vokzalnoye", "Dumpling House Pelmeshka", "Grill Koster", "Cafe Teatralnoye",
          "Cafe Na Uglu", "Bistro Minutka", "Restaurant Sever", "Cafe Parkovoye", "Pie Shop Pirozhok",
          "Cafe Student", "Restaurant Rechnoy", "Cafe Zaryadka", "Bar Fonarik"}},
        {"Hotel", {"Hotel Rechnaya", "Guest House Berezka", "Hotel Central", "Hostel Koltso", "Hotel Sever",
                   "Inn Staraya Melnitsa"}},
        {"Museum", {"Museum of Crafts", "River Fleet Museum"}},
        {"Office",
         {"Tax Office", "Registry Office", "Business Centre Meridian", "Office Tower Ring Plaza", "Courthouse",
          "Police Station", "Fire Station", "Water Board", "Press House Velna Courier", "Telephone Exchange",
          "Institute of Agriculture", "Design Bureau Vektor", "Trade House Kupets", "Insurance House Zaslon",
          "Notary Office", "Employment Centre", "Electric Company", "Business Centre Yakor"}},
        {"Transport", {}},
        {"Sports", {"Swimming Pool Volna", "Sports Hall Start", "Tennis Club Raketka", "Ice Rink Snezhinka"}},
    };
    return titles;
}

// Combined with the kinds below, the 22 names give 22 * 12 = 264 different firms, well above the
// 92 rooms that the present office titles can ask for at most.
const char *const kFirmNames[] = {"Vektor", "Meridian", "Orbita", "Kvadrat", "Prima", "Lotos", "Signal",
                                  "Tandem", "Fortuna", "Vershina", "Istok", "Gorizont", "Parus", "Kompas",
                                  "Zenit", "Rubin", "Yantar", "Granit", "Sokol", "Uzor", "Kristall", "Veter"};
const char *const kFirmKinds[] = {"Ltd", "Consulting", "Law Office", "Travel", "Print", "Design",
                                  "Logistics", "Software", "Dental", "Insurance", "Realty", "Audit"};

template <std::size_t N>
QLatin1String pickFrom(Rng &rng, const char *const (&items)[N])
{
    return QLatin1String(items[rng.range(0, int(N) - 1)]);
}

// An unknown name falls back to the first entry, School, so a misspelt type would show up as a
// school's description rather than as an error.
const TypeInfo &typeInfo(const QString &name)
{
    for (const TypeInfo &t : kTypes)
        if (name == QLatin1String(t.name))
            return t;
    return kTypes[0];
}

// Chooses by the type of the place: departments for a hospital, services for a hotel, and firms
// for anything else, so callers should pass only buildings that let rooms. Both sets are updated
// here, which keeps numbers and firms from being reused by the next building.
QList<PlanUnit> unitsFor(const PlanPlace &place, Rng &rng, QSet<QString> &phones, QSet<QString> &firms)
{
    QList<PlanUnit> units;
    const QString slug = SampleCityPlaces::slug(place.title);
    if (place.type == QLatin1String("Hospital")) {
        for (const char *dept : {"Reception", "Surgery", "Therapy", "X-ray Room", "Laboratory"}) {
            // The size is tested first, so Reception and Surgery go in without a draw and a
            // hospital has at least two units. Each of the other three is left out with a chance
            // of 0.3.
            if (units.size() >= 2 && rng.chance(0.3))
                continue;
            units.append({QString::fromLatin1(dept), QStringLiteral("Floor %1").arg(rng.range(1, 4)),
                          SampleCityPlaces::telephone(rng, phones), QString(), QString()});
        }
        return units;
    }
    if (place.type == QLatin1String("Hotel")) {
        units.append({QStringLiteral("Reception"), QStringLiteral("Ground floor"), SampleCityPlaces::telephone(rng, phones),
                      QStringLiteral("rooms@%1.example").arg(slug), SampleCityPlaces::telephone(rng, phones)});
        units.append({QStringLiteral("Restaurant"), QStringLiteral("Ground floor"),
                      SampleCityPlaces::telephone(rng, phones), QString(), QString()});
        if (rng.chance(0.5))
            units.append({QStringLiteral("Hairdresser"), QStringLiteral("Floor 1"),
                          SampleCityPlaces::telephone(rng, phones), QString(), QString()});
        return units;
    }
    // Office buildings let rooms to firms.
    const int count = place.title.startsWith(QLatin1String("Business Centre")) || place.title.contains(QLatin1String("Tower"))
                          ? rng.range(5, 8)
                          : rng.range(2, 4);
    for (int i = 0; i < count; ++i) {
        QString firm;
        // Draws again while the name is already taken in any building, but gives up after 50 tries
        // and accepts a repeat, so the loop ends even if the names run out.
        for (int tries = 0; tries < 50 && (firm.isEmpty() || firms.contains(firm)); ++tries)
            firm = QStringLiteral("%1 %2").arg(pickFrom(rng, kFirmNames), pickFrom(rng, kFirmKinds));
        firms.insert(firm);
        const QString mail = SampleCityPlaces::slug(firm);
        // The room number carries the floor in its hundreds: floor 3 and room 7 give 307, and the
        // range runs from 101 to 630.
        units.append({firm, QStringLiteral("Office %1").arg(rng.range(1, 6) * 100 + rng.range(1, 30)),
                      SampleCityPlaces::telephone(rng, phones), QStringLiteral("info@%1.example").arg(mail),
                      rng.chance(0.4) ? SampleCityPlaces::telephone(rng, phones) : QString()});
    }
    return units;
}

} // namespace

// Turns a title into a form fit for file and host names: Children's Hospital becomes
// children-s-hospital. Picture names, web addresses and mail hosts are all built from it, so a
// change here renames all of them.
QString SampleCityPlaces::slug(const QString &title)
{
    QString s = title.toLower();
    s.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    // Each run of other characters is a single dash by now, so a title that starts or ends with
    // punctuation would keep one at that end.
    while (s.startsWith(u'-'))
        s.remove(0, 1);
    while (s.endsWith(u'-'))
        s.chop(1);
    return s;
}

// Draws until it finds a number not yet in the set, then records it there itself. There are 39 *
// 100 * 100 = 390,000 possible numbers, so a repeat is rare for a city of this size. The padding
// turns 7 into 07 and keeps every number the same length.
QString SampleCityPlaces::telephone(Rng &rng, QSet<QString> &used)
{
    for (;;) {
        const QString t = QStringLiteral("%1-%2-%3")
                              .arg(rng.range(21, 59))
                              .arg(rng.range(0, 99), 2, 10, QLatin1Char('0'))
                              .arg(rng.range(0, 99), 2, 10, QLatin1Char('0'));
        if (!used.contains(t)) {
            used.insert(t);
            return t;
        }
    }
}

QString SampleCityPlaces::address(const PlanPlace &place)
{
    return QStringLiteral("%1 %2").arg(place.street).arg(place.house);
}

QList<PlanType> SampleCityPlaces::types()
{
    QList<PlanType> out;
    for (const TypeInfo &t : kTypes)
        out.append({QString::fromLatin1(t.name), QString::fromLatin1(t.icon), QString::fromLatin1(t.symbol), t.colour});
    return out;
}

// Expects a model that SampleCityLayout::build() has completed, since the landmarks read its
// crossings, areas and station. Places are appended, so it should run once per model.
void SampleCityPlaces::populate(CityModel &model)
{
    model.types = types();

    Rng rng(1905);
    QSet<QString> phones;
    QSet<QString> firms;
    PlaceFinder finder(model);

    auto settle = [&](PlanPlace &place, const PlaceFinder::Spot &spot) {
        place.centre = spot.centre;
        // A negative street index means that the spot belongs to no street, and the address fields
        // are then left as they were.
        if (spot.street >= 0) {
            const PlanStreet &s = model.streets.at(spot.street);
            place.street = s.name;
            // One step of house numbers for every 40 units along the street, odd on the positive
            // side and even on the other. At 130 units, 130 / 40 is cut to 3, which gives house 7
            // on one side and 8 on the other.
            place.house = 2 * int(spot.along / 40) + (spot.side > 0 ? 1 : 2);
            place.cyrillicAddress = QStringLiteral("ул. %1 %2").arg(s.cyrillic).arg(place.house);
        }
        const TypeInfo &info = typeInfo(place.type);
        // Has to follow the lines above, because address() reads the street and house just set.
        place.desc = QStringLiteral("%1. Address: %2.").arg(pickFrom(rng, info.descriptions), address(place));
        place.tel = telephone(rng, phones);
        if (rng.chance(0.2))
            place.tel += QStringLiteral(", ") + telephone(rng, phones);
    };

    for (const Landmark &l : kLandmarks) {
        PlanPlace place;
        place.type = QString::fromLatin1(l.type);
        place.title = QString::fromLatin1(l.title);
        place.special = l.special;
        if (l.link)
            place.html = QString::fromLatin1(l.link);
        // A landmark for which the finder has no spot is left out of the city, with no message.
        if (auto spot = finder.near(l.where(model))) {
            settle(place, *spot);
            model.places.append(place);
        }
    }

    // Both lists hold indices into model.streets. Unnamed paths are skipped as they can give no
    // address. Streets of thickness 2 and up count as main, so Lesnaya is in both lists and
    // Lipovaya only in the first.
    QList<int> named, main;
    for (int i = 0; i < model.streets.size(); ++i) {
        if (!model.streets.at(i).named)
            continue;
        named.append(i);
        if (model.streets.at(i).thickness >= 2)
            main.append(i);
    }
    for (const auto &[type, titles] : moreTitles())
        for (const QString &title : titles) {
            PlanPlace place;
            place.type = QString::fromLatin1(type);
            place.title = title;
            const bool busy = place.type == QLatin1String("Shop") || place.type == QLatin1String("Cafe")
                              || place.type == QLatin1String("Bank");
            // Shops, cafes and banks look along main streets first and may then fall back to any
            // named street. A title that finds no spot either way is dropped.
            auto spot = finder.besideStreet(rng, busy ? main : named);
            if (!spot)
                spot = finder.besideStreet(rng, named, 4000);
            if (spot) {
                settle(place, *spot);
                // Banks and hotels get a web address without a draw, because the test stops early;
                // only offices use up a random number here.
                if (place.type == QLatin1String("Bank") || place.type == QLatin1String("Hotel")
                    || (place.type == QLatin1String("Office") && rng.chance(0.5)))
                    place.html = QStringLiteral("http://%1.velnograd.example/").arg(slug(title));
                model.places.append(place);
            }
        }

    // Pictures, special objects and units, in a second pass so that adding a
    // title above does not reshuffle them all.
    Rng pictures(77);
    for (PlanPlace &place : model.places) {
        const QString s = slug(place.title);
        const bool big = place.type == QLatin1String("Office") || place.type == QLatin1String("Hotel")
                         || place.type == QLatin1String("Hospital");
        // Special and big places stop the test before the draw, so changing a place's type or
        // special flag shifts the random choices for the places after it.
        if (place.special || big || pictures.chance(0.55))
            place.thumb = s + QStringLiteral(".jpg");
        if (place.special || pictures.chance(0.3)) {
            const int count = place.special ? 3 : pictures.range(1, 2);
            for (int i = 1; i <= count; ++i)
                place.images.append(QStringLiteral("%1-%2.jpg").arg(s).arg(i));
        }
        // Police and fire stations have the type Office but let no rooms. The units draw from the
        // pictures generator, while the two sets still hold everything used in the first pass, so
        // a unit cannot get the number of another place.
        if (big && place.title != QLatin1String("Police Station") && place.title != QLatin1String("Fire Station"))
            place.units = unitsFor(place, pictures, phones, firms);
    }
}

} // namespace moravel
