#pragma once

#include "app/mapsurface.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

// Small data files and a map stand-in for the application tests.
namespace cityfiles {

// A data file with a city title (the loaded document shows which file it
// came from), some objects and option lines.
inline QByteArray city(const QByteArray &title, const QList<QByteArray> &objects = {},
                       const QList<QByteArray> &options = {})
{
    QByteArray out = "<Urbexa>\r\n<Version>1.5.0.0</Version>\r\n<CityTitle>" + title + "</CityTitle>\r\n";
    out += "<ObjectTypes>\r\n    <ObjectType>School=school.gif</ObjectType>\r\n    <ObjVisible>1</ObjVisible>\r\n"
           "</ObjectTypes>\r\n";
    out += "<Options>\r\n";
    for (const QByteArray &option : options)
        out += "    <option>" + option + "</option>\r\n";
    out += "</Options>\r\n<Objects>\r\n";
    int n = 0;
    for (const QByteArray &object : objects) {
        ++n;
        out += "    <object>\r\n        <text>" + object + "</text>\r\n        <tag>School</tag>\r\n";
        out += "        <objx>" + QByteArray::number(100 + n) + "</objx>\r\n        <objy>200</objy>\r\n";
        out += "    </object>\r\n";
    }
    out += "</Objects>\r\n</Urbexa>\r\n";
    return out;
}

// Readable up to the objects, then a field before its record stops the load.
inline QByteArray broken(const QByteArray &title, const QList<QByteArray> &options = {})
{
    QByteArray out = city(title, {"Before the damage"}, options);
    out.replace("</Urbexa>\r\n", "<Matrix>\r\n    <dot>\r\n       <dx>5</dx>\r\n    </dot>\r\n</Matrix>\r\n</Urbexa>\r\n");
    return out;
}

inline bool put(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

inline QByteArray get(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Records what the windows asked of the map, in order.
class FakeMap : public moravel::MapSurface
{
public:
    QStringList calls;
    QList<moravel::OptionId> appliedKeys;
    int collected = 0;

    void prepareCanvas() override { calls << "prepareCanvas"; }
    void setMap(qint32 &mapType) override { calls << QStringLiteral("setMap %1").arg(mapType); }
    void reDraw() override { calls << "reDraw"; }
    void Enlarge(double x, double y) override { calls << QStringLiteral("Enlarge %1 %2").arg(x).arg(y); }
    void applyOptions(const QList<moravel::OptionId> &keys) override
    {
        calls << "applyOptions";
        appliedKeys = keys;
    }
    void collectOptions() override { ++collected; }
    void rebuildIcons() override { calls << "rebuildIcons"; }
    void resetIconSize() override { calls << "resetIconSize"; }
};

} // namespace cityfiles
