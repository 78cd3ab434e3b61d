// The object editing rules on a city at the limits: 32,767 objects of 20
// types, one object with 32,767 units, 2,000 types in the menus. Run on demand:
//   cmake --build build --target bench-objects && build/bench/bench-objects
#include "objects/objectmenus.h"
#include "objects/objecteditor.h"
#include "objects/objecticons.h"
#include "objects/objectpropertieseditor.h"
#include "objects/objectpropertyrules.h"
#include "objects/objecttyperules.h"
#include "objects/unitrules.h"
#include "platform/scriptedplatform.h"

#include "document/citydata.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTextStream>

#include <algorithm>
#include <functional>

using namespace moravel;

namespace {

class NoIcons : public ObjectIcons
{
public:
    QSize pictureSize(const QString &) const override { return QSize(32, 32); }
    QString iconPicture(int) const override { return QString(); }
    void createIcon(int, const QString &) override {}
    void destroyIcon(int) override {}
    void setIconPicture(int, const QString &) override {}
    void updateIcon(int) override {}
    void setIconHidden(int, bool) override {}
    void highlightIcon(int) override {}
    void setCanvasPointer(const QString &) override {}
    void endDrag() override {}
    void reDraw() override {}
};

class Confirm : public ObjectPropertiesEditor
{
public:
    int next = 0;
    bool editObject(int, ObjectDraft &d) override
    {
        d.title = QStringLiteral("New object %1").arg(++next);
        return true;
    }
};

void fill(CityData &doc, int objects)
{
    doc.ObjectTypes.reset(0);
    for (int t = 1; t <= 20; ++t) {
        ObjectType type;
        type.ObjName = QStringLiteral("Type %1").arg(t);
        type.ObjIcon = QStringLiteral("type%1.ico").arg(t);
        type.ObjVisible = true;
        doc.ObjectTypes.append(type);
    }
    doc.Objects.reset(objects);
    doc.ObjectCount = objects;
    for (int i = 1; i <= objects; ++i) {
        CityObject &o = doc.Objects[i];
        o.text = QStringLiteral("Object number %1 on Садовая").arg(i);
        o.tag = QStringLiteral("Type %1").arg(i % 20 + 1);
        o.objx = float(1 + i % 6000);
        o.objy = float(1 + i / 6);
        o.hasIcon = true;
    }
}

double medianMs(int runs, const std::function<void()> &prepare, const std::function<void()> &work)
{
    QList<double> times;
    for (int r = 0; r < runs; ++r) {
        prepare();
        QElapsedTimer t;
        t.start();
        work();
        times << t.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    CityData doc;
    ScriptedPlatform platform;
    NoIcons icons;
    ObjectTypeRules types(doc, platform, &icons);
    const int runs = 7;

    out << "rename a type of 32,767 objects: "
        << medianMs(runs, [&] { fill(doc, MaxRecords); },
                    [&] { types.EditType(1, QStringLiteral("Renamed"), QStringLiteral("other.ico")); })
        << " ms\n";
    out << "refused type delete (last object holds it): "
        << medianMs(runs, [&] {
               fill(doc, MaxRecords);
               for (int i = 1; i < MaxRecords; ++i)
                   doc.Objects[i].tag = QStringLiteral("Type 2");
               doc.Objects[MaxRecords].tag = QStringLiteral("Type 1");
           },
                    [&] { types.DeleteType(1); })
        << " ms\n";
    fill(doc, MaxRecords);
    out << "title check on OK against 32,767 objects: "
        << medianMs(runs, [] {}, [&] {
               ObjectPropertyRules::checkTitle(doc, platform, QStringLiteral("A free title"), 1);
           })
        << " ms\n";

    Confirm dialog;
    ObjectEditor editor(doc, platform, icons);
    editor.setPropertiesEditor(&dialog);
    out << "create object 32,767 after 32,766: "
        << medianMs(runs, [&] {
               fill(doc, MaxRecords - 1);
               dialog.next = 0;
           },
                    [&] { editor.CreateObjectAt(QStringLiteral("Type 3"), 500, 500); })
        << " ms\n";

    doc.Objects[1].units.reset(MaxRecords);
    for (int u = 1; u <= MaxRecords; ++u)
        doc.Objects[1].units[u].u_title = QStringLiteral("Unit %1").arg(u);
    out << "UnitByTitle, first of 32,767 units: "
        << medianMs(runs, [] {}, [&] { UnitRules::UnitByTitle(doc, 1, QStringLiteral("unit 1")); }) << " ms\n";

    doc.ObjectTypes.reset(0);
    for (int t = 1; t <= 2000; ++t) {
        ObjectType type;
        type.ObjName = QStringLiteral("Type %1").arg(t);
        doc.ObjectTypes.append(type);
    }
    QWidget owner;
    ObjectMenus menus(doc, editor, &owner);
    out << "updateObjList with 2,000 types (both submenus): "
        << medianMs(runs, [] {}, [&] { menus.updateObjList(); }) << " ms\n";
    return 0;
}
