// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dataline.h"
#include "records.h"
#include "textcodec.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace moravel {

// The threads of a file read besides the reader's own. One reads the file
// and cuts it into blocks at line starts; several parse a block each at the
// same time, splitting it into lines and taking each line's element apart,
// decoding the values that are text too and gathering runs of corner
// lines as points. The reader takes the blocks in file order and fills the
// records line by line (a run of corners at once), exactly as a read on one
// thread: lines are numbered within their block and the reader counts the
// blocks' lines, and the first failure in line order ends the load,
// whatever the other threads have done past it. Owned by the reader for one
// file.
class ParsePipeline
{
public:
    // A group of lines that gives one point of a record's corners: the
    // keys in their order, and which two give x and y. Runs of such groups
    // whose numbers are plain and fit are gathered as points on the parsing
    // threads, so that the reader can fill many corners at once.
    struct PointGroup
    {
        static constexpr int kMostLines = 4;
        RecordKey keys[kMostLines];
        int size = 0;
        int x = 0;
        int y = 0;
    };
    // Groups one after another of the same kind: their points, as a
    // record's corners numbered from 1, and their lines, [begin, end) of
    // the block, the first numbered `line`. In the block's lines a run is
    // one line whose key is RecordKey::kPointRun and whose text is the
    // run's index.
    struct PointRun
    {
        int group = 0;  // in the reader's list
        int groups = 0;
        int line = 0;
        const char *begin = nullptr;
        const char *end = nullptr;
        OneBased<MapPoint> points;
    };
    struct Block
    {
        QByteArray bytes;
        qsizetype begin = 0;  // the byte-order mark, in the first block
        qsizetype cut = 0;    // the end of the block's lines; the rest goes on in the next
        std::vector<DataLine> lines;  // the element lines; a last one without key is refused
        std::vector<QString> texts;   // their values that are text, decoded
        std::vector<PointRun> runs;   // of the point lines, in line order
        enum End { More, Done, InvalidText, Unreadable } end = More;
        int lineCount = 0;  // lines of this block, which number them from 1
        qint64 total = 0;   // bytes read up to here
        QString why;        // for Unreadable
        bool parsed = false;
    };
    // Where the reader is in the file: the first bytes are in the buffer.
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

    ParsePipeline(const KeyTable &keys, std::span<const PointGroup> groups, const Start &start);
    ~ParsePipeline();  // stops the threads and waits for them
    ParsePipeline(const ParsePipeline &) = delete;
    ParsePipeline &operator=(const ParsePipeline &) = delete;

    // Starts the threads with the bytes read so far; false, with nothing
    // started, when no thread could be.
    bool start(const QByteArray &buffer);
    // The next block in file order, once it is parsed.
    Block *next();
    // A block whose lines are applied, to be filled again.
    void giveBack(Block *block);

    // For tests: no thread is started, as when none can be. Off by default.
    static void setOneThread(bool on);
    // For tests: the bytes read for a block (a block grows past them to
    // end at a line start) and the parsing threads; 0 for the usual.
    static void setBlockBytes(qsizetype bytes);
    static void setParseThreads(int threads);
    // The parsing threads a read starts.
    static int parseThreads();

private:
    void readFile();
    bool readInto(Block *block, qsizetype want);
    void parseBlocks();
    void parse(Block *block) const;
    Block *takeSpare();
    void handRead(Block *block);
    void stop();

    const KeyTable &m_keys;
    std::span<const PointGroup> m_groups;
    // The reading thread's own: where it is in the file, and the start of
    // a line the last block cut off.
    Start m_at;
    QByteArray m_tail;
    qsizetype m_blockBytes;

    std::vector<Block> m_blocks;
    std::mutex m_mutex;
    // Each waits for its own: a broadcast to every thread on every block
    // costs the thread filling the records more than it saves.
    std::condition_variable m_spareGiven;  // the reading thread
    std::condition_variable m_blockRead;   // the parsing threads
    std::condition_variable m_blockParsed; // the reader
    std::deque<Block *> m_inOrder;  // read, in file order; the reader takes the front once parsed
    std::deque<Block *> m_toParse;  // read and not yet taken by a parsing thread
    std::vector<Block *> m_spare;
    bool m_stop = false;
    std::vector<std::thread> m_parsers;
    std::thread m_reader;
};

} // namespace moravel
