// SPDX-License-Identifier: GPL-3.0-or-later
#include "parsepipeline.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <unistd.h>

namespace moravel {

namespace {

std::atomic<bool> s_oneThread{false};

} // namespace

void ParsePipeline::setOneThread(bool on)
{
    s_oneThread = on;
}

ParsePipeline::ParsePipeline(const KeyTable &keys, const Start &start)
    : m_keys(keys), m_at(start), m_spare{&m_blocks[1], &m_blocks[2]}
{
}

ParsePipeline::~ParsePipeline()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

bool ParsePipeline::start(QByteArray &buffer)
{
    m_blocks[0].bytes = std::move(buffer);
    try {
        if (s_oneThread)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        m_thread = std::thread(&ParsePipeline::run, this);
    } catch (const std::system_error &) {
        buffer = std::move(m_blocks[0].bytes);
        return false;
    }
    return true;
}

ParsePipeline::Block *ParsePipeline::next()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return !m_ready.empty(); });
    Block *block = m_ready.front();
    m_ready.pop_front();
    return block;
}

void ParsePipeline::giveBack(Block *block)
{
    {
        std::lock_guard lock(m_mutex);
        m_spare.push_back(block);
    }
    m_changed.notify_all();
}

ParsePipeline::Block *ParsePipeline::takeSpare()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_stop || !m_spare.empty(); });
    if (m_stop)
        return nullptr;
    Block *b = m_spare.back();
    m_spare.pop_back();
    return b;
}

void ParsePipeline::hand(Block *block)
{
    {
        std::lock_guard lock(m_mutex);
        m_ready.push_back(block);
    }
    m_changed.notify_all();
}

// The parsing thread: a block at a time, until the file ends, a line is
// refused, the file cannot be read or the reader stops.
void ParsePipeline::run()
{
    Block *block = &m_blocks[0];
    for (;;) {
        qsizetype consumed = 0;
        const bool valid = parse(block, &consumed);
        block->lineCount = m_lineNumber;
        block->total = m_at.total;
        block->end = !valid ? Block::InvalidText : m_at.atEnd ? Block::Done : Block::More;
        if (block->end != Block::More) {
            hand(block);
            return;
        }
        // The unread tail starts the next block.
        Block *next = takeSpare();
        if (!next) {
            hand(block);  // only to keep every block accounted for
            return;
        }
        consumed += m_at.skip;
        m_at.skip = 0;
        if (next->bytes.size() < block->bytes.size())
            next->bytes.resize(block->bytes.size());
        std::memcpy(next->bytes.data(), block->bytes.constData() + consumed, size_t(m_at.filled - consumed));
        m_at.filled -= consumed;
        hand(block);
        block = next;
        if (!readInto(block)) {
            block->lines.clear();
            block->lineCount = m_lineNumber;
            block->end = Block::Unreadable;
            hand(block);
            return;
        }
    }
}

// The block's complete lines; false at a line that is no valid text or too
// long, which is then its last line.
bool ParsePipeline::parse(Block *block, qsizetype *consumed)
{
    block->lines.clear();
    block->texts.clear();
    int lineNumber = m_lineNumber;
    const bool checkUtf8 = m_at.checkUtf8;
    const TextCodec::Encoding encoding = m_at.encoding;
    const bool valid = forEachLine(block->bytes.constData() + m_at.skip, m_at.filled - m_at.skip, m_at.atEnd, consumed,
                                   [&](const char *p, qsizetype len) {
                                       DataLine parsed;
                                       parsed.line = ++lineNumber;
                                       if (checkUtf8 && !TextCodec::isValidUtf8(p, len)) {
                                           block->lines.push_back(parsed);
                                           return false;
                                       }
                                       if (!DataLine::parse(m_keys, p, len, &parsed))
                                           return true;
                                       // Text is decoded here too, off the thread that
                                       // fills the records.
                                       if (parsed.key.text) {
                                           parsed.text = int(block->texts.size());
                                           block->texts.push_back(
                                                   TextCodec::decode(parsed.value, parsed.valueSize, encoding));
                                       }
                                       block->lines.push_back(parsed);
                                       return true;
                                   },
                                   [&] {
                                       DataLine parsed;
                                       parsed.line = ++lineNumber;
                                       parsed.text = DataLine::kTooLong;
                                       block->lines.push_back(parsed);
                                   });
    m_lineNumber = lineNumber;
    return valid;
}

// More of the file after the tail already in the block; false, with the
// reason in the block, when it cannot be read.
bool ParsePipeline::readInto(Block *block)
{
    for (;;) {
        if (m_at.filled == block->bytes.size())
            block->bytes.resize(block->bytes.size() * 2);  // a line longer than the buffer
        const ssize_t n = ::read(m_at.fd, block->bytes.data() + m_at.filled, size_t(block->bytes.size() - m_at.filled));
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

} // namespace moravel
