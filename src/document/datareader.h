// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "loadresult.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace moravel {

class CityData;

// Rebuilds a document's records from a data file, one line at a time. The
// first line that cannot be read stops the load; records read before it stay.
// Lines end in CR LF, LF or CR; the text is Windows-1251, or UTF-8, UTF-16
// or UTF-32 as the byte-order mark says. Only regular files are read.
class DataReader
{
public:
    static LoadResult read(CityData &doc, const QString &fileName);
    static LoadResult read(CityData &doc, QIODevice *device);
    static LoadResult read(CityData &doc, const QByteArray &content);

    // A file's lines are parsed on other threads ahead of the records;
    // for tests, files are read on one thread, as when no thread can be
    // started. Off by default.
    static void setOneThread(bool on);
    // For tests: the bytes read at a time (a block of lines grows past
    // them to end at a line start) and the threads that parse the blocks;
    // 0 for the usual.
    static void setBlockBytes(qsizetype bytes);
    static void setParseThreads(int threads);
};

} // namespace moravel
