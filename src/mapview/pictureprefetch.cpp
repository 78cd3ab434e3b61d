#include "pictureprefetch.h"

#include "mapcanvas.h"

#include <QFileInfo>

#include <cstring>
#include <system_error>
#include <utility>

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
    // The worker touches nothing but its own file, m_picture and m_copy,
    // which are read only after the join.
    m_worker = std::thread([this] {
        // The copy's memory is claimed page by page on a third thread while
        // the picture decodes: those page faults cost as much as the copy.
        QImage copy;
        std::thread claim;
        m_picture = MapCanvas::readPicture(m_file, [&](QSize size) {
            if (!size.isValid())
                return;
            try {
                claim = std::thread([&copy, size] {
                    copy = QImage(size, QImage::Format_RGB32);
                    copy.fill(0);
                });
            } catch (const std::system_error &) {
                // No third thread: the copy is made after the decode.
            }
        });
        if (claim.joinable())
            claim.join();
        if (m_picture.isNull())
            return;
        if (copy.size() == m_picture.size() && copy.format() == m_picture.format()
            && copy.bytesPerLine() == m_picture.bytesPerLine()) {
            std::memcpy(copy.bits(), m_picture.constBits(), size_t(m_picture.sizeInBytes()));
            m_copy = std::move(copy);
        } else {
            copy = QImage();
            m_copy = m_picture.copy();
        }
    });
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
    if (fileName != m_file || !(stampOf(fileName) == m_stamp)) {
        m_copy = QImage();
        return std::nullopt;
    }
    return picture;
}

QImage PicturePrefetch::takeCopy()
{
    return std::exchange(m_copy, QImage());
}

} // namespace moravel
