// SPDX-License-Identifier: GPL-3.0-or-later
// Shared plumbing of moravel-data: one table of subcommands, the program's
// own loader, and output written so that a failure leaves the previous file.
#pragma once

#include "document/citydata.h"
#include "document/safewrite.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <vector>

namespace moravel::datatool {

constexpr int kDone = 0;
constexpr int kFailedLoad = 1;
constexpr int kUsage = 2;

struct Command
{
    const char *name;
    const char *synopsis; // "check FILE"
    const char *summary;  // one line for the command list
    const char *help;     // what `moravel-data NAME --help` prints below the synopsis
    int (*run)(const QStringList &args);
};

// The subcommand groups; main() lists them in this order.
std::vector<Command> fileCommands();
std::vector<Command> queryCommands();
std::vector<Command> exportCommands();
std::vector<Command> importCommands();

QTextStream &out();
QTextStream &err();

// Flushes standard output; kUsage (said why) when some of it could not be
// written, else status.
int finishOutput(int status);

// Prints the problem and the hint, returns kUsage.
int usage(const QString &problem, const char *command = nullptr);

// The city a command reads, kept until the process ends: the system takes
// its memory back at once, where freeing the largest city record by record
// costs a tenth of a command. The same one at every call.
CityData &keptCity();

// Loads like the program: the folder of the file stands in for the
// application folder. 0, kFailedLoad (the failing line printed, or an
// unfinished in-place write of the file) or kUsage, also for a file that
// could not be read to its end.
int load(CityData &doc, const QString &path, LoadResult *loaded = nullptr);

// kFailedLoad (said why, naming the copy kept of its previous version) when
// an in-place write of the data file at path did not finish, so that its
// content may be part new and part old; else 0. load() asks it first.
int refuseInterrupted(const QString &path);

// kUsage (said why) when outPath names the file inPath names, under any
// name (a symbolic or a hard link): writing it would replace the city it is
// made from. Otherwise 0; "-" and a file that does not exist are never it.
int refuseInputAsOutput(const QString &inPath, const QString &outPath, const char *command);

// Writes bytes to path through a temporary file replacing it only when
// everything was written; "-" is standard output. 0 or kUsage (said why).
int writeOutput(const QString &path, const QByteArray &bytes);
// The same, with the bytes made as they are written (a regular file is
// never held whole in memory).
int writeOutput(const QString &path, const SafeWrite::Producer &produce);

// A field of a tab-separated line: tabs and line breaks become blanks.
QString tsvField(const QString &text);

// "1.234": a number with "." and exactly `decimals` decimals.
QString fixed(double value, int decimals = 3);

// The folder holding path, made absolute without touching the names' bytes.
QString absoluteFolder(const QString &path);

} // namespace moravel::datatool
