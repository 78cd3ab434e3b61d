// SPDX-License-Identifier: GPL-3.0-or-later
#include "parsepipeline.h"

#include "namekey.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>

#include <unistd.h>

namespace moravel {

namespace {

std::atomic<bool> s_oneThread{false};
std::atomic<qsizetype> s_blockBytes{0};
std::atomic<int> s_parseThreads{0};

// Enough for the next block's parsing thread to start before this one's
// ends; larger blocks read no faster and hold more memory while the records
// are filled.
constexpr qsizetype kBlockBytes = qsizetype(1) << 18;
// More parsing threads than the one filling the records can follow only
// cost memory.
constexpr int kMostParseThreads = 6;

// The end of the last complete line in [data, data + size), or 0 when no
// line is complete yet. A CR as the last byte may be the first half of a
// CR LF, so the line it ends is not complete until the next byte is read.
qsizetype lastLineEnd(const char *data, qsizetype size)
{
    for (qsizetype i = size; i-- > 0;) {
        if (data[i] == '\n' || (data[i] == '\r' && i + 1 < size))
            return i + 1;
    }
    return 0;
}

} // namespace

void ParsePipeline::setOneThread(bool on)
{
    s_oneThread = on;
}

void ParsePipeline::setBlockBytes(qsizetype bytes)
{
    s_blockBytes = bytes;
}

void ParsePipeline::setParseThreads(int threads)
{
    s_parseThreads = threads;
}

int ParsePipeline::parseThreads()
{
    if (const int forced = s_parseThreads)
        return forced;
    // One core is the reader's, filling the records.
    return std::clamp(QThread::idealThreadCount() - 1, 1, kMostParseThreads);
}

ParsePipeline::ParsePipeline(const KeyTable &keys, std::span<const PointGroup> groups, const Start &start)
    : m_keys(keys), m_groups(groups), m_at(start), m_blockBytes(s_blockBytes > 0 ? qsizetype(s_blockBytes) : kBlockBytes)
{
}

ParsePipeline::~ParsePipeline()
{
    stop();
}

void ParsePipeline::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_spareGiven.notify_all();
    m_blockRead.notify_all();
    if (m_reader.joinable())
        m_reader.join();
    for (std::thread &t : m_parsers)
        t.join();
    m_parsers.clear();
}

bool ParsePipeline::start(const QByteArray &buffer)
{
    if (s_oneThread)
        return false;
    const int parsers = parseThreads();
    // Each parsing thread's block, the one being applied, the one being
    // read and one parsed ahead.
    m_blocks.resize(size_t(parsers) + 3);
    for (Block &b : m_blocks)
        m_spare.push_back(&b);
    m_tail = buffer.left(m_at.filled);
    try {
        for (int i = 0; i < parsers; ++i)
            m_parsers.emplace_back(&ParsePipeline::parseBlocks, this);
    } catch (const std::system_error &) {
        // As many as could be started.
    }
    if (m_parsers.empty())
        return false;
    try {
        m_reader = std::thread(&ParsePipeline::readFile, this);
    } catch (const std::system_error &) {
        stop();
        return false;
    }
    return true;
}

ParsePipeline::Block *ParsePipeline::next()
{
    std::unique_lock lock(m_mutex);
    m_blockParsed.wait(lock, [&] { return !m_inOrder.empty() && m_inOrder.front()->parsed; });
    Block *block = m_inOrder.front();
    m_inOrder.pop_front();
    return block;
}

void ParsePipeline::giveBack(Block *block)
{
    {
        std::lock_guard lock(m_mutex);
        m_spare.push_back(block);
    }
    m_spareGiven.notify_one();
}

ParsePipeline::Block *ParsePipeline::takeSpare()
{
    std::unique_lock lock(m_mutex);
    m_spareGiven.wait(lock, [&] { return m_stop || !m_spare.empty(); });
    if (m_stop)
        return nullptr;
    Block *b = m_spare.back();
    m_spare.pop_back();
    return b;
}

void ParsePipeline::handRead(Block *block)
{
    bool toParse = false;
    {
        std::lock_guard lock(m_mutex);
        m_inOrder.push_back(block);
        toParse = !block->parsed;
        if (toParse)
            m_toParse.push_back(block);
    }
    if (toParse)
        m_blockRead.notify_one();
    else
        m_blockParsed.notify_one();
}

// The reading thread: a block at a time, each ending at a line start, until
// the file ends, it cannot be read, a line is longer than any may be or the
// reader stops.
void ParsePipeline::readFile()
{
    using fileformat::kMaxLineBytes;
    for (;;) {
        Block *block = takeSpare();
        if (!block)
            return;
        block->lines.clear();
        block->texts.clear();
        block->runs.clear();
        block->why.clear();
        block->lineCount = 0;
        block->parsed = false;
        block->begin = m_at.skip;
        m_at.skip = 0;
        const qsizetype carried = m_tail.size();
        if (block->bytes.size() < carried + m_blockBytes)
            block->bytes.resize(carried + m_blockBytes);
        std::memcpy(block->bytes.data(), m_tail.constData(), size_t(carried));
        m_at.filled = carried;
        bool lastBlock = false;
        for (;;) {
            if (!m_at.atEnd && !readInto(block, m_blockBytes)) {
                block->end = Block::Unreadable;
                block->parsed = true;
                handRead(block);
                return;
            }
            const char *data = block->bytes.constData() + block->begin;
            const qsizetype size = m_at.filled - block->begin;
            if (m_at.atEnd) {
                block->cut = m_at.filled;
                lastBlock = true;
                break;
            }
            if (const qsizetype end = lastLineEnd(data, size)) {
                block->cut = block->begin + end;
                break;
            }
            // A line that cannot end in time: its block is parsed as it is,
            // and refuses it.
            if (size > kMaxLineBytes && findLineEnd(data, data + kMaxLineBytes + 1) == data + kMaxLineBytes + 1) {
                block->cut = m_at.filled;
                lastBlock = true;
                break;
            }
        }
        const qsizetype rest = m_at.filled - block->cut;
        m_tail.resize(rest);
        std::memcpy(m_tail.data(), block->bytes.constData() + block->cut, size_t(rest));
        block->total = m_at.total;
        block->end = m_at.atEnd ? Block::Done : Block::More;
        handRead(block);
        if (lastBlock)
            return;
    }
}

// want more bytes of the file after the m_at.filled already in the block;
// false, with the reason in the block, when it cannot be read.
bool ParsePipeline::readInto(Block *block, qsizetype want)
{
    if (block->bytes.size() < m_at.filled + want)
        block->bytes.resize(std::max(m_at.filled + want, 2 * block->bytes.size()));
    for (;;) {
        const ssize_t n = ::read(m_at.fd, block->bytes.data() + m_at.filled, size_t(want));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            block->why = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        m_at.total += n;
        m_at.filled += n;
        m_at.atEnd = n == 0;
        // A file whose size changes meanwhile is refused rather than read
        // half old, half new.
        if (m_at.total > m_at.size || (m_at.atEnd && m_at.total != m_at.size)) {
            block->why = QStringLiteral("it changed while it was being read");
            return false;
        }
        return true;
    }
}

// A parsing thread: whichever block was read next, until the reader stops.
void ParsePipeline::parseBlocks()
{
    for (;;) {
        Block *block = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_blockRead.wait(lock, [&] { return m_stop || !m_toParse.empty(); });
            if (m_stop)
                return;
            block = m_toParse.front();
            m_toParse.pop_front();
        }
        parse(block);
        bool awaited = false;
        {
            std::lock_guard lock(m_mutex);
            block->parsed = true;
            awaited = m_inOrder.front() == block;
        }
        // The reader waits for the first block in file order only.
        if (awaited)
            m_blockParsed.notify_one();
    }
}

namespace {

bool sameKey(RecordKey a, RecordKey b)
{
    return a.record == b.record && a.field == b.field;
}

// A number the reader would take as it is, as a point's coordinate.
bool plainCoordinate(const DataLine &line)
{
    return line.plainWhole && line.whole >= std::numeric_limits<qint32>::min()
           && line.whole <= std::numeric_limits<qint32>::max();
}

// Gathers the groups of point lines as the lines come: a line that may
// begin or go on a group waits until the group is complete, which adds a
// point to the run it continues or opens one; any other line lets the
// waiting ones go into the block's lines first. Corners are half the lines
// of a large city, and a line each would be written here and read again
// by the reader.
class PointGrouper
{
public:
    using PointGroup = ParsePipeline::PointGroup;
    PointGrouper(std::span<const PointGroup> groups, ParsePipeline::Block *block) : m_groups(groups), m_block(block) {}

    void add(const DataLine &line, const char *p, qsizetype len)
    {
        if (m_group >= 0) {
            const PointGroup &g = m_groups[size_t(m_group)];
            if (fits(g, m_count, line)) {
                m_pending[m_count++] = line;
                if (m_count == g.size)
                    complete(g, p + len);
                return;
            }
            flush();
        }
        for (size_t i = 0; i < m_groups.size(); ++i) {
            if (fits(m_groups[i], 0, line)) {
                m_group = int(i);
                m_count = 1;
                m_pending[0] = line;
                m_start = p;
                if (m_groups[i].size == 1)
                    complete(m_groups[i], p + len);
                return;
            }
        }
        m_block->lines.push_back(line);
        m_runOpen = false;
    }
    // The lines of a group not complete, as lines.
    void flush()
    {
        for (int i = 0; i < m_count; ++i)
            m_block->lines.push_back(m_pending[i]);
        if (m_count > 0)
            m_runOpen = false;
        m_group = -1;
        m_count = 0;
    }

private:
    static bool fits(const PointGroup &g, int at, const DataLine &line)
    {
        return sameKey(line.key, g.keys[at]) && ((at != g.x && at != g.y) || plainCoordinate(line));
    }
    void complete(const PointGroup &g, const char *end)
    {
        if (!m_runOpen || m_block->runs.back().group != m_group) {
            ParsePipeline::PointRun &run = m_block->runs.emplace_back();
            run.group = m_group;
            run.line = m_pending[0].line;
            run.begin = m_start;
            DataLine marker;
            marker.key.record = RecordKey::kPointRun;
            marker.line = run.line;
            marker.text = int(m_block->runs.size() - 1);
            m_block->lines.push_back(marker);
            m_runOpen = true;
        }
        ParsePipeline::PointRun &run = m_block->runs.back();
        run.points.append({qint32(m_pending[g.x].whole), qint32(m_pending[g.y].whole)});
        ++run.groups;
        run.end = end;
        m_group = -1;
        m_count = 0;
    }

    std::span<const PointGroup> m_groups;
    ParsePipeline::Block *m_block;
    int m_group = -1;  // of the lines waiting
    int m_count = 0;
    DataLine m_pending[PointGroup::kMostLines];
    const char *m_start = nullptr;
    bool m_runOpen = false;  // the block's last line is a run that may go on
};

} // namespace

// The block's lines, numbered from 1; its last one is refused when it is no
// valid text or too long.
void ParsePipeline::parse(Block *block) const
{
    int lineNumber = 0;
    qsizetype consumed = 0;
    const bool checkUtf8 = m_at.checkUtf8;
    const TextCodec::Encoding encoding = m_at.encoding;
    PointGrouper points(m_groups, block);
    const bool valid = forEachLine(block->bytes.constData() + block->begin, block->cut - block->begin, true, &consumed,
                                   [&](const char *p, qsizetype len) {
                                       DataLine parsed;
                                       parsed.line = ++lineNumber;
                                       if (checkUtf8 && !TextCodec::isValidUtf8(p, len)) {
                                           points.flush();
                                           block->lines.push_back(parsed);
                                           return false;
                                       }
                                       if (!DataLine::parse(m_keys, p, len, &parsed))
                                           return true;
                                       // Text is decoded here too, and whole numbers
                                       // read, off the thread that fills the records.
                                       if (parsed.key.text) {
                                           parsed.text = int(block->texts.size());
                                           block->texts.push_back(
                                                   TextCodec::decode(parsed.value, parsed.valueSize, encoding));
                                           if (parsed.key.keyed)
                                               block->texts.push_back(nameKey(block->texts.back()));
                                       } else {
                                           parsed.readNumber();
                                       }
                                       points.add(parsed, p, len);
                                       return true;
                                   },
                                   [&] {
                                       points.flush();
                                       DataLine parsed;
                                       parsed.line = ++lineNumber;
                                       parsed.text = DataLine::kTooLong;
                                       block->lines.push_back(parsed);
                                   });
    points.flush();
    block->lineCount = lineNumber;
    if (!valid)
        block->end = Block::InvalidText;
}

} // namespace moravel
