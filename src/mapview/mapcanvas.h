// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calibration.h"
#include "document/records.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>

namespace moravel {

class PicturePrefetch;

// The canvas bitmap exactly as large as the map, holding the map picture at
// its natural size at (0, 0) and everything drawn on it. Owned by the map
// scene; other layers draw into image() directly. The picture is never
// stretched: a larger one is cut off at the right and bottom, a smaller one
// leaves the rest in the canvas colour.
//
// A map is large (8000 x 6000 is 192 MB), so the canvas costs nothing until
// it is used: a new size allocates at the first image(), and a canvas that
// gets a picture of its own size before that shares the picture's pixels
// until the first drawing on it makes its own copy. Parts laid over such a
// canvas with drawOver() are kept aside instead, so a start-up that draws
// only what the screen shows holds one full-size image, not two.
class MapCanvas
{
public:
    MapCanvas();

    // Shows wherever no picture covers the canvas and behind opaque text.
    static QColor canvasColour() { return QColor(255, 255, 230); }
    static QColor fromBgr(BgrColor bgr);

    QSize size() const { return m_size; }
    // Reallocates only when the size changes; the content is then the canvas
    // colour until the next clear, or the picture when one of this size is
    // set before the canvas is used.
    void setSize(QSize size);
    QImage &image()
    {
        allocate();
        applyPatches();
        return m_image;
    }
    const QImage &image() const
    {
        allocate();
        applyPatches();
        return m_image;
    }
    // Whether the canvas is still its picture's pixels (parts laid over it
    // aside).
    bool sharesPicture() const { return hasPicture() && m_image.constBits() == m_picture.constBits(); }
    // Lays `pixels` over the part of the canvas at `at`; a canvas that still
    // shares its picture keeps them aside until its pixels are asked for.
    void drawOver(QPoint at, const QImage &pixels);
    // Whether a part kept aside reaches into `mapRect`.
    bool laidOver(const QRect &mapRect) const;
    // Runs `draw` on the canvas part `mapRect` as it stands, map point p at
    // pixel p - origin of `part`. A canvas that still shares its picture
    // gets the result laid over it, so a small drawing costs no copy of the
    // whole canvas.
    void drawOn(const QRect &mapRect, const std::function<void(QImage &part, QPoint origin)> &draw);
    // Paints the canvas part `source` with its top left at `at`, without
    // asking for its pixels.
    void paint(QPainter &painter, QPoint at, const QRect &source) const;

    bool hasPicture() const { return !m_picture.isNull(); }
    const QImage &picture() const { return m_picture; }
    void setPicture(const QImage &picture);
    void removePicture() { m_picture = QImage(); }
    // The bytes of the canvas and picture buffers, a buffer they share once,
    // and of the parts laid over it aside.
    qint64 heldBytes() const;
    // Reads a picture whatever its file name says; false (and the picture
    // unchanged) when the file is missing or not a picture.
    bool loadPicture(const QString &fileName);
    // A picture decoded ahead of time, taken by the load that asks for its
    // file; null for none. Not owned.
    void setPrefetch(PicturePrefetch *prefetch) { m_prefetch = prefetch; }

    // The picture in a file as loadPicture shows it: RGB32, composed on the
    // canvas colour; null when it is no picture. Safe on any thread.
    static QImage readPicture(const QString &fileName);
    // The same, telling `sized` the picture's size from its header before
    // the decode starts (an invalid size when the header does not say).
    static QImage readPicture(const QString &fileName, const std::function<void(QSize)> &sized);
    // A picture as the canvas holds it (RGB32, composed on the canvas colour).
    static QImage prepared(QImage picture);
    // Map pictures are large; the reader's default limit would refuse them.
    static void allowLargePictures();

    // The canvas returns to its picture, or to the canvas colour where there
    // is none.
    void clear()
    {
        dropPatches();
        clear(imageToClear(), QPoint());
    }
    // The Simple map: BackColor from (1, 1) to the far corner, so the top row
    // and left column keep the canvas colour.
    void fillBase(QColor colour) { fillBase(image(), QPoint(), colour); }
    // The Strategic map: the tile at natural size from (1, 1) on.
    void tile(const QImage &tile) { this->tile(image(), QPoint(), tile); }
    void invert();
    // Kilometre grid: green not-xor lines of width 2 every GridSpacing pixels from 0.
    void drawGrid() { drawGrid(image(), QPoint()); }

    // The same layers drawn into another image that shows the map from
    // `origin` on (printing, pictures of the map, the magnifier); map parts
    // outside the canvas stay untouched.
    void clear(QImage &target, QPoint origin) const;
    void fillBase(QImage &target, QPoint origin, QColor colour) const;
    void tile(QImage &target, QPoint origin, const QImage &tile) const;
    void drawGrid(QImage &target, QPoint origin) const;
    // The active object's ring (not-xor, so drawing it again erases it).
    void drawRing(QPoint centre, int radius);

    static constexpr int GridSpacing = int(PixelsPerKilometre);  // one kilometre

private:
    // A canvas of the new size in the canvas colour, when it has none yet.
    void allocate() const;
    // The canvas about to be cleared: of the right size, its content not
    // yet, so a new size costs no fill.
    QImage &imageToClear();
    // A canvas not used since its size changed starts as the picture.
    void adoptPicture();
    // The parts kept aside go into the canvas's own pixels.
    void applyPatches() const;
    void dropPatches() const;

    QSize m_size;
    mutable QImage m_image;  // null or of another size until allocated
    QImage m_picture;        // RGB32, composed on the canvas colour
    PicturePrefetch *m_prefetch = nullptr;
    struct Patch
    {
        QPoint at;
        QImage pixels;
    };
    // Over m_image, in the order laid; they belong to its pixels and go
    // whenever it is replaced.
    mutable QList<Patch> m_patches;
    mutable qint64 m_patchBytes = 0;
};

} // namespace moravel
