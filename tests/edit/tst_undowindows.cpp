// SPDX-License-Identifier: GPL-3.0-or-later
// Every kind of edit made through its own window or map mode in the
// assembled program: the Edit menu names the step, and Undo puts back what
// that window shows (Redo the edited state again).
#include "editcity.h"

#include "app/composition.h"
#include "app/mainwindow.h"
#include "document/citydata.h"
#include "edit/editsubsystem.h"
#include "events/eventdialogs.h"
#include "events/eventssubsystem.h"
#include "events/eventv.h"
#include "events/frmaddevent.h"
#include "mapview/mapview.h"
#include "mapview/viewport.h"
#include "objects/frmobjtypes.h"
#include "objects/frmunit.h"
#include "objects/frmunits.h"
#include "objects/newobject.h"
#include "objects/objectmenus.h"
#include "objects/objectssubsystem.h"
#include "objects/objectsui.h"
#include "objects/objprop.h"
#include "regions/frmallregions.h"
#include "regions/frmregions.h"
#include "regions/regionssubsystem.h"
#include "routes/frmroute.h"
#include "routes/frmroutes.h"
#include "routes/routedialoghost.h"
#include "routes/routessubsystem.h"
#include "streets/dmatrix.h"
#include "streets/dotmarkers.h"
#include "streets/list5.h"
#include "streets/matrixui.h"
#include "streets/mstreets.h"
#include "streets/streetssubsystem.h"
#include "streets/streetsui.h"
#include "support/listrows.h"
#include "support/scriptedplatform.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace moravel;
using namespace moravel::test;

namespace {

// The program as it starts on the edit city, its main window on screen.
struct App
{
    // Members are built in this order and destroyed in reverse. The main window refers to doc and
    // platform, so it must go before them, and the folder outlives them all.
    QTemporaryDir dir;
    CityData doc;
    ScriptedPlatform platform;
    Main main{doc, platform};
    // Made as a member initializer, so the subsystems are in place before the constructor body
    // starts the program.
    Composition *composition = new Composition(doc, platform, main);

    // Puts the city and the icon on disk first, then starts the program on that folder. Each test
    // makes its own App, so its history starts empty.
    App()
    {
        writeEditCity(dir.filePath(QStringLiteral("default.morv")));
        // A picture the type dialog accepts as an icon.
        QDir(dir.path()).mkpath(QStringLiteral("icons"));
        QImage icon(16, 16, QImage::Format_RGB32);
        icon.fill(Qt::red);
        // The format is named because Qt can't write GIF and would otherwise choose by the suffix.
        // The file therefore holds PNG data under a .gif name, which Qt's image reader recognises
        // by content.
        icon.save(dir.filePath(QStringLiteral("icons/spare.gif")), "PNG");
        Main::Launch launch;
        launch.appFolder = dir.path();
        main.startUp(launch);
        // Larger than the 700 by 600 map, since the tests click on points as far out as (500,
        // 560).
        main.resize(900, 700);
        main.show();
    }

    // Finds a subsystem by its type. The result is dereferenced unchecked, so T must belong to the
    // composition.
    template <class T>
    T &sub() const
    {
        return *composition->find<T>();
    }
    EditSubsystem &edit() const { return sub<EditSubsystem>(); }
    MapView &view() const { return composition->mapView(); }
    MatrixUi &matrix() const { return sub<StreetsSubsystem>().matrix(); }
    StreetsUi &streets() const { return sub<StreetsSubsystem>().streets(); }
    ObjectsUi &objects() const { return sub<ObjectsSubsystem>().ui(); }
    RegionsSubsystem &regions() const { return sub<RegionsSubsystem>(); }
    RoutesSubsystem &routes() const { return sub<RoutesSubsystem>(); }
    EventsSubsystem &events() const { return sub<EventsSubsystem>(); }

    // A tool window shown through its toggle, as the Window menu does.
    static void showTool(QAction *toggle)
    {
        // A second trigger would hide the window again, so helpers can call this repeatedly while
        // reading a window.
        if (!toggle->isChecked())
            toggle->trigger();
    }

    // Tests give positions in map coordinates; this turns them into view pixels, so the clicks
    // land right whatever the scroll position or scale.
    QPoint at(QPointF map) const { return view().viewport().toViewport(map).toPoint(); }
    void click(QPointF map, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(&view(), button, {}, at(map));
    }
    void doubleClick(QPointF map)
    {
        // A real double click begins with an ordinary click at the same place, so the view gets
        // that one first.
        QTest::mouseClick(&view(), Qt::LeftButton, {}, at(map));
        QTest::mouseDClick(&view(), Qt::LeftButton, {}, at(map));
    }

    // The matrix shown on the map: which marker lies at each place a dot
    // was or is put, and whether a link from dot 1 to dot 4 is drawn.
    QString markers() const
    {
        // The first four places are those of dots 1 to 4 in the edit city. The last, (450, 150),
        // is free at first and is where the "add dot" case clicks.
        QStringList out;
        for (QPointF p : {QPointF(100, 300), QPointF(200, 260), QPointF(300, 300), QPointF(200, 200),
                          QPointF(450, 150)})
            out << QString::number(matrix().markers().markerAt(p));
        // Drawn while linking and by a full redraw in colours of their own.
        const QImage &canvas = view().canvas();
        // (150, 250) is the midpoint between dot 1 at (100, 300) and dot 4 at (200, 200), so a
        // line linking them passes through it. (650, 550) lies away from the city's figures and
        // serves as the background to compare with; a differing pixel means a link is drawn.
        const bool linked = canvas.pixel(150, 250) != canvas.pixel(650, 550);
        return out.join(QLatin1Char(' ')) + (linked ? QStringLiteral(" linked") : QStringLiteral(" apart"));
    }

    mStreets *streetList() const { return streets().streetsWindow(); }
    void selectStreet(const QString &name)
    {
        showTool(streets().streetsAction());
        QListWidget *list = streetList()->List1();
        const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        // The click below needs the list laid out and on screen.
        QVERIFY(QTest::qWaitForWindowExposed(streetList()));
        // visualItemRect() is in viewport coordinates, so the click goes to the viewport and not
        // to the list widget.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
        // Makes sure the window itself took the street as chosen; the edits that follow work on
        // that choice.
        QCOMPARE(streetList()->selectedText(), name);
    }
    // The street window as it stands: entries, the chosen one, its length
    // and thickness.
    QString streetWindow() const
    {
        mStreets *w = streetList();
        // All four parts go into one text, so a single comparison catches a stale value in any of
        // them.
        return rows(w->List1()).join(QLatin1Char('|')) + QStringLiteral(" / ") + w->selectedText()
               + QStringLiteral(" / ") + w->Label1()->text() + QStringLiteral(" / ") + w->Combo1()->currentText();
    }

    // The unit list of object 1 as its window shows it when opened.
    QString unitRows()
    {
        QStringList shown;
        // The handler stands in for the user when the dialog runs. It is set before showUnits(),
        // reads the rows and closes the dialog without changing a thing, so looking at the list
        // adds no step to the history.
        objects().modalRunner().setHandler([&shown](QDialog &d) {
            if (auto *l = qobject_cast<frmUnits *>(&d)) {
                shown = rows(l->list());
                l->closeClicked();
            }
        });
        objects().showUnits(1);
        return shown.join(QLatin1Char('|'));
    }
    // The units window of object 1 with `act` done in it.
    void inUnits(std::function<void(frmUnits &)> act, const QString &unitTitle = QString())
    {
        // Serves two dialogs, one inside the other. The units window arrives first and runs act;
        // if that opens the unit dialog, the handler is entered again for it, types the title and
        // saves. Control then returns to the outer call, which closes the list. For "Cellar":
        // addClicked(), the unit dialog filled and saved, then closeClicked().
        objects().modalRunner().setHandler([act, unitTitle](QDialog &d) {
            if (auto *l = qobject_cast<frmUnits *>(&d)) {
                act(*l);
                l->closeClicked();
            } else if (auto *u = qobject_cast<frmUnit *>(&d)) {
                u->titleBox()->setText(unitTitle);
                u->saveClicked();
            }
        });
        objects().showUnits(1);
    }

    // What the properties dialog of object `n` shows when opened.
    QString properties(int n)
    {
        QString shown;
        // Leaves through closeClicked() rather than okClicked(): this is a reading, and a recorded
        // step would spoil the step count and drop what Redo holds.
        objects().modalRunner().setHandler([&shown](QDialog &d) {
            if (auto *p = qobject_cast<ObjProp *>(&d)) {
                shown = p->tagBox()->currentText() + QStringLiteral(" / ") + p->titleBox()->text();
                p->closeClicked();
            }
        });
        objects().editor().ObjProperties(n);
        return shown;
    }

    // Lists the icons on the map as number@x,y of their centres, for instance "1@50,60 2@70,80".
    // Icons are numbered from 1, and numbers without an icon are skipped, so adding, removing and
    // moving an icon each change the text.
    QString icons() const
    {
        const IconLayer &layer = view().scene().icons();
        QStringList out;
        for (int n = 1; n <= layer.upper(); ++n)
            if (layer.exists(n)) {
                const QPointF c = layer.icon(n).centre();
                out << QStringLiteral("%1@%2,%3").arg(n).arg(c.x()).arg(c.y());
            }
        return out.join(QLatin1Char(' '));
    }

    frmObjTypes *typeList()
    {
        // The window is shown before it is asked for. The region, route and event helpers below do
        // the same.
        showTool(objects().typesAction());
        return objects().typesWindow();
    }
    // Opens nothing itself; it prepares the reply for the next type dialog, so it must be called
    // before newType() or editType(), which both use it.
    void inTypeDialog(const QString &name)
    {
        objects().modalRunner().setHandler([name](QDialog &d) {
            if (auto *t = qobject_cast<NewObject *>(&d)) {
                t->nameBox()->setText(name);
                // Names the picture the constructor put into the icons folder.
                t->iconBox()->setEditText(QStringLiteral("spare.gif"));
                t->okClicked();
            }
        });
    }

    frmAllRegions *regionList()
    {
        showTool(regions().regionsAction());
        return regions().listWindow();
    }
    frmRoutes *routeList()
    {
        showTool(routes().mnShowRoutes());
        return routes().routeList();
    }
    void inRouteDialog(const QString &title)
    {
        routes().dialogs().modalRunner().setHandler([title](QDialog &dialog) {
            // The cast is unchecked, so this runner must open nothing but the route dialog.
            // inEventDialog() relies on the same for the event dialog.
            auto &d = static_cast<frmRoute &>(dialog);
            d.Text1()->setText(title);
            d.Check1()->setChecked(false);
            d.Command2_Click();
        });
    }
    EventV *eventList()
    {
        showTool(events().eventsAction());
        return events().listWindow();
    }
    void inEventDialog(const QString &title)
    {
        // Works for adding and for changing alike: it replaces the title, leaves the other fields
        // as the dialog filled them and confirms.
        events().dialogs().modalRunner().setHandler([title](QDialog &dialog) {
            auto &d = static_cast<frmAddEvent &>(dialog);
            d.titleBox()->setText(title);
            d.cmdAdd_Click();
        });
    }
};

// One kind of edit: what is set up first, the edit through the window or
// mode, and what that window shows (as text).
struct EditKind
{
    // May be empty when the edit needs no preparation. It must not make a step, since the test
    // expects exactly one after the edit.
    std::function<void(App &)> prepare;
    // Has to add up to a single step, however many clicks it takes.
    std::function<void(App &)> edit;
    // Called four times: before the edit, after it, after Undo and after Redo. It may open windows
    // to look, but must leave the history alone, or Redo would have nothing to bring back.
    std::function<QString(App &)> shows;
};

} // namespace

// Qt Test keeps column values in QVariant, which has to know this type.
Q_DECLARE_METATYPE(EditKind)

class TestUndoWindows : public QObject
{
    Q_OBJECT
private slots:
    void undoRestoresTheWindow_data();
    void undoRestoresTheWindow();
    void eventDetailsNeverShowAnUndoneEdit();
};

// Builds one row for each kind of edit, with the step name the menu should show. The lambdas run
// after this function has returned, so they capture nothing and get the program as an argument.
void TestUndoWindows::undoRestoresTheWindow_data()
{
    QTest::addColumn<EditKind>("kind");
    QTest::addColumn<QString>("step");

    auto showMatrix = [](App &a) { a.matrix().mnMatrixShow()->trigger(); };
    auto markers = [](App &a) { return a.markers(); };

    QTest::newRow("add dot") << EditKind{[](App &a) {
                                             a.matrix().mnMatrixShow()->trigger();
                                             // Adding needs this second switch on top of the shown
                                             // matrix; the other dot cases leave it alone.
                                             a.matrix().mnExpand()->trigger();
                                         },
                                         [](App &a) { a.click(QPointF(450, 150)); }, markers}
                             << "Add Dot 5";
    // No dot moves here, so in the text the change appears as "apart" turning into "linked".
    QTest::newRow("link dots") << EditKind{showMatrix,
                                           [](App &a) {
                                               a.click(QPointF(100, 300), Qt::RightButton);  // the chain starts
                                               a.click(QPointF(200, 200));
                                           },
                                           markers}
                               << "Link Dots 1 and 4";
    QTest::newRow("delete dot under a street")
        << EditKind{[](App &a) {
                        // The matrix is shown for the dots and the street is chosen in its window,
                        // because the deletion has to show in both.
                        a.matrix().mnMatrixShow()->trigger();
                        a.selectStreet(QStringLiteral("Sadovaya"));
                    },
                    [](App &a) {
                        // Dot 2 is the bend in the middle of Sadovaya. The right click brings up a
                        // small list on the map, and the deletion happens when that list is
                        // clicked.
                        a.click(QPointF(200, 260), Qt::RightButton);
                        QVERIFY(a.matrix().deleteList().isShown());
                        // The list's rectangle is in map coordinates, so its centre goes through
                        // the same conversion as the other clicks.
                        a.click(QPointF(a.matrix().deleteList().rect().center()));
                    },
                    [](App &a) { return a.markers() + QStringLiteral(" | ") + a.streetWindow(); }}
        << "Delete Dot 2";
    QTest::newRow("dot dialog") << EditKind{showMatrix,
                                            [](App &a) {
                                                // Double-clicking dot 3 opens its dialog; the step
                                                // name "Change Dot 3" follows from that.
                                                a.doubleClick(QPointF(300, 300));
                                                dMatrix *d = a.matrix().dialog();
                                                QVERIFY(d && d->isVisible());
                                                QListWidget *related = d->tRelated();
                                                // The dialog has to be on screen before the mouse
                                                // click into its list.
                                                QVERIFY(QTest::qWaitForWindowExposed(d));
                                                QTest::mouseClick(related->viewport(), Qt::LeftButton, {},
                                                                  related->visualItemRect(related->item(0)).center());
                                                // Typed after the first row was chosen, since the
                                                // field is used together with the chosen entry.
                                                d->Text4()->setText(QStringLiteral("4"));
                                                // No button confirms the edit; it is in the document
                                                // by the time the dialog has closed.
                                                d->close();
                                            },
                                            [](App &a) {
                                                // The dialog is opened afresh for each reading, so
                                                // the rows come from the document as it is now.
                                                // Without a dialog the text is empty.
                                                a.doubleClick(QPointF(300, 300));
                                                dMatrix *d = a.matrix().dialog();
                                                const QString shown = d ? d->relatedRows().join(QLatin1Char(' ')) : QString();
                                                if (d)
                                                    d->hide();
                                                return shown;
                                            }}
                                << "Change Dot 3";

    auto selectSadovaya = [](App &a) { a.selectStreet(QStringLiteral("Sadovaya")); };
    auto streetWindow = [](App &a) { return a.streetWindow(); };
    QTest::newRow("rename street") << EditKind{selectSadovaya,
                                               [](App &a) {
                                                   a.streetList()->Text1()->setText(QStringLiteral("Pochtovaya"));
                                                   // Renaming asks for consent, so the answer is queued
                                                   // before the button is clicked.
                                                   a.platform.queueAnswer(Platform::Answer::Yes);
                                                   a.streetList()->Command2()->click();
                                               },
                                               [](App &a) {
                                                   // Reads the names from the user role of the rows,
                                                   // not from the displayed text.
                                                   return rows(a.streetList()->List1(), Qt::UserRole).join(QLatin1Char('|'));
                                               }}
                                   << "Rename Street \"Pochtovaya\"";
    QTest::newRow("street thickness") << EditKind{selectSadovaya,
                                                  [](App &a) {
                                                      QComboBox *box = a.streetList()->Combo1();
                                                      box->setCurrentIndex(3);
                                                      // Qt emits activated() when a user picks an entry,
                                                      // not on setCurrentIndex(), so the signal is sent by
                                                      // hand after the index is set.
                                                      emit box->activated(3);
                                                  },
                                                  streetWindow}
                                      << "Street Thickness \"Sadovaya\"";

    QTest::newRow("new street") << EditKind{[](App &a) { App::showTool(a.streets().streetsAction()); },
                                            [](App &a) {
                                                a.platform.queueInput(QStringLiteral("Pochtovaya"));
                                                // The same action starts and ends the street. In
                                                // between, the clicks on dots 1 and 4 give it its
                                                // two points, and the whole figure counts as one
                                                // step.
                                                a.streets().newStreetAction()->trigger();
                                                a.click(QPointF(100, 300));
                                                a.click(QPointF(200, 200));
                                                a.streets().newStreetAction()->trigger();
                                            },
                                            [](App &a) {
                                                return rows(a.streetList()->List1(), Qt::UserRole).join(QLatin1Char('|'));
                                            }}
                                << "New Street \"Pochtovaya\"";

    // Includes the check marks, so a lost visibility setting would show as well as a lost title.
    auto regionRows = [](App &a) { return rowsWithChecks(a.regionList()->list()).join(QLatin1Char('|')); };
    QTest::newRow("new region") << EditKind{[](App &a) { a.regionList(); },
                                            [](App &a) {
                                                // Set before the drawing starts, so the reply is
                                                // ready whenever the command opens the dialog.
                                                a.regions().modalRunner().setHandler([](QDialog &d) {
                                                    auto &f = static_cast<frmRegions &>(d);
                                                    f.titleBox()->setText(QStringLiteral("Park"));
                                                    f.okClicked();
                                                });
                                                a.regions().newRegionAction()->trigger();
                                                // Three corners make a triangle well away from
                                                // Market, which reaches no further than (200, 150).
                                                for (QPointF p : {QPointF(400, 450), QPointF(600, 450), QPointF(500, 560)})
                                                    a.click(p);
                                                a.regions().newRegionAction()->trigger();
                                            },
                                            regionRows}
                                << "New Region \"Park\"";
    QTest::newRow("region dialog")
        << EditKind{[](App &a) { a.regionList(); },
                    [](App &a) {
                        a.regions().modalRunner().setHandler([](QDialog &d) {
                            auto &f = static_cast<frmRegions &>(d);
                            f.titleBox()->setText(QStringLiteral("Bazaar"));
                            f.okClicked();
                        });
                        // Market is the city's one region and regions count from 1. The step is
                        // named after the new title, not the old one.
                        a.regions().RegionOptions(1);
                    },
                    regionRows}
        << "Change Region \"Bazaar\"";

    auto routeRows = [](App &a) { return rows(a.routeList()->List1()).join(QLatin1Char('|')); };
    QTest::newRow("route dialog") << EditKind{[](App &a) { a.routeList()->List1()->setCurrentRow(0); },
                                              [](App &a) {
                                                  a.inRouteDialog(QStringLiteral("Line 8"));
                                                  a.routeList()->Command2()->click();
                                              },
                                              routeRows}
                                  << "Change Route \"Line 8\"";
    QTest::newRow("new route") << EditKind{[](App &a) { a.routeList(); },
                                           [](App &a) {
                                               a.inRouteDialog(QStringLiteral("Ring"));
                                               // Begins the route, and the second trigger further
                                               // down ends it; the two clicks between are its
                                               // points. The dialog's reply is queued before
                                               // either.
                                               a.routes().mnNewRoute()->trigger();
                                               a.click(QPointF(50, 500));
                                               a.click(QPointF(250, 520));
                                               a.routes().mnNewRoute()->trigger();
                                           },
                                           routeRows}
                               << "New Route \"Ring\"";

    // Opens the units window anew for each reading, so the rows come from the document and not
    // from a window left open.
    auto unitRows = [](App &a) { return a.unitRows(); };
    QTest::newRow("add unit") << EditKind{{},
                                          [](App &a) {
                                              a.inUnits([](frmUnits &l) { l.addClicked(); }, QStringLiteral("Cellar"));
                                          },
                                          unitRows}
                              << "Add Unit \"Cellar\"";
    QTest::newRow("change unit") << EditKind{{},
                                             [](App &a) {
                                                 a.inUnits(
                                                     [](frmUnits &l) {
                                                         // List rows count from 0 and units from 1, so row 1
                                                         // is unit 2, "Kitchen".
                                                         l.list()->setCurrentRow(1);
                                                         l.showClicked();
                                                     },
                                                     QStringLiteral("Bakehouse"));
                                             },
                                             unitRows}
                                 << "Change Unit \"Bakehouse\"";
    QTest::newRow("delete unit") << EditKind{{},
                                             [](App &a) {
                                                 a.inUnits([](frmUnits &l) {
                                                     // Row 0 is unit 1, the "Front shop" named in the
                                                     // step. No unit dialog opens, so no title is passed.
                                                     l.list()->setCurrentRow(0);
                                                     l.removeClicked();
                                                 });
                                             },
                                             unitRows}
                                 << "Delete Unit \"Front shop\"";

    QTest::newRow("object properties")
        << EditKind{{},
                    [](App &a) {
                        a.objects().modalRunner().setHandler([](QDialog &d) {
                            if (auto *p = qobject_cast<ObjProp *>(&d)) {
                                p->titleBox()->setText(QStringLiteral("Bakery Pyshka"));
                                // Confirms the dialog, while properties() below closes it
                                // unconfirmed to read the result.
                                p->okClicked();
                            }
                        });
                        a.objects().editor().ObjProperties(2);
                    },
                    [](App &a) { return a.properties(2); }}
        << "Change Object \"Bakery Pyshka\"";
    QTest::newRow("move object") << EditKind{{},
                                             [](App &a) {
                                                 // The move command takes the active object, so it
                                                 // must be set before the trigger.
                                                 a.doc.ActiveObject = 1;
                                                 a.objects().menus().mnMoveObj->trigger();
                                                 // The press goes straight to the mode with a map
                                                 // position and bypasses the view, so no conversion
                                                 // is needed. The mode must report that it took the
                                                 // press.
                                                 QVERIFY(a.objects().moveMode().press(Qt::LeftButton, Qt::NoModifier,
                                                                                      QPointF(400, 150)));
                                             },
                                             [](App &a) { return a.icons(); }}
                                 << "Move Object \"Bakery Karavaets\"";
    QTest::newRow("new object")
        << EditKind{{},
                    [](App &a) {
                        a.objects().modalRunner().setHandler([](QDialog &d) {
                            if (auto *p = qobject_cast<ObjProp *>(&d)) {
                                p->titleBox()->setText(QStringLiteral("Bakery Pyshka"));
                                p->okClicked();
                            }
                        });
                        // The entry is found by the type name stored in its data, so the test
                        // doesn't depend on how the menu words it.
                        for (QAction *act : a.objects().menus().mapCreateMenu()->actions())
                            if (act->data().toString() == QStringLiteral("Bakery"))
                                act->trigger();
                        // Choosing a type merely starts the placing; this press sets the position.
                        QVERIFY(a.objects().placeMode().press(Qt::LeftButton, Qt::NoModifier, QPointF(450, 100)));
                    },
                    [](App &a) { return a.icons(); }}
        << "New Object \"Bakery Pyshka\"";

    auto typeRows = [](App &a) { return rowsWithChecks(a.typeList()->list()).join(QLatin1Char('|')); };
    QTest::newRow("new type") << EditKind{[](App &a) { a.typeList(); },
                                          [](App &a) {
                                              // newType() runs the dialog before it returns, so
                                              // the reply is prepared first.
                                              a.inTypeDialog(QStringLiteral("Cafe"));
                                              a.typeList()->newType();
                                          },
                                          typeRows}
                              << "New Type \"Cafe\"";
    // editType() works on the current row, so the row is chosen beforehand.
    QTest::newRow("change type") << EditKind{[](App &a) { a.typeList()->list()->setCurrentRow(1); },
                                             [](App &a) {
                                                 a.inTypeDialog(QStringLiteral("Reserve"));
                                                 a.typeList()->editType();
                                             },
                                             typeRows}
                                 << "Change Type \"Reserve\"";

    // Adds the detail text under the list, so details left over from an undone edit would fail the
    // comparison too.
    auto eventRows = [](App &a) {
        EventV *list = a.eventList();
        return list->titles().join(QLatin1Char('|')) + QStringLiteral(" / ") + list->info()->text();
    };
    QTest::newRow("add event") << EditKind{[](App &a) { a.eventList(); },
                                           [](App &a) {
                                               a.inEventDialog(QStringLiteral("Harvest"));
                                               a.eventList()->addButton()->click();
                                           },
                                           eventRows}
                               << "Add Event \"Harvest\"";
    // The edit button works on the current row, here "Bread fair", the city's one event.
    QTest::newRow("change event") << EditKind{[](App &a) { a.eventList()->setCurrentRow(0); },
                                              [](App &a) {
                                                  a.inEventDialog(QStringLiteral("Bread market"));
                                                  a.eventList()->editButton()->click();
                                              },
                                              eventRows}
                                  << "Change Event \"Bread market\"";
}

void TestUndoWindows::undoRestoresTheWindow()
{
    QFETCH(EditKind, kind);
    QFETCH(QString, step);
    App app;
    QVERIFY(QTest::qWaitForWindowExposed(&app.main));
    // Calling an empty std::function throws, and several rows have nothing to prepare.
    if (kind.prepare)
        kind.prepare(app);
    // A failed check inside a lambda or helper returns from that function alone, so the test has
    // to ask and stop by itself. The same applies after the edit.
    if (QTest::currentTestFailed())
        return;
    const QString before = kind.shows(app);

    kind.edit(app);
    if (QTest::currentTestFailed())
        return;
    const QString edited = kind.shows(app);
    // If the window looked the same after the edit, the comparison after Undo would pass without
    // proving anything.
    QVERIFY2(edited != before, qPrintable(edited));
    // Shows two things at once: the whole edit made one step, and neither the preparation nor the
    // readings added another.
    QCOMPARE(app.doc.history().count(), 1);
    QCOMPARE(app.edit().undoAction()->text(), QStringLiteral("Undo ") + step);
    QVERIFY(app.edit().undoAction()->isEnabled());

    app.edit().undoAction()->trigger();
    // Compares what the window shows, not the document, so a window that was not refreshed fails
    // here.
    QCOMPARE(kind.shows(app), before);
    // Also shows that the reading just made left the undone step in place.
    QCOMPARE(app.edit().redoAction()->text(), QStringLiteral("Redo ") + step);

    app.edit().redoAction()->trigger();
    // Redo must lead to the edited state in full, not merely away from the first one.
    QCOMPARE(kind.shows(app), edited);
    QCOMPARE(app.edit().undoAction()->text(), QStringLiteral("Undo ") + step);
}

// The details under the event list belong to the event clicked; after an
// undo they show that event as it is again, or nothing.
void TestUndoWindows::eventDetailsNeverShowAnUndoneEdit()
{
    App app;
    // The same window is kept through the edit and the undo, since stale details could survive
    // only in a window that stays open.
    EventV *list = app.eventList();
    QVERIFY(QTest::qWaitForWindowExposed(list));
    // A real click is used because the details follow the event clicked. visualRect() is in
    // viewport coordinates, so the click goes to the viewport.
    auto clickFirst = [list] {
        const QRect row = list->list()->visualRect(list->list()->model()->index(0, 0));
        QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {}, row.center());
    };
    clickFirst();
    app.inEventDialog(QStringLiteral("Bread market"));
    list->editButton()->click();
    // Brings up the details of the edited event, so that there is something outdated to get rid of
    // after Undo.
    clickFirst();
    // The line break in the expected start makes sure the title ends there.
    QVERIFY(list->info()->text().startsWith(QStringLiteral("Event: Bread market\n")));

    app.edit().undoAction()->trigger();
    QCOMPARE(list->titles(), QStringList{QStringLiteral("Bread fair")});
    // Both permitted outcomes pass, the restored event or an empty text; just the undone title
    // must be gone.
    QVERIFY2(!list->info()->text().contains(QStringLiteral("Bread market")), qPrintable(list->info()->text()));
    // Clicking again must fetch the restored event, not a remembered copy of the edited one.
    clickFirst();
    QVERIFY(list->info()->text().startsWith(QStringLiteral("Event: Bread fair\n")));
}

QTEST_MAIN(TestUndoWindows)
#include "tst_undowindows.moc"
