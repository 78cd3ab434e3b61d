// SPDX-License-Identifier: GPL-3.0-or-later
// A writer for tst_killedsaving to kill: saves the two cities of
// killedwriter.h to the file in turn, through the program's writer, until it
// is stopped. "ready" on standard output once it is about to write, then the
// number of each save done.
//   killedwriter FILE [--as-user NAME] [--no-temporary-file]
// --as-user: writes as that user (the test runs as root, whom a folder's
// permissions do not stop). --no-temporary-file: the folder refuses new
// files through the writer's seam instead, so the file is written in place.
#include "killedwriter.h"

#include "document/datawriter.h"

#include <QCoreApplication>

#include <cstdio>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

using namespace moravel;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 2;
    CityData cities[2];
    test::makeKilledWriterCity(cities[0], 0);
    test::makeKilledWriterCity(cities[1], 1);
    if (const qsizetype as = args.indexOf(QStringLiteral("--as-user")); as > 0) {
        const passwd *user = ::getpwnam(qPrintable(args.value(as + 1)));
        if (!user || ::setgroups(0, nullptr) != 0 || ::setgid(user->pw_gid) != 0 || ::setuid(user->pw_uid) != 0) {
            std::fprintf(stderr, "cannot become %s\n", qPrintable(args.value(as + 1)));
            return 2;
        }
    }
    if (args.contains(QStringLiteral("--no-temporary-file")))
        DataWriter::simulate({true, false});
    std::printf("ready\n");
    std::fflush(stdout);
    for (int n = 0;; ++n) {
        const SaveResult saved = DataWriter::write(cities[(n + 1) % 2], args[1], false);
        if (!saved.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(saved.message));
            return 1;
        }
        std::printf("%d\n", n);
        std::fflush(stdout);
    }
}
