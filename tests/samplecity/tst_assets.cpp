// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures embedded through moravel_assets are really linked into a
// program that links the library, at the sizes the windows expect.
#include <QFile>
#include <QImage>
#include <QtTest>

// Loads pictures from the resource path :/moravel/ and checks their size, shape and colour. Qt
// Test calls embedded once for each row of embedded_data, while the two other tests look at the
// pixels of one picture each, which a wrong picture of the right size would fail. The tests share
// no state and can run in any order.
class TestAssets : public QObject
{
    Q_OBJECT

private slots:
    void embedded_data();
    void embedded();
    void arrowIsYellowAndPointsDown();
    void tileIsBrownish();
};

void TestAssets::embedded_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::newRow("splash") << "splash" << QSize(299, 416);
    QTest::newRow("arrow") << "arrow" << QSize(30, 40);
    QTest::newRow("firstpoint") << "firstpoint" << QSize(32, 32);
    QTest::newRow("secondpoint") << "secondpoint" << QSize(32, 32);
    QTest::newRow("dot") << "dot" << QSize(5, 5);
    QTest::newRow("milestone") << "milestone" << QSize(32, 32);
    QTest::newRow("strategic") << "strategic" << QSize(123, 123);
    QTest::newRow("navigator") << "navigator" << QSize(200, 172);
    QTest::newRow("appicon") << "appicon" << QSize(48, 48);
}

void TestAssets::embedded()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QString path = QStringLiteral(":/moravel/%1.png").arg(name);
    QVERIFY(QFile(path).exists());
    const QImage image(path);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), size);
}

void TestAssets::arrowIsYellowAndPointsDown()
{
    const QImage arrow = QImage(QStringLiteral(":/moravel/arrow.png")).convertToFormat(QImage::Format_ARGB32);
    // Counts the pixels of row y that are more than half opaque, so faint edge pixels do not widen
    // the shape.
    auto width = [&](int y) {
        int n = 0;
        for (int x = 0; x < arrow.width(); ++x)
            n += qAlpha(arrow.pixel(x, y)) > 128;
        return n;
    };
    // Narrow shaft on top, wide head below, a point at the bottom.
    QVERIFY(width(5) < width(24));
    QVERIFY(width(37) < width(24));
    const QColor middle = arrow.pixelColor(15, 12);
    QVERIFY(middle.red() > 200 && middle.green() > 180 && middle.blue() < 80);
    // A clear corner shows that the picture has kept its transparency.
    QCOMPARE(qAlpha(arrow.pixel(0, 0)), 0);
}

void TestAssets::tileIsBrownish()
{
    const QImage tile(QStringLiteral(":/moravel/strategic.png"));
    // Smooth scaling down to a single pixel blends the whole tile into roughly its mean colour.
    const QColor mean = tile.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0);
    QVERIFY(mean.red() > mean.green() && mean.green() > mean.blue());
}

QTEST_MAIN(TestAssets)
#include "tst_assets.moc"
