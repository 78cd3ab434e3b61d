// SPDX-License-Identifier: GPL-3.0-or-later
#include "phonedirectory.h"

#include "rng.h"
#include "samplecityplaces.h"

#include "document/textcodec.h"

#include <QSet>

namespace moravel {

namespace {

// Invented residents: surname pairs (his, hers) and initials.
const char16_t *const kSurnames[][2] = {
    {u"Белозёров", u"Белозёрова"}, {u"Вершинин", u"Вершинина"}, {u"Гладышев", u"Гладышева"},
    {u"Дубровин", u"Дубровина"},   {u"Ерёмин", u"Ерёмина"},     {u"Жаворонков", u"Жаворонкова"},
    {u"Зимин", u"Зимина"},         {u"Кленов", u"Кленова"},     {u"Ласточкин", u"Ласточкина"},
    {u"Мельников", u"Мельникова"}, {u"Новосёлов", u"Новосёлова"}, {u"Овсянников", u"Овсянникова"},
    {u"Пряников", u"Пряникова"},   {u"Рябинин", u"Рябинина"},   {u"Сосновский", u"Сосновская"},
    {u"Тихонравов", u"Тихонравова"}, {u"Ульянцев", u"Ульянцева"}, {u"Фонарёв", u"Фонарёва"},
    {u"Холмогоров", u"Холмогорова"}, {u"Цветков", u"Цветкова"}, {u"Чернозёмов", u"Чернозёмова"},
    {u"Шиповников", u"Шиповникова"}, {u"Щеглов", u"Щеглова"},   {u"Яблоков", u"Яблокова"},
    {u"Брусникин", u"Брусникина"}, {u"Веретенников", u"Веретенникова"}, {u"Горностаев", u"Горностаева"},
    {u"Калачёв", u"Калачёва"},     {u"Медовщиков", u"Медовщикова"}, {u"Речкин", u"Речкина"},
};
const char16_t kInitials[] = u"АБВГДЕЗИКЛМНОПРСТФЮЯ";

// Draws one letter and adds a full stop, so two calls in a row give initials such as "А.Б.".
QString initial(Rng &rng)
{
    // std::size counts the closing zero of the literal too; without the -1 it could be drawn as a
    // letter.
    constexpr int count = int(std::size(kInitials)) - 1;
    return QString(QChar(kInitials[rng.range(0, count - 1)])) + u'.';
}

// "Office 204" and "Floor 2" as the directory writes them.
QString premises(const QString &appt)
{
    // Takes what follows the first space: "Office 204" gives "204".
    const QString number = appt.section(u' ', 1);
    if (appt.startsWith(QLatin1String("Office")))
        return QStringLiteral(", офис ") + number;
    if (appt.startsWith(QLatin1String("Floor")))
        return QStringLiteral(", этаж ") + number;
    return QString();
}

} // namespace

// Works in three passes: places, their units, then residents until there are count lines. Places
// and units are not cut to fit, so the list can be longer than count, and it stays shorter when no
// named street has a Cyrillic name.
QStringList PhoneDirectory::lines(const CityModel &model, int count)
{
    QStringList out;
    // Numbers in use, gathered before a resident is given one. Places without a Cyrillic address
    // get no line, but their numbers are held back all the same.
    QSet<QString> phones;
    for (const PlanPlace &p : model.places) {
        // A place may hold several numbers parted by commas. Just the first is used, as a second
        // would read as another field of the line.
        const QString tel = p.tel.section(u',', 0, 0).trimmed();
        phones.insert(tel);
        for (const PlanUnit &u : p.units)
            phones.insert(u.tel);
    }
    // The objects first, then the firms in them.
    for (const PlanPlace &p : model.places)
        if (!p.cyrillicAddress.isEmpty())
            out.append(QStringLiteral("%1,%2,%3").arg(p.tel.section(u',', 0, 0).trimmed(), p.title, p.cyrillicAddress));
    for (const PlanPlace &p : model.places) {
        // Departments of a hospital or a hotel go under the building's name.
        const bool departments = p.type == QLatin1String("Hospital") || p.type == QLatin1String("Hotel");
        for (const PlanUnit &u : p.units)
            if (!p.cyrillicAddress.isEmpty() && !u.tel.isEmpty())
                out.append(QStringLiteral("%1,%2,%3%4")
                               .arg(u.tel, departments ? p.title + QStringLiteral(" - ") + u.title : u.title,
                                    p.cyrillicAddress, premises(u.appt)));
    }

    QList<const PlanStreet *> streets;
    for (const PlanStreet &s : model.streets)
        if (s.named && !s.cyrillic.isEmpty())
            streets.append(&s);
    // Without a street the modulo below would divide by zero.
    if (streets.isEmpty())
        return out;
    // The seed is fixed, so the same model gives the same residents on each run. One more draw in
    // the loop would change those that follow.
    Rng rng(1251);
    // Residents on every street in turn, so each street has some.
    for (int i = 0; out.size() < count; ++i) {
        // The index wraps round: with three streets, residents 0, 1, 2 and 3 go to streets 0, 1, 2
        // and 0.
        const PlanStreet &s = *streets.at(i % streets.size());
        const auto &pair = kSurnames[rng.range(0, int(std::size(kSurnames)) - 1)];
        // Chooses the column of the surname pair: 0 for his form, 1 for hers.
        const bool woman = rng.chance(0.5);
        const QString name = QString::fromUtf16(pair[woman ? 1 : 0]) + u' ' + initial(rng) + initial(rng);
        QString address = QStringLiteral("ул. %1 %2").arg(s.cyrillic).arg(rng.range(1, 60));
        if (rng.chance(0.6))
            address += QStringLiteral(", кв. %1").arg(rng.range(1, 120));
        out.append(QStringLiteral("%1,%2,%3").arg(SampleCityPlaces::telephone(rng, phones), name, address));
    }
    return out;
}

// Adds the line ends itself, since the strings from lines() carry none. An empty list gives an
// empty array.
QByteArray PhoneDirectory::encode(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += TextCodec::encodeCp1251(line);
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace moravel
