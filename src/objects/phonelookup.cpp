// SPDX-License-Identifier: GPL-3.0-or-later
#include "phonelookup.h"

#include "streetmarks.h"
#include "textmatch.h"
#include "transliteration.h"

#include "document/citydata.h"
#include "document/textcodec.h"
#include "streets/streetrules.h"

#include <QVarLengthArray>

#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace moravel {

namespace {

// Each byte of Windows-1251 as its character and that character
// upper-cased; `single` is false where the upper case is not one character.
struct Cp1251Cases
{
    std::array<char16_t, 256> decoded{};
    std::array<char16_t, 256> upper{};
    std::array<bool, 256> single{};

    Cp1251Cases()
    {
        // Byte 0x61, for example, gets 'a' in `decoded` and 'A' in `upper`. With the tables
        // filled, a line can be compared byte by byte without building strings.
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString c = TextCodec::decode(&byte, 1, TextCodec::Cp1251);
            const QString up = c.toUpper();
            decoded[b] = c.at(0).unicode();
            single[b] = up.size() == 1;
            // The 0 is a filler. nameHolds() looks at `single` before it relies on `upper`, so the
            // filler is not taken for a character.
            upper[b] = single[b] ? up.at(0).unicode() : 0;
        }
    }
};

const Cp1251Cases &cp1251()
{
    // Built on the first call and not changed afterwards. C++ guarantees that the initialisation
    // runs once, even if several threads arrive together.
    static const Cp1251Cases cases;
    return cases;
}

using Byte = unsigned char;

// The bytes [p, e) of one field.
struct Span
{
    const Byte *p = nullptr;
    const Byte *e = nullptr;
    qsizetype size() const { return e - p; }
};

// The spans point into the caller's line and own nothing, so they are valid only as long as its
// bytes are.
struct Fields
{
    Span tel, name, address;
};

// False for a line without a comma.
bool split(const Byte *p, const Byte *e, Fields &f)
{
    const auto *c1 = static_cast<const Byte *>(std::memchr(p, ',', size_t(e - p)));
    if (!c1)
        return false;
    f.tel = {p, c1};
    const Byte *name = c1 + 1;
    const auto *c2 = static_cast<const Byte *>(std::memchr(name, ',', size_t(e - name)));
    f.name = {name, c2 ? c2 : e};
    // Further commas belong to the address: "12,Bakery,Main St, 5" gives "12", "Bakery" and "Main
    // St, 5". Without a second comma the name runs to the end of the line and the address is
    // empty.
    f.address = c2 ? Span{c2 + 1, e} : Span{e, e};
    return true;
}

bool telephoneIs(Span tel, QStringView query)
{
    // One byte is one character of the code page.
    if (tel.size() == 0 || tel.size() != query.size())
        return false;
    // The number must match as a whole and exactly: "12" does not find "123".
    const Cp1251Cases &cases = cp1251();
    for (qsizetype i = 0; i < query.size(); ++i)
        if (cases.decoded[tel.p[i]] != query[i].unicode())
            return false;
    return true;
}

bool nameHolds(Span name, QStringView upperQuery)
{
    const qsizetype n = name.size();
    if (n == 0)
        return false;
    const qsizetype m = upperQuery.size();
    // An empty query is held by any name that is not empty itself.
    if (m == 0)
        return true;
    const Cp1251Cases &cases = cp1251();
    const char16_t *w = upperQuery.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        const Byte b = name.p[i];
        // A byte whose upper case is not one character breaks the match of one byte to one
        // character, so the whole field is decoded and searched as a string instead.
        if (!cases.single[b]) {
            const QString field = TextCodec::decode(reinterpret_cast<const char *>(name.p), n, TextCodec::Cp1251);
            return field.toUpper().contains(upperQuery);
        }
        // A start with fewer bytes left than the query needs cannot match. The loop still runs on
        // to the end, because a later byte may call for the search by string above.
        if (cases.upper[b] != w[0] || n - i < m)
            continue;
        qsizetype k = 1;
        // Comparing stops at a byte without a single upper case. The outer loop reaches that byte
        // later and decides there.
        while (k < m && cases.single[name.p[i + k]] && cases.upper[name.p[i + k]] == w[k])
            ++k;
        if (k == m)
            return true;
    }
    return false;
}

QString text(Span s, TextCodec::Encoding encoding)
{
    return TextCodec::decode(reinterpret_cast<const char *>(s.p), s.size(), encoding);
}

} // namespace

PhoneLookup::PhoneLookup(const CityData &doc, StreetMarks &marks) : m_doc(doc), m_marks(marks)
{
}

QString PhoneLookup::directoryFile(const QString &appFolder)
{
    return appFolder + QStringLiteral("/msvcrt_.dll");
}

QString PhoneLookup::directoryPath() const
{
    return m_directory.isEmpty() ? directoryFile(m_doc.AppFolder) : m_directory;
}

PhoneEntry PhoneLookup::LookupPhone(const QString &query)
{
    const PhoneEntry entry = findInFile(directoryPath(), query);
    // A match needs a telephone or a name that is not empty, so an entry lacking both means
    // nothing was found.
    if (!entry.telephone.isEmpty() || !entry.name.isEmpty())
        HighlightStreets(entry.address);
    return entry;
}

namespace {

// Only a regular file is a directory: a FIFO would wait for a writer and a
// device may never end (or do something when opened), so neither is opened.
// The name is opened without waiting and the file opened is the one looked
// at, so nothing put in its place meanwhile is read. The descriptor of the
// regular file at `path`, -1 for anything else.
int openRegularFile(const QString &path, struct stat *st)
{
    const QByteArray native = TextCodec::encodeFileName(path);
    struct stat named;
    if (::stat(native.constData(), &named) != 0 || !S_ISREG(named.st_mode))
        return -1;
    // O_NOCTTY keeps a terminal from becoming the controlling one, and O_CLOEXEC keeps the
    // descriptor out of programs started later.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    // On success `st` describes the opened file itself, and the callers take the size and the
    // stamp from it.
    if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Closes the descriptor on every way out of the function that holds it, early returns included.
struct Closer
{
    int fd;
    ~Closer() { ::close(fd); }
};

// Up to `size` bytes at `offset`; false on a read error.
bool readAt(int fd, qint64 offset, char *data, qsizetype size, qsizetype *done)
{
    *done = 0;
    // pread() may give fewer bytes than asked for. If 4 of 10 arrive, the next round asks for 6 at
    // offset + 4. It does not move the file position, so parts can be read in any order.
    while (*done < size) {
        const ssize_t n = ::pread(fd, data + *done, size_t(size - *done), off_t(offset + *done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // The end of the file is no error. The caller sees it from `done` being smaller than
        // `size`.
        if (n == 0)
            break;
        *done += n;
    }
    return true;
}

DirectoryStamp stampOf(const struct stat &st)
{
    // The time is in nanoseconds: 5 s and 20 ns give 5000000020. The inode number tells apart a
    // file put in the place of another with the same size and time.
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, quint64(st.st_ino)};
}

bool readRegularFile(const QString &path, QByteArray *bytes, DirectoryStamp *stamp = nullptr)
{
    struct stat st;
    const int fd = openRegularFile(path, &st);
    if (fd < 0)
        return false;
    const Closer closer{fd};
    if (stamp)
        *stamp = stampOf(st);
    // The file as it was when opened: what is appended meanwhile is not read.
    bytes->resize(qsizetype(st.st_size));
    qsizetype done = 0;
    if (!readAt(fd, 0, bytes->data(), bytes->size(), &done)) {
        bytes->clear();
        return false;
    }
    // The file may have become shorter since its size was taken, so the buffer is cut to what was
    // really read.
    bytes->resize(done);
    return true;
}

} // namespace

PhoneEntry PhoneLookup::findInFile(const QString &path, const QString &query)
{
    QByteArray bytes;
    // A file that cannot be read gives the same empty entry as a search without a match.
    if (!readRegularFile(path, &bytes))
        return {};
    return findIn(bytes, query);
}

bool PhoneLookup::readDirectory(const QString &path, QByteArray *bytes, DirectoryStamp *stamp)
{
    return readRegularFile(path, bytes, stamp);
}

bool PhoneLookup::readDirectoryParts(const QString &path, const DirectoryStamp &stamp,
                                     const QList<QPair<qint64, qint64>> &parts, QList<QByteArray> *out)
{
    struct stat st;
    const int fd = openRegularFile(path, &st);
    if (fd < 0)
        return false;
    const Closer closer{fd};
    // The offsets belong to the file the stamp was taken from. In a changed file they could point
    // into the middle of other lines, so nothing is read from it.
    if (stampOf(st) != stamp)
        return false;
    const qint64 size = stamp.size;
    // Gathered here first, so `out` stays untouched when one of the parts fails.
    QList<QByteArray> read;
    read.reserve(parts.size());
    for (const auto &[offset, length] : parts) {
        // The length is held between 0 and the file size, so a wrong one cannot ask for a huge
        // buffer: 500 from a file of 100 bytes becomes 100. A part that starts beyond the end
        // comes out empty and is no failure.
        QByteArray part(qsizetype(qBound<qint64>(0, length, size)), Qt::Uninitialized);
        qsizetype done = 0;
        if (offset < 0 || !readAt(fd, offset, part.data(), part.size(), &done))
            return false;
        part.resize(done);
        read << part;
    }
    *out = std::move(read);
    return true;
}

PhoneEntry PhoneLookup::findIn(const QByteArray &bytes, const QString &query)
{
    const auto *p = reinterpret_cast<const Byte *>(bytes.constData());
    const Byte *e = p + bytes.size();
    // Upper-cased once here instead of for every line.
    const QString upperQuery = query.toUpper();
    PhoneEntry found;

    // The mark decides the encoding. With it, the search starts after its three bytes and each
    // line is decoded as UTF-8. Without it, the bytes are compared as Windows-1251, and the three
    // fields are decoded just for the line that matches.
    if (TextCodec::hasUtf8Bom(bytes)) {
        PhoneLookup::eachLine(p + 3, e, [&](const Byte *b, const Byte *end) {
            const PhoneEntry entry =
                splitLine(QString::fromUtf8(reinterpret_cast<const char *>(b), end - b));
            // The rule is the same as for Windows-1251 below: part of a name in either case, or
            // the whole telephone exactly. Both branches have to change together.
            const bool match = (!entry.name.isEmpty() && TextMatch::containsUppered(entry.name, upperQuery))
                || (!entry.telephone.isEmpty() && entry.telephone == query);
            if (match)
                found = entry;
            return match;
        });
        return found;
    }

    PhoneLookup::eachLine(p, e, [&](const Byte *b, const Byte *end) {
        Fields f;
        if (!split(b, end, f))
            return false;
        if (!nameHolds(f.name, upperQuery) && !telephoneIs(f.tel, query))
            return false;
        found = {text(f.tel, TextCodec::Cp1251), text(f.name, TextCodec::Cp1251), text(f.address, TextCodec::Cp1251)};
        return true;
    });
    return found;
}

// The counterpart of split() for decoded text. Both must divide a line in the same way, or a
// directory would give other results in the other encoding.
PhoneEntry PhoneLookup::splitLine(QStringView line)
{
    const qsizetype c1 = line.indexOf(u',');
    if (c1 < 0)
        return {};
    PhoneEntry entry;
    entry.telephone = line.left(c1).toString();
    const qsizetype c2 = line.indexOf(u',', c1 + 1);
    if (c2 < 0) {
        entry.name = line.mid(c1 + 1).toString();
    } else {
        // The length leaves out both commas: in "12,Bakery,Main St" they stand at 2 and 9, which
        // gives 6 characters from position 3.
        entry.name = line.mid(c1 + 1, c2 - c1 - 1).toString();
        entry.address = line.mid(c2 + 1).toString();
    }
    return entry;
}

QList<int> PhoneLookup::streetsNamedIn(const CityData &doc, const QString &address)
{
    QList<int> streets;
    // The address is transliterated but the street names are not, so a name is found when it is
    // spelled as the transliteration writes it.
    const QString a = Transliteration::Transliterate(address).toUpper();
    if (a.isEmpty())
        return streets;
    QVarLengthArray<char16_t, 64> upper;
    for (int s = 1; s <= doc.Streets.upper(); ++s) {
        const QString &name = doc.Streets[s].name;
        if (name.isEmpty())
            continue;
        // Most names are ASCII: cased here without a copy. Any other letter
        // may change length when cased and goes through QString.
        upper.resize(name.size());
        bool ascii = true;
        // Stops at the first letter outside ASCII. `upper` is then incomplete, and the search
        // below does not use it.
        for (qsizetype i = 0; ascii && i < name.size(); ++i) {
            const char16_t c = name[i].unicode();
            ascii = c < 0x80;
            upper[i] = c >= u'a' && c <= u'z' ? char16_t(c - 0x20) : c;
        }
        // The name may stand anywhere in the address, inside a longer word too: "Oak" is found in
        // "OAKLEY 5". One address can therefore give several streets, listed in document order.
        const bool named = ascii ? QStringView(a).contains(QStringView(upper.constData(), upper.size()))
                                 : a.contains(name.toUpper());
        if (named)
            streets.append(s);
    }
    return streets;
}

void PhoneLookup::HighlightStreets(const QString &address)
{
    for (int s : streetsNamedIn(m_doc, address)) {
        const QString &name = m_doc.Streets[s].name;
        const QString key = name.toLower();
        // Several streets may share a name, and m_marked also remembers names from earlier
        // lookups, so a name already in it is not highlighted again.
        if (!m_marked.contains(key)) {
            m_marks.HighlightStreet(name, kHighlightColour);
            m_marked.insert(key);
        }
        // Outside the test above, so a street highlighted before is enlarged again on a new
        // lookup. A dot number of 0 means there is none to enlarge.
        const int d = StreetRules::MiddleDot(m_doc, name);
        if (d != 0 && m_doc.Matrix.has(d))
            m_marks.Enlarge(m_doc.Matrix[d].dx, m_doc.Matrix[d].dy);
    }
}

} // namespace moravel
