// SPDX-License-Identifier: GPL-3.0-or-later
#include "textfields.h"

#include <QStringList>

#include <iterator>

namespace moravel {

namespace {

// Decides whether a text would come back unchanged from the data file, and words the refusal when
// it would not. A constant table, indexed by the field's enum value, gives the element, the
// wording for messages and the delimiter characters. check() scans a text against its row and
// returns one problem with its position, which message() turns into a sentence. refusal() joins
// the two, and firstRefusal() runs it over several texts.
struct FieldInfo
{
    const char *element;
    const char *name;
    // Characters at which the writer rewrites the value or the reader splits
    // its line, besides the closing tag.
    const char16_t *delimiters;
};

// In the order of TextFields::Field.
constexpr FieldInfo kFields[] = {
    {"CityTitle", "The city title", u""},
    // name=icon, taken apart at the first "=".
    {"ObjectType", "A type name", u"="},
    {"ObjectType", "An icon file name", u""},
    // "&" is written as " and " in a title and as "and" in a description.
    {"text", "An object title", u"&"},
    {"tag", "An object's tag", u""},
    {"desc", "An object description", u"&"},
    {"html", "A related URL or file", u""},
    {"tel", "An object's contacts", u""},
    {"thum", "A thumbnail name", u""},
    {"images", "An image name", u""},
    {"u_title", "A unit title", u""},
    {"u_appt", "A unit's section", u""},
    {"u_tel", "A unit's telephones", u""},
    {"u_email", "A unit's e-mails", u""},
    {"u_fax", "A unit's faxes", u""},
    {"s1", "A street photograph name", u""},
    {"s2", "A street photograph name", u""},
    {"s3", "A street photograph name", u""},
    {"s4", "A street photograph name", u""},
    {"s5", "A street photograph name", u""},
    {"s6", "A street photograph name", u""},
    // name[thickness]{dots}: the first "[" and the first "{" end the name.
    {"street", "A street name", u"[{"},
    {"rTitle", "A region title", u""},
    {"RouteTitle", "A route title", u""},
    {"RouteDescription", "A route description", u""},
    {"e_title", "An event title", u""},
    {"e_description", "An event description", u""},
    {"e_focalpoint", "An event's focal point", u""},
    {"e_place", "An event place", u""},
};
// Only the number of rows is checked, not their order: two swapped rows still compile, and each
// field then gets the other's element and delimiters.
static_assert(std::size(kFields) == TextFields::FieldCount, "one entry per field");

const FieldInfo &info(TextFields::Field field)
{
    // There is no range check, so FieldCount itself must not be passed.
    return kFields[field];
}

QString closingTag(TextFields::Field field)
{
    return QLatin1String("</") + TextFields::element(field) + QLatin1Char('>');
}

// Everything the field cannot hold, as the message lists it:
// "[", "{" or "</street>".
QString forbidden(TextFields::Field field)
{
    QStringList parts;
    for (const char16_t *d = info(field).delimiters; *d; ++d)
        parts << QLatin1Char('"') + QChar(*d) + QLatin1Char('"');
    parts << QLatin1Char('"') + closingTag(field) + QLatin1Char('"');
    const QString last = parts.takeLast();
    // The closing tag was added last and is taken off again, so a field without delimiters names
    // the tag alone, with no "or".
    return parts.isEmpty() ? last : parts.join(QLatin1String(", ")) + QLatin1String(" or ") + last;
}

} // namespace

QLatin1String TextFields::element(Field field)
{
    return QLatin1String(info(field).element);
}

QString TextFields::name(Field field)
{
    return QString::fromLatin1(info(field).name);
}

TextFields::Check TextFields::check(Field field, QStringView text)
{
    // Starts as Problem::None at -1, which is what a text that passes every test returns.
    Check c;
    auto found = [&](Problem p, qsizetype at) {
        c.problem = p;
        c.at = at;
        return c;
    };
    const QStringView delimiters(info(field).delimiters);
    bool tagged = false;  // a "<" is where a closing tag could start
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        // Remembers whether the closing tag can occur at all; without a "<" the tag is neither
        // built nor searched for.
        tagged = tagged || ch == u'<';
        if (ch == u'\r' || ch == u'\n')
            return found(Problem::LineBreak, i);
        // A proper pair is one character and both halves are stepped over, one here and one by the
        // loop. A high half at the very end fails the bound test and falls through to the
        // surrogate test below.
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (ch.isSurrogate())
            return found(Problem::BrokenCharacter, i);
        if (delimiters.contains(ch))
            return found(Problem::Delimiter, i);
    }
    // Compared as the reader does: case counts.
    const qsizetype tag = tagged ? text.indexOf(closingTag(field)) : -1;
    // Tested after the whole scan, so a line break or delimiter is reported even when it stands
    // behind a closing tag.
    if (tag >= 0)
        return found(Problem::ClosingTag, tag);
    // Exactly 32767 units pass; with 32768 the position is 32767, the first unit too many. A
    // surrogate pair counts as two.
    if (text.size() > Longest)
        return found(Problem::TooLong, Longest);
    return c;
}

QString TextFields::message(Field field, QStringView text, const Check &check)
{
    const QString who = name(field);
    switch (check.problem) {
    case Problem::None:
        return QString();
    case Problem::LineBreak:
        return QStringLiteral("%1 cannot hold a line break.").arg(who);
    case Problem::ClosingTag:
    case Problem::Delimiter:
        return QStringLiteral("%1 cannot hold %2.").arg(who, forbidden(field));
    case Problem::BrokenCharacter:
        // check.at indexes text, so this must be the same text that check() was given.
        return QStringLiteral("%1 cannot hold U+%2, half of a character.")
            .arg(who, QString::number(text[check.at].unicode(), 16).toUpper());
    case Problem::TooLong:
        return QStringLiteral("%1 cannot be longer than %2 characters.").arg(who).arg(Longest);
    }
    return QString();
}

QString TextFields::refusal(Field field, QStringView text)
{
    const Check c = check(field, text);
    return c.ok() ? QString() : message(field, text, c);
}

// The views own nothing: the strings behind them must live until the call returns.
QString TextFields::firstRefusal(std::initializer_list<std::pair<Field, QStringView>> texts)
{
    for (const auto &[field, text] : texts)
        if (QString why = refusal(field, text); !why.isEmpty())
            return why;
    return QString();
}

} // namespace moravel
