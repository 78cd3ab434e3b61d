// SPDX-License-Identifier: GPL-3.0-or-later
// The search inside the main window: the Find box in the bottom bar, the
// object list under Window > "Objects" with its place in the data file,
// and both across loads.
#include "document/documentcommands.h"
#include "mapview/findbox.h"
#include "objects/objects.h"
#include "objects/objectsearchui.h"
#include "objects/objectssubsystem.h"
#include "support/listrows.h"
#include "support/mainfixture.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace moravel;
using namespace moravel::test;

// Drives the object search through a whole main window: typing in the Find box, toggling the
// object list and saving or loading files. Every test gets a fresh MainFixture with an
// ObjectsSubsystem added, then calls start() with the bytes of a city file before it touches the
// window. Results are read from the status text, the rows of the list and the saved file. Answers
// to the open dialog are queued on the fixture's platform in advance. The last test compares the
// steps of the Find box with the output of a separate command-line program.
class TestSearchInMain : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void findBoxBeforeTheStatus();
    void objectsCommandTogglesTheList();
    void closeBoxDestroysAndTheNextCommandMakesAnew();
    void fileShowsTheListAtStartUp();
    void openRefillsTheList();
    void findStateOutlivesALoad();
    void dataToolFindsWhatFindSteps_data();
    void dataToolFindsWhatFindSteps();

private:
    void start(const QByteArray &file);
    QString path(const QString &name) const { return m_app->path(name); }
    ObjectSearchUi &search() const { return m_objects->search(); }
    // Asked for anew on each use, because closing the window destroys it and the next command
    // makes another. The result can be null in between.
    Objects *list() const { return search().objectsWindow(); }

    std::unique_ptr<MainFixture> m_app;
    ObjectsSubsystem *m_objects = nullptr;
};

void TestSearchInMain::init()
{
    m_app = std::make_unique<MainFixture>();
    // Added before start(), so the subsystem is in place when the file is loaded. The pointer is
    // set afresh for each test and is not valid after cleanup().
    m_objects = &m_app->add<ObjectsSubsystem>();
}

void TestSearchInMain::cleanup()
{
    m_app.reset();
}

void TestSearchInMain::start(const QByteArray &file)
{
    QVERIFY(m_app->startUp(file));
    m_app->main.show();
    // Keyboard shortcuts are matched against the active window, so Ctrl+B in the tests below
    // depends on this.
    QApplication::setActiveWindow(&m_app->main);
}

void TestSearchInMain::findBoxBeforeTheStatus()
{
    start(city("Find", {"Mill", "Bakery"}));
    QWidget *bar = m_app->main.findChild<QWidget *>("Picture4");
    auto *row = qobject_cast<QHBoxLayout *>(bar->layout());
    QVERIFY(row);
    FindBox *box = search().findBox();
    QPushButton *find = search().findButton();
    QCOMPARE(box->parentWidget(), bar);
    QVERIFY(row->indexOf(box) >= 0);
    // The button follows the box directly; the status need only come somewhere after them.
    QCOMPARE(row->indexOf(find), row->indexOf(box) + 1);
    QVERIFY(row->indexOf(m_app->main.status()) > row->indexOf(find));

    QTest::keyClicks(box, "bak");
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(m_app->main.status()->text(), QStringLiteral("Title: Bakery"));
    // The button carries on from the step made with Return. Bakery is the only title with "bak",
    // so the second step runs out.
    QTest::mouseClick(find, Qt::LeftButton);
    QCOMPARE(m_app->main.status()->text(), QStringLiteral("Sorry, no more found... "));
}

void TestSearchInMain::objectsCommandTogglesTheList()
{
    start(city("Listed", {"Mill", "Bakery"}));
    QAction *objects = search().objectsAction();
    QVERIFY(m_app->main.windowMenu()->actions().contains(objects));
    // The window exists from the start and is merely hidden, so the action starts unchecked.
    QVERIFY(list() && !list()->isVisible());
    QVERIFY(!objects->isChecked());
    // Drops what was recorded during start-up, so the calls examined below come from the command.
    m_app->platform.clear();

    QTest::keyClick(&m_app->main, Qt::Key_B, Qt::ControlModifier);
    QVERIFY(objects->isChecked());
    QVERIFY(list()->isVisible());
    // Rows are sorted by title, not kept in file order, where Mill comes first.
    QCOMPARE(rows(list()->list()), (QStringList{"Bakery", "Mill"}));
    QCOMPARE(list()->windowTitle(), QStringLiteral("Objects: 2"));
    const QList<ScriptedPlatform::Call> onTop = m_app->platform.calls(ScriptedPlatform::Kind::KeepOnTop);
    QVERIFY(!onTop.isEmpty());
    QCOMPARE(onTop.last().window, list());
    QVERIFY(onTop.last().onTop);

    // Hiding keeps the type choice and the filter text.
    list()->filterBox()->setText(QStringLiteral("mi"));
    QTest::keyClick(&m_app->main, Qt::Key_B, Qt::ControlModifier);
    QVERIFY(!objects->isChecked());
    QVERIFY(list() && !list()->isVisible());
    QCOMPARE(list()->filterBox()->text(), QStringLiteral("mi"));
}

void TestSearchInMain::closeBoxDestroysAndTheNextCommandMakesAnew()
{
    start(city("Listed", {"Mill"}));
    search().objectsAction()->trigger();
    Objects *first = list();
    QVERIFY(first->isVisible());
    first->close();
    QVERIFY(!search().objectsAction()->isChecked());
    // The old window may go away only once events are processed, so this keeps trying. The pointer
    // is compared and no longer followed, as its object may be gone.
    QTRY_VERIFY(!list() || list() != first);
    QVERIFY(m_app->main.commands().Save());
    QVERIFY(get(path("default.morv")).contains("<option>p_objects=0</option>"));

    search().objectsAction()->trigger();
    Objects *again = list();
    QVERIFY(again && again->isVisible());
    QCOMPARE(rows(again->list()), QStringList{"Mill"});
    // Moved so that the saved place differs from the one the window opened at: 30 and 45 pixels
    // add 450 and 675 to the stored values.
    again->move(again->pos() + QPoint(30, 45));
    m_app->doc.MarkModified();
    QVERIFY(m_app->main.commands().Save());
    const QByteArray saved = get(path("default.morv"));
    QVERIFY(saved.contains("<option>p_objects=1</option>"));
    // The new window's place: 15 twips to a pixel.
    const int x = again->pos().x() * 15, y = again->pos().y() * 15;
    QVERIFY2(saved.contains("<option>p_o_x=" + QByteArray::number(x) + "</option>"), saved.constData());
    QVERIFY(saved.contains("<option>p_o_y=" + QByteArray::number(y) + "</option>"));
}

void TestSearchInMain::fileShowsTheListAtStartUp()
{
    start(city("Shown", {"Mill", "Bakery", "Abbey"}, {"p_objects=1", "p_o_x=1500", "p_o_y=1200"}));
    QVERIFY(list()->isVisible());
    QVERIFY(search().objectsAction()->isChecked());
    QCOMPARE(rows(list()->list()), (QStringList{"Abbey", "Bakery", "Mill"}));
    // The stored place is in twips: 1500 / 15 = 100 and 1200 / 15 = 80 pixels.
    QCOMPARE(list()->pos(), QPoint(100, 80));
}

void TestSearchInMain::openRefillsTheList()
{
    start(city("First", {"Mill"}));
    QVERIFY(rows(list()->list()) == QStringList{"Mill"});  // filled though hidden
    search().objectsAction()->trigger();
    QVERIFY(put(path("second.morv"), city("Second", {"Harbour", "Dock"})));
    // Queued before Open(), which takes its file name from the platform instead of a real dialog.
    m_app->platform.queueOpenFile(path("second.morv"));
    m_app->main.commands().Open();
    QCOMPARE(m_app->doc.CityTitle, QStringLiteral("Second"));
    // The rows of the first file are replaced, not added to: Mill is gone and the title counts
    // two.
    QCOMPARE(rows(list()->list()), (QStringList{"Dock", "Harbour"}));
    QCOMPARE(list()->windowTitle(), QStringLiteral("Objects: 2"));
}

void TestSearchInMain::findStateOutlivesALoad()
{
    start(city("First", {"Alpha", "Beta", "Gamma"}));
    FindBox *box = search().findBox();
    box->setText(QStringLiteral("a"));
    search().Find();
    search().Find();
    // All three titles contain "a", so two steps end on object 2, Beta.
    QCOMPARE(search().finder().state().number, 2);

    QVERIFY(put(path("second.morv"), city("Second", {"Delta", "Epsilon", "Zeta"})));
    m_app->platform.queueOpenFile(path("second.morv"));
    m_app->main.commands().Open();
    QCOMPARE(m_app->doc.CityTitle, QStringLiteral("Second"));
    QCOMPARE(search().finder().state().number, 2);
    QCOMPARE(box->text(), QStringLiteral("a"));
    // The same text goes on after the number found last.
    search().Find();
    // Going on after 2 gives Zeta, number 3. A search begun afresh by the load would have stopped
    // at Delta, number 1.
    QCOMPARE(search().finder().state().number, 3);
    QCOMPARE(m_app->main.status()->text(), QStringLiteral("Title: Zeta"));
}

void TestSearchInMain::dataToolFindsWhatFindSteps_data()
{
    QTest::addColumn<QByteArray>("special");
    QTest::addColumn<QStringList>("expected");
    // Bank hidden, Mill no type; 2, 5 and 8 are not special.
    QTest::newRow("all objects") << QByteArray("p_special=0") << QStringList{"1", "3", "5", "6", "8"};
    QTest::newRow("special objects only") << QByteArray("p_special=1") << QStringList{"1", "3", "6"};
}

// moravel-data find prints the objects the Find box steps through, in the
// same order, for the same file.
void TestSearchInMain::dataToolFindsWhatFindSteps()
{
    QFETCH(QByteArray, special);
    QFETCH(QStringList, expected);
    QByteArray file = "<Urbexa>\r\n<CityTitle>Steps</CityTitle>\r\n<ObjectTypes>\r\n"
                      "<ObjectType>School=school.gif</ObjectType>\r\n<ObjVisible>1</ObjVisible>\r\n"
                      "<ObjectType>Bank=bank.gif</ObjectType>\r\n<ObjVisible>0</ObjVisible>\r\n"
                      "<ObjectType>Shop=shop.gif</ObjectType>\r\n<ObjVisible>1</ObjVisible>\r\n"
                      "</ObjectTypes>\r\n<Options>\r\n<option>" + special + "</option>\r\n</Options>\r\n<Objects>\r\n";
    // The trailing blank in "shop " and the capitals in "SCHOOL" are deliberate: objects 3 and 8
    // are still expected to find their types.
    const char *tags[] = {"School", "Bank", "shop ", "Mill", "Shop", "School", "Bank", "SCHOOL"};
    for (int i = 0; i < 8; ++i) {
        file += "<object>\r\n<text>Post " + QByteArray::number(i + 1) + "</text>\r\n<tag>" + tags[i] + "</tag>\r\n";
        file += "<objx>" + QByteArray::number(50 + 40 * i) + "</objx>\r\n<objy>60</objy>\r\n";
        // Leaves out the tag for i = 1, 4 and 7, which are objects 2, 5 and 8.
        if (i % 3 != 1)
            file += "<special>1</special>\r\n";
        file += "</object>\r\n";
    }
    file += "</Objects>\r\n</Urbexa>\r\n";
    start(file);

    QStringList stepped;
    search().findBox()->setText(QStringLiteral("post"));
    // Eight objects need at most eight steps and one more that returns 0. The limit ends the loop
    // even if the search started over.
    for (int guard = 0; guard < 9; ++guard) {
        search().Find();
        const int n = search().finder().state().number;
        if (n == 0)
            break;
        stepped << QString::number(n);
    }
    QCOMPARE(stepped, expected);

    QProcess tool;
    // The tool reads the same file the window was started with, so both work from identical data.
    // Its path comes from a macro set by the build.
    tool.start(QStringLiteral(MORAVEL_DATA_TOOL), {QStringLiteral("find"), path("default.morv"), QStringLiteral("post")});
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 0);
    QStringList printed;
    // The object number is the second tab-separated field, index 1. Skipping empty parts drops the
    // piece after the last line end.
    for (const QString &line : QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        printed << line.section(u'\t', 1, 1);
    QCOMPARE(printed, stepped);
}

// Widgets need an application object, which this macro creates before the tests run.
QTEST_MAIN(TestSearchInMain)
#include "tst_searchinmain.moc"
