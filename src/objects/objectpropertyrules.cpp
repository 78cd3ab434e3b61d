// SPDX-License-Identifier: GPL-3.0-or-later
#include "objectpropertyrules.h"

#include "objectdraft.h"
#include "objectfolders.h"

#include "document/citydata.h"
#include "document/textfields.h"
#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace moravel {

// Tests the texts typed for an object and turns them, or a chosen file, into the form in which
// they are stored. The two checks report a refusal through Platform and return false, so the
// caller need not explain anything itself. The other functions show no message and answer by their
// return value. Nothing is remembered between calls; besides its result, addPhotograph changes the
// image list it is given and the images folder.
bool ObjectPropertyRules::checkTitle(const CityData &data, Platform &platform, const QString &title, int except)
{
    // A blank title would make the object count as deleted.
    if (title.trimmed().isEmpty()) {
        platform.message(QStringLiteral("Please enter title for the object!"), Platform::Buttons::Ok,
                         Platform::Icon::None, QStringLiteral("Moravel: adding new object"));
        return false;
    }
    if (data.TitleInUse(title, except)) {
        platform.message(QStringLiteral("Object with such title already exists!"));
        return false;
    }
    return true;
}

bool ObjectPropertyRules::checkTexts(Platform &platform, const ObjectDraft &draft)
{
    QString why = TextFields::firstRefusal({
        {TextFields::ObjectTag, draft.tag},
        {TextFields::ObjectTitle, draft.title},
        {TextFields::ObjectDescription, draft.description},
        {TextFields::ObjectContacts, draft.telephone},
        {TextFields::ObjectLink, draft.html},
        {TextFields::ObjectThumbnail, draft.thumbnail},
    });
    // An image is tested only while `why` is still empty, so the user gets one message even when
    // several texts would be refused.
    for (const QString &image : draft.images)
        if (why.isEmpty())
            why = TextFields::refusal(TextFields::ObjectImage, image);
    if (why.isEmpty())
        return true;
    platform.message(why, Platform::Buttons::Ok, Platform::Icon::Exclamation);
    return false;
}

QString ObjectPropertyRules::withoutLineBreaks(const QString &text)
{
    QString s = text;
    s.remove(QStringLiteral("\r\n"));
    s.remove(QLatin1Char('\n'));
    s.remove(QLatin1Char('\r'));
    s.remove(QChar(QChar::LineSeparator));
    s.remove(QChar(QChar::ParagraphSeparator));
    return s;
}

// Breaks vanish but tabs become blanks: "a\r\nb\tc" is stored as "ab c".
QString ObjectPropertyRules::storedDescription(const QString &typed)
{
    return withoutLineBreaks(typed).replace(QLatin1Char('\t'), QLatin1Char(' '));
}

ObjectPropertyRules::PhotoResult ObjectPropertyRules::addPhotograph(const QString &appFolder,
                                                                   const QString &chosenPath, QStringList &images)
{
    if (chosenPath.trimmed().isEmpty())
        return PhotoResult::NotChosen;
    const QFileInfo chosen(chosenPath);
    if (!chosen.isFile())
        return PhotoResult::NotChosen;
    // Only the file name is compared and stored, so a picture of the same name from another folder
    // counts as already listed.
    const QString name = chosen.fileName();
    if (images.contains(name))
        return PhotoResult::AlreadyListed;
    const QString target = ObjectFolders::images(appFolder) + name;
    // QFileInfo::exists is false for a dangling link, which QFile::copy
    // refuses to replace, so the copy below never overwrites anything.
    if (!QFileInfo::exists(target) && !QFile::copy(chosen.filePath(), target))
        return PhotoResult::CopyFailed;
    // Reached only when the target was there already or the copy succeeded, so a failed copy adds
    // no name.
    images.append(name);
    return PhotoResult::Added;
}

QString ObjectPropertyRules::relatedLink(const QString &appFolder, const QString &chosenPath)
{
    // Without this test an empty folder would become "/" below and take in every absolute path.
    if (appFolder.isEmpty())
        return chosenPath;
    // cleanPath drops a trailing slash, so "/city" and "/city/" both give "/city/", six
    // characters. For "/city/docs/a.html" the cut then starts at position 5 and keeps the slash:
    // "/docs/a.html".
    const QString folder = QDir::cleanPath(appFolder) + QLatin1Char('/');
    const QString path = QDir::cleanPath(chosenPath);
    // Only a file inside the folder: "/city2/x" does not lie inside "/city".
    if (path.startsWith(folder) && path.size() > folder.size())
        return path.mid(folder.size() - 1);
    return chosenPath;
}

} // namespace moravel
