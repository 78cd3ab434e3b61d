// SPDX-License-Identifier: GPL-3.0-or-later
#include "objectsearchui.h"

#include "objects.h"
#include "objectsui.h"
#include "viewer.h"

#include "document/citydata.h"
#include "mapview/findbox.h"
#include "mapview/mapview.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "platform/toolwindow.h"
#include "platform/fontsize.h"

#include <QAction>
#include <QKeySequence>
#include <QPushButton>

namespace moravel {

// Connects the Find box, the object list window and the image viewer to the map and the object
// editor. The constructor builds the search helpers on one shared map view and subscribes to the
// editor; attach() must follow to supply the shell and the parent window for what is made later. A
// search runs from the box through the finder, while changes reported by the editor refill the
// list or reach the viewer. The list and the viewer may be absent at any time, so they are looked
// up afresh and tested before use.
ObjectSearchUi::ObjectSearchUi(CityData &doc, Platform &platform, MapView &map, ObjectsUi &objects)
    : m_doc(doc),
      m_platform(platform),
      m_map(map),
      m_mapAlive(&map),
      m_objects(objects),
      m_view(doc, map,
             [this](const QString &text) {
                 // The shell is unknown until attach(); a status text that comes earlier is
                 // dropped.
                 if (m_shell)
                     m_shell->setStatusText(text);
             }),
      m_phone(doc, m_view),
      m_finder(doc, platform, m_view, m_phone)
{
    m_objectsAction = new QAction(QStringLiteral("Objects"), this);
    m_objectsAction->setObjectName(QStringLiteral("mnObjects"));
    m_objectsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    m_objectsTool = new ToolWindow(platform, m_objectsAction, [this] { return makeObjectList(); }, this);
    // Set from the menu: refilled once shown.
    connect(m_objectsAction, &QAction::triggered, this, [this](bool checked) {
        if (checked)
            UpdateList();
    });

    ObjectEditor &editor = objects.editor();
    // A hidden list is left as it is, since opening it from the menu refills it anyway.
    connect(&editor, &ObjectEditor::objectListChanged, this, [this] {
        Objects *list = objectsWindow();
        if (list && list->isVisible())
            list->UpdateList();
    });
    connect(&editor, &ObjectEditor::showImagesRequested, this, &ObjectSearchUi::showImages);
    // An emptied image list concerns a viewer that exists; none is created just to be cleared.
    connect(&editor, &ObjectEditor::imageListEmptied, this, [this] {
        if (m_viewer)
            m_viewer->clearList();
    });

    // Street marks last until the canvas is rebuilt or cleared.
    m_forgetLayer = map.addLayer(RedrawSlot::ForgetMarks, QStringLiteral("phone lookup marks"),
                                 [this] { m_phone.forgetMarks(); });
    connect(&map.scene(), &MapScene::canvasCleared, this, [this] { m_phone.forgetMarks(); });
}

// The layer's callback captures this object, so it must leave the pipeline before the object goes.
// If the map was destroyed first, m_mapAlive is null and there is no pipeline left to touch.
ObjectSearchUi::~ObjectSearchUi()
{
    if (m_mapAlive && m_forgetLayer >= 0)
        m_map.scene().pipeline().remove(m_forgetLayer);
    // Deleted by hand because Qt would delete this child only after the members, and the list
    // window holds a reference to m_view.
    delete m_objectsTool;
    delete m_viewer;
}

void ObjectSearchUi::attach(Shell &shell)
{
    // Both pointers are set before the tool window is handed over, because makeObjectList() and
    // viewer() use m_window as the parent.
    m_shell = &shell;
    m_window = shell.window();

    m_findBox = new FindBox;
    m_findBox->setFixedWidth(FontSize::textArea(*m_findBox, 24, 1).width());
    m_findBox->setToolTip(QStringLiteral("Find objects, and people in the phone directory"));
    m_findButton = new QPushButton(QStringLiteral("Find"));
    m_findButton->setObjectName(QStringLiteral("Command1"));
    m_findButton->setAutoDefault(false);
    shell.addStatusWidget(m_findBox);
    shell.addStatusWidget(m_findButton);
    connect(m_findBox, &FindBox::findRequested, this, &ObjectSearchUi::Find);
    connect(m_findButton, &QPushButton::clicked, this, &ObjectSearchUi::Find);

    // The list's place and visibility travel in the data file, so it exists
    // (hidden) from the start.
    shell.addToolWindow(ViewOptions::ObjectList, *m_objectsTool, [this] { UpdateList(); });
}

void ObjectSearchUi::afterLoad()
{
    UpdateList();
}

FindBox *ObjectSearchUi::findBox() const
{
    return m_findBox;
}

QPushButton *ObjectSearchUi::findButton() const
{
    return m_findButton;
}

Viewer *ObjectSearchUi::existingViewer() const
{
    return m_viewer;
}

void ObjectSearchUi::Find()
{
    if (m_findBox)
        m_finder.Find(m_findBox->text());
}

// Works without the object list. An object that has no icon on the map is passed over silently;
// otherwise the icon's corner serves for centring and its middle for the blink.
void ObjectSearchUi::goToObject(int n)
{
    if (!m_view.iconExists(n))
        return;
    const QRectF r = m_view.iconRect(n);
    m_view.Enlarge(r.left(), r.top());
    m_map.IconClick(n);
    m_view.Blink(r.center().x(), r.center().y(), 5);
}

QWidget *ObjectSearchUi::makeObjectList()
{
    auto *list = new Objects(m_doc, m_view, m_objects.editor(), m_window);
    // On top of the main window from the moment it exists.
    m_platform.KeepOnTop(list, true);
    return list;
}

// Null while the tool window holds no list, since qobject_cast passes a null pointer through.
Objects *ObjectSearchUi::objectsWindow() const
{
    return qobject_cast<Objects *>(m_objectsTool->window());
}

void ObjectSearchUi::UpdateList()
{
    if (Objects *list = objectsWindow())
        list->UpdateList();
}

// The QPointer turns null when the viewer is destroyed, so the next call makes a new one.
Viewer *ObjectSearchUi::viewer()
{
    if (!m_viewer)
        m_viewer = new Viewer(m_doc, m_window);
    return m_viewer;
}

void ObjectSearchUi::showImages(int n)
{
    viewer()->open(n);
}

} // namespace moravel
