// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

namespace moravel {

// The type pictures of the object icons, read once per file and kept scaled
// per shown size, so that thousands of icons share a handful of images.
class IconPictures
{
public:
    // The picture of a file, read on first use; -1 when it cannot be read.
    int pictureFor(const QString &fileName);
    QSize naturalSize(int picture) const;
    QString fileOf(int picture) const;
    // Premultiplied, ready to paint at `size`.
    const QImage &scaled(int picture, QSize size);
    // The picture on white, scaled to `size` without smoothing, for stamping
    // with AND (white leaves the map unchanged).
    const QImage &stamp(int picture, QSize size);
    // The largest rectangle centred in the picture at `size` whose pixels
    // are all opaque, in the picture's own pixels; null when there is none.
    // What an icon hides for certain (a map zoomed out skips icons hidden
    // behind others).
    QRect opaqueInside(int picture, QSize size);
    // Forgets everything, so that changed files are read again.
    void clear();

private:
    struct Entry
    {
        QString file;
        QImage natural;
        QHash<quint64, QImage> scaled;
        QHash<quint64, QImage> stamps;
        QHash<quint64, QRect> opaque;
    };
    static quint64 key(QSize size) { return (quint64(quint32(size.width())) << 32) | quint32(size.height()); }

    QHash<QString, int> m_byFile;
    QList<Entry> m_entries;
    QImage m_none;
};

} // namespace moravel
