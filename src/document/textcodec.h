// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace moravel {

// The data file's code page: Windows-1251, or UTF-8 behind a byte-order mark
// when the document holds a character Windows-1251 has no byte for. The
// reader also takes UTF-16 and UTF-32; and file names, which are bytes, pass
// through here on their way to and from QString.
class TextCodec
{
public:
    enum Encoding { Cp1251, Utf8 };

    static bool hasUtf8Bom(const QByteArray &data);

    // How the bytes of a file hold its text, told by its byte-order mark or,
    // for UTF-16 and UTF-32 without one, by the NUL bytes around its first
    // (ASCII) characters. Other files are read in the code page.
    enum class Form { CodePage, Utf8Bom, Utf16LE, Utf16BE, Utf32LE, Utf32BE };
    static Form detectForm(const char *data, qsizetype size, qsizetype *markSize);
    // UTF-16 or UTF-32 as UTF-8. A code unit that is no character becomes
    // the byte 0xFF, which UTF-8 never holds, so its line is refused.
    static QByteArray wideToUtf8(const char *data, qsizetype size, Form form);
    static bool isValidUtf8(const char *data, qsizetype size);

    // File names are bytes. A byte that is not part of UTF-8 is held as the
    // lone surrogate U+DC80..U+DCFF and written back as that byte, so any
    // name given on a command line survives the trip through QString.
    static QString decodeFileName(const QByteArray &native);
    static QByteArray encodeFileName(QStringView name);

    static QString decode(const char *data, qsizetype size, Encoding encoding);
    // Appends the Windows-1251 bytes of text; returns false (and appends '?'
    // for each such character) when a character has no byte.
    static bool appendCp1251(QByteArray &out, QStringView text);
    // Writes text.size() bytes at dst; false when some character had no byte.
    static bool encodeCp1251(QStringView text, char *dst);
    static QByteArray encodeCp1251(QStringView text, bool *ok = nullptr);
    static bool canEncodeCp1251(QStringView text);
};

} // namespace moravel
