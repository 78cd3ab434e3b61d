// SPDX-License-Identifier: GPL-3.0-or-later
#include "iconlayer.h"

#include "document/citydata.h"
#include "document/namekey.h"
#include "document/objectvisibility.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace moravel {

// Mirrors the document's objects as numbered icons, finds them by place and paints them. The
// whole-pixel rectangle computed here feeds the grid, so a changed rectangle must be indexed
// again, through place for one icon or reindex for all. Changes to what is drawn are noted by
// touched or touchedAll, which advance the revision that caches compare against. A rebuild fills
// everything from the document; the other calls adjust icons one at a time or refresh them
// together.
QRect MapIcon::shownRect() const
{
    return QRect(int(std::lround(rect.left())), int(std::lround(rect.top())), int(std::lround(rect.width())),
                 int(std::lround(rect.height())));
}

IconLayer::IconLayer()
{
    clear();
}

QString IconLayer::iconFile(const CityData &doc, int type)
{
    if (!doc.ObjectTypes.has(type))
        return QString();
    return doc.AppFolder + QLatin1String("/icons/") + doc.ObjectTypes[type].ObjIcon;
}

void IconLayer::setMapSize(QSize size)
{
    // An unchanged size returns early because reindexing empties the grid and inserts every icon
    // again.
    if (size == m_mapSize)
        return;
    m_mapSize = size;
    reindex();
}

void IconLayer::clear()
{
    // The template is put back at once, so upper() is 0 after clearing and object numbers can
    // index the list directly.
    m_icons.clear();
    MapIcon templ;
    templ.natural = templateSize();
    templ.rect = QRectF(QPointF(0, 0), QSizeF(templ.natural));
    m_icons.append(templ);  // the template exists but never shows
    m_front = 0;
    m_largestSide = 0;
    m_index.reset(m_mapSize);
    touchedAll();
}

const MapIcon &IconLayer::icon(int n) const
{
    static const MapIcon none;
    return n >= 0 && n <= upper() ? m_icons.at(n) : none;
}

MapIcon &IconLayer::ensure(int n)
{
    // Numbers skipped over get default icons that do not exist. Growing can move the list, so
    // references to icons taken earlier must not be used afterwards.
    if (n > upper())
        m_icons.resize(n + 1);
    return m_icons[n];
}

void IconLayer::rebuild(const CityData &doc)
{
    // Icons hold indexes into the pictures, so both are emptied together.
    m_pictures.clear();
    clear();
    m_divisor = 1.0;

    // What a tag shows is worked out once per type and once per distinct
    // tag, not per object: the picture of the last type named exactly by
    // the tag (none: the template's), and the visibility its types give it
    // (none: hidden).
    QHash<QString, int> typeNamed;
    // A later type of the same name replaces the earlier one, so the last one wins.
    for (int t = 1; t <= doc.ObjectTypes.upper(); ++t)
        typeNamed.insert(doc.ObjectTypes[t].ObjName, t);
    const ObjectVisibility types(doc);
    struct TagLook
    {
        QString key;
        int picture = -1;
        bool visible = false;
    };
    QHash<QString, TagLook> looks;

    const int count = doc.Objects.upper();
    m_icons.reserve(count + 1);
    for (int n = 1; n <= count; ++n) {
        const CityObject &o = doc.Objects[n];
        if (!o.hasIcon)
            continue;
        auto look = looks.find(o.tag);
        if (look == looks.end()) {
            TagLook l;
            l.key = nameKey(o.tag);
            // Types count from 1, which leaves 0 free to mean that no type has exactly this name.
            const int type = typeNamed.value(o.tag, 0);
            l.picture = type ? m_pictures.pictureFor(iconFile(doc, type)) : -1;
            l.visible = types.typeVisibility(l.key).value_or(false);
            look = looks.insert(o.tag, l);
        }
        MapIcon &icon = ensure(n);
        icon.exists = true;
        setPicture(icon, look->picture);
        icon.tag = o.tag;
        icon.tagKey = look->key;
        icon.tooltip = o.text;
        // Natural size at (objx, objy); strechIcons below sizes it around
        // that centre.
        icon.rect = QRectF(QPointF(o.objx, o.objy), QSizeF(icon.natural));
        icon.visible = look->visible;
        // Objects are stacked in number order, later ones in front.
        icon.z = ++m_front;
    }
    strechIcons(doc.IconStretch, true);  // also fills the index
}

void IconLayer::setPictureFrom(const CityData &doc, MapIcon &icon, const QString &tag)
{
    // The picture of the type named exactly by the tag; otherwise the
    // template's (none).
    const int type = doc.iconTypeOf(tag);
    setPicture(icon, type ? m_pictures.pictureFor(iconFile(doc, type)) : -1);
    icon.tag = tag;
    icon.tagKey = nameKey(tag);
}

// Changes the natural size but not rect; the caller has to set the rectangle afterwards, or the
// icon keeps its old extent.
void IconLayer::setPicture(MapIcon &icon, int picture)
{
    icon.picture = picture;
    icon.natural = picture >= 0 ? m_pictures.naturalSize(picture) : templateSize();
}

QRectF IconLayer::sizedAround(const MapIcon &icon, QPointF centre) const
{
    const QSizeF size = QSizeF(icon.natural) / m_divisor;
    return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
}

QRectF IconLayer::fromRecord(const CityData &doc, const MapIcon &icon, int n) const
{
    const CityObject &o = doc.Objects[n];
    // The centre comes from the natural size and only then is the stretch applied. With objx 100,
    // a natural width of 32 and a divisor of 2, the centre is 116 and the icon spans 108 to 124.
    return sizedAround(icon, QRectF(QPointF(o.objx, o.objy), QSizeF(icon.natural)).center());
}

void IconLayer::place(int n, QRectF rect)
{
    // Noted once before and once after the change, so that the log holds both the area to uncover
    // and the area to paint. The grid entry must also go while the old rectangle is still known.
    touched(n);
    MapIcon &icon = m_icons[n];
    if (icon.exists)
        m_index.remove(n, QRectF(icon.shownRect()));
    icon.rect = rect;
    touched(n);
    if (icon.exists) {
        const QRect shown = icon.shownRect();
        m_index.insert(n, QRectF(shown));
        m_largestSide = std::max({m_largestSide, shown.width(), shown.height()});
    }
}

void IconLayer::createIcon(const CityData &doc, int n)
{
    if (n < 1 || !doc.Objects.has(n))
        return;
    // Makes a plain visible icon first; the type's picture and visibility then replace those
    // defaults, and place sizes it again for the new natural size.
    createIcon(doc, n, QString());
    // Taken only now, because the call above may have moved the list.
    MapIcon &icon = m_icons[n];
    setPictureFrom(doc, icon, doc.Objects[n].tag);
    icon.visible = doc.iconVisibleByType(icon.tag);
    place(n, fromRecord(doc, icon, n));
}

void IconLayer::createIcon(const CityData &doc, int n, const QString &picturePath)
{
    if (n < 1 || !doc.Objects.has(n))
        return;
    // Takes the old icon out of the grid before its slot is overwritten; otherwise its number
    // would stay in the old cells.
    removeIcon(n);
    const CityObject &o = doc.Objects[n];
    MapIcon &icon = ensure(n);
    icon = MapIcon();
    setPicture(icon, picturePath.isEmpty() ? -1 : m_pictures.pictureFor(picturePath));
    icon.tag = o.tag;
    icon.tagKey = nameKey(o.tag);
    icon.tooltip = o.text;
    icon.visible = true;
    icon.z = ++m_front;
    icon.exists = true;
    icon.rect = fromRecord(doc, icon, n);
    touched(n);
    // Inserted directly, as the new icon has no earlier rectangle in the grid to remove.
    m_index.insert(n, QRectF(icon.shownRect()));
    m_largestSide = std::max({m_largestSide, icon.shownRect().width(), icon.shownRect().height()});
}

// Picture, visibility and stacking stay as they are even when the tag has changed.
void IconLayer::updateIcon(const CityData &doc, int n)
{
    if (!exists(n) || !doc.Objects.has(n))
        return;
    MapIcon &icon = m_icons[n];
    icon.tooltip = doc.Objects[n].text;
    icon.tag = doc.Objects[n].tag;
    icon.tagKey = nameKey(icon.tag);
    icon.captionAdvance = -1;
    place(n, fromRecord(doc, icon, n));
}

bool IconLayer::setIconPicture(int n, const QString &picturePath)
{
    if (!exists(n))
        return false;
    const int picture = m_pictures.pictureFor(picturePath);
    if (picture < 0)
        return false;
    MapIcon &icon = m_icons[n];
    // Read before the picture changes, so that the new size is laid around the same point.
    const QPointF c = icon.centre();
    setPicture(icon, picture);
    place(n, sizedAround(icon, c));
    return true;
}

QString IconLayer::iconPicture(int n) const
{
    return exists(n) ? m_pictures.fileOf(m_icons.at(n).picture) : QString();
}

// Moves the icon alone, at its current size. The record is not written, so a later updateIcon
// places the icon by the record again.
void IconLayer::moveIconCentre(int n, QPointF centre)
{
    if (!exists(n))
        return;
    const QSizeF size = m_icons[n].rect.size();
    place(n, QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size));
}

void IconLayer::setIconVisible(int n, bool visible)
{
    // An unchanged flag is not logged, which keeps painted caches valid.
    if (exists(n) && m_icons[n].visible != visible) {
        m_icons[n].visible = visible;
        touched(n);
    }
}

void IconLayer::removeIcon(int n)
{
    if (!exists(n))
        return;
    // Both calls need the old rectangle, so they come before the slot is reset. The slot itself
    // stays, as the other icons are known by their position in the list.
    touched(n);
    m_index.remove(n, QRectF(m_icons[n].shownRect()));
    m_icons[n] = MapIcon();
}

void IconLayer::setCaptionAdvance(int n, qreal advance)
{
    // No revision is counted here, since paint draws no captions.
    if (n >= 0 && n <= upper())
        m_icons[n].captionAdvance = advance;
}

void IconLayer::strechIcons(double iconStretch, bool stretch)
{
    // Written as a negation so that NaN is refused along with zero and negative factors, none of
    // which may reach the division.
    if (iconStretch == 1.0 || !(iconStretch > 0))
        stretch = false;
    // Remembered so that icons created or updated later get the same size as the rest.
    m_divisor = stretch ? iconStretch : 1.0;
    for (MapIcon &icon : m_icons) {
        const QPointF c = icon.rect.center();
        QSizeF size(icon.natural);
        if (stretch)
            size /= iconStretch;
        icon.rect = QRectF(c - QPointF(size.width() / 2, size.height() / 2), size);
    }
    touchedAll();
    // All rectangles were overwritten without touching the grid, so it has to be filled afresh.
    reindex();
}

void IconLayer::reindex()
{
    m_index.reset(m_mapSize);
    for (int n = 1; n <= upper(); ++n)
        if (m_icons.at(n).exists) {
            const QRect shown = m_icons.at(n).shownRect();
            m_index.insert(n, QRectF(shown));
            // Only raised here, so it may exceed the largest icon now present. That widens the
            // zoomed searches but makes them miss nothing.
            m_largestSide = std::max({m_largestSide, shown.width(), shown.height()});
        }
}

void IconLayer::FilterObjects(const CityData &doc, bool specialOnly)
{
    const ObjectVisibility types(doc);
    for (int n = 1; n <= upper(); ++n) {
        MapIcon &icon = m_icons[n];
        if (!icon.exists || !doc.Objects.has(n))
            continue;
        const CityObject &o = doc.Objects[n];
        // The stored key is valid only while the record's tag equals the icon's; otherwise it is
        // worked out from the record.
        const QString key = o.tag == icon.tag ? icon.tagKey : nameKey(o.tag);
        if (const std::optional<bool> visible = types.byTypes(o, key, specialOnly); visible && *visible != icon.visible) {
            icon.visible = *visible;
            touched(n);
        }
    }
}

int IconLayer::iconAt(QPointF map) const
{
    // Floor instead of a plain cast: -0.5 belongs to pixel -1, not to pixel 0.
    const QPoint pixel(int(std::floor(map.x())), int(std::floor(map.y())));
    int best = 0;
    quint32 bestZ = 0;
    // A cell lists its icons in order of insertion, not of depth, so all of them are compared.
    // Removed icons have left the grid and need no check.
    for (int n : m_index.cellAt(map)) {
        const MapIcon &icon = m_icons.at(n);
        if (icon.visible && icon.z >= bestZ && icon.shownRect().contains(pixel)) {
            best = n;
            bestZ = icon.z;
        }
    }
    return best;
}

QRectF IconLayer::zoomedRect(int n, double zoom) const
{
    if (!exists(n) || zoom <= 0)
        return QRectF();
    const MapIcon &icon = m_icons.at(n);
    // A 32-pixel icon covers 64 map pixels at zoom 0.5 and 16 at zoom 2.
    const QSizeF size = QSizeF(icon.shownRect().size()) / zoom;
    const QPointF c = icon.rect.center();
    return QRectF(c.x() - size.width() / 2, c.y() - size.height() / 2, size.width(), size.height());
}

int IconLayer::iconAt(QPointF map, double zoom) const
{
    if (zoom == 1.0)
        return iconAt(map);
    // An icon reaches at most half its side / zoom from its centre.
    const double reach = (m_largestSide / 2.0 + 1) / zoom;
    // The grid knows unzoomed rectangles only, so the search is widened: with a largest side of 32
    // and zoom 0.5 the reach is 17 / 0.5 = 34 map pixels.
    const QList<int> near = visibleIn(QRectF(map.x() - reach, map.y() - reach, 2 * reach, 2 * reach));
    // The list runs back to front, so going backwards the first hit is the front-most.
    for (auto it = near.crbegin(); it != near.crend(); ++it)
        if (zoomedRect(*it, zoom).contains(map))
            return *it;
    return 0;
}

void IconLayer::bringToFront(int n)
{
    if (exists(n) && m_icons[n].z != m_front) {
        m_icons[n].z = ++m_front;
        touched(n);
    }
}

void IconLayer::touched(int n)
{
    // An icon that does not exist draws nothing. Callers therefore set exists before noting a new
    // icon and note a removal before clearing it.
    if (!exists(n))
        return;
    // Past a few thousand rectangles, repainting everything costs less
    // than going through them.
    constexpr qsizetype kMostChanges = 4096;
    if (m_log.size() >= kMostChanges) {
        touchedAll();
        return;
    }
    // Revisions only grow, so the log stays sorted, as the binary search in changesSince requires.
    m_log.append({++m_revision, m_icons.at(n).rect});
}

void IconLayer::touchedAll()
{
    // Every revision handed out before this one can no longer be answered from the log.
    m_logFrom = ++m_revision;
    m_log.clear();
}

bool IconLayer::changesSince(quint64 revision, QList<QRectF> &rects) const
{
    // With m_logFrom at 10, revision 9 is refused, 10 gets the whole log and 12 gets the entries
    // from 13 on.
    if (revision < m_logFrom)
        return false;
    auto it = std::upper_bound(m_log.cbegin(), m_log.cend(), revision,
                               [](quint64 r, const Change &c) { return r < c.revision; });
    for (; it != m_log.cend(); ++it)
        rects.append(it->rect);
    return true;
}

QRect IconLayer::zoomedScreenRect(const QRectF &rect, double zoom)
{
    const QSize size(int(std::lround(rect.width())), int(std::lround(rect.height())));
    const QPointF c = rect.center() * zoom;
    // Adding a half and taking the floor sends halves upwards on both sides of zero: -0.5 becomes
    // 0, where lround would give -1.
    return QRect(int(std::floor(c.x() - size.width() / 2.0 + 0.5)), int(std::floor(c.y() - size.height() / 2.0 + 0.5)),
                 size.width(), size.height());
}

QList<int> IconLayer::visibleIn(const QRectF &mapRect) const
{
    // One mark per icon tells whether this query has met it already. A new mark number for each
    // query saves clearing the list, but the marks are shared, so two queries must not run at the
    // same time.
    if (m_seen.size() != m_icons.size()) {
        m_seen = QList<quint32>(m_icons.size(), 0);
        m_seenMark = 0;
    }
    if (++m_seenMark == 0) {  // wrapped: start the marks afresh
        m_seen.fill(0);
        m_seenMark = 1;
    }
    QList<int> found;
    const QRect area = mapRect.toAlignedRect();
    m_index.query(mapRect, [&](int n) {
        if (m_seen.at(n) == m_seenMark)
            return;
        m_seen[n] = m_seenMark;
        const MapIcon &icon = m_icons.at(n);
        // A cell also holds icons that merely lie near the rectangle, hence the exact test.
        if (icon.visible && icon.shownRect().intersects(area))
            found.append(n);
    });
    std::sort(found.begin(), found.end(), [this](int a, int b) { return m_icons.at(a).z < m_icons.at(b).z; });
    return found;
}

QList<int> IconLayer::visibleIcons() const
{
    QList<int> found;
    for (int n = 1; n <= upper(); ++n)
        if (m_icons.at(n).exists && m_icons.at(n).visible)
            found.append(n);
    return found;
}

int IconLayer::paint(QPainter &painter, const QRectF &mapRect, QPoint offset)
{
    int drawn = 0;
    for (int n : visibleIn(mapRect)) {
        const MapIcon &icon = m_icons.at(n);
        const QRect r = icon.shownRect();
        const QImage &picture = m_pictures.scaled(icon.picture, r.size());
        // An icon without a usable picture is neither drawn nor counted.
        if (!picture.isNull()) {
            painter.drawImage(r.topLeft() + offset, picture);
            ++drawn;
        }
    }
    return drawn;
}

int IconLayer::paint(QPainter &painter, const QRectF &mapRect, QPoint offset, double zoom, bool skipHidden)
{
    if (zoom == 1.0) {
        return paint(painter, mapRect, offset);
    }
    struct Shown
    {
        const QImage *picture;
        QRect rect;  // on the screen
        int icon;
    };
    QList<Shown> shown;
    qint64 iconArea = 0;
    const double reach = (m_largestSide / 2.0 + 1) / zoom;
    // Zoomed out, an icon covers more of the map than its own rectangle, so those standing just
    // outside must be found too.
    for (int n : visibleIn(mapRect.adjusted(-reach, -reach, reach, reach))) {
        const MapIcon &icon = m_icons.at(n);
        const QRect on = zoomedScreenRect(icon.rect, zoom).translated(offset);
        const QImage &picture = m_pictures.scaled(icon.picture, on.size());
        if (picture.isNull())
            continue;
        // The picture's address is kept until the drawing loop, so results of scaled() have to
        // stay in place while further ones are made.
        shown.append({&picture, on, n});
        iconArea += qint64(on.width()) * on.height();
    }
    QList<bool> hidden(shown.size(), false);
    // The painted part in the painter's coordinates, the same ones the icons' screen rectangles
    // use.
    const QRect area = QRectF(mapRect.topLeft() * zoom + QPointF(offset), mapRect.size() * zoom).toAlignedRect();
    // Only where icons lie several deep does finding the hidden ones cost
    // less than drawing them.
    if (skipHidden && zoom < 1.0 && iconArea > 4 * qint64(area.width()) * area.height()) {
        // Front to back over a grid of small cells of the painted area: a
        // cell is covered once it lies wholly inside an opaque part of an
        // icon drawn, and an icon whose cells are all covered cannot show.
        constexpr int kCell = 4;
        const int columns = (area.width() + kCell - 1) / kCell, rows = (area.height() + kCell - 1) / kCell;
        std::vector<quint8> covered(size_t(std::max(0, columns)) * size_t(std::max(0, rows)), 0);
        const auto cellsOf = [&](const QRect &r, bool inside, int &c0, int &c1, int &r0, int &r1) {
            // Cells meeting r, or (inside) only those wholly within it.
            const double x0 = double(r.left() - area.left()) / kCell, x1 = double(r.right() + 1 - area.left()) / kCell;
            const double y0 = double(r.top() - area.top()) / kCell, y1 = double(r.bottom() + 1 - area.top()) / kCell;
            // For pixels 3 to 12 the edges are 0.75 and 3.25 cells: the rectangle meets cells 0 to
            // 3 but wholly contains only 1 and 2.
            c0 = std::max(0, int(inside ? std::ceil(x0) : std::floor(x0)));
            c1 = std::min(columns - 1, int(inside ? std::floor(x1) : std::ceil(x1)) - 1);
            r0 = std::max(0, int(inside ? std::ceil(y0) : std::floor(y0)));
            r1 = std::min(rows - 1, int(inside ? std::floor(y1) : std::ceil(y1)) - 1);
        };
        for (qsizetype i = shown.size() - 1; i >= 0; --i) {
            const Shown &s = shown.at(i);
            const QRect r = s.rect & area;
            if (r.isEmpty()) {
                hidden[i] = true;
                continue;
            }
            int c0, c1, r0, r1;
            cellsOf(r, false, c0, c1, r0, r1);
            // The clipped rectangle is not empty, so at least one cell is tested; with none, the
            // icon would wrongly count as hidden.
            bool all = true;
            for (int row = r0; row <= r1 && all; ++row)
                for (int column = c0; column <= c1 && all; ++column)
                    all = covered[size_t(row) * columns + column] != 0;
            if (all) {
                hidden[i] = true;
                continue;
            }
            const QRect opaque = m_pictures.opaqueInside(m_icons.at(s.icon).picture, s.rect.size());
            if (opaque.isNull())
                continue;
            // Uses the unclipped rectangle, so a cell cut by the area's edge can still be covered
            // by an icon reaching past it.
            cellsOf(opaque.translated(s.rect.topLeft()), true, c0, c1, r0, r1);
            for (int row = r0; row <= r1; ++row)
                for (int column = c0; column <= c1; ++column)
                    covered[size_t(row) * columns + column] = 1;
        }
    }
    int drawn = 0;
    // Drawn back to front, so nearer icons end up on top.
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (!hidden.at(i)) {
            painter.drawImage(shown.at(i).rect.topLeft(), *shown.at(i).picture);
            ++drawn;
        }
    return drawn;
}

void IconLayer::StampIcons(QImage &canvas)
{
    // The rows are handled as 32-bit pixels below, so other depths are left alone.
    if (canvas.depth() != 32 || canvas.isNull())
        return;
    // AND does not care about order: go down the canvas so that the rows
    // being written stay in the processor's cache.
    QList<int> order = visibleIcons();
    std::sort(order.begin(), order.end(), [this](int a, int b) {
        return m_icons.at(a).rect.top() < m_icons.at(b).rect.top();
    });
    const QRect bounds = canvas.rect();
    uchar *bits = canvas.bits();
    const qsizetype stride = canvas.bytesPerLine();
    for (int n : order) {
        const MapIcon &icon = m_icons.at(n);
        const QRect r = icon.shownRect();
        const QImage &stamp = m_pictures.stamp(icon.picture, r.size());
        // Clipping to the canvas keeps both row pointers within their images.
        const QRect area = r & bounds;
        if (stamp.isNull() || area.isEmpty())
            continue;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            auto *dest = reinterpret_cast<QRgb *>(bits + y * stride);
            // Shifted by the icon's left edge so that one canvas x indexes both rows: with
            // r.left() = 100, x = 100 reads the stamp's first pixel.
            const auto *src = reinterpret_cast<const QRgb *>(stamp.constScanLine(y - r.top())) - r.left();
            for (int x = area.left(); x <= area.right(); ++x)
                dest[x] &= src[x];
        }
    }
}

} // namespace moravel
