#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace moravel {

// The data file's code page: Windows-1251, or UTF-8 behind a byte-order mark
// when the document holds a character Windows-1251 has no byte for.
class TextCodec
{
public:
    enum Encoding { Cp1251, Utf8 };

    static bool hasUtf8Bom(const QByteArray &data);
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
