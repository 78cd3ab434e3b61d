// SPDX-License-Identifier: GPL-3.0-or-later
#include "distanceui.h"

#include "distancemeasure.h"
#include "distancepainter.h"

#include "mapview/mapview.h"

#include <QAction>

namespace moravel {

// Turns three pop-up menu actions into a measured line on the map. The first two each store the
// map's reference point and show a marker there; the third measures between the stored points,
// paints the result straight into the map's canvas and hides the markers. attach() must run before
// the actions and markers are on the map.
DistanceUi::DistanceUi(CityData &doc, Platform &platform, MapView &map, QObject *parent)
    : QObject(parent), m_map(map), m_mapAlive(&map),
      m_mnFirstPoint(new QAction(tr("First Point"), this)), m_mnSecond(new QAction(tr("Second Point"), this)),
      m_mnCount(new QAction(tr("Count First-Second"), this)),
      m_image4(QStringLiteral(":/moravel/firstpoint.png"), [this] { m_map.update(); }),
      m_image5(QStringLiteral(":/moravel/secondpoint.png"), [this] { m_map.update(); })
{
    Q_UNUSED(doc);
    Q_UNUSED(platform);
    m_mnFirstPoint->setObjectName(QStringLiteral("mnFirstPoint"));
    m_mnSecond->setObjectName(QStringLiteral("mnSecond"));
    m_mnCount->setObjectName(QStringLiteral("mnCount"));
    connect(m_mnFirstPoint, &QAction::triggered, this, &DistanceUi::mnFirstPoint_Click);
    connect(m_mnSecond, &QAction::triggered, this, &DistanceUi::mnSecond_Click);
    connect(m_mnCount, &QAction::triggered, this, &DistanceUi::mnCount_Click);
}

DistanceUi::~DistanceUi()
{
    // The map was given the addresses of these members, so they are taken back before they die,
    // unless the map went first.
    if (m_attached && m_mapAlive) {
        m_map.removeOverlay(&m_image4);
        m_map.removeOverlay(&m_image5);
    }
}

void DistanceUi::attach(Shell &)
{
    // A second call must not add the actions and overlays again.
    if (m_attached)
        return;
    m_attached = true;
    m_map.addPopupAction(PopupSlot::FirstPoint, m_mnFirstPoint);
    m_map.addPopupAction(PopupSlot::SecondPoint, m_mnSecond);
    m_map.addPopupAction(PopupSlot::Count, m_mnCount);
    m_map.addOverlay(&m_image4);
    m_map.addOverlay(&m_image5);
}

namespace {

// The points are kept as single reals, as map positions are.
QPointF single(QPointF p)
{
    // The narrowing rounds: 0.1 is kept as about 0.1000000015.
    return QPointF(float(p.x()), float(p.y()));
}

} // namespace

void DistanceUi::mnFirstPoint_Click()
{
    m_first = single(m_map.referencePoint());
    m_image4.showAt(m_first);
    m_map.endDrag();
}

void DistanceUi::mnSecond_Click()
{
    m_second = single(m_map.referencePoint());
    m_image5.showAt(m_second);
    m_map.endDrag();
}

void DistanceUi::mnCount_Click()
{
    // A point not yet set counts as (0, 0). Both points outlive the count, so counting again
    // measures the same line.
    const DistanceMeasure::Measure m = DistanceMeasure::measure(m_first, m_second);
    m_map.endDrag();
    DistancePainter::draw(m_map.canvas(), m_first, m_second, m.text);
    m_image4.hide();
    m_image5.hide();
    // A repaint is enough, as the line is already in the canvas; a rebuild would remove it.
    m_map.update();
}

} // namespace moravel
