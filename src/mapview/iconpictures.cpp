// SPDX-License-Identifier: GPL-3.0-or-later
#include "iconpictures.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>

namespace moravel {

// Turns a file name into the index that the other methods take as `picture`. The index is the
// list's size before the append, so the first readable file gets 0 and the next one 1. Entries are
// only appended until clear() empties the list, so an index holds until then and must not be kept
// beyond it.
int IconPictures::pictureFor(const QString &fileName)
{
    const auto it = m_byFile.constFind(fileName);
    if (it != m_byFile.constEnd())
        return it.value();
    int index = -1;
    if (QFileInfo(fileName).isFile()) {
        // QImage takes the largest picture of an icon file.
        const QImage picture(fileName);
        if (!picture.isNull()) {
            index = int(m_entries.size());
            m_entries.append(Entry{fileName, picture.convertToFormat(QImage::Format_ARGB32_Premultiplied), {}, {}, {}});
        }
    }
    // A failure is stored too, as -1, so a file that cannot be read is not tried again for each
    // icon that names it.
    m_byFile.insert(fileName, index);
    return index;
}

QSize IconPictures::naturalSize(int picture) const
{
    if (picture < 0 || picture >= m_entries.size())
        return QSize();
    return m_entries.at(picture).natural.size();
}

QString IconPictures::fileOf(int picture) const
{
    return picture >= 0 && picture < m_entries.size() ? m_entries.at(picture).file : QString();
}

const QImage &IconPictures::scaled(int picture, QSize size)
{
    if (picture < 0 || picture >= m_entries.size() || size.isEmpty())
        return m_none;
    Entry &e = m_entries[picture];
    if (size == e.natural.size())
        return e.natural;
    auto it = e.scaled.find(key(size));
    if (it == e.scaled.end())
        it = e.scaled.insert(key(size), e.natural.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // The reference points into this entry's hash: another size being inserted, or clear(), can
    // invalidate it, so use or copy it before the next call.
    return it.value();
}

const QImage &IconPictures::stamp(int picture, QSize size)
{
    if (picture < 0 || picture >= m_entries.size() || size.isEmpty())
        return m_none;
    Entry &e = m_entries[picture];
    auto it = e.stamps.find(key(size));
    if (it == e.stamps.end()) {
        // Flattened onto white before scaling: the fast transformation then only repeats or drops
        // finished pixels, so white stays exactly white and no blended shades appear at the edges.
        QImage onWhite(e.natural.size(), QImage::Format_RGB32);
        onWhite.fill(Qt::white);
        QPainter p(&onWhite);
        p.drawImage(0, 0, e.natural);
        p.end();
        if (onWhite.size() != size)
            onWhite = onWhite.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        it = e.stamps.insert(key(size), onWhite);
    }
    return it.value();
}

QRect IconPictures::opaqueInside(int picture, QSize size)
{
    if (picture < 0 || picture >= m_entries.size() || size.isEmpty())
        return QRect();
    Entry &e = m_entries[picture];
    auto it = e.opaque.find(key(size));
    if (it != e.opaque.end())
        return it.value();
    // scaled() may add to e.scaled but never to m_entries, so `e` stays valid across the call.
    const QImage &image = scaled(picture, size);
    QRect inside;
    if (!image.isNull()) {
        const QImage argb = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32) : QImage();
        const auto opaqueWithin = [&argb](const QRect &r) {
            if (argb.isNull())
                return true;
            for (int y = r.top(); y <= r.bottom(); ++y) {
                const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
                for (int x = r.left(); x <= r.right(); ++x)
                    if (qAlpha(line[x]) != 255)
                        return false;
            }
            return true;
        };
        // Each rectangle contains the next, so the first opaque one is the largest. A 5 x 3
        // picture tries insets 0 and 1, the last leaving 3 x 1.
        for (int inset = 0; 2 * inset < std::min(image.width(), image.height()); ++inset) {
            const QRect r = image.rect().adjusted(inset, inset, -inset, -inset);
            if (opaqueWithin(r)) {
                inside = r;
                break;
            }
        }
    }
    e.opaque.insert(key(size), inside);
    return inside;
}

void IconPictures::clear()
{
    // Both go together: names left here would give out indices into an emptied list.
    m_byFile.clear();
    m_entries.clear();
}

} // namespace moravel
