// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "citymodel.h"
#include "moravel/version.h"

#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>

namespace moravel {

// Writes a generated city to disk: the application folder (data file, map
// pictures, icons, photographs, pages, phone directory) and the pictures
// the program embeds. A file whose content is already right is left
// untouched, so unchanged outputs keep their times and nothing downstream
// rebuilds.
class AppFolderWriter
{
public:
    struct Settings
    {
        QString folder;     // the application folder; empty: not written
        QString resources;  // the embedded pictures; empty: not written
        // Remembers what default.morv was written as. A default.morv that no
        // longer matches it was changed by the user and is kept.
        QString stamp;
        bool force = false; // replace default.morv even then
        QDate day;          // events are dated from this day
        QString version = QLatin1String(product::kVersionShort);  // shown on the splash
    };

    struct Report
    {
        QString error;          // empty on success
        int written = 0;
        int unchanged = 0;
        bool keptUserData = false;
        QStringList notes;
    };

    static Report write(const CityModel &model, const Settings &settings);

    // The files of the embedded pictures, in the order of the resource file.
    static QStringList resourceNames();
    // The prepared map pictures by menu order: Default, Sharper, Night, Original.
    static QStringList mapFileNames();

private:
    class Output;
};

} // namespace moravel
