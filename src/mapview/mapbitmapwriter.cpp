// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapbitmapwriter.h"

#include "iconlayer.h"

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QImage>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace moravel {

namespace {

constexpr int kFileHeader = 14;
constexpr int kInfoHeader = 40;
constexpr qint32 kPixelsPerMetre = 3780;  // 96 dpi

template <typename T>
void put(char *&at, T value)
{
    qToLittleEndian(value, at);
    at += sizeof(T);
}

bool writeAll(QIODevice &device, const char *data, qint64 size, QString *error)
{
    // A full disk can take part of a write without an error: count the bytes.
    const qint64 written = device.write(data, size);
    if (written == size)
        return true;
    if (error) {
        const QString reason = device.errorString();
        *error = written < 0 || (!reason.isEmpty() && reason != QLatin1String("Unknown error"))
                     ? reason
                     : QStringLiteral("Not every byte could be written; the disk may be full.");
    }
    return false;
}

// One row of 32-bit pixels as 24-bit ones. Four pixels make three words,
// which is several times faster than a byte at a time; the pixels' own
// little-endian byte order is already blue, green, red.
void toBgr(const quint32 *src, int width, char *dest)
{
    int x = 0;
    for (; x + 4 <= width; x += 4, src += 4, dest += 12) {
        const quint32 p0 = src[0], p1 = src[1], p2 = src[2], p3 = src[3];
        qToLittleEndian<quint32>((p0 & 0xffffff) | (p1 << 24), dest);
        qToLittleEndian<quint32>(((p1 >> 8) & 0xffff) | (p2 << 16), dest + 4);
        qToLittleEndian<quint32>(((p2 >> 16) & 0xff) | (p3 << 8), dest + 8);
    }
    for (; x < width; ++x, ++src) {
        const quint32 p = *src;
        *dest++ = char(qBlue(p));
        *dest++ = char(qGreen(p));
        *dest++ = char(qRed(p));
    }
}

// dest &= source, byte by byte, eight at a time.
void andBytes(char *dest, const char *source, qsizetype size)
{
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 a, b;
        std::memcpy(&a, dest + i, 8);
        std::memcpy(&b, source + i, 8);
        a &= b;
        std::memcpy(dest + i, &a, 8);
    }
    for (; i < size; ++i)
        dest[i] = char(dest[i] & source[i]);
}

} // namespace

bool MapBitmapWriter::write(QIODevice &device, const QImage &canvas, IconLayer &icons, QString *error)
{
    if (canvas.isNull() || canvas.depth() != 32) {
        if (error)
            *error = QStringLiteral("There is no map to write.");
        return false;
    }
    const int w = canvas.width(), h = canvas.height();
    const qint64 rowBytes = (qint64(w) * 3 + 3) / 4 * 4;
    const qint64 imageBytes = rowBytes * h;
    if (kFileHeader + kInfoHeader + imageBytes > 0x7fffffff) {
        if (error)
            *error = QStringLiteral("The map is too large for a bitmap file.");
        return false;
    }

    char header[kFileHeader + kInfoHeader] = {};
    char *at = header;
    put<quint8>(at, 'B');
    put<quint8>(at, 'M');
    put<quint32>(at, quint32(kFileHeader + kInfoHeader + imageBytes));
    put<quint32>(at, 0);
    put<quint32>(at, kFileHeader + kInfoHeader);
    put<quint32>(at, kInfoHeader);
    put<qint32>(at, w);
    put<qint32>(at, h);  // positive: the bottom row comes first
    put<quint16>(at, 1);
    put<quint16>(at, 24);
    put<quint32>(at, 0);  // no compression
    put<quint32>(at, quint32(imageBytes));
    put<qint32>(at, kPixelsPerMetre);
    put<qint32>(at, kPixelsPerMetre);
    put<quint32>(at, 0);
    put<quint32>(at, 0);
    if (!writeAll(device, header, sizeof header, error))
        return false;

    // The band's rows in file order (bottom first), converted straight from
    // the canvas; the stamps are then ANDed into those bytes, which leaves
    // the same pixels as stamping 32-bit pixels would, without copying the
    // canvas first.
    QByteArray rows(rowBytes * std::min(BandRows, h), '\0');
    QHash<qint64, QByteArray> stamps24;  // per stamp picture, its rows as blue, green, red
    for (int bottom = h; bottom > 0; bottom -= BandRows) {
        const int top = std::max(0, bottom - BandRows);
        const int count = bottom - top;
        char *out = rows.data();
        for (int y = bottom - 1; y >= top; --y, out += rowBytes)
            toBgr(reinterpret_cast<const quint32 *>(canvas.constScanLine(y)), w, out);
        const QRect band(0, top, w, count);
        for (int n : icons.visibleIn(QRectF(band))) {
            const MapIcon &icon = icons.icon(n);
            const QRect r = icon.shownRect();
            const QImage &stamp = icons.pictures().stamp(icon.picture, r.size());
            const QRect area = r & band;
            if (stamp.isNull() || area.isEmpty())
                continue;
            auto it = stamps24.find(stamp.cacheKey());
            if (it == stamps24.end()) {
                QByteArray bgr(qsizetype(stamp.width()) * 3 * stamp.height(), '\0');
                for (int y = 0; y < stamp.height(); ++y)
                    toBgr(reinterpret_cast<const quint32 *>(stamp.constScanLine(y)), stamp.width(),
                          bgr.data() + qsizetype(y) * stamp.width() * 3);
                it = stamps24.insert(stamp.cacheKey(), bgr);
            }
            const char *source = it.value().constData();
            const qsizetype stampRow = qsizetype(r.width()) * 3;
            for (int y = area.top(); y <= area.bottom(); ++y)
                andBytes(rows.data() + (bottom - 1 - y) * rowBytes + qsizetype(area.left()) * 3,
                         source + (y - r.top()) * stampRow + qsizetype(area.left() - r.left()) * 3,
                         qsizetype(area.width()) * 3);
        }
        if (!writeAll(device, rows.constData(), rowBytes * count, error))
            return false;
    }
    return true;
}

bool MapBitmapWriter::save(const QString &path, const QImage &canvas, IconLayer &icons, SafeWrite::Error *error)
{
    return SafeWrite::write(
        path, [&](QIODevice &device, QString *reason) { return write(device, canvas, icons, reason); }, error);
}

} // namespace moravel
