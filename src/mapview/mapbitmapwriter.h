// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/safewrite.h"

#include <QString>

class QImage;
class QIODevice;

namespace moravel {

class IconLayer;

// Writes the whole map as a 24-bit bitmap file: the canvas with the visible
// icons stamped with AND at their shown size. The file is written band by
// band from the bottom row up, as the format stores it; each band is
// converted from the canvas and stamped on its own, so no second full-size
// copy of the canvas is made and the canvas keeps no stamps.
class MapBitmapWriter
{
public:
    // False when a write fell short; `error` then says why.
    static bool write(QIODevice &device, const QImage &canvas, IconLayer &icons, QString *error = nullptr);
    // The bitmap as the file at `path`, through SafeWrite: a failed write
    // keeps the file that was there.
    static bool save(const QString &path, const QImage &canvas, IconLayer &icons, SafeWrite::Error *error);
    static constexpr int BandRows = 64;
};

} // namespace moravel
