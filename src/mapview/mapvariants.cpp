// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapvariants.h"

#include "document/citydata.h"
#include "document/fileformat.h"
#include "document/textcodec.h"
#include "document/viewoptions.h"

#include <QFile>

namespace moravel {

namespace {

// The options block comes after the types: two short lines each, 32,767 at
// most, a few megabytes. A file that has it later is not guessed.
constexpr qint64 kOptionsWithin = 4 * 1024 * 1024;

// The prepared map files carry names that do not tell what they hold; they
// are read as pictures whatever the extension.
constexpr MapVariant kVariants[MapVariants::Count] = {
    {MapVariants::Default, "Default Map", "mnDefault", "msfrag.vxd"},
    {MapVariants::Simple, "Simple Map", "mnSimple", nullptr},
    {MapVariants::Sharper, "Sharper Map", "mnSharpmap", "msfrag.dl_"},
    {MapVariants::Night, "Night Map", "mnOtherMap", "msfrag.dll"},
    {MapVariants::Strategic, "Strategic", "mnStrategic", nullptr},
    {MapVariants::Original, "Original", "mnOriginalMap", "msfrag.tut"},
    {MapVariants::Custom, "Custom...", "mnBackPicture", nullptr},
};

} // namespace

const MapVariant &MapVariants::inMenuOrder(int i)
{
    return kVariants[i];
}

QString MapVariants::preparedFile(const QString &appFolder, int mapType)
{
    for (const MapVariant &v : kVariants)
        if (v.mapType == mapType && v.fileName)
            return appFolder + QLatin1Char('/') + QLatin1String(v.fileName);
    return QString();
}

QString MapVariants::expectedPicture(const QString &appFolder, const QString &dataFile)
{
    QFile file(dataFile);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // The options alone, applied as the reader applies them, on a document
    // of the start-up's design state.
    CityData options;
    options.AppFolder = appFolder;
    TextCodec::Encoding encoding = TextCodec::Cp1251;
    if (TextCodec::hasUtf8Bom(file.peek(3))) {
        file.skip(3);
        encoding = TextCodec::Utf8;
    }
    while (!file.atEnd() && file.pos() < kOptionsWithin) {
        const QByteArray bytes = file.readLine(64 * 1024);
        const QString line = TextCodec::decode(bytes.constData(), bytes.size(), encoding).trimmed();
        const QStringView tag = fileformat::TagOf(line);
        if (tag.compare(u"/options", Qt::CaseInsensitive) == 0 || tag.compare(u"objects", Qt::CaseInsensitive) == 0)
            break;
        if (tag.compare(u"option", Qt::CaseInsensitive) == 0) {
            const QStringView text = fileformat::ValueOf(line);
            ApplyOption(options, fileformat::OptionKey(text), fileformat::OptionValue(text));
        }
    }
    if (options.MapType == Custom)
        return options.BackPicture;
    return preparedFile(appFolder, options.MapType);
}

} // namespace moravel
