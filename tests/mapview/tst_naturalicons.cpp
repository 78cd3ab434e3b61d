// SPDX-License-Identifier: GPL-3.0-or-later
// Icon sizes read from picture headers agree with the pictures the map
// loads, so that code without a display places icons where the map does.
#include "document/citydata.h"
#include "mapview/iconlayer.h"
#include "mapview/naturalicons.h"
#include "mapview/pictureheader.h"
#include "support/testcity.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace moravel;
using namespace moravel::test;

namespace {

void put16(QByteArray &b, quint16 v)
{
    char le[2];
    qToLittleEndian(v, le);
    b.append(le, 2);
}

void put32(QByteArray &b, quint32 v)
{
    char le[4];
    qToLittleEndian(v, le);
    b.append(le, 4);
}

// A 32-bit icon picture: the bitmap header with the doubled height, the
// pixels, the AND mask.
QByteArray iconBitmap(int w, int h)
{
    QByteArray b;
    put32(b, 40);
    put32(b, quint32(w));
    // The stated height counts pixel rows and mask rows together, so a 40-row picture gives 80. A
    // reader that takes it as it stands gets twice the height.
    put32(b, quint32(h * 2));
    put16(b, 1);
    put16(b, 32);
    for (int i = 0; i < 6; ++i)
        put32(b, 0);
    for (int i = 0; i < w * h; ++i)
        b.append("\x00\x80\xff\xff", 4);
    // Mask rows are one bit a pixel, padded to whole 32-bit words: a width of 48 gives (48 + 31) /
    // 32 = 2 words, 8 bytes a row, and 320 bytes for 40 rows.
    b.append(QByteArray(((w + 31) / 32) * 4 * h, '\0'));
    return b;
}

// An icon file whose pictures come in the order given.
QByteArray iconFile(const QList<QSize> &sizes)
{
    QByteArray head, body;
    put16(head, 0);
    put16(head, 1);
    put16(head, quint16(sizes.size()));
    // The first picture follows the 6-byte header and a 16-byte entry for each picture, at 38 when
    // there are two. With a 16 x 16 picture first, of 40 + 1024 + 64 = 1128 bytes, the second
    // starts at 1166.
    quint32 offset = 6 + 16 * quint32(sizes.size());
    for (const QSize &s : sizes) {
        const QByteArray bitmap = iconBitmap(s.width(), s.height());
        // Width and height have a single byte each, in which 0 stands for 256; the remainder turns
        // 256 into just that.
        head.append(char(s.width() % 256));
        head.append(char(s.height() % 256));
        head.append(QByteArray(2, '\0'));
        put16(head, 1);
        put16(head, 32);
        put32(head, quint32(bitmap.size()));
        put32(head, offset);
        offset += quint32(bitmap.size());
        body += bitmap;
    }
    return head + body;
}

// A GIF of one colour, its screen w x h.
QByteArray gifFile(int w, int h)
{
    QByteArray b("GIF89a");
    put16(b, quint16(w));
    put16(b, quint16(h));
    b.append("\x80\x00\x00", 3);            // a global table of two colours
    b.append("\x00\x00\x00\xff\xff\xff", 6);
    b.append(',');
    put16(b, 0);
    put16(b, 0);
    put16(b, quint16(w));
    put16(b, quint16(h));
    b.append('\0');
    // Codes are three bits wide, lowest bit first, so 0x44 0x01 reads as 4, 0, 5. The pixel data
    // does not tell the size; that stands in the header fields.
    b.append("\x02\x02\x44\x01\x00", 5);    // clear, one pixel of colour 0, end
    b.append(';');
    return b;
}

QByteArray encoded(QSize size, const char *format, const QString &comment = QString())
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    if (!comment.isEmpty())
        image.setText(QStringLiteral("Description"), comment);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

// Both tests write picture files to a temporary folder and compare two routes to one size: a
// QImage or the map's icon layer on one side, the header reader or NaturalIcons on the other.
// Sizes known beforehand are checked too, since two routes can agree and both be wrong.
class TestNaturalIcons : public QObject
{
    Q_OBJECT
private slots:
    void headerSizeIsTheLoadedSize_data();
    void headerSizeIsTheLoadedSize();
    void centresAgreeWithTheIconLayer();
};

void TestNaturalIcons::headerSizeIsTheLoadedSize_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");  // worked out from how the file was made
    QTest::newRow("bitmap") << encoded(QSize(37, 21), "BMP") << QSize(37, 21);
    QTest::newRow("png") << encoded(QSize(33, 18), "PNG") << QSize(33, 18);
    QTest::newRow("jpeg") << encoded(QSize(40, 30), "JPEG") << QSize(40, 30);
    // The text goes into a segment ahead of the frame header that holds the size, so a reader has
    // to step over some 3000 bytes to find it.
    QTest::newRow("jpeg with a comment before the frame")
        << encoded(QSize(29, 31), "JPEG", QString(3000, u'x')) << QSize(29, 31);
    QTest::newRow("icon written by Qt") << encoded(QSize(24, 24), "ICO") << QSize(24, 24);
    // The same two pictures in both orders tell taking the first apart from taking the largest or
    // the smallest.
    QTest::newRow("icon of two pictures, small first") << iconFile({QSize(16, 16), QSize(48, 40)}) << QSize(16, 16);
    QTest::newRow("icon of two pictures, large first") << iconFile({QSize(48, 40), QSize(16, 16)}) << QSize(48, 40);
    QTest::newRow("gif") << gifFile(5, 7) << QSize(5, 7);
    QTest::newRow("not a picture") << QByteArray("<Urbexa>\r\n") << QSize();
    QTest::newRow("empty file") << QByteArray() << QSize();
}

void TestNaturalIcons::headerSizeIsTheLoadedSize()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("icon.vxd"));  // the content decides, not the name
    QVERIFY(put(path, bytes));
    const QImage loaded(path);
    // A null QImage reports 0 x 0, while the rows expect the default QSize, -1 x -1, so a failed
    // load is mapped to that before comparing.
    QCOMPARE(loaded.isNull() ? QSize() : loaded.size(), size);
    QCOMPARE(PictureHeader::size(path), size);
}

void TestNaturalIcons::centresAgreeWithTheIconLayer()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("icons")));
    QVERIFY(put(dir.filePath(QStringLiteral("icons/bank.bmp")), encoded(QSize(37, 21), "BMP")));
    QVERIFY(put(dir.filePath(QStringLiteral("icons/school.ico")), iconFile({QSize(16, 16), QSize(48, 40)})));
    QVERIFY(put(dir.filePath(QStringLiteral("icons/park.gif")), gifFile(5, 7)));
    QVERIFY(put(dir.filePath(QStringLiteral("icons/broken.png")), QByteArray("\x89PNG\r\n\x1a\n", 8)));
    CityData doc;
    doc.AppFolder = dir.path();
    addType(doc, QStringLiteral("Bank"), QStringLiteral("bank.bmp"));
    addType(doc, QStringLiteral("School"), QStringLiteral("school.ico"));
    addType(doc, QStringLiteral("Park"), QStringLiteral("park.gif"));
    addType(doc, QStringLiteral("Ruin"), QStringLiteral("broken.png"));
    addType(doc, QStringLiteral("Lost"), QStringLiteral("missing.gif"));
    const QStringList tags{QStringLiteral("Bank"), QStringLiteral("School"), QStringLiteral("Park"),
                           QStringLiteral("Ruin"), QStringLiteral("Lost"), QStringLiteral("No such type"),
                           QStringLiteral("bank")};  // the picture needs the exact name
    // Each object gets a place of its own, so a centre worked out for the wrong one would not
    // match.
    for (int i = 0; i < tags.size(); ++i)
        addObject(doc, tags[i], QStringLiteral("Object %1").arg(i), 100.5f + 50 * i, 200.25f + 10 * i);

    IconLayer layer;
    layer.setMapSize(QSize(2000, 2000));
    layer.rebuild(doc);
    NaturalIcons icons(doc);
    // Objects count from 1, so tags[0] belongs to doc.Objects[1]. The broken and missing pictures
    // are covered here by agreement alone.
    for (int n = 1; n <= doc.ObjectCount; ++n) {
        QCOMPARE(icons.naturalSize(doc.Objects[n].tag), layer.icon(n).natural);
        QCOMPARE(icons.centre(doc.Objects[n]), layer.icon(n).centre());
    }
    QCOMPARE(icons.naturalSize(QStringLiteral("Bank")), QSize(37, 21));
    // The centre is the object's position plus half the natural size: 37 / 2 = 18.5 across and 21
    // / 2 = 10.5 down, which gives (119, 210.75).
    QCOMPARE(icons.centre(doc.Objects[1]), QPointF(100.5 + 18.5, 200.25 + 10.5));
    QCOMPARE(icons.naturalSize(QStringLiteral("No such type")), QSize(32, 32));
}

QTEST_MAIN(TestNaturalIcons)
#include "tst_naturalicons.moc"
