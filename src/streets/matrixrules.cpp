// SPDX-License-Identifier: GPL-3.0-or-later
#include "matrixrules.h"

#include "document/citydata.h"
#include "platform/platform.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace moravel {

// Carries out the edits of the dot matrix (add, link, delete, write back) and converts between
// text and numbers for them. An edit checks its dot numbers or the limit first and returns without
// a change if they fail; one that goes through ends in CommitChange with a description. Link slots
// hold dot numbers, 0 meaning free, and are counted from 1 while the array starts at 0, hence the
// `- 1` at each use. A dot with six links yields slot 6, so a further link replaces its sixth.
int MatrixRules::FreeLinkSlot(const MatrixDot &dot)
{
    for (int i = 0; i < 6; ++i)
        if (dot.r[i] == 0)
            return i + 1;
    return 6;
}

int MatrixRules::FreeLinkSlot(int d) const
{
    return m_doc.Matrix.has(d) ? FreeLinkSlot(m_doc.Matrix[d]) : 1;
}

namespace {

bool holds(const MatrixDot &dot, int n)
{
    for (const qint16 r : dot.r)
        if (r == n)
            return true;
    return false;
}

} // namespace

bool MatrixRules::LinkDots(int a, int b)
{
    if (a == b || !m_doc.Matrix.has(a) || !m_doc.Matrix.has(b))
        return false;
    MatrixDot &p = m_doc.Matrix[a];
    MatrixDot &q = m_doc.Matrix[b];
    // Dot a already names b: either b names a too and nothing is left to do, or just b's side is
    // filled in, without a second entry in a.
    if (holds(p, b)) {
        if (holds(q, a))
            return false;
        // Completing a one-sided link is a change like any other.
        q.r[FreeLinkSlot(q) - 1] = qint16(a);
        m_doc.CommitChange(QStringLiteral("Link Dots %1 and %2").arg(a).arg(b));
        return true;
    }
    p.r[FreeLinkSlot(p) - 1] = qint16(b);
    q.r[FreeLinkSlot(q) - 1] = qint16(a);
    m_doc.CommitChange(QStringLiteral("Link Dots %1 and %2").arg(a).arg(b));
    return true;
}

QString MatrixRules::limitMessage()
{
    return QStringLiteral("The matrix holds at most %1 dots.").arg(MaxDots);
}

// The new dot goes at the end, so its number is the old upper bound plus one. The limit is tested
// before anything is appended; 0 reports the refusal, as dots count from 1.
int MatrixRules::AddDot(double x, double y)
{
    const int n = m_doc.Matrix.upper() + 1;
    if (n > MaxDots) {
        m_platform.message(limitMessage(), Platform::Buttons::Ok, Platform::Icon::Exclamation);
        return 0;
    }
    MatrixDot dot;
    dot.dx = float(x);
    dot.dy = float(y);
    m_doc.Matrix.append(dot);
    m_doc.CommitChange(QStringLiteral("Add Dot %1").arg(n));
    return n;
}

// Where number n ends up once a dot is gone: with 3 deleted, 2 stays 2, 3 becomes 0 and 5 becomes
// 4.
int MatrixRules::renumbered(int n, int deleted)
{
    if (n == deleted)
        return 0;
    return n > deleted ? n - 1 : n;
}

// An unknown dot returns the default result and commits nothing. DeleteDotRecords makes the
// changes to the document, and its report supplies the street counts.
MatrixRules::Deleted MatrixRules::DeleteDot(int d)
{
    Deleted result;
    if (!m_doc.Matrix.has(d))
        return result;
    result.done = true;

    const DotDeletion done = m_doc.DeleteDotRecords(d);
    result.streetsChanged = done.streetsChanged;
    result.streetsRemoved = int(done.removedStreets.size());
    m_doc.CommitChange(QStringLiteral("Delete Dot %1").arg(d));
    return result;
}

// The range is tested on the rounded double, before the cast, so a huge number cannot wrap into a
// valid one. "2.5" gives 2 and "3.5" gives 4; 0 is accepted and empties a slot.
std::optional<qint16> MatrixRules::slotValue(const QString &row, int lastDot)
{
    bool ok = false;
    const double value = row.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // The nearest whole number, halves to even.
    const double whole = std::nearbyint(value);
    if (whole < 0 || whole > lastDot || whole > MaxDots)
        return std::nullopt;
    return qint16(whole);
}

// Rows past the sixth are ignored and missing rows leave their slots alone. A link row that
// slotValue rejects keeps the old link, while a photograph row is taken as it stands, even when
// empty.
bool MatrixRules::writeDot(int d, const QStringList &related, const QStringList &photos)
{
    if (!m_doc.Matrix.has(d))
        return false;
    const int last = m_doc.Matrix.upper();
    MatrixDot &dot = m_doc.Matrix[d];
    for (int i = 0; i < 6; ++i) {
        if (i < photos.size())
            dot.s[i] = photos.at(i);
        if (i < related.size())
            if (const std::optional<qint16> v = slotValue(related.at(i), last))
                dot.r[i] = *v;
    }
    m_doc.CommitChange(QStringLiteral("Change Dot %1").arg(d));
    return true;
}

// Reads the number at the start of the text and ignores what follows: "12.5abc" gives 12.5, "3e"
// gives 3 and "abc" gives 0.
double MatrixRules::leadingNumber(const QString &text)
{
    const int n = int(text.size());
    int i = 0;
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    const int start = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const auto digits = [&] {
        const int from = i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        return i - from;
    };
    // Counts digits and does not hold their value, so "0" passes the test below while "-" or "."
    // alone does not.
    int mantissa = digits();
    if (i < n && text[i] == u'.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return 0;
    int end = i;
    // An exponent counts only when digits follow it.
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        if (digits() > 0)
            end = i;
    }
    QString number = text.mid(start, end - start);
    if (number.endsWith(u'.'))
        number.chop(1);
    // Gives a bare fraction its leading zero behind any sign: "-.5" becomes "-0.5".
    if (number.startsWith(u'.') || number.startsWith(QLatin1String("-.")) || number.startsWith(QLatin1String("+.")))
        number.insert(number.indexOf(u'.'), u'0');
    bool ok = false;
    const double value = number.toDouble(&ok);
    // A number too large for a double, such as "1e999", fails the conversion and gives 0 as well.
    return ok ? value : 0;
}

QString MatrixRules::plainNumber(double value)
{
    if (value == 0)
        return QStringLiteral("0");  // no "-0"
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3. From 1e15 upwards
    // the text switches to exponent form.
    return QString::number(value, 'g', 15);
}

} // namespace moravel
