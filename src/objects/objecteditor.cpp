// SPDX-License-Identifier: GPL-3.0-or-later
#include "objecteditor.h"

#include "objectdraft.h"
#include "objectfolders.h"
#include "objecticons.h"
#include "objectlink.h"
#include "objectpropertieseditor.h"

#include "document/citydata.h"
#include "document/namekey.h"
#include "platform/platform.h"

namespace moravel {

namespace {

// The natural-size corner for an icon centred on `centre`. The file keeps
// whole pixels and drops objects whose corner is 0, so a corner that would be
// written as 0 is kept one pixel in.
float cornerFor(float centre, int extent)
{
    // An unreadable picture has the size -1 x -1, which qMax turns into 0, so the corner is then
    // the centre itself. With extent 32, centre 100 gives corner 84, and centre 16.5 gives 0.5,
    // which becomes 1. Negative corners pass unchanged: centre 10 gives -6.
    const float corner = centre - float(qMax(0, extent)) / 2.0f;
    return corner >= 0.0f && corner < 1.0f ? 1.0f : corner;
}

} // namespace

ObjectEditor::ObjectEditor(CityData &data, Platform &platform, ObjectIcons &icons, QObject *parent)
    : QObject(parent), m_data(data), m_platform(platform), m_icons(icons)
{
}

bool ObjectEditor::isLiveObject(int n) const
{
    // The order matters: has(n) guards the access to the record. A deleted object keeps its record
    // but has hasIcon false, so it does not count as live.
    return m_data.Objects.has(n) && m_data.Objects[n].hasIcon;
}

// Unlike isLiveObject this tells the user when it fails, so it belongs in commands the user gave,
// not in silent checks.
bool ObjectEditor::requireActiveObject()
{
    if (isLiveObject(m_data.ActiveObject))
        return true;
    m_platform.message(QStringLiteral("No active object. Select one by click"));
    return false;
}

QString ObjectEditor::typePicture(const QString &iconFile) const
{
    return ObjectFolders::icons(m_data.AppFolder) + iconFile;
}

void ObjectEditor::SelectPlaceType(const QString &typeName)
{
    // A move in progress owns the canvas pointer, so choosing a type is ignored until it ends.
    if (m_moving)
        return;
    m_placing = true;
    m_icons.endDrag();
    m_placeType = typeName;
    const QString wanted = nameKey(typeName);
    bool shown = false;
    for (int t = 1; t <= m_data.ObjectTypes.upper(); ++t) {
        ObjectType &type = m_data.ObjectTypes[t];
        if (nameKey(type.ObjName) != wanted)
            continue;
        // Read before the next line sets the flag; the other way round the change would go
        // unnoticed.
        shown = shown || !type.ObjVisible;
        type.ObjVisible = true;
        const QString picture = typePicture(type.ObjIcon);
        // An unreadable picture leaves the pointer as it was. The loop does not stop at a match,
        // so of several types with the same name key the last readable picture stays.
        if (!m_icons.pictureSize(picture).isEmpty())
            m_icons.setCanvasPointer(picture);
    }
    // Sent once after the loop, and only if a hidden type was made visible.
    if (shown)
        emit typeVisibilityChanged();
}

// The record and its icon are made before the dialog opens, so the object is on the map while it
// is being edited; a cancel takes both back. Returns true only when the object was kept.
bool ObjectEditor::CreateObjectAt(const QString &typeName, float x, float y)
{
    if (!m_properties)
        return false;
    if (m_data.ObjectCount >= MaxRecords) {
        m_platform.message(QStringLiteral("No more objects can be added: a city holds at most %1 objects.")
                               .arg(MaxRecords),
                           Platform::Buttons::Ok, Platform::Icon::Exclamation);
        return false;
    }

    ObjectDraft draft;
    draft.tag = typeName;
    QString unreadable;
    const QString wanted = nameKey(typeName);
    for (int t = 1; t <= m_data.ObjectTypes.upper(); ++t) {
        const ObjectType &type = m_data.ObjectTypes[t];
        if (nameKey(type.ObjName) != wanted)
            continue;
        draft.tag = type.ObjName;
        const QString picture = typePicture(type.ObjIcon);
        if (m_icons.pictureSize(picture).isEmpty())
            unreadable = picture;
        else
            draft.iconPicture = picture;
    }
    // A path that cannot be read is used only when no matching type had a readable picture.
    if (draft.iconPicture.isEmpty())
        draft.iconPicture = unreadable;

    const int n = m_data.ObjectCount + 1;
    m_data.ObjectCount = n;
    // The slot may already be there from a cancelled creation, so the list grows only when it is
    // too short.
    if (m_data.Objects.upper() < n)
        m_data.Objects.resize(n);
    CityObject &placed = m_data.Objects[n];
    placed = CityObject();
    const QSize size = m_icons.pictureSize(draft.iconPicture);
    // The given point is the icon's centre: x 200 with a picture 32 wide stores objx 184.
    placed.objx = cornerFor(x, size.width());
    placed.objy = cornerFor(y, size.height());
    placed.hasIcon = true;
    m_icons.createIcon(n, draft.iconPicture);

    // Kept because the dialog may change the draft; storeDraft compares the two to see whether the
    // icon needs another picture.
    const QString shownPicture = draft.iconPicture;
    // Index 0 tells the dialog that the object is new, although its record already has number n.
    if (!m_properties->editObject(0, draft)) {
        m_icons.destroyIcon(n);
        // The empty slot stays and the next creation takes it again.
        m_data.Objects[n] = CityObject();
        m_data.ObjectCount = n - 1;
        m_icons.setCanvasPointer(QString());
        return false;
    }

    m_data.ActiveObject = n;
    // Named before storeDraft, whose CommitChange gives no name of its own.
    m_data.nameNextStep(QStringLiteral("New Object \"%1\"").arg(draft.title));
    storeDraft(n, draft, shownPicture);
    return true;
}

// Starts a move of the active object: its icon is hidden and the pointer takes on the icon's
// picture. The record keeps its old position until MoveActiveObjectTo is called.
void ObjectEditor::StartMoveObject()
{
    if (m_moving || !requireActiveObject())
        return;
    const int n = m_data.ActiveObject;
    m_moving = true;
    emit movingChanged(true);
    m_icons.setIconHidden(n, true);
    m_icons.setCanvasPointer(m_icons.iconPicture(n));
}

void ObjectEditor::MoveActiveObjectTo(float x, float y)
{
    const int n = m_data.ActiveObject;
    if (m_moving && isLiveObject(n)) {
        // The size is needed again because the record stores the corner while x and y give the
        // centre.
        const QSize size = m_icons.pictureSize(m_icons.iconPicture(n));
        CityObject &o = m_data.Objects[n];
        o.objx = cornerFor(x, size.width());
        o.objy = cornerFor(y, size.height());
        // The icon takes its new place while still hidden and is shown only afterwards.
        m_icons.updateIcon(n);
        m_icons.setIconHidden(n, false);
        m_data.CommitChange(QStringLiteral("Move Object \"%1\"").arg(o.text));
        m_icons.reDraw();
    }
    // Runs even when the object is no longer live; otherwise m_moving would stay set and block the
    // other commands.
    endMoving();
}

void ObjectEditor::endMoving()
{
    // Keeps movingChanged(false) from being sent when no move was under way.
    if (!m_moving)
        return;
    m_moving = false;
    emit movingChanged(false);
}

void ObjectEditor::DeleteActiveObject()
{
    if (m_moving || !requireActiveObject())
        return;
    const int n = m_data.ActiveObject;
    CityObject &o = m_data.Objects[n];
    if (m_platform.message(QStringLiteral("Are you sure to delete ") + o.text, Platform::Buttons::YesNo,
                           Platform::Icon::Question)
        != Platform::Answer::Yes)
        return;
    // The step takes its name here because the title is cleared further down, before the commit.
    m_data.nameNextStep(QStringLiteral("Delete Object \"%1\"").arg(o.text));
    m_icons.destroyIcon(n);
    // The record stays as a hole so that no other object changes number.
    o.hasIcon = false;
    o.text.clear();
    // The number now points to a hole, so nothing may stay active.
    m_data.ActiveObject = 0;
    emit objectListChanged();
    m_data.CommitChange();
    m_icons.reDraw();
}

void ObjectEditor::ObjProperties(int index)
{
    if (!m_properties || !isLiveObject(index))
        return;
    ObjectDraft draft = ObjectDraft::fromObject(m_data.Objects[index], m_icons.iconPicture(index));
    const QString shownPicture = draft.iconPicture;
    if (!m_properties->editObject(index, draft))
        return;
    // Checked again because the object may have gone while the dialog was open; the values must
    // not be written into a hole.
    if (!isLiveObject(index))
        return;
    m_data.nameNextStep(QStringLiteral("Change Object \"%1\"").arg(draft.title));
    storeDraft(index, draft, shownPicture);
}

// The dialog's values into the record and its icon, for a new object and an
// edited one alike.
void ObjectEditor::storeDraft(int n, const ObjectDraft &draft, const QString &shownPicture)
{
    CityObject &o = m_data.Objects[n];
    o.text = draft.title;
    o.tag = draft.tag;
    o.tel = draft.telephone;
    o.html = draft.html;
    o.desc = draft.description;
    o.thum = draft.thumbnail;
    o.images = draft.images;
    o.special = draft.special;
    // Another type chosen in the dialog brings its picture along.
    if (draft.iconPicture != shownPicture && !draft.iconPicture.isEmpty())
        m_icons.setIconPicture(n, draft.iconPicture);
    // Comes after the record and the picture are set, so that the icon is brought up to date with
    // both.
    m_icons.updateIcon(n);
    emit objectListChanged();
    m_data.CommitChange();
    m_icons.reDraw();
}

void ObjectEditor::OpenObjectLink()
{
    const int n = m_data.ActiveObject;
    if (!isLiveObject(n))
        return;
    const QString html = m_data.Objects[n].html;
    // The trimmed text serves the test for emptiness and the message; the target is worked out
    // from the text as stored.
    const QString link = html.trimmed();
    if (link.isEmpty())
        return;
    // Without a word the user would not know why nothing opened.
    const QString target = ObjectLink::target(m_data.AppFolder, html);
    QString reason;
    if (target.isEmpty())
        reason = QStringLiteral("there is no such file, and it is not a web address.");
    else if (!m_platform.OpenWithShell(target))
        reason = QStringLiteral("no application is set up for it.");
    // An empty reason means the link was opened, so a message appears only on failure.
    if (!reason.isEmpty())
        m_platform.message(QStringLiteral("Cannot open \"%1\": %2").arg(link, reason), Platform::Buttons::Ok,
                           Platform::Icon::Exclamation);
}

void ObjectEditor::IconDoubleClick(int n)
{
    if (m_moving || !isLiveObject(n))
        return;
    m_data.ActiveObject = n;
    emit imageListEmptied();
    // An object with images asks for them to be shown; one without opens its properties instead.
    if (m_data.Objects[n].images.isEmpty())
        ObjProperties(n);
    else
        emit showImagesRequested(n);
}

bool ObjectEditor::activateIcon(int n)
{
    // False tells the caller that nothing was chosen; the active object and the highlight are then
    // unchanged.
    if (m_moving || !isLiveObject(n))
        return false;
    m_data.ActiveObject = n;
    m_icons.highlightIcon(n);
    return true;
}

void ObjectEditor::propertiesCommand()
{
    // While an object is being moved the command ends silently, because the second test, with its
    // message, is not reached.
    if (m_moving || !requireActiveObject())
        return;
    ObjProperties(m_data.ActiveObject);
}

void ObjectEditor::showImagesCommand()
{
    if (m_moving || !requireActiveObject())
        return;
    // Takes the same path as a double-click, so an object without images opens its properties here
    // too.
    IconDoubleClick(m_data.ActiveObject);
}

} // namespace moravel
