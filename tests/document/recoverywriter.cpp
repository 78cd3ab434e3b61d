// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery writer on its own, for a test that kills it: writes the
// recovery of the data file named on the command line again and again,
// alternating two whole cities, and says "ready" once the first is there.
#include "document/recovery.h"
#include "support/testcity.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QString file = moravel::Recovery::fileFor(QFile::decodeName(argv[1]));
    QList<QByteArray> objects;
    for (int i = 0; i < 4000; ++i)
        objects << "Object " + QByteArray::number(i);
    const QByteArray cities[2] = {moravel::test::city("Kill A", objects), moravel::test::city("Kill B", objects.mid(1))};
    for (long n = 0;; ++n) {
        if (!moravel::Recovery::write(file, cities[n % 2], true, nullptr))
            return 1;
        if (n == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
