// SPDX-License-Identifier: GPL-3.0-or-later
// What the user typed is shown as typed wherever the program shows it:
// message boxes, labels and tooltips, which Qt would otherwise read as HTML
// whenever the text looks like it.
#include "app/composition.h"
#include "app/mainwindow.h"
#include "document/citydata.h"
#include "document/datawriter.h"
#include "mapview/mapview.h"
#include "objects/objects.h"
#include "objects/objectsearchui.h"
#include "objects/objectssubsystem.h"
#include "platform/qtplatform.h"
#include "streets/mstreets.h"
#include "streets/streetrules.h"
#include "streets/streetssubsystem.h"
#include "streets/streetsui.h"
#include "support/scriptedplatform.h"
#include "support/testcity.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

#include <functional>
#include <memory>

using namespace moravel;
using namespace moravel::test;

namespace {

// A text as Qt hands it to the screen, and how Qt reads it.
struct Displayed
{
    QString text;
    Qt::TextFormat format = Qt::AutoText;
};

// What the user sees: Qt's own choice between plain and rich text, and rich
// text as its document shows it.
QString seen(const Displayed &d)
{
    const bool rich = d.format == Qt::RichText || (d.format == Qt::AutoText && Qt::mightBeRichText(d.text));
    if (!rich)
        return d.text;
    QTextDocument document;
    document.setHtml(d.text);
    return document.toPlainText();
}

// The program started on a city whose object, region and street all carry
// `title`: the object at (100, 100), the region around (200..300, 200..300).
struct App
{
    QTemporaryDir dir;
    CityData doc;
    ScriptedPlatform platform;
    std::unique_ptr<Main> main;
    Composition *composition = nullptr;

    explicit App(const QString &title)
    {
        CityData city;
        addType(city, "School", "school.gif");
        addObject(city, "School", title, 100, 100);
        Region r;
        r.rTitle = title;
        r.rVisible = true;
        r.rColor = 0xff0000;
        r.rPoints.reset(4);
        r.rPoints[1] = {200, 200};
        r.rPoints[2] = {438, 200};
        r.rPoints[3] = {438, 438};
        r.rPoints[4] = {200, 438};
        city.Regions.append(r);
        city.RegionCount = 1;
        city.Matrix.resize(2);
        city.Matrix[1].dx = 400;
        city.Matrix[1].dy = 50;
        city.Matrix[2].dx = 500;
        city.Matrix[2].dy = 50;
        city.Matrix[1].r[0] = 2;
        city.Matrix[2].r[0] = 1;
        Street s;
        s.name = title;
        s.dots.reset(2);
        s.dots[1] = 1;
        s.dots[2] = 2;
        city.Streets.append(s);
        DataWriter::write(city, dir.filePath("default.morv"), false);

        main = std::make_unique<Main>(doc, platform);
        composition = new Composition(doc, platform, *main);
        Main::Launch launch;
        launch.appFolder = dir.path();
        main->startUp(launch);
    }
    ~App()
    {
        QToolTip::hideText();
        main.reset();
    }

    MapView &view() const { return composition->mapView(); }
    ObjectSearchUi &search() const { return composition->find<ObjectsSubsystem>()->search(); }
    StreetsUi &streets() const { return composition->find<StreetsSubsystem>()->streets(); }

    // The tooltip the map shows with the pointer over a map point.
    Displayed mapToolTip(QPointF map)
    {
        MapView &v = view();
        v.window()->show();
        if (!QTest::qWaitForWindowExposed(v.window()))
            return {};
        const QPoint at = v.viewport().toViewport(map).toPoint();
        // A move to where the pointer already is sends nothing.
        QTest::mouseMove(&v, at + QPoint(0, 1));
        QTest::mouseMove(&v, at);
        QHelpEvent help(QEvent::ToolTip, at, v.mapToGlobal(at));
        QApplication::sendEvent(&v, &help);
        return {QToolTip::text(), Qt::AutoText};
    }
};

struct Place
{
    const char *name;
    // What the place shows, and what the user should read there.
    std::function<QPair<Displayed, QString>(App &app)> show;
};

const QList<Place> &places()
{
    static const QList<Place> table{
        {"message box",
         [](App &app) {
             // The real box, as the platform builds it.
             const QString title = app.doc.Streets[1].name;
             QtPlatform platform;
             Displayed shown;
             std::function<void()> look = [&] {
                 if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                     shown = {box->text(), box->textFormat()};
                     box->done(QMessageBox::No);
                 } else {
                     QTimer::singleShot(10, look);
                 }
             };
             QTimer::singleShot(0, look);
             const QString question = "Do you want to delete the street \"" + title + "\"?";
             platform.message(question, Platform::Buttons::YesNo, Platform::Icon::Question);
             return qMakePair(shown, question);
         }},
        {"object tooltip on the map",
         [](App &app) {
             const QPointF centre = app.view().scene().icons().icon(1).centre();
             return qMakePair(app.mapToolTip(centre), app.doc.Objects[1].text);
         }},
        {"region tooltip on the map",
         [](App &app) { return qMakePair(app.mapToolTip({320, 320}), app.doc.Regions[1].rTitle + " - 1 km2"); }},
        {"object list tooltip",
         [](App &app) {
             app.search().objectsAction()->trigger();
             QListView *list = app.search().objectsWindow()->list();
             const QModelIndex row = list->model()->index(0, 0);
             return qMakePair(Displayed{row.data(Qt::ToolTipRole).toString(), Qt::AutoText}, app.doc.Objects[1].text);
         }},
        {"object list description",
         [](App &app) {
             app.search().objectsAction()->trigger();
             Objects *list = app.search().objectsWindow();
             list->moveToObject(1, false);
             return qMakePair(Displayed{list->infoLabel()->text(), list->infoLabel()->textFormat()},
                              app.doc.Objects[1].text);
         }},
        {"street length",
         [](App &app) {
             app.streets().streetsAction()->trigger();
             mStreets *list = app.streets().streetsWindow();
             auto *names = list->findChild<QListWidget *>("List1");
             list->List1_Click(names->item(0));
             QLabel *label = list->Label1();
             return qMakePair(Displayed{label->text(), label->textFormat()},
                              StreetRules::lengthLabel(app.doc.Streets[1].name, StreetRules::streetLength(app.doc, 1)));
         }},
        {"status line",
         [](App &app) {
             // A file name or an object's description, as the map reports it.
             const QString text = app.doc.Streets[1].name;
             emit app.view().statusTextChanged(text);
             return qMakePair(Displayed{app.main->status()->text(), app.main->status()->textFormat()}, text);
         }},
    };
    return table;
}

} // namespace

class TestPlainText : public QObject
{
    Q_OBJECT
private slots:
    void userTextIsShownAsTyped_data()
    {
        QTest::addColumn<int>("place");
        QTest::addColumn<QString>("title");
        const QStringList titles{QStringLiteral("река <b>&x]}"), QStringLiteral("<b>Bold</b>&amp;"),
                                 QStringLiteral("<i>two  blanks</i>  &lt;")};
        for (int p = 0; p < places().size(); ++p)
            for (int t = 0; t < titles.size(); ++t)
                QTest::addRow("%s %d", places()[p].name, t + 1) << p << titles[t];
    }

    void userTextIsShownAsTyped()
    {
        QFETCH(int, place);
        QFETCH(QString, title);
        App app(title);
        // The city carries the markup as typed (an object title's "&" is
        // written " and ").
        QCOMPARE(app.doc.Regions[1].rTitle, title);
        QCOMPARE(app.doc.Streets[1].name, title);
        QVERIFY(app.doc.Objects[1].text.contains('<'));

        const auto [shown, expected] = places()[place].show(app);
        QVERIFY2(!shown.text.isEmpty(), "nothing shown");
        QCOMPARE(seen(shown), expected);
    }
};

QTEST_MAIN(TestPlainText)
#include "tst_plaintext.moc"
