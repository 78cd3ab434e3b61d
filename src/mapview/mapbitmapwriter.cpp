#include "mapbitmapwriter.h"

#include "iconstamps.h"

#include <QByteArray>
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

    QImage band(w, std::min(BandRows, h), QImage::Format_RGB32);
    QByteArray rows(rowBytes * band.height(), '\0');
    for (int bottom = h; bottom > 0; bottom -= band.height()) {
        const int top = std::max(0, bottom - BandRows);
        const int count = bottom - top;
        for (int y = 0; y < count; ++y)
            std::memcpy(band.scanLine(y), canvas.constScanLine(top + y), size_t(w) * 4);
        IconStamps::stamp(icons, band, QPoint(0, top));
        // Blue, green, red a pixel; the rows of the band bottom first.
        char *out = rows.data();
        for (int y = count - 1; y >= 0; --y) {
            const auto *src = reinterpret_cast<const QRgb *>(band.constScanLine(y));
            char *row = out;
            for (int x = 0; x < w; ++x) {
                const QRgb c = src[x];
                *row++ = char(qBlue(c));
                *row++ = char(qGreen(c));
                *row++ = char(qRed(c));
            }
            std::memset(row, 0, size_t(out + rowBytes - row));
            out += rowBytes;
        }
        if (!writeAll(device, rows.constData(), rowBytes * count, error))
            return false;
    }
    return true;
}

} // namespace moravel
