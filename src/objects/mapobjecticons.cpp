// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapobjecticons.h"

#include "mapview/mapview.h"

namespace moravel {

// Passes the editing rules' requests on to the map view and its icon layer. Calls that change an
// icon also ask the view for a repaint, and those that remove, hide or alter one first close its
// thumbnail pop-up. Questions about pictures are answered from the icon layer without a repaint.
QSize MapObjectIcons::pictureSize(const QString &path) const
{
    IconPictures &pictures = m_view.scene().icons().pictures();
    const int picture = pictures.pictureFor(path);
    // A negative number means the picture could not be had; the default QSize is empty, which
    // callers can test with isEmpty.
    return picture < 0 ? QSize() : pictures.naturalSize(picture);
}

QString MapObjectIcons::iconPicture(int n) const
{
    return m_view.scene().icons().iconPicture(n);
}

void MapObjectIcons::createIcon(int n, const QString &path)
{
    m_view.scene().icons().createIcon(m_data, n, path);
    m_view.update();
}

// The thumbnail pop-up belongs where the icon was: it goes whenever the icon
// goes, moves or changes.
void MapObjectIcons::destroyIcon(int n)
{
    m_view.scene().hideShowerOf(n);
    m_view.scene().icons().removeIcon(n);
    m_view.update();
}

void MapObjectIcons::setIconPicture(int n, const QString &path)
{
    m_view.scene().hideShowerOf(n);
    m_view.scene().icons().setIconPicture(n, path);
    m_view.update();
}

void MapObjectIcons::updateIcon(int n)
{
    m_view.scene().hideShowerOf(n);
    m_view.scene().icons().updateIcon(m_data, n);
    m_view.update();
}

void MapObjectIcons::setIconHidden(int n, bool hidden)
{
    // Only hiding closes the pop-up; showing the icon again leaves it alone.
    if (hidden)
        m_view.scene().hideShowerOf(n);
    m_view.scene().icons().setIconVisible(n, !hidden);
    m_view.update();
}

void MapObjectIcons::highlightIcon(int n)
{
    m_view.HighlightIcon(n);
}

void MapObjectIcons::setCanvasPointer(const QString &path)
{
    m_view.setCanvasPointer(path);
}

void MapObjectIcons::endDrag()
{
    m_view.endDrag();
}

void MapObjectIcons::reDraw()
{
    m_view.reDraw();
}

void MapObjectIcons::reDrawIcons()
{
    m_view.reDrawIcons();
}

} // namespace moravel
