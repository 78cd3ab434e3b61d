// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dataline.h"
#include "textcodec.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace moravel {

// The second thread of a file read. The reader fills the records line by
// line, exactly as a read on one thread; this thread reads the blocks after
// the first, splits them into lines and parses each line's element ahead of
// it, decoding the values that are text too. A block goes from the one to
// the other with its parsed lines; the first failure in line order ends the
// load, whatever this thread has done past it, so the result is the same as
// a read on one thread. Owned by the reader for one file.
class ParsePipeline
{
public:
    struct Block
    {
        QByteArray bytes;
        std::vector<DataLine> lines;  // the element lines; a last one without key is refused
        std::vector<QString> texts;   // their values that are text, decoded
        enum End { More, Done, InvalidText, Unreadable } end = More;
        int lineCount = 0;  // lines of the file up to the end of this block
        qint64 total = 0;   // bytes read up to here
        QString why;        // for Unreadable
    };
    // Where the reader is in the file: the first block is in the buffer.
    struct Start
    {
        int fd = -1;
        qint64 size = 0;        // the file's size, which must not change
        qsizetype filled = 0;   // bytes in the buffer
        qint64 total = 0;       // bytes read from the file
        qsizetype skip = 0;     // the byte-order mark, at the start
        bool atEnd = false;
        bool checkUtf8 = false;
        TextCodec::Encoding encoding = TextCodec::Cp1251;
    };

    ParsePipeline(const KeyTable &keys, const Start &start);
    ~ParsePipeline();  // stops the thread and waits for it
    ParsePipeline(const ParsePipeline &) = delete;
    ParsePipeline &operator=(const ParsePipeline &) = delete;

    // Takes the buffer and starts the thread; false, with the buffer as it
    // was, when no thread could be started.
    bool start(QByteArray &buffer);
    // The next block in file order, once it is parsed.
    Block *next();
    // A block whose lines are applied, to be filled again.
    void giveBack(Block *block);

    // For tests: no thread is started, as when none can be. Off by default.
    static void setOneThread(bool on);

private:
    void run();
    bool parse(Block *block, qsizetype *consumed);
    bool readInto(Block *block);
    Block *takeSpare();
    void hand(Block *block);

    const KeyTable &m_keys;
    // The parsing thread's own: where it is in the file.
    Start m_at;
    int m_lineNumber = 0;

    // Three blocks: one being filled, one waiting, one being applied.
    Block m_blocks[3];
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Block *> m_ready;
    std::vector<Block *> m_spare;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace moravel
