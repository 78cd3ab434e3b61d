// SPDX-License-Identifier: GPL-3.0-or-later
#include "streetimagesui.h"

#include "networkqueries.h"
#include "streetimagestrip.h"

#include "document/citydata.h"
#include "document/datareader.h"
#include "mapview/mapview.h"
#include "platform/shell.h"

#include <QAction>
#include <QMenu>

namespace moravel {

// Shows the photographs beside the links of a pressed dot and opens the large one for a clicked
// thumbnail. A press on the map runs showThumb, which stores the nearest dot in m_shownDot and
// fills the line and thumbnail overlays with what StreetImageStrip finds. A thumbnail click
// carries only a slot number, so the large picture is looked up with m_shownDot. attach registers
// the mode and the overlays with the map, and the destructor takes them out again.
StreetImagesUi::StreetImagesUi(CityData &doc, Platform &platform, MapView &map, QObject *parent)
    : QObject(parent), m_doc(doc), m_map(map), m_mapAlive(&map),
      m_mnStreetImages(new QAction(tr("Show Street Images"), this)), m_mnEdit(std::make_unique<QMenu>()),
      m_thumbs([this](int i) { Thumb_Click(i); }),
      m_pictur([this](Qt::MouseButton button, QPointF at) { Pictur_MouseDown(button, at); })
{
    Q_UNUSED(platform);
    m_mnStreetImages->setObjectName(QStringLiteral("mnStreetImages"));
    m_mnStreetImages->setCheckable(true);
    m_mnStreetImages->setChecked(doc.Options.showStreetImages);
    // Only the switch: what shows stays until the next press on the map.
    connect(m_mnStreetImages, &QAction::triggered, this, [this](bool on) { m_doc.Options.showStreetImages = on; });
    m_mnEdit->setObjectName(QStringLiteral("mnEdit"));
}

StreetImagesUi::~StreetImagesUi()
{
    // The map view may be destroyed first; m_mapAlive is then null, while the reference m_map must
    // no longer be used. Without attach there is nothing to remove.
    if (m_attached && m_mapAlive) {
        m_map.removeMode(this);
        m_map.removeOverlay(&m_lines);
        m_map.removeOverlay(&m_thumbs);
        m_map.removeOverlay(&m_pictur);
    }
}

void StreetImagesUi::attach(Shell &shell)
{
    // A second call would enter the menu action, the mode and the overlays twice.
    if (m_attached)
        return;
    m_attached = true;
    shell.addMenuAction(MenuPlace::View, m_mnStreetImages);
    m_map.addMode(MapModeSlot::StreetImages, this);
    m_map.addOverlay(&m_lines);
    m_map.addOverlay(&m_thumbs);
    m_map.addOverlay(&m_pictur);
}

void StreetImagesUi::afterLoad(const LoadResult &result)
{
    // The switch moves only when the file set this option. setChecked does not emit triggered, so
    // the handler that writes the option does not run.
    if (result.appliedOptions.contains(OptionId::ShowStreetImages))
        m_mnStreetImages->setChecked(m_doc.Options.showStreetImages);
    // The strip shows dots of the old numbering.
    clearShownDot();
}

void StreetImagesUi::beforeWrite()
{
    m_doc.Options.showStreetImages = m_mnStreetImages->isChecked();
}

bool StreetImagesUi::isOn() const
{
    return m_mnStreetImages->isChecked();
}

bool StreetImagesUi::press(Qt::MouseButton, Qt::KeyboardModifiers, QPointF map)
{
    showThumb(map.x(), map.y());
    return false;  // the press goes on to the later modes, or navigates
}

// The line overlay only records what to show, so a change to it has to end here to reach the
// screen.
void StreetImagesUi::changed()
{
    if (m_mapAlive)
        m_map.update();
}

// m_shownDot and the large photograph are left as they are; clearShownDot also forgets the dot.
void StreetImagesUi::hideThumb()
{
    m_thumbs.hideAll();
    m_lines.hideAll();
    changed();
}

void StreetImagesUi::clearShownDot()
{
    m_shownDot = 0;
    hideThumb();
}

void StreetImagesUi::showThumb(double x, double y)
{
    // Every press hides the strip first; called on its own it starts afresh too.
    m_thumbs.hideAll();
    m_lines.hideAll();
    const int d = NetworkQueries::NearestDot(m_doc, x, y);
    // Stored even when the dot has no photographs, so that the slot numbers of later clicks refer
    // to this dot and not to the one before.
    m_shownDot = d;
    for (const StreetImageStrip::Entry &e : StreetImageStrip::entries(m_doc, d)) {
        m_lines.show(e.slot, QLineF(e.linked, e.dot));
        // A thumbnail that cannot be read keeps the picture it had.
        m_thumbs.load(e.slot, e.thumbnail);
        // The size is read after the load, because the placement shifts the thumbnail by its whole
        // or half width and height.
        const QSize size = m_thumbs.pictureSize(e.slot);
        m_thumbs.showAt(e.slot, StreetImageStrip::thumbnailTopLeft(e.linked, e.dot, QSizeF(size)));
    }
    changed();
}

void StreetImagesUi::Thumb_Click(int i)
{
    showLargePicture(i);
}

void StreetImagesUi::showLargePicture(int i)
{
    const QString file = StreetImageStrip::largePicture(m_doc, m_shownDot, i);
    if (file.isEmpty() || !m_pictur.load(file)) {
        // Nothing to show in its place: an old photograph would mislead.
        m_pictur.hide();
    } else {
        // The large photograph takes over the top-left corner of its thumbnail, so it opens where
        // the click was made.
        m_pictur.showAt(m_thumbs.rect(i).topLeft());
    }
    changed();
}

void StreetImagesUi::Pictur_MouseDown(Qt::MouseButton button, QPointF map)
{
    editOrHidePicture(button, map);
}

void StreetImagesUi::editOrHidePicture(Qt::MouseButton button, QPointF map)
{
    if (button == Qt::RightButton) {
        // An empty menu is not opened. The photograph stays in either case, since the right button
        // never reaches the hiding below.
        if (!m_mnEdit->isEmpty())
            m_mnEdit->popup(m_map.mapToGlobal(m_map.viewport().toViewport(map).toPoint()));
        return;
    }
    m_pictur.hide();
    changed();
}

} // namespace moravel
