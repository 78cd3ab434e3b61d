// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "onebased.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace moravel {

// Colours are packed blue-green-red, red in the low byte.
using BgrColor = qint32;

// Stored counters and indexes are signed 16-bit: no array holds more.
inline constexpr int MaxRecords = 32767;

// One kind of object, shown by one icon.
struct ObjectType
{
    QString ObjName;  // objects refer to their type by this name
    QString ObjIcon;  // file name inside the icons folder
    bool ObjVisible = false;
    bool operator==(const ObjectType &) const = default;
};

// An organisation housed in an object.
struct Unit
{
    QString u_title;
    QString u_appt;
    QString u_tel;
    QString u_email;
    QString u_fax;
    bool operator==(const Unit &) const = default;
};

// One object placed on the map. An object whose trimmed title is empty is
// treated as deleted.
struct CityObject
{
    QString tag;   // type name
    QString text;  // title
    QString desc;
    QString thum;
    QString tel;
    OneBased<Unit> units;  // upper() == 0 means no units
    QString html;
    float objx = 0;  // top left corner of the icon
    float objy = 0;
    bool special = false;
    QStringList images;
    // Whether the object's icon exists on the map; only objects with an
    // icon are written. Not part of the file.
    bool hasIcon = false;
    bool operator==(const CityObject &) const = default;
};

// One node of the street network.
struct MatrixDot
{
    float dx = 0;
    float dy = 0;
    qint16 r[6] = {0, 0, 0, 0, 0, 0};  // linked dots r1..r6, 0 = empty slot
    QString s[6];                       // street photographs s1..s6
    bool operator==(const MatrixDot &) const = default;
};

struct Street
{
    QString name;
    OneBased<qint16> dots;  // dot numbers in drawing order
    qint16 thickness = 0;   // 0..5
    bool operator==(const Street &) const = default;
};

// A dated event; e_date counts days since 30 December 1899, the time of day
// being the fraction.
struct CityEvent
{
    double e_date = 0;
    QString e_title;
    bool e_urgent = false;
    qint32 e_size = 0;
    qint32 e_category = 0;
    qint32 e_mood = 0;
    QString e_description;
    QString e_focalpoint;
    QString e_place;
    float e_x = 0;
    float e_y = 0;
    bool operator==(const CityEvent &) const = default;
};

struct MapPoint
{
    qint32 x = 0;
    qint32 y = 0;
    bool operator==(const MapPoint &) const = default;
};

struct Region
{
    QString rTitle;
    BgrColor rColor = 0;
    OneBased<MapPoint> rPoints;
    qint16 rFillStyle = 0;
    bool rVisible = false;
    bool operator==(const Region &) const = default;
};

struct Route
{
    QString RouteTitle;
    qint16 RouteNumber = 0;
    QString RouteDescription;
    qint32 RouteType = 0;
    OneBased<MapPoint> Coordinates;
    qint16 RouteWidth = 0;
    BgrColor RouteColor = 0;
    float RouteSpeed = 0;
    bool operator==(const Route &) const = default;
};

} // namespace moravel

// The records hold only Qt's implicitly shared values and plain numbers, so
// growing an array may move them as raw memory.
Q_DECLARE_TYPEINFO(moravel::ObjectType, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(moravel::Unit, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(moravel::CityObject, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(moravel::MatrixDot, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(moravel::Street, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(moravel::CityEvent, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(moravel::MapPoint, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(moravel::Region, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(moravel::Route, Q_RELOCATABLE_TYPE);
