// SPDX-License-Identifier: GPL-3.0-or-later
// The line grammar and the number conversions of the data file.
#include "document/fileformat.h"

#include <QTest>

#include <cmath>

using namespace moravel;
using namespace moravel::fileformat;

// Feeds short texts and edge values from tables to the parsing and formatting functions of the
// data file and compares each result exactly as listed. Lines are first split into tag and value
// or key and value; number texts become doubles, which are then narrowed to 16 or 32 bits with an
// error code in place of wrapping. Further tables cover the stricter locale numbers, the texts
// written back, and the street notation that combines several of these rules. The slots share no
// state. The declaration here lets the error code serve as a table column.
Q_DECLARE_METATYPE(moravel::fileformat::ConvertError)

class TestFileFormat : public QObject
{
    Q_OBJECT
private slots:
    void tagAndValue_data();
    void tagAndValue();
    void optionKeyAndValue_data();
    void optionKeyAndValue();
    void number_data();
    void number();
    void plainWholeNumbers_data();
    void plainWholeNumbers();
    void int16_data();
    void int16();
    void int32Range();
    void localeNumberAndFlag_data();
    void localeNumberAndFlag();
    void dayCountText_data();
    void dayCountText();
    void writtenNumbers();
    void parseStreet_data();
    void parseStreet();
};

// The tag is the text between the first < and the next >. The value runs from there to the first
// closing tag of exactly that name; without one, the value is the whole line with its leading
// blanks.
void TestFileFormat::tagAndValue_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << "        <objx>412</objx>" << "objx" << "412";
    QTest::newRow("case kept") << "<OBJX>12</OBJX>" << "OBJX" << "12";
    // Tag names are compared with case, so </text> does not close <Text> and the whole line comes
    // back.
    QTest::newRow("closing differs in case") << "    <Text>Mill</text>" << "Text" << "    <Text>Mill</text>";
    QTest::newRow("blanks kept") << "<tel> 55-01 </tel>" << "tel" << " 55-01 ";
    QTest::newRow("second element ignored") << "<a>1</a><b>2</b>" << "a" << "1";
    QTest::newRow("empty value") << "<text></text>" << "text" << "";
    QTest::newRow("no closing tag") << "<text>Mill" << "text" << "<text>Mill";
    QTest::newRow("no tag at all") << "just words" << "just words" << "just words";
    // Without a complete tag, both functions return the whole line.
    QTest::newRow("no > after <") << "a <b" << "a <b" << "a <b";
    QTest::newRow("first closing tag wins") << "<x>1</x>2</x>" << "x" << "1";
    // </xy> is not </x>, so the search goes on and the value becomes 1</xy>2.
    QTest::newRow("closing tag name longer") << "<x>1</xy>2</x>" << "x" << "1</xy>2";
    QTest::newRow("container line") << "    <object>" << "object" << "    <object>";
    // The slash stays in the tag, which keeps a closing line distinct from its opening line.
    QTest::newRow("closing line") << "</Region>" << "/Region" << "</Region>";
}

void TestFileFormat::tagAndValue()
{
    QFETCH(QString, line);
    QFETCH(QString, tag);
    QFETCH(QString, value);
    QCOMPARE(TagOf(line).toString(), tag);
    QCOMPARE(ValueOf(line).toString(), value);
}

// The split is at the first equals sign. Without one the whole text is the key and the value is
// empty, so lonely and key= give equal values. Blanks and case are kept.
void TestFileFormat::optionKeyAndValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("pair") << "p_grid=1" << "p_grid" << "1";
    QTest::newRow("second = is value") << "a=b=c" << "a" << "b=c";
    QTest::newRow("no =") << "lonely" << "lonely" << "";
    QTest::newRow("= first") << "=x" << "" << "x";
    QTest::newRow("= last") << "key=" << "key" << "";
    QTest::newRow("blanks kept") << " P_GRID =1" << " P_GRID " << "1";
}

void TestFileFormat::optionKeyAndValue()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QCOMPARE(OptionKey(text).toString(), key);
    QCOMPARE(OptionValue(text).toString(), value);
}

// Reading takes the longest leading part that forms a number and ignores the rest; text with no
// such part gives 0 and no error.
void TestFileFormat::number_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("whole") << "412" << 412.0;
    QTest::newRow("negative") << "-7" << -7.0;
    QTest::newRow("fraction") << "18.5" << 18.5;
    QTest::newRow("leading blanks") << "  3" << 3.0;
    QTest::newRow("leading part only") << "12abc" << 12.0;
    QTest::newRow("comma stops") << "1,5" << 1.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("words") << "abc" << 0.0;
    QTest::newRow("point only") << "." << 0.0;
    QTest::newRow("leading point") << ".25" << 0.25;
    QTest::newRow("exponent") << "1.5e3" << 1500.0;
    // An exponent letter without digits is not part of the number, so 2e reads as 2.
    QTest::newRow("dangling exponent") << "2e" << 2.0;
    QTest::newRow("day count") << "36894.5" << 36894.5;
    // Read whole, however long.
    QTest::newRow("200 zeros then 5") << QString(200, u'0') + u'5' << 5.0;
    // A 1 followed by 199 zeros, which is 1e199.
    QTest::newRow("200 digits") << u'1' + QString(199, u'0') << 1e199;
    // 150 zeros after the point put the 1 in decimal place 151.
    QTest::newRow("long fraction") << QStringLiteral("0.") + QString(150, u'0') + u'1' << 1e-151;
    // Zeros in front of the exponent do not count, so this is 1e2.
    QTest::newRow("long exponent") << QStringLiteral("1e") + QString(200, u'0') + u'2' << 100.0;
    // Below the smallest double the result is 0, while above the largest it is infinity with the
    // sign kept, as in the next row.
    QTest::newRow("too small is 0") << "1e-400" << 0.0;
    QTest::newRow("too large") << "-1e400" << -HUGE_VAL;
}

void TestFileFormat::number()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    // Qualified because inside the class the plain name would find the test slot.
    QCOMPARE(fileformat::number(text), expected);
}

// Whole numbers as the writer writes them are read on a shorter path; at
// its edges every value must read as before, as text and as bytes, and as
// a 16- and a 32-bit field.
void TestFileFormat::plainWholeNumbers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("negative");  // the value's sign, for 0 too
    QTest::addColumn<ConvertError>("error16");
    QTest::addColumn<int>("value16");
    QTest::addColumn<ConvertError>("error32");
    QTest::addColumn<int>("value32");
    // Rows marked over carry 0 as a filler: the test does not compare it, since a failed
    // conversion must leave the output alone.
    const ConvertError ok = ConvertError::None, over = ConvertError::OutOfRange;
    QTest::newRow("plain") << QByteArray("412") << 412.0 << false << ok << 412 << ok << 412;
    QTest::newRow("leading zeros") << QByteArray("007") << 7.0 << false << ok << 7 << ok << 7;
    // Minus zero equals zero when compared, so the sign column is what shows that the minus was
    // kept.
    QTest::newRow("minus zero") << QByteArray("-0") << 0.0 << true << ok << 0 << ok << 0;
    QTest::newRow("plus") << QByteArray("+12") << 12.0 << false << ok << 12 << ok << 12;
    // Blank, tab, carriage return and line feed may come before the number. The vertical tab below
    // may not, and ends the reading at once with 0.
    QTest::newRow("blanks before") << QByteArray(" \t\r\n42") << 42.0 << false << ok << 42 << ok << 42;
    QTest::newRow("blank after") << QByteArray("42 ") << 42.0 << false << ok << 42 << ok << 42;
    QTest::newRow("vertical tab is no blank") << QByteArray("\v5") << 0.0 << false << ok << 0 << ok << 0;
    QTest::newRow("point after") << QByteArray("1.") << 1.0 << false << ok << 1 << ok << 1;
    // A half goes to the even neighbour, so 2.5 becomes 2 in both integer widths.
    QTest::newRow("half") << QByteArray("2.5") << 2.5 << false << ok << 2 << ok << 2;
    QTest::newRow("exponent") << QByteArray("12e2") << 1200.0 << false << ok << 1200 << ok << 1200;
    // D is accepted as an exponent letter like E: 12D1 is 12 times 10.
    QTest::newRow("d exponent") << QByteArray("12D1") << 120.0 << false << ok << 120 << ok << 120;
    QTest::newRow("dangling exponent") << QByteArray("12E") << 12.0 << false << ok << 12 << ok << 12;
    // A sign without digits is no number, so the result is plain 0 and not minus zero.
    QTest::newRow("sign alone") << QByteArray("-") << 0.0 << false << ok << 0 << ok << 0;
    QTest::newRow("two signs") << QByteArray("--5") << 0.0 << false << ok << 0 << ok << 0;
    QTest::newRow("plus minus") << QByteArray("+-5") << 0.0 << false << ok << 0 << ok << 0;
    QTest::newRow("blank after the sign") << QByteArray("- 5") << 0.0 << false << ok << 0 << ok << 0;
    QTest::newRow("minus after") << QByteArray("5-3") << 5.0 << false << ok << 5 << ok << 5;
    QTest::newRow("comma after") << QByteArray("7,5") << 7.0 << false << ok << 7 << ok << 7;
    // The leading 0 is read and the x stops it; there is no hexadecimal form.
    QTest::newRow("hexadecimal") << QByteArray("0x1F") << 0.0 << false << ok << 0 << ok << 0;
    QTest::newRow("empty") << QByteArray("") << 0.0 << false << ok << 0 << ok << 0;
    QTest::newRow("16-bit top") << QByteArray("32767") << 32767.0 << false << ok << 32767 << ok << 32767;
    QTest::newRow("16-bit over") << QByteArray("32768") << 32768.0 << false << over << 0 << ok << 32768;
    QTest::newRow("16-bit bottom") << QByteArray("-32768") << -32768.0 << true << ok << -32768 << ok << -32768;
    QTest::newRow("16-bit under") << QByteArray("-32769") << -32769.0 << true << over << 0 << ok << -32769;
    // The tie between 32767 and 32768 goes to the even 32768, which is too large for 16 bits but
    // fits in 32.
    QTest::newRow("rounds to 16-bit over") << QByteArray("32767.5") << 32767.5 << false << over << 0 << ok << 32768;
    QTest::newRow("32-bit top") << QByteArray("2147483647") << 2147483647.0 << false << over << 0 << ok << 2147483647;
    QTest::newRow("32-bit over") << QByteArray("2147483648") << 2147483648.0 << false << over << 0 << over << 0;
    // The lowest value is written as a subtraction because 2147483648 by itself does not fit an
    // int.
    QTest::newRow("32-bit bottom") << QByteArray("-2147483648") << -2147483648.0 << true << over << 0 << ok
                                   << int(-2147483647 - 1);
    QTest::newRow("32-bit under") << QByteArray("-2147483649") << -2147483649.0 << true << over << 0 << over << 0;
    // Whole numbers of up to 15 digits lie below 2^53, so a double holds each of them exactly.
    QTest::newRow("15 digits") << QByteArray("999999999999999") << 999999999999999.0 << false << over << 0 << over << 0;
    // 2^53 + 1 is no double: it reads as the even neighbour.
    QTest::newRow("16 digits") << QByteArray("9007199254740993") << 9007199254740992.0 << false << over << 0 << over << 0;
    // More than 15 characters but a value of 12: leading zeros must not make the number count as
    // long.
    QTest::newRow("zeros past 15 digits") << QByteArray("0000000000000000012") << 12.0 << false << ok << 12 << ok << 12;
    QTest::newRow("20 digits") << QByteArray("99999999999999999999") << 1e20 << false << over << 0 << over << 0;
    // Becomes infinity as a double, which both conversions must refuse.
    QTest::newRow("too large") << QByteArray("1e400") << HUGE_VAL << false << over << 0 << over << 0;
}

void TestFileFormat::plainWholeNumbers()
{
    QFETCH(QByteArray, text);
    QFETCH(double, value);
    QFETCH(bool, negative);
    QFETCH(ConvertError, error16);
    QFETCH(int, value16);
    QFETCH(ConvertError, error32);
    QFETCH(int, value32);
    // The byte form and the text form must agree on each row, including the sign.
    const double fromBytes = fileformat::number(text.constData(), text.size());
    const double fromText = fileformat::number(QString::fromLatin1(text));
    QCOMPARE(fromBytes, value);
    QCOMPARE(fromText, value);
    // signbit tells -0.0 from 0.0, which the comparison above treats as equal.
    QCOMPARE(bool(std::signbit(fromBytes)), negative);
    QCOMPARE(bool(std::signbit(fromText)), negative);
    // No row expects -99, so finding it afterwards proves that a failed conversion did not write
    // to the output.
    qint16 out16 = -99;
    QCOMPARE(int16Of(text.constData(), text.size(), &out16), error16);
    QCOMPARE(int(out16), error16 == ConvertError::None ? value16 : -99);
    qint32 out32 = -99;
    QCOMPARE(int32Of(text.constData(), text.size(), &out32), error32);
    QCOMPARE(int(out32), error32 == ConvertError::None ? value32 : -99);
}

// Rounding comes first and the range check after it: 32767.4 becomes 32767 and passes, while
// 32767.5 becomes 32768 and fails.
void TestFileFormat::int16_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<ConvertError>("error");
    QTest::addColumn<int>("expected");
    QTest::newRow("half to even down") << 2.5 << ConvertError::None << 2;
    // 3.5 goes up to 4 and 2.5 down to 2: ties go to the even number, not away from zero.
    QTest::newRow("half to even up") << 3.5 << ConvertError::None << 4;
    QTest::newRow("negative half") << -2.5 << ConvertError::None << -2;
    QTest::newRow("nearest") << 2.6 << ConvertError::None << 3;
    QTest::newRow("top") << 32767.0 << ConvertError::None << 32767;
    QTest::newRow("rounds to top") << 32767.4 << ConvertError::None << 32767;
    QTest::newRow("rounds past top") << 32767.5 << ConvertError::OutOfRange << 0;
    QTest::newRow("bottom") << -32768.0 << ConvertError::None << -32768;
    QTest::newRow("below bottom") << -32769.0 << ConvertError::OutOfRange << 0;
    QTest::newRow("huge") << 1e300 << ConvertError::OutOfRange << 0;
}

void TestFileFormat::int16()
{
    QFETCH(double, value);
    QFETCH(ConvertError, error);
    QFETCH(int, expected);
    qint16 out = 0;
    QCOMPARE(toInt16(value, &out), error);
    // The expected value counts only on success; the rows out of range carry 0 as a filler.
    if (error == ConvertError::None)
        QCOMPARE(int(out), expected);
}

void TestFileFormat::int32Range()
{
    qint32 out = 0;
    QCOMPARE(toInt32(2147483647.0, &out), ConvertError::None);
    QCOMPARE(out, 2147483647);
    // The tie rounds to the even 2147483648, one above the top.
    QCOMPARE(toInt32(2147483647.5, &out), ConvertError::OutOfRange);
    QCOMPARE(toInt32(-2147483648.0, &out), ConvertError::None);
    QCOMPARE(out, -2147483647 - 1);
    // out still holds the lowest value from the step before, so reading 0 afterwards shows that it
    // was written.
    QCOMPARE(toInt32(0.5, &out), ConvertError::None);
    QCOMPARE(out, 0);
    float f = 0;
    // The largest single is about 3.4e38, so 1e39 must be reported and not turned into infinity.
    QCOMPARE(toSingle(1e39, &f), ConvertError::OutOfRange);
    // -12.25 has an exact binary form, so the comparison depends on no rounding.
    QCOMPARE(toSingle(-12.25, &f), ConvertError::None);
    QCOMPARE(f, -12.25f);
}

// Unlike number(), the whole text must be a number here, apart from blanks around it: 12abc is a
// mismatch and not 12. A flag also accepts true and false in any case, and otherwise a number that
// is not zero means true.
void TestFileFormat::localeNumberAndFlag_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<ConvertError>("numberError");
    QTest::addColumn<double>("numberValue");
    QTest::addColumn<ConvertError>("flagError");
    QTest::addColumn<bool>("flag");
    QTest::newRow("one") << "1" << ConvertError::None << 1.0 << ConvertError::None << true;
    QTest::newRow("zero") << "0" << ConvertError::None << 0.0 << ConvertError::None << false;
    QTest::newRow("minus one") << "-1" << ConvertError::None << -1.0 << ConvertError::None << true;
    QTest::newRow("blanks around") << " 412 " << ConvertError::None << 412.0 << ConvertError::None << true;
    // The flag is taken from the number before any rounding; rounded first, 0.5 would become 0 and
    // read as false.
    QTest::newRow("fraction") << "0.5" << ConvertError::None << 0.5 << ConvertError::None << true;
    QTest::newRow("True") << "True" << ConvertError::TypeMismatch << 0.0 << ConvertError::None << true;
    QTest::newRow("false any case") << "fALSE" << ConvertError::TypeMismatch << 0.0 << ConvertError::None << false;
    QTest::newRow("empty") << "" << ConvertError::TypeMismatch << 0.0 << ConvertError::TypeMismatch << false;
    QTest::newRow("word") << "yes" << ConvertError::TypeMismatch << 0.0 << ConvertError::TypeMismatch << false;
    QTest::newRow("trailing junk") << "12abc" << ConvertError::TypeMismatch << 0.0 << ConvertError::TypeMismatch << false;
    // A number that is too large is told apart from text that is no number, for the flag as well.
    QTest::newRow("overflow") << "1e999" << ConvertError::OutOfRange << 0.0 << ConvertError::OutOfRange << false;
}

void TestFileFormat::localeNumberAndFlag()
{
    QFETCH(QString, text);
    QFETCH(ConvertError, numberError);
    QFETCH(double, numberValue);
    QFETCH(ConvertError, flagError);
    QFETCH(bool, flag);
    // Compared only after a success; a failing row says nothing about what is left in v.
    double v = -99;
    QCOMPARE(localeNumber(text, &v), numberError);
    if (numberError == ConvertError::None)
        QCOMPARE(v, numberValue);
    bool b = false;
    QCOMPARE(flagValue(text, &b), flagError);
    if (flagError == ConvertError::None)
        QCOMPARE(b, flag);
}

// The decimal point is written even when no digits follow it, and trailing zeros are dropped, so
// midnight is 36894. with a bare point.
void TestFileFormat::dayCountText_data()
{
    QTest::addColumn<double>("day");
    QTest::addColumn<QString>("text");
    QTest::newRow("noon") << 36894.5 << "36894.5";
    QTest::newRow("midnight") << 36894.0 << "36894.";
    // 6.25 / 24 is 0.26041666..., rounded to ten decimals: 15 significant digits in all.
    QTest::newRow("quarter past six") << 36894.0 + 6.25 / 24 << "36894.2604166667";
    // Eleven nines need more than 15 digits, so the value rounds up to the next whole day and its
    // zeros disappear.
    QTest::newRow("rounds up to next day") << 36894.99999999999 << "36895.";
    QTest::newRow("epoch") << 0.0 << "0.";
    QTest::newRow("before the epoch") << -1.5 << "-1.5";
}

// The round trip compares texts and not day counts, because the written form may have lost digits:
// 36894.99999999999 comes back as 36895.
void TestFileFormat::dayCountText()
{
    QFETCH(double, day);
    QFETCH(QString, text);
    QCOMPARE(fileformat::dayCountText(day), text);
    // What is written reads back to the same text.
    QCOMPARE(fileformat::dayCountText(fileformat::number(text)), text);
}

void TestFileFormat::writtenNumbers()
{
    // Rounds down and does not cut towards zero, as the next line shows with -0.5 becoming -1.
    QCOMPARE(wholeText(412.9), QStringLiteral("412"));
    QCOMPARE(wholeText(-0.5), QStringLiteral("-1"));
    // The sign of a negative zero must not appear in the text.
    QCOMPARE(wholeText(-0.0), QStringLiteral("0"));
    // Larger than a 64-bit integer can hold, so the digits cannot come from a conversion to one.
    QCOMPARE(wholeText(1e20), QStringLiteral("100000000000000000000"));
    QCOMPARE(realText(1.5), QStringLiteral("1.5"));
    QCOMPARE(realText(2), QStringLiteral("2"));
    // The single nearest to 18.3 is about 18.2999992; the text must be the short form and not the
    // digits of that value as a double.
    QCOMPARE(singleText(18.3f), QStringLiteral("18.3"));
    QCOMPARE(singleText(0.001f), QStringLiteral("0.001"));
    // Plain digits, with no exponent for a large value.
    QCOMPARE(singleText(1e10f), QStringLiteral("10000000000"));
}

// The form is name[thickness]{dot,dot,...}, and both the brackets and the braces may be missing.
// Failing rows carry fillers, since the test stops after the failure itself.
void TestFileFormat::parseStreet_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("thickness");
    QTest::addColumn<QList<int>>("dots");
    QTest::addColumn<bool>("failed");
    QTest::newRow("full") << "Garden Street[2]{1,2}" << "Garden Street" << 2 << QList<int>{1, 2} << false;
    // Empty braces give a single dot 0, unlike a text without braces, which gives no dots at all.
    QTest::newRow("no thickness") << "Ring{}" << "Ring" << 0 << QList<int>{0} << false;
    QTest::newRow("blanks in list") << "Long[1]{ 3 , 4 ,5 }" << "Long" << 1 << QList<int>{3, 4, 5} << false;
    QTest::newRow("no braces") << "Nowhere[3]" << "Nowhere" << 3 << QList<int>{} << false;
    // With neither bracket nor brace, nothing marks the end of the name, so the name is empty and
    // not plain.
    QTest::newRow("nothing") << "plain" << "" << 0 << QList<int>{} << false;
    // A leading zero leaves the list empty and keeps 5 and 6 out as well.
    QTest::newRow("zero blocks the rest") << "Z[0]{0,5,6}" << "Z" << 0 << QList<int>{} << false;
    // A negative number that ends the list is kept, and in the row that starts with -3 it is kept
    // while the dots after it are dropped.
    QTest::newRow("trailing negative kept") << "N[0]{4,-3}" << "N" << 0 << QList<int>{4, -3} << false;
    QTest::newRow("missing ]") << "Broken[2{1,2}" << "" << 0 << QList<int>{} << true;
    // Dot numbers must fit 16 bits, and 40000 is above 32767.
    QTest::newRow("dot out of range") << "Far[1]{40000}" << "" << 0 << QList<int>{} << true;
    // The first empty entry ends the list, so 6 is not taken although it is a valid number.
    QTest::newRow("empty entries after a dot") << "E[0]{5,,,6}" << "E" << 0 << QList<int>{5} << false;
    QTest::newRow("negative blocks the rest") << "M[0]{-3,4,5}" << "M" << 0 << QList<int>{-3} << false;
    QTest::newRow("long dot number") << QStringLiteral("L[1]{") + QString(200, u'0') + QStringLiteral("5,7}") << "L" << 1 << QList<int>{5, 7} << false;
    // Very long input must still give a plain result: the zeros make one number 0, and the empty
    // entries after it add nothing.
    QTest::newRow("zeros then commas") << QStringLiteral("x{") + QString(5000, u'0') + QString(5000, u',') + u'}' << "x" << 0 << QList<int>{} << false;
    QTest::newRow("zeros, commas, then a dot") << QStringLiteral("y{") + QString(500, u'0') + QString(500, u',') + QStringLiteral("9}") << "y" << 0 << QList<int>{} << false;
    QList<int> full(32767, 2);
    QString list = QStringLiteral("F[1]{2");
    // The text already holds one 2, so starting at 1 adds 32766 more and reaches exactly 32767.
    // One more entry, as in the last row, must fail.
    for (int i = 1; i < 32767; ++i)
        list += QStringLiteral(",2");
    QTest::newRow("32767 dots") << list + u'}' << "F" << 1 << full << false;
    QTest::newRow("32768 dots") << list + QStringLiteral(",2}") << "" << 0 << QList<int>{} << true;
}

void TestFileFormat::parseStreet()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(int, thickness);
    QFETCH(QList<int>, dots);
    QFETCH(bool, failed);
    const StreetParse parsed = ParseStreet(text);
    // Any of three signs counts as failure: a missing bracket, a number that does not convert, or
    // too many dots. The row does not say which one.
    QCOMPARE(parsed.missingBracket || parsed.error != ConvertError::None || parsed.tooManyDots, failed);
    if (failed)
        return;
    QCOMPARE(parsed.street.name, name);
    QCOMPARE(int(parsed.street.thickness), thickness);
    QList<int> got;
    // Dots are counted from 1 up to and including upper(), so a loop from 0 would be wrong.
    // Copying them into a plain list compares the length along with the values.
    for (int i = 1; i <= parsed.street.dots.upper(); ++i)
        got.append(parsed.street.dots[i]);
    QCOMPARE(got, dots);
}

// Creates no application object, so a slot added here must not rely on one or on an event loop.
QTEST_APPLESS_MAIN(TestFileFormat)
#include "tst_fileformat.moc"
