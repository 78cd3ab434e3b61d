// SPDX-License-Identifier: GPL-3.0-or-later
// moravel-samplecity: generates the sample city's application folder and the
// pictures the program embeds; on demand also a large city for benchmarks.
#include "appfolderwriter.h"
#include "citydatabuilder.h"
#include "iconpainter.h"
#include "largecityplan.h"
#include "mappainter.h"
#include "samplecityplan.h"

#include "document/citydata.h"
#include "document/datawriter.h"

#include <QCommandLineParser>
#include <QHash>
#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>
#include <QTextStream>

using namespace moravel;

namespace {

// Reads the command line and runs one of two jobs: a large benchmark city, or the sample city with
// its pictures. Either way a plan first fills a city model, and painters and writers then turn
// that model into files. The large city ends the run by itself; otherwise the icons are written
// first, since they need no model, and the other outputs share one model. Problems go to standard
// error through a shared stream, and the exit code tells failure from a request that could not be
// met.
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// Created on first use, so that the message handler can write through it at any time. Output is
// buffered until a flush or the end of the program.
QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

// Returns the exit code, so that callers can report and leave in one statement. It also serves
// folders and pictures that cannot be written.
int usage(const QString &problem)
{
    err() << "moravel-samplecity: " << problem << "\nTry 'moravel-samplecity --help'.\n";
    return kUsage;
}

// The picture with its 256 most used colours, so that it stays small
// enough for the repository.
QImage paletted(const QImage &image)
{
    struct Bucket
    {
        // Sums of the channels and the number of pixels, from which the average colour is taken.
        qint64 r = 0, g = 0, b = 0, n = 0;
    };
    QHash<int, Bucket> buckets;
    // A fixed format of 32 bits a pixel, which the cast of the rows to QRgb below relies on.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = row[x];
            // Groups similar colours by the upper five bits of each channel: (255, 221, 0) becomes
            // 31, 27, 0 and the key 32608.
            Bucket &bucket = buckets[(qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | (qBlue(c) >> 3)];
            bucket.r += qRed(c);
            bucket.g += qGreen(c);
            bucket.b += qBlue(c);
            ++bucket.n;
        }
    }
    QList<QPair<int, Bucket>> sorted;
    for (auto it = buckets.cbegin(); it != buckets.cend(); ++it)
        sorted.append({it.key(), it.value()});
    // Most used first. Ties are settled by the key, because the order of a QHash can change
    // between runs and the picture would change with it.
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
        return a.second.n != b.second.n ? a.second.n > b.second.n : a.first < b.first;
    });
    QList<QRgb> table;
    for (int i = 0; i < sorted.size() && table.size() < 256; ++i) {
        const Bucket &b = sorted[i].second;
        // The average of the pixels in the bucket, not the corner of its range. A bucket exists
        // only once a pixel was counted, so n is never zero.
        table.append(qRgb(int(b.r / b.n), int(b.g / b.n), int(b.b / b.n)));
    }
    // Maps each pixel to the closest table colour without a dither pattern, which keeps flat areas
    // flat and compresses better.
    return rgb.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
}

// Reads a number option. An option that was not given counts as success and leaves the target
// alone, so the defaults in the settings survive. Negative numbers pass here and are turned down
// by the plan.
bool count(const QCommandLineParser &p, const QString &name, int *out)
{
    if (!p.isSet(name))
        return true;
    bool ok = false;
    const int v = p.value(name).toInt(&ok);
    if (!ok)
        return false;
    *out = v;
    return true;
}

int writeLarge(const QCommandLineParser &p, const QDate &day)
{
    LargeCityPlan::Settings s;
    // Ties each option to the field it sets, so a new count needs a line here as well as its
    // option in main.
    const QList<QPair<QString, int *>> numbers = {
        {QStringLiteral("width"), &s.width},     {QStringLiteral("height"), &s.height},
        {QStringLiteral("objects"), &s.objects}, {QStringLiteral("dots"), &s.dots},
        {QStringLiteral("streets"), &s.streets}, {QStringLiteral("regions"), &s.regions},
        {QStringLiteral("routes"), &s.routes},   {QStringLiteral("events"), &s.events},
    };
    for (const auto &[name, target] : numbers)
        if (!count(p, name, target))
            return usage(QStringLiteral("--%1 needs a whole number").arg(name));
    if (p.isSet(QStringLiteral("seed")))
        s.seed = p.value(QStringLiteral("seed")).toULongLong();
    CityModel model;
    // Built before any folder is created, so settings that cannot be met leave nothing on disk.
    if (const QString problem = LargeCityPlan::build(s, model); !problem.isEmpty())
        return usage(problem);

    const QDir dir(p.value(QStringLiteral("large")));
    // mkpath also succeeds when the folder already exists, so a run can be repeated into the same
    // one.
    if (!QDir().mkpath(dir.path()) || !QDir().mkpath(dir.filePath(QStringLiteral("icons"))))
        return usage(QStringLiteral("cannot create %1").arg(dir.path()));
    CityData doc;
    doc.AppFolder = dir.absolutePath();
    CityDataBuilder::fill(model, day, doc);
    const SaveResult saved = DataWriter::write(doc, dir.filePath(QStringLiteral("default.morv")), false);
    if (!saved.ok()) {
        err() << saved.message << "\n";
        return kFailed;
    }
    // The format is given outright and does not depend on the ending of the icon's name.
    for (const PlanType &t : model.types)
        if (!IconPainter::typeIcon(t).save(dir.filePath(QStringLiteral("icons/") + t.icon), "ICO"))
            return kFailed;
    if (p.isSet(QStringLiteral("map"))) {
        // JPEG has to be named, since this file's ending tells the writer nothing about the
        // format.
        QImageWriter writer(dir.filePath(QStringLiteral("msfrag.vxd")), "JPEG");
        writer.setQuality(85);
        if (!writer.write(MapPainter::paint(model, MapPainter::Style::Default))) {
            err() << writer.errorString() << "\n";
            return kFailed;
        }
    }
    QTextStream(stdout) << "large city: " << model.places.size() << " objects, " << model.nodes.size() << " dots, "
                        << doc.Streets.upper() << " streets, " << model.regions.size() << " regions, "
                        << model.routes.size() << " routes, " << model.events.size() << " events in "
                        << dir.path() << "\n";
    return 0;
}

// The program icon in the sizes of the hicolor theme, as the theme lays
// them out: <dir>/48x48/apps/moravel.png and so on.
bool writeIcons(const QString &folder)
{
    // Each size is painted anew instead of scaling one picture. The first failure stops the loop
    // and leaves the sizes already written in place.
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        const QString file = dir + QStringLiteral("/moravel.png");
        if (!QDir().mkpath(dir) || !IconPainter::appIcon(size).save(file, "PNG")) {
            err() << "moravel-samplecity: cannot write " << file << "\n";
            return false;
        }
    }
    return true;
}

} // namespace

// Qt notes that a headless run has no runtime folder; the generator needs none.
void quietMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Only warnings with this prefix are dropped; everything else is formatted and printed.
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths:")))
        return;
    err() << qFormatLogMessage(type, context, message) << "\n";
    // Flushed at once, because Qt aborts the program after a fatal message and buffered text would
    // be lost.
    err().flush();
}

int main(int argc, char **argv)
{
    // Installed before the application object, so that messages from its construction pass through
    // it too.
    qInstallMessageHandler(quietMessages);
    // Pictures with text need a GUI application, never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Reads the platform variable while it is constructed, so the variable must be set by now. A
    // value from the user's environment is kept.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("moravel-samplecity"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Generates the sample city of Moravel: the application folder a new user starts with\n"
        "(default.morv, the four map pictures, icons, photographs, pages and the phone\n"
        "directory) and the pictures the program embeds. The same city comes out every time;\n"
        "only the event dates follow the day of the run.\n"
        "\n"
        "A default.morv that was changed after it was generated (the program saves into it)\n"
        "is kept unless --force is given; --stamp names the file that remembers what was\n"
        "generated.\n"
        "\n"
        "With --large the program writes a large synthetic city for benchmarks instead:\n"
        "default.morv and the icons (and with --map the Default Map picture) in the folder.\n"
        "Counts may reach 32767 each."));
    p.addHelpOption();
    const QList<QCommandLineOption> options = {
        {QStringLiteral("app-folder"), QStringLiteral("Assemble the sample city's application folder in <dir>."),
         QStringLiteral("dir")},
        {QStringLiteral("resources"), QStringLiteral("Write the embedded pictures (PNG) into <dir>."), QStringLiteral("dir")},
        {QStringLiteral("stamp"), QStringLiteral("Remember the generated default.morv in <file>."), QStringLiteral("file")},
        {QStringLiteral("force"), QStringLiteral("Replace default.morv even when it was changed.")},
        {QStringLiteral("date"), QStringLiteral("Date events from <yyyy-mm-dd> instead of today."), QStringLiteral("date")},
        {QStringLiteral("readme-picture"), QStringLiteral("Write an 800 pixel wide picture of the Default Map to <file>."),
         QStringLiteral("file")},
        {QStringLiteral("icons"), QStringLiteral("Write the program icon in the desktop's sizes into <dir>/NxN/apps."),
         QStringLiteral("dir")},
        {QStringLiteral("large"), QStringLiteral("Write a large benchmark city into <dir>."), QStringLiteral("dir")},
        {QStringLiteral("width"), QStringLiteral("Large city: map width in pixels (8000)."), QStringLiteral("n")},
        {QStringLiteral("height"), QStringLiteral("Large city: map height in pixels (6000)."), QStringLiteral("n")},
        {QStringLiteral("objects"), QStringLiteral("Large city: number of objects (32767)."), QStringLiteral("n")},
        {QStringLiteral("dots"), QStringLiteral("Large city: number of matrix dots (32767)."), QStringLiteral("n")},
        {QStringLiteral("streets"), QStringLiteral("Large city: number of streets (2000)."), QStringLiteral("n")},
        {QStringLiteral("regions"), QStringLiteral("Large city: number of regions (500)."), QStringLiteral("n")},
        {QStringLiteral("routes"), QStringLiteral("Large city: number of routes (500)."), QStringLiteral("n")},
        {QStringLiteral("events"), QStringLiteral("Large city: number of events (5000)."), QStringLiteral("n")},
        {QStringLiteral("seed"), QStringLiteral("Large city: random seed (1)."), QStringLiteral("n")},
        {QStringLiteral("map"), QStringLiteral("Large city: also write the Default Map picture (msfrag.vxd).")},
    };
    p.addOptions(options);
    // Handles --help and unknown options itself and ends the program in those cases.
    p.process(app);
    if (!p.positionalArguments().isEmpty())
        return usage(QStringLiteral("unexpected argument %1").arg(p.positionalArguments().first()));

    // Events are dated from this day, so --date makes a run repeatable.
    QDate day = QDate::currentDate();
    if (p.isSet(QStringLiteral("date"))) {
        day = QDate::fromString(p.value(QStringLiteral("date")), Qt::ISODate);
        if (!day.isValid())
            return usage(QStringLiteral("--date needs yyyy-mm-dd"));
    }
    // Takes precedence: the options of the sample city have no effect together with --large.
    if (p.isSet(QStringLiteral("large")))
        return writeLarge(p, day);

    if (p.isSet(QStringLiteral("icons")) && !writeIcons(p.value(QStringLiteral("icons"))))
        return kFailed;
    // Options that ask for output from the sample city's model. --stamp and --force only modify
    // such a run and do not count.
    const bool any = p.isSet(QStringLiteral("app-folder")) || p.isSet(QStringLiteral("resources"))
                     || p.isSet(QStringLiteral("readme-picture"));
    // Icons alone are a complete job and were written above.
    if (!any && p.isSet(QStringLiteral("icons")))
        return 0;
    if (!any)
        return usage(
            QStringLiteral("nothing to do: give --app-folder, --resources, --readme-picture, --icons or --large"));

    CityModel model;
    // A failure here is not the user's doing, since the plan takes no settings, so it gives
    // kFailed instead of the usage hint.
    if (const QString problem = SampleCityPlan::build(model); !problem.isEmpty()) {
        err() << "moravel-samplecity: " << problem << "\n";
        return kFailed;
    }
    if (p.isSet(QStringLiteral("readme-picture"))) {
        const QImage map = MapPainter::paint(model, MapPainter::Style::Default);
        // Reduced before the palette is made, so the 256 colours are chosen from the pixels that
        // are really stored.
        const QImage small = paletted(MapPainter::reduced(map, 800, 600));
        if (!small.save(p.value(QStringLiteral("readme-picture")), "PNG"))
            return usage(QStringLiteral("cannot write %1").arg(p.value(QStringLiteral("readme-picture"))));
    }
    AppFolderWriter::Settings s;
    // An option that was not given yields an empty string, so with --readme-picture alone both
    // folders are empty here.
    s.folder = p.value(QStringLiteral("app-folder"));
    s.resources = p.value(QStringLiteral("resources"));
    s.stamp = p.value(QStringLiteral("stamp"));
    s.force = p.isSet(QStringLiteral("force"));
    s.day = day;
    const AppFolderWriter::Report report = AppFolderWriter::write(model, s);
    // Notes are printed before the error is checked, so they appear for a failed run as well.
    for (const QString &note : report.notes)
        err() << "moravel-samplecity: " << note << "\n";
    if (!report.error.isEmpty()) {
        err() << "moravel-samplecity: " << report.error << "\n";
        return kFailed;
    }
    return 0;
}
