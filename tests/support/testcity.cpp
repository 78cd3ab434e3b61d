// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/testcity.h"

#include "document/citydata.h"

#include <QFile>

namespace moravel::test {

// Builds test cities in two ways: records appended directly to a document in memory, and complete
// data files assembled as bytes. The damaged file is derived from the intact one, so both share
// the same layout. Two small helpers move such bytes to and from disk.
void addType(CityData &doc, const QString &name, const QString &icon, bool visible)
{
    ObjectType t;
    t.ObjName = name;
    t.ObjIcon = icon;
    t.ObjVisible = visible;
    doc.ObjectTypes.append(t);
}

int addObject(CityData &doc, const QString &tag, const QString &title, float x, float y)
{
    const int n = doc.ObjectCount + 1;
    // The count moves together with the list, and the new count doubles as the object's number:
    // with 2 objects present, the next is number 3.
    doc.ObjectCount = n;
    doc.Objects.resize(n);
    CityObject &o = doc.Objects[n];
    o = CityObject();
    o.tag = tag;
    o.text = title;
    o.objx = x;
    o.objy = y;
    o.hasIcon = true;
    return n;
}

QByteArray city(const QByteArray &title, const QList<QByteArray> &objects, const QList<QByteArray> &options)
{
    // Titles, object texts and options go in unescaped, so markup in an argument becomes part of
    // the file's structure.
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
        // Gives each object its own x, 101 for the first and 102 for the second, while y stays
        // 200.
        out += "        <objx>" + QByteArray::number(100 + n) + "</objx>\r\n        <objy>200</objy>\r\n";
        out += "    </object>\r\n";
    }
    out += "</Objects>\r\n</Urbexa>\r\n";
    return out;
}

QByteArray broken(const QByteArray &title, const QList<QByteArray> &options)
{
    QByteArray out = city(title, {"Before the damage"}, options);
    // Matches the closing tag with its CRLF exactly as city() writes it; if that ending changed,
    // nothing would be replaced and the file would stay undamaged.
    out.replace("</Urbexa>\r\n", "<Matrix>\r\n    <dot>\r\n       <dx>5</dx>\r\n    </dot>\r\n</Matrix>\r\n</Urbexa>\r\n");
    return out;
}

bool put(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // Replaces existing content; a short write or an error (-1) differs from the size and gives
    // false.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray get(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace moravel::test
