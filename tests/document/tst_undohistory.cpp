// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/citydata.h"
#include "document/datareader.h"
#include "document/datawriter.h"
#include "document/documentcommands.h"
#include "events/eventrules.h"
#include "objects/fakeicons.h"
#include "objects/fakepropertieseditor.h"
#include "objects/objecteditor.h"
#include "objects/objecttyperules.h"
#include "objects/unitrules.h"
#include "regions/regionrules.h"
#include "routes/routerules.h"
#include "streets/matrixrules.h"
#include "streets/streetbuilder.h"
#include "streets/streetrules.h"
#include "support/scriptedplatform.h"
#include "support/testcity.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace moravel;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A document with the real editing rules around it, as the windows hold
// them, and the fakes of the map's icons and the properties dialog.
struct Editor
{
    CityData doc;
    ScriptedPlatform platform;
    FakeIcons icons;
    FakePropertiesEditor properties;
    MatrixRules matrix{doc, platform};
    StreetRules streets{doc, platform};
    StreetBuilder builder{doc, platform};
    ObjectEditor objects{doc, platform, icons};
    ObjectTypeRules types{doc, platform, &icons};

    explicit Editor(const QString &file)
    {
        doc.AppFolder = QFileInfo(file).absolutePath();
        doc.DataFile = file;
        objects.setPropertiesEditor(&properties);
        doc.setHistoryLimits(100000, qint64(1) << 40);
    }

    // The file the real writer makes of the document now.
    QByteArray written(const QString &path)
    {
        const QString kept = doc.DataFile;
        doc.DataFile = path;
        doc.SaveData(false);
        doc.DataFile = kept;
        return fileBytes(path);
    }
};

enum Kind {
    AddDot, LinkDots, DeleteDot, WriteDot, BuildStreet, RenameStreet, StreetThickness, DeleteStreet, AddEvent,
    DeleteEvent, EditEvent, AddRegion, EditRegion, DeleteRegion, AddRoute, EditRoute, DeleteRoute, NewObject,
    MoveObject, DeleteObject, ObjectProperties, SaveUnit, RemoveUnit, NewType, EditType, DeleteType, KindCount
};

QList<int> liveObjects(const CityData &doc)
{
    QList<int> live;
    for (int i = 1; i <= doc.Objects.upper(); ++i)
        if (doc.Objects[i].hasIcon && !doc.Objects[i].text.trimmed().isEmpty())
            live << i;
    return live;
}

// One random edit of `kind`, chosen from `seed` and the document alone, so
// that the same seed on the same records makes the same change.
void edit(Editor &e, int kind, quint64 seed)
{
    QRandomGenerator rng(seed);
    CityData &doc = e.doc;
    auto pick = [&rng](int upper) { return upper < 1 ? 0 : 1 + int(rng.bounded(upper)); };
    auto coordinate = [&rng] { return float(rng.bounded(2000)); };
    const QString tag = QString::number(seed % 100000);
    switch (kind) {
    case AddDot:
        e.matrix.AddDot(coordinate(), coordinate());
        break;
    case LinkDots:
        e.matrix.LinkDots(pick(doc.Matrix.upper()), pick(doc.Matrix.upper()));
        break;
    case DeleteDot:
        if (doc.Matrix.upper() > 3)
            e.matrix.DeleteDot(pick(doc.Matrix.upper()));
        break;
    case WriteDot: {
        const int d = pick(doc.Matrix.upper());
        e.matrix.writeDot(d, {QString::number(pick(doc.Matrix.upper()))}, {QStringLiteral("p%1.jpg").arg(tag)});
        break;
    }
    case BuildStreet: {
        e.platform.queueInput(QStringLiteral("Street ") + tag);
        if (!e.builder.start())
            break;
        for (int k = 0; k < 3; ++k) {
            const int d = pick(doc.Matrix.upper());
            e.builder.StreetClick(doc.Matrix[d].dx, doc.Matrix[d].dy);
        }
        e.builder.finish();
        break;
    }
    case RenameStreet: {
        const int s = pick(doc.Streets.upper());
        e.platform.queueAnswer(Platform::Answer::Yes);
        e.streets.RenameStreet(doc.Streets[s].name, QStringLiteral("Renamed ") + tag);
        break;
    }
    case StreetThickness:
        e.streets.setThickness(pick(doc.Streets.upper()), QString::number(rng.bounded(6)));
        break;
    case DeleteStreet:
        if (e.streets.deleteStreet(pick(doc.Streets.upper())))
            doc.CommitChange(QStringLiteral("Delete Street"));
        break;
    case AddEvent: {
        CityEvent ev;
        ev.e_title = QStringLiteral("Event ") + tag;
        ev.e_date = 40000 + rng.bounded(1000);
        ev.e_place = QStringLiteral("Somewhere");
        EventRules::AddEvent(doc, ev, QDateTime(QDate(2026, 5, 1), QTime(12, 0)));
        break;
    }
    case DeleteEvent:
        EventRules::DeleteEventAt(doc, pick(EventRules::eventCount(doc)));
        break;
    case EditEvent:
        if (const int n = pick(EventRules::eventCount(doc))) {
            doc.Events[n].e_description = QStringLiteral("described ") + tag;
            doc.CommitChange(QStringLiteral("Change Event"));
        }
        break;
    case AddRegion: {
        Region r;
        r.rTitle = QStringLiteral("Region ") + tag;
        r.rColor = qint32(rng.bounded(0xffffff));
        r.rPoints.reset(3);
        for (int k = 1; k <= 3; ++k)
            r.rPoints[k] = {qint32(coordinate()), qint32(coordinate())};
        r.rVisible = true;
        if (RegionRules::AddRegion(doc, r))
            doc.CommitChange(QStringLiteral("New Region"));
        break;
    }
    case EditRegion:
        if (const int n = pick(doc.RegionCount)) {
            doc.Regions[n].rFillStyle = qint16(rng.bounded(8));
            doc.CommitChange(QStringLiteral("Change Region"));
        }
        break;
    case DeleteRegion:
        if (const int n = pick(doc.RegionCount)) {
            RegionRules::DeleteRegion(doc, n);
            doc.CommitChange(QStringLiteral("Delete Region"));
        }
        break;
    case AddRoute: {
        Route r;
        r.RouteTitle = QStringLiteral("Route ") + tag;
        r.RouteWidth = 3;
        r.Coordinates.reset(2 + int(rng.bounded(3)));
        for (int k = 1; k <= r.Coordinates.upper(); ++k)
            r.Coordinates[k] = {qint32(coordinate()), qint32(coordinate())};
        RouteRules::AddRoute(doc, r);
        break;
    }
    case EditRoute:
        if (const int n = pick(doc.RouteCount)) {
            doc.Routes[n].RouteDescription = QStringLiteral("edited ") + tag;
            doc.CommitChange(QStringLiteral("Change Route"));
        }
        break;
    case DeleteRoute:
        if (const int n = pick(doc.RouteCount)) {
            RouteRules::DeleteRoute(doc, doc.Routes[n].RouteTitle);
            doc.CommitChange(QStringLiteral("Delete Route"));
        }
        break;
    case NewObject:
        if (doc.ObjectTypes.upper() >= 1) {
            e.properties.answer = [tag](ObjectDraft &d) {
                d.title = QStringLiteral("Object ") + tag;
                return true;
            };
            e.objects.CreateObjectAt(doc.ObjectTypes[pick(doc.ObjectTypes.upper())].ObjName, coordinate(),
                                     coordinate());
        }
        break;
    case MoveObject: {
        const QList<int> live = liveObjects(doc);
        if (live.isEmpty())
            break;
        doc.ActiveObject = live.at(int(rng.bounded(int(live.size()))));
        e.objects.StartMoveObject();
        e.objects.MoveActiveObjectTo(coordinate(), coordinate());
        break;
    }
    case DeleteObject: {
        const QList<int> live = liveObjects(doc);
        if (live.isEmpty())
            break;
        doc.ActiveObject = live.at(int(rng.bounded(int(live.size()))));
        e.platform.queueAnswer(Platform::Answer::Yes);
        e.objects.DeleteActiveObject();
        break;
    }
    case ObjectProperties: {
        const QList<int> live = liveObjects(doc);
        if (live.isEmpty())
            break;
        e.properties.answer = [tag](ObjectDraft &d) {
            d.description = QStringLiteral("about ") + tag;
            d.special = !d.special;
            return true;
        };
        e.objects.ObjProperties(live.at(int(rng.bounded(int(live.size())))));
        break;
    }
    case SaveUnit: {
        const QList<int> live = liveObjects(doc);
        if (live.isEmpty())
            break;
        const int n = live.at(int(rng.bounded(int(live.size()))));
        const int u = rng.bounded(2) == 0 || doc.Objects[n].units.upper() == 0
                          ? UnitRules::AddUnit(doc, e.platform, n)
                          : pick(doc.Objects[n].units.upper());
        Unit unit;
        unit.u_title = QStringLiteral("Unit ") + tag;
        unit.u_tel = QString::number(rng.bounded(1000000));
        if (u)
            UnitRules::SaveUnit(doc, e.platform, n, u, unit);
        break;
    }
    case RemoveUnit: {
        for (int n : liveObjects(doc)) {
            if (doc.Objects[n].units.upper() == 0)
                continue;
            UnitRules::RemoveUnit(doc, n, pick(doc.Objects[n].units.upper()));
            doc.CommitChange(QStringLiteral("Delete Unit"));
            break;
        }
        break;
    }
    case NewType:
        e.types.NewType(QStringLiteral("Type ") + tag, QStringLiteral("t%1.gif").arg(tag));
        break;
    case EditType:
        if (const int t = pick(doc.ObjectTypes.upper()))
            e.types.EditType(t, doc.ObjectTypes[t].ObjName, QStringLiteral("e%1.gif").arg(tag));
        break;
    case DeleteType:
        // Refused while live objects are of the type: then it is no step.
        e.types.DeleteType(pick(doc.ObjectTypes.upper()));
        break;
    }
}

// Every kind in turn for the first edits, then any kind.
int kindOf(quint64 seed, int i)
{
    return i < KindCount ? i : int(seed % KindCount);
}

// A small city, written by the real writer so that it loads back exactly.
void writeSmallCity(const QString &path)
{
    Editor e(path);
    test::addType(e.doc, QStringLiteral("Bakery"), QStringLiteral("bakery.gif"));
    test::addType(e.doc, QStringLiteral("School"), QStringLiteral("school.gif"));
    for (int i = 1; i <= 4; ++i) {
        const int n = test::addObject(e.doc, i % 2 ? QStringLiteral("Bakery") : QStringLiteral("School"),
                                      QStringLiteral("Place %1").arg(i), 100.f * i, 50.f * i);
        e.doc.Objects[n].units.reset(1);
        e.doc.Objects[n].units[1].u_title = QStringLiteral("Office %1").arg(i);
    }
    e.doc.Matrix.reset(6);
    for (int d = 1; d <= 6; ++d) {
        e.doc.Matrix[d].dx = float(100 * d);
        e.doc.Matrix[d].dy = float(40 * (d % 3));
        e.doc.Matrix[d].r[0] = qint16(d % 6 + 1);
        e.doc.Matrix[d].r[1] = qint16((d + 4) % 6 + 1);
    }
    e.doc.Streets.reset(2);
    e.doc.Streets[1].name = QStringLiteral("Sadovaya");
    e.doc.Streets[1].dots.reset(3);
    for (int k = 1; k <= 3; ++k)
        e.doc.Streets[1].dots[k] = qint16(k);
    e.doc.Streets[2].name = QStringLiteral("Lesnaya");
    e.doc.Streets[2].dots.reset(3);
    for (int k = 1; k <= 3; ++k)
        e.doc.Streets[2].dots[k] = qint16(k + 3);
    e.doc.SaveData(false);
}

} // namespace

class TestUndoHistory : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_city;
    QByteArray m_cityBytes;

    std::unique_ptr<Editor> openCity()
    {
        auto e = std::make_unique<Editor>(m_city);
        const LoadResult r = e->doc.LoadData();
        if (!r.ok)
            qWarning() << r.description();
        return e;
    }

    // The document a model makes: the city read afresh and the edits of
    // `path` applied in order.
    QByteArray replayed(const QList<std::pair<int, quint64>> &path)
    {
        auto model = openCity();
        for (const auto &[kind, seed] : path)
            edit(*model, kind, seed);
        return model->written(m_dir.filePath(QStringLiteral("model.morv")));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_city = m_dir.filePath(QStringLiteral("city.morv"));
        writeSmallCity(m_city);
        m_cityBytes = fileBytes(m_city);
        // The city reads back to the very bytes it was written from.
        auto e = openCity();
        QCOMPARE(e->written(m_dir.filePath(QStringLiteral("again.morv"))), m_cityBytes);
        QVERIFY(m_cityBytes.contains("Sadovaya"));
    }

    void undoAllRedoAll_data()
    {
        QTest::addColumn<quint64>("seed");
        QTest::newRow("seed 20270103") << quint64(20270103);
        QTest::newRow("seed 7") << quint64(7);
        QTest::newRow("seed 424242") << quint64(424242);
    }

    // Undoing every edit writes the file as it was; redoing them writes the
    // file the edits made.
    void undoAllRedoAll()
    {
        QFETCH(quint64, seed);
        auto e = openCity();
        const QString out = m_dir.filePath(QStringLiteral("out.morv"));
        QCOMPARE(e->written(out), m_cityBytes);

        QRandomGenerator rng(seed);
        QList<int> stepsOfKind(KindCount, 0);
        int edits = 0;
        for (int i = 0; i < 400; ++i) {
            const quint64 s = rng.generate64();
            const int kind = kindOf(s, i);
            const int before = e->doc.history().count();
            edit(*e, kind, s);
            const int made = e->doc.history().count() - before;
            QVERIFY2(made == 0 || made == 1, qPrintable(QStringLiteral("kind %1 made %2 steps").arg(kind).arg(made)));
            stepsOfKind[kind] += made;
            edits += made;
        }
        for (int k = 0; k < KindCount; ++k)
            QVERIFY2(stepsOfKind[k] > 0, qPrintable(QStringLiteral("no step of kind %1").arg(k)));
        QVERIFY(edits >= 200);
        QCOMPARE(e->doc.history().count(), edits);
        const QByteArray edited = e->written(out);
        QVERIFY(edited != m_cityBytes);

        while (e->doc.Undo()) {
        }
        QCOMPARE(e->doc.history().position(), 0);
        QCOMPARE(e->written(out), m_cityBytes);
        // Undoing is a change like any other: the save prompt knows of it.
        QVERIFY(!e->doc.Saved);
        QVERIFY(e->doc.saveEnabled());

        while (e->doc.Redo()) {
        }
        QCOMPARE(e->doc.history().position(), edits);
        QCOMPARE(e->written(out), edited);
    }

    void randomWalkAgreesWithReplay_data()
    {
        QTest::addColumn<quint64>("seed");
        QTest::newRow("seed 99") << quint64(99);
        QTest::newRow("seed 31337") << quint64(31337);
    }

    // Undo, redo and new edits in any order: the document is always what
    // replaying the edits still done from the start makes.
    void randomWalkAgreesWithReplay()
    {
        QFETCH(quint64, seed);
        auto e = openCity();
        const QString out = m_dir.filePath(QStringLiteral("walk.morv"));
        QRandomGenerator rng(seed);
        QList<std::pair<int, quint64>> path;  // the edits of every step, oldest first
        for (int i = 0; i < 250; ++i) {
            const quint32 roll = rng.bounded(10);
            if (roll < 3) {
                const int at = e->doc.history().position();
                QCOMPARE(e->doc.Undo(), at > 0);
            } else if (roll < 5) {
                e->doc.Redo();
            } else {
                const quint64 s = rng.generate64();
                const int kind = kindOf(s, i);
                const int position = e->doc.history().position();
                edit(*e, kind, s);
                if (e->doc.history().position() != position) {
                    path.resize(position);
                    path.append({kind, s});
                }
            }
            QCOMPARE(e->doc.history().count(), path.size());
            const QList<std::pair<int, quint64>> done = path.first(e->doc.history().position());
            QCOMPARE(e->written(out), replayed(done));
        }
    }

    // The 101st step drops the first: undoing everything then goes back to
    // the state after the first step.
    void stepLimitDropsOldest()
    {
        auto e = openCity();
        e->doc.setHistoryLimits(UndoHistory::kMaxSteps, UndoHistory::kMaxBytes);
        QCOMPARE(UndoHistory::kMaxSteps, 100);
        QByteArray afterFirst;
        for (int i = 1; i <= 101; ++i) {
            CityEvent ev;
            ev.e_title = QStringLiteral("Event %1").arg(i);
            ev.e_date = 40000 + i;
            QVERIFY(EventRules::AddEvent(e->doc, ev, QDateTime::currentDateTime()).isEmpty());
            if (i == 1)
                afterFirst = e->written(m_dir.filePath(QStringLiteral("first.morv")));
        }
        QCOMPARE(e->doc.history().count(), 100);
        QCOMPARE(e->doc.history().name(1), QStringLiteral("Add Event \"Event 2\""));
        QCOMPARE(e->doc.history().undoName(), QStringLiteral("Add Event \"Event 101\""));
        int undone = 0;
        while (e->doc.Undo())
            ++undone;
        QCOMPARE(undone, 100);
        QCOMPARE(e->written(m_dir.filePath(QStringLiteral("limit.morv"))), afterFirst);
    }

    // A step over the memory bound still is one step, but the older ones go;
    // steps that leave the big arrays alone cost little.
    void memoryLimitDropsOlderSteps()
    {
        auto e = openCity();
        // Many dots make the matrix the big array of this city.
        for (int i = 0; i < 2000; ++i) {
            MatrixDot dot;
            dot.dx = float(i);  // apart, so that renumbering changes every block
            e->doc.Matrix.append(dot);
        }
        e->doc.CommitChange(QStringLiteral("Many Dots"));
        const qint64 matrixBytes = e->doc.Matrix.storageBytes();
        QVERIFY(e->doc.history().bytes() >= matrixBytes);

        // An event step holds no copy of the matrix.
        const qint64 beforeEvent = e->doc.history().bytes();
        CityEvent ev;
        ev.e_title = QStringLiteral("Small");
        EventRules::AddEvent(e->doc, ev, QDateTime::currentDateTime());
        QVERIFY(e->doc.history().bytes() - beforeEvent < matrixBytes / 10);
        QCOMPARE(e->doc.history().count(), 2);

        // A dot added at the end holds the matrix's last block, not all of it.
        const qint64 beforeDot = e->doc.history().bytes();
        e->matrix.AddDot(5, 5);
        const qint64 dotBlock = qint64(OneBased<MatrixDot>::kBlock) * qint64(sizeof(MatrixDot));
        QVERIFY(matrixBytes >= 6 * dotBlock);
        QVERIFY(e->doc.history().bytes() - beforeDot < 3 * dotBlock);
        QCOMPARE(e->doc.history().count(), 3);

        // A bound below one step that changes every dot: such a step stays
        // alone.
        e->doc.setHistoryLimits(UndoHistory::kMaxSteps, matrixBytes);
        QCOMPARE(e->doc.history().count(), 2);  // the many dots were over it
        const OneBased<MatrixDot> unshifted = e->doc.Matrix;
        for (int d = 1; d <= e->doc.Matrix.upper(); ++d)
            e->doc.Matrix[d].dy += 1;
        e->doc.CommitChange(QStringLiteral("Shift Dots"));
        QCOMPARE(e->doc.history().count(), 1);
        QVERIFY(e->doc.history().bytes() >= matrixBytes);
        QCOMPARE(e->doc.history().name(1), QStringLiteral("Shift Dots"));
        QVERIFY(e->doc.Undo());
        QVERIFY(e->doc.Matrix == unshifted);
        QVERIFY(!e->doc.Undo());
        QCOMPARE(e->doc.EventCount, 1);  // the dropped steps stay done

        // Deleting the first dot renumbers every other one, yet the step
        // holds only what the deletion took away, far below the bound.
        QVERIFY(e->matrix.DeleteDot(1).done);
        QCOMPARE(e->doc.history().count(), 1);
        QCOMPARE(e->doc.history().name(1), QStringLiteral("Delete Dot 1"));
        QVERIFY2(e->doc.history().bytes() < dotBlock, qPrintable(QString::number(e->doc.history().bytes())));
        QCOMPARE(e->doc.Matrix.upper(), unshifted.upper() - 1);
        QVERIFY(e->doc.Undo());
        QVERIFY(e->doc.Matrix == unshifted);
    }

    // Moving one object of many holds the block of records it is in, before
    // and after, even when the edit read every object through a writable
    // reference; so a history of such steps on a large city stays small.
    void objectStepHoldsItsBlock_data()
    {
        QTest::addColumn<int>("object");
        const int b = OneBased<CityObject>::kBlock;
        QTest::newRow("first") << 1;
        QTest::newRow("first of a block") << 2 * b;
        QTest::newRow("last") << 4 * b;
    }

    void objectStepHoldsItsBlock()
    {
        QFETCH(int, object);
        auto e = openCity();
        const int b = OneBased<CityObject>::kBlock;
        for (int i = e->doc.ObjectCount + 1; i <= 4 * b; ++i)
            test::addObject(e->doc, QStringLiteral("Bakery"), QStringLiteral("Many %1").arg(i), float(i % 700),
                            float(i % 500));
        e->doc.CommitChange(QStringLiteral("Many Objects"));
        const qint64 block = qint64(b) * qint64(sizeof(CityObject));
        QVERIFY(e->doc.Objects.storageBytes() >= 4 * block);

        qint64 titles = 0;
        for (int i = 1; i <= e->doc.Objects.upper(); ++i)
            titles += e->doc.Objects[i].text.size();  // detaches, changes nothing
        QVERIFY(titles > 0);
        const float start = e->doc.Objects[object].objx;
        const qint64 before = e->doc.history().bytes();
        e->doc.ActiveObject = object;
        e->objects.StartMoveObject();
        e->objects.MoveActiveObjectTo(12.f, 34.f);
        QCOMPARE(e->doc.history().undoName(), QStringLiteral("Move Object \"%1\"").arg(e->doc.Objects[object].text));
        const qint64 step = e->doc.history().bytes() - before;
        QVERIFY2(step >= 2 * block && step < 3 * block, qPrintable(QString::number(step)));

        // The next step compares and holds no more for the blocks read.
        const float moved = e->doc.Objects[object].objx;
        QVERIFY(moved != start);
        const qint64 beforeSecond = e->doc.history().bytes();
        e->objects.StartMoveObject();
        e->objects.MoveActiveObjectTo(56.f, 78.f);
        const qint64 second = e->doc.history().bytes() - beforeSecond;
        QVERIFY2(second >= 2 * block && second < 3 * block, qPrintable(QString::number(second)));

        QVERIFY(e->doc.Undo());
        QVERIFY(e->doc.Undo());
        QCOMPARE(e->doc.Objects[object].objx, start);
        QVERIFY(e->doc.Redo());
        QCOMPARE(e->doc.Objects[object].objx, moved);
    }

    // Deleting a dot renumbers the dots after it in every slot and street;
    // undo and redo over it and the edits around it give back each state
    // exactly, wherever the dot was and whatever held it.
    void dotDeletionUndoneAndRedone_data()
    {
        QTest::addColumn<int>("dot");
        QTest::addColumn<bool>("onlyStreet");  // the only street runs from the dot to one other
        QTest::addColumn<int>("streetsRemoved");
        QTest::newRow("first dot, a street's end") << 1 << false << 0;
        QTest::newRow("a street passes through it") << 2 << false << 0;
        QTest::newRow("middle dot with links") << 4 << false << 0;
        QTest::newRow("linked to nothing, in no street") << 7 << false << 0;
        QTest::newRow("the end of a two-dot street") << 9 << false << 1;
        QTest::newRow("last dot, twice in a street") << 10 << false << 1;
        QTest::newRow("the only street goes") << 5 << true << 1;
        QTest::newRow("the only street goes, last dot") << 10 << true << 1;
    }

    void dotDeletionUndoneAndRedone()
    {
        QFETCH(int, dot);
        QFETCH(bool, onlyStreet);
        QFETCH(int, streetsRemoved);
        auto e = openCity();
        CityData &doc = e->doc;
        // Dots 7..10 after the city's six: 7 alone; 8 linked to 1 and 6;
        // streets of two entries through 9 and 10, which go with them.
        for (int d = 7; d <= 10; ++d)
            QCOMPARE(e->matrix.AddDot(30.f * d, 70.f), d);
        QVERIFY(e->matrix.LinkDots(8, 1));
        QVERIFY(e->matrix.LinkDots(8, 6));
        QVERIFY(e->matrix.LinkDots(9, 10));
        auto street = [](const QString &name, std::initializer_list<int> dots) {
            Street s;
            s.name = name;
            s.thickness = 2;
            s.dots.reset(int(dots.size()));
            int k = 0;
            for (const int d : dots)
                s.dots[++k] = qint16(d);
            return s;
        };
        if (onlyStreet) {
            doc.Streets.reset(0);
            doc.Streets.append(street(QStringLiteral("Only"), {dot, dot == 10 ? 3 : 10}));
        } else {
            doc.Streets.append(street(QStringLiteral("Short"), {9, 3}));
            doc.Streets.append(street(QStringLiteral("Loop"), {10, 0, 10}));
            doc.Streets.append(street(QStringLiteral("Through"), {3, 2, 8, 10, 4, 7}));
        }
        doc.CommitChange(QStringLiteral("Fixture"));

        QList<CityRecords> states{doc.records()};
        const QString out = m_dir.filePath(QStringLiteral("dots.morv"));
        const QByteArray startFile = e->written(out);
        const int streets = doc.Streets.upper();
        const MatrixRules::Deleted deleted = e->matrix.DeleteDot(dot);
        QVERIFY(deleted.done);
        QCOMPARE(deleted.streetsRemoved, streetsRemoved);
        QCOMPARE(doc.Matrix.upper(), 9);
        QCOMPARE(doc.Streets.upper(), qMax(1, streets - streetsRemoved));
        for (int d = 1; d <= doc.Matrix.upper(); ++d)
            for (const qint16 r : doc.Matrix[d].r)
                QVERIFY(r <= doc.Matrix.upper());
        states << doc.records();

        // Other edits after it, a second deletion among them.
        QVERIFY(e->matrix.AddDot(5, 5) > 0);
        states << doc.records();
        QVERIFY(e->matrix.LinkDots(1, doc.Matrix.upper()));
        states << doc.records();
        QVERIFY(e->matrix.writeDot(2, {QStringLiteral("3")}, {QStringLiteral("photo.jpg")}));
        states << doc.records();
        QVERIFY(e->matrix.DeleteDot(dot == 1 ? 2 : 1).done);
        states << doc.records();
        QVERIFY(e->streets.setThickness(1, QStringLiteral("4")) >= 0);
        doc.CommitChange(QStringLiteral("Thickness"));
        if (doc.records() != states.constLast())
            states << doc.records();
        const QByteArray endFile = e->written(out);

        // Every state from any other: back to the start, forth to the end,
        // and jumps across both deletions.
        const int start = doc.history().position() - int(states.size()) + 1;
        const int n = int(states.size());
        for (const int to : {0, n - 1, 1, 0, 2, n - 1, 3, 1, 4, 0, n - 2, 1}) {
            if (doc.history().position() != start + to)
                QVERIFY(doc.goToStep(start + to));
            QVERIFY2(doc.records() == states.at(to), qPrintable(QStringLiteral("state %1").arg(to)));
        }
        while (doc.history().position() > start)
            QVERIFY(doc.Undo());
        QCOMPARE(e->written(out), startFile);
        while (doc.Redo()) {
        }
        QCOMPARE(e->written(out), endFile);
        QVERIFY(doc.records() == states.constLast());

        // A new edit after undoing the deletion drops it; the deletion done
        // again from there agrees with the first time.
        while (doc.history().position() > start)
            QVERIFY(doc.Undo());
        QVERIFY(e->matrix.DeleteDot(dot).done);
        QVERIFY(doc.records() == states.at(1));
        QVERIFY(!doc.history().canRedo());
        QVERIFY(doc.Undo());
        QVERIFY(doc.records() == states.at(0));
    }

    // A change to the matrix or the streets not yet committed when a dot is
    // deleted goes into the deletion's step, as into any step: undo gives
    // back the records recorded before both, and the steps before stay exact.
    void dotDeletionAfterAnUncommittedChange_data()
    {
        QTest::addColumn<bool>("streets");
        QTest::newRow("a dot moved") << false;
        QTest::newRow("a street renamed") << true;
    }

    void dotDeletionAfterAnUncommittedChange()
    {
        QFETCH(bool, streets);
        auto e = openCity();
        CityData &doc = e->doc;
        const CityRecords opened = doc.records();
        QVERIFY(e->matrix.AddDot(1, 2) > 0);
        const CityRecords recorded = doc.records();
        if (streets)
            doc.Streets[1].name = QStringLiteral("Uncommitted");
        else
            doc.Matrix[1].dx += 5;
        QVERIFY(e->matrix.DeleteDot(2).done);
        QCOMPARE(doc.history().count(), 2);
        const CityRecords deleted = doc.records();
        QVERIFY(doc.Undo());
        QVERIFY(doc.records() == recorded);
        QVERIFY(doc.Undo());
        QVERIFY(doc.records() == opened);
        QVERIFY(doc.Redo());
        QVERIFY(doc.Redo());
        QVERIFY(doc.records() == deleted);
    }

    // An edit that reads every record but writes a few leaves the rest
    // shared with the history's copy: the document holds no block of its
    // own beyond what the step holds, and the step is small.
    void editsCopyOnlyWhatTheyChange_data()
    {
        QTest::addColumn<int>("edit");
        QTest::newRow("delete the last dot") << 0;
        QTest::newRow("rename the last street") << 1;
        QTest::newRow("rename a type of few objects") << 2;
        QTest::newRow("delete a type of no objects") << 3;
    }

    void editsCopyOnlyWhatTheyChange()
    {
        QFETCH(int, edit);
        auto e = openCity();
        const int dots = 4 * OneBased<MatrixDot>::kBlock;
        for (int d = e->doc.Matrix.upper() + 1; d <= dots; ++d) {
            MatrixDot dot;
            dot.dx = float(d);
            dot.r[0] = qint16(d - 1);  // linked to the dot before
            e->doc.Matrix.append(dot);
        }
        const int streets = 4 * OneBased<Street>::kBlock;
        for (int s = e->doc.Streets.upper() + 1; s <= streets; ++s) {
            Street street;
            street.name = QStringLiteral("Street %1").arg(s);
            street.dots.reset(2);
            street.dots[1] = qint16(s % 100 + 1);
            street.dots[2] = qint16(s % 100 + 2);
            e->doc.Streets.append(street);
        }
        const int objects = 4 * OneBased<CityObject>::kBlock;
        for (int i = e->doc.ObjectCount + 1; i <= objects; ++i)
            test::addObject(e->doc, QStringLiteral("School"), QStringLiteral("Many %1").arg(i), 10.f, 10.f);
        test::addType(e->doc, QStringLiteral("Unused"), QStringLiteral("unused.gif"));
        e->doc.CommitChange(QStringLiteral("Many Records"));
        const qint64 before = e->doc.history().bytes();
        const int count = e->doc.history().count();

        switch (edit) {
        case 0: QVERIFY(e->matrix.DeleteDot(dots).done); break;
        case 1:
            e->platform.queueAnswer(Platform::Answer::Yes);
            QVERIFY(e->streets.RenameStreet(QStringLiteral("Street %1").arg(streets), QStringLiteral("Renamed")));
            break;
        case 2: e->types.EditType(1, QStringLiteral("Bakeries"), QStringLiteral("bakery.gif")); break;
        case 3: QVERIFY(e->types.DeleteType(e->doc.ObjectTypes.upper())); break;
        }
        QCOMPARE(e->doc.history().count(), count + 1);
        const CityRecords &kept = e->doc.history().current();
        QCOMPARE(e->doc.Matrix.bytesNotSharedWith(kept.Matrix), qint64(0));
        QCOMPARE(e->doc.Streets.bytesNotSharedWith(kept.Streets), qint64(0));
        QCOMPARE(e->doc.Objects.bytesNotSharedWith(kept.Objects), qint64(0));
        const qint64 block = qint64(OneBased<CityObject>::kBlock) * qint64(sizeof(CityObject));
        QVERIFY2(e->doc.history().bytes() - before < 3 * block,
                 qPrintable(QString::number(e->doc.history().bytes() - before)));
    }

    void historyStartsEmptyAfterEveryLoad()
    {
        auto e = openCity();
        QVERIFY(!e->doc.history().canUndo());
        e->matrix.AddDot(10, 10);
        QVERIFY(e->doc.history().canUndo());
        // Saving keeps the steps.
        e->doc.SaveData(false);
        QVERIFY(e->doc.history().canUndo());
        QVERIFY(e->doc.Undo());
        QVERIFY(e->doc.history().canRedo());
        e->doc.LoadData();
        QVERIFY(!e->doc.history().canUndo());
        QVERIFY(!e->doc.history().canRedo());
        QCOMPARE(e->doc.history().count(), 0);
        // A load that stops part way leaves an empty history too.
        const QString broken = m_dir.filePath(QStringLiteral("broken.morv"));
        QVERIFY(test::put(broken, test::broken("Broken")));
        e->matrix.AddDot(10, 10);
        e->doc.DataFile = broken;
        QVERIFY(!e->doc.LoadData().ok);
        QCOMPARE(e->doc.history().count(), 0);
    }

    // What is not a record never makes a step: a commit without a change,
    // or a view option.
    void noStepWithoutARecordChange()
    {
        auto e = openCity();
        e->doc.CommitChange(QStringLiteral("Nothing"));
        e->doc.MapType = 2;
        e->doc.IconStretch = 2.0;
        e->doc.BackColor = 0x123456;
        e->doc.CommitChange(QStringLiteral("View"));
        // A record read through a writable reference detaches it but is no
        // change.
        e->doc.Objects[1].text = e->doc.Objects[1].text + QString();
        e->doc.CommitChange();
        QCOMPARE(e->doc.history().count(), 0);
    }

    void stepNames_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("add dot") << int(AddDot) << "Add Dot %3";
        QTest::newRow("delete dot") << int(DeleteDot) << "Delete Dot %1";
        QTest::newRow("new street") << int(BuildStreet) << "New Street \"Street %2\"";
        QTest::newRow("rename street") << int(RenameStreet) << "Rename Street \"Renamed %2\"";
        QTest::newRow("add event") << int(AddEvent) << "Add Event \"Event %2\"";
        QTest::newRow("new object") << int(NewObject) << "New Object \"Object %2\"";
        QTest::newRow("new type") << int(NewType) << "New Type \"Type %2\"";
        QTest::newRow("add route") << int(AddRoute) << "New Route \"Route %2\"";
    }

    // The step is named after what the operation did, as the menu shows it.
    void stepNames()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        auto e = openCity();
        const quint64 seed = 1234567;
        // DeleteDot's first pick is the dot it names.
        const int dot = 1 + int(QRandomGenerator(seed).bounded(e->doc.Matrix.upper()));
        edit(*e, kind, seed);
        QCOMPARE(e->doc.history().count(), 1);
        name.replace(QStringLiteral("%1"), QString::number(dot));
        name.replace(QStringLiteral("%2"), QString::number(seed % 100000));
        name.replace(QStringLiteral("%3"), QString::number(e->doc.Matrix.upper()));
        QCOMPARE(e->doc.history().undoName(), name);
    }

    void namedOperations_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::function<void(Editor &)>>("operation");
        QTest::newRow("delete object") << "Delete Object \"Place 3\"" << std::function<void(Editor &)>([](Editor &e) {
            e.doc.ActiveObject = 3;
            e.platform.queueAnswer(Platform::Answer::Yes);
            e.objects.DeleteActiveObject();
        });
        QTest::newRow("move object") << "Move Object \"Place 2\"" << std::function<void(Editor &)>([](Editor &e) {
            e.doc.ActiveObject = 2;
            e.objects.StartMoveObject();
            e.objects.MoveActiveObjectTo(5, 5);
        });
        QTest::newRow("delete event") << "Delete Event \"Fair\"" << std::function<void(Editor &)>([](Editor &e) {
            CityEvent ev;
            ev.e_title = QStringLiteral("Fair");
            EventRules::AddEvent(e.doc, ev, QDateTime::currentDateTime());
            EventRules::DeleteEvent(e.doc, QStringLiteral("Fair"));
        });
        QTest::newRow("delete type") << "Delete Type \"Spare\"" << std::function<void(Editor &)>([](Editor &e) {
            e.types.NewType(QStringLiteral("Spare"), QStringLiteral("spare.gif"));
            e.types.DeleteType(e.doc.ObjectTypes.upper());
        });
        QTest::newRow("thickness") << "Street Thickness \"Sadovaya\"" << std::function<void(Editor &)>([](Editor &e) {
            e.streets.setThickness(1, QStringLiteral("4"));
        });
    }

    void namedOperations()
    {
        QFETCH(QString, name);
        QFETCH(std::function<void(Editor &)>, operation);
        auto e = openCity();
        operation(*e);
        QCOMPARE(e->doc.history().undoName(), name);
    }

    // With Auto Save on, undoing a deletion writes the file as it was before
    // it: the object is back with its units.
    void autoSaveWritesTheUndo()
    {
        const QString file = m_dir.filePath(QStringLiteral("auto.morv"));
        QVERIFY(test::put(file, m_cityBytes));
        Editor e(file);
        QVERIFY(e.doc.LoadData().ok);
        e.doc.AutoSave = true;
        e.doc.SaveData(false);  // the file as it is with Auto Save on
        const QByteArray before = fileBytes(file);
        QVERIFY(before.contains("Place 2"));
        e.doc.ActiveObject = 2;
        e.platform.queueAnswer(Platform::Answer::Yes);
        e.objects.DeleteActiveObject();
        QVERIFY(!fileBytes(file).contains("Place 2"));
        QVERIFY(e.doc.Undo());
        QCOMPARE(fileBytes(file), before);
        QCOMPARE(e.doc.Objects[2].text, QStringLiteral("Place 2"));
        QCOMPARE(e.doc.Objects[2].units[1].u_title, QStringLiteral("Office 2"));
        QVERIFY(e.doc.Redo());
        QVERIFY(!fileBytes(file).contains("Place 2"));
    }

    // Which types and regions are shown is a choice of the view: a step
    // undone or redone leaves it as the user has it.
    void shownTypesAndRegionsStayAsTheyAre()
    {
        auto e = openCity();
        Region r;
        r.rTitle = QStringLiteral("Market");
        r.rVisible = true;
        r.rPoints.reset(1);
        QVERIFY(RegionRules::AddRegion(e->doc, r));
        e->doc.CommitChange(QStringLiteral("New Region"));
        e->matrix.AddDot(1, 1);
        // Hidden by their check boxes, which commit nothing.
        e->doc.ObjectTypes[1].ObjVisible = false;
        e->doc.Regions[1].rVisible = false;
        QVERIFY(e->doc.Undo());
        QCOMPARE(e->doc.ObjectTypes[1].ObjVisible, false);
        QCOMPARE(e->doc.Regions[1].rVisible, false);
        QCOMPARE(e->doc.history().undoName(), QStringLiteral("New Region"));
        QVERIFY(e->doc.Redo());
        QCOMPARE(e->doc.ObjectTypes[1].ObjVisible, false);
        QCOMPARE(e->doc.Regions[1].rVisible, false);
        // Undoing the region's step takes the region away, whatever it showed.
        QVERIFY(e->doc.Undo());
        QVERIFY(e->doc.Undo());
        QCOMPARE(e->doc.RegionCount, 0);
        QCOMPARE(e->doc.ObjectTypes[1].ObjVisible, false);
    }

    // A document only partly read still undoes; its file is never written
    // over without the question the damaged file always gets.
    void partlyReadDocumentUndoesButAsksBeforeWriting()
    {
        QTemporaryDir folder;
        Editor e(folder.filePath(QStringLiteral("default.morv")));
        const QByteArray damaged = test::broken("Damaged", {"p_autosave=1"});
        QVERIFY(test::put(e.doc.defaultDataFile(), damaged));
        DocumentCommands commands(e.doc, e.platform);
        e.platform.queueAnswer(Platform::Answer::Ok);  // the failure
        e.platform.queueAnswer(Platform::Answer::No);  // no restore
        QVERIFY(!commands.load().ok);
        QVERIFY(commands.holdsPartialFile());
        QVERIFY(!e.doc.history().canUndo());

        e.matrix.AddDot(10, 10);
        e.matrix.AddDot(20, 20);
        QVERIFY(e.doc.Undo());
        QCOMPARE(e.doc.history().redoName(), QStringLiteral("Add Dot %1").arg(e.doc.Matrix.upper() + 1));
        QCOMPARE(test::get(e.doc.defaultDataFile()), damaged);

        // Closing asks to save; yes asks before replacing the damaged file,
        // and no to that leaves it (the Save As that follows is cancelled).
        e.platform.clear();
        e.platform.queueAnswer(Platform::Answer::Yes);
        e.platform.queueAnswer(Platform::Answer::No);
        QVERIFY(!commands.closePrompt());
        QVERIFY(e.platform.messages().value(1).contains(QStringLiteral("could not be read completely")));
        QCOMPARE(test::get(e.doc.defaultDataFile()), damaged);
    }

    // Deleting a dot that streets run through renumbers them; undoing it
    // gives back the whole streets.
    void deleteDotUndoneRestoresStreets()
    {
        auto e = openCity();
        const CityRecords before = e->doc.records();
        const MatrixRules::Deleted d = e->matrix.DeleteDot(2);
        QVERIFY(d.streetsChanged);
        QCOMPARE(e->doc.history().undoName(), QStringLiteral("Delete Dot 2"));
        QVERIFY(e->doc.Undo());
        QVERIFY(e->doc.records() == before);
        QCOMPARE(e->doc.Streets[1].dots.upper(), 3);
    }
};

QTEST_GUILESS_MAIN(TestUndoHistory)
#include "tst_undohistory.moc"
