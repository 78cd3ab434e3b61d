// SPDX-License-Identifier: GPL-3.0-or-later
// Every dialog and tool window of the assembled program: nothing cut at the
// user's font size, Tab walking the controls as they stand, Escape
// cancelling a modal dialog.
#include "app/composition.h"
#include "app/mainwindow.h"
#include "app/welcome.h"
#include "document/citydata.h"
#include "edit/undohistorywindow.h"
#include "events/frmaddevent.h"
#include "import/csvtable.h"
#include "import/importdialog.h"
#include "mapview/maplayoutdialog.h"
#include "mapview/maplayoutprinter.h"
#include "mapview/zoomer.h"
#include "objects/frmunit.h"
#include "platform/modalrunner.h"
#include "objects/frmunits.h"
#include "objects/newobject.h"
#include "objects/objecttyperules.h"
#include "objects/objprop.h"
#include "objects/viewer.h"
#include "regions/frmregions.h"
#include "routes/frmroute.h"
#include "streets/dmatrix.h"
#include "streets/matrixrules.h"
#include "support/fontfit.h"
#include "support/scriptedplatform.h"
#include "support/testcity.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace moravel;
using namespace moravel::test;

namespace {

// The program started on a small city, with everything a window needs.
struct Program
{
    // Members are built from top to bottom and destroyed in reverse, and the order matters. The
    // folder, the city and the platform come first because main and the objects after it are
    // handed references to them, and so they also outlive them.
    QTemporaryDir dir;
    CityData doc;
    ScriptedPlatform platform;
    Main main{doc, platform};
    Composition *composition = new Composition(doc, platform, main);
    ModalRunner modal;
    MatrixRules matrixRules{doc, platform};
    ObjectTypeRules typeRules{doc, platform, nullptr};
    // Its initializer already calls mapView() on composition, so it has to stay below that member.
    MapLayoutPrinter printer{platform, composition->mapView()};
    CityEvent eventBuffer;
    // Windows made by own() callers are children of main as well. Deleting them here first takes
    // each one off main's list of children. Were main destroyed first, it would delete them itself
    // and the unique_ptrs would delete them a second time.
    std::vector<std::unique_ptr<QWidget>> made;  // last, so gone before the main window

    // The city file has to be in the folder before startUp(), which is given that folder as the
    // program's own. Each Program thus starts from a fresh copy of the same two-object city, and
    // no test sees another's changes.
    Program()
    {
        put(dir.filePath(QStringLiteral("default.morv")), city("Windows", {"Mill", "Bakery"}));
        Main::Launch launch;
        launch.appFolder = dir.path();
        main.startUp(launch);
    }
    // The widget comes from the main window's tool window and is not added to made, so nothing
    // here deletes it. Do not pass it to own().
    QWidget *tool(ViewOptions::Tool id) { return main.toolWindow(id)->ensure(); }
    // Takes ownership but hands back the same pointer, so a maker can create, register and return
    // a window in one expression. The pointer is good for as long as the Program lives.
    template <class W>
    W *own(W *w)
    {
        made.emplace_back(w);
        return w;
    }
};

using Maker = std::function<QWidget *(Program &)>;

// One row of the window table. The name is both the test data and the key that windowNamed() looks
// up, and the first match wins, so no two rows may share one.
struct Window
{
    const char *name;
    Maker make;
    bool modal;  // Escape cancels it
};

// Calling this creates no window: each maker runs only when a test hands it a Program. That lets
// the _data functions list the names without starting the program. A window added here is picked
// up by the font test, and by the Escape test if it is marked modal; the Tab test needs its own
// row.
QList<Window> windows()
{
    return {
        {"Navigator", [](Program &p) { return p.tool(ViewOptions::Navigator); }, false},
        {"Events", [](Program &p) { return p.tool(ViewOptions::EventList); }, false},
        {"Objects", [](Program &p) { return p.tool(ViewOptions::ObjectList); }, false},
        {"Streets", [](Program &p) { return p.tool(ViewOptions::StreetList); }, false},
        {"Regions", [](Program &p) { return p.tool(ViewOptions::RegionList); }, false},
        {"Routes", [](Program &p) { return p.tool(ViewOptions::RouteList); }, false},
        {"Object Types", [](Program &p) { return p.tool(ViewOptions::TypeList); }, false},
        {"Undo History", [](Program &p) { return p.own(new UndoHistoryWindow(p.doc, &p.main)); }, false},
        {"Map View", [](Program &p) { return p.own(new Zoomer(p.composition->mapView(), &p.main)); }, false},
        {"Viewer", [](Program &p) { return p.own(new Viewer(p.doc, &p.main)); }, false},
        {"Matrix", [](Program &p) { return p.own(new dMatrix(p.doc, p.matrixRules, p.platform, &p.main)); }, false},
        {"About", [](Program &p) { return p.own(new Welcome(Welcome::Mode::About, {}, &p.main)); }, false},
        {"Object Properties", [](Program &p) { return p.own(new ObjProp(p.doc, p.platform, &p.main)); }, true},
        {"Units", [](Program &p) { return p.own(new frmUnits(p.doc, p.platform, p.modal, &p.main)); }, true},
        {"Unit", [](Program &p) { return p.own(new frmUnit(p.doc, p.platform, &p.main)); }, true},
        {"Object Type", [](Program &p) { return p.own(new NewObject(p.doc.AppFolder, p.typeRules, &p.main)); }, true},
        {"New Region", [](Program &p) { return p.own(new frmRegions(p.doc, p.platform, &p.main)); }, true},
        {"Route", [](Program &p) { return p.own(new frmRoute(p.platform, &p.main)); }, true},
        {"Event", [](Program &p) { return p.own(new frmAddEvent(p.doc, p.platform, p.eventBuffer, &p.main)); }, true},
        {"Import",
         [](Program &p) {
             // The table is parsed from this string, one heading line and one record. No shops.csv
             // is written to the folder; the dialog is only given the path.
             const CsvTable table = CsvTable::read("title,type,x,y,contacts\r\nBaker,School,40,50,123\r\n");
             return p.own(new ImportDialog(p.doc, p.platform, p.dir.filePath("shops.csv"), table, &p.main));
         },
         true},
        {"Print Layout", [](Program &p) { return p.own(new MapLayoutDialog(p.printer, &p.main)); }, true},
    };
}

// A control's name in a walk: its object name, a button's caption, or the
// caption of the label it belongs to.
QString nameOf(QWidget *w)
{
    // No focus at all is given a name too, so a Tab walk that loses the focus shows up in the
    // comparison as a readable entry instead of crashing.
    if (!w)
        return QStringLiteral("<none>");
    // The object name goes before any caption, so a button that has one is listed under it in the
    // expected orders, whatever its text says.
    if (!w->objectName().isEmpty())
        return w->objectName();
    if (auto *b = qobject_cast<QAbstractButton *>(w); b && !b->text().isEmpty())
        return b->text().remove(QLatin1Char('&'));
    // The whole top-level window is searched, since a label need not share a parent with its
    // buddy. A nameless field whose label reads "&Title:" comes out as "Title".
    for (QLabel *label : w->window()->findChildren<QLabel *>())
        if (label->buddy() == w)
            return label->text().remove(QLatin1Char('&')).remove(QLatin1Char(':'));
    // Last resort, and not unique within a window: this is where entries such as QListWidget in
    // the expected orders come from.
    return QString::fromLatin1(w->metaObject()->className());
}

// Labels anywhere in the window, laid out or placed by hand, whose one-line
// text needs more room than they have.
QStringList cutLabels(QWidget &window)
{
    // Returns one description for each label that is too small, with the room it has and the room
    // it needs; an empty list means that all the measured ones fit.
    QStringList cut;
    for (QLabel *label : window.findChildren<QLabel *>()) {
        // Wrapped and rich text is passed over because the plain line measuring below does not
        // describe how it is laid out. isVisibleTo() asks whether the label would show along with
        // the window, so labels hidden on purpose do not count.
        if (!label->isVisibleTo(&window) || label->wordWrap() || label->text().isEmpty()
            || (label->textFormat() != Qt::PlainText && Qt::mightBeRichText(label->text())))
            continue;
        const QFontMetrics m = label->fontMetrics();
        // An ampersand marks the shortcut letter and is not drawn as a character, so it must not
        // add to the width.
        const QStringList lines = label->text().remove(QLatin1Char('&')).split(QLatin1Char('\n'));
        int width = 0;
        for (const QString &line : lines)
            width = std::max(width, m.horizontalAdvance(line));
        // The first line takes the font's height and each further one a line spacing. With a
        // height of 17 and a spacing of 18, three lines need 17 + 2 * 18 = 53 pixels.
        const QSize need(width, m.height() + m.lineSpacing() * int(lines.size() - 1));
        const int margin = label->margin();
        // contentsRect() leaves out the frame but not the label's own margin, which is taken off
        // on all four sides: 100x20 with a margin of 2 leaves 96x16. Text that needs exactly that
        // much still fits.
        const QRect room = label->contentsRect().marginsRemoved(QMargins(margin, margin, margin, margin));
        if (need.width() > room.width() || need.height() > room.height())
            cut << QStringLiteral("\"%1\" %2x%3 needs %4x%5")
                       .arg(label->text())
                       .arg(room.width())
                       .arg(room.height())
                       .arg(need.width())
                       .arg(need.height());
    }
    return cut;
}

// The window made, shown and active.
QWidget *open(Program &p, const Maker &make)
{
    // The window is made active because the tests send their keys to the application's focus
    // widget, which has to lie in this window. The result is null when the window is not exposed
    // in time, so callers check it before use.
    QWidget *window = make(p);
    window->show();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowExposed(window) ? window : nullptr;
}

const Window &windowNamed(const QString &name)
{
    // Static because a reference into the list is returned; with a local list it would dangle as
    // soon as the function ended.
    static const QList<Window> all = windows();
    for (const Window &w : all)
        if (name == QLatin1String(w.name))
            return w;
    // qFatal() does not return, so a misspelt name ends the run here and no return statement is
    // needed after it.
    qFatal("no window %s", qPrintable(name));
}

} // namespace

// QTest calls each function ending in _data first and then runs its partner once for every row.
// The tests share no members: each builds its own program as a local, so they can run singly or in
// any order.
class TestWindowLayouts : public QObject
{
    Q_OBJECT
private slots:
    void fitsTheFont_data();
    void fitsTheFont();
    void fillStylesAllInView_data();
    void fillStylesAllInView();
    void tabFollowsTheLayout_data();
    void tabFollowsTheLayout();
    void escapeCancels_data();
    void escapeCancels();
    void sampleCityListsOpenApart();
};

void TestWindowLayouts::fitsTheFont_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<qreal>("points");
    // Every window at every size: 21 windows at three sizes make 63 rows, named like "Events at 9
    // pt".
    for (const Window &w : windows())
        for (qreal points : {9.0, 11.0, 14.0})
            QTest::addRow("%s at %g pt", w.name, points) << QString::fromLatin1(w.name) << points;
}

// Laid-out controls hold at least their minimum size and every label's
// text fits, whatever the font (and, run scaled, the pixels per point).
void TestWindowLayouts::fitsTheFont()
{
    QFETCH(QString, window);
    QFETCH(qreal, points);
    // Stands before the Program so that the font is set before any window is built, and is undone
    // only after the last one is gone.
    AppFont font(points);
    Program p;
    QWidget *w = open(p, windowNamed(window).make);
    QVERIFY(w);
    // Both lists are joined before the check, so one failure names everything that is cut in the
    // window.
    const QStringList cut = cutControls(*w) + cutLabels(*w);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
}

void TestWindowLayouts::fillStylesAllInView_data()
{
    QTest::addColumn<qreal>("points");
    for (qreal points : {9.0, 11.0, 14.0})
        QTest::addRow("%g pt", points) << points;
}

// The region dialog's list of fill styles is as high as its rows: all of
// them in view, none to scroll to.
void TestWindowLayouts::fillStylesAllInView()
{
    QFETCH(qreal, points);
    AppFont font(points);
    Program p;
    QWidget *w = open(p, windowNamed(QStringLiteral("New Region")).make);
    QVERIFY(w);
    auto *styles = w->findChild<QListWidget *>(QStringLiteral("List1"));
    QVERIFY(styles);
    // Also guards the last line of this test: item(7) is the eighth row and would be null in a
    // shorter list.
    QCOMPARE(styles->count(), 8);
    // A scroll bar whose maximum is 0 has nowhere to go. The next check adds that the last row
    // lies wholly inside the viewport, not cut at its lower edge.
    QCOMPARE(styles->verticalScrollBar()->maximum(), 0);
    QVERIFY(styles->viewport()->rect().contains(styles->visualItemRect(styles->item(7))));
}

// The names are those nameOf() gives: object name, button caption, label caption or class name.
// Renaming a control or changing such a caption therefore means changing its row here.
void TestWindowLayouts::tabFollowsTheLayout_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("order");  // from the first control, once round
    QTest::newRow("Events") << QStringLiteral("Events")
        << QStringList{"Combo1", "List1", "cmdDelete", "cmdEdit", "cmdAdd"};
    QTest::newRow("Objects") << QStringLiteral("Objects") << QStringList{"Combo1", "List1", "Text1"};
    QTest::newRow("Streets") << QStringLiteral("Streets")
        << QStringList{"List1", "Text1", "Command2", "Command1", "Combo1"};
    // With a single entry the walk must read List1 twice: Tab has to leave the focus where it is,
    // as there is nowhere else to go.
    QTest::newRow("Regions") << QStringLiteral("Regions") << QStringList{"List1"};
    QTest::newRow("Routes") << QStringLiteral("Routes") << QStringList{"Combo1", "List1", "Command1", "Command2"};
    QTest::newRow("Object Types") << QStringLiteral("Object Types") << QStringList{"QListWidget"};
    QTest::newRow("Undo History") << QStringLiteral("Undo History") << QStringList{"QListWidget"};
    QTest::newRow("Map View") << QStringLiteral("Map View") << QStringList{"Combo1"};
    QTest::newRow("Viewer") << QStringLiteral("Viewer") << QStringList{"Combo1"};
    QTest::newRow("Matrix") << QStringLiteral("Matrix")
        << QStringList{"tInd", "tX", "tY", "tRelated", "Text4", "tStreets", "Command4"};
    QTest::newRow("Object Properties") << QStringLiteral("Object Properties")
        << QStringList{"tag", "title", "description", "contacts", "UNITS", "related", "browse", "images", "delete",
                       "Add...", "thumbnail", "This object is special", "OK", "Close"};
    QTest::newRow("Units") << QStringLiteral("Units") << QStringList{"QListWidget", "Add", "Show", "Remove", "Close"};
    QTest::newRow("Unit") << QStringLiteral("Unit")
        << QStringList{"title", "appt", "tel", "email", "fax", "Save", "Close"};
    QTest::newRow("Object Type") << QStringLiteral("Object Type") << QStringList{"name", "icon", "Ok", "Cancel"};
    QTest::newRow("New Region") << QStringLiteral("New Region")
        << QStringList{"Text1", "List1", "Color", "Ok", "Cancel"};
    QTest::newRow("Route") << QStringLiteral("Route")
        << QStringList{"Text1", "Text2", "Text3", "Combo1", "Command1", "Text4", "Text5", "Check1", "Command2",
                       "Command3"};
    QTest::newRow("Event") << QStringLiteral("Event")
        << QStringList{"txtTitle", "txtFocalPoint", "txtDescription", "optNow", "cmbPlace", "cmbDay", "cmbMonth",
                       "cmbYear", "cmbHour", "cmbMinute", "chkAdvanced", "chkUrgent", "cmdAdd", "cmdCancel"};
    // By default a QTableWidget uses Tab to step through its cells and an editable QPlainTextEdit
    // inserts it as text. This row passes only if the dialog lets Tab out of both.
    QTest::newRow("Import") << QStringLiteral("Import")
        << QStringList{"QTableWidget", "Title", "Type", "Description", "Contacts (phones)", "Web page or file",
                       "Thumbnail", "Special (0 or 1)", "Photographs (one a line)", "X (map pixels)",
                       "Y (map pixels)", "Longitude", "Latitude", "Units...", "QPlainTextEdit", "OK", "Cancel"};
    QTest::newRow("Print Layout") << QStringLiteral("Print Layout")
        << QStringList{"Visible map", "Title", "Page size", "Orientation", "PNG resolution", "Print...", "PDF...",
                       "SVG...", "PNG...", "Close"};
}

// Tab from the first control walks the controls as the layout shows them,
// row by row, and comes back to the first.
void TestWindowLayouts::tabFollowsTheLayout()
{
    QFETCH(QString, window);
    QFETCH(QStringList, order);
    Program p;
    QWidget *w = open(p, windowNamed(window).make);
    QVERIFY(w);
    // An object name is found directly. Captions, label texts and class names are not object
    // names, so for those the loop compares nameOf() of every child.
    QWidget *first = w->findChild<QWidget *>(order.first());
    if (!first)
        for (QWidget *c : w->findChildren<QWidget *>())
            if (nameOf(c) == order.first())
                first = c;
    QVERIFY(first);
    first->setFocus();
    QStringList walked;
    // One reading more than there are controls, to see the walk close. For Objects that is four:
    // Combo1, List1, Text1 and Combo1 again.
    for (qsizetype i = 0; i <= order.size(); ++i) {
        QWidget *focus = QApplication::focusWidget();
        walked << nameOf(focus);
        // Without a focus widget the key goes to the window itself, so the walk still runs to its
        // full length and the comparison shows where the focus was lost.
        QTest::keyClick(focus ? focus : w, Qt::Key_Tab);
    }
    QCOMPARE(walked, order + QStringList{order.first()});
}

void TestWindowLayouts::escapeCancels_data()
{
    QTest::addColumn<QString>("window");
    for (const Window &w : windows())
        if (w.modal)
            QTest::addRow("%s", w.name) << QString::fromLatin1(w.name);
}

// Escape in the first control closes a modal dialog as Cancel does.
void TestWindowLayouts::escapeCancels()
{
    QFETCH(QString, window);
    Program p;
    // The cast gives null both when open() failed and when the window is no QDialog, so the one
    // check below covers the two.
    auto *dialog = qobject_cast<QDialog *>(open(p, windowNamed(window).make));
    QVERIFY(dialog);
    // Set up before the key is sent, so that a dialog which goes through its OK path on the way to
    // closing is noticed.
    QSignalSpy accepted(dialog, &QDialog::accepted);
    // No control is focused by the test: the key goes to the one the dialog chose when it was
    // shown, which is where a user would be.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus && focus->window() == dialog);
    QTest::keyClick(focus, Qt::Key_Escape);
    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(accepted.count(), 0);
}

// The main() made here needs only the class declaration, so the test body that follows can stand
// after it.
QTEST_MAIN(TestWindowLayouts)
// The bundled city opens its lists beside the map, none over another, on a
// 1600 x 1000 screen at the usual font: their places are stored in the
// city, their sizes come from the windows themselves.
void TestWindowLayouts::sampleCityListsOpenApart()
{
    // The bundled city is copied and the program started on the copy, so the program's own folder
    // is not the one it works in.
    QTemporaryDir dir;
    QVERIFY(QFile::copy(QStringLiteral(MORAVEL_APP_FOLDER "/default.morv"), dir.filePath(QStringLiteral("default.morv"))));
    CityData doc;
    ScriptedPlatform platform;
    Main main(doc, platform);
    new Composition(doc, platform, main);
    Main::Launch launch;
    launch.appFolder = dir.path();
    QVERIFY(main.startUp(launch));
    const ViewOptions &o = doc.Options;
    // The stored places are in twips, 1440 to the inch, which makes 15 to a pixel at 96 dpi: 24000
    // stored is 1600 pixels. The division drops any remainder.
    constexpr int twips = 15;
    const QRect screen(0, 0, 1600, 1000);
    const QRect mainRect(o.mainWindowLeft / twips, o.mainWindowTop / twips, o.mainWindowWidth / twips,
                         o.mainWindowHeight / twips);
    QVERIFY(screen.contains(mainRect));
    // A window manager's frame around each (openbox's: 1 px sides, a 20 px
    // title bar, a 5 px foot).
    const QMargins frame(1, 20, 1, 5);
    QList<std::pair<QString, QRect>> placed;
    for (const ViewOptions::Tool tool : {ViewOptions::StreetList, ViewOptions::RegionList, ViewOptions::RouteList,
                                         ViewOptions::TypeList, ViewOptions::EventList}) {
        QWidget *w = main.toolWindow(tool)->ensure();
        QVERIFY(w);
        // Shown before it is measured, since Qt settles the size of a window from its layout when
        // it is first shown.
        w->show();
        // The stored place is taken as the corner of the frame, while size() is the inside only,
        // so the frame is added to the size alone. A 200x300 window takes up 202x325.
        const QRect outer = QRect(QPoint(o.toolX[tool] / twips, o.toolY[tool] / twips), w->size().grownBy(frame));
        const QString name = w->windowTitle();
        QVERIFY2(screen.contains(outer), qPrintable(name));
        QVERIFY2(!outer.intersects(mainRect), qPrintable(name));
        // Only windows placed earlier are in the list, so each pair is compared once, ten pairs
        // for the five windows, and none with itself. Windows that merely touch do not intersect.
        for (const auto &[other, rect] : placed)
            QVERIFY2(!outer.intersects(rect), qPrintable(name + QStringLiteral(" over ") + other));
        placed.append({name, outer});
    }
}

#include "tst_windowlayouts.moc"
