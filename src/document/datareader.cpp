// SPDX-License-Identifier: GPL-3.0-or-later
#include "datareader.h"

#include "parsepipeline.h"
#include "recordreader.h"
#include "textcodec.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace moravel {

// Fills a CityData from bytes, a device or a named file, with RecordReader doing the parsing in
// each case. The device form loads everything into memory and joins the byte form; the file form
// checks the path, opens it and hands the descriptor to runFile. Failures to open come back in the
// LoadResult, as missingFile or as Unreadable with a detail. The setters only pass their value on
// to ParsePipeline.
void DataReader::setOneThread(bool on)
{
    ParsePipeline::setOneThread(on);
}

void DataReader::setBlockBytes(qsizetype bytes)
{
    ParsePipeline::setBlockBytes(bytes);
}

void DataReader::setParseThreads(int threads)
{
    ParsePipeline::setParseThreads(threads);
}

LoadResult DataReader::read(CityData &doc, const QByteArray &content)
{
    LoadResult result;
    RecordReader reader(doc, result);
    reader.run(content);
    return result;
}

LoadResult DataReader::read(CityData &doc, QIODevice *device)
{
    return read(doc, device->readAll());
}

LoadResult DataReader::read(CityData &doc, const QString &fileName)
{
    LoadResult result;
    if (fileName.trimmed().isEmpty()) {
        result.missingFile = true;
        return result;
    }
    auto unreadable = [&](const QString &why) {
        result.ok = false;
        result.failure = LoadResult::Unreadable;
        result.detail = QStringLiteral("%1 (%2)").arg(fileName, why);
        return result;
    };
    // Reads errno when called, so nothing that may change it can come between the failed call and
    // this one.
    auto systemError = [] { return QString::fromLocal8Bit(std::strerror(errno)); };
    auto notRegular = [](const struct stat &st) {
        return S_ISDIR(st.st_mode) ? QStringLiteral("it is a folder") : QStringLiteral("not a regular file");
    };

    const QByteArray native = TextCodec::encodeFileName(fileName);
    struct stat st;
    if (::stat(native.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            result.missingFile = true;
            return result;
        }
        return unreadable(systemError());
    }
    // A FIFO or a device would block or never end.
    if (!S_ISREG(st.st_mode))
        return unreadable(notRegular(st));
    // Non-blocking, so that a FIFO put in the file's place after the check
    // does not wait for a writer; fstat then refuses it.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return unreadable(systemError());
    // Closes the descriptor on every return below. Declared before the reader, it is destroyed
    // after it, so the descriptor outlives the reader.
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &st) != 0)
        return unreadable(systemError());
    if (!S_ISREG(st.st_mode))
        return unreadable(notRegular(st));

    RecordReader reader(doc, result);
    reader.runFile(fd, st.st_size);
    // The detail so far is only the reason; the file name goes in front, as in the failures above.
    if (result.failure == LoadResult::Unreadable)
        result.detail = QStringLiteral("%1 (%2)").arg(fileName, result.detail);
    return result;
}

} // namespace moravel
