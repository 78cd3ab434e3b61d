// SPDX-License-Identifier: GPL-3.0-or-later
#include "textmatch.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace moravel {

namespace {

// A character's case in the one direction, or -1 when it lies outside the
// ranges whose casing is known to be one character for one: ASCII and the
// Cyrillic letters U+0400..U+045F.
inline int lowerOf(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? c + 0x20 : c;
    if (c >= 0x400 && c <= 0x45F) {
        if (c < 0x410)
            return c + 0x50;
        if (c < 0x430)
            return c + 0x20;
        return c;
    }
    return -1;
}

inline int upperOf(char16_t c)
{
    if (c < 0x80)
        return c >= u'a' && c <= u'z' ? c - 0x20 : c;
    if (c >= 0x400 && c <= 0x45F) {
        if (c >= 0x450)
            return c - 0x50;
        if (c >= 0x430)
            return c - 0x20;
        return c;
    }
    return -1;
}

// The one other character of the known ranges that cases to c (c itself
// when there is none).
inline char16_t otherOfLower(char16_t c)
{
    const int up = upperOf(c);
    return up < 0 ? c : char16_t(up);
}

inline char16_t otherOfUpper(char16_t c)
{
    const int low = lowerOf(c);
    return low < 0 ? c : char16_t(low);
}

// Whether one of the 8 characters at p may start a match: it is `a` or `b`
// (the needle's first character in either case) or lies outside the known
// ranges. Blocks without one are passed over whole.
inline bool blockMayStart(const char16_t *p, char16_t a, char16_t b)
{
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i first = _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(short(a))),
                                       _mm_cmpeq_epi16(v, _mm_set1_epi16(short(b))));
    // Unsigned comparisons through the signed ones: flip the top bit.
    const __m128i flip = _mm_set1_epi16(short(0x8000));
    const __m128i ascii = _mm_cmplt_epi16(_mm_xor_si128(v, flip), _mm_set1_epi16(short(0x8080)));
    const __m128i cyrillic = _mm_cmplt_epi16(_mm_xor_si128(_mm_sub_epi16(v, _mm_set1_epi16(0x400)), flip),
                                             _mm_set1_epi16(short(0x8060)));
    const __m128i unknown = _mm_andnot_si128(_mm_or_si128(ascii, cyrillic), _mm_set1_epi16(-1));
    return _mm_movemask_epi8(_mm_or_si128(first, unknown)) != 0;
#else
    for (int k = 0; k < 8; ++k) {
        const char16_t c = p[k];
        if (c == a || c == b || !(c < 0x80 || (c >= 0x400 && c <= 0x45F)))
            return true;
    }
    return false;
#endif
}

enum class Found { Yes, No, Unknown };

// Walks the field once, casing each character as it is compared. A match
// found before the first character outside the known ranges is a match of
// the fully cased field too, since casing is character by character.
template <int (*caseOf)(char16_t), char16_t (*otherOf)(char16_t)>
Found scan(QStringView field, QStringView needle)
{
    const qsizetype n = field.size();
    const qsizetype m = needle.size();
    if (m == 0)
        return Found::Yes;
    const char16_t *f = field.utf16();
    const char16_t *w = needle.utf16();
    const int first = w[0];
    const char16_t other = otherOf(w[0]);
    qsizetype i = 0;
    while (i < n) {
        if (n - i >= 8 && !blockMayStart(f + i, w[0], other)) {
            i += 8;
            continue;
        }
        const int c = caseOf(f[i]);
        if (c < 0)
            return Found::Unknown;
        if (c == first && n - i >= m) {
            qsizetype k = 1;
            while (k < m && caseOf(f[i + k]) == w[k])
                ++k;
            if (k == m)
                return Found::Yes;
        }
        ++i;
    }
    return Found::No;
}

} // namespace

bool TextMatch::containsLowered(QStringView field, QStringView loweredNeedle)
{
    // Lower-casing lengthens only U+0130, into "i" and a combining dot: a
    // shorter field can hold a needle without that dot only if it were
    // longer. Decided without reading the field's characters.
    switch (scan<lowerOf, otherOfLower>(field, loweredNeedle)) {
    case Found::Yes: return true;
    case Found::No: return false;
    case Found::Unknown: break;
    }
    return field.toString().toLower().contains(loweredNeedle);
}

bool TextMatch::equalsLowered(QStringView field, QStringView lowered)
{
    // Known characters keep their place when cased, so the first known one
    // that differs decides; a length that differs decides once every
    // character is known.
    const qsizetype n = field.size();
    const bool sameLength = n == lowered.size();
    for (qsizetype i = 0; i < n; ++i) {
        const int c = lowerOf(field[i].unicode());
        if (c < 0)
            return field.toString().toLower() == lowered;
        if (sameLength && c != lowered[i].unicode())
            return false;
    }
    return sameLength;
}

bool TextMatch::containsUppered(QStringView field, QStringView upperedNeedle)
{
    switch (scan<upperOf, otherOfUpper>(field, upperedNeedle)) {
    case Found::Yes: return true;
    case Found::No: return false;
    case Found::Unknown: break;
    }
    return field.toString().toUpper().contains(upperedNeedle);
}

} // namespace moravel
