// Start-up and the document commands on a city at the limits of the data
// format, headless. Run on demand:
//   cmake --build build --target bench-app && QT_QPA_PLATFORM=offscreen build/bench/bench-app
#include "app/documentcommands.h"
#include "app/mainwindow.h"
#include "app/safecopy.h"
#include "document/citydata.h"
#include "document/datawriter.h"
#include "platform/filetyperegistration.h"
#include "platform/scriptedplatform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

using namespace moravel;

namespace {

void fill(CityData &doc)
{
    doc.ObjectTypes.append({QStringLiteral("School"), QStringLiteral("school.gif"), true});
    doc.Objects.reset(MaxRecords);
    doc.ObjectCount = MaxRecords;
    for (int i = 1; i <= MaxRecords; ++i) {
        CityObject &o = doc.Objects[i];
        o.text = QStringLiteral("Object number %1").arg(i);
        o.tag = QStringLiteral("School");
        o.desc = QStringLiteral("A building with a long description, number %1").arg(i);
        o.objx = float(1 + i % 6000);
        o.objy = float(1 + i / 6);
        o.hasIcon = true;
    }
}

double medianMs(int runs, const std::function<void()> &work)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times << timer.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    {
        CityData big;
        fill(big);
        DataWriter::write(big, dir.filePath("default.morv"), false);
    }
    out << "city: " << MaxRecords << " objects, " << QFileInfo(dir.filePath("default.morv")).size() << " bytes\n";

    const double startUp = medianMs(5, [&] {
        CityData doc;
        ScriptedPlatform platform;
        Main main(doc, platform);
        main.startUp({dir.path(), QString(), {}});
    });
    out << "Main constructed and started (load included): " << startUp << " ms\n";

    CityData doc;
    ScriptedPlatform platform;
    Main main(doc, platform);
    main.startUp({dir.path(), QString(), {}});
    doc.AutoSave = true;
    out << "closing with Auto Save (collect + write): "
        << medianMs(5, [&] { main.commands().closePrompt(); }) << " ms\n";

    QString error;
    out << "backup copy (safe replace): "
        << medianMs(5, [&] { SafeCopy::copy(dir.filePath("default.morv"), dir.filePath("bck.mrv"), &error); })
        << " ms\n";

    FileTypeRegistration registration(QStringLiteral("/usr/bin/moravel"),
                                      {dir.filePath("xdg/data"), dir.filePath("xdg/config")});
    registration.setLauncher([](const QString &, const QStringList &) {});
    registration.write();
    out << "file-type registration, nothing changed: " << medianMs(5, [&] { registration.write(); }) << " ms\n";
    return 0;
}
