// SPDX-License-Identifier: GPL-3.0-or-later
#include "datatool.h"

#include "document/datareader.h"
#include "document/inplacejournal.h"
#include "document/safewrite.h"
#include "document/textcodec.h"

#include <QBuffer>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace moravel::datatool {

// Built on first use and shared by its callers. Text stays in the stream's own buffer until a
// flush, so code that writes to stdout by another way has to flush this first.
QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

CityData &keptCity()
{
    // Never destroyed, and reachable to the end, so it is no leak either.
    static CityData *const city = new CityData;
    return *city;
}

QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

// Text passes from the QTextStream's buffer to stdio's and from there to the system, so both are
// flushed, in that order. If any of it was lost, the command's own status gives way to kUsage, and
// a full disk does not pass for success.
int finishOutput(int status)
{
    out().flush();
    // The stream's status misses what stdio buffered; its error flag stays.
    const bool lost = out().status() != QTextStream::Ok || std::fflush(stdout) != 0 || std::ferror(stdout);
    if (lost) {
        err() << "moravel-data: cannot write to standard output\n";
        status = kUsage;
    }
    err().flush();
    return status;
}

// Returns kUsage, so a caller can report a problem and leave in one statement. A null command
// points to the general help.
int usage(const QString &problem, const char *command)
{
    err() << "moravel-data: " << problem << "\n";
    if (command)
        err() << "Try 'moravel-data " << command << " --help'.\n";
    else
        err() << "Try 'moravel-data --help'.\n";
    return kUsage;
}

// Works on the text alone, so links and ".." stay as they are. With /home/a as the working folder
// "x.dat" gives /home/a; "/x.dat" has its last slash at 0 and gives "/" instead of an empty text.
QString absoluteFolder(const QString &path)
{
    QString absolute = path;
    if (!path.startsWith(u'/')) {
        QByteArray cwd(PATH_MAX, '\0');
        if (::getcwd(cwd.data(), size_t(cwd.size())))
            absolute = TextCodec::decodeFileName(QByteArray(cwd.constData())) + u'/' + path;
    }
    const qsizetype slash = absolute.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : absolute.left(slash);
}

int refuseInterrupted(const QString &path)
{
    const std::optional<InPlaceJournal::Interrupted> unfinished = InPlaceJournal::interrupted(path);
    if (!unfinished)
        return kDone;
    err() << "moravel-data: " << unfinished->message() << "\n";
    return kFailedLoad;
}

// Only regular files: a FIFO or a device would block or never end.
int load(CityData &doc, const QString &path, LoadResult *loaded)
{
    const QByteArray native = TextCodec::encodeFileName(path);
    struct stat st;
    if (::stat(native.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return usage(QStringLiteral("no such file: %1").arg(path));
        return usage(QStringLiteral("cannot read: %1 (%2)").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (S_ISDIR(st.st_mode))
        return usage(QStringLiteral("cannot read: %1 (it is a folder)").arg(path));
    if (!S_ISREG(st.st_mode))
        return usage(QStringLiteral("cannot read: %1 (not a regular file)").arg(path));
    if (::access(native.constData(), R_OK) != 0)
        return usage(QStringLiteral("cannot read: %1").arg(path));
    if (const int status = refuseInterrupted(path))
        return status;
    // LoadData takes no path, so both members have to be set before the call.
    doc.AppFolder = absoluteFolder(path);
    doc.DataFile = path;
    const LoadResult result = doc.LoadData();
    // Copied before the result is tested, so the caller also gets the details of a failed load.
    if (loaded)
        *loaded = result;
    if (!result.ok) {
        err() << path << ": " << result.description() << "\n";
        // A file that failed part way through is not a fault of its content.
        return result.failure == LoadResult::Unreadable ? kUsage : kFailedLoad;
    }
    return kDone;
}

int refuseInputAsOutput(const QString &inPath, const QString &outPath, const char *command)
{
    if (outPath == QLatin1String("-"))
        return kDone;
    // The same device and inode is the same file, whatever the names.
    struct stat in, out;
    // When either path cannot be examined the two are not taken for one file: an output that does
    // not exist yet ends here, and load reports a missing input. The local struct out hides the
    // function out() in this scope.
    if (::stat(TextCodec::encodeFileName(inPath).constData(), &in) != 0
        || ::stat(TextCodec::encodeFileName(outPath).constData(), &out) != 0)
        return kDone;
    if (in.st_dev != out.st_dev || in.st_ino != out.st_ino)
        return kDone;
    return usage(QStringLiteral("%1: the output %2 is the input file itself; it is left as it was")
                     .arg(QLatin1String(command), outPath),
                 command);
}

// Bytes into a device or a pipe that stands at the path (/dev/null, a FIFO
// a script reads): written straight into it, as a shell redirection does.
// Replacing it by a file would break every other program that uses it.
int writeInto(const QString &path, const QByteArray &native, const QByteArray &bytes)
{
    // There is no O_CREAT, as the target already exists. O_NOCTTY keeps a terminal given as output
    // from becoming the controlling terminal. Opening a FIFO waits here until a reader opens it.
    const int fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return usage(QStringLiteral("cannot write: %1 (%2)").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    qsizetype done = 0;
    // A pipe or device may take fewer bytes than offered, so each round goes on from done. A write
    // that a signal interrupted before any byte moved is tried again.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Taken before close, which may change errno. A write of 0 bytes sets no errno, so it
            // is reported as a lack of space.
            const int error = n < 0 ? errno : ENOSPC;
            ::close(fd);
            return usage(QStringLiteral("cannot write: %1 (%2)").arg(path, QString::fromLocal8Bit(std::strerror(error))));
        }
        done += n;
    }
    ::close(fd);
    return kDone;
}

int writeOutput(const QString &path, const QByteArray &bytes)
{
    if (path == QLatin1String("-")) {
        // Earlier text in out() has to leave first, or the bytes written straight to stdio would
        // come out ahead of it.
        out().flush();
        const bool ok = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size())
                        && std::fflush(stdout) == 0;
        return ok ? kDone : usage(QStringLiteral("cannot write to standard output"));
    }
    const QByteArray native = TextCodec::encodeFileName(path);
    struct stat st;
    if (::stat(native.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return usage(QStringLiteral("cannot write: %1 (it is a folder)").arg(path));
        if (!S_ISREG(st.st_mode))
            return writeInto(path, native, bytes);
    }
    SafeWrite::Error error;
    if (SafeWrite::write(path, bytes, &error))
        return kDone;
    // The note needs both tests: after a failed write to a new name nothing was lost, but there is
    // no previous file to speak of either.
    const bool kept = !error.previousLost && ::access(native.constData(), F_OK) == 0;
    return usage(QStringLiteral("cannot write: %1 (%2)%3")
                     .arg(path, error.reason, kept ? QStringLiteral("; the previous file is left as it was") : QString()));
}

// For a regular or new file the producer is handed to SafeWrite. For other targets its output is
// gathered in memory first, so a producer that fails has sent nothing into the pipe or device.
int writeOutput(const QString &path, const SafeWrite::Producer &produce)
{
    const QByteArray native = TextCodec::encodeFileName(path);
    struct stat st;
    const bool special = path == QLatin1String("-")
                         || (::stat(native.constData(), &st) == 0 && !S_ISREG(st.st_mode));
    if (special) {
        // Standard output, a folder, a device or a pipe: the whole, as before.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QString reason;
        if (!produce(buffer, &reason))
            return usage(QStringLiteral("cannot write: %1 (%2)").arg(path, reason));
        return writeOutput(path, buffer.data());
    }
    SafeWrite::Error error;
    if (SafeWrite::write(path, produce, &error))
        return kDone;
    const bool kept = !error.previousLost && ::access(native.constData(), F_OK) == 0;
    return usage(QStringLiteral("cannot write: %1 (%2)%3")
                     .arg(path, error.reason, kept ? QStringLiteral("; the previous file is left as it was") : QString()));
}

// One space replaces each such character, so a line end of "\r\n" becomes two spaces. A tab left
// in would shift the columns after it, and a line break would split the record.
QString tsvField(const QString &text)
{
    QString field = text;
    for (QChar &c : field) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return field;
}

QString fixed(double value, int decimals)
{
    // The 'f' format uses no exponent and pads with zeros: 1.5 with three decimals is "1.500".
    return QString::number(value, 'f', decimals);
}

} // namespace moravel::datatool
