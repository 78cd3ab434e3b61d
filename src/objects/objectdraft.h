// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace moravel {

struct CityObject;

// The values the properties dialog edits, handed from the editing rules to
// the dialog and back.
struct ObjectDraft
{
    QString iconPicture;  // full path of the picture the icon will show
    QString tag;
    QString title;
    QString description;
    QString telephone;
    QString html;
    QString thumbnail;
    QStringList images;
    bool special = false;

    static ObjectDraft fromObject(const CityObject &object, const QString &iconPicture);
};

} // namespace moravel
