// SPDX-License-Identifier: GPL-3.0-or-later
// The layout's vector files in the assembled window: streets, regions and
// the texts on the map come out as paths and text at their places on the
// page, over the map picture; the PNG keeps them in its pixels.
#include "pdftext.h"
#include "mapview/maplayoutpainter.h"
#include "mapview/maplayoutprinter.h"
#include "mapview/mapscene.h"
#include "mapview/mapview.h"
#include "mapview/navigatorsubsystem.h"
#include "regions/regionssubsystem.h"
#include "streets/streetfixture.h"
#include "streets/streetssubsystem.h"
#include "support/mainfixture.h"

#include <QPageLayout>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>

using namespace moravel;
using namespace moravel::test;

namespace {

// A small city in the assembled application, with known streets, regions and one object whose
// coordinates the tests repeat. The application comes first among the members, since the
// references to the subsystems are taken from it.
struct VectorCity
{
    MainFixture app;
    NavigatorSubsystem &navigator = app.add<NavigatorSubsystem>();
    StreetsSubsystem &streets = app.add<StreetsSubsystem>();
    RegionsSubsystem &regions = app.add<RegionsSubsystem>();

    // The size changes only the map's extent. Streets, regions and the object keep their pixel
    // coordinates, so a larger map shows the same things smaller on the page.
    explicit VectorCity(QSize map = QSize(1000, 800))
    {
        CityData &doc = app.doc;
        doc.Options.mapWidth = map.width();
        doc.Options.mapHeight = map.height();
        doc.MapType = 0;
        doc.BackColor = 0x00ffffff;
        doc.TitlesDirection = 1;
        doc.Options.objectCaptions = true;
        // The network is emptied before the first dot is added, because the links and streets
        // below refer to the dots by the indexes addDot returns.
        emptyNetwork(doc);
        const int a = addDot(doc, 100, 100), b = addDot(doc, 500, 100), c = addDot(doc, 500, 400);
        const int d = addDot(doc, 100, 600), e = addDot(doc, 800, 600);
        link(doc, a, b);
        link(doc, b, c);
        link(doc, d, e);
        addStreet(doc, QStringLiteral("Mill Road"), {a, b, c});
        addStreet(doc, QStringLiteral("Bridge Lane"), {d, e}, 3);
        // Style 0 is expected as a solid fill and style 3 as vertical hatch lines. The third
        // region is not visible and must leave no path.
        addRegion(QStringLiteral("Old Town"), {{600, 100}, {900, 100}, {900, 400}, {600, 400}}, 0, true, 0x0000ff);
        addRegion(QStringLiteral("Park"), {{150, 650}, {450, 650}, {450, 780}, {150, 780}}, 3, true, 0x008000);
        addRegion(QStringLiteral("Hidden Yard"), {{200, 200}, {300, 200}, {300, 300}}, 0, false, 0xff0000);
        addType(doc, QStringLiteral("School"), QString());
        addObject(doc, QStringLiteral("School"), QStringLiteral("Town Hall"), 300, 300);
        // The document is complete at this point. The scene gets its size, then the icons are
        // rebuilt and the map is redrawn, so that the tests see the city as filled in above.
        app.view().scene().setMapSize(map);
        app.view().rebuildIcons();
        app.view().reDraw();
    }
    void addRegion(const QString &title, std::initializer_list<QPoint> corners, int style, bool visible, BgrColor colour)
    {
        Region r;
        r.rTitle = title;
        // The colour has red in its lowest byte: 0x0000ff, given for Old Town, comes out as
        // #ff0000 in the SVG.
        r.rColor = colour;
        r.rFillStyle = qint16(style);
        r.rVisible = visible;
        r.rPoints.reset(0);
        for (QPoint p : corners)
            r.rPoints.append(MapPoint{p.x(), p.y()});
        app.doc.Regions.append(r);
        // The document keeps the count apart from the list, so it is brought up to date after each
        // region.
        app.doc.RegionCount = app.doc.Regions.upper();
    }
    MapLayoutPrinter &layout() { return navigator.layoutPrinter(); }
    MapLayoutPrinter::Settings settings()
    {
        MapLayoutPrinter::Settings s = layout().defaults();
        s.area = MapLayoutPrinter::Area::Whole;
        s.title = QStringLiteral("Riverside");
        return s;
    }
};

// What the SVG draws, on the page: every path's points and every text's
// place, through the transform of the group it stands in.
struct SvgShape
{
    QString stroke;  // "none" or a colour
    // A path's own fill if it has one, otherwise that of the group it stands in.
    QString fill;
    // In page coordinates. A text has a single point, the place where it is anchored.
    QList<QPointF> points;
    // Empty for a path, which is how the search for paths passes over the texts.
    QString text;
};

// The six numbers of an SVG matrix are in the order QTransform takes them: two for x, two for y,
// then the shift. With matrix(2,0,0,2,10,20) the point (5, 5) goes to (20, 30). A value without a
// matrix, or an empty one, gives the identity.
QTransform transformOf(QStringView value)
{
    static const QRegularExpression matrix(QStringLiteral(R"(matrix\(([^,]+),([^,]+),([^,]+),([^,]+),([^,]+),([^)]+)\))"));
    const QRegularExpressionMatch m = matrix.match(value);
    if (!m.hasMatch())
        return QTransform();
    return QTransform(m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                      m.captured(4).toDouble(), m.captured(5).toDouble(), m.captured(6).toDouble());
}

// Reads the file in one pass, keeping the state of the group opened last. A new group replaces the
// transform and colours instead of adding to them, and a closing one restores nothing, so this
// suits groups that stand side by side and carry their full state. The error string is touched
// only on failure; callers pass it in empty.
QList<SvgShape> shapesOf(const QByteArray &svg, QString *error)
{
    QList<SvgShape> shapes;
    QXmlStreamReader xml(svg);
    QTransform transform;
    QString stroke, fill;
    // Picks the numbers out of path data and skips the command letters: "M100,100 L500,100" gives
    // 100, 100, 500, 100, and so the points (100, 100) and (500, 100).
    static const QRegularExpression number(QStringLiteral(R"(-?[0-9.]+(?:e-?[0-9]+)?)"));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"g") {
            transform = transformOf(a.value(QLatin1String("transform")));
            stroke = a.value(QLatin1String("stroke")).toString();
            fill = a.value(QLatin1String("fill")).toString();
        } else if (xml.name() == u"path") {
            // A line drawn inside a filled group can carry its own fill of "none", so the path's
            // attribute goes before the group's.
            SvgShape shape{stroke, a.hasAttribute(QLatin1String("fill")) ? a.value(QLatin1String("fill")).toString() : fill, {}, {}};
            QList<double> values;
            for (auto it = number.globalMatch(a.value(QLatin1String("d"))); it.hasNext();)
                values << it.next().captured().toDouble();
            // The numbers are taken in pairs whatever the command, so the control points of a
            // curve are listed too. A last number without a partner is dropped.
            for (qsizetype i = 0; i + 1 < values.size(); i += 2)
                shape.points << transform.map(QPointF(values[i], values[i + 1]));
            shapes << shape;
        } else if (xml.name() == u"text") {
            SvgShape shape{QStringLiteral("none"), a.value(QLatin1String("fill")).toString(), {}, {}};
            shape.points << transform.map(QPointF(a.value(QLatin1String("x")).toDouble(), a.value(QLatin1String("y")).toDouble()));
            // Child elements are included, so text wrapped in spans is read whole instead of
            // raising an error.
            shape.text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            shapes << shape;
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return shapes;
}

// The default allows one unit on the page, enough for coordinates rounded when written; the region
// title passes a wider limit.
bool near(QPointF a, QPointF b, double within = 1.0)
{
    return QLineF(a, b).length() <= within;
}

} // namespace

// Each test builds its own city or pipeline, so none depends on another having run before it.
class TestLayoutVectors : public QObject
{
    Q_OBJECT
private slots:
    void svgHasVectorsAtTheirPlaces();
    void pdfHasTheTexts();
    void pictureUnderTheVectorsLeavesThemOut();
    void unreadableTextsStayOnePicture_data();
    void unreadableTextsStayOnePicture();
    void pipelineRunsVectorPartsApart();
};

// Each street a stroked path through its dots, each visible region a fill
// or its hatch lines, every text at its place, all where the map shows on
// the page.
void TestLayoutVectors::svgHasVectorsAtTheirPlaces()
{
    VectorCity city;
    const MapLayoutPrinter::Settings settings = city.settings();
    QString error;
    const QList<SvgShape> shapes = shapesOf(city.layout().svg(settings), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // The same page the SVG is drawn on, without margins and at the SVG's resolution. Placing the
    // same content on it gives the rectangle the map takes up there, so the expected places need
    // no fixed page numbers.
    const QSizeF page = QPageLayout(QPageSize(settings.pageSize), settings.orientation, QMarginsF())
                            .fullRectPixels(MapLayoutPrinter::SvgDpi)
                            .size();
    const MapLayoutPainter::Parts parts = MapLayoutPainter(city.layout().content(settings))
                                              .place(QRectF(QPointF(), page), MapLayoutPrinter::SvgDpi / 25.4);
    QVERIFY(!parts.map.isEmpty());
    // Page units for one map pixel; the default city is 1000 pixels wide. A map point is scaled by
    // this and moved by the corner of the map's rectangle.
    const double scale = parts.map.width() / 1000.0;
    const auto onPage = [&](QPointF map) { return parts.map.topLeft() + map * scale; };

    // Looks for one path with exactly these colours that passes near all the given points. Their
    // order does not matter and the path may have more, so corner points are enough to tell it.
    // Points spread over several paths do not count.
    const auto pathWith = [&](const QString &stroke, const QString &fill, const QList<QPointF> &mapPoints) {
        for (const SvgShape &s : shapes) {
            if (!s.text.isEmpty() || s.stroke != stroke || s.fill != fill)
                continue;
            bool all = true;
            for (QPointF p : mapPoints) {
                bool found = false;
                for (QPointF q : s.points)
                    found = found || near(q, onPage(p));
                all = all && found;
            }
            if (all)
                return true;
        }
        return false;
    };
    struct Expected
    {
        const char *what;
        QString stroke;
        QString fill;
        QList<QPointF> points;
        bool present;
    };
    const QString none = QStringLiteral("none");
    // The row for the links mixes dots of both streets, so it holds only if all links are drawn as
    // one path. For the park, which spans x = 150 to 450, the first hatch column is 152 = 19 * 8
    // and the last 448 = 56 * 8; half a pixel more gives their centres, 152.5 and 448.5.
    const QList<Expected> expected = {
        {"Mill Road", QStringLiteral("#ffe1ff"), none, {{100, 100}, {500, 100}, {500, 400}}, true},
        {"Bridge Lane", QStringLiteral("#ffe1ff"), none, {{100, 600}, {800, 600}}, true},
        {"the links", QStringLiteral("#dcdcdc"), none, {{100, 100}, {500, 400}, {800, 600}}, true},
        {"Old Town, solid", none, QStringLiteral("#ff0000"), {{600, 100}, {900, 100}, {900, 400}, {600, 400}}, true},
        // Vertical hatch lines through the centres of the columns x = 0 (mod 8).
        {"Park, hatched", QStringLiteral("#008000"), none, {{152.5, 650}, {152.5, 780}, {448.5, 650}}, true},
        {"Hidden Yard, not visible", none, QStringLiteral("#0000ff"), {{200, 200}, {300, 200}, {300, 300}}, false},
    };
    // Compared with the flag instead of just being required, so that the invisible region fails
    // the test if it is drawn.
    for (const Expected &e : expected)
        QVERIFY2(pathWith(e.stroke, e.fill, e.points) == e.present, e.what);

    // Finds only a text written whole in one element, as captions and region titles are. Street
    // titles come in single characters and are gathered by colour further down.
    const auto textAt = [&](const QString &text) -> std::optional<QPointF> {
        for (const SvgShape &s : shapes)
            if (s.text == text)
                return s.points.first();
        return std::nullopt;
    };
    // The caption under its icon, the region title about its centre.
    const QRect icon = city.app.view().scene().icons().icon(1).shownRect();
    const std::optional<QPointF> caption = textAt(QStringLiteral("Town Hall"));
    QVERIFY(caption);
    QVERIFY(caption->x() >= onPage(QPointF(icon.left() - 40, 0)).x());
    QVERIFY(caption->x() <= onPage(QPointF(icon.center().x(), 0)).x());
    QVERIFY(caption->y() > onPage(QPointF(0, icon.bottom())).y());
    QVERIFY(caption->y() < onPage(QPointF(0, icon.bottom() + 25)).y());
    const std::optional<QPointF> region = textAt(QStringLiteral("Old Town"));
    QVERIFY(region);
    // The region's centre is (750, 250). A text is anchored at the left end of its baseline, so
    // the point expected is a little to the left and below, with 30 map pixels of play for the
    // width of the font.
    QVERIFY(near(*region, onPage(QPointF(725, 255)), 30 * scale));

    // The street title character by character along Mill Road's first segment.
    QString title;
    // Filled in step with the title, so with one character in each element the position at i
    // belongs to the letter at i.
    QList<QPointF> at;
    for (const SvgShape &s : shapes)
        if (s.fill == u"#321e64") {
            title += s.text;
            at << s.points.first();
        }
    QVERIFY2(title.startsWith(QStringLiteral("MillRoad")), qPrintable(title));
    // The eight letters of "MillRoad"; the space between the words is not among the drawn texts.
    // The segment runs from x = 100 to 500 at y = 100, and the letters must sit between 20 pixels
    // above it and 5 below.
    for (int i = 0; i < 8; ++i) {
        QVERIFY(at[i].x() > onPage(QPointF(100, 0)).x() && at[i].x() < onPage(QPointF(500, 0)).x());
        QVERIFY(at[i].y() > onPage(QPointF(0, 80)).y() && at[i].y() < onPage(QPointF(0, 105)).y());
    }
}

void TestLayoutVectors::pdfHasTheTexts()
{
    VectorCity city;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("layout.pdf"));
    QVERIFY(city.layout().writePdf(city.settings(), path));
    const QString text = pdfText(path);
    // Captions and region titles are written in one piece, so they can be looked for in the text
    // as it was extracted.
    for (const QString &t : {QStringLiteral("Town Hall"), QStringLiteral("Old Town"), QStringLiteral("Park")})
        QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral(" not in: ") + text));
    // A street title is written a character at a time, spaced along the street.
    QString letters = text;
    // The gaps between the letters may be read back as spaces or line ends: "M i l l" has to
    // become "Mill" before the comparison.
    letters.remove(QRegularExpression(QStringLiteral("\\s")));
    QVERIFY2(letters.contains(QStringLiteral("MillRoad")), qPrintable(text));
}

// The vector files' picture holds the base without streets and regions,
// which are drawn over it; the PNG has them in its pixels as before.
void TestLayoutVectors::pictureUnderTheVectorsLeavesThemOut()
{
    VectorCity city;
    MapScene &scene = city.app.view().scene();
    QImage plain(1000, 800, QImage::Format_RGB32), under(1000, 800, QImage::Format_RGB32);
    plain.fill(Qt::white);
    under.fill(Qt::white);
    scene.render(plain, QPoint());
    // The last argument leaves out the parts that have a vector form. Both pictures are otherwise
    // drawn alike from the same scene, so a difference at a point comes from those parts.
    scene.render(under, QPoint(), true);
    // The street colour is the #ffe1ff of the SVG. The base is sampled at (20, 20), which no
    // street or region covers. Of the points compared, (300, 100) lies in the middle of Mill
    // Road's first segment and (750, 150) inside Old Town, well above its title.
    const QRgb street = qRgb(255, 225, 255), base = scene.canvasImage().pixel(20, 20);
    QCOMPARE(plain.pixel(300, 100), street);
    QCOMPARE(under.pixel(300, 100), base);
    QCOMPARE(plain.pixel(750, 150), qRgb(255, 0, 0));
    QCOMPARE(under.pixel(750, 150), base);

    const QImage png = city.layout().picture(city.settings(), 150);
    const QSizeF page = png.size();
    const MapLayoutPainter::Parts parts =
        MapLayoutPainter(city.layout().content(city.settings())).place(QRectF(QPointF(), page), 150 / 25.4);
    // The map is placed on a page of the PNG's own size, at 150 dots per 25.4 mm, and the point in
    // Old Town is carried over from map pixels to picture pixels. It lies deep inside the fill, so
    // rounding to a whole pixel cannot reach the edge.
    const QPointF inTown = parts.map.topLeft() + QPointF(750, 150) * (parts.map.width() / 1000.0);
    QCOMPARE(png.pixel(inTown.toPoint()), qRgb(255, 0, 0));
}

void TestLayoutVectors::unreadableTextsStayOnePicture_data()
{
    QTest::addColumn<QSize>("map");
    QTest::addColumn<bool>("vectors");
    // On A4 landscape the captions come out at about 6,800 / width points.
    QTest::newRow("1000 wide, 6.8 pt") << QSize(1000, 800) << true;
    // This row and the next enclose the limit: at 3.4 points the texts must still be vectors, at
    // 2.8 no longer. All sizes keep the ratio 5 : 4, so the map fits the page in the same way and
    // only the scale changes.
    QTest::newRow("2000 wide, 3.4 pt") << QSize(2000, 1600) << true;
    QTest::newRow("2400 wide, 2.8 pt") << QSize(2400, 1920) << false;
    QTest::newRow("8000 wide, 0.9 pt") << QSize(8000, 6400) << false;
}

// A whole map so large that its texts are specks on the page stays one
// picture, as the PNG has it; large enough, its lines and texts are vectors.
void TestLayoutVectors::unreadableTextsStayOnePicture()
{
    QFETCH(QSize, map);
    QFETCH(bool, vectors);
    VectorCity city(map);
    QString error;
    const QList<SvgShape> shapes = shapesOf(city.layout().svg(city.settings()), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const auto has = [&](const std::function<bool(const SvgShape &)> &what) {
        return std::any_of(shapes.begin(), shapes.end(), what);
    };
    // Lines, caption and region title are held to the same flag, because the map switches as a
    // whole: no vector streets may be left over a picture that already shows them.
    QCOMPARE(has([](const SvgShape &s) { return s.stroke == u"#ffe1ff"; }), vectors);
    QCOMPARE(has([](const SvgShape &s) { return s.text == u"Town Hall"; }), vectors);
    QCOMPARE(has([](const SvgShape &s) { return s.text == u"Old Town"; }), vectors);
    // The furniture is text either way.
    QVERIFY(has([](const SvgShape &s) { return s.text == u"Riverside"; }));
}

// Uses a bare pipeline whose steps only note their names, so the order and choice of steps can be
// checked without any drawing.
void TestLayoutVectors::pipelineRunsVectorPartsApart()
{
    RedrawPipeline pipeline;
    QStringList ran;
    // The base has a pixel step only. It therefore stays in the picture under the vectors and is
    // absent from the vector run.
    pipeline.add(RedrawSlot::BaseLayer, QStringLiteral("base"), [&](RenderTarget &) { ran << "base"; });
    pipeline.add(
        RedrawSlot::StreetNetwork, QStringLiteral("streets"), [&](RenderTarget &) { ran << "streets pixels"; },
        [&](VectorTarget &) { ran << "streets vectors"; });
    pipeline.add(
        RedrawSlot::Regions, QStringLiteral("regions"), [&](RenderTarget &) { ran << "regions pixels"; },
        [&](VectorTarget &) { ran << "regions vectors"; });
    // This step takes no target, and none of the runs below may call it.
    pipeline.add(RedrawSlot::FilterObjects, QStringLiteral("filter"), [&] { ran << "filter"; });
    bool streets = true;
    // The condition captures the variable by reference, so changing it later affects the next run
    // without registering anything again.
    pipeline.setCondition(RedrawSlot::StreetNetwork, [&] { return streets; });

    QImage image(4, 4, QImage::Format_RGB32);
    RenderTarget whole{image, QPoint(), false};
    pipeline.run(whole);
    QCOMPARE(ran, QStringList({"base", "streets pixels", "regions pixels"}));

    ran.clear();
    // The fourth field asks for the picture under the vectors: steps that have a vector form are
    // skipped, and only the base is left.
    RenderTarget under{image, QPoint(), false, true};
    pipeline.run(under);
    QCOMPARE(ran, QStringList({"base"}));

    QPainter painter(&image);
    VectorTarget vectors{painter, QRect(0, 0, 4, 4)};
    ran.clear();
    pipeline.runVector(vectors);
    QCOMPARE(ran, QStringList({"streets vectors", "regions vectors"}));
    // The condition belongs to the slot, not to one of its two forms, so it must hold back the
    // vector step as well.
    streets = false;
    ran.clear();
    pipeline.runVector(vectors);
    QCOMPARE(ran, QStringList({"regions vectors"}));
    // Holds the names given when the steps were added, and those of the latest run only; the
    // streets of the run before are gone.
    QCOMPARE(pipeline.lastRun(), QStringList({"regions"}));
}

QTEST_MAIN(TestLayoutVectors)
#include "tst_layoutvectors.moc"
