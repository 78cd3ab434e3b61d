// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <utility>

namespace moravel {

// The texts of the data file, each named by the element that holds it, and
// the one rule they share: a text is taken only when the writer and the
// reader bring it back exactly as it was given. Every dialog that stores a
// text asks here first and refuses it with refusal()'s message, so that no
// save loses part of a text without a word.
//
// What the rule knows is what the writer and the reader do: a value ends at
// the first "</element>" of its line and a line at the first CR or LF; an
// object's title and description have every "&" written as words; a type
// line is name=icon, split at the first "="; a street line is
// name[thickness]{dots}, split at the first "[" and "{". Any character that
// has no byte in the code page sends the whole file to UTF-8, so only a lone
// surrogate (half of a character) has no bytes at all.
//
// Not the rule's business: blanks alone in a field written only when set
// (it is left out and reads back empty, as a cleared field), and the rules
// that a record needs a title or a title must be free.
class TextFields
{
public:
    enum Field {
        CityTitle,
        TypeName,
        TypeIcon,
        ObjectTitle,
        ObjectTag,
        ObjectDescription,
        ObjectLink,
        ObjectContacts,
        ObjectThumbnail,
        ObjectImage,
        UnitTitle,
        UnitSection,
        UnitTelephones,
        UnitEmails,
        UnitFaxes,
        DotPhoto1,
        DotPhoto2,
        DotPhoto3,
        DotPhoto4,
        DotPhoto5,
        DotPhoto6,
        StreetName,
        RegionTitle,
        RouteTitle,
        RouteDescription,
        EventTitle,
        EventDescription,
        EventFocalPoint,
        EventPlace,
    };
    static constexpr int FieldCount = EventPlace + 1;

    // The most UTF-16 units a text may hold: what a line box takes. The
    // reader's longest line must leave room for it (three bytes a unit in
    // UTF-8) with its markup.
    static constexpr qsizetype Longest = 32767;

    enum class Problem {
        None,
        LineBreak,        // CR or LF: the line ends there
        ClosingTag,       // the element's own closing tag: the value ends there
        Delimiter,        // a character the field's line is split or rewritten at
        BrokenCharacter,  // a lone surrogate: no encoding has bytes for it
        TooLong,
    };
    struct Check
    {
        Problem problem = Problem::None;
        qsizetype at = -1;  // where in the text
        bool ok() const { return problem == Problem::None; }
    };

    // The element whose value holds the field, as the writer spells it.
    static QLatin1String element(Field field);
    // The field as the user knows it, starting a sentence: "An event title".
    static QString name(Field field);

    static Check check(Field field, QStringView text);
    // Empty when the text reads back as it is; else why not, naming the
    // field.
    static QString refusal(Field field, QStringView text);
    static QString message(Field field, QStringView text, const Check &check);
    // The refusal of the first of a dialog's texts that has one, in the
    // order given (the order of its boxes); empty when all read back.
    static QString firstRefusal(std::initializer_list<std::pair<Field, QStringView>> texts);
};

} // namespace moravel
