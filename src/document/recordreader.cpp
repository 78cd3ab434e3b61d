// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordreader.h"

#include "parsepipeline.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace moravel {

using namespace fileformat;

namespace {

// Characters of valid UTF-8: every byte that does not go on a character.
qsizetype utf8Characters(const char *p, qsizetype size)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < size; ++i)
        n += (quint8(p[i]) & 0xC0) != 0x80;
    return n;
}

QString cut(QString start, qsizetype length, qsizetype *lengthOut)
{
    if (lengthOut)
        *lengthOut = length;
    return start + QChar(0x2026);
}

} // namespace

bool RecordReader::fail(LoadResult::Failure failure, const QString &detail)
{
    m_result.ok = false;
    m_result.failure = failure;
    m_result.element = quoted(m_tagBytes, m_tagSize, nullptr);
    m_result.detailLength = 0;
    if (!detail.isNull())
        m_result.detail = detail;
    else if (m_valueDecoded)
        m_result.detail = quoted(m_value, &m_result.detailLength);
    else
        m_result.detail = quoted(m_valueBytes, m_valueSize, &m_result.detailLength);
    return false;
}

QString RecordReader::quoted(const char *bytes, qsizetype size, qsizetype *length) const
{
    constexpr qsizetype most = LoadResult::kQuotedLength;
    if (m_encoding == TextCodec::Cp1251) {
        // One byte is one character.
        if (size <= most)
            return TextCodec::decode(bytes, size, m_encoding);
        return cut(TextCodec::decode(bytes, most, m_encoding), size, length);
    }
    // The line was checked as UTF-8: the end of its first characters is
    // found on the bytes.
    qsizetype end = 0;
    for (qsizetype characters = 0; end < size; ++end) {
        if ((quint8(bytes[end]) & 0xC0) != 0x80 && characters++ == most)
            break;
    }
    if (end == size)
        return TextCodec::decode(bytes, size, m_encoding);
    return cut(TextCodec::decode(bytes, end, m_encoding), utf8Characters(bytes, size), length);
}

QString RecordReader::quoted(const QString &text, qsizetype *length)
{
    constexpr qsizetype most = LoadResult::kQuotedLength;
    qsizetype end = 0;
    qsizetype characters = 0;
    for (; end < text.size() && characters < most; ++characters)
        end += text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate() ? 2 : 1;
    if (end == text.size())
        return text;
    for (qsizetype i = end; i < text.size(); ++characters)
        i += text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
    return cut(text.left(end), characters, length);
}

bool RecordReader::count(int *counter, const char *what)
{
    if (*counter >= MaxRecords)
        return fail(LoadResult::TooManyRecords, QStringLiteral("more than %1 %2").arg(MaxRecords).arg(QLatin1String(what)));
    ++*counter;
    return true;
}

ConvertError RecordReader::locale(double *out)
{
    // Plain whole numbers, as the writer writes them, need no decoding.
    const char *p = m_valueBytes;
    const char *end = p + m_valueSize;
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    if (p < end && end - p <= 15) {
        qint64 v = 0;
        const char *q = p;
        for (; q < end && *q >= '0' && *q <= '9'; ++q)
            v = v * 10 + (*q - '0');
        if (q == end) {
            *out = negative ? -double(v) : double(v);
            return ConvertError::None;
        }
    }
    return localeNumber(value(), out);
}

int RecordReader::typeIndex(const QString &name)
{
    if (!m_typesIndexed) {
        for (int i = 1; i <= m_doc.ObjectTypes.upper(); ++i) {
            const QString normal = nameKey(m_doc.ObjectTypes[i].ObjName);
            if (!m_types.contains(normal))  // the first type of a name is the one found
                m_types.insert(normal, i);
        }
        m_typesIndexed = true;
    }
    return m_types.value(nameKey(name));
}

void RecordReader::setWide(TextCodec::Form form)
{
    // Wide text is read as UTF-8; a code unit that is no character arrives
    // as a byte UTF-8 refuses.
    const bool utf16 = form == TextCodec::Form::Utf16LE || form == TextCodec::Form::Utf16BE;
    m_textName = utf16 ? "UTF-16" : "UTF-32";
    m_encoding = TextCodec::Utf8;
    m_checkUtf8 = true;
}

bool RecordReader::run(const QByteArray &content)
{
    qsizetype mark = 0;
    qsizetype consumed = 0;
    const TextCodec::Form form = TextCodec::detectForm(content.constData(), content.size(), &mark);
    if (form == TextCodec::Form::CodePage || form == TextCodec::Form::Utf8Bom) {
        if (form == TextCodec::Form::Utf8Bom) {
            m_encoding = TextCodec::Utf8;
            m_checkUtf8 = true;
        }
        if (!lines(content.constData() + mark, content.size() - mark, true, &consumed))
            return false;
    } else {
        setWide(form);
        const QByteArray utf8 = TextCodec::wideToUtf8(content.constData() + mark, content.size() - mark, form);
        if (!lines(utf8.constData(), utf8.size(), true, &consumed))
            return false;
    }
    return finish(content.size());
}

bool RecordReader::unreadable(const QString &why)
{
    m_result.ok = false;
    m_result.failure = LoadResult::Unreadable;
    m_result.line = m_lineNumber;
    m_result.detail = why;
    return false;
}

bool RecordReader::runFile(int fd, qint64 size)
{
    constexpr qsizetype kEncodingBytes = 8;
    // A block at a time: as fast as mapping the file, without its risk (a
    // mapped file that another program shortens kills the reader with
    // SIGBUS) and without holding the whole file in memory.
    QByteArray buffer(qsizetype(1) << 20, Qt::Uninitialized);
    qsizetype filled = 0;   // bytes in the buffer, the unread tail first
    qint64 total = 0;       // bytes read from the file
    bool started = false;
    qsizetype skip = 0;     // the byte-order mark, at the start
    for (;;) {
        if (filled == buffer.size())
            buffer.resize(buffer.size() * 2);  // a line longer than the buffer
        // At first only the bytes that tell the encoding: the rest is the
        // pipeline's to read, in its own blocks.
        const qsizetype want = started ? buffer.size() - filled : kEncodingBytes - filled;
        const ssize_t n = ::read(fd, buffer.data() + filled, size_t(want));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return unreadable(QString::fromLocal8Bit(std::strerror(errno)));
        total += n;
        filled += n;
        const bool atEnd = n == 0;
        // A file whose size changes meanwhile is refused rather than read
        // half old, half new.
        if (total > size || (atEnd && total != size))
            return unreadable(QStringLiteral("it changed while it was being read"));
        if (!started) {
            if (filled < kEncodingBytes && !atEnd)
                continue;  // enough to tell the encoding
            const TextCodec::Form form = TextCodec::detectForm(buffer.constData(), filled, &skip);
            started = true;
            if (form == TextCodec::Form::Utf8Bom) {
                m_encoding = TextCodec::Utf8;
                m_checkUtf8 = true;
            } else if (form != TextCodec::Form::CodePage) {
                return runWide(fd, size, buffer, filled, skip, form);
            }
            if (const std::optional<bool> done = pipeline(fd, size, buffer, filled, total, skip, atEnd))
                return *done;
            // No second thread: the lines are read here, as follows.
        }
        qsizetype consumed = 0;
        if (!lines(buffer.constData() + skip, filled - skip, atEnd, &consumed))
            return false;
        if (atEnd)
            return finish(total);
        consumed += skip;
        skip = 0;
        std::memmove(buffer.data(), buffer.constData() + consumed, size_t(filled - consumed));
        filled -= consumed;
    }
}

bool RecordReader::runWide(int fd, qint64 size, QByteArray &buffer, qsizetype filled, qsizetype skip,
                           TextCodec::Form form)
{
    // Wide text is rare: read it whole and convert it. Only a line longer
    // than any ends the read early: its bytes as far as read are enough for
    // the lines to refuse it.
    buffer.resize(filled);
    WideLineScan scan(form, skip);
    bool tooLong = scan.tooLong(buffer);
    while (!tooLong) {
        char block[65536];
        const ssize_t m = ::read(fd, block, sizeof block);
        if (m < 0 && errno == EINTR)
            continue;
        if (m < 0)
            return unreadable(QString::fromLocal8Bit(std::strerror(errno)));
        if (m == 0)
            break;
        buffer.append(block, m);
        tooLong = scan.tooLong(buffer);
    }
    if (!tooLong && buffer.size() != size)
        return unreadable(QStringLiteral("it changed while it was being read"));
    setWide(form);
    qsizetype consumed = 0;
    const QByteArray utf8 = TextCodec::wideToUtf8(buffer.constData() + skip, buffer.size() - skip, form);
    return lines(utf8.constData(), utf8.size(), !tooLong, &consumed) && finish(buffer.size());
}

// This thread fills the records from the lines the pipeline parsed ahead,
// in file order; each block numbers its lines from 1.
std::optional<bool> RecordReader::pipeline(int fd, qint64 size, QByteArray &buffer, qsizetype filled, qint64 total,
                                           qsizetype skip, bool atEnd)
{
    ParsePipeline ahead(m_keys, pointGroups(), {fd, size, filled, total, skip, atEnd, m_checkUtf8, m_encoding});
    if (!ahead.start(buffer))
        return std::nullopt;
    int linesBefore = 0;
    for (;;) {
        ParsePipeline::Block *block = ahead.next();
        for (const DataLine &parsed : block->lines) {
            if (parsed.key.record == RecordKey::kPointRun) {
                if (!applyRun(block->runs[size_t(parsed.text)], linesBefore))
                    return false;
                continue;
            }
            m_lineNumber = linesBefore + parsed.line;
            if (!parsed.key.known())
                return parsed.text == DataLine::kTooLong ? lineTooLong(m_lineNumber) : invalidText(m_lineNumber);
            if (!applyLine(parsed, parsed.text >= 0 ? &block->texts[size_t(parsed.text)] : nullptr)) {
                m_result.line = m_lineNumber;
                return false;
            }
        }
        linesBefore += block->lineCount;
        m_lineNumber = linesBefore;
        switch (block->end) {
        case ParsePipeline::Block::Done:
            return finish(block->total);
        case ParsePipeline::Block::Unreadable:
            return unreadable(block->why);
        case ParsePipeline::Block::InvalidText:  // its last line refused it above
        case ParsePipeline::Block::More:
            break;
        }
        ahead.giveBack(block);
    }
}

// Corners come in long runs: filled at once where their lines could not
// fail, else line by line from their bytes.
bool RecordReader::applyRun(ParsePipeline::PointRun &run, int linesBefore)
{
    if (applyPoints(run))
        return true;
    int lineNumber = run.line;
    qsizetype consumed = 0;
    return forEachLine(run.begin, run.end - run.begin, true, &consumed, [&](const char *p, qsizetype len) {
        m_lineNumber = linesBefore + lineNumber++;
        DataLine parsed;
        if (!DataLine::parse(m_keys, p, len, &parsed))
            return true;
        parsed.readNumber();
        if (!applyLine(parsed)) {
            m_result.line = m_lineNumber;
            return false;
        }
        return true;
    }, [] {});
}

bool RecordReader::finish(qint64 totalBytes)
{
    // A picture or any other file opened by mistake must not load as an
    // empty city, or the next save would replace it.
    if (totalBytes > 0 && !m_formatLine) {
        m_result.ok = false;
        m_result.failure = LoadResult::NotDataFile;
        m_result.line = 1;
        m_result.element.clear();
        m_result.detail.clear();
        return false;
    }
    m_result.dotsRead = m_dots;
    m_result.streetsRead = m_streets;
    return true;
}

bool RecordReader::lines(const char *data, qsizetype size, bool atEnd, qsizetype *consumed)
{
    return forEachLine(data, size, atEnd, consumed, [this](const char *p, qsizetype len) {
        ++m_lineNumber;
        if (m_checkUtf8 && !TextCodec::isValidUtf8(p, len))
            return invalidText(m_lineNumber);
        if (!line(p, len)) {
            m_result.line = m_lineNumber;
            return false;
        }
        return true;
    }, [this] { lineTooLong(++m_lineNumber); });
}

bool RecordReader::invalidText(int lineNumber)
{
    m_result.ok = false;
    m_result.failure = LoadResult::InvalidText;
    m_result.line = lineNumber;
    m_result.element.clear();
    m_result.detail = QString::fromLatin1(m_textName);
    return false;
}

bool RecordReader::lineTooLong(int lineNumber)
{
    m_result.ok = false;
    m_result.failure = LoadResult::LineTooLong;
    m_result.line = lineNumber;
    m_result.element.clear();
    m_result.detail.clear();
    return false;
}

bool RecordReader::line(const char *p, qsizetype len)
{
    DataLine parsed;
    if (!DataLine::parse(m_keys, p, len, &parsed))
        return true;
    return applyLine(parsed);
}

bool RecordReader::applyLine(const DataLine &parsed, QString *text)
{
    m_formatLine = true;
    m_tagBytes = parsed.tag;
    m_tagSize = parsed.tagSize;
    m_valueBytes = parsed.value;
    m_valueSize = parsed.valueSize;
    m_valueDecoded = text != nullptr;
    m_numberRead = parsed.numberRead;
    m_plainWhole = parsed.plainWhole;
    m_number = parsed.number;
    m_whole = parsed.whole;
    m_valueKey = text && parsed.key.keyed ? text + 1 : nullptr;
    if (text)
        m_value = std::move(*text);
    return applyField(parsed.key);
}

} // namespace moravel
