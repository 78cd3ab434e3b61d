// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the input bytes are a data file. Whatever the reader
// accepts, the writer must write in a form the reader accepts again, and
// saving and reloading must settle on the same bytes.
//
// The same bytes are read as a file too, in small blocks on several threads,
// and must give what they give in memory.
//
// The first reload may change the document: the format normalises on the
// way (a title in use gets "_copy", a value holding its own closing tag is
// cut there, a whole number written for a fraction can become 0 and the
// record that needed it left out, an emptied section is no longer written,
// and so on). After that only titles that still collide may change, each by
// one more "_copy" a round, and they settle within a round per object. The
// export form is written as well, so its writer sees every document the
// reader can make.
#include "document/citydata.h"
#include "document/datareader.h"
#include "document/datawriter.h"

#include <QByteArray>
#include <QByteArrayList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

using namespace moravel;

namespace {

QByteArrayList linesOf(const QByteArray &file)
{
    QByteArrayList lines = file.split('\n');
    for (QByteArray &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

// The element name of a line, as the reader finds it.
QByteArray tagOf(const QByteArray &line)
{
    const qsizetype open = line.indexOf('<');
    const qsizetype close = open < 0 ? -1 : line.indexOf('>', open);
    return close < 0 ? QByteArray() : line.mid(open + 1, close - open - 1);
}

// A title line that got "_copy" once more.
bool titleCopied(const QByteArray &first, const QByteArray &second)
{
    static const QByteArray closing = "</text>";
    return tagOf(first).trimmed().toLower() == "text" && first.endsWith(closing)
           && second == first.left(first.size() - closing.size()) + "_copy" + closing;
}

[[noreturn]] void fail(const QByteArray &what, const QByteArray &first, const QByteArray &second)
{
    qsizetype at = 0;
    while (at < first.size() && at < second.size() && first[at] == second[at])
        ++at;
    const qsizetype from = at > 0 ? first.lastIndexOf('\n', at - 1) + 1 : 0;
    std::fprintf(stderr, "round trip: %s (line %d)\n--- one write\n%s\n--- the next\n%s\n", what.constData(),
                 int(first.left(at).count('\n')) + 1, first.mid(from, 240).constData(),
                 second.mid(from, 240).constData());
    std::abort();
}

// A reload of a file the writer made from a reloaded document changed
// nothing but titles that still collide.
void checkLaterReload(const QByteArray &written, const QByteArray &again)
{
    const QByteArrayList before = linesOf(written);
    const QByteArrayList after = linesOf(again);
    if (before.size() != after.size())
        fail("a later reload changed the number of lines", written, again);
    for (qsizetype i = 0; i < before.size(); ++i)
        if (before[i] != after[i] && !titleCopied(before[i], after[i]))
            fail("a later reload changed the document", written, again);
}

// The same bytes read as a file: cut into small blocks, parsed on several
// threads and applied in order, they must give the same result and the same
// document as read whole in memory.
void sameAsFile(const QByteArray &input, const LoadResult &inMemory, const CityData &doc)
{
    // A name of this process's own; the file is there only while it is read.
    static const QByteArray path = [] {
        QByteArray name = "/tmp/fuzz-datareader-XXXXXX";
        const int fd = ::mkstemp(name.data());
        if (fd < 0)
            std::abort();
        ::close(fd);
        ::unlink(name.constData());
        return name;
    }();
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, input.constData(), size_t(input.size())) != input.size() || ::close(fd) != 0)
        std::abort();
    // Block ends wherever the input's size puts them.
    DataReader::setBlockBytes(1 + input.size() % 61);
    DataReader::setParseThreads(3);
    CityData fromFile;
    const LoadResult r = DataReader::read(fromFile, QString::fromLocal8Bit(path));
    ::unlink(path.constData());
    DataReader::setBlockBytes(0);
    DataReader::setParseThreads(0);
    if (r.ok != inMemory.ok || r.failure != inMemory.failure || r.line != inMemory.line
        || r.element != inMemory.element || r.detail != inMemory.detail || r.detailLength != inMemory.detailLength
        || r.dotsRead != inMemory.dotsRead || r.streetsRead != inMemory.streetsRead)
        fail("read as a file: " + r.description().toUtf8() + "; in memory: " + inMemory.description().toUtf8(),
             input, input);
    const QByteArray a = DataWriter::serialize(doc, false);
    const QByteArray b = DataWriter::serialize(fromFile, false);
    if (a != b)
        fail("read as a file, the document differs", a, b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Not copied, as when the program maps the file.
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    auto doc = std::make_unique<CityData>();
    const LoadResult loaded = DataReader::read(*doc, input);
    sameAsFile(input, loaded, *doc);
    if (!loaded.ok)
        return 0;
    static_cast<void>(DataWriter::serialize(*doc, true));

    // A reload settles at least one more of the colliding titles (the first
    // of them keeps its title), so a round per object and a few more suffice.
    const int rounds = doc->Objects.upper() + 3;
    QByteArray written = DataWriter::serialize(*doc, false);
    for (int round = 1;; ++round) {
        doc = std::make_unique<CityData>();
        const LoadResult reread = DataReader::read(*doc, written);
        if (!reread.ok)
            fail("the normal form does not load: " + reread.description().toUtf8(), written, written);
        QByteArray again = DataWriter::serialize(*doc, false);
        if (again == written)
            return 0;
        if (round > 1)
            checkLaterReload(written, again);
        if (round == rounds)
            fail("saving and reloading does not settle after " + QByteArray::number(rounds) + " rounds", written,
                 again);
        written = std::move(again);
    }
}
