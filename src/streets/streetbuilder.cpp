// SPDX-License-Identifier: GPL-3.0-or-later
#include "streetbuilder.h"

#include "networkqueries.h"
#include "streetrules.h"

#include "document/citydata.h"
#include "platform/platform.h"

namespace moravel {

// Collects a street in a working copy, one dot a click, and touches the document only in finish.
// start must have succeeded before StreetClick does anything; finish or cancel then ends the
// building. m_previous holds the last dot entered and decides which dot may follow. The dot list
// is reset to 0 whenever the working copy is renewed, so that count() starts from 0.
StreetBuilder::StreetBuilder(CityData &doc, Platform &platform) : m_doc(doc), m_platform(platform)
{
    m_street.dots.reset(0);
}

QString StreetBuilder::streetLimitMessage()
{
    static_assert(MaxRecords == 32767);
    return QStringLiteral("A city can hold at most 32,767 streets.");
}

QString StreetBuilder::entryLimitMessage()
{
    return QStringLiteral("A street can pass at most 32,767 dots.");
}

bool StreetBuilder::mayStart()
{
    // Stored street numbers are 16-bit: the reader refuses a file with more.
    if (m_doc.Streets.upper() < MaxRecords)
        return true;
    m_platform.message(streetLimitMessage(), Platform::Buttons::Ok, Platform::Icon::Exclamation);
    return false;
}

// Refuses while a street is being built, which keeps the working copy from being overwritten. The
// answer is trimmed before the checks, so one of spaces only counts as empty and ends the asking.
bool StreetBuilder::start()
{
    if (m_building)
        return false;
    QString name;
    for (;;) {
        name = m_platform.inputBox(QStringLiteral("Enter the name of the street"), QStringLiteral("New Street Name"))
                   .trimmed();
        if (name.isEmpty())
            return false;
        if (StreetRules::nameBreaksFile(name)) {
            m_platform.message(StreetRules::badNameMessage(name), Platform::Buttons::Ok, Platform::Icon::Exclamation);
            continue;
        }
        if (StreetRules::nameTaken(m_doc, name)) {
            m_platform.message(QStringLiteral("Such Street Exists! Please Enter Another Title!"), Platform::Buttons::Ok,
                               Platform::Icon::Exclamation);
            continue;
        }
        break;
    }
    m_building = true;
    m_previous = 0;
    m_street = Street();
    m_street.name = name;
    m_street.dots.reset(0);
    m_street.thickness = 0;
    return true;
}

StreetBuilder::Click StreetBuilder::StreetClick(double x, double y)
{
    Click click;
    if (!m_building)
        return click;
    const int d = NetworkQueries::NearestDot(m_doc, x, y);
    if (d == 0 || d == m_previous)
        return click;  // no dot at all, or the last entry again
    // The slots of the new dot are the ones read: after dot 4, dot 7 is accepted when a slot of 7
    // names 4, whatever the slots of 4 say. The first dot has no predecessor and needs no link.
    if (m_previous != 0 && !NetworkQueries::AreLinked(m_doc, d, m_previous))
        return click;  // a street only follows links
    if (count() >= MaxRecords) {
        m_platform.message(entryLimitMessage(), Platform::Buttons::Ok, Platform::Icon::Exclamation);
        return click;
    }
    m_street.dots.append(qint16(d));
    click.added = true;
    click.dot = d;
    click.previous = m_previous;
    m_previous = d;
    return click;
}

int StreetBuilder::finish()
{
    if (!m_building)
        return 0;
    m_building = false;
    if (count() == 0)
        return 0;  // closed before any press: no street of a single entry 0
    // start does not check the limit itself, so it is checked here before the append. The building
    // has ended by then, and the street is not added.
    if (m_doc.Streets.upper() >= MaxRecords) {
        m_platform.message(streetLimitMessage(), Platform::Buttons::Ok, Platform::Icon::Exclamation);
        return 0;
    }
    StreetRules::OrientStreet(m_doc, m_street);
    m_doc.Streets.append(m_street);
    m_street = Street();
    m_street.dots.reset(0);
    // The working copy is already empty here, so the name is read back from the appended street.
    m_doc.CommitChange(QStringLiteral("New Street \"%1\"").arg(m_doc.Streets[m_doc.Streets.upper()].name));
    return m_doc.Streets.upper();
}

void StreetBuilder::cancel()
{
    m_building = false;
    m_previous = 0;
    m_street = Street();
    m_street.dots.reset(0);
}

} // namespace moravel
