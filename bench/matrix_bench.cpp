// SPDX-License-Identifier: GPL-3.0-or-later
// Node matrix costs on the large city (32,767 dots in a grid linked both
// ways, 5,000 streets) on a 6000 x 6000 map, against one plain copy of the
// base picture in the same run: deleting dot 1 with every later dot
// renumbered (its rebuild of the map apart), one step of the linking chain
// with the click's marks at every dot, a pointer move over the markers, and
// a 1600 x 1000 paint with the markers shown.
//   cmake --build build --target bench-matrix && QT_QPA_PLATFORM=offscreen build/bench/bench-matrix
#include "benchcity.h"
#include "benchgoals.h"

#include "document/citydata.h"
#include "mapview/mapview.h"
#include "platform/shell.h"
#include "streets/matrixui.h"
#include "streets/networkqueries.h"
#include "support/scriptedplatform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

using namespace moravel;

namespace {

constexpr int kMapSide = 6000;

// The menus of a main window, and nothing else of it.
class BenchShell : public Shell
{
public:
    QWidget *window() override { return &m_window; }
    QMenu *menu(MenuPlace place) override
    {
        auto &m = m_menus[place];
        if (!m)
            m = std::make_unique<QMenu>();
        return m.get();
    }
    void addMenuAction(MenuPlace place, QAction *action) override { menu(place)->addAction(action); }
    void addMenu(QMenu *) override {}
    void setCentralView(QWidget *) override {}
    void addStatusWidget(QWidget *) override {}
    void setStatusText(const QString &) override {}
    void setCaption(const QString &) override {}
    void addToolWindow(ViewOptions::Tool, ToolWindow &, std::function<void()>) override {}

private:
    QWidget m_window;
    std::map<MenuPlace, std::unique_ptr<QMenu>> m_menus;
};

void send(MapView &view, QEvent::Type type, QPoint at, Qt::MouseButton button)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), view.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
}

// Matrix and streets as the city has them, each array and dots list owning
// its memory, so that a timed edit copies nothing.
void restore(CityData &doc, const OneBased<MatrixDot> &matrix, const OneBased<Street> &streets)
{
    doc.Matrix = matrix;
    doc.Streets = streets;
    doc.Matrix[1].dx += 0;
    for (int s = 1; s <= doc.Streets.upper(); ++s)
        if (doc.Streets[s].dots.upper() >= 1)
            doc.Streets[s].dots[1] += 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    BenchCity::Shape shape = BenchCity::large();
    shape.plan.width = kMapSide;
    shape.plan.height = kMapSide;
    const BenchCity city(shape);
    QTemporaryDir dir;
    const QString problem = city.error().isEmpty() ? city.writeIcons(dir.path()) : city.error();
    if (!problem.isEmpty()) {
        std::printf("cannot build the city: %s\n", qPrintable(problem));
        return 1;
    }

    CityData doc;
    city.fill(doc);
    doc.AppFolder = dir.path();
    doc.AutoSave = false;
    ScriptedPlatform platform;
    MapView view(doc, platform);
    view.resize(1600, 1000);
    view.show();  // updates of a shown view are really scheduled
    MapScene &scene = view.scene();
    scene.canvas().setPicture(city.mapPicture());
    doc.MapType = 1;  // a prepared map: the picture is the base layer
    scene.canvas().clear();
    view.rebuildIcons();
    scene.reDraw();

    BenchShell shell;
    MatrixUi ui(doc, platform, view);
    ui.attach(shell);
    ui.mnMatrixShow()->trigger();
    const OneBased<MatrixDot> matrix = doc.Matrix;
    const OneBased<Street> streets = doc.Streets;
    int links = 0;
    for (int i = 1; i <= matrix.upper(); ++i)
        for (qint16 r : matrix[i].r)
            links += r != 0;

    const double copy = plainCopyMs(scene.canvas().picture(), 9);

    // DeleteDot(1): the rules and the markers, which is all it does besides
    // the rebuild; the whole command with its rebuild for comparison.
    QList<double> deletes, deleteRules, deleteMarkers, wholeDeletes;
    for (int run = 0; run < 9; ++run) {
        restore(doc, matrix, streets);
        ui.markers().rebuild();
        QElapsedTimer timer;
        timer.start();
        const MatrixRules::Deleted deleted = ui.rules().DeleteDot(1);
        const qint64 rulesNs = timer.nsecsElapsed();
        ui.markers().rebuild();
        const qint64 allNs = timer.nsecsElapsed();
        if (!deleted.done || doc.Matrix.upper() != matrix.upper() - 1) {
            std::printf("DeleteDot(1) did not delete\n");
            return 1;
        }
        deleteRules.append(rulesNs / 1e6);
        deleteMarkers.append((allNs - rulesNs) / 1e6);
        deletes.append(allNs / 1e6);
    }
    wholeDeletes << timesMs(3, [&] { ui.DeleteDot(1); }, [&] {
        restore(doc, matrix, streets);
        ui.markers().rebuild();
    });
    restore(doc, matrix, streets);
    ui.markers().rebuild();
    scene.reDraw();

    // The chain: a right click starts it, then each left click on a dot two
    // columns on links the two (they are not neighbours, so each step is a
    // new link) and marks every dot.
    view.Enlarge(3000, 3000);
    const QPoint origin = view.viewport().offset();
    const auto inView = [&](int n) {
        return view.viewport().toViewport(QPointF(doc.Matrix[n].dx, doc.Matrix[n].dy)).toPoint();
    };
    int start = NetworkQueries::NearestDot(doc, 2300, 3000);
    QList<int> path{start};
    for (int step = 0; step < 15; ++step) {
        const MatrixDot &from = doc.Matrix[path.last()];
        path.append(NetworkQueries::NearestDot(doc, from.dx + 66, from.dy));
    }
    send(view, QEvent::MouseButtonPress, inView(path.first()), Qt::RightButton);
    send(view, QEvent::MouseButtonRelease, inView(path.first()), Qt::RightButton);
    QList<double> chain;
    int linked = 0;
    for (int k = 1; k < path.size(); ++k) {
        doc.Saved = true;
        QElapsedTimer timer;
        timer.start();
        send(view, QEvent::MouseButtonPress, inView(path[k]), Qt::LeftButton);
        send(view, QEvent::MouseButtonRelease, inView(path[k]), Qt::LeftButton);
        chain.append(timer.nsecsElapsed() / 1e6);
        linked += NetworkQueries::AreLinked(doc, path[k - 1], path[k]) && !doc.Saved;
    }
    if (ui.linkSource() != path.last() || linked != path.size() - 1) {
        std::printf("the chain did not link: %d of %d\n", linked, int(path.size() - 1));
        return 1;
    }
    scene.reDraw();

    // Pointer moves from marker to marker, each changing the ring.
    QRandomGenerator random(11);
    QList<int> visible = ui.markers().index().dotsIn(QRectF(-QPointF(origin), QSizeF(1600, 1000)));
    constexpr int kMoves = 20000;
    qint64 moveNs = 0;
    int rings = 0;
    for (int i = 0; i < kMoves; ++i) {
        const int n = visible.at(random.bounded(int(visible.size())));
        const QPointF at(inView(n));
        QMouseEvent move(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QElapsedTimer timer;
        timer.start();
        QApplication::sendEvent(&view, &move);
        moveNs += timer.nsecsElapsed();
        rings += ui.markers().ringShown() && ui.markers().ringDot() == n;
    }
    const double moveMs = moveNs / 1e6 / kMoves;

    // Painting the window while panning, with and without the markers.
    QImage surface(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    const auto paints = [&] {
        QList<double> t;
        for (int i = 0; i < 200; ++i) {
            const QPoint offset(-(i * 23) % (kMapSide - 1600), -(i * 17) % (kMapSide - 1000));
            QElapsedTimer timer;
            timer.start();
            QPainter p(&surface);
            scene.paint(p, surface.rect(), offset);
            p.end();
            t.append(timer.nsecsElapsed() / 1e6);
        }
        t.removeFirst();
        return t;
    };
    const QList<double> withMarkers = paints();
    const int markersInView = int(ui.markers().index().dotsIn(QRectF(2000, 2000, 1600, 1000)).size());
    ui.mnMatrixShow()->trigger();
    const QList<double> withoutMarkers = paints();

    const double deleteRatio = median(deletes) / copy;
    const double chainRatio = median(chain) / copy;
    std::printf("map %d x %d, %d dots with %d link slots used, %d streets, %d icons\n", kMapSide, kMapSide,
                matrix.upper(), links, streets.upper(), doc.ObjectCount);
    std::printf("plain copy of the base picture:   %7.2f ms\n", copy);
    std::printf("DeleteDot(1), rebuild apart:      %7.2f ms = %.2fx the copy (goal <= 0.3x): rules %.2f ms,"
                " markers %.2f ms\n",
                median(deletes), deleteRatio, median(deleteRules), median(deleteMarkers));
    std::printf("  the whole command with its rebuild: %.1f ms\n", median(wholeDeletes));
    std::printf("chain step with marks at all dots: %7.2f ms median, %.2f max = %.2fx the copy (goal <= 2x)\n",
                median(chain), *std::max_element(chain.begin(), chain.end()), chainRatio);
    std::printf("pointer move over markers:        %7.4f ms mean over %d moves, ring on the marker %d times"
                " (goal < 0.1 ms)\n",
                moveMs, kMoves, rings);
    std::printf("paint 1600 x 1000 with markers:   %7.2f ms median, %.2f ms without; ~%d markers in view"
                " (goal < 4 ms)\n",
                median(withMarkers), median(withoutMarkers), markersInView);
    std::fflush(stdout);

    BenchGoals goals;
    goals.atMost(QStringLiteral("DeleteDot(1) / plain copy"), deleteRatio, 0.3, QStringLiteral("x"));
    goals.atMost(QStringLiteral("chain step / plain copy"), chainRatio, 2, QStringLiteral("x"));
    goals.below(QStringLiteral("pointer move over markers, mean"), moveMs, 0.1, QStringLiteral(" ms"));
    goals.below(QStringLiteral("paint with markers, median"), median(withMarkers), 4, QStringLiteral(" ms"));
    QTextStream out(stdout);
    return goals.finish(out);
}
