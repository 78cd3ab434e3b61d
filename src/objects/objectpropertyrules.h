// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace moravel {

class CityData;
class Platform;
struct ObjectDraft;

// The rules behind the properties dialog's controls, kept apart from the
// window so that they run without one.
class ObjectPropertyRules
{
public:
    // The OK test of the Title box: tells the user and returns false when the
    // title is blank or another object (any object when `except` is 0)
    // already has it.
    static bool checkTitle(const CityData &data, Platform &platform, const QString &title, int except);
    // The OK test of every text the dialog stores: one the data file would
    // not give back as it is is refused, the user told which.
    static bool checkTexts(Platform &platform, const ObjectDraft &draft);

    // The description is kept on one line: line breaks are dropped, nothing
    // put in their place.
    static QString withoutLineBreaks(const QString &text);
    // What the Description box stores: one line, and a blank for every tab
    // (a pasted one; the box's Tab key moves on).
    static QString storedDescription(const QString &typed);

    enum class PhotoResult { Added, NotChosen, AlreadyListed, CopyFailed };
    // "Add...": puts the chosen picture into the images folder (a file of the
    // same name there is kept, never overwritten) and its name into `images`.
    // A failed copy leaves `images` unchanged.
    static PhotoResult addPhotograph(const QString &appFolder, const QString &chosenPath, QStringList &images);

    // "browse": a file inside the application folder is kept relative to it,
    // starting with "/"; anything else is kept as chosen.
    static QString relatedLink(const QString &appFolder, const QString &chosenPath);
};

} // namespace moravel
