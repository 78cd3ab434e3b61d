#include "document/fileformat.h"
#include <QTest>
using namespace moravel::fileformat;
class TstFileFormat : public QObject { Q_OBJECT
private slots:
    void tagOf() { QCOMPARE(TagOf(u"  <objx>12</objx>").toString(), QStringLiteral("objx")); }
};
QTEST_APPLESS_MAIN(TstFileFormat)
#include "tst_fileformat.moc"
