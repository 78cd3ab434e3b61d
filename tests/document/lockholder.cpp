// SPDX-License-Identifier: GPL-3.0-or-later
// A second window, as far as the lock of a data file goes: takes the lock of
// the file named on the command line, says "locked" (or why not) and holds
// it until its standard input closes or it is killed.
#include "document/datafilelock.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    moravel::DataFileLock lock(QFile::decodeName(argv[1]));
    const auto result = lock.tryLock();
    std::puts(result == moravel::DataFileLock::Result::Locked ? "locked" : "refused");
    std::fflush(stdout);
    if (result != moravel::DataFileLock::Result::Locked)
        return 1;
    char buffer[64];
    while (std::fgets(buffer, sizeof buffer, stdin)) {
    }
    return 0;
}
