// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;

namespace moravel {

// The places of the canvas rebuild, in the order they run. Each subsystem
// registers its layer at its place; steps of one place run in the order
// they were added.
enum class RedrawSlot {
    Clear,          // the canvas back to its picture
    ForgetMarks,    // notes of not-xor marks drawn since the last rebuild
    BaseLayer,      // filled or tiled base of the drawn maps
    StreetNetwork,  // runs only on the drawn maps (Simple, Strategic)
    Regions,
    FilterObjects,
    Grid,
    StreetTitles,   // runs only when a title direction is chosen
    Captions,
    Highlight,
    Invert,
    Navigator,
    Screen,
};

// Where a rebuild draws: an image showing the map from `origin` on at its
// natural size, so the map point p is the image's pixel p - origin. The map
// view's canvas is one (the whole map, origin (0, 0)); printing, pictures
// of the map and the magnifier render the same layers into images of their
// own. Steps draw with a QPainter on `image` (translated by -origin) or
// write its scan lines.
struct RenderTarget
{
    QImage &image;
    QPoint origin;
    // The map view's own canvas: temporary marks, the Navigator copy and
    // the screen update belong there only.
    bool screen = true;
    // The picture under a vector drawing of the layers: the layers that can
    // draw as vectors are left out of it (see VectorTarget).
    bool withoutVectorLayers = false;

    QRect mapRect() const { return QRect(origin, image.size()); }
};

// Where the vector part of a layer draws: a painter on any device (an SVG
// or PDF page) whose coordinates are map pixels, clipped to `mapRect`.
// Streets, regions and the texts are paths and text there, over a picture
// of the layers that exist only as pixels; what a layer does with raster
// operations on the canvas is drawn as its plain-colour equivalent.
struct VectorTarget
{
    QPainter &painter;
    QRect mapRect;
};

// An ordered list of layer steps. Every step is independent: one that throws
// is skipped (and logged) and the rest still run.
class RedrawPipeline
{
public:
    using Step = std::function<void(RenderTarget &)>;
    // A step that draws nothing (state, forgetting marks): it runs for the
    // screen canvas only.
    using ScreenStep = std::function<void()>;
    // A layer drawn as vectors instead.
    using VectorStep = std::function<void(VectorTarget &)>;

    // Returns an id for remove().
    int add(RedrawSlot slot, const QString &name, Step step);
    // A layer that can also draw as vectors.
    int add(RedrawSlot slot, const QString &name, Step step, VectorStep vector);
    int add(RedrawSlot slot, const QString &name, ScreenStep step);
    void remove(int id);
    // A place whose condition is false is passed over as a whole.
    void setCondition(RedrawSlot slot, std::function<bool()> condition);

    // Runs the places up to `last` and then the Screen place, so a partial
    // rebuild still reaches the screen.
    void run(RenderTarget &target, RedrawSlot last = RedrawSlot::Screen);
    // Runs the places from `first` to `last` only (the Screen place too when
    // it lies between them). `more`: a second run of one drawing, added to
    // lastRun().
    void run(RenderTarget &target, RedrawSlot first, RedrawSlot last, bool more = false);
    // Runs only the steps that draw nothing, of the places up to `last`.
    void runScreenSteps(RedrawSlot last);
    // The vector parts of the drawing places, in their order, as run()
    // would reach them; the picture under them comes from a run() whose
    // target is withoutVectorLayers.
    void runVector(VectorTarget &target);

    // Step names in running order, and those that ran (and did not fail) in
    // the last run.
    QStringList order() const;
    const QStringList &lastRun() const { return m_lastRun; }

private:
    struct Entry
    {
        int id;
        RedrawSlot slot;
        QString name;
        Step step;
        bool screenOnly;
        VectorStep vector;
    };
    int insert(Entry entry);
    void runSteps(RenderTarget *target, RedrawSlot first, RedrawSlot last, bool screenPlace, bool more = false);
    bool passes(const Entry &e) const;
    void guarded(const Entry &e, const std::function<void()> &run);

    QList<Entry> m_steps;  // kept sorted by slot, stable
    QList<std::function<bool()>> m_conditions;
    QStringList m_lastRun;
    int m_nextId = 1;
};

} // namespace moravel
