// SPDX-License-Identifier: GPL-3.0-or-later
#include "searchfold.h"

#include "objects/transliteration.h"

#include <QChar>

#include <algorithm>

namespace moravel {

namespace {

void appendUtf8(char32_t c, QByteArray &out)
{
    if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
    }
    out += char(0x80 | (c & 0x3F));
}

} // namespace

void SearchFold::append(QStringView text, QByteArray &out)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            // Control characters part words like blanks; the index's field
            // ends are zero bytes no text can hold.
            out += c < 0x20 ? ' ' : (c >= u'A' && c <= u'Z' ? char(c + 0x20) : char(c));
            continue;
        }
        char32_t code = c;
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode()))
            code = QChar::surrogateToUcs4(c, text[++i].unicode());
        code = QChar::toLower(code);
        if (code == 0x044C)  // the soft sign has no Latin letter
            continue;
        if (code <= 0xFFFF) {
            if (const char *latin = Transliteration::latinOf(char16_t(code))) {
                out += latin;
                continue;
            }
        }
        appendUtf8(code, out);
    }
}

QByteArray SearchFold::fold(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    append(text, out);
    return out;
}

QList<QByteArray> SearchFold::words(QStringView query)
{
    QList<QByteArray> out;
    for (QByteArray &w : fold(query).split(' '))
        if (!w.isEmpty() && !out.contains(w))
            out.append(std::move(w));
    // The longest word has the fewest matches: it picks the candidates.
    std::stable_sort(out.begin(), out.end(), [](const QByteArray &a, const QByteArray &b) { return a.size() > b.size(); });
    return out;
}

} // namespace moravel
