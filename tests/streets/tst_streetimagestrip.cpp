// SPDX-License-Identifier: GPL-3.0-or-later
// Which street photographs of a dot show, and where their thumbnails go.
#include "document/citydata.h"
#include "streets/streetimagestrip.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace moravel;
using namespace moravel::StreetImageStrip;

namespace {

// Checks the strip's rules without a window: where a thumbnail goes beside its linked dot, which
// of a dot's slots yield an entry, and which large picture path a slot gives. The placement tests
// pass plain points, while the others build a small CityData through addDot. Dot numbers count
// from 1 once Matrix has been reset to 0, and addDot returns the number of the dot it appended.
// Links go into the arrays from index 0, which the strip's functions call slot 1. The tests that
// need thumbnails on disk create them with touch in a temporary folder.
int addDot(CityData &doc, float x, float y, std::initializer_list<std::pair<int, const char *>> links = {})
{
    MatrixDot d;
    d.dx = x;
    d.dy = y;
    int i = 0;
    for (const auto &[r, s] : links) {
        d.r[i] = qint16(r);
        d.s[i] = QString::fromUtf8(s);
        ++i;
    }
    doc.Matrix.append(d);
    return doc.Matrix.upper();
}

// QVERIFY leaves the function with a plain return on failure, so this helper has to return void.
// The single byte written is no picture, which shows that entries picks slots without decoding the
// thumbnail.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

} // namespace

class TestStreetImageStrip : public QObject
{
    Q_OBJECT
private slots:
    // The thumbnail goes on the side of the linked dot that faces away from the pressed dot,
    // centred on the other axis. With the dot at (100, 160), x is 100 - 40/2 = 80 and y is 100 -
    // 30 = 70.
    void placement_data()
    {
        QTest::addColumn<QPointF>("linked");
        QTest::addColumn<QPointF>("dot");
        QTest::addColumn<QPointF>("topLeft");
        const QPointF c(100, 100);  // the thumbnail is 40 x 30
        QTest::newRow("link straight above: above it") << c << QPointF(100, 160) << QPointF(80, 70);
        QTest::newRow("link straight below: below it") << c << QPointF(100, 40) << QPointF(80, 100);
        QTest::newRow("link straight left: left of it") << c << QPointF(160, 100) << QPointF(60, 85);
        QTest::newRow("link straight right: right of it") << c << QPointF(40, 100) << QPointF(100, 85);
        QTest::newRow("45 degrees down-right: vertical rule") << c << QPointF(150, 150) << QPointF(80, 70);
        QTest::newRow("45 degrees down-left: vertical rule") << c << QPointF(50, 150) << QPointF(80, 70);
        QTest::newRow("45 degrees up-right: vertical rule") << c << QPointF(150, 50) << QPointF(80, 100);
        QTest::newRow("45 degrees up-left: vertical rule") << c << QPointF(50, 50) << QPointF(80, 100);
        // The offset is 30 across and 31 down, so one unit decides for the vertical rule; the next
        // row swaps the two and gets the horizontal one.
        QTest::newRow("steep, mostly below") << c << QPointF(130, 131) << QPointF(80, 70);
        QTest::newRow("flat, mostly to the right") << c << QPointF(131, 130) << QPointF(60, 85);
        // Both offsets are zero, which counts as a tie and so takes the vertical rule, ending
        // below the dot.
        QTest::newRow("a dot linked to itself") << c << c << QPointF(80, 100);
    }

    void placement()
    {
        QFETCH(QPointF, linked);
        QFETCH(QPointF, dot);
        QFETCH(QPointF, topLeft);
        QCOMPARE(thumbnailTopLeft(linked, dot, QSizeF(40, 30)), topLeft);
    }

    void halfPixelsAreKept()
    {
        // Odd sizes give halves: 10 - 41/2 = -10.5 across and 10 - 31 = -21 down. Negative results
        // are not clamped.
        QCOMPARE(thumbnailTopLeft(QPointF(10, 10), QPointF(10, 50), QSizeF(41, 31)), QPointF(-10.5, -21));
        QCOMPARE(thumbnailTopLeft(QPointF(10, 10), QPointF(50, 10), QSizeF(41, 31)), QPointF(-31, -5.5));
    }

    void whichSlotsShow()
    {
        QTemporaryDir dir;
        CityData doc;
        doc.AppFolder = dir.path();
        doc.Matrix.reset(0);
        touch(thumbnailFile(dir.path(), "north.jpg"));
        touch(thumbnailFile(dir.path(), "east.gif"));
        touch(imageFile(dir.path(), "only-large.jpg"));
        // The folder makes the name exist, so a check for mere existence would let slot 6 through.
        QDir(dir.path()).mkpath("street/thumb/folder.jpg");
        const int centre = addDot(doc, 100, 100);
        const int north = addDot(doc, 100, 20);
        const int east = addDot(doc, 180, 100);
        // The links are filled in afterwards because they need the numbers of dots added after the
        // centre.
        doc.Matrix[centre].r[0] = qint16(north);
        doc.Matrix[centre].s[0] = "north.jpg";
        doc.Matrix[centre].r[1] = qint16(east);  // a link without a photograph
        doc.Matrix[centre].s[2] = "east.gif";    // a photograph without a link
        doc.Matrix[centre].r[3] = qint16(east);
        doc.Matrix[centre].s[3] = "only-large.jpg";  // its thumbnail is missing
        // The thumbnail named here does exist, so the link alone rules this slot out.
        doc.Matrix[centre].r[4] = -2;                 // no such dot
        doc.Matrix[centre].s[4] = "north.jpg";
        doc.Matrix[centre].r[5] = qint16(east);
        doc.Matrix[centre].s[5] = "folder.jpg";       // a folder, not a picture file

        const QList<Entry> shown = entries(doc, centre);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].slot, 1);
        QCOMPARE(shown[0].linkedDot, north);
        QCOMPARE(shown[0].linked, QPointF(100, 20));
        QCOMPARE(shown[0].dot, QPointF(100, 100));
        QCOMPARE(shown[0].thumbnail, dir.filePath("street/thumb/north.jpg"));

        // Past the last dot too.
        doc.Matrix[centre].r[0] = 4;
        QVERIFY(entries(doc, centre).isEmpty());
    }

    void noDotNoStrip_data()
    {
        QTest::addColumn<int>("dot");
        QTest::newRow("no dot") << 0;
        QTest::newRow("negative") << -1;
        QTest::newRow("past the last") << 3;
    }

    void noDotNoStrip()
    {
        QFETCH(int, dot);
        QTemporaryDir dir;
        CityData doc;
        doc.AppFolder = dir.path();
        doc.Matrix.reset(0);
        touch(thumbnailFile(dir.path(), "a.jpg"));
        // Both dots have a valid link and an existing thumbnail, so an empty result can come only
        // from the dot number asked for.
        addDot(doc, 0, 0, {{2, "a.jpg"}});
        addDot(doc, 10, 0, {{1, "a.jpg"}});
        QVERIFY(entries(doc, dot).isEmpty());
        QVERIFY(largePicture(doc, dot, 1).isEmpty());
    }

    void largePictureOfASlot()
    {
        CityData doc;
        doc.AppFolder = QStringLiteral("/app");
        doc.Matrix.reset(0);
        // Slot 2 has neither a link nor a file on disk, yet its path is returned: largePicture
        // needs just a name and a slot from 1 to 6.
        addDot(doc, 0, 0, {{0, ""}, {0, "b.jpg"}});
        QCOMPARE(largePicture(doc, 1, 2), QStringLiteral("/app/street/image/b.jpg"));
        QVERIFY(largePicture(doc, 1, 1).isEmpty());
        QVERIFY(largePicture(doc, 1, 0).isEmpty());
        QVERIFY(largePicture(doc, 1, 7).isEmpty());
    }
};

QTEST_APPLESS_MAIN(TestStreetImageStrip)
#include "tst_streetimagestrip.moc"
