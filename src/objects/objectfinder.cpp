// SPDX-License-Identifier: GPL-3.0-or-later
#include "objectfinder.h"

#include "objectmatch.h"
#include "phonelookup.h"
#include "searchview.h"

#include "document/citydata.h"
#include "platform/platform.h"

namespace moravel {

// Searches the map's objects one hit per call and shows each hit in the view. Find passes the
// remembered state to nextMatch, which picks the next icon number; a hit is recorded in m_state,
// so the next call with the same text continues behind it. A miss turns to the phone directory and
// rewinds the state.
ObjectFinder::ObjectFinder(const CityData &doc, Platform &platform, SearchView &view, PhoneLookup &phone)
    : m_doc(doc), m_platform(platform), m_view(view), m_phone(phone)
{
}

void ObjectFinder::Find(const QString &text)
{
    if (text.isEmpty())
        return;
    QString description;
    const int n = nextMatch(m_doc, m_view.iconUpper(), [this](int i) { return m_view.iconShown(i); }, m_state, text,
                            description);
    if (n != 0) {
        const QRectF shown = m_view.iconRect(n);
        m_view.Enlarge(shown.left(), shown.top());
        m_view.setStatusText(description);
        // A hit is chosen, so that the object's commands apply to it.
        m_view.chooseIcon(n);
        m_view.Blink(shown.center().x(), shown.center().y(), 5);
        m_state = {n, text};
        return;
    }

    const PhoneEntry entry = m_phone.LookupPhone(text);
    if (!entry.telephone.isEmpty() || !entry.name.isEmpty())
        m_platform.message(QStringLiteral("Name: ") + entry.name + QStringLiteral("\r\ntel.:") + entry.telephone
                           + QStringLiteral("\r\nAddress: ") + entry.address);
    // Zero is enough to rewind, whatever text is stored: nextMatch then starts at icon 1.
    m_state.number = 0;
    m_view.setStatusText(noMoreText());
}

int ObjectFinder::nextMatch(const CityData &doc, int iconUpper, const std::function<bool(int)> &shown,
                            const FindState &state, const QString &text, QString &description)
{
    // After a hit on icon 7 the same text resumes at 8, while another text, even one differing
    // only in case, starts at 1.
    const int after = text != state.text ? 0 : state.number;
    const QString lowered = text.toLower();
    // Icon 0 is the template and never matches.
    for (int n = after + 1; n <= iconUpper; ++n)
        if (shown(n) && ObjectMatch::matchLowered(doc, n, lowered, description))
            return n;
    return 0;
}

} // namespace moravel
