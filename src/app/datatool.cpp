// moravel-data: checks, rewrites and exports data files with the same reader
// and writer as the program.
#include "document/citydata.h"
#include "document/datareader.h"
#include "document/datawriter.h"
#include "document/textcodec.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cerrno>
#include <climits>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

using namespace moravel;

namespace {

constexpr int kFailedLoad = 1;
constexpr int kUsage = 2;

const char *const kHelp =
    "Usage: moravel-data COMMAND ARGS\n"
    "\n"
    "  check FILE        load FILE and print its record counts\n"
    "  resave IN OUT     load IN and write it to OUT in the normal form\n"
    "  export IN OUT     load IN and write it to OUT in the export form\n"
    "  --help            show this text\n"
    "\n"
    "Exit status: 0 done, 1 the data file failed to load, 2 wrong use or\n"
    "a file that cannot be read or written.\n";

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

int usage(const QString &problem)
{
    err() << "moravel-data: " << problem << "\n" << "Try 'moravel-data --help'.\n";
    return kUsage;
}

// The folder holding path, made absolute without touching the names' bytes.
QString absoluteFolder(const QString &path)
{
    QString absolute = path;
    if (!path.startsWith(u'/')) {
        QByteArray cwd(PATH_MAX, '\0');
        if (::getcwd(cwd.data(), size_t(cwd.size())))
            absolute = TextCodec::decodeFileName(QByteArray(cwd.constData())) + u'/' + path;
    }
    const qsizetype slash = absolute.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : absolute.left(slash);
}

// Loads like the program: the folder of the file stands in for the
// application folder. Only regular files: a FIFO or a device would block or
// never end.
int load(CityData &doc, const QString &path, LoadResult *loaded = nullptr)
{
    const QByteArray native = TextCodec::encodeFileName(path);
    struct stat st;
    if (::stat(native.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return usage(QStringLiteral("no such file: %1").arg(path));
        return usage(QStringLiteral("cannot read: %1 (%2)").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (S_ISDIR(st.st_mode))
        return usage(QStringLiteral("cannot read: %1 (it is a folder)").arg(path));
    if (!S_ISREG(st.st_mode))
        return usage(QStringLiteral("cannot read: %1 (not a regular file)").arg(path));
    if (::access(native.constData(), R_OK) != 0)
        return usage(QStringLiteral("cannot read: %1").arg(path));
    doc.AppFolder = absoluteFolder(path);
    doc.DataFile = path;
    const LoadResult result = doc.LoadData();
    if (loaded)
        *loaded = result;
    if (!result.ok) {
        err() << path << ": " << result.description() << "\n";
        return kFailedLoad;
    }
    return 0;
}

int check(const QString &path)
{
    CityData doc;
    LoadResult result;
    if (const int status = load(doc, path, &result))
        return status;
    out() << "types=" << doc.ObjectTypes.upper() << " objects=" << doc.ObjectCount << " dots=" << result.dotsRead
          << " streets=" << result.streetsRead << " regions=" << doc.RegionCount << " routes=" << doc.RouteCount
          << " events=" << doc.EventCount << "\n";
    return 0;
}

int rewrite(const QString &in, const QString &outPath, bool forExport)
{
    CityData doc;
    if (const int status = load(doc, in))
        return status;
    doc.DataFile = outPath;
    const SaveResult saved = doc.SaveData(forExport);
    if (!saved.ok()) {
        err() << "moravel-data: " << saved.message << "\n";
        return kUsage;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // File names are bytes: taken from argv as they are, not through the
    // locale, which would turn a byte that is no UTF-8 into another name.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(TextCodec::decodeFileName(QByteArray(argv[i])));
    if (args.isEmpty())
        return usage(QStringLiteral("missing command"));
    const QString command = args.takeFirst();
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        out() << kHelp;
        return 0;
    }
    if (command == QLatin1String("check")) {
        if (args.size() != 1)
            return usage(QStringLiteral("check takes one file"));
        return check(args[0]);
    }
    if (command == QLatin1String("resave") || command == QLatin1String("export")) {
        if (args.size() != 2)
            return usage(QStringLiteral("%1 takes an input and an output file").arg(command));
        return rewrite(args[0], args[1], command == QLatin1String("export"));
    }
    return usage(QStringLiteral("unknown command: %1").arg(command));
}
