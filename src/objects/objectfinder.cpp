#include "objectfinder.h"

#include "objectmatch.h"
#include "phonelookup.h"
#include "searchview.h"

#include "document/citydata.h"
#include "platform/platform.h"

namespace moravel {

ObjectFinder::ObjectFinder(const CityData &doc, Platform &platform, SearchView &view, PhoneLookup &phone)
    : m_doc(doc), m_platform(platform), m_view(view), m_phone(phone)
{
}

void ObjectFinder::Find(const QString &text)
{
    if (text.isEmpty())
        return;
    const bool restart = text != m_state.text;
    const int after = restart ? 0 : m_state.number;
    const QString lowered = text.toLower();
    QString description;
    // Icon 0 is the template and never matches.
    for (int n = after + 1; n <= m_view.iconUpper(); ++n) {
        if (!m_view.iconShown(n) || !ObjectMatch::matchLowered(m_doc, n, lowered, description))
            continue;
        const QRectF shown = m_view.iconRect(n);
        m_view.Enlarge(shown.left(), shown.top());
        m_view.setStatusText(description);
        m_view.Blink(shown.center().x(), shown.center().y(), 5);
        m_state = {n, text};
        return;
    }

    const PhoneEntry entry = m_phone.LookupPhone(text);
    if (!entry.telephone.isEmpty() || !entry.name.isEmpty())
        m_platform.message(QStringLiteral("Name: ") + entry.name + QStringLiteral("\r\ntel.:") + entry.telephone
                           + QStringLiteral("\r\nAddress: ") + entry.address);
    m_state.number = 0;
    m_view.setStatusText(noMoreText());
}

} // namespace moravel
