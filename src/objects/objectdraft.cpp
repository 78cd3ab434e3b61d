// SPDX-License-Identifier: GPL-3.0-or-later
#include "objectdraft.h"

#include "document/records.h"

namespace moravel {

// Copies an object's editable values into a draft, so that the dialog can change them without
// touching the record; the icon's picture path comes from the caller.
ObjectDraft ObjectDraft::fromObject(const CityObject &object, const QString &iconPicture)
{
    ObjectDraft d;
    d.iconPicture = iconPicture;
    d.tag = object.tag;
    d.title = object.text;
    d.description = object.desc;
    d.telephone = object.tel;
    d.html = object.html;
    d.thumbnail = object.thum;
    d.images = object.images;
    d.special = object.special;
    return d;
}

} // namespace moravel
