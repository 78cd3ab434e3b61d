#pragma once

#include "document/records.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

namespace moravel {

// The canvas bitmap exactly as large as the map, holding the map picture at
// its natural size at (0, 0) and everything drawn on it. Owned by the map
// scene; other layers draw into image() directly. The picture is never
// stretched: a larger one is cut off at the right and bottom, a smaller one
// leaves the rest in the canvas colour.
class MapCanvas
{
public:
    MapCanvas();

    // Shows wherever no picture covers the canvas and behind opaque text.
    static QColor canvasColour() { return QColor(255, 255, 230); }
    static QColor fromBgr(BgrColor bgr);

    QSize size() const { return m_image.size(); }
    // Reallocates only when the size changes; the content is then the canvas
    // colour until the next clear.
    void setSize(QSize size);
    QImage &image() { return m_image; }
    const QImage &image() const { return m_image; }

    bool hasPicture() const { return !m_picture.isNull(); }
    const QImage &picture() const { return m_picture; }
    void setPicture(const QImage &picture);
    void removePicture() { m_picture = QImage(); }
    // The bytes of the canvas and picture buffers, a buffer they share once.
    qint64 heldBytes() const;
    // Reads a picture whatever its file name says; false (and the picture
    // unchanged) when the file is missing or not a picture.
    bool loadPicture(const QString &fileName);

    // The canvas returns to its picture, or to the canvas colour where there
    // is none.
    void clear() { clear(m_image, QPoint()); }
    // The Simple map: BackColor from (1, 1) to the far corner, so the top row
    // and left column keep the canvas colour.
    void fillBase(QColor colour) { fillBase(m_image, QPoint(), colour); }
    // The Strategic map: the tile at natural size from (1, 1) on.
    void tile(const QImage &tile) { this->tile(m_image, QPoint(), tile); }
    void invert();
    // Kilometre grid: green not-xor lines of width 2 every 238 pixels from 0.
    void drawGrid() { drawGrid(m_image, QPoint()); }

    // The same layers drawn into another image that shows the map from
    // `origin` on (printing, pictures of the map, the magnifier); map parts
    // outside the canvas stay untouched.
    void clear(QImage &target, QPoint origin) const;
    void fillBase(QImage &target, QPoint origin, QColor colour) const;
    void tile(QImage &target, QPoint origin, const QImage &tile) const;
    void drawGrid(QImage &target, QPoint origin) const;
    // The active object's ring (not-xor, so drawing it again erases it).
    void drawRing(QPoint centre, int radius);

    static constexpr int GridSpacing = 238;

private:
    QImage m_image;
    QImage m_picture;  // RGB32, composed on the canvas colour
};

} // namespace moravel
