// SPDX-License-Identifier: GPL-3.0-or-later
#include "streetrules.h"

#include "mapscale.h"
#include "networkqueries.h"

#include "document/citydata.h"
#include "document/textfields.h"
#include "document/namekey.h"
#include "platform/platform.h"

#include <cmath>
#include <utility>

namespace moravel {

namespace {

// A whole number as the list writes it: a blank before it when not negative.
QString numberWithSign(qint64 v)
{
    return v < 0 ? QString::number(v) : QLatin1Char(' ') + QString::number(v);
}

} // namespace

StreetRules::StreetRules(CityData &doc, Platform &platform) : m_doc(doc), m_platform(platform)
{
}

int StreetRules::FindStreet(const CityData &doc, const QString &text)
{
    const QString wanted = text.toLower();
    // Numbers run from 1 to upper() inclusive, which leaves 0 free to mean no such street.
    for (int i = 1; i <= doc.Streets.upper(); ++i)
        if (doc.Streets[i].name.toLower() == wanted)
            return i;
    return 0;
}

bool StreetRules::StreetExists(const CityData &doc, const QString &text)
{
    return FindStreet(doc, text) != 0;
}

int StreetRules::StreetNumber(const CityData &doc, const QString &text)
{
    for (int i = 1; i <= doc.Streets.upper(); ++i)
        if (doc.Streets[i].name == text)
            return i;
    return 0;
}

double StreetRules::StreetLength(const CityData &doc, const QString &text)
{
    // No match passes 0 on, so this relies on has(0) being false to end with a length of 0.
    return streetLength(doc, FindStreet(doc, text));
}

double StreetRules::streetLength(const CityData &doc, int street)
{
    if (!doc.Streets.has(street))
        return 0;
    const auto &dots = doc.Streets[street].dots;
    double length = 0;
    // Stops one short of upper(), since each step also reads dots[k + 1]: dots 4, 7, 9 add the
    // distances 4-7 and 7-9, and a single dot gives 0.
    for (int k = 1; k < dots.upper(); ++k)
        length += NetworkQueries::DotDistance(doc, dots[k], dots[k + 1]);
    return length;
}

int StreetRules::MiddleDot(const CityData &doc, const QString &text)
{
    return middleDot(doc, FindStreet(doc, text));
}

int StreetRules::middleDot(const CityData &doc, int street)
{
    if (!doc.Streets.has(street))
        return 0;
    const auto &dots = doc.Streets[street].dots;
    // Whole-number division: 5 dots give position 2, 4 dots also 2, and a single dot gives 0,
    // which is no position in this list counted from 1.
    const int position = dots.upper() / 2;
    if (position == 0)
        return 0;
    const int dot = dots[position];
    return doc.Matrix.has(dot) ? dot : 0;
}

void StreetRules::OrientStreet(const CityData &doc, Street &street)
{
    auto &dots = street.dots;
    const int n = dots.upper();
    // Both ends must name dots before Matrix is read with them; otherwise the street keeps its
    // order.
    if (n < 2 || !doc.Matrix.has(dots[1]) || !doc.Matrix.has(dots[n]))
        return;
    if (doc.Matrix[dots[1]].dx <= doc.Matrix[dots[n]].dx)
        return;
    // Swaps inwards from both ends: with 5 dots first 1 and 5, then 2 and 4, and the third stays
    // in place.
    for (int a = 1, b = n; a < b; ++a, --b)
        std::swap(dots[a], dots[b]);
}

bool StreetRules::nameTaken(const CityData &doc, const QString &trimmedName)
{
    const QString wanted = nameKey(trimmedName);
    for (int i = 1; i <= doc.Streets.upper(); ++i)
        if (nameKey(doc.Streets[i].name) == wanted)
            return true;
    return false;
}

bool StreetRules::nameBreaksFile(const QString &name)
{
    return !TextFields::check(TextFields::StreetName, name).ok();
}

QString StreetRules::badNameMessage(const QString &name)
{
    // The box asks again for a name.
    return TextFields::refusal(TextFields::StreetName, name) + QStringLiteral(" Please Enter Another Title!");
}

QString StreetRules::lengthLabel(const QString &name, double pixels)
{
    // Kilometres and metres are both taken from this one float, so the two parts of the label
    // start from the same rounded value.
    const float km = MapScale::ToKilometres(pixels);
    const qint64 whole = qint64(std::floor(double(km)));
    return name + QLatin1String(" - ") + numberWithSign(whole) + QLatin1String(" km ")
         + numberWithSign(MapScale::WholeMetres(km)) + QLatin1String(" m");
}

bool StreetRules::RenameStreet(const QString &old, const QString &newName, int *renamed)
{
    const QString wanted = nameKey(old);
    for (int i = 1; i <= m_doc.Streets.upper(); ++i) {
        if (nameKey(std::as_const(m_doc.Streets)[i].name) != wanted)
            continue;
        // The check covers the street being renamed as well, so a new name differing from it only
        // in case is passed over without a question.
        if (StreetExists(m_doc, newName))
            continue;
        const QString question =
            QStringLiteral("Rename ") + old + QStringLiteral(" to ") + newName + QStringLiteral(" ?");
        const Platform::Answer answer = m_platform.message(question, Platform::Buttons::YesNoCancel,
                                                           Platform::Icon::Question, QStringLiteral("Renaming street"));
        // Yes ends the search, so one call renames at most one street even when several share the
        // name.
        if (answer == Platform::Answer::Yes) {
            m_doc.Streets[i].name = newName;
            m_doc.CommitChange(QStringLiteral("Rename Street \"%1\"").arg(newName));
            if (renamed)
                *renamed = i;
            return true;
        }
        if (answer == Platform::Answer::Cancel)
            return false;
    }
    // Also reached when every question was answered No; `renamed` is then left as it was.
    return false;
}

bool StreetRules::deleteStreet(int street)
{
    // Makes no CommitChange of its own, unlike RenameStreet and setThickness.
    if (!m_doc.Streets.has(street))
        return false;
    if (m_doc.Streets.upper() == 1)
        m_doc.Streets.reset(1);  // the array never becomes empty
    else
        m_doc.Streets.removeAt(street);
    return true;
}

int StreetRules::setThickness(int street, const QString &text)
{
    if (!m_doc.Streets.has(street))
        return 0;
    Street &s = m_doc.Streets[street];
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // The range is tested before rounding, so 5.2 is refused although it would round to 5, while
    // 2.5 is taken and becomes 2 under the default rounding mode. Text that is no number leaves
    // the old thickness.
    if (ok && v >= 0 && v <= 5)
        s.thickness = qint16(std::nearbyint(v));
    m_doc.CommitChange(QStringLiteral("Street Thickness \"%1\"").arg(s.name));
    return s.thickness;
}

} // namespace moravel
