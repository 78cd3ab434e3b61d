// SPDX-License-Identifier: GPL-3.0-or-later
// Window stacking as a window manager does it: the tests start their own X
// server and window manager, run the main window with the Navigator and the
// object list on it, and read the manager's stacking order. The offscreen
// tests see only what Qt believes is visible; here the manager has the last
// word, and it maps and raises windows a moment after Qt asked.
#include "document/viewoptions.h"
#include "mapview/navigator.h"
#include "mapview/navigatorimage.h"
#include "mapview/navigatorsubsystem.h"
#include "objects/objectsearchui.h"
#include "objects/objectssubsystem.h"
#include "objects/viewer.h"
#include "platform/toolwindow.h"
#include "support/mainfixture.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QMargins>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace moravel;
using namespace moravel::test;

namespace {

// An X server on a display nobody uses, and a window manager on it.
class XSession
{
public:
    ~XSession() { stop(); }

    // Empty when running, else why not.
    std::string start()
    {
        for (const char *tool : {"Xvfb", "openbox", "xprop", "xwininfo"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                return std::string(tool) + " is not installed";
        for (int n = 140; n < 400 && m_server <= 0; ++n) {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            struct stat st;
            if (::stat(socket.c_str(), &st) == 0 || ::stat(lock.c_str(), &st) == 0)
                continue;
            const std::string display = ":" + std::to_string(n);
            const pid_t server = spawn({"Xvfb", display.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
            // Up once its socket is there; gone at once when another took the number.
            for (int i = 0; i < 100; ++i) {
                if (::stat(socket.c_str(), &st) == 0) {
                    m_server = server;
                    m_display = display;
                    break;
                }
                if (::waitpid(server, nullptr, WNOHANG) == server)
                    break;
                ::usleep(50000);
            }
            if (m_server <= 0 && ::waitpid(server, nullptr, WNOHANG) == 0) {
                ::kill(server, SIGTERM);
                ::waitpid(server, nullptr, 0);
            }
        }
        if (m_server <= 0)
            return "no X server could be started";
        ::setenv("DISPLAY", m_display.c_str(), 1);
        m_manager = spawn({"openbox", "--sm-disable"});
        for (int i = 0; i < 100; ++i) {
            if (managerRunning())
                return {};
            ::usleep(50000);
        }
        return "the window manager did not start";
    }

    void stop()
    {
        for (pid_t *pid : {&m_manager, &m_server}) {
            if (*pid > 0) {
                ::kill(*pid, SIGTERM);
                ::waitpid(*pid, nullptr, 0);
                *pid = 0;
            }
        }
    }

private:
    static pid_t spawn(std::initializer_list<const char *> args)
    {
        std::vector<char *> argv;
        for (const char *a : args)
            argv.push_back(const_cast<char *>(a));
        argv.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        return pid;
    }
    static bool managerRunning()
    {
        FILE *out = ::popen("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null", "r");
        if (!out)
            return false;
        char line[256] = {};
        const bool found = std::fgets(line, sizeof line, out) && std::string(line).find("window id") != std::string::npos;
        ::pclose(out);
        return found;
    }

    pid_t m_server = 0;
    pid_t m_manager = 0;
    std::string m_display;
};

QString xprop(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xprop"), args);
    p.waitForFinished(5000);
    return QString::fromLatin1(p.readAllStandardOutput());
}

// The window's outer rectangle as the X server has it: the client area's
// place on the root window and the manager's frame around it. Qt's own
// frameGeometry() is its belief, which a misplaced window shares.
QRect frameOnScreen(WId id)
{
    QProcess p;
    p.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(id)});
    p.waitForFinished(5000);
    const QString info = QString::fromLatin1(p.readAllStandardOutput());
    const auto field = [&info](const char *name) {
        const QRegularExpression re(QLatin1String(name) + QStringLiteral(":\\s*(-?\\d+)"));
        const QRegularExpressionMatch m = re.match(info);
        return m.hasMatch() ? m.captured(1).toInt() : -100000;
    };
    const QRect client(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"));
    // left, right, top, bottom
    static const QRegularExpression numbers(QStringLiteral("(\\d+), (\\d+), (\\d+), (\\d+)"));
    const QRegularExpressionMatch e =
        numbers.match(xprop({QStringLiteral("-id"), QString::number(id), QStringLiteral("_NET_FRAME_EXTENTS")}));
    if (!e.hasMatch())
        return client;
    return client.marginsAdded(QMargins(e.captured(1).toInt(), e.captured(3).toInt(), e.captured(2).toInt(),
                                        e.captured(4).toInt()));
}

// The managed windows, bottom first.
QList<WId> stacking()
{
    QList<WId> ids;
    const QString out = xprop({QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto it = hex.globalMatch(out); it.hasNext();)
        ids << WId(it.next().captured(0).toULongLong(nullptr, 16));
    return ids;
}

// Shown by the window manager: managed and neither iconic nor withdrawn.
// The native window as it is now: the widget's own id is stale once a
// change of owner made a new one.
WId xid(const QWidget *w)
{
    return w->windowHandle() ? w->windowHandle()->winId() : 0;
}

bool mapped(const QWidget *w)
{
    if (!w || !w->isVisible())
        return false;
    const QString out = xprop({QStringLiteral("-id"), QString::number(xid(w)), QStringLiteral("WM_STATE")});
    return out.contains(QStringLiteral("window state: Normal")) && stacking().contains(xid(w));
}

bool above(const QWidget *upper, const QWidget *lower)
{
    const QList<WId> order = stacking();
    const qsizetype u = order.indexOf(xid(upper));
    const qsizetype l = order.indexOf(xid(lower));
    return u >= 0 && l >= 0 && u > l;
}

QString describe(const QList<const QWidget *> &windows)
{
    QStringList out;
    for (const QWidget *w : windows)
        if (w)
            out << QStringLiteral("%1 %2 visible %3 state %4 wm %5")
                       .arg(w->windowTitle())
                       .arg(xid(w), 0, 16)
                       .arg(w->isVisible())
                       .arg(int(w->windowState()))
                       .arg(xprop({QStringLiteral("-id"), QString::number(xid(w)), QStringLiteral("WM_STATE")})
                                .simplified());
    QStringList order;
    for (WId id : stacking())
        order << QString::number(id, 16);
    return out.join(QStringLiteral("; ")) + QStringLiteral(" stacking ") + order.join(QLatin1Char(' '));
}

} // namespace

class TestStacking : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_app = std::make_unique<MainFixture>();
        m_nav = &m_app->add<NavigatorSubsystem>();
        m_objects = &m_app->add<ObjectsSubsystem>();
    }
    void cleanup() { m_app.reset(); }

    void doubleClicksKeepTheToolWindowsOnTop();
    void navigatorReopenedAfterItsCloseBoxIsOnTop_data();
    void navigatorReopenedAfterItsCloseBoxIsOnTop();
    void viewerStaysAboveTheMainWindow();
    void storedWindowLargerThanTheScreenFitsIt();

private:
    void start()
    {
        QVERIFY(m_app->startUp(city("Stacked", {"Mill", "Bakery"}, {"p_navigator=1", "p_objects=1"})));
        m_app->main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_app->main));
        QTRY_VERIFY_WITH_TIMEOUT(mapped(&m_app->main), 10000);
    }
    Navigator *navigator() const { return m_nav->navigator(); }
    ToolWindow &objects() const { return *m_app->main.toolWindow(ViewOptions::ObjectList); }
    void doubleClickNavigator()
    {
        QWidget *picture = navigator()->Image1();
        const QPoint at = picture->rect().center();
        QTest::mouseClick(picture, Qt::LeftButton, {}, at);
        QTest::mouseDClick(picture, Qt::LeftButton, {}, at);
    }
    // Mapped above the main window, and still so a moment later. The waits
    // are long for a loaded machine; each ends as soon as its state holds.
    void staysAboveMain(const QWidget *w)
    {
        for (int round = 0; round < 2; ++round) {
            QTRY_VERIFY_WITH_TIMEOUT(mapped(w) && above(w, &m_app->main), 10000);
            QTest::qWait(400);
        }
    }
    // Every shown tool window is mapped above the main window, its mark on,
    // and stays so once the window manager has done what it will.
    void toolsOnTop(const QList<ToolWindow *> &tools)
    {
        QWidget *main = &m_app->main;
        for (int round = 0; round < 2; ++round) {
            for (ToolWindow *tool : tools) {
                QWidget *w = tool->window();
                QVERIFY(w);
                QTRY_VERIFY2_WITH_TIMEOUT(mapped(w) && above(w, main), qPrintable(describe({w, main})), 10000);
                QVERIFY(tool->toggle()->isChecked());
            }
            QTest::qWait(400);
        }
    }

    std::unique_ptr<MainFixture> m_app;
    NavigatorSubsystem *m_nav = nullptr;
    ObjectsSubsystem *m_objects = nullptr;
};

void TestStacking::doubleClicksKeepTheToolWindowsOnTop()
{
    start();
    ToolWindow *nav = &m_nav->navigatorTool();
    toolsOnTop({nav, &objects()});
    for (int cycle = 0; cycle < 4; ++cycle) {
        doubleClickNavigator();
        QTRY_VERIFY_WITH_TIMEOUT(m_app->main.isMinimized() && !m_app->main.isVisible(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(mapped(navigator()), 10000);
        QVERIFY(!mapped(objects().window()));
        QVERIFY(nav->toggle()->isChecked());
        QVERIFY(objects().toggle()->isChecked());  // it comes back with the main window
        QTest::qWait(300);

        doubleClickNavigator();
        QTRY_VERIFY2_WITH_TIMEOUT(mapped(&m_app->main), qPrintable(describe({&m_app->main, navigator()})), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_app->main.isMaximized(), 10000);
        toolsOnTop({nav, &objects()});
    }
}

void TestStacking::navigatorReopenedAfterItsCloseBoxIsOnTop_data()
{
    QTest::addColumn<bool>("byDoubleClick");
    QTest::newRow("minimised by a double-click") << true;
    QTest::newRow("minimised by the window manager") << false;
}

void TestStacking::navigatorReopenedAfterItsCloseBoxIsOnTop()
{
    QFETCH(bool, byDoubleClick);
    start();
    if (byDoubleClick)
        doubleClickNavigator();
    else
        m_app->main.setWindowState(Qt::WindowMinimized);  // the window manager iconifies it
    QTRY_VERIFY2_WITH_TIMEOUT(mapped(navigator()) && !m_app->main.isVisible(),
                              qPrintable(describe({&m_app->main, navigator()})), 10000);
    QTest::qWait(300);
    QVERIFY(navigator()->close());
    QTRY_VERIFY_WITH_TIMEOUT(mapped(&m_app->main), 10000);
    QTRY_VERIFY(!navigator());
    QVERIFY(!m_nav->mnNavigate()->isChecked());
    toolsOnTop({&objects()});

    m_nav->mnNavigate()->trigger();
    toolsOnTop({&m_nav->navigatorTool(), &objects()});
}

// The main window activated, and a message box of it shown (the phone
// directory's answer to a second Find), leave the viewer in front of it.
void TestStacking::viewerStaysAboveTheMainWindow()
{
    start();
    m_app->doc.Objects[1].images = QStringList{QStringLiteral("mill.jpg")};
    Viewer *viewer = m_objects->search().viewer();
    viewer->open(1);
    staysAboveMain(viewer);

    m_app->main.raise();
    m_app->main.activateWindow();
    staysAboveMain(viewer);

    QMessageBox box(QMessageBox::Information, QStringLiteral("Moravel"), QStringLiteral("Name: Mill"),
                    QMessageBox::Ok, &m_app->main);
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.show();
    box.raise();
    box.activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(mapped(&box), 10000);
    staysAboveMain(viewer);
    box.close();
    staysAboveMain(viewer);
}

// Once the window manager has framed it, the whole window, the title bar at
// its top and the status bar at its bottom included, is on the screen; with
// tool windows shown at start, which make it a window before it is shown.
void TestStacking::storedWindowLargerThanTheScreenFitsIt()
{
    QVERIFY(m_app->startUp(city("Large", {"Mill"},
                                {"p_mainwindowstate=0", "p_mainwindowwidth=21000", "p_mainwindowheight=18000",
                                 "p_mainwindowleft=600", "p_mainwindowtop=600", "p_objects=1", "p_navigator=1"})));
    m_app->main.show();
    QTRY_VERIFY_WITH_TIMEOUT(mapped(&m_app->main), 10000);
    const QRect screen = m_app->main.screen()->availableGeometry();
    QTRY_VERIFY2_WITH_TIMEOUT(screen.contains(m_app->main.frameGeometry()),
                              qPrintable(QStringLiteral("%1 %2 %3 %4")
                                             .arg(m_app->main.frameGeometry().x())
                                             .arg(m_app->main.frameGeometry().y())
                                             .arg(m_app->main.frameGeometry().width())
                                             .arg(m_app->main.frameGeometry().height())),
                              10000);
    // Where the X server has it, too: the title bar not above the top.
    QRect onServer;
    QTRY_VERIFY2_WITH_TIMEOUT(screen.contains(onServer = frameOnScreen(xid(&m_app->main))),
                              qPrintable(QStringLiteral("%1 %2 %3 %4")
                                             .arg(onServer.x())
                                             .arg(onServer.y())
                                             .arg(onServer.width())
                                             .arg(onServer.height())),
                              10000);
}

int main(int argc, char **argv)
{
    XSession session;
    const std::string why = session.start();
    if (!why.empty()) {
        std::printf("SKIP: stacking needs an X server with a window manager: %s\n", why.c_str());
        return 77;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    int rc = 0;
    {
        QApplication app(argc, argv);
        TestStacking test;
        rc = QTest::qExec(&test, argc, argv);
    }
    session.stop();
    return rc;
}

#include "tst_stacking.moc"
