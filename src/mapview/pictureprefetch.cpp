// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictureprefetch.h"

#include "mapcanvas.h"

#include <QFileInfo>


namespace moravel {

PicturePrefetch::~PicturePrefetch()
{
    finish();
}

PicturePrefetch::Stamp PicturePrefetch::stampOf(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.isFile())
        return {};
    return {info.size(), info.lastModified()};
}

void PicturePrefetch::start(const QString &fileName)
{
    if (started() || fileName.isEmpty())
        return;
    m_stamp = stampOf(fileName);
    if (m_stamp.size < 0)
        return;
    m_file = fileName;
    MapCanvas::allowLargePictures();  // a process-wide setting: not from the worker
    // The worker touches nothing but its own file and m_picture, which is
    // read only after the join. No copy of the pixels is made ahead: the
    // canvas shares the picture until something is drawn over all of it.
    m_worker = std::thread([this] { m_picture = MapCanvas::readPicture(m_file); });
}

void PicturePrefetch::finish()
{
    if (m_worker.joinable())
        m_worker.join();
    m_done = true;
}

std::optional<QImage> PicturePrefetch::take(const QString &fileName)
{
    if (!m_worker.joinable())
        return std::nullopt;
    finish();
    QImage picture = std::move(m_picture);
    m_picture = QImage();
    if (fileName != m_file || !(stampOf(fileName) == m_stamp))
        return std::nullopt;
    return picture;
}

} // namespace moravel
