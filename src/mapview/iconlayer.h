// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "iconindex.h"
#include "iconpictures.h"
#include "naturalicons.h"

#include <QList>
#include <QRect>
#include <QRectF>
#include <QString>

class QImage;
class QPainter;

namespace moravel {

class CityData;

// One object's icon: a light item above the canvas, not a window.
struct MapIcon
{
    bool exists = false;
    bool visible = false;
    QRectF rect;         // left, top, width and height in map pixels
    QSize natural;       // the picture's own size
    int picture = -1;    // in IconPictures; -1 shows nothing (the template's)
    QString tooltip;     // always the object's title
    QString tag;         // the type name
    QString tagKey;      // tag trimmed and lower-cased
    quint32 z = 0;       // higher lies in front
    qreal captionAdvance = -1;  // width of the tooltip in the caption font, once measured

    // The whole pixels the icon covers, for painting and hit tests alike.
    QRect shownRect() const;
    QPointF centre() const { return rect.center(); }
};

// The icon array: icon 0 is a hidden template, icon n shows object n. The
// document is the source of truth; the layer mirrors it and is rebuilt after
// every load. Visible icons are found through a uniform grid, so hit tests
// and painting touch only the icons near the viewport.
class IconLayer
{
public:
    IconLayer();

    static QString iconFile(const CityData &doc, int type);
    // The template's size: an icon without a picture still has this size.
    static QSize templateSize() { return NaturalIcons::templateSize(); }

    void setMapSize(QSize size);
    // Icons for exactly the objects with an icon, placed at (objx, objy) at
    // natural size, then resized by IconStretch around their centres.
    void rebuild(const CityData &doc);

    int upper() const { return int(m_icons.size()) - 1; }
    bool exists(int n) const { return n >= 1 && n <= upper() && m_icons.at(n).exists; }
    const MapIcon &icon(int n) const;

    // Keeping single icons in step with their records. createIcon makes icon
    // n from record n with its natural-size top left on (objx, objy), at the
    // current size around that centre, showing the type's picture or the one
    // at `picturePath`. updateIcon takes tooltip, tag and position again from
    // the record; setIconPicture changes the picture around the centre and
    // leaves it when the file cannot be read.
    void createIcon(const CityData &doc, int n);
    void createIcon(const CityData &doc, int n, const QString &picturePath);
    void updateIcon(const CityData &doc, int n);
    bool setIconPicture(int n, const QString &picturePath);
    QString iconPicture(int n) const;
    void moveIconCentre(int n, QPointF centre);
    void setIconVisible(int n, bool visible);
    void removeIcon(int n);
    void clear();

    // Every icon, the template included, gets its natural size divided by
    // the stretch (or its natural size when `stretch` is false or the factor
    // is 1.0), centre unchanged.
    void strechIcons(double iconStretch, bool stretch);
    // Visibility from the types: a type whose trimmed, case-insensitive name
    // matches the object's tag decides (the last such type); with
    // `specialOnly` the object must also be flagged special. An object whose
    // tag matches no type keeps its visibility.
    void FilterObjects(const CityData &doc, bool specialOnly);

    // The front-most visible icon under a map point, 0 when none.
    int iconAt(QPointF map) const;
    // The same on a map zoomed by `zoom`, where icons keep their size on
    // the screen around their centres (zoomedRect).
    int iconAt(QPointF map, double zoom) const;
    // The map part icon n covers on a map zoomed by `zoom`: its shown size
    // divided by the zoom, centred where the icon stands.
    QRectF zoomedRect(int n, double zoom) const;
    void bringToFront(int n);
    // Visible icons meeting a map rectangle, back to front.
    QList<int> visibleIn(const QRectF &mapRect) const;
    QList<int> visibleIcons() const;

    // Paints the visible icons meeting `mapRect`, with the map's origin at
    // `offset` of the painter. Returns how many icons were drawn.
    int paint(QPainter &painter, const QRectF &mapRect, QPoint offset);
    // The same on a map zoomed by `zoom`: map point p lies at offset + zoom * p
    // and each icon keeps its size, centred on its place. Zoomed out, icons
    // pile up: with `skipHidden` those wholly behind opaque parts of icons in
    // front are not drawn at all (the picture is the same either way).
    // Returns how many icons were drawn.
    int paint(QPainter &painter, const QRectF &mapRect, QPoint offset, double zoom, bool skipHidden = true);
    // Where an icon whose map rectangle is `rect` stands on a map zoomed by
    // `zoom` with its origin at (0, 0): its shown size, centred on its place,
    // on whole pixels. A view adds its whole-pixel offset, so the icons do
    // not shift against each other as the map scrolls.
    static QRect zoomedScreenRect(const QRectF &rect, double zoom);

    // Counts every change to what paint() draws, for caches of painted icons.
    quint64 revision() const { return m_revision; }
    // The map rectangles (as MapIcon::rect) of icons changed since
    // `revision`, where an icon was and where it is now; false when that is
    // no longer known (too many changes, or all icons changed at once).
    bool changesSince(quint64 revision, QList<QRectF> &rects) const;
    // Every visible icon into the canvas with AND: white leaves the map,
    // the rest darkens it.
    void StampIcons(QImage &canvas);

    IconPictures &pictures() { return m_pictures; }
    // The caption painter measures a title once; a new tooltip forgets it.
    void setCaptionAdvance(int n, qreal advance);

private:
    MapIcon &ensure(int n);
    void place(int n, QRectF rect);
    void setPictureFrom(const CityData &doc, MapIcon &icon, const QString &tag);
    void setPicture(MapIcon &icon, int picture);
    QRectF sizedAround(const MapIcon &icon, QPointF centre) const;
    QRectF fromRecord(const CityData &doc, const MapIcon &icon, int n) const;
    void reindex();
    // Notes that icon n as it stands now is about to change or has changed.
    void touched(int n);
    void touchedAll();

    QList<MapIcon> m_icons;
    IconIndex m_index;
    QSize m_mapSize{551, 240};
    IconPictures m_pictures;
    quint32 m_front = 0;
    double m_divisor = 1.0;  // the size the last strechIcons gave
    int m_largestSide = 0;   // of any icon placed since the last clear
    quint64 m_revision = 0;
    quint64 m_logFrom = 0;  // changes after this revision are in m_log
    struct Change
    {
        quint64 revision;
        QRectF rect;
    };
    QList<Change> m_log;
    mutable QList<quint32> m_seen;
    mutable quint32 m_seenMark = 0;
};

} // namespace moravel
