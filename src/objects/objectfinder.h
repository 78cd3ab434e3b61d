// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

namespace moravel {

class CityData;
class PhoneLookup;
class Platform;
class SearchView;

// The Find command's memory for the whole run; a load does not clear it.
struct FindState
{
    int number = 0;  // the icon found last
    QString text;    // the text searched last
};

// The Find command of the main window's bottom bar: steps through the shown
// objects that match the text in ascending number, then asks the phone
// directory, says the search has ended and starts again.
class ObjectFinder
{
public:
    ObjectFinder(const CityData &doc, Platform &platform, SearchView &view, PhoneLookup &phone);

    // Nothing for an empty text. A text that differs (exactly) from the last
    // one starts at the lowest match.
    void Find(const QString &text);

    const FindState &state() const { return m_state; }

    // The icon Find takes for `text` after `state`, 0 when it takes none:
    // the lowest shown icon up to `iconUpper` whose object matches, above
    // the one found last when the text is the same (exactly). `description`
    // gets the match's description.
    static int nextMatch(const CityData &doc, int iconUpper, const std::function<bool(int)> &shown,
                         const FindState &state, const QString &text, QString &description);

    static QString noMoreText() { return QStringLiteral("Sorry, no more found... "); }

private:
    const CityData &m_doc;
    Platform &m_platform;
    SearchView &m_view;
    PhoneLookup &m_phone;
    FindState m_state;
};

} // namespace moravel
