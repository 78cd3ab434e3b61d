// SPDX-License-Identifier: GPL-3.0-or-later
// What the reader accepts as a data file and how it takes the bytes apart:
// line ends, encodings, files that are no data file, files that are no
// regular file or change while read, and the limits of long lines.
#include "document/citydata.h"
#include "document/datareader.h"
#include "document/datawriter.h"
#include "document/fileformat.h"
#include "document/textcodec.h"
#include "support/testcity.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cmath>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace moravel;
using namespace moravel::test;

Q_DECLARE_METATYPE(moravel::LoadResult::Failure)
Q_DECLARE_METATYPE(qsizetype)

namespace {

QString data(const char *name)
{
    return QStringLiteral(MORAVEL_TEST_DATA "/") + QLatin1String(name);
}

QByteArray crlf(const QByteArray &lines)
{
    QByteArray out = lines;
    out.replace("\n", "\r\n");
    return out;
}

// The worked example with a Cyrillic title: one document in every form.
QString exampleText()
{
    QString text = QString::fromLatin1(get(data("example.morv")));
    text.replace(QStringLiteral("<CityTitle>Moravel</CityTitle>"), QStringLiteral("<CityTitle>Моравель</CityTitle>"));
    return text;
}

QByteArray encoded(const QString &text, QStringConverter::Encoding encoding, bool bom)
{
    QStringEncoder encoder(encoding, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

// Loads content both as bytes in memory and as a file, which is read a
// block at a time; both must give the same document and result.
struct Loaded
{
    LoadResult fromMemory;
    LoadResult fromFile;
    QByteArray memoryDoc;
    QByteArray fileDoc;
};

Loaded loadBoth(const QByteArray &content)
{
    Loaded l;
    CityData a;
    a.clearRecords();
    l.fromMemory = DataReader::read(a, content);
    l.memoryDoc = DataWriter::serialize(a, false);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("city.morv"));
    if (!put(path, content))
        return l;
    CityData b;
    b.clearRecords();
    l.fromFile = DataReader::read(b, path);
    l.fileDoc = DataWriter::serialize(b, false);
    return l;
}

} // namespace

class TestDataReading : public QObject
{
    Q_OBJECT
private slots:
    void textForms_data();
    void textForms();
    void linesAcrossReadBlocks();
    void faultsInLaterBlocks_data();
    void faultsInLaterBlocks();
    void blocksCutAnywhere_data();
    void blocksCutAnywhere();
    void cornersAtTheLimit_data();
    void cornersAtTheLimit();
    void notADataFile_data();
    void notADataFile();
    void emptyFileIsEmptyDocument();
    void invalidText_data();
    void invalidText();
    void onlyRegularFiles_data();
    void onlyRegularFiles();
    void fileChangingWhileRead();
    void strayRegionClose_data();
    void strayRegionClose();
    void limits_data();
    void limits();
    void longValueQuotedByItsStart_data();
    void longValueQuotedByItsStart();
    void overlongLineRefusedAtItsLine_data();
    void overlongLineRefusedAtItsLine();
    void longestLinesRoundTrip();
    void overlongLineNeverWritten();
    void manyTypes();
    void elementNames_data();
    void elementNames();
    void titlesInUse_data();
    void titlesInUse();
};

void TestDataReading::textForms_data()
{
    QTest::addColumn<QByteArray>("content");
    const QString text = exampleText();
    QByteArray cp1251 = TextCodec::encodeCp1251(text);
    QTest::newRow("Windows-1251, CR LF") << cp1251;
    QTest::newRow("Windows-1251, CR only") << cp1251.replace("\r\n", "\r");
    QByteArray lf = encoded(text, QStringConverter::Utf8, true);
    lf.replace("\r\n", "\n");
    QByteArray cr = encoded(text, QStringConverter::Utf8, true);
    cr.replace("\r\n", "\r");
    QTest::newRow("UTF-8, CR LF") << encoded(text, QStringConverter::Utf8, true);
    QTest::newRow("UTF-8, LF") << lf;
    QTest::newRow("UTF-8, CR only") << cr;
    QTest::newRow("UTF-8, CR only, no final line end") << cr.chopped(1);
    QTest::newRow("UTF-16LE with mark") << encoded(text, QStringConverter::Utf16LE, true);
    QTest::newRow("UTF-16BE with mark") << encoded(text, QStringConverter::Utf16BE, true);
    QTest::newRow("UTF-16LE without mark") << encoded(text, QStringConverter::Utf16LE, false);
    QTest::newRow("UTF-16BE without mark") << encoded(text, QStringConverter::Utf16BE, false);
    QTest::newRow("UTF-32LE with mark") << encoded(text, QStringConverter::Utf32LE, true);
    QTest::newRow("UTF-32BE with mark") << encoded(text, QStringConverter::Utf32BE, true);
    QTest::newRow("UTF-32LE without mark") << encoded(text, QStringConverter::Utf32LE, false);
    QTest::newRow("UTF-16LE, CR only") << encoded(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\r")), QStringConverter::Utf16LE, true);
}

// Every form reads as the same document as the written file.
void TestDataReading::textForms()
{
    QFETCH(QByteArray, content);
    CityData reference;
    reference.clearRecords();
    QVERIFY(DataReader::read(reference, TextCodec::encodeCp1251(exampleText())).ok);
    QCOMPARE(reference.CityTitle, QStringLiteral("Моравель"));
    const QByteArray expected = DataWriter::serialize(reference, false);

    const Loaded l = loadBoth(content);
    QVERIFY2(l.fromMemory.ok, qPrintable(l.fromMemory.description()));
    QVERIFY2(l.fromFile.ok, qPrintable(l.fromFile.description()));
    QCOMPARE(l.fromMemory.dotsRead, 2);
    QCOMPARE(l.memoryDoc, expected);
    QCOMPARE(l.fileDoc, expected);
}

// The file is read in blocks of 1 MB: a CR LF split between two blocks is
// one line end, a line longer than a block is read whole, and CR-only lines
// are counted alike.
void TestDataReading::linesAcrossReadBlocks()
{
    const qsizetype block = qsizetype(1) << 20;
    for (const QByteArray &end : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
        QByteArray content = "<Urbexa>" + end;
        // Padding that is no element, so that the next line end straddles
        // the block boundary.
        const QByteArray pad = "<pad>";
        content += pad + QByteArray(block - content.size() - pad.size() - 1, 'x') + end;
        QVERIFY(content.size() == block + 1 || content.size() == block);
        // A line as long as a line may be, longer than the rest of the block.
        const QByteArray street = "<street>Long[1]{7,8}</street>";
        content += street.left(16) + QByteArray(fileformat::kMaxLineBytes - street.size(), ' ') + street.mid(16) + end;
        for (int i = 0; i < 3000; ++i)
            content += "<dn>" + QByteArray::number(i + 1) + "</dn>" + end;
        const Loaded l = loadBoth(content);
        QCOMPARE(l.fromFile.failure, LoadResult::None);
        QVERIFY(l.fromFile.ok);
        QCOMPARE(l.fromMemory.dotsRead, 3000);
        QCOMPARE(l.fromFile.dotsRead, 3000);
        QVERIFY(l.fileDoc.contains("<street>Long[1]{7,8}</street>"));
        QCOMPARE(l.fileDoc, l.memoryDoc);

        // Out of range: its line number shows how many lines were counted.
        content += "<r1>70000</r1>" + end;
        const Loaded bad = loadBoth(content);
        QCOMPARE(bad.fromMemory.line, 3 + 3000 + 1);
        QCOMPARE(bad.fromFile.line, 3 + 3000 + 1);
        QCOMPARE(bad.fromFile.failure, LoadResult::OutOfRange);
    }
}

// A file is read a block at a time and its lines parsed ahead of the
// records they fill; a fault blocks after the first, or a fault followed by
// many more blocks, ends the load at the same line, with the same records,
// as a read of the same bytes in memory.
void TestDataReading::faultsInLaterBlocks_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<LoadResult::Failure>("failure");
    QTest::addColumn<int>("line");

    // About a megabyte of objects, each of five lines.
    QByteArray objects;
    for (int i = 1; i <= 20000; ++i)
        objects += "<object>\n<text>Place " + QByteArray::number(i) + "</text>\n<objx>" + QByteArray::number(i)
                   + "</objx>\n<objy>7</objy>\n</object>\n";
    const int objectLines = 5 * 20000;
    QByteArray dots;
    for (int i = 1; i <= 30000; ++i)
        dots += "<dn>" + QByteArray::number(i) + "</dn>\n<r1>" + QByteArray::number(i % 7 + 1) + "</r1>\n";
    const int dotLines = 2 * 30000;
    const QByteArray start = "<Urbexa>\n";

    QTest::newRow("loads") << start + objects + dots << LoadResult::None << 0;
    QTest::newRow("out of range late") << start + objects + dots + "<r2>40000</r2>\n" + objects << LoadResult::OutOfRange
                                       << 1 + objectLines + dotLines + 1;
    QTest::newRow("early fault, many blocks after") << start + "<dn>1</dn>\n<r1>70000</r1>\n" + objects + dots + objects
                                                    << LoadResult::OutOfRange << 3;
    QTest::newRow("field before record late") << start + dots + objects + "<rY>5</rY>\n" + dots
                                              << LoadResult::FieldBeforeRecord << 1 + dotLines + objectLines + 1;
    const QByteArray numbers = "<dn>30001</dn>\n<r1>007</r1>\n<r2>-0</r2>\n<r3> 12 </r3>\n<r4>1e1</r4>\n<r5>2.5</r5>\n<r6>+3</r6>\n"
                               "<Route>\n<RouteTitle>R</RouteTitle>\n<RouteNumber>0012</RouteNumber>\n<RouteType>1.</RouteType>\n"
                               "<RouteColor>-16777216</RouteColor>\n<rX>000000000000000000009</rX>\n<rY>32768</rY>\n"
                               "<rX>12d1</rX>\n<rY>-2147483648</rY>\n";
    QTest::newRow("number forms late") << start + objects + dots + numbers + objects.left(100) << LoadResult::None << 0;
    QTest::newRow("number out of range late") << start + objects + dots + numbers + "<rY>2147483648</rY>\n" + dots
                                              << LoadResult::OutOfRange << 1 + objectLines + dotLines + 16 + 1;
    QTest::newRow("too many objects") << start + objects + objects << LoadResult::TooManyRecords
                                      << 1 + 5 * 32767 + 1;
    QTest::newRow("invalid text late") << "\xEF\xBB\xBF" + start + objects + dots + "<text>\xC3</text>\n" + dots
                                       << LoadResult::InvalidText << 1 + objectLines + dotLines + 1;
    QTest::newRow("invalid text at the very end") << "\xEF\xBB\xBF" + start + objects + dots + "\xFF" << LoadResult::InvalidText
                                                  << 1 + objectLines + dotLines + 1;
}

void TestDataReading::faultsInLaterBlocks()
{
    QFETCH(QByteArray, content);
    QFETCH(LoadResult::Failure, failure);
    QFETCH(int, line);
    QVERIFY(content.size() > 2 * (qsizetype(1) << 20));
    // And the same on one thread, as when no second one can be started.
    for (const bool oneThread : {false, true}) {
        DataReader::setOneThread(oneThread);
        const Loaded l = loadBoth(crlf(content));
        DataReader::setOneThread(false);
        QCOMPARE(l.fromMemory.failure, failure);
        QCOMPARE(l.fromFile.failure, failure);
        if (failure != LoadResult::None) {
            QCOMPARE(l.fromMemory.line, line);
            QCOMPARE(l.fromFile.line, line);
        }
        QCOMPARE(l.fromFile.element, l.fromMemory.element);
        QCOMPARE(l.fromFile.detail, l.fromMemory.detail);
        QCOMPARE(l.fromFile.dotsRead, l.fromMemory.dotsRead);
        QVERIFY(l.fileDoc == l.memoryDoc);
    }
}

namespace {

// Small blocks and several parsing threads for one test, whatever it ends in.
struct SmallBlocks
{
    SmallBlocks(qsizetype bytes, int threads)
    {
        DataReader::setBlockBytes(bytes);
        DataReader::setParseThreads(threads);
    }
    ~SmallBlocks()
    {
        DataReader::setBlockBytes(0);
        DataReader::setParseThreads(0);
    }
};

// A few dots with photographs named in Cyrillic, in Windows-1251 or UTF-8
// with its mark, with `ending` after each line; the line `damaged` (from 1)
// is replaced by `damage`, and the last line end left off when `lastEnd` is
// false.
QByteArray smallCity(bool utf8, const QByteArray &ending, int damaged, const QByteArray &damage, bool lastEnd = true)
{
    QList<QByteArray> lines{"<Urbexa>", "<CityTitle>Город</CityTitle>"};
    for (int i = 1; i <= 6; ++i) {
        lines << "  <dn>" + QByteArray::number(i) + "</dn>" << "  <s1>фото " + QByteArray::number(i) + "</s1>"
              << "  <r1>" + QByteArray::number(i % 6 + 1) + "</r1>";
    }
    lines << "</Urbexa>";
    // The damage may be several lines.
    if (damaged > 0)
        lines = lines.mid(0, damaged - 1) + damage.split('\n') + lines.mid(damaged);
    QByteArray content = lines.join(ending);
    if (lastEnd)
        content += ending;
    if (utf8)
        return "\xEF\xBB\xBF" + content;
    return TextCodec::encodeCp1251(QString::fromUtf8(content));
}

} // namespace

// The file is cut into blocks at line starts and the blocks parsed at once
// on several threads, while the records are filled in file order. Wherever
// the blocks end (every block size is tried, so that a damaged line is the
// first, a middle and the last line of a block, and a CR LF is split
// between two reads), the load gives the same records and the same
// failure, at the same line, as the bytes read in memory on one thread.
void TestDataReading::blocksCutAnywhere_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<LoadResult::Failure>("failure");
    QTest::addColumn<int>("line");

    const int last = 21;  // </Urbexa>
    // Objects whose titles are the same but for case and blanks, and one
    // retitled: the writer writes objects with a place only.
    QByteArray titles;
    for (const char *text : {"<text> Дом </text>", "<text>ДОМ</text>", "<text>дом_COPY</text>",
                             "<text>Сад</text>\n<text>дом</text>", "<text></text>", "<text>сад</text>"})
        titles += QByteArray("<object>\n<objx>1</objx>\n<objy>2</objy>\n") + text + "\n</object>\n";
    titles.chop(1);
    // Routes and regions whose corners are runs of lines, with an unknown
    // line, a corner cut in two, values in every plain form, the largest
    // and smallest, and a region without title that goes on with the
    // working region's corners.
    const QByteArray cornerRuns =
            "<Routes>\n<Route>\n<RouteTitle>R</RouteTitle>\n<Coordinates>\n<rX>1</rX>\n<rY>2</rY>\n"
            "<rX>-3</rX>\n<note>x</note>\n<rY> 4 </rY>\n<rX>2147483647</rX>\n<rY>-2147483648</rY>\n"
            "<rX>7</rX>\n<rX>8</rX>\n<rY>9</rY>\n<rX>1.5</rX>\n<rY>10</rY>\n<rX>11</rX>\n<rY>12</rY>\n"
            "</Coordinates>\n</Route>\n"
            "<Route>\n<RouteTitle>S</RouteTitle>\n<rX>5</rX>\n<rY>6</rY>\n</Route>\n<Route>\n</Route>\n</Routes>\n"
            "<Regions>\n<Region>\n<rTitle>A</rTitle>\n<rPoints>\n"
            "<rPoint>\n<rPointX>1</rPointX>\n<rPointY>2</rPointY>\n</rPoint>\n"
            "<rPoint>\n<rPointX>3</rPointX>\n<rPointY>1e3</rPointY>\n</rPoint>\n"
            "<rPoint>\n<rPointX>y</rPointX>\n<rPointY>4</rPointY>\n</rPoint>\n"
            "<rPoint>\n<rPointX>5</rPointX>\n<rPointY>6</rPointY>\n</rPoint>\n</rPoints>\n</Region>\n"
            "<Region>\n<rPoint>\n<rPointX>7</rPointX>\n<rPointY>8</rPointY>\n</rPoint>\n</Region>\n"
            "<Region>\n<rTitle>B</rTitle>\n<rPoint>\n<rPointX>9</rPointX>\n<rPointY>9</rPointY>\n</rPoint>\n</Region>\n"
            "</Regions>";
    const QByteArray outOfRange = "  <r1>70000</r1>";
    const QByteArray beforeRecord = "  <rY>5</rY>";
    const QByteArray invalid = "  <s1>\xC3(</s1>";
    for (const bool utf8 : {false, true}) {
        const QString text = utf8 ? QStringLiteral("UTF-8") : QStringLiteral("code page");
        for (const QByteArray &end : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
            const QString ends = end == "\r\n" ? QStringLiteral("CR LF") : end == "\n" ? QStringLiteral("LF") : QStringLiteral("CR");
            const auto row = [&](const char *what) -> QTestData & {
                return QTest::newRow(qPrintable(QStringLiteral("%1, %2: %3").arg(text, ends, QLatin1String(what))));
            };
            row("loads") << smallCity(utf8, end, 0, {}) << LoadResult::None << 0;
            row("no final line end") << smallCity(utf8, end, 0, {}, false) << LoadResult::None << 0;
            row("field before record, first line") << smallCity(utf8, end, 1, outOfRange)
                                                   << LoadResult::FieldBeforeRecord << 1;
            row("out of range, middle") << smallCity(utf8, end, 11, outOfRange) << LoadResult::OutOfRange << 11;
            row("out of range, last line") << smallCity(utf8, end, last, outOfRange) << LoadResult::OutOfRange << last;
            row("out of range, last line without end")
                << smallCity(utf8, end, last, outOfRange, false) << LoadResult::OutOfRange << last;
            row("field before record, second line") << smallCity(utf8, end, 2, beforeRecord)
                                                    << LoadResult::FieldBeforeRecord << 2;
            // Numbers in every form the reader takes, read ahead with their
            // lines: the dots keep each value exactly.
            row("number forms") << smallCity(utf8, end, 4,
                                             "  <dx>-0</dx>\n  <dy> 12.5 </dy>\n  <r2>+3</r2>\n  <r3> 007 </r3>\n"
                                             "  <dn>7</dn>\n  <dx>1e1</dx>\n  <dy>2.5d-3</dy>\n  <r2>-0</r2>\n"
                                             "  <dn>8</dn>\n  <dx>000000000000000000009</dx>\n  <dy>-7.</dy>\n"
                                             "  <r4>1.</r4>\n  <r5>1e1</r5>\n  <dn>9</dn>\n  <dx>x</dx>")
                                << LoadResult::None << 0;
            row("number out of range among forms")
                << smallCity(utf8, end, 4, "  <dx>-0</dx>\n  <r2> +32767 </r2>\n  <r3>-32768</r3>\n  <r4>32768</r4>")
                << LoadResult::OutOfRange << 7;
            // Corners are filled a run at a time where their lines cannot
            // fail, and line by line where they can: at runs cut by a
            // block, between unknown lines, without their record, or with
            // a value that is not a plain number.
            row("corner runs") << smallCity(utf8, end, 20, cornerRuns) << LoadResult::None << 0;
            // Titles are unique without regard to case or blanks: their
            // keys are made ahead with their text.
            row("object titles") << smallCity(utf8, end, 20, titles) << LoadResult::None << 0;
            row("corners before any route") << smallCity(utf8, end, 20, "<rX>1</rX>\n<rY>2</rY>\n<rX>3</rX>\n<rY>4</rY>")
                                            << LoadResult::FieldBeforeRecord << 20;
            row("corner out of range in a run")
                << smallCity(utf8, end, 20, "<Route>\n<rX>1</rX>\n<rY>2</rY>\n<rX>3</rX>\n<rY>2147483648</rY>\n<rX>5</rX>\n<rY>6</rY>")
                << LoadResult::OutOfRange << 24;
            row("region corner out of range in a run")
                << smallCity(utf8, end, 20,
                             "<rPoint>\n<rPointX>1</rPointX>\n<rPointY>2</rPointY>\n</rPoint>\n<rPoint>\n"
                             "<rPointX>3</rPointX>\n<rPointY>-2147483649</rPointY>\n</rPoint>")
                << LoadResult::OutOfRange << 26;
            if (utf8) {
                row("invalid text, middle") << smallCity(utf8, end, 9, invalid) << LoadResult::InvalidText << 9;
                row("invalid text, last line without end")
                    << smallCity(utf8, end, last, invalid, false) << LoadResult::InvalidText << last;
            }
        }
    }
}

void TestDataReading::blocksCutAnywhere()
{
    QFETCH(QByteArray, content);
    QFETCH(LoadResult::Failure, failure);
    QFETCH(int, line);

    CityData reference;
    reference.clearRecords();
    const LoadResult expected = DataReader::read(reference, content);
    QCOMPARE(expected.failure, failure);
    QCOMPARE(expected.line, line);
    QVERIFY(reference.Matrix.upper() > 0 || line <= 3);
    const QByteArray expectedDoc = DataWriter::serialize(reference, false);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("city.morv"));
    QVERIFY(put(path, content));
    for (qsizetype bytes = 1; bytes <= content.size() + 1; ++bytes) {
        const SmallBlocks small(bytes, 3);
        CityData doc;
        doc.clearRecords();
        const LoadResult r = DataReader::read(doc, path);
        const QByteArray at = "blocks of " + QByteArray::number(bytes) + " bytes";
        QVERIFY2(r.failure == failure, at.constData());
        QVERIFY2(r.line == line, at + ": line " + QByteArray::number(r.line));
        QVERIFY2(r.element == expected.element, at.constData());
        QVERIFY2(r.detail == expected.detail && r.detailLength == expected.detailLength, at.constData());
        QVERIFY2(r.dotsRead == expected.dotsRead, at.constData());
        QVERIFY2(DataWriter::serialize(doc, false) == expectedDoc, at.constData());
        // The file keeps whole positions only: the values themselves.
        QVERIFY2(doc.Matrix.upper() == reference.Matrix.upper(), at.constData());
        for (int i = 1; i <= doc.Matrix.upper(); ++i) {
            const MatrixDot &a = doc.Matrix[i];
            const MatrixDot &b = reference.Matrix[i];
            QVERIFY2(a == b && std::signbit(a.dx) == std::signbit(b.dx) && std::signbit(a.dy) == std::signbit(b.dy),
                     at + ": dot " + QByteArray::number(i));
        }
    }
}

// A record takes as many corners as any array holds and no more, whether
// its corners come in one run, in runs cut by blocks, or after some.
void TestDataReading::cornersAtTheLimit_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<LoadResult::Failure>("failure");
    QTest::addColumn<int>("line");

    const auto corners = [](const QByteArray &open, const QByteArray &corner, int n, const QByteArray &close) {
        QByteArray content = "<Urbexa>\n" + open;
        for (int i = 0; i < n; ++i)
            content += corner;
        return crlf(content + close + "</Urbexa>\n");
    };
    const QByteArray route = "<Route>\n<RouteTitle>R</RouteTitle>\n";
    const QByteArray routeCorner = "<rX>1</rX>\n<rY>2</rY>\n";
    const QByteArray region = "<Region>\n<rTitle>A</rTitle>\n";
    const QByteArray regionCorner = "<rPoint>\n<rPointX>1</rPointX>\n<rPointY>2</rPointY>\n</rPoint>\n";
    QTest::newRow("route, all corners") << corners(route, routeCorner, MaxRecords, "</Route>\n") << LoadResult::None << 0;
    QTest::newRow("route, one corner more") << corners(route, routeCorner, MaxRecords + 1, "</Route>\n")
                                            << LoadResult::TooManyRecords << 3 + 2 * MaxRecords + 1;
    // The first corner line by line (its value is no plain number), the
    // rest in runs: the last one is still one too many.
    QTest::newRow("route, one corner more after one not plain")
            << corners(route + "<rX>1.</rX>\n<rY>2</rY>\n", routeCorner, MaxRecords, "</Route>\n")
            << LoadResult::TooManyRecords << 3 + 2 * MaxRecords + 1;
    QTest::newRow("region, all corners") << corners(region + "<rPoints>\n", regionCorner, MaxRecords, "</rPoints>\n</Region>\n")
                                         << LoadResult::None << 0;
    QTest::newRow("region, one corner more") << corners(region, regionCorner, MaxRecords + 1, "</Region>\n")
                                             << LoadResult::TooManyRecords << 3 + 4 * MaxRecords + 1;
}

void TestDataReading::cornersAtTheLimit()
{
    QFETCH(QByteArray, content);
    QFETCH(LoadResult::Failure, failure);
    QFETCH(int, line);

    CityData reference;
    reference.clearRecords();
    const LoadResult expected = DataReader::read(reference, content);
    QCOMPARE(expected.failure, failure);
    QCOMPARE(expected.line, line);
    const QByteArray expectedDoc = DataWriter::serialize(reference, false);
    if (failure == LoadResult::None)
        QCOMPARE(expectedDoc.count("<rX>") + expectedDoc.count("<rPointX>"), MaxRecords);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("city.morv"));
    QVERIFY(put(path, content));
    // The usual blocks, and blocks that cut the corners into many runs.
    for (const qsizetype bytes : {qsizetype(0), qsizetype(4096), qsizetype(100003)}) {
        const SmallBlocks small(bytes, 3);
        CityData doc;
        doc.clearRecords();
        const LoadResult r = DataReader::read(doc, path);
        const QByteArray at = "blocks of " + QByteArray::number(bytes) + " bytes";
        QVERIFY2(r.failure == failure, at.constData());
        QVERIFY2(r.line == line, at + ": line " + QByteArray::number(r.line));
        QVERIFY2(r.element == expected.element && r.detail == expected.detail, at.constData());
        QVERIFY2(DataWriter::serialize(doc, false) == expectedDoc, at.constData());
    }
}

void TestDataReading::notADataFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("picture") << get(data("picture.png"));
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    QRandomGenerator random(2024);
    for (char &c : noise)
        c = char(random.bounded(256));
    QTest::newRow("random bytes") << noise;
    QTest::newRow("plain text") << QByteArray("Shopping list\r\nbread\r\n<milk>\r\n");
    QTest::newRow("line ends only") << QByteArray("\r\n\r\n");
}

// Not one line of the format: refused at line 1, so that Save cannot
// replace a picture opened by mistake with an empty city.
void TestDataReading::notADataFile()
{
    QFETCH(QByteArray, content);
    const Loaded l = loadBoth(content);
    for (const LoadResult &r : {l.fromMemory, l.fromFile}) {
        QVERIFY(!r.ok);
        QCOMPARE(r.failure, LoadResult::NotDataFile);
        QCOMPARE(r.line, 1);
        QVERIFY2(r.description().contains(QStringLiteral("not a data file")), qPrintable(r.description()));
    }

    QTemporaryDir dir;
    CityData doc;
    doc.DataFile = dir.filePath(QStringLiteral("picture.morv"));
    QVERIFY(put(doc.DataFile, content));
    doc.Saved = false;
    QVERIFY(!doc.LoadData().ok);
    QVERIFY(!doc.Saved);  // the failure path: nothing claims the file was read
}

void TestDataReading::emptyFileIsEmptyDocument()
{
    QTemporaryDir dir;
    CityData doc;
    doc.DataFile = dir.filePath(QStringLiteral("empty.morv"));
    QVERIFY(put(doc.DataFile, QByteArray()));
    const LoadResult r = doc.LoadData();
    QVERIFY2(r.ok, qPrintable(r.description()));
    QVERIFY(!r.missingFile);
    QVERIFY(doc.Saved);
    QCOMPARE(doc.ObjectCount, 0);
    // One line of the format is enough.
    QVERIFY(loadBoth("GIF89a\r\n</Urbexa>\r\n").fromFile.ok);
}

void TestDataReading::invalidText_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("encoding");
    const QByteArray bom = "\xEF\xBB\xBF";
    const QByteArray head = bom + "<Urbexa>\r\n<CityTitle>Kept</CityTitle>\r\n";
    QTest::newRow("stray byte") << head + "<CityTitle>Caf\xE9</CityTitle>\r\n" << 3 << "UTF-8";
    QTest::newRow("overlong slash") << head + "<CityTitle>\xC0\xAF</CityTitle>\r\n" << 3 << "UTF-8";
    QTest::newRow("encoded surrogate") << head + "<CityTitle>\xED\xA0\x80</CityTitle>\r\n" << 3 << "UTF-8";
    QTest::newRow("above U+10FFFF") << head + "<CityTitle>\xF4\x90\x80\x80</CityTitle>\r\n" << 3 << "UTF-8";
    QTest::newRow("cut at the end") << head + "\r\n<CityTitle>x\xE2\x82" << 4 << "UTF-8";
    QTest::newRow("in an unknown line") << head + "<comment>\xFF</comment>\r\n" << 3 << "UTF-8";

    QByteArray utf16 = encoded(QStringLiteral("<Urbexa>\r\n<CityTitle>Kept</CityTitle>\r\n<CityTitle>"), QStringConverter::Utf16LE, true);
    utf16 += QByteArray("\x00\xD8", 2);  // a high surrogate with no low one
    utf16 += encoded(QStringLiteral("</CityTitle>\r\n"), QStringConverter::Utf16LE, false);
    QTest::newRow("lone surrogate") << utf16 << 3 << "UTF-16";
    QTest::newRow("odd byte count") << encoded(QStringLiteral("<Urbexa>\r\n<CityTitle>Kept</CityTitle>\r\n<x>"), QStringConverter::Utf16BE, true) + "<" << 3 << "UTF-16";
}

// Text that cannot be what the file says it is stops the load at its line,
// rather than turning into U+FFFD that the next save makes permanent.
void TestDataReading::invalidText()
{
    QFETCH(QByteArray, content);
    QFETCH(int, line);
    QFETCH(QString, encoding);
    const Loaded l = loadBoth(content);
    for (const LoadResult &r : {l.fromMemory, l.fromFile}) {
        QVERIFY(!r.ok);
        QCOMPARE(r.failure, LoadResult::InvalidText);
        QCOMPARE(r.line, line);
        QCOMPARE(r.description(), QStringLiteral("Line %1: the text is not valid %2.").arg(line).arg(encoding));
    }
    QVERIFY(l.fileDoc.contains("<CityTitle>Kept</CityTitle>"));  // lines before it were read
}

void TestDataReading::onlyRegularFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("device") << "device";
    QTest::newRow("size that lies") << "proc";
}

// A FIFO or a device would block or never end; a file whose size is not
// what it holds is taken as changing while read.
void TestDataReading::onlyRegularFiles()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString path;
    QString reason = QStringLiteral("(not a regular file)");
    if (kind == QLatin1String("fifo")) {
        path = dir.filePath(QStringLiteral("pipe.morv"));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("device")) {
        path = QStringLiteral("/dev/zero");
    } else {
        path = QStringLiteral("/proc/self/status");
        reason = QStringLiteral("(it changed while it was being read)");
    }
    CityData doc;
    doc.DataFile = path;
    const LoadResult r = doc.LoadData();
    QVERIFY(!r.ok);
    QCOMPARE(r.failure, LoadResult::Unreadable);
    QVERIFY2(r.description().contains(reason), qPrintable(r.description()));
    QVERIFY2(r.description().contains(path), qPrintable(r.description()));
}

// Another program truncating and rewriting the file while it is read: every
// load ends, as a document or as a failure, never as a crash.
void TestDataReading::fileChangingWhileRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("busy.morv"));
    QByteArray content = "<Urbexa>\r\n";
    for (int i = 1; i <= 20000; ++i)
        content += "    <dot>\r\n       <dn>" + QByteArray::number(i) + "</dn>\r\n       <dx>" + QByteArray::number(i)
                   + "</dx>\r\n       <s1>" + QByteArray(40, 'p') + "</s1>\r\n    </dot>\r\n";
    content += "</Urbexa>\r\n";
    QVERIFY(put(path, content));

    std::atomic<bool> stop{false};
    std::thread writer([&] {
        const QByteArray native = QFile::encodeName(path);
        const int fd = ::open(native.constData(), O_WRONLY);
        if (fd < 0)
            return;
        for (int round = 0; !stop; ++round) {
            if (::ftruncate(fd, round % 2 ? 0 : off_t(content.size() / 3)) != 0)
                break;
            std::this_thread::yield();
            if (::pwrite(fd, content.constData(), size_t(content.size()), 0) != content.size())
                break;
        }
        ::close(fd);
    });
    int loaded = 0, refused = 0;
    for (int i = 0; i < 200; ++i) {
        CityData doc;
        doc.DataFile = path;
        const LoadResult r = doc.LoadData();
        (r.ok ? loaded : refused) += 1;
    }
    stop = true;
    writer.join();
    QCOMPARE(loaded + refused, 200);
}

void TestDataReading::strayRegionClose_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("regions");
    QTest::addColumn<int>("corners");  // of the last region
    const QByteArray corner = "<rPoint>\n<rPointX>5</rPointX>\n<rPointY>6</rPointY>\n</rPoint>\n";
    QTest::newRow("closings without opening") << "<rTitle>A</rTitle>\n" + corner + "</Region>\n</Region>\n</Region>\n" << 0 << 0;
    QTest::newRow("one pair, stray closings after") << "<Region>\n<rTitle>A</rTitle>\n" + corner + "</Region>\n</Region>\n</Region>\n" << 1 << 1;
    QTest::newRow("stray closing between pairs")
        << "<Region>\n<rTitle>A</rTitle>\n" + corner + "</Region>\n</Region>\n<Region>\n<rTitle>B</rTitle>\n" + corner + corner + "</Region>\n" << 2 << 2;
    // The working region is carried to the next real pair, as written files
    // rely on for values a region lacks.
    QTest::newRow("real pair carries the region") << "<Region>\n<rTitle>A</rTitle>\n" + corner + corner + "</Region>\n<Region>\n</Region>\n" << 2 << 2;
}

void TestDataReading::strayRegionClose()
{
    QFETCH(QByteArray, content);
    QFETCH(int, regions);
    QFETCH(int, corners);
    CityData doc;
    doc.clearRecords();
    QVERIFY(DataReader::read(doc, crlf(content)).ok);
    QCOMPARE(doc.RegionCount, regions);
    if (regions > 0)
        QCOMPARE(doc.Regions[regions].rPoints.upper(), corners);
}

void TestDataReading::limits_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<LoadResult::Failure>("failure");  // None: it loads
    QTest::addColumn<QByteArray>("written");           // a line the load gives back

    QByteArray dots;
    for (int i = 0; i < 32767; ++i)
        dots += i ? ",1" : "1";
    QTest::newRow("32767 dots") << "<Streets>\n<street>Full[1]{" + dots + "}</street>\n" << LoadResult::None << QByteArray(",1,1}</street>");
    QTest::newRow("32768 dots") << "<Streets>\n<street>Over[1]{" + dots + ",1}</street>\n" << LoadResult::TooManyRecords << QByteArray();
    const QByteArray zeros(200, '0');
    QTest::newRow("long whole number") << "<dn>1</dn>\n<r1>" + zeros + "5</r1>\n" << LoadResult::None << QByteArray("<r1>5</r1>");
    QTest::newRow("long locale number") << "<object>\n<text>A</text>\n<objx>" + zeros + "12</objx>\n<objy>3</objy>\n</object>\n" << LoadResult::None
                                        << QByteArray("<objx>12</objx>");
    QTest::newRow("long number too big") << "<dn>1</dn>\n<r1>5" + zeros + "</r1>\n" << LoadResult::OutOfRange << QByteArray();
    QTest::newRow("long dot number") << "<street>S[1]{" + zeros + "5,7}</street>\n" << LoadResult::None << QByteArray("<street>S[1]{5,7}</street>");
    QTest::newRow("tiny number is 0") << "<dn>1</dn>\n<dx>1e-400</dx>\n<dy>0." + zeros + "9</dy>\n" << LoadResult::None
                                      << QByteArray("<dx>0</dx>\r\n       <dy>0</dy>");
    QByteArray zerosThenCommas = "<street>x{" + QByteArray(20000, '0') + QByteArray(20000, ',') + "}</street>\n";
    QTest::newRow("zeros then commas") << zerosThenCommas << LoadResult::None << QByteArray("<Streets>\r\n</Streets>");
}

void TestDataReading::limits()
{
    QFETCH(QByteArray, content);
    QFETCH(LoadResult::Failure, failure);
    QFETCH(QByteArray, written);
    CityData doc;
    doc.clearRecords();
    const LoadResult r = DataReader::read(doc, crlf(content));
    QCOMPARE(r.failure, failure);
    if (failure != LoadResult::None) {
        QCOMPARE(r.line, 2);
        return;
    }
    QVERIFY(r.ok);
    const QByteArray out = DataWriter::serialize(doc, false);
    QVERIFY2(out.contains(written), out.right(300).constData());
}

void TestDataReading::longValueQuotedByItsStart_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<qsizetype>("length");  // 0: quoted whole

    const QByteArray object = "<Urbexa>\n<object>\n<text>A</text>\n";
    const qsizetype most = LoadResult::kQuotedLength;
    const QString q(most, u'q');
    QTest::newRow("code page") << object + "<objx>" + QByteArray(300000, 'q') + "</objx>\n" << QStringLiteral("objx")
                               << q + u'…' << qsizetype(300000);
    QTest::newRow("as many as quoted, whole") << object + "<objx>" + QByteArray(most, 'q') + "</objx>\n"
                                              << QStringLiteral("objx") << q << qsizetype(0);
    QTest::newRow("one more") << object + "<objx>" + QByteArray(most + 1, 'q') + "</objx>\n" << QStringLiteral("objx")
                              << q + u'…' << most + 1;
    QTest::newRow("UTF-8") << "\xEF\xBB\xBF" + object + "<objy>" + QString(5000, u'ж').toUtf8() + "</objy>\n"
                           << QStringLiteral("objy") << QString(most, u'ж') + u'…' << qsizetype(5000);
    QString faces;
    for (int i = 0; i < 300; ++i)
        faces += QStringLiteral("😀");
    QTest::newRow("UTF-8 beyond 16 bits") << "\xEF\xBB\xBF" + object + "<objx>" + faces.toUtf8() + "</objx>\n"
                                          << QStringLiteral("objx") << faces.left(2 * most) + u'…' << qsizetype(300);
    // A text value, decoded as it is read.
    QTest::newRow("street") << "<Urbexa>\n<street>" + QByteArray(9000, 'n') + "[1{2}</street>\n"
                            << QStringLiteral("street") << QString(most, u'n') + u'…' << qsizetype(9005);
    QTest::newRow("element name with blanks")
        << object + "<objx" + QByteArray(3000, ' ') + ">z</objx" + QByteArray(3000, ' ') + ">\n"
        << QStringLiteral("objx") + QString(most - 4, u' ') + u'…' << QString() << qsizetype(0);
}

// A message must fit on a screen: a long bad value is quoted by its start
// and its length, read in memory or from a file, on one thread or two.
void TestDataReading::longValueQuotedByItsStart()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, element);
    QFETCH(QString, detail);
    QFETCH(qsizetype, length);
    for (const bool oneThread : {false, true}) {
        DataReader::setOneThread(oneThread);
        const Loaded l = loadBoth(crlf(content));
        DataReader::setOneThread(false);
        for (const LoadResult &r : {l.fromMemory, l.fromFile}) {
            QVERIFY(!r.ok);
            QCOMPARE(r.element, element);
            if (detail.isNull())
                continue;
            QCOMPARE(r.detail, detail);
            QCOMPARE(r.detailLength, length);
            const QString said = r.description();
            const QString quote = length > 0 ? QStringLiteral("\"%1\" (%2 characters)").arg(detail).arg(length)
                                             : QStringLiteral("\"%1\"").arg(detail);
            QVERIFY2(said.contains(quote), qPrintable(said));
            QVERIFY2(said.size() < 300, qPrintable(said));
        }
    }
}

void TestDataReading::overlongLineRefusedAtItsLine_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("line");  // 0: it loads

    const qsizetype most = fileformat::kMaxLineBytes;
    const QByteArray start = "<Urbexa>\n<CityTitle>T</CityTitle>\n";
    const auto desc = [](qsizetype size) {
        return "<desc>" + QByteArray(size - 13, 'd') + "</desc>";
    };
    QByteArray many = "<dn>1</dn>\n";  // more than a read block of short lines
    for (int i = 1; i < 100000; ++i)
        many += "<r1>1</r1>\n";
    QTest::newRow("longest") << start + "<object>\n" + desc(most) + "\n" << 0;
    QTest::newRow("a byte too long") << start + "<object>\n" + desc(most + 1) + "\n<text>A</text>\n" << 4;
    QTest::newRow("no element at all") << start + QByteArray(most + 1, 'x') + "\n" << 3;
    QTest::newRow("first line") << QByteArray(3 * most, '<') << 1;
    QTest::newRow("last line, no end") << start + QByteArray(most + 1, 'x') << 3;
    QTest::newRow("after many lines") << start + many + "<r2>1</r2>" + QByteArray(2 * most, ' ') + "\n" + many
                                      << 3 + 100000;
    QTest::newRow("longest after many lines") << start + many + "<object>\n" + desc(most) + "\n" + many << 0;
}

// The reader stops at a line longer than any of the format, wherever it is,
// and says which; a line as long as may be loads.
void TestDataReading::overlongLineRefusedAtItsLine()
{
    QFETCH(QByteArray, content);
    QFETCH(int, line);
    for (const bool oneThread : {false, true}) {
        DataReader::setOneThread(oneThread);
        const Loaded l = loadBoth(crlf(content));
        DataReader::setOneThread(false);
        for (const LoadResult &r : {l.fromMemory, l.fromFile}) {
            if (line == 0) {
                QVERIFY2(r.ok, qPrintable(r.description()));
                continue;
            }
            QCOMPARE(r.failure, LoadResult::LineTooLong);
            QCOMPARE(r.line, line);
            QVERIFY2(r.description().startsWith(QStringLiteral("Line %1: the line is longer").arg(line)),
                     qPrintable(r.description()));
        }
    }
    // Wide text is read as UTF-8 and refused at the same line; a file of it
    // is read no further than that line.
    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf32BE}) {
        const Loaded wide = loadBoth(encoded(QString::fromLatin1(crlf(content)), encoding, true));
        for (const LoadResult &r : {wide.fromMemory, wide.fromFile}) {
            QCOMPARE(r.failure, line == 0 ? LoadResult::None : LoadResult::LineTooLong);
            QCOMPARE(r.line, line);
        }
    }
}

// The longest street and the longest text a one-line box holds are written
// on lines the reader takes, and read back as they were written.
void TestDataReading::longestLinesRoundTrip()
{
    CityData doc;
    doc.clearRecords();
    Street street;
    street.name = QString(32767, u'中');  // three bytes in UTF-8
    street.thickness = -32768;
    street.dots.reset(0);
    for (int i = 0; i < MaxRecords; ++i)
        street.dots.append(32767);
    doc.Streets.append(street);
    CityObject o;
    o.text = QString(32767, u'&');  // " and " each
    o.desc = QString(32767, u'中');
    o.objx = 10;
    o.objy = 10;
    o.hasIcon = true;
    doc.Objects.append(o);
    QString tooLong;
    const QByteArray written = DataWriter::serialize(doc, false, &tooLong);
    QCOMPARE(tooLong, QString());
    QVERIFY(written.contains("<street>" + street.name.toUtf8() + "[-32768]{32767,"));

    CityData back;
    back.clearRecords();
    const LoadResult r = DataReader::read(back, written);
    QVERIFY2(r.ok, qPrintable(r.description()));
    QCOMPARE(back.Streets.upper(), 1);
    QCOMPARE(back.Streets[1].name, street.name);
    QCOMPARE(back.Streets[1].thickness, street.thickness);
    QCOMPARE(back.Streets[1].dots.upper(), MaxRecords);
    QCOMPARE(back.Streets[1].dots[MaxRecords], qint16(32767));
    QCOMPARE(back.Objects[1].desc, o.desc);
    QCOMPARE(back.Objects[1].text.size(), 5 * 32767);
    QCOMPARE(DataWriter::serialize(back, false), written);
}

// A text no line holds (a box of many lines may hold one) is refused by the
// writer, which names its element and leaves the file as it was.
void TestDataReading::overlongLineNeverWritten()
{
    CityData doc;
    doc.clearRecords();
    Route route;
    route.RouteTitle = QStringLiteral("Loop");
    route.RouteDescription = QStringLiteral("Slow ") + QString(fileformat::kMaxLineBytes, u'z');
    route.Coordinates.append(MapPoint{5, 5});
    doc.Routes[1] = route;
    doc.RouteCount = 1;
    QString tooLong;
    DataWriter::serialize(doc, false, &tooLong);
    QVERIFY2(tooLong.contains(QStringLiteral("<RouteDescription>")), qPrintable(tooLong));
    QVERIFY2(tooLong.contains(QStringLiteral("\"Slow zz")), qPrintable(tooLong));
    QVERIFY2(tooLong.size() < 300, qPrintable(tooLong));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("city.morv"));
    QVERIFY(put(path, "old"));
    const SaveResult saved = DataWriter::write(doc, path, false);
    QCOMPARE(saved.status, SaveResult::Failed);
    QVERIFY2(saved.message.contains(QStringLiteral("<RouteDescription>")), qPrintable(saved.message));
    QCOMPARE(get(path), QByteArray("old"));
    // A byte over is refused; as long as the line holds is written.
    doc.Routes[1].RouteDescription.truncate(fileformat::kMaxLineBytes + 1
                                            - QByteArray("        <RouteDescription></RouteDescription>").size());
    QVERIFY(!DataWriter::write(doc, path, false).ok());
    doc.Routes[1].RouteDescription.chop(1);
    QVERIFY(DataWriter::write(doc, path, false).ok());
    CityData back;
    back.DataFile = path;
    QVERIFY(back.LoadData().ok);
    QCOMPARE(back.Routes[1].RouteDescription, doc.Routes[1].RouteDescription);
}

// As many types as a file may hold, looked up by trimmed, case-insensitive
// name: a second load, or a name differing only in case or blanks, adds
// none, and the first type of a name is the one that takes its lines.
void TestDataReading::manyTypes()
{
    QByteArray content;
    for (int i = 1; i <= 32767; ++i)
        content += "<ObjectType>Type " + QByteArray::number(i) + "=t.ico</ObjectType>\n<ObjVisible>" + (i % 2 ? "1" : "0") + "</ObjVisible>\n";
    CityData doc;
    QVERIFY(DataReader::read(doc, content).ok);
    QCOMPARE(doc.ObjectTypes.upper(), 32767);
    QVERIFY(DataReader::read(doc, content).ok);
    QCOMPARE(doc.ObjectTypes.upper(), 32767);
    QVERIFY(DataReader::read(doc, QByteArray("<ObjectType> TYPE 2 =other.ico</ObjectType>\n<ObjVisible>1</ObjVisible>\n")).ok);
    QCOMPARE(doc.ObjectTypes.upper(), 32767);
    QCOMPARE(doc.ObjectTypes[2].ObjIcon, QStringLiteral("t.ico"));
    QVERIFY(doc.ObjectTypes[2].ObjVisible);
    const LoadResult full = DataReader::read(doc, QByteArray("<ObjectType>One more=t.ico</ObjectType>\n"));
    QCOMPARE(full.failure, LoadResult::TooManyRecords);

    // A type the document had before the load is found too, by its first
    // occurrence.
    CityData two;
    two.ObjectTypes.append({QStringLiteral("Park"), QStringLiteral("a.ico"), false});
    two.ObjectTypes.append({QStringLiteral(" park "), QStringLiteral("b.ico"), false});
    QVERIFY(DataReader::read(two, QByteArray("<ObjectType>PARK=c.ico</ObjectType>\n<ObjVisible>1</ObjVisible>\n")).ok);
    QCOMPARE(two.ObjectTypes.upper(), 2);
    QVERIFY(two.ObjectTypes[1].ObjVisible);
    QVERIFY(!two.ObjectTypes[2].ObjVisible);
}

// Element names are matched whole, in any case, blanks around them trimmed;
// only ASCII letters fold, and a name is as long as it is written.
void TestDataReading::elementNames_data()
{
    QTest::addColumn<QByteArray>("name");   // as written in both tags
    QTest::addColumn<QByteArray>("field");  // the field it would set
    QTest::addColumn<bool>("recognised");
    QTest::newRow("lower") << QByteArray("objx") << QByteArray("objx") << true;
    QTest::newRow("upper") << QByteArray("OBJX") << QByteArray("objx") << true;
    QTest::newRow("mixed") << QByteArray("oBjX") << QByteArray("objx") << true;
    QTest::newRow("blanks inside the brackets") << QByteArray(" \tobjx  ") << QByteArray("objx") << true;
    QTest::newRow("underscore stays") << QByteArray("U_TITLE") << QByteArray("u_title") << true;
    QTest::newRow("eight letters") << QByteArray("E_Urgent") << QByteArray("e_urgent") << true;
    QTest::newRow("sixteen letters") << QByteArray("RouteDescription") << QByteArray("routedescription") << true;
    QTest::newRow("one short") << QByteArray("RouteDescriptio") << QByteArray("routedescription") << false;
    QTest::newRow("one more") << QByteArray("RouteDescriptions") << QByteArray("routedescription") << false;
    QTest::newRow("one letter more") << QByteArray("objxx") << QByteArray("objx") << false;
    QTest::newRow("prefix") << QByteArray("obj") << QByteArray("objx") << false;
    QTest::newRow("byte before A") << QByteArray("@BJX") << QByteArray("objx") << false;
    QTest::newRow("byte after Z") << QByteArray("OBJ[") << QByteArray("objx") << false;
    // 0xCF is "O" with the high bit set: a Cyrillic letter, not O.
    QTest::newRow("high bit") << QByteArray("\xCF" "BJX") << QByteArray("objx") << false;
    QTest::newRow("NUL after") << QByteArray("objx\0", 5) << QByteArray("objx") << false;
    QTest::newRow("blanks inside the name") << QByteArray("ob jx") << QByteArray("objx") << false;
    QTest::newRow("longest name padded") << QByteArray("RouteDescription" "\0\0\0\0\0\0\0", 23) << QByteArray("routedescription") << false;
}

void TestDataReading::elementNames()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, field);
    QFETCH(bool, recognised);
    const QByteArray content = "<object>\n<text>A</text>\n<u_title>U</u_title>\n<Route>\n<RouteTitle>R</RouteTitle>\n"
                               "<event>\n<e_title>E</e_title>\n<" + name + ">7</" + name + ">\n";
    CityData doc;
    doc.clearRecords();
    const LoadResult r = DataReader::read(doc, crlf(content));
    QVERIFY2(r.ok, qPrintable(r.description()));
    QCOMPARE(doc.ObjectCount, 1);
    QCOMPARE(doc.RouteCount, 1);
    QCOMPARE(doc.EventCount, 1);
    const CityObject &o = doc.Objects[1];
    if (field == "objx")
        QCOMPARE(o.objx, recognised ? 7.0f : 0.0f);
    else if (field == "u_title")  // opens a second unit
        QCOMPARE(o.units[o.units.upper()].u_title, recognised ? QStringLiteral("7") : QStringLiteral("U"));
    else if (field == "routedescription")
        QCOMPARE(doc.Routes[1].RouteDescription, recognised ? QStringLiteral("7") : QString());
    else if (field == "e_urgent")
        QCOMPARE(doc.Events[1].e_urgent, recognised);
    else
        QFAIL("no such field in this test");
}

// A title some object already holds, compared trimmed and in any case,
// gains "_copy"; an object given a new title frees its old one.
void TestDataReading::titlesInUse_data()
{
    QTest::addColumn<QByteArray>("objects");  // one line per object: its <text> values, "|" between
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("twice") << QByteArray("A\nA") << QStringList{"A", "A_copy"};
    QTest::newRow("case and blanks") << QByteArray("Park\n park ") << QStringList{"Park", " park _copy"};
    QTest::newRow("copy of a copy") << QByteArray("A\nA\nA_copy") << QStringList{"A", "A_copy", "A_copy_copy"};
    QTest::newRow("later, other case") << QByteArray("A\nB\na") << QStringList{"A", "B", "a_copy"};
    QTest::newRow("retitled frees the old title") << QByteArray("A|B\nA") << QStringList{"B", "A"};
    QTest::newRow("retitled to a title in use") << QByteArray("A\nB|a") << QStringList{"A", "a_copy"};
    QTest::newRow("blank title") << QByteArray("  ") << QStringList{"  _copy"};
    QTest::newRow("blank after a title") << QByteArray("A\n ") << QStringList{"A", " _copy"};
}

void TestDataReading::titlesInUse()
{
    QFETCH(QByteArray, objects);
    QFETCH(QStringList, titles);
    QByteArray content;
    for (const QByteArray &object : objects.split('\n')) {
        content += "<object>\n";
        for (const QByteArray &text : object.split('|'))
            content += "<text>" + text + "</text>\n";
    }
    CityData doc;
    doc.clearRecords();
    const LoadResult r = DataReader::read(doc, crlf(content));
    QVERIFY2(r.ok, qPrintable(r.description()));
    QStringList got;
    for (int i = 1; i <= doc.ObjectCount; ++i)
        got << doc.Objects[i].text;
    QCOMPARE(got, titles);
}

QTEST_GUILESS_MAIN(TestDataReading)
#include "tst_datareading.moc"
