// SPDX-License-Identifier: GPL-3.0-or-later
// The assembled program: the map view and the objects subsystem inside the
// main window, started on a small city.
#include "app/composition.h"
#include "app/mainwindow.h"
#include "document/citydata.h"
#include "document/documentcommands.h"
#include "mapview/mapview.h"
#include "objects/frmobjtypes.h"
#include "objects/objectmenus.h"
#include "objects/objectsearchui.h"
#include "objects/objectssubsystem.h"
#include "objects/objectsui.h"
#include "events/eventssubsystem.h"
#include "mapview/navigator.h"
#include "mapview/navigatorsubsystem.h"
#include "mapview/zoomer.h"
#include "streets/streetimagesui.h"
#include "streets/streetssubsystem.h"
#include "support/scriptedplatform.h"
#include "support/testcity.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace moravel;
using namespace moravel::test;

namespace {

// Puts the main window together with its subsystems on small city files and checks how they act on
// one another: menus, map icons, tool windows, the event clock and the end of the program. init()
// makes the document, the scripted platform and the window and then adds the Composition, through
// which the cases reach the subsystems. A case first writes default.morv and then calls start(),
// because start-up reads that file from the application folder. Questions are answered by the
// platform from a queue, so an answer has to be queued before the step that asks.
QStringList titles(const QList<QAction *> &actions)
{
    QStringList out;
    for (QAction *a : actions)
        if (!a->isSeparator())
            out << a->text();
    return out;
}

// Two types, the second hidden, and an object of each.
QByteArray twoTypes(const QList<QByteArray> &options = {})
{
    QByteArray file = city("Two Types", {"Mill", "Bakery"}, options);
    // Adds the second type just before the end of the type list, with visibility 0 and the CRLF
    // line ends of a data file.
    file.replace("</ObjectTypes>", "    <ObjectType>Shop=shop.ico</ObjectType>\r\n    <ObjVisible>0</ObjVisible>\r\n</ObjectTypes>");
    // The last School tag belongs to the last object, Bakery. Replacing it moves that object to
    // the new type and leaves Mill where it was.
    const qsizetype second = file.lastIndexOf("<tag>School</tag>");
    // 17 is the length of "<tag>School</tag>": 5 for the opening tag, 6 for the name and 6 for the
    // closing tag.
    file.replace(second, 17, "<tag>Shop</tag>");
    return file;
}

// The windows that keep the program running: Qt ends it once the last
// visible window without an owner has closed.
QStringList windowsKeepingTheProgram()
{
    // Names are collected and not just counted, so a failed comparison shows which window is still
    // open.
    QStringList out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->parentWidget() && w->testAttribute(Qt::WA_QuitOnClose))
            out << w->objectName();
    return out;
}

} // namespace

class TestComposition : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startsWithMapAndObjects();
    void openRebuildsIconsAndMenus();
    void typeListTravelsInTheFile();
    void toolWindowMadeAnewComesBackAtItsPlace();
    void minimisingTakesToolWindowsAlong();
    void subsystemsServeEachOther();
    void noToTheSaveQuestionEndsTheProgram_data();
    void noToTheSaveQuestionEndsTheProgram();

private:
    void start();
    QString path(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CityData> m_doc;
    std::unique_ptr<ScriptedPlatform> m_platform;
    std::unique_ptr<Main> m_main;
    // cleanup() does not delete this or set it to null, so it may be used from init() up to the
    // moment the main window is destroyed.
    Composition *m_composition = nullptr;
    MapView &mapView() const { return m_composition->mapView(); }
    // Neither the pointer nor the result of find() is checked, so this needs a finished init() and
    // a Composition that contains the objects subsystem.
    ObjectsUi &objects() const { return m_composition->find<ObjectsSubsystem>()->ui(); }
};

// The composition is added before startUp() runs, so the subsystems are in place when the first
// document is loaded.
void TestComposition::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_doc = std::make_unique<CityData>();
    m_platform = std::make_unique<ScriptedPlatform>();
    m_main = std::make_unique<Main>(*m_doc, *m_platform);
    m_composition = new Composition(*m_doc, *m_platform, *m_main);
}

void TestComposition::cleanup()
{
    // The window was built on references to the document and the platform and therefore goes
    // first.
    m_main.reset();
    m_platform.reset();
    m_doc.reset();
    m_dir.reset();
}

// Names no file, which makes start-up fall back to default.morv in the application folder.
void TestComposition::start()
{
    Main::Launch launch;
    launch.appFolder = m_dir->path();
    m_main->startUp(launch);
}

void TestComposition::startsWithMapAndObjects()
{
    QVERIFY(put(path("default.morv"), twoTypes()));
    start();
    QCOMPARE(m_main->centralWidget()->findChild<MapView *>(), &mapView());

    // The menu bar holds the objects' menu before "Window"; "Types" is in "Window".
    const QStringList bar = titles(m_main->menuBar()->actions());
    // indexOf() gives -1 for a missing title, and -1 would pass the comparison of positions, so
    // its presence is checked as well.
    QVERIFY2(bar.indexOf("Object") >= 0 && bar.indexOf("Object") < bar.indexOf("Window"), qPrintable(bar.join(',')));
    QVERIFY(titles(m_main->windowMenu()->actions()).contains("Types"));
    QVERIFY(titles(m_main->viewMenu()->actions()).contains("Map"));
    QCOMPARE(titles(objects().menus().createMenu()->actions()), (QStringList{"School", "Shop"}));

    // Icons mirror the document: both exist, the hidden type's icon is hidden.
    const IconLayer &icons = mapView().scene().icons();
    // Icons are numbered from 1, as the objects are: 1 is Mill and 2 is Bakery, whose type is
    // hidden.
    QVERIFY(icons.exists(1));
    QVERIFY(icons.exists(2));
    QVERIFY(icons.icon(1).visible);
    QVERIFY(!icons.icon(2).visible);
    QCOMPARE(icons.icon(2).tooltip, QString("Bakery"));

    // The map's status text lands in the main window's status label.
    emit mapView().statusTextChanged("over an icon");
    QCOMPARE(m_main->status()->text(), QString("over an icon"));
}

void TestComposition::openRebuildsIconsAndMenus()
{
    QVERIFY(put(path("default.morv"), city("First", {"Mill"})));
    start();
    // With a single type at first, the appearance of "Shop" after Open() shows that the menu was
    // built again.
    QCOMPARE(titles(objects().menus().createMenu()->actions()), QStringList{"School"});

    QVERIFY(put(path("second.morv"), twoTypes()));
    m_platform->queueOpenFile(path("second.morv"));
    m_main->commands().Open();
    QCOMPARE(m_doc->CityTitle, QString("Two Types"));
    QCOMPARE(titles(objects().menus().createMenu()->actions()), (QStringList{"School", "Shop"}));
    QVERIFY(mapView().scene().icons().exists(2));
}

void TestComposition::typeListTravelsInTheFile()
{
    QVERIFY(put(path("default.morv"), city("Shown", {"Mill"}, {"p_types=1", "p_y_x=1500", "p_y_y=1200"})));
    start();
    frmObjTypes *types = objects().typesWindow();
    QVERIFY(types);
    QVERIFY(types->isVisible());
    QVERIFY(objects().typesAction()->isChecked());

    types->close();
    QVERIFY(!objects().typesAction()->isChecked());
    QVERIFY(m_main->commands().Save());
    const QByteArray saved = get(path("default.morv"));
    QVERIFY(saved.contains("<option>p_types=0</option>"));
    // The place is written even for a closed window. Just the presence of the option is checked
    // here, not its value.
    QVERIFY(saved.contains("<option>p_y_x="));

    // The close box destroyed the window; the one "Types" makes next is the
    // one whose place and visibility are written.
    QTRY_VERIFY(!objects().typesWindow() || objects().typesWindow() != types);
    // From here on the old pointer may refer to a destroyed window. Its address was compared
    // above, but it must not be used, so the new window is fetched afresh.
    objects().typesAction()->trigger();
    frmObjTypes *again = objects().typesWindow();
    QVERIFY(again && again->isVisible());
    again->move(again->pos() + QPoint(7, 0));
    m_doc->MarkModified();
    QVERIFY(m_main->commands().Save());
    QVERIFY(get(path("default.morv")).contains("<option>p_types=1</option>"));
}

void TestComposition::toolWindowMadeAnewComesBackAtItsPlace()
{
    QVERIFY(put(path("default.morv"), city("Shown", {"Mill"}, {"p_types=1", "p_y_x=1500", "p_y_y=1200"})));
    start();
    frmObjTypes *types = objects().typesWindow();
    // The file's 1500 and 1200 come out as 100 and 80 pixels, 15 units of the file to one pixel.
    QCOMPARE(types->pos(), QPoint(100, 80));
    types->move(300, 210);
    types->close();
    QTRY_VERIFY(!objects().typesWindow() || objects().typesWindow() != types);

    objects().typesAction()->trigger();  // Ctrl+Y
    frmObjTypes *again = objects().typesWindow();
    QVERIFY(again && again->isVisible());
    // The place at the moment of closing wins over the one in the file, which was (100, 80).
    QCOMPARE(again->pos(), QPoint(300, 210));
}

void TestComposition::minimisingTakesToolWindowsAlong()
{
    QVERIFY(put(path("default.morv"), city("Shown", {"Mill"}, {"p_types=1"})));
    start();
    m_main->show();
    frmObjTypes *types = objects().typesWindow();
    QVERIFY(types->isVisible());

    m_main->setWindowState(Qt::WindowMinimized);
    QVERIFY(!types->isVisible());
    QVERIFY(objects().typesAction()->isChecked());  // still open, as far as the user is concerned
    // A save made while the list is hidden by minimising must still write p_types=1. Writing the
    // window's bare visibility would lose it from the next start.
    m_doc->MarkModified();
    QVERIFY(m_main->commands().Save());
    QVERIFY(get(path("default.morv")).contains("<option>p_types=1</option>"));

    m_main->setWindowState(Qt::WindowNoState);
    QVERIFY(types->isVisible());
    QVERIFY(objects().typesAction()->isChecked());
}

void TestComposition::subsystemsServeEachOther()
{
    QVERIFY(put(path("default.morv"), city("Linked", {"Mill"}, {"p_navigator=1"})));
    start();
    // The event clock writes the Navigator's time label.
    auto *navigator = m_composition->find<NavigatorSubsystem>();
    QVERIFY(navigator && navigator->navigator());
    // The fixed time makes the label predictable: 9:05:30 is shown as "9:05", without a leading
    // zero and without seconds. The timer's slot is then called directly, so the test need not
    // wait for it.
    m_platform->setNow(QDateTime(QDate(2026, 3, 4), QTime(9, 5, 30)));
    m_composition->find<EventsSubsystem>()->tmrEvent_Timer();
    QCOMPARE(navigator->navigator()->Label1()->text(), QString("9:05"));

    // The street photograph's pop-up offers the map pictures' Copy.
    QMenu *edit = m_composition->find<StreetsSubsystem>()->images().editMenu();
    QCOMPARE(titles(edit->actions()), QStringList{"Copy"});
}

void TestComposition::noToTheSaveQuestionEndsTheProgram_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("navigator");
    // Three ways of closing with two states of the Navigator give six rows, and the minimised case
    // below is the seventh.
    for (const char *how : {"Exit", "Ctrl+Q", "close box"})
        for (const char *navigator : {"hidden", "shown"})
            QTest::addRow("%s, Navigator %s", how, navigator) << how << navigator;
    // Minimised, the main window is off the screen and the Navigator stands
    // in for it; only the window system closes it then.
    QTest::newRow("close box, Navigator standing in") << "close box" << "standing in";
}

void TestComposition::noToTheSaveQuestionEndsTheProgram()
{
    QFETCH(QString, how);
    QFETCH(QString, navigator);
    const QByteArray file = city("Quitting", {"Mill"},
                                 {"p_objects=1", navigator == "hidden" ? "p_navigator=0" : "p_navigator=1"});
    QVERIFY(put(path("default.morv"), file));
    QFileInfo written(path("default.morv"));
    // Taken before the program starts. Together with the bytes compared at the end, it also
    // reveals a rewrite with identical content.
    const QDateTime stamp = written.lastModified();
    start();
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    auto *nav = m_composition->find<NavigatorSubsystem>();
    QCOMPARE(nav->navigator()->isVisible(), navigator != "hidden");
    // The p_objects option opens this window, so a further tool window is on the screen when the
    // main window closes.
    QVERIFY(m_composition->find<ObjectsSubsystem>()->search().objectsTool().window()->isVisible());

    // Object > Delete > Yes.
    QVERIFY(objects().menus().prepareIconPopUp(1));
    m_platform->queueAnswer(Platform::Answer::Yes);
    objects().menus().mnDeleteObj->trigger();
    QVERIFY(!m_doc->Saved);
    // Forgets the question about deleting, so that the counts below concern the question about
    // saving.
    m_platform->clear();

    if (navigator == "standing in") {
        m_main->setWindowState(Qt::WindowMinimized);
        // Lets the change of window state be handled before the Navigator's role is checked.
        QCoreApplication::processEvents();
        QVERIFY(nav->navigatorTool().standsAlone());
        QVERIFY(!m_main->isVisible());
    }
    m_platform->queueAnswer(Platform::Answer::No);
    if (how == "Exit") {
        m_main->exitAction()->trigger();
    } else if (how == "Ctrl+Q") {
        // A shortcut is matched against the active window, so the key press would be lost without
        // this.
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        QTest::keyClick(m_main.get(), Qt::Key_Q, Qt::ControlModifier);
    } else {
        m_main->windowHandle()->close();  // as the window system asks
    }
    QCOMPARE(m_platform->calls(ScriptedPlatform::Kind::Message).size(), 1);
    QCOMPARE(m_platform->calls(ScriptedPlatform::Kind::Message).first().text, QString("Do you want to save changes?"));
    QVERIFY(!m_main->isVisible());
    QCOMPARE(windowsKeepingTheProgram(), QStringList());

    // The end of the program closes whatever windows are left; none of them
    // brings the main window back or asks again.
    QApplication::closeAllWindows();
    QCoreApplication::processEvents();
    QCOMPARE(m_platform->calls(ScriptedPlatform::Kind::Message).size(), 1);
    QVERIFY(!m_main->isVisible());
    QCOMPARE(windowsKeepingTheProgram(), QStringList());
    QCOMPARE(get(path("default.morv")), file);
    // QFileInfo keeps what it read earlier. Without a refresh, the old time would be compared with
    // itself.
    written.refresh();
    QCOMPARE(written.lastModified(), stamp);
}

QTEST_MAIN(TestComposition)
#include "tst_composition.moc"
