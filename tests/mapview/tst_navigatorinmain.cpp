// SPDX-License-Identifier: GPL-3.0-or-later
// The Navigator, the Zoomer, printing and pictures inside the main window:
// their menu entries and status bar button, the Navigator's place and
// visibility in the data file, and the Navigator standing in for the
// minimised main window.
#include "document/documentcommands.h"
#include "mapview/mappictures.h"
#include "mapview/mapprinter.h"
#include "mapview/mapview.h"
#include "mapview/mapviewsubsystem.h"
#include "mapview/navigator.h"
#include "mapview/navigatorimage.h"
#include "mapview/navigatorsubsystem.h"
#include "mapview/zoomer.h"
#include "platform/toolwindow.h"
#include "support/mainfixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace moravel;
using namespace moravel::test;

namespace {

QStringList texts(const QList<QAction *> &actions)
{
    QStringList out;
    for (QAction *a : actions)
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

void doubleClick(QWidget *w, QPoint at)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    QTest::mouseDClick(w, Qt::LeftButton, {}, at);
}

} // namespace

// Each test starts the main window on a small city file and drives it through menu actions, keys
// and window states, then reads the result from the windows, the document or the saved file.
// Closing the Navigator destroys it a little later, so a test fetches it again through navigator()
// after that instead of keeping the old pointer.
class TestNavigatorInMain : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_app = std::make_unique<MainFixture>();
        m_nav = &m_app->add<NavigatorSubsystem>();
    }
    void cleanup() { m_app.reset(); }

    void entriesAtTheirPlaces();
    void createdHiddenWithTheEmbeddedPicture();
    void opensWhereTheFilePutsIt();
    void ctrlWAndItsMark();
    void recreatedWindowsPlaceWritten();
    void minimisedMainHandsOver();
    void closingWhileMinimised();
    void doubleClickSwitchesFormsBothWays();
    void followsTheMainWindowsView();
    void zoomFromThePopup();
    void eventClockAndRipples();
    void openDrawsTheNewCitysDots();
    void zoomInTheWindow();

private:
    QString path(const QString &name) const { return m_app->path(name); }
    // Options are name=value texts that go into the city file before it is opened, so they act
    // like settings saved earlier. The city has one object, Mill, which is object 1 for dotOf().
    void start(const QList<QByteArray> &options = {})
    {
        QVERIFY(m_app->startUp(city("Navigated", {"Mill"}, options)));
        m_app->main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_app->main));
    }
    Navigator *navigator() const { return m_nav->navigator(); }
    // The pixel right of the centre of object n's dot.
    QRgb dotOf(int n) const
    {
        // The dot stands for the icon's top left corner, not its centre. toPicture() turns that
        // map position into a pixel of the picture, and image() is read because base() is only the
        // map underneath.
        const QPointF topLeft = m_app->map.view().scene().icons().icon(n).rect.topLeft();
        const QPoint centre = navigator()->geometry().toPicture(topLeft).toPoint();
        return navigator()->picture().image().pixel(centre + QPoint(1, 0));
    }
    // The window system tells of the new state a moment later.
    void setMainState(Qt::WindowStates state)
    {
        m_app->main.setWindowState(state);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<MainFixture> m_app;
    NavigatorSubsystem *m_nav = nullptr;
};

void TestNavigatorInMain::entriesAtTheirPlaces()
{
    start();
    const QStringList file = texts(m_app->main.fileMenu()->actions());
    QVERIFY2(file.mid(file.size() - 4) == QStringList({"Print", QString::fromUtf8("Print Layout\u2026"), "-", "Exit"}),
             qPrintable(file.join(',')));
    QCOMPARE(m_nav->printer().mnPrint()->shortcut(), QKeySequence("Ctrl+P"));
    QCOMPARE(texts(m_app->main.toolsMenu()->actions()).last(), QString("Save Visible Map As..."));
    QVERIFY(texts(m_app->main.windowMenu()->actions()).contains("Navigator"));
    QCOMPARE(m_nav->mnNavigate()->shortcut(), QKeySequence("Ctrl+W"));
    const QStringList popup = texts(m_app->map.view().popupMenu()->actions());
    // indexOf() gives -1 for a missing entry. The first check catches a missing Zoom; a missing
    // Refresh fails the second, as no index is below -1.
    QVERIFY2(popup.indexOf("Zoom") >= 0 && popup.indexOf("Zoom") < popup.indexOf("Refresh"),
             qPrintable(popup.join(',')));

    // The small button of the status bar, before the status text.
    QToolButton *button = m_app->main.picture4()->findChild<QToolButton *>("Command2");
    QVERIFY(button);
    QCOMPARE(button, m_nav->pictures().Command2());
    QVERIFY(button->text().isEmpty());
    QVERIFY(!button->toolTip().isEmpty());
    QVERIFY(button->isVisible());
    QVERIFY(button->geometry().right() < m_app->main.status()->geometry().left());
}

void TestNavigatorInMain::createdHiddenWithTheEmbeddedPicture()
{
    start();
    Navigator *n = navigator();
    QVERIFY(n);
    QVERIFY(!n->isVisible());
    QVERIFY(!m_nav->mnNavigate()->isChecked());
    QCOMPARE(n->parentWidget(), &m_app->main);
    QCOMPARE(n->picture().size(), QSize(200, 172));
    QCOMPARE(m_nav->navigatorPictureSize(), QSize(200, 172));
    // The embedded picture is a map, not the plain stand-in.
    const QImage &base = n->picture().base();
    // A one-colour picture would have the same value at all three points, so one difference from
    // the centre pixel is enough.
    QVERIFY(base.pixel(10, 10) != base.pixel(100, 86) || base.pixel(150, 40) != base.pixel(100, 86));
}

void TestNavigatorInMain::opensWhereTheFilePutsIt()
{
    start({"p_navigator=1", "p_n_x=1500", "p_n_y=1200"});
    Navigator *n = navigator();
    QVERIFY(n && n->isVisible());
    QVERIFY(m_nav->mnNavigate()->isChecked());
    // The file holds the place in units of fifteen to the pixel: 1500 / 15 = 100 and 1200 / 15 =
    // 80.
    QCOMPARE(n->pos(), QPoint(100, 80));
}

void TestNavigatorInMain::ctrlWAndItsMark()
{
    start();
    QAction *toggle = m_nav->mnNavigate();
    m_app->main.activateWindow();
    QTest::keyClick(&m_app->main, Qt::Key_W, Qt::ControlModifier);
    QTRY_VERIFY(navigator()->isVisible());
    QVERIFY(toggle->isChecked());
    const auto onTop = m_app->platform.calls(ScriptedPlatform::Kind::KeepOnTop);
    // The scripted platform records the calls made to it; the latest request to stay on top has to
    // be for the Navigator.
    QVERIFY(!onTop.isEmpty() && onTop.last().window == navigator());
    toggle->trigger();  // Ctrl+W again
    QVERIFY(!navigator()->isVisible());
    QVERIFY(!toggle->isChecked());
}

void TestNavigatorInMain::recreatedWindowsPlaceWritten()
{
    start({"p_navigator=1", "p_n_x=1500", "p_n_y=1200"});
    Navigator *first = navigator();
    QVERIFY(first->close());
    QVERIFY(!m_nav->mnNavigate()->isChecked());
    // The closed window goes away only once events run, so this waits for navigator() to turn
    // null. Without the wait, the next trigger could meet the closing window instead of making a
    // new one.
    QTRY_VERIFY(!navigator());
    m_nav->mnNavigate()->trigger();
    Navigator *again = navigator();
    QVERIFY(again && again->isVisible());
    QCOMPARE(again->pos(), QPoint(100, 80));  // where the last one was
    QCOMPARE(again->Label1()->text(), QString("HH:MM"));
    again->move(130, 95);
    m_app->doc.MarkModified();
    QVERIFY(m_app->main.commands().Save());
    const QByteArray saved = get(path("default.morv"));
    QVERIFY(saved.contains("<option>p_navigator=1</option>"));
    // Written back at fifteen units to the pixel: 130 * 15 = 1950 and 95 * 15 = 1425. The old 1500
    // and 1200 would mean that the place of the closed window was saved.
    QVERIFY(saved.contains("<option>p_n_x=1950</option>"));
    QVERIFY(saved.contains("<option>p_n_y=1425</option>"));
}

void TestNavigatorInMain::minimisedMainHandsOver()
{
    start();
    QVERIFY(!navigator()->isVisible());
    setMainState(Qt::WindowMinimized);
    Navigator *n = navigator();
    QVERIFY(!m_app->main.isVisible());
    QVERIFY(n->isVisible());
    QVERIFY(m_nav->navigatorTool().standsAlone());
    QVERIFY(!n->parentWidget());  // does not go down with the main window
    QVERIFY(n->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(n->windowType(), Qt::Window);  // an owner-less tool window would go down with the program
    QVERIFY(!n->Image1()->ShpVisible());
    QCOMPARE(dotOf(1), qRgb(0, 0, 0));
    QVERIFY(m_nav->mnNavigate()->isChecked());
    // Saved now, it opens again.
    m_app->doc.MarkModified();
    QVERIFY(m_app->main.commands().Save());
    QVERIFY(get(path("default.morv")).contains("<option>p_navigator=1</option>"));

    // Set directly and not through setMainState(), which would run the events at once: the red
    // dots have to be read before the focus can move on.
    m_app->main.setWindowState(Qt::WindowNoState);
    // Red at once; the focus may then go to the main window and blacken them.
    QCOMPARE(dotOf(1), qRgb(255, 0, 0));
    QCoreApplication::processEvents();
    QVERIFY(m_app->main.isVisible());
    // The same window is taken back under the main window: its parent, type and flags change, but
    // the object stays.
    QCOMPARE(navigator(), n);
    QCOMPARE(n->parentWidget(), &m_app->main);
    QCOMPARE(n->windowType(), Qt::Tool);
    QVERIFY(!n->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(n->isVisible());
    QVERIFY(n->Image1()->ShpVisible());
}

void TestNavigatorInMain::closingWhileMinimised()
{
    start();
    setMainState(Qt::WindowMinimized);
    Navigator *n = navigator();
    QVERIFY(n->close());
    QVERIFY(m_app->main.isVisible());
    QVERIFY(m_app->main.isMaximized());
    QVERIFY(!m_nav->mnNavigate()->isChecked());
    QTRY_VERIFY(!navigator());
    // Checked again once the Navigator is really gone, since its deletion comes after the first
    // check.
    QVERIFY(m_app->main.isVisible());
}

void TestNavigatorInMain::doubleClickSwitchesFormsBothWays()
{
    start({"p_navigator=1"});
    Navigator *n = navigator();
    doubleClick(n->Image1(), QPoint(100, 86));
    QTRY_VERIFY(m_app->main.isMinimized());
    QVERIFY(!m_app->main.isVisible());
    QVERIFY(m_nav->navigatorTool().standsAlone());
    QVERIFY(n->isVisible());

    doubleClick(n->Image1(), QPoint(100, 86));
    QTRY_VERIFY(m_app->main.isVisible());
    QVERIFY(m_app->main.isMaximized());
    QVERIFY(!m_nav->navigatorTool().standsAlone());
    QCOMPARE(n->parentWidget(), &m_app->main);
    QVERIFY(n->isVisible());
}

void TestNavigatorInMain::followsTheMainWindowsView()
{
    // The picture is 200 x 172, so a map of 4000 x 3440 shrinks by exactly 20 both ways. Map point
    // (2000, 1720) then lies at picture point (100, 86), and a viewport 600 wide would make a
    // rectangle 30 wide.
    start({"p_mapwidth=4000", "p_mapheight=3440", "p_navigator=1"});
    MapView &view = m_app->map.view();
    NavigatorImage *image = navigator()->Image1();
    view.Enlarge(2000, 1720);
    const QSize v = view.viewport().viewportSize();
    QVERIFY(qAbs(image->Shp().width() - v.width() / 20.0) <= 1);
    QVERIFY(qAbs(image->Shp().height() - v.height() / 20.0) <= 1);
    QVERIFY((image->Shp().center() - QPoint(100, 86)).manhattanLength() <= 2);
    // A larger window shows more of the map: the rectangle grows.
    const QSize before = image->Shp().size();
    m_app->main.resize(m_app->main.size() + QSize(200, 100));
    // 200 more pixels of window are 10 in the picture, and 100 are 5; the limits of 8 and 3 leave
    // room for rounding.
    QTRY_VERIFY(image->Shp().width() > before.width() + 8);
    QVERIFY(image->Shp().height() > before.height() + 3);
}

void TestNavigatorInMain::zoomFromThePopup()
{
    start();
    MapView &view = m_app->map.view();
    // Set before the command is triggered, because the Zoomer takes this map point as its last
    // point when it opens.
    view.setReferencePoint(QPointF(300, 200));
    m_nav->mnZoom()->trigger();
    Zoomer *z = m_nav->zoomer();
    QVERIFY(z && z->isVisible());
    QCOMPARE(z->parentWidget(), &m_app->main);
    QCOMPARE(z->lastPoint(), std::optional(QPointF(300, 200)));
    // It goes down with the main window and comes back with it.
    setMainState(Qt::WindowMinimized);
    QVERIFY(!z->isVisible());
    setMainState(Qt::WindowNoState);
    QVERIFY(z->isVisible());
    // One closed meanwhile stays closed.
    setMainState(Qt::WindowMinimized);
    QVERIFY(z->close());
    // zoomer() turns null only once the closed window is gone; restoring the main window after
    // that must not make a new one.
    QTRY_VERIFY(!m_nav->zoomer());
    setMainState(Qt::WindowNoState);
    QVERIFY(!m_nav->zoomer());
}

void TestNavigatorInMain::eventClockAndRipples()
{
    start();
    m_nav->setNavigatorTime("9:05");
    QCOMPARE(navigator()->Label1()->text(), QString("9:05"));
    const QImage before = navigator()->picture().image();
    m_nav->SpreadWave(100, 86);
    QVERIFY(navigator()->picture().image() != before);
    m_nav->clearNavigator();
    QCOMPARE(navigator()->picture().image(), navigator()->picture().base());
    // A Navigator made anew shows the clock's last time.
    navigator()->close();
    QTRY_VERIFY(!navigator());
    m_nav->mnNavigate()->trigger();
    // The time has to outlive the window that showed it; otherwise the new label would read HH:MM.
    QCOMPARE(navigator()->Label1()->text(), QString("9:05"));
}

void TestNavigatorInMain::openDrawsTheNewCitysDots()
{
    start();
    Navigator *n = navigator();
    m_nav->SpreadWave(100, 86);
    // The ripple drawn at (100, 86) has to reach the pixel two to the right, or the later check
    // that it vanished would prove nothing.
    QVERIFY(n->picture().image().pixel(102, 86) != n->picture().base().pixel(102, 86));
    QVERIFY(put(path("other.morv"), city("Other", {"Far", "Farther"})));
    m_app->platform.queueOpenFile(path("other.morv"));
    m_app->main.commands().Open();
    QCOMPARE(m_app->doc.CityTitle, QString("Other"));
    // The ripple went with the old city; the new one's objects have their
    // dots, black while the Navigator is not the active window.
    QCOMPARE(n->picture().image().pixel(102, 86), n->picture().base().pixel(102, 86));
    // The old city had one object and the new one has two, so a dot for object 2 can only come
    // from the new city.
    QCOMPARE(dotOf(2), qRgb(0, 0, 0));
}

// The zoom commands at the end of View, their keys on the main window, the
// zoom in the status bar (left alone by pointer moves), and the zoom the
// file brings, with the Navigator's rectangle sized for it.
void TestNavigatorInMain::zoomInTheWindow()
{
    start({"p_navigator=1", "p_mapwidth=2000", "p_mapheight=1720", "p_zoom=0.5"});
    MapView &view = m_app->map.view();
    QCOMPARE(view.zoom(), 0.5);
    QLabel *zoom = m_app->main.picture4()->findChild<QLabel *>("zoomStatus");
    QVERIFY(zoom);
    QVERIFY(zoom->isVisible());
    QCOMPARE(zoom->text(), QStringLiteral("Zoom: 50%"));
    const QStringList entries = texts(m_app->main.viewMenu()->actions());
    const qsizetype in = entries.indexOf("Zoom In");
    QVERIFY2(in > 0 && entries.mid(in, 4) == QStringList({"Zoom In", "Zoom Out", "Actual Size", "Fit Map"}),
             qPrintable(entries.join(',')));

    m_app->main.activateWindow();
    // Window shortcuts work only while their window is active, so the keys wait for that.
    QVERIFY(QTest::qWaitForWindowActive(&m_app->main));
    QTest::keyClick(&m_app->main, Qt::Key_Plus, Qt::ControlModifier);
    // One step up from 0.5 is two thirds. QCOMPARE() compares doubles with a tolerance, so the
    // last digits do not matter, and the label rounds to one decimal.
    QCOMPARE(view.zoom(), 2.0 / 3);
    QCOMPARE(zoom->text(), QStringLiteral("Zoom: 66.7%"));
    QTest::mouseMove(&view, QPoint(40, 40));
    QTest::mouseMove(&view, QPoint(60, 50));
    QCOMPARE(zoom->text(), QStringLiteral("Zoom: 66.7%"));
    QTest::keyClick(&m_app->main, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(zoom->text(), QStringLiteral("Zoom: 100%"));

    // The Navigator's rectangle: the viewport's share of the map at this zoom.
    const QRect atNatural = navigator()->Image1()->Shp();
    view.setZoom(0.5);
    const QRect zoomedOut = navigator()->Image1()->Shp();
    // Half the zoom shows twice as much of the map, so the rectangle doubles until it reaches the
    // picture's 200 x 172. The map shrinks by 10 here: a viewport 600 wide would give 60 at
    // natural size and 120 at half, while one 1200 wide would give 120, then 200 and not 240. The
    // 1 allows for rounding.
    QVERIFY2(zoomedOut.width() >= std::min(2 * atNatural.width(), 200) - 1
                 && zoomedOut.height() >= std::min(2 * atNatural.height(), 172) - 1,
             qPrintable(QStringLiteral("%1x%2 against %3x%4")
                            .arg(zoomedOut.width()).arg(zoomedOut.height()).arg(atNatural.width()).arg(atNatural.height())));
}

QTEST_MAIN(TestNavigatorInMain)
#include "tst_navigatorinmain.moc"
