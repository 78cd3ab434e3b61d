// SPDX-License-Identifier: GPL-3.0-or-later
// The city search in the assembled program: typing in the Find box shows
// the grouped list, Up/Down/Enter/Escape and a click, each kind going
// where its own list goes, the directory read after a load, and Find
// itself untouched.
#include "app/composition.h"
#include "app/mainwindow.h"
#include "document/citydata.h"
#include "events/eventssubsystem.h"
#include "events/eventv.h"
#include "mapview/findbox.h"
#include "mapview/mapview.h"
#include "objects/frmobjtypes.h"
#include "objects/frmunits.h"
#include "objects/objectfinder.h"
#include "objects/objectsearchui.h"
#include "objects/objectssubsystem.h"
#include "objects/objectsui.h"
#include "routes/routehighlight.h"
#include "routes/routessubsystem.h"
#include "search/searchpopup.h"
#include "search/searchsubsystem.h"
#include "streets/streetssubsystem.h"
#include "streets/streetsui.h"
#include "document/textcodec.h"
#include "support/scriptedplatform.h"
#include "support/testcity.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace moravel;
using namespace moravel::test;

// Builds the whole program anew for each test around a temporary folder and drives it with
// synthetic keys and clicks. Each test calls start() first, which loads a small city from disk,
// overwrites its records in memory and commits them. type() then feeds the Find box, rowOf() reads
// the popup back as text, and the tests compare the popup, the document and the windows of the
// other subsystems. The accessors look everything up through m_composition, so they work only
// after init(). Index rebuilds, directory loading and focus changes finish in the event loop,
// hence the QTRY_ checks.
class TestSearchWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void typingShowsTheGroupedList();
    void cyrillicFindsTheDirectory();
    void shortcutsPutTheCursorInTheField();
    void keysMoveAndEnterGoes();
    void escapeClosesAndGivesTheMapFocus();
    void enterWithoutAChosenRowRunsFind();
    void findButtonRunsFind();
    void goingToEachKind_data();
    void goingToEachKind();
    void clickGoes();
    void aChangeIsIndexedOffTheKeystrokes_data();
    void aChangeIsIndexedOffTheKeystrokes();
    void aChangeWhileTheListIsOpenIsFound();

private:
    void start();
    void type(const QString &text);
    SearchPopup *popup() const { return search()->popup(); }
    SearchSubsystem *search() const { return m_composition->find<SearchSubsystem>(); }
    ObjectsSubsystem *objects() const { return m_composition->find<ObjectsSubsystem>(); }
    FindBox *field() const { return objects()->search().findBox(); }
    MapView &map() const { return m_composition->mapView(); }
    int rowOf(const QString &start) const;

    // Declared in the order init() fills them, so that implicit destruction also takes the window
    // down before the document and platform it refers to.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CityData> m_doc;
    std::unique_ptr<ScriptedPlatform> m_platform;
    std::unique_ptr<Main> m_main;
    Composition *m_composition = nullptr;
};

void TestSearchWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_doc = std::make_unique<CityData>();
    m_platform = std::make_unique<ScriptedPlatform>();
    m_main = std::make_unique<Main>(*m_doc, *m_platform);
    // Comes last because it is given references to the other three objects.
    m_composition = new Composition(*m_doc, *m_platform, *m_main);
}

void TestSearchWindow::cleanup()
{
    // The reverse of init(): the window was built on references to the document and the platform,
    // so both must outlive it. The folder goes last, since its destruction deletes the files.
    m_main.reset();
    m_platform.reset();
    m_doc.reset();
    m_dir.reset();
}

// Post Office (1), Bakery (2) and Old Post (3); then straight into the
// document, as the windows would leave them: a unit, a street through four
// dots, a region, a route and an event; and a directory file.
void TestSearchWindow::start()
{
    // The width and height here match the 3000 by 2000 picture saved below; the mapSize() check
    // further down relies on it.
    QVERIFY(put(m_dir->filePath("default.morv"), city("Search", {"Post Office", "Bakery", "Old Post"}, {"p_maptype=1", "p_mapwidth=3000", "p_mapheight=2000"})));
    // Plain text in code page 1251 whatever the name says: number, name and address between
    // commas, one entry to a line. The first address transliterates to Sadovaya, the street added
    // below, which lets a directory hit lead to a place on the map. The second address has no
    // street in this city.
    QVERIFY(put(m_dir->filePath("msvcrt_.dll"),
                TextCodec::encodeCp1251(QStringLiteral("221-45-67,Иванов Пётр,ул. Садовая 12\r\n"
                                                       "100,Petrov,ul. Lesnaya 1\r\n"))));
    // A map larger than the window, so that going somewhere scrolls it.
    QImage picture(3000, 2000, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // The format is given explicitly because Qt cannot pick an image writer from this extension.
    QVERIFY(picture.save(m_dir->filePath("msfrag.vxd"), "PNG"));
    Main::Launch launch;
    launch.appFolder = m_dir->path();
    m_main->resize(900, 700);
    m_main->startUp(launch);
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    // The directory loads in the background. Typing before it has finished could miss the
    // directory rows.
    QTRY_VERIFY(!search()->directoryLoading());
    QCOMPARE(map().scene().mapSize(), QSize(3000, 2000));

    CityData &d = *m_doc;
    Unit unit;
    unit.u_title = QStringLiteral("Parcels");
    unit.u_appt = QStringLiteral("Zebra room");
    // The unit belongs to object 1, Post Office; goingToEachKind() expects that number and list
    // row 0.
    d.Objects[1].units.reset(0);
    d.Objects[1].units.append(unit);
    d.Matrix.reset(0);
    d.Streets.reset(0);
    Street s;
    s.name = QStringLiteral("Sadovaya");
    for (int k = 0; k < 4; ++k) {
        MatrixDot dot;
        dot.dx = float(1500 + 100 * k);
        dot.dy = 1200;
        d.Matrix.append(dot);
        // upper() is the number of the dot just appended, so the street runs through dots 1 to 4,
        // at x 1500, 1600, 1700 and 1800.
        s.dots.append(qint16(d.Matrix.upper()));
    }
    d.Streets.append(s);
    d.Regions.reset(0);
    Region r;
    r.rTitle = QStringLiteral("Zebra Park");
    for (auto [x, y] : {std::pair{2000, 1500}, {2400, 1500}, {2400, 1900}, {2000, 1900}})
        r.rPoints.append(MapPoint{x, y});
    d.Regions.append(r);
    d.Routes.reset(0);
    Route route;
    route.RouteTitle = QStringLiteral("Zebra Line");
    route.RouteNumber = 12;
    route.RouteWidth = 3;
    for (auto [x, y] : {std::pair{300, 300}, {900, 1400}, {1600, 300}})
        route.Coordinates.append(MapPoint{x, y});
    d.Routes.append(route);
    d.Events.reset(0);
    CityEvent ev;
    ev.e_title = QStringLiteral("Jazz Night");
    ev.e_place = QStringLiteral("Bakery");
    ev.e_date = 45000;
    d.Events.append(ev);
    // The counts are fields apart from the lists, so they are set by hand to match the single
    // record in each.
    d.RegionCount = 1;
    d.RouteCount = 1;
    d.EventCount = 1;
    // The commit marks the search index stale; without it the records written straight into the
    // lists would not be announced to the search.
    d.CommitChange(QStringLiteral("Search fixture"));
}

// Adds to what the field already holds: type("s") followed by type("ad") leaves "sad". Tests that
// want a fresh query clear the field first.
void TestSearchWindow::type(const QString &text)
{
    field()->setFocus();
    for (QChar c : text) {
        // toLatin1() gives 0 for a Cyrillic letter, so such a letter is sent as the text of an
        // unknown key instead.
        if (c.unicode() < 0x80)
            QTest::keyClick(field(), c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, field(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Gives the first row beginning with the text, headers included, or -1 if there is none. A prefix
// is enough because rows may carry details after the title, as in "Post Office — School". A result
// above 0 thus means present and below the first header.
int TestSearchWindow::rowOf(const QString &start) const
{
    const QStringList rows = popup()->rowTexts();
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].startsWith(start))
            return i;
    return -1;
}

void TestSearchWindow::typingShowsTheGroupedList()
{
    start();
    QVERIFY(!popup()->isVisible());
    type("s");
    // From the first letter.
    QVERIFY(popup()->isVisible());
    type("ad");
    const QStringList rows = popup()->rowTexts();
    // value() yields an empty string for a missing row, so an empty list fails the comparison
    // instead of stopping the program.
    QCOMPARE(rows.value(0), QStringLiteral("Streets"));
    QCOMPARE(rows.value(1), QStringLiteral("Sadovaya"));
    // The directory entry living on it, by its transliterated address.
    QVERIFY2(rowOf("Phone directory") > 1, qPrintable(rows.join('|')));
    QVERIFY2(rowOf(QStringLiteral("Иванов Пётр")) > rowOf("Phone directory"), qPrintable(rows.join('|')));

    // Every kind under its header, with the icon of its kind.
    field()->clear();
    type("zebra");
    for (const char *header : {"Units", "Regions", "Routes"})
        QVERIFY2(rowOf(header) >= 0, qPrintable(popup()->rowTexts().join('|')));
    // The unit is found by its u_appt text, "Zebra room", as its title has no "zebra" in it; the
    // row shows both.
    QVERIFY(rowOf("Parcels  \u2014  Office: Zebra room") > rowOf("Units"));
    QVERIFY(!popup()->list()->item(rowOf("Zebra Park"))->icon().isNull());
    // A disabled header cannot be selected, so the keys have to step past it.
    QVERIFY(!(popup()->list()->item(rowOf("Regions"))->flags() & Qt::ItemIsEnabled));

    // Counts, for each kind that has more than it shows.
    field()->clear();
    type("post");
    // Two objects match and both are listed, so the header is the bare word without a count.
    QCOMPARE(popup()->rowTexts().value(0), QStringLiteral("Objects"));
    QCOMPARE(popup()->rowTexts().mid(1, 2), (QStringList{"Post Office  \u2014  School", "Old Post  \u2014  School"}));

    // Emptied, the list goes.
    field()->selectAll();
    QTest::keyClick(field(), Qt::Key_Backspace);
    QVERIFY(!popup()->isVisible());
}

void TestSearchWindow::cyrillicFindsTheDirectory()
{
    start();
    type(QStringLiteral("ива"));
    QCOMPARE(popup()->rowTexts().value(0), QStringLiteral("Phone directory"));
    QCOMPARE(popup()->rowTexts().value(1), QStringLiteral("Иванов Пётр  \u2014  221-45-67, ул. Садовая 12"));
    // And back: Latin letters find the Cyrillic name.
    field()->clear();
    type("ivanov");
    // The first 11 characters are the name alone: six letters, a blank and four letters.
    QCOMPARE(popup()->rowTexts().value(1).left(11), QStringLiteral("Иванов Пётр"));
}

void TestSearchWindow::shortcutsPutTheCursorInTheField()
{
    start();
    const QList<QKeySequence> keys = search()->searchAction()->shortcuts();
    // The order counts: Qt treats the first shortcut as the primary one, which menus display.
    QCOMPARE(keys, (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::CTRL | Qt::Key_K)}));
    for (Qt::Key key : {Qt::Key_F, Qt::Key_K}) {
        // Focus goes back to the map in each round, otherwise Ctrl+K would pass merely because
        // Ctrl+F had left the cursor in the field. Sending the key to the map also shows that the
        // shortcut works from outside the field.
        map().setFocus();
        QApplication::setActiveWindow(m_main.get());
        QTRY_VERIFY(map().hasFocus());
        QTest::keyClick(&map(), key, Qt::ControlModifier);
        QTRY_VERIFY(field()->hasFocus());
    }
}

void TestSearchWindow::keysMoveAndEnterGoes()
{
    start();
    type("post");
    SearchHit hit;
    // The list opens with nothing chosen; the first Down passes the header and lands on the first
    // hit.
    QVERIFY(!popup()->chosen(&hit));
    QTest::keyClick(field(), Qt::Key_Down);
    QVERIFY(popup()->chosen(&hit));
    QCOMPARE(hit.title, QStringLiteral("Post Office"));
    QTest::keyClick(field(), Qt::Key_Down);
    QVERIFY(popup()->chosen(&hit));
    QCOMPARE(hit.title, QStringLiteral("Old Post"));
    QTest::keyClick(field(), Qt::Key_Up);
    QTest::keyClick(field(), Qt::Key_Up);  // over the header, round to the last row
    QVERIFY(popup()->chosen(&hit));
    QCOMPARE(hit.title, QStringLiteral("Old Post"));
    // A copy taken before Enter, to compare with the finder's state afterwards.
    const FindState before = objects()->search().finder().state();
    QTest::keyClick(field(), Qt::Key_Return);
    QVERIFY(!popup()->isVisible());
    QCOMPARE(m_doc->ActiveObject, 3);
    // The row went; Find did not run.
    QCOMPARE(objects()->search().finder().state().number, before.number);
    QCOMPARE(field()->text(), QStringLiteral("post"));
}

void TestSearchWindow::escapeClosesAndGivesTheMapFocus()
{
    start();
    type("post");
    QVERIFY(popup()->isVisible());
    QTest::keyClick(field(), Qt::Key_Escape);
    QVERIFY(!popup()->isVisible());
    QTRY_VERIFY(map().hasFocus());
}

void TestSearchWindow::enterWithoutAChosenRowRunsFind()
{
    start();
    type("post");
    QVERIFY(popup()->isVisible());
    // No row is chosen, so the open list leaves Enter to Find. Repeating it continues from the
    // last match, from object 1 to object 3, past Bakery.
    QTest::keyClick(field(), Qt::Key_Return);
    // Find's first match, then its second, as without the list.
    QCOMPARE(objects()->search().finder().state().number, 1);
    QCOMPARE(m_main->status()->text(), QStringLiteral("Title: Post Office"));
    QTest::keyClick(field(), Qt::Key_Return);
    QCOMPARE(objects()->search().finder().state().number, 3);
    QCOMPARE(m_main->status()->text(), QStringLiteral("Title: Old Post"));
}

void TestSearchWindow::findButtonRunsFind()
{
    start();
    type("post");
    // With a row chosen Enter would go to that row, but the button still runs Find. The finder's
    // number tells the two apart, since going to a row leaves it unchanged.
    QTest::keyClick(field(), Qt::Key_Down);
    QTest::mouseClick(objects()->search().findButton(), Qt::LeftButton);
    QCOMPARE(objects()->search().finder().state().number, 1);
    QCOMPARE(m_main->status()->text(), QStringLiteral("Title: Post Office"));
}

// The tags are more than labels: goingToEachKind() picks its checks by them, so a renamed tag
// needs its branch renamed too. The row column is compared with the whole title of the hit.
void TestSearchWindow::goingToEachKind_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("row");
    QTest::newRow("object") << "bakery" << "Bakery";
    QTest::newRow("unit") << "parcels" << "Parcels";
    QTest::newRow("object type") << "school" << "School";
    QTest::newRow("street") << "sadov" << "Sadovaya";
    QTest::newRow("region") << "zebra park" << "Zebra Park";
    // Joins the route's number with a word of its title, so both have to be searchable together.
    QTest::newRow("route") << "12 zebra" << "Zebra Line";
    QTest::newRow("event") << "jazz" << "Jazz Night";
    QTest::newRow("directory") << QStringLiteral("иванов") << QStringLiteral("Иванов Пётр");
}

void TestSearchWindow::goingToEachKind()
{
    QFETCH(QString, query);
    QFETCH(QString, row);
    start();
    // Where the map looks before: its top left corner.
    map().Enlarge(0, 0);
    const QPoint offset = map().viewport().offset();
    // A deep copy, which later drawing into the canvas cannot alter.
    const QImage canvas = map().canvas().copy();
    // Both stay at -1 if the units window never opens, which fails the comparisons below.
    int unitShown = -1;
    int unitObject = -1;
    // The units window runs as a modal dialog, so its contents are read from inside this handler
    // while it is up. The handler writes to locals by reference and is valid only until this
    // function returns.
    objects()->ui().modalRunner().setHandler([&](QDialog &dialog) {
        if (auto *units = qobject_cast<frmUnits *>(&dialog)) {
            unitShown = units->list()->currentRow();
            unitObject = units->Index();
        }
    });
    type(query);
    // The wanted hit need not be the first row, so Down is pressed until the chosen hit bears
    // exactly that title.
    while (true) {
        QTest::keyClick(field(), Qt::Key_Down);
        SearchHit hit;
        QVERIFY(popup()->chosen(&hit));
        if (hit.title == row)
            break;
    }
    QTest::keyClick(field(), Qt::Key_Return);
    QVERIFY(!popup()->isVisible());

    const QString kind = QTest::currentDataTag();
    if (kind == "object") {
        QCOMPARE(m_doc->ActiveObject, 2);
        QVERIFY(map().Timer1().isActive());  // the blink arrow
        QCOMPARE(map().viewport().offset(), offset);  // 102, 200 is in view already
    } else if (kind == "unit") {
        QCOMPARE(unitObject, 1);
        QCOMPARE(unitShown, 0);
    } else if (kind == "object type") {
        frmObjTypes *types = objects()->ui().typesWindow();
        QVERIFY(types && types->isVisible());
        QCOMPARE(types->list()->currentItem()->text(), QStringLiteral("School"));
    } else if (kind == "street") {
        QCOMPARE(m_composition->find<StreetsSubsystem>()->streets().lastHighlighted(), 1);
        // The street starts at x 1500, beyond what a window 900 wide shows from the corner, so the
        // map has to scroll.
        QVERIFY(map().viewport().offset() != offset);
    } else if (kind == "region") {
        QVERIFY(map().viewport().offset() != offset);
    } else if (kind == "route") {
        const RouteHighlight &h = m_composition->find<RoutesSubsystem>()->highlight();
        QVERIFY(h.RouteHighlighted());
        QCOMPARE(h.HighlightedRoute(), QStringLiteral("Zebra Line"));
        QVERIFY(map().viewport().offset() != offset);
    } else if (kind == "event") {
        EventV *list = m_composition->find<EventsSubsystem>()->listWindow();
        QVERIFY(list && list->isVisible());
        QCOMPARE(list->titles().value(list->currentRow()), QStringLiteral("Jazz Night"));
        QVERIFY(list->info()->text().contains(QStringLiteral("Jazz Night")));
    } else if (kind == "directory") {
        // Sadovaya marked on the canvas and the map centred on it.
        QVERIFY(map().canvas() != canvas);
        QVERIFY(map().viewport().offset() != offset);
    }
}

void TestSearchWindow::clickGoes()
{
    start();
    type("sadov");
    QListWidget *list = popup()->list();
    QListWidgetItem *item = list->item(rowOf("Sadovaya"));
    // visualItemRect() is in viewport coordinates, so the click goes to the viewport and not to
    // the list widget itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    QVERIFY(!popup()->isVisible());
    QCOMPARE(m_composition->find<StreetsSubsystem>()->streets().lastHighlighted(), 1);
}


// The same steps run with AutoSave off and on, as the index must turn stale either way.
void TestSearchWindow::aChangeIsIndexedOffTheKeystrokes_data()
{
    QTest::addColumn<bool>("autoSave");
    QTest::newRow("marked modified") << false;
    QTest::newRow("auto save") << true;
}

// A commit, an undo and a redo each make the index stale, and it is made
// anew while the program is idle, before anyone types: the next search
// finds the records as they are.
void TestSearchWindow::aChangeIsIndexedOffTheKeystrokes()
{
    QFETCH(bool, autoSave);
    start();
    // Waits out the rebuild caused by start()'s own commit, so that staleness seen later comes
    // from the rename.
    QTRY_VERIFY(!search()->stale());
    // Asks the search directly, past the field and the popup, so that no keystroke can be what
    // refreshes the index.
    const auto finds = [this](const char *query, const QString &title) {
        for (const SearchGroup &g : search()->search().search(QString::fromLatin1(query)).groups)
            for (const SearchHit &h : g.hits)
                if (h.title == title)
                    return true;
        return false;
    };
    QVERIFY(finds("bakery", "Bakery"));
    m_doc->AutoSave = autoSave;
    m_doc->Objects[2].text = QStringLiteral("Quince Bakery");
    m_doc->CommitChange(QStringLiteral("Rename"));
    // Checked before the event loop runs again, so the commit itself must have set the flag. The
    // QTRY_ line that follows lets events through until the idle rebuild is done.
    QVERIFY(search()->stale());
    QTRY_VERIFY(!search()->stale());
    QVERIFY(finds("quince", "Quince Bakery"));

    QVERIFY(m_doc->Undo());
    QVERIFY(search()->stale());
    QTRY_VERIFY(!search()->stale());
    // Both directions matter: the undone name must be gone and the former one back.
    QVERIFY(!finds("quince", "Quince Bakery"));
    QVERIFY(finds("bakery", "Bakery"));

    QVERIFY(m_doc->Redo());
    QTRY_VERIFY(!search()->stale());
    QVERIFY(finds("quince", "Quince Bakery"));
}

// Typed before the idle rebuild, or with the list open, the change is
// found by the very next keystroke.
void TestSearchWindow::aChangeWhileTheListIsOpenIsFound()
{
    start();
    type("bak");
    QVERIFY(popup()->isVisible());
    QVERIFY(rowOf("Bakery") > 0);
    m_doc->Objects[2].text = QStringLiteral("Bakewell Shop");
    m_doc->CommitChange(QStringLiteral("Rename"));
    // Nothing waits for the idle rebuild here. The field now reads "bakew", which "Bakery" does
    // not contain, so the row can only come from the changed record.
    type("ew");
    QVERIFY2(rowOf("Bakewell Shop") > 0, qPrintable(popup()->rowTexts().join('|')));
    // Undone while the list is open: the idle rebuild shows the list anew.
    QVERIFY(m_doc->Undo());
    QTRY_VERIFY(!search()->stale());
    // The field still reads "bakew", which the restored "Bakery" does not match, so a leftover row
    // would mean the open list was not refreshed.
    QCOMPARE(rowOf("Bakewell"), -1);
}

QTEST_MAIN(TestSearchWindow)
#include "tst_searchwindow.moc"
