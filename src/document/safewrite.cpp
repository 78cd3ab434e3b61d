// SPDX-License-Identifier: GPL-3.0-or-later
#include "safewrite.h"

#include "inplacejournal.h"
#include "textcodec.h"

#include <QCryptographicHash>
#include <QIODevice>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace moravel {

namespace {

SafeWrite::Simulation s_simulated;
// Set while this thread writes one of the program's own files.
thread_local bool t_ownFile = false;

// The simulated conditions are those of the user's folders.
SafeWrite::Simulation simulated()
{
    return t_ownFile ? SafeWrite::Simulation{} : s_simulated;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// All of data at offset, or false with errno set. A short write without an
// error (a full file system may do that) is retried, so its cause shows.
bool writeAt(int fd, const char *data, qsizetype size, off_t offset, bool fullDisk = simulated().fullDisk)
{
    qsizetype end = size;
    if (fullDisk) {
        // Bytes that would make the file grow are refused.
        struct stat st;
        if (::fstat(fd, &st) != 0)
            return false;
        end = std::clamp<qsizetype>(qsizetype(st.st_size - offset), 0, size);
    }
    qsizetype done = 0;
    while (done < size) {
        if (done == end) {
            errno = ENOSPC;
            return false;
        }
        const ssize_t n = ::pwrite(fd, data + done, size_t(end - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

bool readWhole(int fd, QByteArray *out)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return false;
    out->resize(qsizetype(st.st_size));
    qsizetype done = 0;
    for (;;) {
        if (done == out->size())
            out->resize(done + 65536);  // it may have grown
        const ssize_t n = ::pread(fd, out->data() + done, size_t(out->size() - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        done += n;
    }
    out->resize(done);
    return true;
}

// The file a name stands for: symbolic links are followed, so that the
// link stays and the file it names is replaced.
QByteArray resolveLinks(QByteArray path)
{
    for (int hops = 0; hops < 40; ++hops) {
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.constData(), target, sizeof target - 1);
        if (n < 0)
            return path;
        QByteArray next(target, n);
        if (!next.startsWith('/')) {
            const qsizetype slash = path.lastIndexOf('/');
            if (slash >= 0)
                next.prepend(path.left(slash + 1));
        }
        path = next;
    }
    return path;
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// Temporary files are ".morv-HOST-PID-RANDOM.tmp": the host (a hash of its
// name, as a shared folder may be written from several) and the process id
// tell a later writer whether the one that made it is gone. The name does
// not grow with the target's, so a target whose name is near the longest a
// folder allows still gets one.
constexpr char kTemporaryPrefix[] = ".morv-";
constexpr char kTemporarySuffix[] = ".tmp";
constexpr int kRandomLetters = 8;

const QByteArray &hostTag()
{
    static const QByteArray tag = [] {
        char host[256] = {};
        ::gethostname(host, sizeof host - 1);
        return QCryptographicHash::hash(QByteArray(host), QCryptographicHash::Sha1).toHex().left(8);
    }();
    return tag;
}

// The process id in one of our temporary names made on this host, or 0.
pid_t writerOf(const char *name)
{
    QByteArray n(name);
    const qsizetype prefix = qsizetype(sizeof kTemporaryPrefix - 1);
    const qsizetype suffix = qsizetype(sizeof kTemporarySuffix - 1);
    if (!n.startsWith(kTemporaryPrefix) || !n.endsWith(kTemporarySuffix))
        return 0;
    const QList<QByteArray> parts = n.mid(prefix, n.size() - prefix - suffix).split('-');
    if (parts.size() != 3 || parts[0] != hostTag() || parts[2].size() != kRandomLetters)
        return 0;
    for (const char c : parts[1])
        if (c < '0' || c > '9')
            return 0;
    bool ok = false;
    const qlonglong pid = parts[1].toLongLong(&ok);
    return ok && pid > 0 && pid <= INT_MAX ? pid_t(pid) : 0;
}

// Removes the temporary files in the folder whose writer died before it
// renamed or removed them (a kill, a crash). A file of a live process, of
// another host or of any other name is left alone.
void removeDeadTemporaries(const QByteArray &folder)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int fd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        const pid_t pid = writerOf(entry->d_name);
        // This process's own are alive too: another thread may be writing.
        if (pid == 0 || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        struct stat st;
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(dir);
}

int createTemporary(const QByteArray &folder, QByteArray *name)
{
    if (simulated().noTemporaryFile) {
        errno = EACCES;
        return -1;
    }
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const QByteArray stem = folder + (folder.endsWith('/') ? "" : "/") + kTemporaryPrefix + hostTag() + '-'
                            + QByteArray::number(qlonglong(::getpid())) + '-';
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray candidate = stem;
        for (int i = 0; i < kRandomLetters; ++i)
            candidate.append(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
        candidate += kTemporarySuffix;
        const int fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, t_ownFile ? 0600 : 0666);
        if (fd >= 0 || errno != EEXIST) {
            *name = candidate;
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

bool permissionRefused(int error)
{
    return error == EACCES || error == EPERM;
}

// Makes a rename durable: the folder's entry is flushed too.
void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Why a step failed: the system's error number where it gave one.
struct Failure
{
    int code = 0;
    QString reason;
    bool failed() const { return code != 0 || !reason.isEmpty(); }
};

Failure lastError()
{
    const int code = errno;
    return {code, systemError(code)};
}

// What a producer writes, to the descriptor from its start, on a thread of
// its own: the producer makes the next bytes while the last ones are
// written. Only a few blocks wait, so memory stays small; where no thread
// can be started, each block is written at once.
class DescriptorDevice : public QIODevice
{
public:
    explicit DescriptorDevice(int fd) : m_fd(fd), m_fullDisk(simulated().fullDisk)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        try {
            m_thread = std::thread(&DescriptorDevice::drain, this);
        } catch (const std::system_error &) {
        }
    }
    ~DescriptorDevice() override { finish(); }
    bool isSequential() const override { return true; }
    // Waits until every byte given is written (or the writing failed).
    void finish()
    {
        if (!m_thread.joinable())
            return;
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    // Both once finished.
    qint64 written() const { return m_written; }
    int failure() const { return m_failure; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (!m_thread.joinable()) {
            if (m_failure == 0 && !writeAt(m_fd, data, qsizetype(size), off_t(m_written), m_fullDisk))
                m_failure = errno;
            if (m_failure != 0) {
                setErrorString(systemError(m_failure));
                return -1;
            }
            m_written += size;
            return size;
        }
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_failure != 0 || m_waiting.size() < kMostWaiting; });
        if (m_failure != 0) {
            setErrorString(systemError(m_failure));
            return -1;
        }
        QByteArray block;
        if (!m_spare.empty()) {
            block = std::move(m_spare.back());
            m_spare.pop_back();
        }
        lock.unlock();
        block.resize(qsizetype(size));
        std::memcpy(block.data(), data, size_t(size));
        lock.lock();
        m_waiting.push_back(std::move(block));
        lock.unlock();
        m_changed.notify_all();
        return size;
    }

private:
    static constexpr size_t kMostWaiting = 3;
    static constexpr qint64 kStartEvery = qint64(4) << 20;

    void drain()
    {
        for (;;) {
            QByteArray block;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] { return m_finished || !m_waiting.empty(); });
                if (m_waiting.empty())
                    return;
                block = std::move(m_waiting.front());
                m_waiting.pop_front();
            }
            int failure = 0;
            if (!writeAt(m_fd, block.constData(), block.size(), off_t(m_written), m_fullDisk))
                failure = errno;
#ifdef SYNC_FILE_RANGE_WRITE
            // The disk may start on the bytes written so far: the sync that
            // ends the write then has little left to wait for. Only a start:
            // the bytes count as written once that sync is done. Whole pages
            // a few megabytes at a time, since a page the disk is busy with
            // is not written again until it is done.
            else if (m_written + block.size() - m_started >= kStartEvery) {
                const qint64 end = (m_written + block.size()) & ~qint64(kStartEvery - 1);
                ::sync_file_range(m_fd, off_t(m_started), off_t(end - m_started), SYNC_FILE_RANGE_WRITE);
                m_started = end;
            }
#endif
            {
                std::lock_guard lock(m_mutex);
                if (failure != 0) {
                    m_failure = failure;
                    m_waiting.clear();
                } else {
                    m_written += block.size();
                    m_spare.push_back(std::move(block));
                }
            }
            m_changed.notify_all();
            if (failure != 0)
                return;
        }
    }

    const int m_fd;
    // Taken on the producer's thread: the simulated conditions are that
    // thread's.
    const bool m_fullDisk;
    qint64 m_written = 0;
    qint64 m_started = 0;  // the disk was asked to start on the bytes before
    int m_failure = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_waiting;
    std::vector<QByteArray> m_spare;
    bool m_finished = false;
    std::thread m_thread;
};

Failure produceInto(int fd, const SafeWrite::Producer &produce, qint64 *written)
{
    DescriptorDevice device(fd);
    QString reason;
    const bool done = produce(device, &reason);
    device.finish();
    *written = device.written();
    if (device.failure() != 0)
        return {device.failure(), systemError(device.failure())};
    if (!done)
        return {0, reason.isEmpty() ? QStringLiteral("not every byte could be written") : reason};
    return {};
}

} // namespace

void SafeWrite::simulate(Simulation conditions)
{
    s_simulated = conditions;
}

bool SafeWrite::writeOwn(const QString &path, const QByteArray &bytes, Error *error)
{
    const bool outer = t_ownFile;
    t_ownFile = true;
    const bool written = write(path, bytes, error, InPlace::Never);
    t_ownFile = outer;
    return written;
}

bool SafeWrite::isReadOnly(const QString &path)
{
    const QByteArray native = TextCodec::encodeFileName(path);
    struct stat st;
    if (::stat(native.constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    // Like a read-only attribute: no write permission for anybody. Otherwise
    // ask whether this user may write it.
    if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
        return true;
    return ::access(native.constData(), W_OK) != 0;
}

bool SafeWrite::write(const QString &path, const QByteArray &bytes, Error *error, InPlace inPlace)
{
    return write(
        path, [&bytes](QIODevice &device, QString *) { return device.write(bytes) == bytes.size(); }, error,
        inPlace);
}

bool SafeWrite::write(const QString &path, const Producer &produce, Error *error, InPlace inPlace)
{
    auto failed = [&](const QString &reason, bool lost = false) {
        if (error) {
            error->reason = reason;
            error->message = QStringLiteral("Cannot write \"%1\": %2").arg(path, reason);
            if (!reason.endsWith(u'.'))
                error->message += u'.';
            error->previousLost = lost;
        }
        return false;
    };

    const QByteArray target = resolveLinks(TextCodec::encodeFileName(path));
    const QByteArray folder = folderOf(target);
    const QString folderName = TextCodec::decodeFileName(folder);
    struct stat old;
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        return failed(QStringLiteral("it is a folder"));
    // Replacing a device or a FIFO by a plain file would be worse than not
    // writing at all.
    if (exists && !S_ISREG(old.st_mode))
        return failed(QStringLiteral("not a regular file"));

    removeDeadTemporaries(folder);
    // The previous file is replaced only once the new one is complete and
    // on the disk.
    QByteArray temporary;
    const int fd = createTemporary(folder, &temporary);
    int refusal = 0;  // why no temporary file could take the file's place
    if (fd < 0) {
        refusal = errno;
        if (refusal == ENOENT || refusal == ENOTDIR)
            return failed(QStringLiteral("the folder \"%1\" does not exist").arg(folderName));
        if (!permissionRefused(refusal))
            return failed(systemError(refusal));
    } else {
        if (exists) {
            // The new file keeps the old one's permissions, and its owner
            // where that is allowed (only root may give a file away).
            const bool ownerKept = ::fchown(fd, old.st_uid, old.st_gid) == 0;
            Q_UNUSED(ownerKept);
            ::fchmod(fd, t_ownFile ? 0600 : old.st_mode & 07777);
        }
        qint64 written = 0;
        Failure f = produceInto(fd, produce, &written);
        if (!f.failed() && ::fsync(fd) != 0)
            f = lastError();
        if (::close(fd) != 0 && !f.failed())
            f = lastError();
        if (!f.failed() && ::rename(temporary.constData(), target.constData()) != 0)
            f = lastError();
        if (!f.failed()) {
            syncFolder(folder);
            return true;
        }
        ::unlink(temporary.constData());
        // A folder that lets us make files but not replace this one (a
        // sticky folder, the file of another user) is written in place.
        if (!(exists && permissionRefused(f.code)))
            return failed(f.reason);
        refusal = f.code;
    }

    // No file can be made or replaced in the folder: write the file itself,
    // keeping its previous content to put back if the write fails.
    const QString why = QStringLiteral("the folder \"%1\" does not allow a new file there (%2)").arg(folderName, systemError(refusal));
    if (!exists || inPlace == InPlace::Never)
        return failed(why);
    const int in = ::open(target.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (in < 0) {
        const Failure f = lastError();
        return failed(QStringLiteral("%1, and the file itself cannot be opened for writing (%2)").arg(why, f.reason));
    }
    QByteArray previous;
    struct stat now;
    if (::fstat(in, &now) != 0 || !S_ISREG(now.st_mode) || !readWhole(in, &previous)) {
        const Failure f = lastError();
        ::close(in);
        return failed(QStringLiteral("%1, and the file itself cannot be read to keep a copy (%2)").arg(why, f.reason));
    }
    // Killed part-way, the file would be the new head on the old tail; so
    // the previous content is first kept whole in the state folder, where
    // the next open finds it.
    const QString dataFile = TextCodec::decodeFileName(target);
    const InPlaceJournal::Entry kept = InPlaceJournal::begin(dataFile, previous);
    if (!kept.ok) {
        ::close(in);
        return failed(QStringLiteral("%1, and its previous content could not be kept aside to write it in place (%2)").arg(why, kept.reason));
    }
    qint64 written = 0;
    Failure f = produceInto(in, produce, &written);
    if (!f.failed() && (::ftruncate(in, off_t(written)) != 0 || ::fsync(in) != 0))
        f = lastError();
    if (!f.failed()) {
        InPlaceJournal::end(dataFile, kept);
        if (::close(in) != 0)
            return failed(QStringLiteral("%1; writing the file in place failed (%2)").arg(why, lastError().reason));
        return true;
    }
    const bool restored = writeAt(in, previous.constData(), previous.size(), 0)
                          && ::ftruncate(in, off_t(previous.size())) == 0 && ::fsync(in) == 0;
    ::close(in);
    // Put back, the file is what it was before this write: a copy kept by
    // an earlier write that did not finish stays, as that one still does.
    if (restored && !kept.earlier)
        InPlaceJournal::end(dataFile, kept);
    return failed(QStringLiteral("%1; writing the file in place failed (%2), and %3")
                      .arg(why, f.reason,
                           restored ? QStringLiteral("its previous content was put back")
                                    : QStringLiteral("its previous content could not be put back; it is kept in \"%1\"")
                                          .arg(kept.copy)),
                  !restored);
}

} // namespace moravel
