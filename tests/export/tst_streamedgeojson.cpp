// SPDX-License-Identifier: GPL-3.0-or-later
// The GeoJSON export streamed to a device, against the whole text made in
// memory, on generated cities; and its numbers against the export's own
// rules for them.
#include "document/citydata.h"
#include "export/cityexportfields.h"
#include "export/geojsonexport.h"

#include "citydatabuilder.h"
#include "citymodel.h"
#include "largecityplan.h"
#include "samplecityplan.h"

#include <QBuffer>
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <functional>

using namespace moravel;

class TestStreamedGeoJson : public QObject
{
    Q_OBJECT

private slots:
    void sameBytesAsTheWholeText_data();
    void sameBytesAsTheWholeText();
    void degreesAsTheExportWritesThem();
};

void TestStreamedGeoJson::sameBytesAsTheWholeText_data()
{
    QTest::addColumn<bool>("large");
    // Objects without an icon make no feature: the first ones of the city
    // are made so, so that the first feature is far into the city.
    QTest::addColumn<int>("iconless");
    QTest::newRow("sample city") << false << 0;
    QTest::newRow("large city, many chunks") << true << 0;
    QTest::newRow("large city, first features far in") << true << 5000;
    QTest::newRow("no feature at all") << false << -1;
}

void TestStreamedGeoJson::sameBytesAsTheWholeText()
{
    QFETCH(bool, large);
    QFETCH(int, iconless);
    CityModel model;
    if (large) {
        LargeCityPlan::Settings s;
        s.objects = s.dots = 8000;
        s.events = 2000;
        QCOMPARE(LargeCityPlan::build(s, model), QString());
    } else {
        QCOMPARE(SampleCityPlan::build(model), QString());
    }
    CityData doc;
    CityDataBuilder::fill(model, QDate(2024, 1, 1), doc);
    if (iconless < 0)
        doc.clearRecords();
    for (int n = 1; n <= iconless; ++n)
        doc.Objects[n].hasIcon = false;
    const QByteArray whole = GeoJsonExport::write(doc);
    QVERIFY(!large || iconless > 0 || whole.size() > 4 << 20);
    QCOMPARE(whole.contains("\"kind\":\"object\",\"number\":1,"), iconless == 0);
    QBuffer device;
    QVERIFY(device.open(QIODevice::WriteOnly));
    QVERIFY(GeoJsonExport::write(doc, device));
    QCOMPARE(device.data().size(), whole.size());
    QVERIFY(device.data() == whole);
}

// The coordinates of every kind of record, written straight into the
// output, are the text CityExportFields::degrees gives for them.
void TestStreamedGeoJson::degreesAsTheExportWritesThem()
{
    CityModel model;
    QCOMPARE(SampleCityPlan::build(model), QString());
    CityData doc;
    CityDataBuilder::fill(model, QDate(2024, 1, 1), doc);
    const QByteArray json = GeoJsonExport::write(doc);
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(json, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    int positions = 0;
    const std::function<void(const QJsonValue &)> visit = [&](const QJsonValue &v) {
        const QJsonArray a = v.toArray();
        if (a.size() == 2 && a[0].isDouble() && a[1].isDouble()) {
            for (int k = 0; k < 2; ++k) {
                const QByteArray text = CityExportFields::degrees(a[k].toDouble()).toLatin1();
                // The text as written is what the export's rule gives for the value read back.
                QVERIFY2(json.contains("[" + text + ",") || json.contains("," + text + "]"), text.constData());
            }
            ++positions;
            return;
        }
        for (const QJsonValue &inner : a)
            visit(inner);
    };
    for (const QJsonValue &feature : parsed.object().value(QLatin1String("features")).toArray())
        visit(feature.toObject().value(QLatin1String("geometry")).toObject().value(QLatin1String("coordinates")));
    QVERIFY(positions > 100);
}

QTEST_GUILESS_MAIN(TestStreamedGeoJson)
#include "tst_streamedgeojson.moc"
