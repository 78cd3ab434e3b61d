// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"
#include "app/welcome.h"
#include "app/windowoptions.h"
#include "document/citydata.h"
#include "document/documentcommands.h"
#include "platform/contrast.h"
#include "platform/toolwindow.h"
#include "support/lifecyclerecorder.h"
#include "support/scriptedplatform.h"
#include "support/testcity.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <memory>

using namespace moravel;
using namespace moravel::test;
using Answer = Platform::Answer;
using Kind = ScriptedPlatform::Kind;

namespace {

// Matches the text exactly and returns the first hit, or null when there is none. A caption
// written with an & would not be found under its plain text.
QAction *findAction(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// Only the menu bar's own entries are searched, not submenus. The result is null when no title
// matches.
QMenu *findMenu(QMainWindow &w, const QString &title)
{
    for (QAction *a : w.menuBar()->actions())
        if (a->text() == title)
            return a->menu();
    return nullptr;
}

} // namespace

// QtTest calls init() and cleanup() around each data row, so the rows share no document, platform
// or folder. A typical test writes default.morv into the temporary folder, creates a Main with
// makeMain(), loads the file with start() and then checks the window, the document and the calls
// the scripted platform recorded. The expected positions rest on the offscreen platform's 800 x
// 800 screen at 96 dpi, where a pixel is 15 twips.
class TestMain : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void twips_data();
    void twips();
    void applyNormalWindow();
    void applyMaximisedIgnoresSize_data();
    void applyMaximisedIgnoresSize();
    void toolWindows();
    void collect();
    void onScreen_data();
    void onScreen();
    void clientOnScreen_data();
    void clientOnScreen();
    void mainWindowPulledOnScreen_data();
    void mainWindowPulledOnScreen();
    void toolWindowPulledOnScreen();
    void restoredToTheStoredPlace_data();
    void restoredToTheStoredPlace();
    void startUpOffScreen();

    void menus_data();
    void menus();
    void menuKeys_data();
    void menuKeys();
    void startUpSequence();
    void startUpCommandLine_data();
    void startUpCommandLine();
    void saveCommandFollowsDocument();
    void autoSaveCheckMark();
    void autoSaveWhereNothingLasts_data();
    void autoSaveWhereNothingLasts();
    void closeAsks_data();
    void closeAsks();
    void closeWithAutoSave();
    void optionsSurviveSaveAndReload_data();
    void optionsSurviveSaveAndReload();
    void toolWindowsAfterStartUp();
    void statusBarToggle();
    void statusTextReadable_data();
    void statusTextReadable();
    void findButtonFocusShows();
    void mapViewTakesCentralArea();

    void splashLayout();
    void splashLoadsOnceAndCloses();
    void splashPreparesBeforeTheTimer_data();
    void splashPreparesBeforeTheTimer();
    void splashClickWhileLoading();
    void aboutWindow();

private:
    std::unique_ptr<Main> makeMain();
    void start(Main &main, const QString &commandLine = QString());
    QString path(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CityData> m_doc;
    std::unique_ptr<ScriptedPlatform> m_platform;
    // Passed to addSubsystem() by the tests that need to see which steps a subsystem is told
    // about, and in what order.
    LifecycleRecorder m_map;
    // Counts how often the file type callback set in start() was run.
    int m_registered = 0;
};

// The recorder is a plain member, so it is replaced by a fresh one here; otherwise calls from an
// earlier row would still be in its list.
void TestMain::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_doc = std::make_unique<CityData>();
    m_platform = std::make_unique<ScriptedPlatform>();
    m_map = LifecycleRecorder();
    m_registered = 0;
}

// The platform and document go only after the test function has returned, when its local Main is
// already destroyed.
void TestMain::cleanup()
{
    m_platform.reset();
    m_doc.reset();
    m_dir.reset();
}

// The Main works on the fixture's own document and platform, which is why tests can check m_doc
// and m_platform directly. It must therefore be destroyed before either of them is replaced.
std::unique_ptr<Main> TestMain::makeMain()
{
    return std::make_unique<Main>(*m_doc, *m_platform);
}

// The folder is passed with a trailing slash on purpose; startUpSequence() checks that it is
// removed. The callback only counts, so no test registers a file type with the real desktop.
void TestMain::start(Main &main, const QString &commandLine)
{
    Main::Launch launch;
    launch.appFolder = m_dir->path() + "/";
    launch.commandLine = commandLine;
    launch.registerFileType = [this] { ++m_registered; };
    main.startUp(launch);
}

// A twip is 1/1440 inch, so a pixel is 1440 / dpi twips: 15 at 96 dpi, 12 at 120 and 10 at 144.
void TestMain::twips_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("twips");
    QTest::newRow("96 dpi") << 800 << 96.0 << 12000;
    QTest::newRow("120 dpi") << 800 << 120.0 << 9600;
    QTest::newRow("144 dpi") << 3 << 144.0 << 30;
    QTest::newRow("negative") << -2 << 96.0 << -30;
    // One pixel is 14.4 twips here, so 7 pixels are 100.8, cut to 100. On the way back 100 / 14.4
    // is 6.94, so toPixels() has to round to the nearest pixel to arrive at 7 again.
    QTest::newRow("rounded down") << 7 << 100.0 << 100;  // 100.8
}

// Besides the conversion itself, checks that a trip to twips and back loses nothing; otherwise a
// window could creep with each save and load.
void TestMain::twips()
{
    QFETCH(int, pixels);
    QFETCH(double, dpi);
    QFETCH(int, twips);
    QCOMPARE(WindowOptions::toTwips(pixels, dpi), twips);
    QCOMPARE(WindowOptions::toPixels(WindowOptions::toTwips(pixels, dpi), dpi), pixels);
}

void TestMain::applyNormalWindow()
{
    QWidget window;
    WindowOptions options(*m_doc, *m_platform);
    options.setMainWindow(&window);
    // The numbers below hold only at 96 dpi, so another resolution is reported here rather than as
    // a wrong size.
    QCOMPARE(window.logicalDpiX(), 96);  // the offscreen screen
    // At 15 twips to a pixel, 9000 x 6000 is 600 x 400 and the place 300, 450 is 20, 30.
    m_doc->Options.mainWindowState = 0;
    m_doc->Options.mainWindowWidth = 9000;
    m_doc->Options.mainWindowHeight = 6000;
    m_doc->Options.mainWindowLeft = 300;
    m_doc->Options.mainWindowTop = 450;
    options.apply({OptionId::MainWindowState, OptionId::MainWindowWidth, OptionId::MainWindowHeight,
                   OptionId::MainWindowLeft, OptionId::MainWindowTop});
    QCOMPARE(window.size(), QSize(600, 400));
    QCOMPARE(window.pos(), QPoint(20, 30));
    QCOMPARE(window.windowState(), Qt::WindowNoState);

    // The stored size is the outer one: once the frame is known, the frame
    // is taken out of it rather than added to it.
    window.show();
    // Makes sure there is a frame at all, since without one the next two checks could not tell the
    // outer size from the inner one.
    QVERIFY(window.frameGeometry().size() != window.size());  // offscreen windows have a frame
    QCOMPARE(window.frameGeometry().size(), QSize(600, 400));
    QCOMPARE(window.frameGeometry().topLeft(), QPoint(20, 30));
}

// In the stored options 0 is a normal window, 1 a minimised one and 2 a maximised one.
void TestMain::applyMaximisedIgnoresSize_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<Qt::WindowState>("expected");
    QTest::newRow("maximised") << 2 << Qt::WindowMaximized;
    QTest::newRow("minimised") << 1 << Qt::WindowMinimized;
}

// A stored size and place must not reach a window that the file opens maximised or minimised,
// although the same call passes those keys along.
void TestMain::applyMaximisedIgnoresSize()
{
    QFETCH(int, state);
    QFETCH(Qt::WindowState, expected);
    QWidget window;
    window.resize(500, 300);
    window.move(10, 10);
    WindowOptions options(*m_doc, *m_platform);
    options.setMainWindow(&window);
    m_doc->Options.mainWindowState = state;
    m_doc->Options.mainWindowWidth = 9000;
    m_doc->Options.mainWindowHeight = 6000;
    // These would put the window at 200, 200, so a position that was wrongly applied shows up
    // against 10, 10.
    m_doc->Options.mainWindowLeft = 3000;
    m_doc->Options.mainWindowTop = 3000;
    options.apply({OptionId::MainWindowState, OptionId::MainWindowWidth, OptionId::MainWindowHeight,
                   OptionId::MainWindowLeft, OptionId::MainWindowTop});
    // windowState() is a set of flags that may hold others as well, so the expected one is tested
    // with & instead of by equality.
    QVERIFY(window.windowState() & expected);
    QCOMPARE(window.size(), QSize(500, 300));
    QCOMPARE(window.pos(), QPoint(10, 10));

    // Back to normal: the size keys apply again.
    m_doc->Options.mainWindowState = 0;
    // The state is now normal, so the width key takes effect: 9000 / 15 gives an outer width of
    // 600.
    options.apply({OptionId::MainWindowState, OptionId::MainWindowWidth});
    QCOMPARE(window.windowState(), Qt::WindowNoState);
    QCOMPARE(window.frameGeometry().width(), 600);
}

// Place keys move a tool window, and its show key opens it and asks the platform to keep it on
// top. Keys for a kind that has no window set must do no harm.
void TestMain::toolWindows()
{
    QWidget main;
    QWidget navigator;
    QWidget objects;
    WindowOptions options(*m_doc, *m_platform);
    options.setMainWindow(&main);
    options.setToolWindow(ViewOptions::Navigator, &navigator);
    options.setToolWindow(ViewOptions::ObjectList, &objects);
    m_doc->Options.toolX[ViewOptions::Navigator] = 1500;
    m_doc->Options.toolY[ViewOptions::Navigator] = 750;
    m_doc->Options.toolShown[ViewOptions::Navigator] = true;
    m_doc->Options.toolShown[ViewOptions::ObjectList] = false;
    m_doc->Options.toolShown[ViewOptions::StreetList] = true;  // no such window: skipped
    // Shown by the test itself, so that apply() meets a visible window whose show flag is false.
    objects.show();
    options.apply({OptionId::NX, OptionId::NY, OptionId::Objects, OptionId::Streets, OptionId::Navigator});

    QCOMPARE(navigator.pos(), QPoint(100, 50));
    QVERIFY(navigator.isVisible());
    QVERIFY(objects.isVisible());  // the show keys only ever open windows
    // Only the Navigator was opened by apply(), so there is one request. The object list was
    // already showing and must not add another.
    const auto onTop = m_platform->calls(Kind::KeepOnTop);
    QCOMPARE(onTop.size(), 1);
    QCOMPARE(onTop[0].window, &navigator);
    QVERIFY(onTop[0].onTop);
}

// The reverse of apply(): collect() reads the windows and writes their places into the document's
// options, in twips.
void TestMain::collect()
{
    QWidget main;
    QWidget routes;
    WindowOptions options(*m_doc, *m_platform);
    options.setMainWindow(&main);
    options.setToolWindow(ViewOptions::RouteList, &routes);
    main.resize(640, 480);
    main.move(33, 44);
    routes.move(7, 8);
    m_doc->Options.toolX[ViewOptions::EventList] = 4321;  // no window: left alone
    m_doc->Options.toolShown[ViewOptions::EventList] = true;
    // The flag starts as true while the window was not shown, so the false expected below can come
    // only from the window's real visibility.
    m_doc->Options.toolShown[ViewOptions::RouteList] = true;
    options.collect();

    const ViewOptions &o = m_doc->Options;
    QCOMPARE(o.mainWindowState, 0);
    // 640 x 480 at 15 twips to a pixel is 9600 x 7200, and 33, 44 becomes 495, 660.
    QCOMPARE(o.mainWindowWidth, 9600);
    QCOMPARE(o.mainWindowHeight, 7200);
    QCOMPARE(o.mainWindowLeft, 495);
    QCOMPARE(o.mainWindowTop, 660);
    QCOMPARE(o.toolX[ViewOptions::RouteList], 105);
    QCOMPARE(o.toolY[ViewOptions::RouteList], 120);
    QCOMPARE(o.toolShown[ViewOptions::RouteList], false);
    // The event list has no window here, so both of its values must survive. They may have come
    // from a file and would be lost at the next save otherwise.
    QCOMPARE(o.toolX[ViewOptions::EventList], 4321);
    QCOMPARE(o.toolShown[ViewOptions::EventList], true);

    // The window need not be on the screen for this; collect() reads the state set on the widget.
    main.setWindowState(Qt::WindowMaximized);
    options.collect();
    QCOMPARE(m_doc->Options.mainWindowState, 2);
    main.setWindowState(Qt::WindowMinimized);
    options.collect();
    QCOMPARE(m_doc->Options.mainWindowState, 1);
}

// Each row gives a wanted frame, the usable screen areas and the frame that should result. A
// resizable window is moved until it is wholly visible and shrunk only if it is larger than the
// screen.
void TestMain::onScreen_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<bool>("resizable");
    QTest::addColumn<QRect>("placed");

    // A single square screen, so the largest left edge for a window 600 wide is 800 - 600 = 200.
    const QList<QRect> one{QRect(0, 0, 800, 800)};
    // A wide screen with a panel at the bottom, and a second one to its right.
    const QList<QRect> two{QRect(0, 0, 1600, 970), QRect(1600, 0, 1280, 1024)};
    QTest::newRow("on the screen") << QRect(100, 100, 600, 400) << one << true << QRect(100, 100, 600, 400);
    // The window would reach from 500 to 1100, so it moves left until its right edge meets the
    // screen's at 800.
    QTest::newRow("half off comes in") << QRect(500, 100, 600, 400) << one << true << QRect(200, 100, 600, 400);
    // With a fixed size the same frame is left alone, since 300 of its 600 pixels still show.
    QTest::newRow("half off, fixed size, stays") << QRect(500, 100, 600, 400) << one << false << QRect(500, 100, 600, 400);
    // The sample city's window on a small screen: the status bar was below it.
    const QList<QRect> small{QRect(0, 0, 1024, 570)};
    // Only the height is cut, from 720 to 570. The width fits exactly, but only from the left
    // edge, so the window moves there.
    QTest::newRow("taller than a small screen") << QRect(40, 40, 1024, 720) << small << true << QRect(0, 0, 1024, 570);
    // The two directions are handled separately: the width shrinks to 1024 and the left edge goes
    // to 0, while top and height already fit and stay.
    QTest::newRow("wider than a small screen") << QRect(40, 40, 1200, 300) << small << true << QRect(0, 40, 1024, 300);
    // Moving is enough here: 570 - 400 puts the top at 170 and the size is kept.
    QTest::newRow("bottom below a small screen") << QRect(40, 300, 800, 400) << small << true << QRect(40, 170, 800, 400);
    QTest::newRow("mostly off the right") << QRect(600, 100, 600, 400) << one << true << QRect(200, 100, 600, 400);
    // Both directions are pulled in at once, to 800 - 600 = 200 and 800 - 400 = 400.
    QTest::newRow("far away") << QRect(10000, 9000, 600, 400) << one << true << QRect(200, 400, 600, 400);
    QTest::newRow("far up and left") << QRect(-5000, -3000, 600, 400) << one << true << QRect(0, 0, 600, 400);
    QTest::newRow("above the top") << QRect(100, -350, 600, 400) << one << true << QRect(100, 0, 600, 400);
    QTest::newRow("larger than the screen") << QRect(0, 0, 3000, 2000) << one << true << QRect(0, 0, 800, 800);
    // Only 500 of the 3000 pixels across would show, so even a fixed window is moved. It cannot
    // shrink to fit, so its top left corner goes to the screen's corner and the rest hangs over.
    QTest::newRow("larger, fixed size") << QRect(-2500, 0, 3000, 2000) << one << false << QRect(0, 0, 3000, 2000);
    QTest::newRow("on the second screen") << QRect(1700, 100, 600, 400) << two << true << QRect(1700, 100, 600, 400);
    // The frame spans 1300 to 1900 and the screens meet at 1600. Together they show all of it, so
    // it must not be pushed onto one of them.
    QTest::newRow("across both") << QRect(1300, 100, 600, 400) << two << true << QRect(1300, 100, 600, 400);
    // The second screen ends at 1600 + 1280 = 2880, so the left edge becomes 2280. The bottom, at
    // 1000, is still above 1024, so the top stays.
    QTest::newRow("off the second screen") << QRect(2700, 600, 600, 400) << two << true << QRect(2280, 600, 600, 400);
    QTest::newRow("second screen gone") << QRect(1700, 100, 600, 400) << one << true << QRect(200, 100, 600, 400);
    // The first screen's usable area ends at 970, above the panel, which gives a top of 970 - 400
    // = 570.
    QTest::newRow("below the panel") << QRect(100, 900, 600, 400) << two << true << QRect(100, 570, 600, 400);
    // The frame touches neither screen. It goes to the closer one, the second, into its bottom
    // right corner at 2880 - 200 and 1024 - 200.
    QTest::newRow("nearest of two") << QRect(3000, 2000, 200, 200) << two << true << QRect(2680, 824, 200, 200);
    // With no screens to judge by, the frame comes back unchanged.
    QTest::newRow("no screens") << QRect(9000, 9000, 600, 400) << QList<QRect>() << true << QRect(9000, 9000, 600, 400);
}

void TestMain::onScreen()
{
    QFETCH(QRect, frame);
    QFETCH(QList<QRect>, screens);
    QFETCH(bool, resizable);
    QFETCH(QRect, placed);
    QCOMPARE(WindowOptions::onScreen(frame, screens, resizable), placed);
}

// The margins are left 1, top 20, right 1 and bottom 4. A client area is therefore 2 narrower and
// 24 lower than its frame and starts at 1, 20 inside it.
void TestMain::clientOnScreen_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QMargins>("margins");
    QTest::addColumn<QRect>("client");

    // A title bar of 20 and thin borders, as a window manager puts them.
    const QMargins wm(1, 20, 1, 4);
    // The frame is first fitted to 0, 0, 1024 x 600. Taking the margins out leaves 1022 x 576 at
    // 1, 20.
    QTest::newRow("taller than a small screen: the title bar on it")
        << QRect(40, 40, 1024, 720) << wm << QRect(1, 20, 1022, 576);
    QTest::newRow("on the screen: inside its frame") << QRect(100, 100, 600, 400) << wm << QRect(101, 120, 598, 376);
    // The frame's top moves from -20 to 0, so the client area starts just below the title bar, at
    // 20.
    QTest::newRow("title bar above the top") << QRect(100, -20, 600, 400) << wm << QRect(101, 20, 598, 376);
    // The frame would end at 610 on a screen 600 high, so it moves up by 10 to 200 and the client
    // area starts at 220.
    QTest::newRow("bottom border below the bottom") << QRect(100, 210, 600, 400) << wm << QRect(101, 220, 598, 376);
    QTest::newRow("no frame") << QRect(40, 40, 1024, 720) << QMargins() << QRect(0, 0, 1024, 600);
}

// The frame, not the client area, is what must lie on the screen.
void TestMain::clientOnScreen()
{
    QFETCH(QRect, frame);
    QFETCH(QMargins, margins);
    QFETCH(QRect, client);
    const QList<QRect> small{QRect(0, 0, 1024, 600)};
    // The final argument says that the window may be resized, which the row with a frame 720 high
    // depends on.
    const QRect placed = WindowOptions::clientOnScreen(frame, margins, small, true);
    QCOMPARE(placed, client);
    // Adding the margins back gives the whole frame, which must lie on the screen whatever the row
    // expects.
    QVERIFY(small.first().contains(placed.marginsAdded(margins)));
}

void TestMain::mainWindowPulledOnScreen_data()
{
    // Stored in twips, 15 to a pixel on the 800 x 800 offscreen screen.
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QRect>("frame");
    // 150000 twips are 10000 pixels, far beyond the right edge, so the left edge ends at 800 - 600
    // = 200.
    QTest::newRow("from a wider desktop") << 150000 << 1500 << 9000 << 6000 << QRect(200, 100, 600, 400);
    QTest::newRow("above the screen") << 1500 << -6000 << 9000 << 6000 << QRect(100, 0, 600, 400);
    // 60000 x 30000 twips are 4000 x 2000 pixels, which are cut to the full screen.
    QTest::newRow("larger than the screen") << 0 << 0 << 60000 << 30000 << QRect(0, 0, 800, 800);
    // Wholly shown, the status bar and its Find box included.
    QTest::newRow("partly off the right edge") << 6000 << 1500 << 9000 << 6000 << QRect(200, 100, 600, 400);
}

void TestMain::mainWindowPulledOnScreen()
{
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QRect, frame);
    // The expected frames are worked out for this one screen, so a different one is reported
    // first.
    QCOMPARE(WindowOptions::availableScreens(), QList<QRect>{QRect(0, 0, 800, 800)});
    QWidget window;
    WindowOptions options(*m_doc, *m_platform);
    options.setMainWindow(&window);
    m_doc->Options.mainWindowState = 0;
    m_doc->Options.mainWindowLeft = left;
    m_doc->Options.mainWindowTop = top;
    m_doc->Options.mainWindowWidth = width;
    m_doc->Options.mainWindowHeight = height;
    options.apply({OptionId::MainWindowState, OptionId::MainWindowWidth, OptionId::MainWindowHeight,
                   OptionId::MainWindowLeft, OptionId::MainWindowTop});
    // The position already has to be right before the window is shown, when the size of its frame
    // is not yet known.
    QCOMPARE(window.pos(), frame.topLeft());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.frameGeometry(), frame);  // the outer size, frame included
    // The window was normal and has been placed directly, so no place may be left waiting for a
    // later change of state.
    QVERIFY(!options.restorePlace().isValid());
}

// A tool window of fixed size may be moved but not resized, both when the options are applied and
// when a new window takes the place of a closed one.
void TestMain::toolWindowPulledOnScreen()
{
    QWidget main;
    auto *types = new QWidget;
    types->setFixedSize(240, 300);
    WindowOptions options(*m_doc, *m_platform);
    options.setMainWindow(&main);
    options.setToolWindow(ViewOptions::TypeList, types);
    m_doc->Options.toolX[ViewOptions::TypeList] = 150000;
    m_doc->Options.toolY[ViewOptions::TypeList] = -3000;
    options.apply({OptionId::YX, OptionId::YY});
    // 150000 twips are 10000 pixels, so the left edge becomes 800 - 240 = 560. A top of -3000
    // twips, or -200 pixels, becomes 0.
    QCOMPARE(types->pos(), QPoint(560, 0));
    QCOMPARE(types->size(), QSize(240, 300));  // only its position is stored

    // A window made anew after the close box goes where the last one was
    // left; the stored place is off the screen again (another desktop).
    options.releaseToolWindow(ViewOptions::TypeList);
    delete types;
    m_doc->Options.toolX[ViewOptions::TypeList] = -150000;
    auto *again = new QWidget;
    again->setFixedSize(240, 300);
    // No apply() follows, so adopting the window must itself place it, with the same check against
    // the screen.
    options.adoptToolWindow(ViewOptions::TypeList, again);
    QCOMPARE(again->pos(), QPoint(0, 0));
    // A place on the screen is kept as it is.
    m_doc->Options.toolX[ViewOptions::TypeList] = 7500;
    m_doc->Options.toolY[ViewOptions::TypeList] = 750;
    options.apply({OptionId::YX, OptionId::YY});
    QCOMPARE(again->pos(), QPoint(500, 50));
    delete again;
}

// All rows store a frame of 600 x 400 with its top at 2250 / 15 = 150. A left edge of 1500 gives
// 100, while 150000 lies off the screen and is pulled back to 200.
void TestMain::restoredToTheStoredPlace_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("left");
    QTest::addColumn<QRect>("restored");
    QTest::newRow("maximised") << 2 << 1500 << QRect(100, 150, 600, 400);
    QTest::newRow("minimised") << 1 << 1500 << QRect(100, 150, 600, 400);
    QTest::newRow("maximised, stored off the screen") << 2 << 150000 << QRect(200, 150, 600, 400);
}

// A window opened maximised or minimised must keep its stored place in reserve until it first
// becomes normal. restorePlace() gives that frame, already pulled onto the screen, and turns
// invalid once it has been used.
void TestMain::restoredToTheStoredPlace()
{
    QFETCH(int, state);
    QFETCH(int, left);
    QFETCH(QRect, restored);
    QWidget window;
    // The size and place the window had before the file was read, different from the stored ones
    // so that a mix-up shows.
    window.resize(500, 300);
    window.move(10, 10);
    WindowOptions options(*m_doc, *m_platform);
    options.setMainWindow(&window);
    m_doc->Options.mainWindowState = state;
    m_doc->Options.mainWindowWidth = 9000;
    m_doc->Options.mainWindowHeight = 6000;
    m_doc->Options.mainWindowLeft = left;
    m_doc->Options.mainWindowTop = 2250;
    options.apply({OptionId::MainWindowState, OptionId::MainWindowWidth, OptionId::MainWindowHeight,
                   OptionId::MainWindowLeft, OptionId::MainWindowTop});
    // Not applied while the file's state holds...
    QCOMPARE(window.size(), QSize(500, 300));
    QCOMPARE(window.pos(), QPoint(10, 10));
    QCOMPARE(options.restorePlace(), restored);
    window.show();
    // A minimised window need not become exposed, so the result of the wait counts only for the
    // maximised rows.
    QVERIFY(QTest::qWaitForWindowExposed(&window) || state == 1);
    // The window system may maximise with a delay, so the test waits until the frame is wider than
    // the stored 600.
    if (state == 2)
        QTRY_VERIFY(window.frameGeometry().width() > 600);

    // ...but taken when the window becomes normal, instead of the size it
    // had before the file was read.
    window.setWindowState(Qt::WindowNoState);
    QTRY_COMPARE(window.frameGeometry(), restored);
    QVERIFY(!options.restorePlace().isValid());
    // Once only: maximised and restored again, it is the window system's.
    window.setWindowState(Qt::WindowMaximized);
    // Waits for the window to really grow first; otherwise the comparison after it could pass on
    // the old frame.
    QTRY_VERIFY(window.frameGeometry().width() > 600);
    window.setWindowState(Qt::WindowNoState);
    QTRY_COMPARE(window.frameGeometry(), restored);
}

void TestMain::startUpOffScreen()
{
    // A file from a desktop with a second screen on the right.
    put(path("default.morv"), city("Default", {}, {"p_mainwindowwidth=9000", "p_mainwindowheight=6000",
                                                    "p_mainwindowleft=30000", "p_mainwindowtop=1500",
                                                    "p_o_x=27000", "p_o_y=600", "p_objects=1"}));
    // The stored left edges are 30000 / 15 = 2000 for the main window and 27000 / 15 = 1800 for
    // the object list, both beyond the 800-pixel screen.
    auto main = makeMain();
    auto *objects = new QWidget(main.get(), Qt::Tool);
    objects->setFixedSize(200, 300);
    // The ToolWindow gets its widget through the function passed here. The widget and the action
    // belong to the main window, while the ToolWindow is a local declared later and so is
    // destroyed before it.
    ToolWindow objectList(*m_platform, new QAction(main.get()), [&] { return objects; });
    main->addToolWindow(ViewOptions::ObjectList, objectList);
    start(*main);
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    QVERIFY(screen.contains(main->frameGeometry()));
    QCOMPARE(main->frameGeometry(), QRect(200, 100, 600, 400));
    QVERIFY(objects->isVisible());
    // Shown before its place was checked: along the right edge, frame and all.
    QVERIFY(screen.contains(objects->frameGeometry()));
    // Both sides use QRect::right(), which is one less than left plus width, so they can be
    // compared directly.
    QCOMPARE(objects->frameGeometry().right(), screen.right());
    QCOMPARE(objects->pos().y(), 40);
}

// These are the states of a new window before start-up, when the document has no unsaved change,
// which is why Save is disabled.
void TestMain::menus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("checkable");
    QTest::newRow("new") << "File" << "New" << "Ctrl+N" << false << false;
    QTest::newRow("open") << "File" << "Open" << "Ctrl+O" << true << false;
    QTest::newRow("save") << "File" << "Save" << "Ctrl+S" << false << false;
    QTest::newRow("save as") << "File" << "Save As" << "" << true << false;
    QTest::newRow("auto save") << "File" << "Auto Save" << "Ctrl+A" << true << true;
    QTest::newRow("export") << "File" << "Export to XML" << "" << true << false;
    QTest::newRow("exit") << "File" << "Exit" << "Ctrl+Q" << true << false;
    QTest::newRow("backup") << "Tools" << "Set Current Map as Backup" << "" << true << false;
    QTest::newRow("default") << "Tools" << "Set Current Map as Default" << "" << true << false;
    QTest::newRow("restore") << "Tools" << "Restore Default Data File" << "" << true << false;
    QTest::newRow("status bar") << "Window" << "Status Bar" << "" << true << true;
    QTest::newRow("about") << "Help" << "About" << "F1" << true << false;
}

// The rows cover the cases where a letter is not plain sailing: a disabled first entry, empty
// menus, two titles with the same letter and a submenu in first place. An empty text in the last
// column means that nothing is highlighted.
void TestMain::menuKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("highlighted");  // the first entry that can be chosen
    QTest::newRow("Alt+F, New is disabled") << int(Qt::Key_F) << "File" << "Open";
    QTest::newRow("Alt+V, empty here") << int(Qt::Key_V) << "View" << "";
    // Tools and the added Tabs both begin with T, and the one further to the left wins.
    QTest::newRow("Alt+T, not the later Tabs") << int(Qt::Key_T) << "Tools" << "Set Current Map as Backup";
    QTest::newRow("Alt+O, a submenu first, not opened") << int(Qt::Key_O) << "Object" << "Create Object";
    QTest::newRow("Alt+Z, an empty menu") << int(Qt::Key_Z) << "Zones" << "";
    QTest::newRow("Alt+W") << int(Qt::Key_W) << "Window" << "Status Bar";
    QTest::newRow("Alt+H") << int(Qt::Key_H) << "Help" << "About";
}

// Alt and a title's first letter opens the menu; the titles stay as written.
void TestMain::menuKeys()
{
    QFETCH(int, key);
    QFETCH(QString, menu);
    auto main = makeMain();
    // These three menus are added to the five built-in ones: one that starts with a submenu, one
    // that shares its letter with Tools and one without entries.
    auto *object = new QMenu(QStringLiteral("Object"), main.get());
    QMenu *create = object->addMenu(QStringLiteral("Create Object"));
    create->addAction(QStringLiteral("Shop"));
    object->addAction(QStringLiteral("Move"));
    main->addMenu(object);
    main->addMenu(new QMenu(QStringLiteral("Tabs"), main.get()));
    main->addMenu(new QMenu(QStringLiteral("Zones"), main.get()));
    main->show();
    // Key presses reach the menu bar's handling only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(main.get()));
    QMenu *wanted = findMenu(*main, menu);
    QVERIFY(wanted);
    QTest::keyClick(main.get(), Qt::Key(key), Qt::AltModifier);
    QTRY_VERIFY(wanted->isVisible());
    // Opening the wanted menu is not enough; no other menu in the bar may be open at the same
    // time.
    for (QAction *a : main->menuBar()->actions())
        if (a->menu() != wanted)
            QVERIFY2(!a->menu()->isVisible(), qPrintable(a->text()));
    QCOMPARE(wanted->title(), menu);
    QFETCH(QString, highlighted);
    // activeAction() is null while nothing is highlighted, which is compared as an empty text.
    QCOMPARE(wanted->activeAction() ? wanted->activeAction()->text() : QString(), highlighted);
    // Highlighted, not chosen: a submenu stays closed, even a while later.
    QTest::qWait(50);
    QVERIFY(!create->isVisible());
    wanted->close();
}

void TestMain::menus()
{
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QFETCH(bool, enabled);
    QFETCH(bool, checkable);
    auto main = makeMain();
    QStringList titles;
    for (QAction *a : main->menuBar()->actions())
        titles << a->text();
    // The full list in order, so a menu that is added, dropped or moved in a bare Main fails here.
    QCOMPARE(titles, (QStringList{"File", "View", "Tools", "Window", "Help"}));
    QMenu *m = findMenu(*main, menu);
    QVERIFY(m);
    QAction *action = findAction(m, caption);
    QVERIFY(action);
    // An action without a shortcut gives an empty text, which is how the rows write it.
    QCOMPARE(action->shortcut().toString(), shortcut);
    QCOMPARE(action->isEnabled(), enabled);
    QCOMPARE(action->isCheckable(), checkable);
    QCOMPARE(main->windowTitle(), QString("Urbexa"));
}

// Follows one complete start: the folder is cleaned up, old state reset, the default file loaded,
// the subsystems told and the file type registered.
void TestMain::startUpSequence()
{
    auto main = makeMain();
    main->addSubsystem(m_map);
    // Leftover values that start-up has to replace; with the defaults in place the reset could not
    // be seen.
    m_platform->setChosenColour(5);
    m_doc->TitlesDirection = 2;
    put(path("default.morv"), city("From Default", {"Mill"}, {"p_maptype=3"}));
    start(*main);

    QCOMPARE(m_doc->AppFolder, m_dir->path());  // no trailing separator
    QCOMPARE(m_doc->DataFile, m_dir->path() + "/default.morv");
    QCOMPARE(m_doc->CityTitle, QString("From Default"));
    QCOMPARE(m_doc->ObjectCount, 1);
    QCOMPARE(m_doc->TitlesDirection, 0);
    // The colour is packed with 200 in the lowest byte, 230 in the next and 180 in the third,
    // which makes 11855560.
    QCOMPARE(m_platform->chosenColour(), 200 | (230 << 8) | (180 << 16));
    QCOMPARE(m_registered, 1);
    // Loading a file is not a change by the user, so the document counts as saved and Save stays
    // disabled.
    QVERIFY(m_doc->Saved);
    QVERIFY(!findAction(main->fileMenu(), "Save")->isEnabled());
    // The order is part of the contract: subsystems are attached first, prepared before the file
    // is read, and told again after loading and at the end.
    QCOMPARE(m_map.calls, (QStringList{"attach", "beforeStartUp", "afterLoad", "afterStartUp"}));
    // Only the key that the file contains is handed on, not the whole set of options.
    QCOMPARE(m_map.appliedKeys, QList<OptionId>{OptionId::MapType});
    QCOMPARE(main->windowTitle(), QString("Urbexa"));
    // A normal start must not ask, warn or otherwise use the platform in a way that it records.
    QVERIFY(m_platform->calls().isEmpty());
}

// The data function runs before init() has made the folder for a row, so the paths are written as
// placeholders and filled in by the test.
void TestMain::startUpCommandLine_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("title");
    QTest::newRow("none") << "" << "Default";
    QTest::newRow("existing file") << "<other>" << "Other";
    QTest::newRow("missing file") << "<folder>/missing.morv" << "Default";
    // The file exists, yet the expected result is the default: a command line with quotes round
    // the path does not open it.
    QTest::newRow("quoted") << "\"<other>\"" << "Default";
}

void TestMain::startUpCommandLine()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, title);
    put(path("default.morv"), city("Default"));
    put(path("other.morv"), city("Other"));
    commandLine.replace("<other>", path("other.morv")).replace("<folder>", m_dir->path());
    auto main = makeMain();
    start(*main, commandLine);
    QCOMPARE(m_doc->CityTitle, title);
    // The document must also name the file it really came from, because that is where a later save
    // goes.
    QCOMPARE(m_doc->DataFile, title == "Other" ? path("other.morv") : path("default.morv"));
}

void TestMain::saveCommandFollowsDocument()
{
    put(path("default.morv"), city("Default"));
    auto main = makeMain();
    start(*main);
    QAction *save = findAction(main->fileMenu(), "Save");
    QVERIFY(!save->isEnabled());
    // The command has to follow the document at once, as no events are processed between this call
    // and the check.
    m_doc->CommitChange();
    QVERIFY(save->isEnabled());
    save->trigger();
    QVERIFY(!save->isEnabled());
    QVERIFY(m_doc->Saved);
}

void TestMain::autoSaveCheckMark()
{
    // The option comes from the file, and after the start the document and the check mark must
    // agree on it.
    put(path("default.morv"), city("Default", {}, {"p_autosave=1"}));
    auto main = makeMain();
    start(*main);
    QAction *autoSave = findAction(main->fileMenu(), "Auto Save");
    QVERIFY(m_doc->AutoSave);
    QVERIFY(autoSave->isChecked());
    autoSave->trigger();
    QVERIFY(!m_doc->AutoSave);
    QVERIFY(!autoSave->isChecked());
    // Switching Auto Save off leaves something to be saved, so the Save command becomes available.
    QVERIFY(findAction(main->fileMenu(), "Save")->isEnabled());
}

void TestMain::autoSaveWhereNothingLasts_data()
{
    QTest::addColumn<bool>("inFile");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("autoSave");
    QTest::newRow("on, allowed") << true << true << true;
    QTest::newRow("on, not allowed") << true << false << false;
    QTest::newRow("off, not allowed") << false << false << false;
}

// A read-only application folder: the program starts with Auto Save off
// whatever the data file says, and the document is never written by itself.
void TestMain::autoSaveWhereNothingLasts()
{
    QFETCH(bool, inFile);
    QFETCH(bool, allowed);
    QFETCH(bool, autoSave);
    const QByteArray data = city("Default", {}, {inFile ? "p_autosave=1" : "p_autosave=0"});
    put(path("default.morv"), data);
    auto main = makeMain();
    // The launch is filled in here instead of by start(), because autoSaveAllowed has to be set
    // for the row.
    Main::Launch launch;
    launch.appFolder = m_dir->path();
    launch.autoSaveAllowed = allowed;
    main->startUp(launch);
    QCOMPARE(m_doc->AutoSave, autoSave);
    QCOMPARE(findAction(main->fileMenu(), "Auto Save")->isChecked(), autoSave);
    // One change tells the two modes apart: with Auto Save the document is saved again at once,
    // without it the change stays open.
    m_doc->CommitChange();
    QCOMPARE(m_doc->Saved, autoSave);  // written at once, or waiting for the user
    if (!autoSave)
        QCOMPARE(get(path("default.morv")), data);
}

void TestMain::closeAsks_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("written");
    QTest::newRow("yes") << Answer::Yes << true << true;
    QTest::newRow("no") << Answer::No << true << false;
    QTest::newRow("cancel") << Answer::Cancel << false << false;
}

// Exit and the close box go through the same question. The answer decides whether the window
// closes and whether the file is written.
void TestMain::closeAsks()
{
    QFETCH(Answer, answer);
    QFETCH(bool, closed);
    QFETCH(bool, written);
    put(path("default.morv"), city("Default"));
    auto main = makeMain();
    start(*main);
    main->show();
    m_doc->CityTitle = "Changed";
    m_doc->CommitChange();
    // Queued before Exit is triggered, since the scripted platform answers during the call and
    // shows no dialog.
    m_platform->queueAnswer(answer);
    findAction(main->fileMenu(), "Exit")->trigger();
    QCOMPARE(m_platform->messages(), QStringList{"Do you want to save changes?"});
    QCOMPARE(main->isVisible(), !closed);
    // Read from the disk, so that a flag in the document alone cannot satisfy the check.
    QCOMPARE(get(path("default.morv")).contains("<CityTitle>Changed</CityTitle>"), written);

    // Once the answer let the program end, the window shown again (by a
    // late switch from the Navigator, say) closes without asking; after
    // Cancel the next close asks again.
    main->show();
    // Only after Cancel is a second question expected. It is answered with No, so the file stays
    // as it was and the last check holds for that row too.
    if (!closed)
        m_platform->queueAnswer(Answer::No);
    QVERIFY(main->close());
    // One question in total if the first answer let the program end, two if it was Cancel.
    QCOMPARE(m_platform->messages().size(), closed ? 1 : 2);
    QCOMPARE(get(path("default.morv")).contains("<CityTitle>Changed</CityTitle>"), written);
}

void TestMain::closeWithAutoSave()
{
    put(path("default.morv"), city("Default", {}, {"p_autosave=1"}));
    auto main = makeMain();
    start(*main);
    main->show();
    // The title is set without CommitChange(), so it is the closing itself that has to write the
    // file.
    m_doc->CityTitle = "Changed";
    QVERIFY(main->close());
    // With Auto Save on there is nothing to ask, so the platform must not have been called.
    QVERIFY(m_platform->calls().isEmpty());
    QVERIFY(get(path("default.morv")).contains("<CityTitle>Changed</CityTitle>"));
}

void TestMain::optionsSurviveSaveAndReload_data()
{
    QTest::addColumn<bool>("maximised");
    QTest::newRow("normal") << false;
    QTest::newRow("maximised") << true;
}

// Saves from one Main and loads into a second one, to show that the window comes back as it was
// and that options without a window pass through unharmed.
void TestMain::optionsSurviveSaveAndReload()
{
    QFETCH(bool, maximised);
    // Keys of windows this build does not have must come back unchanged.
    put(path("default.morv"), city("Default", {}, {"p_n_x=1234", "p_n_y=567", "p_navigator=1", "p_grid=1"}));
    QRect outer;
    {
        // The block ends this Main before m_doc is replaced further down; it would otherwise be
        // left with a destroyed document.
        auto main = makeMain();
        main->addSubsystem(m_map);
        start(*main);
        main->show();
        if (maximised) {
            main->setWindowState(Qt::WindowMaximized);
            QTRY_VERIFY(main->windowState() & Qt::WindowMaximized);
        } else {
            main->resize(640, 480);
            main->move(33, 44);
        }
        outer = main->frameGeometry();  // what is written: the window as it stands
        m_doc->CommitChange();
        QVERIFY(main->commands().Save());
        // The subsystem is asked for its options once per save.
        QCOMPARE(m_map.writes, 1);
    }
    const QByteArray saved = get(path("default.morv"));
    QVERIFY(saved.contains("<option>p_n_x=1234</option>"));
    QVERIFY(saved.contains("<option>p_n_y=567</option>"));
    QVERIFY(saved.contains("<option>p_navigator=1</option>"));
    QVERIFY(saved.contains("<option>p_grid=1</option>"));
    QVERIFY(saved.contains(maximised ? "<option>p_mainwindowstate=2</option>" : "<option>p_mainwindowstate=0</option>"));
    {
        // Outer pixels times 15. In the normal row the window was moved to 33, 44, so left is
        // written as 495 and top as 660.
        QVERIFY(saved.contains("<option>p_mainwindowwidth=" + QByteArray::number(outer.width() * 15) + "</option>"));
        QVERIFY(saved.contains("<option>p_mainwindowheight=" + QByteArray::number(outer.height() * 15) + "</option>"));
        QVERIFY(saved.contains("<option>p_mainwindowleft=" + QByteArray::number(outer.left() * 15) + "</option>"));
        QVERIFY(saved.contains("<option>p_mainwindowtop=" + QByteArray::number(outer.top() * 15) + "</option>"));
    }

    // The next start reads it back.
    m_doc = std::make_unique<CityData>();
    auto main = makeMain();
    // Taken before the file is read, to prove later that a maximised window kept its own size.
    const QSize designSize = main->size();
    start(*main);
    if (maximised) {
        QVERIFY(main->windowState() & Qt::WindowMaximized);
        QCOMPARE(main->size(), designSize);  // the stored size is not applied
    } else {
        QCOMPARE(main->windowState(), Qt::WindowNoState);
        main->show();
        // If the inner size were stored, or the stored size applied to the inside, the frame would
        // be added at each start and the window would grow.
        QCOMPARE(main->frameGeometry(), outer);  // the same window, not grown by its frame
    }
    QCOMPARE(m_doc->Options.toolX[ViewOptions::Navigator], 1234);
    QVERIFY(m_doc->Options.toolShown[ViewOptions::Navigator]);
}

// A tool window is shown and its refresh function run only if the file's show key says so: the
// object list has 1, the route list 0.
void TestMain::toolWindowsAfterStartUp()
{
    put(path("default.morv"), city("Default", {}, {"p_o_x=3000", "p_objects=1", "p_routes=0"}));
    auto main = makeMain();
    auto *objects = new QWidget(main.get(), Qt::Tool);
    auto *routes = new QWidget(main.get(), Qt::Tool);
    int objectRefreshes = 0;
    int routeRefreshes = 0;
    // Declared after `main`, so both are destroyed before it. The widgets they hand out are
    // children of the main window and are deleted with it.
    ToolWindow objectList(*m_platform, new QAction(main.get()), [&] { return objects; });
    ToolWindow routeList(*m_platform, new QAction(main.get()), [&] { return routes; });
    main->addToolWindow(ViewOptions::ObjectList, objectList, [&] { ++objectRefreshes; });
    main->addToolWindow(ViewOptions::RouteList, routeList, [&] { ++routeRefreshes; });
    start(*main);
    QVERIFY(objects->isVisible());
    // 3000 twips are 200 pixels.
    QCOMPARE(objects->pos().x(), 200);
    QVERIFY(!routes->isVisible());
    QCOMPARE(objectRefreshes, 1);
    QCOMPARE(routeRefreshes, 0);
    // One request to stay on top, for the window that was opened and none for the other.
    QCOMPARE(m_platform->calls(Kind::KeepOnTop).size(), 1);
}

// The bar and its check mark must agree from the beginning, even before start-up, and after each
// switch.
void TestMain::statusBarToggle()
{
    auto main = makeMain();
    main->show();
    QAction *toggle = findAction(main->windowMenu(), "Status Bar");
    QVERIFY(toggle->isChecked());
    QVERIFY(main->picture4()->isVisible());
    QCOMPARE(main->picture4()->height(), 32);
    QVERIFY(main->status()->font().bold());
    toggle->trigger();
    QVERIFY(!toggle->isChecked());
    QVERIFY(!main->picture4()->isVisible());
    toggle->trigger();
    QVERIFY(main->picture4()->isVisible());
}

namespace {

// A palette whose highlight and highlighted text are `back` and `text`.
QPalette highlightPalette(QColor back, QColor text)
{
    // Starts from the current palette, so the other colours, the window background among them,
    // stay as they are.
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Highlight, back);
    palette.setColor(QPalette::HighlightedText, text);
    return palette;
}

// The application palette for one test.
struct AppPalette
{
    // The initialiser runs before the constructor's body, so this is the palette from before the
    // change.
    QPalette saved = QApplication::palette();
    explicit AppPalette(const QPalette &p) { QApplication::setPalette(p); }
    ~AppPalette() { QApplication::setPalette(saved); }
};

} // namespace

// The rows mix highlight colours that are readable as they are with ones that are too light for
// their text, so both keeping and adjusting the colour are covered.
void TestMain::statusTextReadable_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("this style's own") << QApplication::palette();
    QTest::newRow("white on light blue (3.7:1)") << highlightPalette(QColor(48, 140, 198), Qt::white);
    QTest::newRow("dark theme, black on orange")
        << highlightPalette(QColor(200, 110, 20), QColor(20, 20, 20));
    QTest::newRow("white on yellow") << highlightPalette(QColor(250, 220, 40), Qt::white);
    QTest::newRow("already dark enough") << highlightPalette(QColor(20, 40, 120), Qt::white);
}

// First checks the colours the bar claims to use, then takes a picture of it and checks that they
// are really painted.
void TestMain::statusTextReadable()
{
    QFETCH(QPalette, palette);
    // Must come before makeMain(), so that the window is built with this palette. Being declared
    // first, it is also undone last.
    AppPalette app(palette);
    const QColor theme = palette.color(QPalette::Highlight);
    auto main = makeMain();
    main->show();
    // Wide letters with thick strokes give many pixels in the pure text colour; the smoothed edges
    // are blends and are not counted below.
    main->setStatusText("MMMMMMMM");
    const QPalette bar = main->picture4()->palette();
    const QColor back = bar.color(QPalette::Highlight);
    const QColor text = bar.color(QPalette::HighlightedText);
    QVERIFY(back != bar.color(QPalette::Window));  // else the check below proves nothing
    QCOMPARE(main->status()->palette().color(main->status()->foregroundRole()), text);
    // Small bold text: at least 4.5:1, the same hue as the theme's.
    QVERIFY2(Contrast::ratio(text, back) >= 4.5, qPrintable(back.name() + " " + text.name()));
    // A theme colour that already gives 4.5:1 must be used unchanged. Otherwise only its lightness
    // should change, so the hue may differ by 3 degrees at most, which leaves room for rounding.
    // Greyish colours are exempt because their hue means little.
    if (Contrast::ratio(text, theme) >= 4.5)
        QCOMPARE(back, theme);
    else if (theme.hslSaturation() > 40)
        QVERIFY(qAbs(back.hslHue() - theme.hslHue()) <= 3);

    const QImage shot = main->picture4()->grab().toImage();
    // One pixel in from two opposite corners shows that the background fills the whole bar.
    QCOMPARE(shot.pixelColor(1, 1), back);
    QCOMPARE(shot.pixelColor(shot.width() - 2, shot.height() - 2), back);
    // The text itself shows in its colour over that background.
    const QRect label = main->status()->geometry();
    int textPixels = 0;
    // bottom() and right() are the last row and column inside the rectangle, hence <= in both
    // loops.
    for (int y = label.top(); y <= label.bottom(); ++y)
        for (int x = label.left(); x <= label.right(); ++x)
            if (shot.pixelColor(x, y) == text)
                ++textPixels;
    QVERIFY2(textPixels > 20, qPrintable(QString::number(textPixels)));
}

// The Find button's focus mark stands out on the bar (3:1 for a mark).
void TestMain::findButtonFocusShows()
{
    auto main = makeMain();
    auto *box = new QLineEdit;
    auto *button = new QPushButton(QStringLiteral("Find"));
    main->addStatusWidget(box);
    main->addStatusWidget(button);
    main->show();
    QVERIFY(QTest::qWaitForWindowActive(main.get()));
    const QColor back = main->picture4()->palette().color(QPalette::Highlight);
    // Three pixels more on each side, because the mark may be drawn just outside the button.
    const QRect around = button->geometry().adjusted(-3, -3, 3, 3);

    // The focus starts in the box, so the first picture shows the button without a mark and one
    // Tab moves on to it.
    box->setFocus();
    const QImage plain = main->picture4()->grab(around).toImage();
    // The mark is drawn when the focus came by the keyboard.
    QTest::keyClick(box, Qt::Key_Tab);
    QVERIFY(button->hasFocus());
    const QImage focused = main->picture4()->grab(around).toImage();
    QCOMPARE(focused.size(), plain.size());
    int marked = 0;
    double best = 1;
    // Only pixels that the focus changed are looked at, so the button's own text and border do not
    // count. A changed pixel counts as part of the mark from 3:1 against the bar; the best ratio
    // is kept just for the message.
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x)
            if (focused.pixel(x, y) != plain.pixel(x, y)) {
                const double r = Contrast::ratio(focused.pixelColor(x, y), back);
                best = qMax(best, r);
                if (r >= 3)
                    ++marked;
            }
    // A ring round the button, not a dot.
    QVERIFY2(marked >= 2 * (button->width() + button->height()), qPrintable(QString::number(marked) + " best "
                                                                               + QString::number(best)));
}

// The placeholder stands in until a map view is set. The new view then takes its place and becomes
// a child of the central widget.
void TestMain::mapViewTakesCentralArea()
{
    auto main = makeMain();
    QVERIFY(main->findChild<QWidget *>("mapPlaceholder"));
    auto *view = new QWidget;
    main->setCentralView(view);
    // Looked up directly after the call, with no events processed, so the placeholder must already
    // have left the window.
    QVERIFY(!main->findChild<QWidget *>("mapPlaceholder"));
    QCOMPARE(view->parentWidget(), main->centralWidget());
    main->show();
    QVERIFY(view->isVisible());
    // The view ends above the status bar instead of running behind it.
    QVERIFY(view->geometry().bottom() < main->picture4()->geometry().top());
}

void TestMain::splashLayout()
{
    Welcome splash(Welcome::Mode::Loading);
    QCOMPARE(splash.size(), QSize(299, 416));
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(splash.label()->text(), QString("LOADING ..."));
    QCOMPARE(splash.label()->palette().color(QPalette::WindowText), QColor(Qt::white));
    QCOMPARE(splash.label()->palette().color(QPalette::Window), QColor(Qt::black));
    // The last row of a window 416 high is 415, so the label sits right at the bottom.
    QCOMPARE(splash.label()->geometry().bottom(), 415);
    QCOMPARE(splash.label()->width(), 299);
    QVERIFY(splash.label()->alignment() & Qt::AlignHCenter);
    const QRect screen = QApplication::primaryScreen()->geometry();
    // Halving odd sizes may round either way, so one pixel of difference is accepted.
    QVERIFY(qAbs(splash.geometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(splash.geometry().center().y() - screen.center().y()) <= 1);
}

// The loader runs once from the event loop, and then the splash closes and, with the attribute set
// here, deletes itself.
void TestMain::splashLoadsOnceAndCloses()
{
    int loads = 0;
    bool visibleWhileLoading = false;
    auto *splash = new Welcome(Welcome::Mode::Loading, [&] { ++loads; });
    // Turns null when the splash is deleted, so the test can notice that without touching freed
    // memory.
    QPointer<Welcome> guard(splash);
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    visibleWhileLoading = splash->isVisible();
    // show() only starts the process; the loader must not run inside it.
    QCOMPARE(loads, 0);  // not before the event loop runs the timer
    QTRY_VERIFY(guard.isNull());
    QCOMPARE(loads, 1);
    QVERIFY(visibleWhileLoading);
}

// The slow part starts once the splash is painted; the window is shown
// only after it has returned, even when it ran the event loop past the
// timer (as a message box does), and at the timer at the earliest.
void TestMain::splashPreparesBeforeTheTimer_data()
{
    QTest::addColumn<int>("nestedMs");
    QTest::addColumn<bool>("clicked");
    // The three rows are a preparer that returns at once, one that runs its own event loop for 300
    // ms, and a click that hides the splash first.
    QTest::newRow("quick") << 0 << false;
    QTest::newRow("past the timer, with the event loop") << 300 << false;
    QTest::newRow("hidden by a click before it is painted") << 0 << true;
}

void TestMain::splashPreparesBeforeTheTimer()
{
    QFETCH(int, nestedMs);
    QFETCH(bool, clicked);
    QStringList order;
    bool timerDueDuringPreparation = false;
    Welcome splash(Welcome::Mode::Loading, [&] { order << QStringLiteral("load"); });
    // Noting the start and the end separately shows whether the loader slipped in while the
    // preparer was still running its nested loop.
    splash.setPreparer([&] {
        order << QStringLiteral("prepare");
        if (nestedMs > 0) {
            QEventLoop loop;
            QTimer::singleShot(nestedMs, &loop, &QEventLoop::quit);
            loop.exec();
            timerDueDuringPreparation = true;
        }
        order << QStringLiteral("prepared");
    });
    splash.show();
    if (clicked)
        QTest::mouseClick(&splash, Qt::LeftButton);
    QTRY_COMPARE(order.size(), 3);
    // In the nested row the timer comes due between the first two entries, and the loader still
    // has to wait for the second.
    QCOMPARE(order, (QStringList{"prepare", "prepared", "load"}));
    QCOMPARE(timerDueDuringPreparation, nestedMs > 0);
    QTRY_VERIFY(!splash.isVisible());
    // A late second run of the loader would show up in this time.
    QTest::qWait(150);
    QCOMPARE(order.size(), 3);  // once
}

void TestMain::splashClickWhileLoading()
{
    int loads = 0;
    Welcome splash(Welcome::Mode::Loading, [&] { ++loads; });
    splash.show();
    // No events are processed between show() and the click beyond what the click itself causes, so
    // the loader is still to come when the splash disappears.
    QTest::mouseClick(&splash, Qt::LeftButton);
    QVERIFY(!splash.isVisible());
    QTRY_COMPARE(loads, 1);  // the program still starts
}

// The About window is the same class as the splash, created as a child of the main window, with
// the credit line in its label.
void TestMain::aboutWindow()
{
    auto main = makeMain();
    main->show();
    findAction(main->helpMenu(), "About")->trigger();
    Welcome *about = main->findChild<Welcome *>();
    QVERIFY(about);
    QVERIFY(about->isVisible());
    QCOMPARE(about->label()->text(), Welcome::creditLine);
    QPointer<Welcome> guard(about);
    QTest::mouseClick(about, Qt::LeftButton);
    // The deletion may wait for the event loop, so the test keeps trying until the pointer is
    // null.
    QTRY_VERIFY(guard.isNull());
}

// Creates a full QApplication, as the tests build widgets and read palettes. Run them on the
// offscreen platform; the sizes, positions and frames expected above are those of its screen.
QTEST_MAIN(TestMain)
#include "tst_main.moc"
