// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/mapviewfixture.h"

#include <QTest>

namespace moravel::test {

// The folder and map size go into the document before the view is made, so the view's constructor
// finds them set.
MapViewFixture::MapViewFixture(QSize map, QSize viewSize)
{
    doc.AppFolder = dir.path();
    doc.Options.mapWidth = map.width();
    doc.Options.mapHeight = map.height();
    view = std::make_unique<MapView>(doc, platform);
    view->resize(viewSize);
}

// Members are destroyed in reverse order: the view goes before the shell, platform and document it
// may use, the temporary folder last.
MapViewFixture::~MapViewFixture() = default;

void MapViewFixture::whiteSimpleMap()
{
    doc.MapType = 0;
    doc.BackColor = 0x00ffffff;
}

void MapViewFixture::draw()
{
    view->prepareCanvas();
    view->reDraw();
}

bool MapViewFixture::show()
{
    view->show();
    return QTest::qWaitForWindowExposed(view.get());
}

QImage MapViewFixture::shot() const
{
    QImage image(view->size(), QImage::Format_RGB32);
    view->render(&image);
    return image;
}

} // namespace moravel::test
