// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <cstring>

namespace moravel {

class CityData;
class StreetMarks;

// One line of the phone directory.
struct PhoneEntry
{
    QString telephone;
    QString name;
    QString address;
    bool operator==(const PhoneEntry &) const = default;
};

// Which file a directory was read from, to know it again: its size, its
// time of change and its inode.
struct DirectoryStamp
{
    qint64 size = -1;
    qint64 changed = 0;
    quint64 inode = 0;
    bool operator==(const DirectoryStamp &) const = default;
};

// The phone directory beside the program (`msvcrt_.dll` in the application
// folder, a read-only text file of "telephone,name,address" lines) and the
// marking of an entry's streets on the map. The Find command asks it when
// no further object matches. The file is Windows-1251 whatever the system's
// code page (UTF-8 behind a byte-order mark); lines end in CR LF, LF or CR.
class PhoneLookup
{
public:
    // The street highlight of a found address: red 255, green 180, blue 180.
    static constexpr qint32 kHighlightColour = 255 | (180 << 8) | (180 << 16);

    PhoneLookup(const CityData &doc, StreetMarks &marks);

    static QString directoryFile(const QString &appFolder);
    // Another directory file than the application folder's; empty goes
    // back to that one.
    void setDirectoryFile(const QString &path) { m_directory = path; }
    // The file LookupPhone reads.
    QString directoryPath() const;

    // The first line of the application folder's directory whose non-empty
    // name, upper-cased, contains the upper-cased query, or whose non-empty
    // telephone equals the query; its streets are marked first. Three empty
    // texts when nothing matches or the file is missing or unreadable, or is
    // no regular file (a FIFO, a device, a folder), which is never opened.
    PhoneEntry LookupPhone(const QString &query);

    // The same search without marking, on any file or its bytes.
    static PhoneEntry findInFile(const QString &path, const QString &query);
    static PhoneEntry findIn(const QByteArray &bytes, const QString &query);
    // The bytes of a directory file as LookupPhone reads them: false, and
    // nothing read, when it is missing, unreadable or no regular file.
    static bool readDirectory(const QString &path, QByteArray *bytes, DirectoryStamp *stamp = nullptr);
    // Parts (offset, length) of a directory file read with the same rule,
    // for an index that keeps only where its lines lie: false, and nothing
    // read, when the file is no regular file any more or no longer the one
    // stamped (it is not the file indexed).
    static bool readDirectoryParts(const QString &path, const DirectoryStamp &stamp,
                                   const QList<QPair<qint64, qint64>> &parts, QList<QByteArray> *out);
    // A line's three fields: telephone up to the first comma, name up to
    // the second (or the end), address the rest, which may hold commas. A
    // line without a comma gives three empty fields.
    static PhoneEntry splitLine(QStringView line);
    // Calls `line(begin, end)` with each line of [p, e) until it returns
    // true. CR LF, LF and CR end a line; a last line needs no end. The
    // directory's lines as the lookup and the city search read them.
    template <class Char, class F>
    static void eachLine(const Char *p, const Char *e, F line)
    {
        while (p < e) {
            const auto *lf = static_cast<const Char *>(std::memchr(p, '\n', size_t(e - p)));
            const Char *end = lf ? lf : e;
            const auto *cr = static_cast<const Char *>(std::memchr(p, '\r', size_t(end - p)));
            const Char *next;
            if (cr) {
                next = cr + 1;
                if (next == lf)
                    ++next;
                end = cr;
            } else {
                next = lf ? lf + 1 : e;
            }
            if (line(p, end))
                return;
            p = next;
        }
    }

    // Marks every street named in the address and centres the map on each
    // in turn, so on the last one. A street whose name was marked since the
    // last rebuild of the map is not drawn again (not-xor would take it off),
    // but the map is still centred on it.
    void HighlightStreets(const QString &address);
    // Streets, in array order, whose non-empty upper-cased name occurs in
    // the upper-cased transliteration of the address.
    static QList<int> streetsNamedIn(const CityData &doc, const QString &address);
    // The map was rebuilt: every mark is gone.
    void forgetMarks() { m_marked.clear(); }

private:
    const CityData &m_doc;
    StreetMarks &m_marks;
    QString m_directory;  // empty: the application folder's
    QSet<QString> m_marked;  // lower-cased names, as FindStreet compares them
};

} // namespace moravel
