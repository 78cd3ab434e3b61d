// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/searchview.h"
#include "objects/streetmarks.h"

#include <QList>
#include <QMap>
#include <QPointF>
#include <QStringList>

// The map for the search rules: icons as a table, and every call recorded.
class FakeSearchView : public moravel::SearchView, public moravel::StreetMarks
{
public:
    struct Icon
    {
        QRectF rect;
        bool shown = true;
    };
    struct BlinkCall
    {
        QPointF at;
        int sec = 0;
    };

    QMap<int, Icon> icons;
    QList<int> chosen;
    QList<QPointF> enlarged;
    QList<BlinkCall> blinks;
    QStringList statuses;
    QStringList highlighted;
    QList<moravel::BgrColor> colours;

    // The highest key, not the number of icons: with icons 2 and 5 this is 5, while iconExists(3)
    // is false. An empty table gives 0, because QMap::lastKey() needs at least one entry.
    int iconUpper() const override { return icons.isEmpty() ? 0 : icons.lastKey(); }
    bool iconExists(int n) const override { return icons.contains(n); }
    // A number missing from the table is not shown, although a fresh Icon starts as shown.
    bool iconShown(int n) const override { return icons.contains(n) && icons[n].shown; }
    QRectF iconRect(int n) const override { return icons.value(n).rect; }
    void chooseIcon(int n) override { chosen.append(n); }
    void Enlarge(double x, double y) override { enlarged.append(QPointF(x, y)); }
    void Blink(double x, double y, int sec) override { blinks.append({QPointF(x, y), sec}); }
    void setStatusText(const QString &text) override { statuses.append(text); }
    // Name and colour go into two lists in step: entry i of colours belongs to entry i of
    // highlighted.
    void HighlightStreet(const QString &name, moravel::BgrColor colour) override
    {
        highlighted.append(name);
        colours.append(colour);
    }
};
