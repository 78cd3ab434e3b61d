// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up benchmark's yardstick: a bare Qt window that decodes a map
// picture and shows it, nothing more. With MORAVEL_FIRST_PAINT=quit it
// reports its first paint as the program does and quits.
//   build/bench/bench-bare-window picture.jpg
#include "app/startupprobe.h"

#include <QApplication>
#include <QImageReader>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <cstdio>

namespace {

class PictureView : public QWidget
{
public:
    explicit PictureView(QImage picture) : m_picture(std::move(picture)) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        const QRect r = event->rect();
        p.fillRect(r, Qt::white);
        p.drawImage(r.topLeft(), m_picture, r);
    }

private:
    QImage m_picture;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench-bare-window PICTURE\n");
        return 2;
    }
    // The same limit the program sets: a map picture is large.
    QImageReader::setAllocationLimit(4096);
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    const QImage picture = reader.read();
    if (picture.isNull()) {
        std::fprintf(stderr, "cannot read %s: %s\n", argv[1], qPrintable(reader.errorString()));
        return 1;
    }
    PictureView view(picture);
    view.resize(1024, 720);  // the program's design size
    moravel::StartupProbe::watch(&view, [&picture] { return picture.sizeInBytes(); });
    view.show();
    return app.exec();
}
