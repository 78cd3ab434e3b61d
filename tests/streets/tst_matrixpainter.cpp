// SPDX-License-Identifier: GPL-3.0-or-later
// The click's marks are stamped from cached pixels: they must be the pixels
// the painter itself draws with the canvas pen and font.
#include "streets/matrixpainter.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace moravel;

class TestMatrixPainter : public QObject
{
    Q_OBJECT
private slots:
    void dotMarkAsThePainterDrawsIt_data()
    {
        QTest::addColumn<QPointF>("dot");
        QTest::addColumn<int>("number");
        QTest::newRow("one digit") << QPointF(10, 8) << 7;
        QTest::newRow("five digits") << QPointF(10, 8) << 32767;
        QTest::newRow("three digits") << QPointF(12, 9) << 408;
        QTest::newRow("cut off at the left and top edge") << QPointF(0, 0) << 19;
        QTest::newRow("cut off at the right edge") << QPointF(70, 20) << 12345;
    }

    void dotMarkAsThePainterDrawsIt()
    {
        QFETCH(QPointF, dot);
        QFETCH(int, number);
        QImage stamped(80, 30, QImage::Format_RGB32);
        stamped.fill(QColor(200, 220, 240));
        QImage painted = stamped;

        MatrixPainter marks;
        const QPoint centre(int(std::floor(dot.x())), int(std::floor(dot.y())));
        marks.drawDotMark(stamped, centre, number);

        {
            QPainter p(&painted);
            p.setRenderHint(QPainter::Antialiasing, false);
            QPen pen(MatrixPainter::circleColour(), MatrixPainter::penWidth());
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            p.drawEllipse(centre, 1, 1);
            p.setFont(MatrixPainter::canvasFont());
            p.setPen(MatrixPainter::textColour());
            // The top left of the character cell at the dot's whole pixel.
            p.drawText(QPoint(centre.x(), centre.y() + QFontMetrics(p.font()).ascent()),
                       QString::number(number));
        }
        int differ = 0;
        for (int y = 0; y < stamped.height(); ++y)
            for (int x = 0; x < stamped.width(); ++x)
                differ += stamped.pixel(x, y) != painted.pixel(x, y);
        QCOMPARE(differ, 0);
        QVERIFY(stamped != QImage(stamped.size(), stamped.format()));
    }

    void everyDotInOrder()
    {
        // A later dot's marks lie over an earlier one's; a dot between
        // pixels is marked at its whole pixel.
        OneBased<MatrixDot> matrix;
        matrix.reset(2);
        matrix[1].dx = 10;
        matrix[1].dy = 10;
        matrix[2].dx = 11.6f;
        matrix[2].dy = 10.3f;
        QImage canvas(40, 30, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        MatrixPainter marks;
        marks.drawDotMarks(canvas, matrix);
        QImage expected(40, 30, QImage::Format_RGB32);
        expected.fill(Qt::white);
        marks.drawDotMark(expected, QPoint(10, 10), 1);
        marks.drawDotMark(expected, QPoint(11, 10), 2);
        QCOMPARE(canvas, expected);
        QCOMPARE(canvas.pixelColor(10, 9), MatrixPainter::circleColour());  // dot 2's circle over dot 1's number
    }
};

QTEST_MAIN(TestMatrixPainter)
#include "tst_matrixpainter.moc"
