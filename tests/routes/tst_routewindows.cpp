// SPDX-License-Identifier: GPL-3.0-or-later
// The route dialog and the route list: their texts and rules, the list's
// filter, clicks that highlight and measure, "Delete" and "Change".
#include "routefixture.h"

#include "routes/frmroutes.h"
#include "routes/routehighlight.h"
#include "routes/routepainter.h"
#include "support/listrows.h"

#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>

using namespace moravel;
using namespace moravel::test;

namespace {

// The order is kept because a route's type is its index here: type 5 selects the sixth entry,
// "Tramway".
QStringList comboItems(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Gathers label texts first and button texts after them, from nested children too. The result does
// not follow the layout, so look texts up in it instead of comparing its order.
QStringList labels(const QWidget *w)
{
    QStringList texts;
    for (const QLabel *l : w->findChildren<QLabel *>())
        texts << l->text();
    for (const QAbstractButton *b : w->findChildren<QAbstractButton *>())
        texts << b->text();
    return texts;
}

// A shown dialog, driven directly.
struct Dialog
{
    // Declared ahead of the dialog, which is constructed with it and must not outlive it; members
    // are destroyed in reverse order.
    ScriptedPlatform platform;
    frmRoute d{platform};
    Dialog(const QString &title = QString())
    {
        // Showing copies the public values into the boxes, so the title has to be set before
        // show().
        d.Title = title;
        d.show();
    }
};

// The route list with three routes on a map larger than the view.
struct ListSetup : RouteSetup
{
    frmRoutes *list = nullptr;
    // The routes get the numbers 1 to 3 in this order, and tests index doc.Routes by them. Each
    // covers a case: "Metro A" is plain, "Bus B" has a width of 15, above the limit of 10, and
    // "Odd C" has a type without a name and a single corner.
    ListSetup() : RouteSetup(QSize(1000, 800))
    {
        appendRoute(doc, route("Metro A", {{100, 100}, {500, 400}, {900, 120}, {950, 700}}, 3, 4, 0x000000ff));
        appendRoute(doc, route("Bus B", {{80, 700}, {600, 650}}, 0, 15, 0x0000ff00));
        appendRoute(doc, route("Odd C", {{300, 300}}, 9));
        routes->mnShowRoutes()->trigger();
        list = routes->routeList();
    }
    // Builds the expected picture by drawing the named routes on a copy of the untouched base. The
    // routes are looked up in the document at the time of the call, so after a change it draws the
    // new values, and the titles must exist.
    QImage with(std::initializer_list<QString> titles)
    {
        QImage image = base;
        for (const QString &t : titles)
            RoutePainter::draw(image, RouteFigure::of(doc.Routes[RouteRules::FindRoute(doc, t)]));
        return image;
    }
    void click(const QString &title)
    {
        QList<QListWidgetItem *> found = list->List1()->findItems(title, Qt::MatchExactly);
        // A failed check returns from this helper, not from the calling test, which goes on to its
        // next line.
        QVERIFY2(!found.isEmpty(), qPrintable(title));
        QListWidget *l = list->List1();
        // An item scrolled out of sight has a rectangle outside the viewport, so it is brought
        // into view before its centre is clicked.
        l->scrollToItem(found.first());
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(found.first()).center());
    }
};

} // namespace

class TestRouteWindows : public QObject
{
    Q_OBJECT
private slots:
    // ---- frmRoute ----

    void dialogTexts()
    {
        Dialog w;
        QCOMPARE(w.d.windowTitle(), QString("Route"));
        const QStringList texts = labels(&w.d);
        for (const char *t : {"Route Title", "Number", "Description", "Route Type", "Color", "change", "DrawWidth",
                              "Speed", "km/h", "Snap to Matrix", "Ok", "Cancel"})
            QVERIFY2(texts.contains(t), t);
        QCOMPARE(comboItems(w.d.Combo1()), (QStringList{"Bus", "Routing Taxi", "Trolley Bus", "Metro", "Train",
                                                        "Tramway", "Other", "Custom Way"}));
        QVERIFY(w.d.isModal());
        QCOMPARE(w.platform.calls(ScriptedPlatform::Kind::KeepOnTop).size(), 1);
    }

    void showsThePublicValues()
    {
        ScriptedPlatform platform;
        frmRoute d(platform);
        d.Title = "Tram 4";
        d.Number = 4;
        d.Description = "Along the river";
        d.RouteType = 5;
        d.Color = 0x00abcdef;
        // The field itself takes 15; the box and the sample line below both show it as 10.
        d.rDrawWidth = 15;  // a file may hold any width
        d.Speed = 18.5f;
        d.show();
        QCOMPARE(d.Text1()->text(), QString("Tram 4"));
        QCOMPARE(d.Text2()->text(), QString("4"));
        QCOMPARE(d.Text3()->toPlainText(), QString("Along the river"));
        QCOMPARE(d.Combo1()->currentText(), QString("Tramway"));
        QCOMPARE(d.Line1()->colour(), 0x00abcdef);
        QCOMPARE(d.Text4()->text(), QString("10"));
        QCOMPARE(d.Line1()->lineWidth(), 10);
        QCOMPARE(d.Text5()->text(), QString("18.5"));
        QVERIFY(!d.CancelError);
        d.RouteType = 9;
        // The public values are read when the dialog is shown, so a new type needs a hide and a
        // show to reach the box.
        d.hide();
        d.show();
        QCOMPARE(d.Combo1()->currentIndex(), -1);  // no name for type 9
    }

    void editingTheWidth_data()
    {
        // Each text as it stands after an edit (typed or pasted).
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("lineWidth");
        // Numbers are brought into the range 1 to 10 and written back to the box. A text that is
        // no number is left as it stands, and the line keeps the 3 it starts with.
        QTest::newRow("within") << "7" << "7" << 7;
        QTest::newRow("too wide") << "15" << "10" << 10;
        QTest::newRow("0") << "0" << "1" << 1;
        QTest::newRow("negative") << "-3" << "1" << 1;
        QTest::newRow("fraction") << "4.5" << "4" << 4;
        QTest::newRow("huge") << "99999999999" << "10" << 10;
        QTest::newRow("not a number") << "5x" << "5x" << 3;
        QTest::newRow("empty") << "" << "" << 3;
    }
    void editingTheWidth()
    {
        QFETCH(QString, edited);
        QFETCH(QString, shown);
        QFETCH(int, lineWidth);
        Dialog w;
        QCOMPARE(w.d.Line1()->lineWidth(), 3);
        w.d.Text4()->setText(edited);
        QCOMPARE(w.d.Text4()->text(), shown);
        QCOMPARE(w.d.Line1()->lineWidth(), lineWidth);
    }

    void typingTheWidth()
    {
        // Every key is an edit: "1" then "15", which is clamped.
        Dialog w;
        // With the old text selected the first key replaces it; otherwise the digits would be
        // added to the width already shown.
        w.d.Text4()->selectAll();
        QTest::keyClicks(w.d.Text4(), "15");
        QCOMPARE(w.d.Text4()->text(), QString("10"));
        QCOMPARE(w.d.Line1()->lineWidth(), 10);
        // The box goes from "10" to "1" to empty. The line follows to 1 at the first key and stays
        // there at the second.
        QTest::keyClick(w.d.Text4(), Qt::Key_Backspace);
        QTest::keyClick(w.d.Text4(), Qt::Key_Backspace);
        QCOMPARE(w.d.Text4()->text(), QString(""));
        QCOMPARE(w.d.Line1()->lineWidth(), 1);  // "1" on the way; an empty box is no number
    }

    void okNeedsATitle()
    {
        // A title of blanks counts as no title: one message appears, the dialog stays open, and
        // the refusal is not recorded as a cancel.
        Dialog w("   ");
        w.d.Command2_Click();
        QCOMPARE(w.platform.messages(), QStringList{"Enter Route Title"});
        QCOMPARE(w.platform.calls(ScriptedPlatform::Kind::Message).first().buttons, Platform::Buttons::Ok);
        QVERIFY(w.d.isVisible());
        QVERIFY(!w.d.CancelError);
    }

    void okTakesTheValues()
    {
        Dialog w;
        w.d.Number = 77;
        w.d.Text1()->setText("  Night bus ");
        w.d.Text3()->setPlainText("First line\nsecond\r\nthird");
        w.d.Text4()->setText("0");
        // Speed is read from the leading number, blanks before it skipped, and the box is
        // rewritten to "12.5" without the unit.
        w.d.Text5()->setText(" 12.5 km/h");
        w.d.Text2()->setText("abc");
        // With no type selected, OK falls back to index 7, "Custom Way".
        w.d.Combo1()->setCurrentIndex(-1);
        w.d.Check1()->setChecked(true);
        w.d.Command2_Click();
        QVERIFY(!w.d.isVisible());
        QVERIFY(!w.d.CancelError);
        QCOMPARE(w.d.Title, QString("  Night bus "));  // untrimmed
        QCOMPARE(w.d.Description, QString("First linesecondthird"));
        QCOMPARE(w.d.Text4()->text(), QString("1"));
        QCOMPARE(w.d.rDrawWidth, 1);
        QCOMPARE(w.d.Text5()->text(), QString("12.5"));
        QCOMPARE(w.d.Speed, 12.5f);
        QCOMPARE(w.d.Number, qint16(77));  // not a number: unchanged
        QCOMPARE(w.d.Combo1()->currentIndex(), 7);
        QCOMPARE(w.d.RouteType, 7);
        QVERIFY(w.d.SnapToMatrix);
    }

    // The width is read in two ways. While typing, the whole text must be a number, so "6 px"
    // leaves the line alone; OK takes the leading number, so the same text is stored as 6.
    void okWidthFromLeadingNumber()
    {
        Dialog w;
        w.d.Text4()->setText("6 px");  // not a number while typed: the line keeps 3
        QCOMPARE(w.d.Line1()->lineWidth(), 3);
        w.d.Text1()->setText("T");
        w.d.Command2_Click();
        QCOMPARE(w.d.Text4()->text(), QString("6"));
        QCOMPARE(w.d.rDrawWidth, 6);
    }

    // The number starts at 5, so a 5 in the table means that the text was rejected and the old
    // value kept. Halves go to the even neighbour: 32767.5 becomes 32768, one past the largest
    // 16-bit value, and is refused. Unlike width and speed, "12a" is not read up to its letter.
    void number_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::newRow("whole") << "12" << 12;
        QTest::newRow("blanks") << " 31 " << 31;
        QTest::newRow("half to even, down") << "12.5" << 12;
        QTest::newRow("half to even, up") << "13.5" << 14;
        QTest::newRow("negative") << "-32768" << -32768;
        QTest::newRow("past 16 bits") << "32768" << 5;
        QTest::newRow("rounds past 16 bits") << "32767.5" << 5;
        QTest::newRow("far past") << "1e10" << 5;
        QTest::newRow("leading number only") << "12a" << 5;
        QTest::newRow("empty") << "" << 5;
    }
    void number()
    {
        QFETCH(QString, text);
        QFETCH(int, number);
        Dialog w("T");
        w.d.Number = 5;
        w.d.Text2()->setText(text);
        w.d.Command2_Click();
        QCOMPARE(int(w.d.Number), number);
    }

    void changeChoosesTheColour()
    {
        Dialog w("T");
        w.d.Color = 0x00102030;
        // Shown again so that the line takes over the colour just set.
        w.d.hide();
        w.d.show();
        w.platform.queueColour(0x00405060);
        w.d.Command1_Click();
        QCOMPARE(w.platform.chosenColour(), 0x00405060);
        QCOMPARE(w.d.Line1()->colour(), 0x00405060);
        // A cancelled colour choice leaves the earlier pick on the line, and that pick is what OK
        // then stores in Color.
        w.platform.queueColourCancel();
        w.d.Command1_Click();
        QCOMPARE(w.d.Line1()->colour(), 0x00405060);
        w.d.Command2_Click();
        QCOMPARE(w.d.Color, 0x00405060);
    }

    // The two ways out both set CancelError but differ in what they leave behind. Cancel hides the
    // dialog with its boxes as they were, while the close box resets them. Showing it again clears
    // the flag, so read CancelError before the next show.
    void cancelAndCloseBox()
    {
        Dialog w("T");
        w.d.Check1()->setChecked(true);
        w.d.Command3_Click();
        QVERIFY(w.d.CancelError);
        QVERIFY(!w.d.isVisible());
        QVERIFY(w.d.Check1()->isChecked());  // hidden, not unloaded
        w.d.show();
        QVERIFY(!w.d.CancelError);
        w.d.close();
        QVERIFY(w.d.CancelError);
        QVERIFY(!w.d.Check1()->isChecked());  // the close box starts it afresh
    }

    // ---- frmRoutes ----

    void listTexts()
    {
        ListSetup s;
        QVERIFY(s.list && s.list->isVisible());
        QCOMPARE(s.list->windowTitle(), QString("Routes"));
        // "All Routes" comes first, which puts each type one place further down than in the
        // dialog: Metro is type 3 but entry 4 here.
        QCOMPARE(comboItems(s.list->Combo1()), (QStringList{"All Routes", "Bus", "Routing Taxi", "Trolley Bus",
                                                            "Metro", "Train", "Tramway", "Other", "Custom Way"}));
        QCOMPARE(s.list->Combo1()->currentText(), QString("All Routes"));
        QCOMPARE(s.list->Label1()->text(), QString("Length"));
        QCOMPARE(s.list->Command1()->text(), QString("Delete"));
        QCOMPARE(s.list->Command2()->text(), QString("Change"));
    }

    void filters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("titles");
        // Type 9 matches none of the named filters, so "Odd C" can be found under "All Routes"
        // alone.
        QTest::newRow("all, type 9 too") << "All Routes" << QStringList{"Metro A", "Bus B", "Odd C"};
        QTest::newRow("Metro") << "Metro" << QStringList{"Metro A"};
        QTest::newRow("Bus") << "Bus" << QStringList{"Bus B"};
        QTest::newRow("Custom Way") << "Custom Way" << QStringList{};
    }
    void filters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, titles);
        ListSetup s;
        s.list->Combo1()->setCurrentText(filter);
        QCOMPARE(rows(s.list->List1()), titles);
    }

    void showingRefillsTheList()
    {
        ListSetup s;
        s.routes->mnShowRoutes()->trigger();
        QVERIFY(!s.list->isVisible());
        QVERIFY(!s.routes->mnShowRoutes()->isChecked());
        // Added straight to the document while the list is hidden, so nothing tells the list about
        // it. The row can come only from the refill on showing.
        appendRoute(s.doc, route("New D", {{1, 1}, {5, 5}}));
        s.routes->mnShowRoutes()->trigger();
        QVERIFY(s.list->isVisible());
        QVERIFY(s.routes->mnShowRoutes()->isChecked());
        QCOMPARE(rows(s.list->List1()).last(), QString("New D"));
        QCOMPARE(s.routes->mnShowRoutes()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_U));
        QCOMPARE(s.routes->mnShowRoutes()->objectName(), QString("mnShowRoutes"));
        QVERIFY(s.shell.menu(MenuPlace::Window)->actions().contains(s.routes->mnShowRoutes()));
        QVERIFY(s.shell.menu(MenuPlace::Tools)->actions().contains(s.routes->mnNewRoute()));
        QCOMPARE(s.routes->mnNewRoute()->text(), QString("New/Close Route"));
    }

    void storedRouteAppearsInTheShownList()
    {
        ListSetup s;
        s.startRoute("Drawn E");
        QTest::mouseClick(s.view.get(), Qt::LeftButton, {}, s.at({120, 80}));
        QTest::mouseClick(s.view.get(), Qt::LeftButton, {}, s.at({200, 90}));
        // Closing the drawing stores the route, and the visible list has to pick it up without
        // being hidden and shown again.
        s.routes->mnNewRoute()->trigger();
        QCOMPARE(rows(s.list->List1()).last(), QString("Drawn E"));
    }

    void clickHighlightsMeasuresAndCentres()
    {
        ListSetup s;
        // The spy is attached before the first click so that it catches the move made by centring.
        QSignalSpy moved(s.view.get(), &MapView::viewMoved);
        s.click("Metro A");
        QCOMPARE(s.canvas(), s.with({"Metro A"}));
        QVERIFY(s.routes->highlight().RouteHighlighted());
        QCOMPARE(s.routes->highlight().HighlightedRoute(), QString("Metro A"));
        QCOMPARE(s.list->Label1()->text(), RouteRules::RouteLengthText(s.doc, 1));
        // Four corners: the map centres on corner 2.
        QCOMPARE(s.view->viewport().toViewport(QPointF(500, 400)),
                 QPointF(s.view->width() / 2.0, s.view->height() / 2.0));
        QVERIFY(!moved.isEmpty());

        // One corner: nothing to draw, nowhere to go.
        moved.clear();
        // This click also takes away the "Metro A" highlight, which is why the canvas must equal
        // the bare base. The spy was emptied just before, so a size of 0 speaks for this click
        // alone.
        s.click("Odd C");
        QCOMPARE(s.canvas(), s.base);
        QCOMPARE(moved.size(), 0);
        QCOMPARE(s.list->Label1()->text(), QString(" 0 km,  0 m"));
    }

    // A click on the highlighted route removes its figure, and a click on another route replaces
    // it. At most one figure is on the canvas, so three clicks on "Metro A" leave it drawn and two
    // leave nothing.
    void highlights_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QStringList>("shown");
        // Right after start-up the canvas is drawn only where it is painted.
        QTest::addColumn<bool>("lazy");
        QTest::newRow("A") << QStringList{"Metro A"} << QStringList{"Metro A"} << false;
        QTest::newRow("A, A") << QStringList{"Metro A", "Metro A"} << QStringList{} << false;
        QTest::newRow("A, A, A") << QStringList{"Metro A", "Metro A", "Metro A"} << QStringList{"Metro A"} << false;
        QTest::newRow("A, B") << QStringList{"Metro A", "Bus B"} << QStringList{"Bus B"} << false;
        // The second click removed A: B shows alone, A does not come back.
        QTest::newRow("A, A, B") << QStringList{"Metro A", "Metro A", "Bus B"} << QStringList{"Bus B"} << false;
        QTest::newRow("A, B, A") << QStringList{"Metro A", "Bus B", "Metro A"} << QStringList{"Metro A"} << false;
        QTest::newRow("A, B after start-up") << QStringList{"Metro A", "Bus B"} << QStringList{"Bus B"} << true;
        QTest::newRow("A, A, A after start-up")
            << QStringList{"Metro A", "Metro A", "Metro A"} << QStringList{"Metro A"} << true;
    }
    void highlights()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QStringList, shown);
        QFETCH(bool, lazy);
        ListSetup s;
        // Put into the waiting state before the clicks, so that the highlight has to work on a
        // canvas that is only partly drawn.
        if (lazy)
            s.view->scene().reDrawLazily();
        for (const QString &c : clicks)
            s.click(c);
        // The clicks drew over the canvas as it was: the rest still waits.
        if (lazy)
            QVERIFY(s.view->scene().hasUnsettledParts());
        // The expected picture starts from the complete base, so parts still waiting during the
        // clicks must come out right as well. It is built here by hand because with() takes an
        // initializer list, not a QStringList.
        QImage expected = s.base;
        for (const QString &t : shown)
            RoutePainter::draw(expected, RouteFigure::of(s.doc.Routes[RouteRules::FindRoute(s.doc, t)]));
        QCOMPARE(s.canvas(), expected);
        QCOMPARE(s.routes->highlight().RouteHighlighted(), !shown.isEmpty());
    }

    void keyboardSelectionIsAClick()
    {
        ListSetup s;
        s.click("Metro A");
        // The click left the first row current, so Down moves to "Bus B", and the highlight moves
        // with it exactly as for a mouse click.
        QTest::keyClick(s.list->List1(), Qt::Key_Down);
        QCOMPARE(s.canvas(), s.with({"Bus B"}));
    }

    // A text the data file would not give back is refused, naming the
    // field; the route being changed stays as it was.
    void okRefusesUnreadableTexts_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("message");
        // A closing tag inside a text would end its field early when the file is read back.
        QTest::newRow("title") << "Metro</RouteTitle>" << "" << "A route title cannot hold \"</RouteTitle>\".";
        QTest::newRow("description") << "Metro Z" << "Deep</RouteDescription>"
                                     << "A route description cannot hold \"</RouteDescription>\".";
        // OK drops line breaks from a description, which joins "</Route" and "Description>" into
        // the closing tag. The check must therefore look at the joined text, not at what was
        // typed.
        QTest::newRow("line break taken out first") << "Metro Z" << "a</Route\nDescription>"
                                                    << "A route description cannot hold \"</RouteDescription>\".";
    }
    void okRefusesUnreadableTexts()
    {
        QFETCH(QString, title);
        QFETCH(QString, description);
        QFETCH(QString, message);
        ListSetup s;
        // A copy taken before the dialog opens, to compare the whole route list with afterwards.
        const auto routes = s.doc.Routes;
        s.click("Metro A");
        bool stayedOpen = false;
        s.answerDialog([&](frmRoute &d) {
            d.Text1()->setText(title);
            d.Text3()->setPlainText(description);
            d.Command2_Click();
            // Noted inside the handler, since Cancel hides the dialog before the outer test runs
            // on.
            stayedOpen = d.isVisible();
            // The refusal comes before any value is taken over, so the public title is still the
            // old one.
            QCOMPARE(d.Title, QString("Metro A"));
            // The refused OK left the dialog running; without this Cancel the modal call would
            // have no end.
            d.Command3_Click();
        });
        s.list->Command2()->click();
        QVERIFY(stayedOpen);
        QCOMPARE(s.platform.messages(), QStringList{message});
        QVERIFY(s.doc.Routes == routes);
        QCOMPARE(rows(s.list->List1()), (QStringList{"Metro A", "Bus B", "Odd C"}));
    }

    void changeThenAnother()
    {
        // Changed while highlighted: the old figure is erased as it was
        // drawn, and the list shows the new title.
        ListSetup s;
        s.click("Metro A");
        s.answerDialog([](frmRoute &d) {
            // Snapping cannot be chosen when an existing route is changed.
            QVERIFY(!d.Check1()->isEnabled());
            QCOMPARE(d.Text1()->text(), QString("Metro A"));
            QCOMPARE(d.Text4()->text(), QString("4"));
            d.Text1()->setText("Metro Z");
            d.Text4()->setText("9");
            d.Line1()->setColour(0x00ff00ff);
            d.Command2_Click();
        });
        // Cleared first, so that saveEnabled() being true afterwards can be put down to the
        // change.
        s.doc.setSaveEnabled(false);
        s.list->Command2()->click();
        QCOMPARE(s.doc.Routes[1].RouteTitle, QString("Metro Z"));
        QCOMPARE(s.doc.Routes[1].RouteWidth, qint16(9));
        QCOMPARE(s.doc.Routes[1].RouteColor, 0x00ff00ff);
        QVERIFY(s.doc.saveEnabled());
        QCOMPARE(rows(s.list->List1()), (QStringList{"Metro Z", "Bus B", "Odd C"}));
        // The map is not rebuilt: the old figure still shows.
        QImage old = s.base;
        // Built from the original values, because the document already holds width 9 and the new
        // colour. The next click must erase exactly this figure.
        RoutePainter::draw(old, RouteFigure::of(route("", {{100, 100}, {500, 400}, {900, 120}, {950, 700}}, 3, 4,
                                                      0x000000ff)));
        QCOMPARE(s.canvas(), old);
        s.click("Bus B");
        QCOMPARE(s.canvas(), s.with({"Bus B"}));
    }

    // The highlight has to remember the figure it drew, not just the title. The title stays "Bus
    // B" here, so the next click counts as a second click on the same route; erasing at the new
    // width of 2 would leave the rest of the wide line on the canvas.
    void changeSameTitleTwiceErasesTheOldFigure()
    {
        ListSetup s;
        s.click("Bus B");
        s.answerDialog([](frmRoute &d) {
            d.Text4()->setText("2");
            d.Command2_Click();
        });
        s.list->Command2()->click();
        s.click("Bus B");  // removes what the first click drew, at width 10
        QCOMPARE(s.canvas(), s.base);
        s.click("Bus B");
        QCOMPARE(s.canvas(), s.with({"Bus B"}));
        QCOMPARE(s.doc.Routes[2].RouteWidth, qint16(2));
    }

    // Edits typed into the boxes are dropped by Cancel: the stored route equals the copy taken
    // before, and saving is not enabled.
    void changeCancelled()
    {
        ListSetup s;
        s.click("Bus B");
        const Route before = s.doc.Routes[2];
        s.answerDialog([](frmRoute &d) {
            d.Text1()->setText("Renamed");
            d.Command3_Click();
        });
        s.doc.setSaveEnabled(false);
        s.list->Command2()->click();
        QCOMPARE(s.doc.Routes[2], before);
        QVERIFY(!s.doc.saveEnabled());
    }

    void doubleClickIsChange()
    {
        ListSetup s;
        int asked = 0;
        s.answerDialog([&asked](frmRoute &d) {
            ++asked;
            QCOMPARE(d.Text1()->text(), QString("Bus B"));
            d.Command3_Click();
        });
        QListWidget *l = s.list->List1();
        const QPoint at = l->visualItemRect(l->item(1)).center();
        // The two calls at one point stand for the halves of a double click. If the second half
        // counted as a click as well, it would remove the highlight, as two clicks on one route
        // do.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(asked, 1);
        // The first click of the double-click highlighted it; the second is no click.
        QCOMPARE(s.canvas(), s.with({"Bus B"}));
    }

    void deleteWithoutQuestion()
    {
        ListSetup s;
        s.click("Metro A");
        // Cleared so that the check below proves the deletion itself enables saving.
        s.doc.setSaveEnabled(false);
        s.list->Command1()->click();
        QCOMPARE(s.platform.messages(), QStringList());
        QCOMPARE(s.doc.RouteCount, 2);
        QCOMPARE(rows(s.list->List1()), (QStringList{"Bus B", "Odd C"}));
        QVERIFY(s.doc.saveEnabled());
        // The deleted route was highlighted, so both its figure and the mark for it have to be
        // gone.
        QCOMPARE(s.canvas(), s.base);  // rebuilt
        QVERIFY(!s.routes->highlight().RouteHighlighted());
    }

    void marksForgottenWhereverTheCanvasIsCleared_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("rebuild") << 0;
        QTest::newRow("partial rebuild") << 1;
        QTest::newRow("canvas cleared") << 2;
    }
    // Clearing the canvas wipes the figure, so the highlight must forget its mark too. A mark left
    // over would make the click on "Bus B" try to remove a "Metro A" figure that is no longer
    // there, spoiling the picture compared at the end.
    void marksForgottenWhereverTheCanvasIsCleared()
    {
        QFETCH(int, how);
        ListSetup s;
        s.click("Metro A");
        if (how == 0)
            s.view->reDraw();
        else if (how == 1)
            s.view->reDraw(RedrawSlot::BaseLayer);  // as adding a region corner does
        else
            s.view->scene().clearCanvas();
        QVERIFY(!s.routes->highlight().RouteHighlighted());
        s.click("Bus B");
        QCOMPARE(s.canvas(), s.with({"Bus B"}));
    }

    void loadRefillsTheShownList()
    {
        ListSetup s;
        s.doc.clearRecords();
        appendRoute(s.doc, route("Read F", {{1, 1}, {5, 5}}));
        // Records are replaced directly and the hook is called by hand, standing in for a file
        // load. The list is already visible, so the refill must not depend on it being shown
        // again.
        s.routes->afterLoad(LoadResult());
        QCOMPARE(rows(s.list->List1()), QStringList{"Read F"});
    }
};

QTEST_MAIN(TestRouteWindows)
#include "tst_routewindows.moc"
