// SPDX-License-Identifier: GPL-3.0-or-later
// The open formats of the sample city put each object where the map shows
// its icon: the tool, without a display, against the icon layer on the
// generator's own icon pictures.
#include "document/citydata.h"
#include "document/datareader.h"
#include "mapview/geocalibration.h"
#include "mapview/iconlayer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

using namespace moravel;

namespace {

QByteArray tool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(MORAVEL_DATA_TOOL), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QByteArray();
    return p.readAllStandardOutput();
}

} // namespace

class TestSampleCityExport : public QObject
{
    Q_OBJECT
private slots:
    void objectsLieAtTheirIcons();
};

void TestSampleCityExport::objectsLieAtTheirIcons()
{
    const QString folder = QStringLiteral(MORAVEL_APP_FOLDER);
    const QString file = folder + QStringLiteral("/default.morv");
    CityData doc;
    doc.AppFolder = folder;
    doc.DataFile = file;
    QVERIFY(doc.LoadData().ok);
    IconLayer layer;
    layer.setMapSize(QSize(8000, 8000));
    layer.rebuild(doc);
    const GeoCalibration calibration = GeoCalibration::city();
    const auto lonLat = [&](QPointF map) {
        return QPointF(calibration.longitudeDegrees(map.x()), calibration.latitudeDegrees(map.y()));
    };

    const QJsonArray features = QJsonDocument::fromJson(tool({QStringLiteral("geojson"), file})).object()
                                    .value(QLatin1String("features")).toArray();
    QHash<QString, QPointF> objectAt;  // by title
    int objects = 0, placedEvents = 0;
    for (const QJsonValue &v : features) {
        const QJsonObject p = v.toObject().value(QLatin1String("properties")).toObject();
        const QJsonArray c = v.toObject().value(QLatin1String("geometry")).toObject().value(QLatin1String("coordinates")).toArray();
        const QPointF at(c.at(0).toDouble(), c.at(1).toDouble());
        if (p.value(QLatin1String("kind")).toString() == QLatin1String("object")) {
            const int n = p.value(QLatin1String("number")).toInt();
            QVERIFY(layer.exists(n));
            const QPointF want = lonLat(layer.icon(n).centre());
            QVERIFY2(qAbs(at.x() - want.x()) < 1e-6 && qAbs(at.y() - want.y()) < 1e-6,
                     qPrintable(layer.icon(n).tooltip));
            objectAt.insert(p.value(QLatin1String("title")).toString().toLower(), at);
            ++objects;
        }
        if (p.value(QLatin1String("kind")).toString() == QLatin1String("event") && !c.isEmpty()) {
            QCOMPARE(at, objectAt.value(p.value(QLatin1String("e_place")).toString().trimmed().toLower()));
            ++placedEvents;
        }
    }
    QCOMPARE(objects, doc.ObjectCount);
    QVERIFY(placedEvents > 0);
    // The spreadsheet has a row for each of them: rows end in CR LF, while
    // the photographs inside a field are one a line with a bare line feed.
    const QByteArray csv = tool({QStringLiteral("csv"), file});
    QCOMPARE(csv.count("\r\n") - 1, objects);
}

QTEST_MAIN(TestSampleCityExport)
#include "tst_samplecityexport.moc"
