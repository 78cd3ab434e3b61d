// SPDX-License-Identifier: GPL-3.0-or-later
// The Edit menu in the assembled program: Undo and Redo named after the
// step, the history window, and what the windows show after an undo.
#include "editcity.h"

#include "app/composition.h"
#include "app/mainwindow.h"
#include "document/citydata.h"
#include "document/datawriter.h"
#include "document/documentcommands.h"
#include "edit/editsubsystem.h"
#include "edit/undohistorywindow.h"
#include "mapview/mapview.h"
#include "objects/objectmenus.h"
#include "objects/objectssubsystem.h"
#include "objects/objectsui.h"
#include "platform/toolwindow.h"
#include "support/scriptedplatform.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace moravel;
using namespace moravel::test;

namespace {

// Runs the assembled program on a small city in a temporary folder and checks what the Edit menu,
// the document and the windows show as steps are made, undone and redone. init() wires document,
// scripted platform, main window and composition together, but the city is loaded by start(), so a
// test calls that first. Replies to questions, typed names and chosen files are queued on the
// scripted platform before the action that asks for them. Results are read from the same document
// object the program edits, or from the live actions and widgets.
QStringList titles(const QList<QAction *> &actions)
{
    QStringList out;
    // Separators are left out so that a menu can be compared with a plain list of its entries.
    for (QAction *a : actions)
        if (!a->isSeparator())
            out << a->text();
    return out;
}

// Compares the whole text, case included, and returns the first match or null. Step names change
// the text of Undo and Redo, so those two are reached through the subsystem's accessors instead.
QAction *actionNamed(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace

class TestEditMenu : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init() before and cleanup() after each test function, and again for each row
    // of a data-driven one, so no step or window carries over.
    void init();
    void cleanup();
    void editMenuStandsBetweenFileAndView();
    void deleteObjectThenCtrlZBringsItBack();
    void stepNamesShowAsTyped();
    void undoHistoryGoesBackToAnyStep();
    void undoHistoryKeepsItsPlace();
    void noUndoWhileAFigureIsBuilt();
    void undoOfferedAgainOnceTheFigureEnds();
    void noUndoWhileAnObjectIsMoved();
    void openStartsAnEmptyHistory();
    // Qt Test pairs this with the test of the same name by the "_data" suffix and calls it first
    // to fill the table of rows.
    void deletedInItsListWindowAndUndone_data();
    void deletedInItsListWindowAndUndone();

private:
    void start();
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // The result of find() is dereferenced unchecked, so the subsystem must be part of the
    // composition. The same holds for objects().
    EditSubsystem &edit() const { return *m_composition->find<EditSubsystem>(); }
    ObjectsUi &objects() const { return m_composition->find<ObjectsSubsystem>()->ui(); }
    MapView &mapView() const { return m_composition->mapView(); }
    void deleteObject(int n);

    // The folder is declared first and the main window last, so even without cleanup() the members
    // would go in the reverse of the order they depend on each other.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CityData> m_doc;
    std::unique_ptr<ScriptedPlatform> m_platform;
    std::unique_ptr<Main> m_main;
    // Set anew by init(); the accessors above go through it and work only after that.
    Composition *m_composition = nullptr;
};

// The order follows the constructors: Main takes the document and the platform by reference, and
// Composition takes all three. The city must be on disk before start(), which hands over just the
// folder; the program finds the file there by the name default.morv.
void TestEditMenu::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_doc = std::make_unique<CityData>();
    m_platform = std::make_unique<ScriptedPlatform>();
    m_main = std::make_unique<Main>(*m_doc, *m_platform);
    m_composition = new Composition(*m_doc, *m_platform, *m_main);
    writeEditCity(path("default.morv"));
}

// Takes things down in reverse: the window goes while the document and platform it refers to still
// exist, and the folder, which QTemporaryDir deletes with its content, goes last.
void TestEditMenu::cleanup()
{
    m_main.reset();
    m_platform.reset();
    m_doc.reset();
    m_dir.reset();
}

void TestEditMenu::start()
{
    Main::Launch launch;
    launch.appFolder = m_dir->path();
    m_main->startUp(launch);
    // Two bakeries prove that the city was really loaded. A failed check returns from this helper,
    // not from the test that called it.
    QCOMPARE(m_doc->ObjectCount, 2);
}

// Deletes object n the way a user does, through the object menu and its question. The slot stays
// in place with an empty title, so the numbers of other objects don't shift: deleteObject(1)
// followed by deleteObject(2) removes Karavaets and then Bulka.
void TestEditMenu::deleteObject(int n)
{
    // The menu entry carries no object number; the command takes the active object.
    m_doc->ActiveObject = n;
    // trigger() runs the command before it returns, so the answer has to be waiting already.
    m_platform->queueAnswer(Platform::Answer::Yes);
    QAction *del = actionNamed(objects().menus().objectMenu(), QStringLiteral("Delete"));
    QVERIFY(del);
    del->trigger();
}

void TestEditMenu::editMenuStandsBetweenFileAndView()
{
    start();
    const QStringList bar = titles(m_main->menuBar()->actions());
    // Only the first three menus are compared, so the ones after View may change freely.
    QCOMPARE(bar.mid(0, 3), (QStringList{"File", "Edit", "View"}));
    // With no step made yet, the entries carry no step name.
    QCOMPARE(titles(edit().editMenu()->actions()), (QStringList{"Undo", "Redo", "Undo History"}));
    QCOMPARE(edit().undoAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(edit().redoAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    QVERIFY(!edit().undoAction()->isEnabled());
    QVERIFY(!edit().redoAction()->isEnabled());
}

void TestEditMenu::deleteObjectThenCtrlZBringsItBack()
{
    start();
    m_main->show();
    // The key press further down needs a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    // Held by reference, so the checks below read the live layer after each step, not a snapshot.
    const IconLayer &icons = mapView().scene().icons();
    QVERIFY(icons.exists(1));

    deleteObject(1);
    QVERIFY(!icons.exists(1));
    // An empty title is how the document marks a deleted object; the slot itself remains.
    QVERIFY(m_doc->Objects[1].text.isEmpty());
    QVERIFY(edit().undoAction()->isEnabled());
    QCOMPARE(edit().undoAction()->text(), QStringLiteral("Undo Delete Object \"Bakery Karavaets\""));

    // Qt delivers a shortcut to the active window, so the main window must be active before the
    // key is sent.
    m_main->activateWindow();
    QTest::keyClick(m_main.get(), Qt::Key_Z, Qt::ControlModifier);
    // Retries while events are processed, so the check doesn't depend on the window being active
    // the moment the key is sent.
    QTRY_COMPARE(m_doc->Objects[1].text, QStringLiteral("Bakery Karavaets"));
    // Back with its units and its icon; the event still names it.
    QCOMPARE(m_doc->Objects[1].units.upper(), 2);
    QCOMPARE(m_doc->Objects[1].units[2].u_title, QStringLiteral("Kitchen"));
    QVERIFY(icons.exists(1));
    // The event refers to its place by title, not by number, so the restored title is enough to
    // connect them again.
    QCOMPARE(m_doc->Events[1].e_place, QStringLiteral("Bakery Karavaets"));
    // Undo leads back to the content that was loaded, yet the document still counts as changed.
    QVERIFY(!m_doc->Saved);
    QCOMPARE(edit().redoAction()->text(), QStringLiteral("Redo Delete Object \"Bakery Karavaets\""));
    // The deletion was the one step made, so after undoing it there is nothing further back.
    QVERIFY(!edit().undoAction()->isEnabled());

    QTest::keyClick(m_main.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(m_doc->Objects[1].text.isEmpty());
    QVERIFY(!icons.exists(1));
}

// A title may hold "&": the menu shows it, never takes it for a mnemonic.
void TestEditMenu::stepNamesShowAsTyped()
{
    start();
    m_doc->Events[1].e_title = QStringLiteral("Tea & Cakes");
    // The change is made in the document first and then recorded as a step under this name.
    m_doc->CommitChange(QStringLiteral("Change Event \"Tea & Cakes\""));
    // In a Qt menu text a single "&" marks the next character as the mnemonic and "&&" shows as
    // one "&". The action must therefore hold "Tea && Cakes": the first check finds no mnemonic,
    // and the second folds the pair back into the title as typed. The expected ending starts with
    // a space, so it fits after both "Undo" and "Redo".
    const auto showsTheName = [](const QAction *a) {
        QVERIFY2(QKeySequence::mnemonic(a->text()).isEmpty(), qPrintable(a->text()));
        const QString shown = QString(a->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
        QVERIFY2(shown.endsWith(QStringLiteral(" Change Event \"Tea & Cakes\"")), qPrintable(shown));
    };
    showsTheName(edit().undoAction());
    // Undoing hands the name over to Redo, whose text is built separately and is checked next.
    edit().undoAction()->trigger();
    showsTheName(edit().redoAction());
}

void TestEditMenu::undoHistoryGoesBackToAnyStep()
{
    start();
    deleteObject(1);
    deleteObject(2);
    edit().historyWindow().show();
    auto *w = qobject_cast<UndoHistoryWindow *>(edit().historyWindow().window());
    QVERIFY(w);
    // Two steps give three rows: row 0 is the state before the first step, and row n is the state
    // after step n.
    QCOMPARE(w->list()->count(), 3);
    QCOMPARE(w->list()->item(2)->text(), QStringLiteral("Delete Object \"Bakery Bulka\""));
    // The current row marks where the document stands, here after step 2.
    QCOMPARE(w->list()->currentRow(), 2);

    // Back to the start: both objects are there again.
    w->list()->setCurrentRow(0);
    // Choosing a row moves the document there at once, and the row number equals the history
    // position. Going from row 2 to row 0 undoes both deletions in one go.
    QCOMPARE(m_doc->history().position(), 0);
    QVERIFY(mapView().scene().icons().exists(1));
    QVERIFY(mapView().scene().icons().exists(2));
    // Redo names the step right after the current position, the older of the two undone, not the
    // one undone first.
    QCOMPARE(edit().redoAction()->text(), QStringLiteral("Redo Delete Object \"Bakery Karavaets\""));

    // A new step drops the ones undone.
    deleteObject(2);
    // From position 0 the new deletion replaces both undone steps, which leaves the starting row
    // and one step. The open window follows without being shown again.
    QCOMPARE(w->list()->count(), 2);
    QCOMPARE(w->list()->item(1)->text(), QStringLiteral("Delete Object \"Bakery Bulka\""));
    QVERIFY(!edit().redoAction()->isEnabled());
}

// Hidden by its toggle or destroyed by its close box, the window comes back
// where the user left it, at the size it had, with no key in the file.
void TestEditMenu::undoHistoryKeepsItsPlace()
{
    start();
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    // Saved once up front so that both sides of the last comparison are written by the program's
    // own Save command, under the same conditions.
    QVERIFY(m_main->commands().Save());
    const QByteArray saved = get(path("default.morv"));
    QAction *toggle = edit().historyWindow().toggle();
    toggle->trigger();
    QWidget *w = edit().historyWindow().window();
    QVERIFY(w && w->isVisible());
    const QRect place(m_main->geometry().topLeft() + QPoint(150, 90), QSize(330, 410));
    w->setGeometry(place);
    // Guards the test itself: if the chosen size were the default one, a window that forgot its
    // size would still pass.
    QVERIFY(place.size() != w->sizeHint());

    toggle->trigger();
    QVERIFY(!w->isVisible());
    toggle->trigger();
    QVERIFY(w->isVisible());
    // The same widget was hidden and shown, so this covers the place kept across the toggle.
    QCOMPARE(w->geometry(), place);

    w->close();
    // The widget is destroyed some time after close() returns, hence the retry. From here on w
    // points to nothing and must not be used.
    QTRY_VERIFY(!edit().historyWindow().window());
    // Closing has to clear the toggle, or the next trigger() would switch it off instead of
    // opening the window.
    QVERIFY(!toggle->isChecked());
    toggle->trigger();
    QWidget *made = edit().historyWindow().window();
    QVERIFY(made && made->isVisible());
    // This is a newly made window, so the place must have been kept outside the widget that was
    // destroyed.
    QCOMPARE(made->geometry(), place);

    // The file knows nothing of it.
    QVERIFY(m_main->commands().Save());
    QCOMPARE(get(path("default.morv")), saved);
}

void TestEditMenu::noUndoWhileAFigureIsBuilt()
{
    start();
    // A step has to exist first; otherwise Undo would be disabled for want of one, and the checks
    // below would prove nothing about drawing.
    deleteObject(2);
    QVERIFY(edit().undoAction()->isEnabled());
    QAction *newStreet = nullptr;
    for (QAction *a : m_main->toolsMenu()->actions())
        if (a->text() == QStringLiteral("New/Close Street"))
            newStreet = a;
    QVERIFY(newStreet);
    // The command asks for the street name when it starts, so the name is queued before the
    // trigger.
    m_platform->queueInput(QStringLiteral("Pochtovaya"));
    newStreet->trigger();
    QVERIFY(mapView().drawingModeOn());

    // The signal is emitted by hand because opening the menu is the moment its entries are
    // refreshed; no popup is needed.
    emit edit().editMenu()->aboutToShow();
    QVERIFY(!edit().undoAction()->isEnabled());
    // The shortcut's command itself refuses too.
    edit().mnUndo_Click();
    // The slot is still empty, so the step was not undone.
    QVERIFY(m_doc->Objects[2].text.isEmpty());
}

// The menu opened while a street was begun shows Undo disabled; the street
// dropped, Ctrl+Z works at once, without the menu opened again.
void TestEditMenu::undoOfferedAgainOnceTheFigureEnds()
{
    start();
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    deleteObject(2);
    QAction *newStreet = actionNamed(m_main->toolsMenu(), QStringLiteral("New/Close Street"));
    QVERIFY(newStreet);
    m_platform->queueInput(QStringLiteral("Pochtovaya"));
    newStreet->trigger();
    QVERIFY(mapView().drawingModeOn());
    emit edit().editMenu()->aboutToShow();
    QVERIFY(!edit().undoAction()->isEnabled());
    // Ends the simulated opening of the menu, so the refresh that follows can't be put down to the
    // menu being open.
    emit edit().editMenu()->aboutToHide();

    newStreet->trigger();  // closed without a dot: no street, no step
    QVERIFY(!mapView().drawingModeOn());
    // The one step is the deletion; the dropped street added nothing, so Ctrl+Z must reach the
    // deletion.
    QCOMPARE(m_doc->history().count(), 1);
    m_main->activateWindow();
    // Qt ignores the shortcut of a disabled action, so this works only if leaving the drawing mode
    // has enabled Undo again.
    QTest::keyClick(m_main.get(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(m_doc->Objects[2].text, QStringLiteral("Bakery Bulka"));
}

void TestEditMenu::noUndoWhileAnObjectIsMoved()
{
    start();
    deleteObject(2);
    m_doc->ActiveObject = 1;
    // Starts the move and leaves it pending: no target is pressed, so the mode is still on during
    // the checks below.
    actionNamed(objects().menus().objectMenu(), QStringLiteral("Move"))->trigger();
    emit edit().editMenu()->aboutToShow();
    QVERIFY(!edit().undoAction()->isEnabled());
    // Called directly, past the disabled action, to show that the command refuses on its own.
    edit().mnUndo_Click();
    QVERIFY(m_doc->Objects[2].text.isEmpty());
}

void TestEditMenu::openStartsAnEmptyHistory()
{
    start();
    deleteObject(1);
    QVERIFY(edit().undoAction()->isEnabled());
    // Written after start(), so the second city plays no part in the launch.
    writeEditCity(path("other.morv"));
    m_platform->queueAnswer(Platform::Answer::No);  // keep the deletion unsaved
    m_platform->queueOpenFile(path("other.morv"));
    // Open() first asks about the unsaved deletion and then for a file; both replies are already
    // queued.
    m_main->commands().Open();
    QCOMPARE(m_doc->DataFile, path("other.morv"));
    QVERIFY(!edit().undoAction()->isEnabled());
    // The bare word shows that the name of the old document's step went with its history.
    QCOMPARE(edit().undoAction()->text(), QStringLiteral("Undo"));
}

// How a list window deletes its chosen entry: a button of the window or an
// entry of its menu bar, then the answer to a question if it asks one.
struct ListDelete
{
    QString button;      // push button text, or
    QString menuEntry;   // an entry of the window's menus
    // True where a Yes must be queued before the deletion.
    bool asks = false;
};
// Lets Qt Test carry the struct through QVariant as a table column; QFETCH needs it.
Q_DECLARE_METATYPE(ListDelete)

void TestEditMenu::deletedInItsListWindowAndUndone_data()
{
    QTest::addColumn<QString>("toggle");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<ListDelete>("how");
    QTest::addColumn<QString>("step");
    // Button texts are matched exactly, so the small "delete" here and the capital "Delete" of
    // other rows are not interchangeable.
    QTest::newRow("streets") << "Streets" << "Sadovaya" << ListDelete{"delete", {}, true}
                             << "Delete Street \"Sadovaya\"";
    QTest::newRow("regions") << "Regions" << "Market" << ListDelete{{}, "Delete", false}
                             << "Delete Region \"Market\"";
    QTest::newRow("events") << "Events" << "Bread fair" << ListDelete{"Delete", {}, false}
                            << "Delete Event \"Bread fair\"";
    // Spare is the type without objects; both bakeries belong to the other one.
    QTest::newRow("types") << "Types" << "Spare" << ListDelete{{}, "Delete", false} << "Delete Type \"Spare\"";
    QTest::newRow("routes") << "Routes" << "Line 7" << ListDelete{"Delete", {}, false} << "Delete Route \"Line 7\"";
}

// Deleted through its list window, the entry is back in that window after
// Undo, and gone again after Redo.
void TestEditMenu::deletedInItsListWindowAndUndone()
{
    QFETCH(QString, toggle);
    QFETCH(QString, entry);
    QFETCH(ListDelete, how);
    QFETCH(QString, step);
    start();
    QAction *show = nullptr;
    // The toggle may sit in any of these three menus; the first one that has it wins.
    for (QMenu *menu : {m_main->windowMenu(), m_main->viewMenu(), m_main->toolsMenu()})
        if (!show)
            show = actionNamed(menu, toggle);
    QVERIFY2(show, qPrintable(toggle));
    // Triggering a toggle that is already on would hide the window.
    if (!show->isChecked())
        show->trigger();
    QAbstractItemView *list = nullptr;
    QWidget *window = nullptr;
    // Looks for the entry by its full displayed text among the top-level rows. value(0) turns an
    // empty result into an invalid index, so isValid() answers whether the entry is shown.
    auto rowOf = [&entry](QAbstractItemView *view) {
        const QModelIndexList found = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, entry, 1,
                                                           Qt::MatchExactly);
        return found.value(0);
    };
    // The window is recognised by what it lists, not by its class, so one test serves all five.
    // The main window is skipped because its own views could hold the same text.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w == m_main.get())
            continue;
        for (QAbstractItemView *v : w->findChildren<QAbstractItemView *>())
            if (v->model() && rowOf(v).isValid()) {
                list = v;
                window = w;
            }
    }
    QVERIFY2(list, qPrintable(entry));
    // Searches afresh on each call, since a refresh may rebuild the rows. The view itself must
    // stay the same through Undo and Redo.
    auto shown = [&] { return rowOf(list).isValid(); };
    list->setCurrentIndex(rowOf(list));

    if (how.asks)
        m_platform->queueAnswer(Platform::Answer::Yes);
    if (!how.button.isEmpty()) {
        QPushButton *button = nullptr;
        for (QPushButton *b : window->findChildren<QPushButton *>())
            if (b->text() == how.button)
                button = b;
        QVERIFY(button);
        button->click();
    } else {
        QAction *del = nullptr;
        // Entries of nested menus are found too, as long as they are descendants of the window.
        for (QAction *a : window->findChildren<QAction *>())
            if (a->text() == how.menuEntry)
                del = a;
        QVERIFY(del);
        del->trigger();
    }
    // The window must follow the deletion at once; there is no retry here.
    QVERIFY(!shown());
    QCOMPARE(edit().undoAction()->text(), QStringLiteral("Undo ") + step);

    edit().undoAction()->trigger();
    QVERIFY(shown());
    edit().redoAction()->trigger();
    QVERIFY(!shown());
}

// Provides main() with a QApplication. The moc output is included below because the Q_OBJECT class
// lives in a source file.
QTEST_MAIN(TestEditMenu)
#include "tst_editmenu.moc"
