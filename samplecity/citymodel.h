// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace moravel {

// The generated city in one place: geometry and names that both the map
// pictures and the data file are made from. Plain values; the plans
// (SampleCityPlan, LargeCityPlan) fill it, the painters and the data builder
// only read it.

// A node of the street network. Positions are whole pixels so that the data
// file (which stores whole numbers) and the pictures agree exactly.
struct PlanNode
{
    QPoint pos;
    QList<int> links;      // 1-based node numbers, at most six
    QStringList photos;    // per link slot: street photograph file name or empty
};

struct PlanStreet
{
    QString name;      // Latin, as the map and the data file show it
    QString cyrillic;  // as written in the phone directory's addresses
    int thickness = 1; // 0..5
    bool named = true; // lanes are links without a street record
    QList<int> nodes;  // 1-based node numbers in drawing order

    // Width of the street on the map pictures.
    double drawnWidth() const { return named ? 7 + 3 * thickness : 4; }
};

struct PlanUnit
{
    QString title, appt, tel, email, fax;
};

struct PlanPlace
{
    QString type;       // type name
    QString title;
    QString desc;
    QString tel;
    QString html;
    QString thumb;      // file in thumbnails/
    QStringList images; // files in images/
    bool special = false;
    QList<PlanUnit> units;
    QPoint centre;      // where the icon's centre stands
    QString street;     // the street it faces, for the address
    QString cyrillicAddress;
    int house = 0;
};

struct PlanType
{
    QString name;
    QString icon;  // file in icons/
    QString symbol; // letter or sign drawn on the icon
    unsigned colour = 0; // 0xRRGGBB
};

struct PlanArea
{
    enum Kind { Park, Forest, Square, Field, Industry };
    Kind kind = Park;
    QString name;  // empty: no label
    QPolygonF shape;
};

struct PlanRegion
{
    QString title;
    unsigned colour = 0; // 0xRRGGBB
    int fillStyle = 0;
    bool visible = true;
    QList<QPoint> corners;
};

struct PlanRoute
{
    QString title;
    int number = 0;
    QString description;
    int type = 0;
    int width = 3;
    unsigned colour = 0; // 0xRRGGBB
    double speed = 0;
    QList<QPoint> corners;
};

struct PlanEvent
{
    QString title;
    int dayOffset = 0;   // days after the assembly day
    int minuteOfDay = 0; // local time
    bool urgent = false;
    int size = 0, category = 0, mood = 0;
    QString description, focalPoint;
    int place = -1;      // index into places
};

struct PlanBuilding
{
    QRectF rect;
    int shade = 0; // 0..3, varies the fill
};

struct CityModel
{
    QString title;
    int width = 0;
    int height = 0;

    QList<PlanNode> nodes;        // nodes[0] is node number 1
    QList<PlanStreet> streets;

    QPolygonF river;          // the water as one closed polygon
    QPolygonF riverCentre;    // centre line, for the label
    QString riverName;
    QPolygonF railway;        // centre line
    QRectF station;           // station building
    QPolygonF ring;           // the ring road's closed outline (inner town)
    QList<PlanArea> areas;
    QList<PlanBuilding> buildings;
    QList<QPair<QPointF, QString>> labels; // district names printed on the map

    QList<PlanType> types;
    QList<PlanPlace> places;
    QList<PlanRegion> regions;
    QList<PlanRoute> routes;
    QList<PlanEvent> events;

    const PlanNode &node(int number) const { return nodes.at(number - 1); }
    PlanNode &node(int number) { return nodes[number - 1]; }
    int streetIndex(const QString &name) const
    {
        for (int i = 0; i < streets.size(); ++i)
            if (streets.at(i).name == name)
                return i;
        return -1;
    }
};

} // namespace moravel
