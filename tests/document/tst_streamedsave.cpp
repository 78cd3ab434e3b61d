// SPDX-License-Identifier: GPL-3.0-or-later
// The data file is written to disk as it is made; the bytes must be those
// of the text made whole in memory, whatever the encoding turns out to be
// and wherever the text crosses the writer's chunks.
#include "document/citydata.h"
#include "document/datawriter.h"
#include "support/testcity.h"

#include "citydatabuilder.h"
#include "citymodel.h"
#include "largecityplan.h"
#include "samplecityplan.h"

#include <QDate>
#include <QTemporaryDir>
#include <QTest>

using namespace moravel;
using namespace moravel::test;

namespace {

enum class Kind { Sample, Large };

void build(Kind kind, CityData &doc)
{
    CityModel model;
    if (kind == Kind::Sample) {
        QCOMPARE(SampleCityPlan::build(model), QString());
    } else {
        LargeCityPlan::Settings s;
        s.objects = s.dots = 8000;
        s.streets = 1000;
        s.events = 2000;
        QCOMPARE(LargeCityPlan::build(s, model), QString());
    }
    CityDataBuilder::fill(model, QDate(2024, 1, 1), doc);
}

struct Simulated
{
    explicit Simulated(DataWriter::Simulation conditions) { DataWriter::simulate(conditions); }
    ~Simulated() { DataWriter::simulate({}); }
};

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestStreamedSave : public QObject
{
    Q_OBJECT

private slots:
    void sameBytesAsTheWholeText_data();
    void sameBytesAsTheWholeText();
    void tooLongLineKeepsThePreviousFile_data();
    void tooLongLineKeepsThePreviousFile();
};

void TestStreamedSave::sameBytesAsTheWholeText_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("forExport");
    QTest::addColumn<QString>("lastEventTitle");  // empty: as generated
    QTest::addColumn<bool>("inPlace");
    const QString noCodePage = QStringLiteral("Fest \u2605 \u4E2D");  // no byte in Windows-1251
    QTest::newRow("sample city") << Kind::Sample << false << QString() << false;
    QTest::newRow("sample city, export form") << Kind::Sample << true << QString() << false;
    QTest::newRow("large city, many chunks") << Kind::Large << false << QString() << false;
    QTest::newRow("large city, UTF-8 found at the end") << Kind::Large << false << noCodePage << false;
    QTest::newRow("large city, UTF-8, in place") << Kind::Large << false << noCodePage << true;
    QTest::newRow("large city, in place") << Kind::Large << false << QString() << true;
}

void TestStreamedSave::sameBytesAsTheWholeText()
{
    QFETCH(Kind, kind);
    QFETCH(bool, forExport);
    QFETCH(QString, lastEventTitle);
    QFETCH(bool, inPlace);
    CityData doc;
    build(kind, doc);
    QVERIFY(doc.Events.upper() > 0);
    if (!lastEventTitle.isEmpty())
        doc.Events[doc.Events.upper()].e_title = lastEventTitle;
    const QByteArray whole = DataWriter::serialize(doc, forExport);
    QCOMPARE(whole.startsWith("\xEF\xBB\xBF"), !lastEventTitle.isEmpty());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("city.morv"));
    QVERIFY(put(path, "old content"));
    Simulated simulated({inPlace, false});
    const SaveResult r = DataWriter::write(doc, path, forExport);
    QVERIFY2(r.ok(), qPrintable(r.message));
    const QByteArray written = get(path);
    QCOMPARE(written.size(), whole.size());
    QVERIFY(written == whole);
}

void TestStreamedSave::tooLongLineKeepsThePreviousFile_data()
{
    QTest::addColumn<bool>("inPlace");
    // The text is made in parts: the line may be in the first or the last,
    // and text with no byte in Windows-1251 may make the file UTF-8, in
    // which the line is too long and said as UTF-8 makes it.
    QTest::addColumn<bool>("lineAtStart");
    QTest::addColumn<bool>("utf8");
    QTest::newRow("new file") << false << false << false;
    QTest::newRow("in place") << true << false << false;
    QTest::newRow("line in the first object") << false << true << false;
    QTest::newRow("UTF-8 needed, line at the end") << false << false << true;
    QTest::newRow("UTF-8 needed, line in the first object, in place") << true << true << true;
}

// A line the reader would refuse, found after megabytes were written: the
// file is abandoned, the old one stays, and the message is the one the
// whole text gives.
void TestStreamedSave::tooLongLineKeepsThePreviousFile()
{
    QFETCH(bool, inPlace);
    QFETCH(bool, lineAtStart);
    QFETCH(bool, utf8);
    CityData doc;
    build(Kind::Large, doc);
    // A line too long in UTF-8 only (700 KB in the code page), or in both.
    QString &line = lineAtStart ? doc.Objects[1].desc : doc.Events[doc.Events.upper()].e_description;
    line = utf8 ? QString(700 << 10, u'ж') : QString(2 << 20, u'z');
    if (utf8)
        doc.Objects[2].text = QStringLiteral("Snowman \u2603");
    QString tooLong;
    const QByteArray whole = DataWriter::serialize(doc, false, &tooLong);
    QCOMPARE(whole.startsWith("\xEF\xBB\xBF"), utf8);
    QVERIFY(!tooLong.isEmpty());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("city.morv"));
    QVERIFY(put(path, "old content"));
    Simulated simulated({inPlace, false});
    const SaveResult r = DataWriter::write(doc, path, false);
    QCOMPARE(r.status, SaveResult::Failed);
    QCOMPARE(r.message, QStringLiteral("Cannot write \"%1\": %2.").arg(path, tooLong));
    QCOMPARE(get(path), QByteArray("old content"));
}

QTEST_GUILESS_MAIN(TestStreamedSave)
#include "tst_streamedsave.moc"
