// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "citymodel.h"
#include "largecityplan.h"

#include <QImage>
#include <QString>

namespace moravel {

class CityData;

// The city every benchmark works on: the sample city generator's large mode
// (the same city `moravel-samplecity --large` writes), with the few shapes
// on top that a measurement needs and the large mode does not make. Built
// once; fill() can then hand out fresh documents as often as a run needs.
//
//     BenchCity city(BenchCity::limits());
//     if (!city.error().isEmpty()) ...
//     CityData doc;
//     city.fill(doc);
class BenchCity
{
public:
    struct Shape
    {
        LargeCityPlan::Settings plan;  // counts and map size
        // Every text a record can carry is set: links, thumbnails and two
        // photographs and two units (all fields) per object, a photograph
        // in every link slot of every dot, descriptions on routes and
        // events. The largest data file the counts allow.
        bool everyField = false;
        int firstObjectUnits = -1;  // object 1 gets this many units; -1 keeps the plan's
        int types = 0;              // types added ("Type n") until there are this many; the objects keep theirs
    };

    // The data file's limits: 32,767 objects and dots, 5,000 streets,
    // 1,000 regions and routes, 10,000 events, every field set.
    static Shape limits();
    // The README's large city: 32,767 objects and dots, 5,000 streets, the
    // plan's other counts, on an 8000 x 6000 map.
    static Shape large();

    explicit BenchCity(const Shape &shape);

    // Empty when the city was built, else why the shape cannot be met.
    QString error() const { return m_error; }
    const CityModel &model() const { return m_model; }

    // Replaces the document's records and view with the city's.
    void fill(CityData &doc) const;

    // Pictures need a QGuiApplication (text on icons and map).
    // The Default Map, as the generator paints it.
    QImage mapPicture() const;
    // One icon per type into folder/icons. Empty, or what failed.
    QString writeIcons(const QString &folder) const;
    // An application folder: default.morv and the icons, with `withMap`
    // also the Default Map picture (msfrag.vxd). Empty, or what failed.
    QString writeFolder(const QString &folder, bool withMap) const;

private:
    CityModel m_model;
    QString m_error;
};

// The baseline of the drawing benchmarks: one plain copy of `picture` into
// an image of its own, in ms (median of `runs`). The canvas' own clear()
// cannot stand in: a cleared canvas shares its picture and copies nothing.
double plainCopyMs(const QImage &picture, int runs = 7);

} // namespace moravel
