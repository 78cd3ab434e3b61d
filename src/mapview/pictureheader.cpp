// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictureheader.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

#include <cstdlib>

namespace moravel {

namespace {

quint16 le16(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

qint32 le32(const QByteArray &b, int at)
{
    return qFromLittleEndian<qint32>(b.constData() + at);
}

quint16 be16(const QByteArray &b, int at)
{
    return qFromBigEndian<quint16>(b.constData() + at);
}

quint32 be32(const QByteArray &b, int at)
{
    return qFromBigEndian<quint32>(b.constData() + at);
}

QSize valid(qint64 w, qint64 h)
{
    return w > 0 && h > 0 && w <= 0x7fffffff && h <= 0x7fffffff ? QSize(int(w), int(h)) : QSize();
}

QSize gifSize(const QByteArray &head)
{
    if (head.size() < 10)
        return {};
    return valid(le16(head, 6), le16(head, 8));
}

QSize pngSize(const QByteArray &head)
{
    if (head.size() < 24 || head.mid(12, 4) != "IHDR")
        return {};
    return valid(be32(head, 16), be32(head, 20));
}

// A bottom-up bitmap has a positive height, a top-down one a negative.
QSize bmpSize(const QByteArray &head)
{
    if (head.size() < 26)
        return {};
    const qint32 info = le32(head, 14);
    if (info == 12)
        return valid(le16(head, 18), le16(head, 20));
    return valid(std::abs(qint64(le32(head, 18))), std::abs(qint64(le32(head, 22))));
}

// The picture shown is the directory's first entry at the size the entry
// gives, as the map's picture loader takes it. A width or height byte of 0
// stands for 256.
QSize icoSize(const QByteArray &head)
{
    if (head.size() < 8 || le16(head, 0) != 0 || (le16(head, 2) != 1 && le16(head, 2) != 2) || le16(head, 4) == 0)
        return {};
    return QSize(quint8(head[6]) ? quint8(head[6]) : 256, quint8(head[7]) ? quint8(head[7]) : 256);
}

// Walks the segments up to the first frame header.
QSize jpegSize(QIODevice &device)
{
    qint64 at = 2;
    for (;;) {
        device.seek(at);
        const QByteArray marker = device.read(4);
        if (marker.size() < 4 || quint8(marker[0]) != 0xFF)
            return {};
        const quint8 kind = quint8(marker[1]);
        if (kind == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (kind == 0xD8 || (kind >= 0xD0 && kind <= 0xD7) || kind == 0x01) {
            at += 2;  // markers without a length
            continue;
        }
        if (kind == 0xD9 || kind == 0xDA)
            return {};  // end of image, or scan data before any frame header
        const quint16 length = be16(marker, 2);
        if (length < 2)
            return {};
        const bool frame = kind >= 0xC0 && kind <= 0xCF && kind != 0xC4 && kind != 0xC8 && kind != 0xCC;
        if (frame) {
            const QByteArray sof = device.read(5);  // precision, height, width
            if (sof.size() < 5)
                return {};
            return valid(be16(sof, 3), be16(sof, 1));
        }
        at += 2 + length;
    }
}

} // namespace

QSize PictureHeader::size(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return size(file);
}

QSize PictureHeader::size(QIODevice &device)
{
    if (!device.seek(0))
        return {};
    const QByteArray head = device.read(32);
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return gifSize(head);
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        return pngSize(head);
    if (head.startsWith("BM"))
        return bmpSize(head);
    if (head.startsWith("\xFF\xD8"))
        return jpegSize(device);
    if (head.startsWith(QByteArray("\0\0", 2)))
        return icoSize(head);
    return {};
}

} // namespace moravel
