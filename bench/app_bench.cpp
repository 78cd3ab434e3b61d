// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and the document commands on the large city, in an application
// folder with its icons and Default Map, headless. Start-up, closing and the
// backup copy are waits the user sees, each within a second; the file-type
// registration runs at every start and only compares when nothing changed.
// Run on demand:
//   cmake --build build --target bench-app && QT_QPA_PLATFORM=offscreen build/bench/bench-app
#include "benchcity.h"
#include "benchgoals.h"

#include "document/documentcommands.h"
#include "app/composition.h"
#include "app/mainwindow.h"
#include "document/safecopy.h"
#include "document/citydata.h"
#include "document/datawriter.h"
#include "platform/filetyperegistration.h"
#include "support/scriptedplatform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

using namespace moravel;

namespace {

// A wait the user sees, and a check that runs inside one.
constexpr double kWaitMs = 1000;
constexpr double kCheckMs = 10;

} // namespace

// The QApplication has to exist before the city's icons and map are painted and before a window is
// made. A folder that cannot be built ends the run with 1 before anything is timed; otherwise the
// goals give the exit code.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const BenchCity city(BenchCity::large());
    QTemporaryDir dir;
    const QString problem = city.error().isEmpty() ? city.writeFolder(dir.path(), true) : city.error();
    if (!problem.isEmpty()) {
        out << "cannot build the city: " << problem << '\n';
        return 1;
    }
    const CityModel &model = city.model();
    const auto streets =
        std::count_if(model.streets.begin(), model.streets.end(), [](const PlanStreet &s) { return s.named; });
    out << "city: " << model.places.size() << " objects, " << model.nodes.size() << " dots, " << streets
        << " streets on " << model.width << " x " << model.height << ", "
        << QFileInfo(dir.filePath("default.morv")).size() << " bytes, map picture "
        << QFileInfo(dir.filePath("msfrag.vxd")).size() << " bytes\n";

    // Each run makes its own document, platform and window, so no run starts from data an earlier
    // one loaded. The locals are destroyed inside the lambda, so their teardown counts in the
    // figure too.
    const double startUp = medianMs(5, [&] {
        CityData doc;
        ScriptedPlatform platform;
        Main main(doc, platform);
        new Composition(doc, platform, main);
        main.startUp({dir.path(), QString(), {}});
    });
    out << "Program composed and started (load, map and icons included): " << startUp << " ms (goal < " << kWaitMs << " ms)\n";

    // One more program is started outside the timer and kept, so that the closing figure holds
    // closePrompt() alone, run five times on the same loaded document.
    CityData doc;
    ScriptedPlatform platform;
    Main main(doc, platform);
    new Composition(doc, platform, main);
    main.startUp({dir.path(), QString(), {}});
    doc.AutoSave = true;
    const double closing = medianMs(5, [&] { main.commands().closePrompt(); });
    out << "closing with Auto Save (collect + write): " << closing << " ms (goal < " << kWaitMs << " ms)\n";

    QString error;
    // The runs share one target name: the first may have to create the copy, while the later ones
    // replace it, so the median is that of a replacement.
    const double backup =
        medianMs(5, [&] { SafeCopy::copy(dir.filePath("default.morv"), dir.filePath("bck.mrv"), &error); });
    out << "backup copy (safe replace): " << backup << " ms (goal < " << kWaitMs << " ms)\n";

    // Both registration folders lie inside the temporary folder, which keeps the benchmark out of
    // the user's own settings.
    FileTypeRegistration registration(QStringLiteral("/usr/bin/moravel"),
                                      {dir.filePath("xdg/data"), dir.filePath("xdg/config")});
    // The launcher is given an empty function, so a command handed to it starts no process.
    registration.setLauncher([](const QString &, const QStringList &) {});
    // An untimed first write puts the registration in place; the timed ones then find nothing
    // changed.
    registration.write();
    const double registered = medianMs(5, [&] { registration.write(); });
    out << "file-type registration, nothing changed: " << registered << " ms (goal < " << kCheckMs << " ms)\n";

    BenchGoals goals;
    goals.below(QStringLiteral("start-up"), startUp, kWaitMs, QStringLiteral(" ms"));
    goals.below(QStringLiteral("closing with Auto Save"), closing, kWaitMs, QStringLiteral(" ms"));
    goals.below(QStringLiteral("backup copy"), backup, kWaitMs, QStringLiteral(" ms"));
    goals.below(QStringLiteral("file-type registration, nothing changed"), registered, kCheckMs, QStringLiteral(" ms"));
    return goals.finish(out);
}
