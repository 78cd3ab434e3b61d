// SPDX-License-Identifier: GPL-3.0-or-later
// moravel-data: checks, rewrites, queries and exports data files with the
// same reader, writer and rules as the program, and no display.
#include "datatool.h"

#include "document/textcodec.h"
#include "moravel/version.h"

#include <QCoreApplication>

using namespace moravel;
using namespace moravel::datatool;

namespace {

std::vector<Command> allCommands()
{
    std::vector<Command> all;
    for (auto group : {fileCommands, queryCommands, exportCommands, importCommands}) {
        const std::vector<Command> commands = group();
        all.insert(all.end(), commands.begin(), commands.end());
    }
    return all;
}

const char *const kExitStatus = "Exit status: 0 done, 1 the data file failed to load or an in-place write\n"
                                "of it was interrupted, 2 wrong use, a file that cannot be read (also part\n"
                                "way through) or written, or output that cannot be written.\n";

void printHelp(const std::vector<Command> &commands)
{
    out() << "Usage: moravel-data COMMAND ARGS\n\n";
    // A long synopsis puts its summary on the next line, aligned.
    constexpr int kColumn = 24;
    const auto row = [](const QString &synopsis, const char *summary) {
        if (synopsis.size() < kColumn)
            out() << "  " << synopsis.leftJustified(kColumn) << summary << "\n";
        else
            out() << "  " << synopsis << "\n  " << QString(kColumn, u' ') << summary << "\n";
    };
    for (const Command &c : commands)
        row(QString::fromUtf8(c.synopsis), c.summary);
    row(QStringLiteral("--help"), "show this text");
    row(QStringLiteral("--version"), "print the version");
    row(QStringLiteral("COMMAND --help"), "describe COMMAND");
    out() << "\n" << kExitStatus;
}

void printHelp(const Command &c)
{
    out() << "Usage: moravel-data " << c.synopsis << "\n\n" << c.help << "\n" << kExitStatus;
}

} // namespace

static int runTool(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // File names are bytes: taken from argv as they are, not through the
    // locale, which would turn a byte that is no UTF-8 into another name.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(TextCodec::decodeFileName(QByteArray(argv[i])));
    if (args.isEmpty())
        return usage(QStringLiteral("missing command"));
    const std::vector<Command> commands = allCommands();
    const QString name = args.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
        printHelp(commands);
        return kDone;
    }
    if (name == QLatin1String("--version")) {
        out() << product::kCommand << " " << product::kVersion << "\n";
        return kDone;
    }
    for (const Command &c : commands) {
        if (name != QLatin1String(c.name))
            continue;
        if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
            printHelp(c);
            return kDone;
        }
        return c.run(args);
    }
    return usage(QStringLiteral("unknown command: %1").arg(name));
}

// Standard output is buffered: what could not be written shows only when it
// is flushed, and then the command did not do its work.
int main(int argc, char **argv)
{
    return finishOutput(runTool(argc, argv));
}
