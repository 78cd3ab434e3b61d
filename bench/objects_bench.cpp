// SPDX-License-Identifier: GPL-3.0-or-later
// The object editing rules on a city at the limits: 32,767 objects, one
// object with 32,767 units, 2,000 types in the menus. Each is one user
// action, so each should answer within 100 ms, as a response that feels
// immediate. Run on demand:
//   cmake --build build --target bench-objects && build/bench/bench-objects
#include "benchcity.h"
#include "benchgoals.h"
#include "noicons.h"

#include "objects/objectmenus.h"
#include "objects/objecteditor.h"
#include "objects/objecticons.h"
#include "objects/objectpropertieseditor.h"
#include "objects/objectpropertyrules.h"
#include "objects/objecttyperules.h"
#include "objects/unitrules.h"
#include "support/scriptedplatform.h"

#include "document/citydata.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTextStream>

#include <algorithm>
#include <functional>

using namespace moravel;

namespace {

// Answers the properties dialog in place of a user: each call gives the draft a new title and
// accepts it, so CreateObjectAt runs through without waiting for input.
class Confirm : public ObjectPropertiesEditor
{
public:
    int next = 0;
    bool editObject(int, ObjectDraft &d) override
    {
        // Counts up before use, so the first title after a reset to 0 is "New object 1".
        d.title = QStringLiteral("New object %1").arg(++next);
        return true;
    }
};

// One user action's answer.
constexpr double kActionMs = 100;

} // namespace

int main(int argc, char **argv)
{
    // A full QApplication, not a QCoreApplication, because the menu measurement at the end creates
    // widgets.
    QApplication app(argc, argv);
    QTextStream out(stdout);

    // The large city, the same one object short, with 32,767 units on its
    // first object, and with 2,000 types.
    BenchCity::Shape shape = BenchCity::large();
    const BenchCity full(shape);
    // The one shape is changed step by step and each city is built from its state at that moment,
    // so the order matters: this count must go back to MaxRecords before the next city.
    shape.plan.objects = MaxRecords - 1;
    const BenchCity oneShort(shape);
    shape.plan.objects = MaxRecords;
    shape.firstObjectUnits = MaxRecords;
    const BenchCity manyUnits(shape);
    shape.firstObjectUnits = -1;
    shape.types = 2000;
    const BenchCity manyTypes(shape);
    for (const BenchCity *city : {&full, &oneShort, &manyUnits, &manyTypes})
        if (!city->error().isEmpty()) {
            out << "cannot build the city: " << city->error() << '\n';
            return 1;
        }

    CityData doc;
    ScriptedPlatform platform;
    // Icon calls do nothing here, so the times below are those of the rules alone.
    NoIcons icons;
    ObjectTypeRules types(doc, platform, &icons);
    const int runs = 7;
    BenchGoals goals;
    // Prints the time at once and records it as a goal, which goals.finish turns into the exit
    // code at the end.
    auto report = [&](const QString &what, double ms) {
        out << what << ": " << ms << " ms (goal < " << kActionMs << " ms)\n";
        goals.below(what, ms, kActionMs, QStringLiteral(" ms"));
    };

    // The city is filled again for each run, since the edit renames type 1 and a second run would
    // otherwise start from the renamed one.
    report(QStringLiteral("rename a type of 32,767 objects"),
           medianMs(runs, [&] { full.fill(doc); },
                    [&] { types.EditType(1, QStringLiteral("Renamed"), QStringLiteral("other.ico")); }));
    report(QStringLiteral("refused type delete (last object holds it)"),
           medianMs(runs, [&] {
               full.fill(doc);
               // Objects 1 to 32,766 get type 2 and only object 32,767 keeps type 1, so a search
               // from the front meets the holder last.
               for (int i = 1; i < MaxRecords; ++i)
                   doc.Objects[i].tag = doc.ObjectTypes[2].ObjName;
               doc.Objects[MaxRecords].tag = doc.ObjectTypes[1].ObjName;
           },
                    [&] { types.DeleteType(1); }));
    // Replaces the tags that the delete measurement left in the document.
    full.fill(doc);
    report(QStringLiteral("title check on OK against 32,767 objects"),
           medianMs(runs, [] {}, [&] {
               ObjectPropertyRules::checkTitle(doc, platform, QStringLiteral("A free title"), 1);
           }));

    Confirm dialog;
    ObjectEditor editor(doc, platform, icons);
    editor.setPropertiesEditor(&dialog);
    report(QStringLiteral("create object 32,767 after 32,766"),
           medianMs(runs, [&] {
               // Each run starts again from 32,766 objects, because the created one takes the last
               // free place.
               oneShort.fill(doc);
               dialog.next = 0;
           },
                    [&] { editor.CreateObjectAt(doc.ObjectTypes[3].ObjName, 500, 500); }));

    manyUnits.fill(doc);
    const QString firstUnit = doc.Objects[1].units[1].u_title.toLower();  // found whatever the case
    report(QStringLiteral("UnitByTitle, first of 32,767 units"),
           medianMs(runs, [] {}, [&] { UnitRules::UnitByTitle(doc, 1, firstUnit); }));

    // Filled before the menus are built, so that they work on the 2,000 types.
    manyTypes.fill(doc);
    QWidget owner;
    ObjectMenus menus(doc, editor, &owner);
    report(QStringLiteral("updateObjList with 2,000 types (both submenus)"),
           medianMs(runs, [] {}, [&] { menus.updateObjList(); }));
    return goals.finish(out);
}
