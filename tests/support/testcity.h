// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace moravel {
class CityData;
}

// Small cities for the tests: records put straight into a document, and
// data files as the reader sees them.
namespace moravel::test {

// A type appended to the document's types.
void addType(CityData &doc, const QString &name, const QString &icon, bool visible = true);
// An object as the reader leaves it (record with its icon, counted); returns
// its number.
int addObject(CityData &doc, const QString &tag, const QString &title, float x, float y);

// A data file with a city title (the loaded document shows which file it came
// from), type School, one School object per title in `objects` and the
// option lines given.
QByteArray city(const QByteArray &title, const QList<QByteArray> &objects = {}, const QList<QByteArray> &options = {});
// Readable up to the objects, then a field before its record stops the load.
QByteArray broken(const QByteArray &title, const QList<QByteArray> &options = {});

bool put(const QString &path, const QByteArray &content);
// The file's bytes, "<missing>" when it cannot be read.
QByteArray get(const QString &path);

} // namespace moravel::test
