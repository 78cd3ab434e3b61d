// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "streetlineoverlay.h"
#include "streetpictureoverlay.h"
#include "streetthumboverlay.h"

#include "mapview/mapmode.h"

#include <QLineF>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <memory>

class QAction;
class QMenu;

namespace moravel {

class CityData;
class MapView;
class Platform;
class Shell;
struct LoadResult;

// Street photographs: View > "Show Street Images", the map mode that shows
// the strip of thumbnails beside the links of the dot nearest to a press,
// the connectors, and the large photograph a thumbnail click opens. The
// mode only looks at presses (modified ones too) and never consumes one,
// so the press goes on to the later modes or navigates.
class StreetImagesUi : public QObject, private MapMode
{
    Q_OBJECT
public:
    explicit StreetImagesUi(CityData &doc, Platform &platform, MapView &map, QObject *parent = nullptr);
    ~StreetImagesUi() override;

    // The View entry, the mode at its place and the three layers of items.
    void attach(Shell &shell);
    // The switch as the file set it; the strip of the old numbering goes.
    void afterLoad(const LoadResult &result);
    // The switch into the options.
    void beforeWrite();

    QAction *showAction() const { return m_mnStreetImages; }
    // `mnEdit`, opened by a right press on the large photograph. It has no
    // entries of its own; the streets subsystem adds "Copy" here.
    QMenu *editMenu() const { return m_mnEdit.get(); }
    MapMode &mode() { return *this; }

    int shownDot() const { return m_shownDot; }
    bool thumbShown(int i) const { return m_thumbs.isShown(i); }
    QRect thumbRect(int i) const { return m_thumbs.rect(i); }
    bool lineShown(int i) const { return m_lines.isShown(i); }
    QLineF line(int i) const { return m_lines.line(i); }
    bool pictureShown() const { return m_pictur.isShown(); }
    QRect pictureRect() const { return m_pictur.rect(); }
    // The large photograph shown (null when none).
    QImage shownPicture() const { return m_pictur.isShown() ? m_pictur.picture() : QImage(); }

    // The strip for the dot nearest to the map point.
    void showThumb(double x, double y);
    // The large photograph of slot i of the shown dot, over thumbnail i.
    void Thumb_Click(int i);

public slots:
    // The dots were renumbered: the shown dot is forgotten with its strip.
    void clearShownDot();
    // Hides the thumbnails and their connectors (every press on the map).
    void hideThumb();

private:
    bool isOn() const override;
    bool press(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF map) override;
    bool takesModifiedPresses() const override { return true; }
    bool observesOnly() const override { return true; }

    void Pictur_MouseDown(Qt::MouseButton button, QPointF map);
    void changed();
    void showLargePicture(int i);
    // A right press opens the Edit menu, any other hides the photograph.
    void editOrHidePicture(Qt::MouseButton button, QPointF map);

    CityData &m_doc;
    MapView &m_map;
    QPointer<MapView> m_mapAlive;
    QAction *m_mnStreetImages;
    std::unique_ptr<QMenu> m_mnEdit;
    StreetLineOverlay m_lines;
    StreetThumbOverlay m_thumbs;
    StreetPictureOverlay m_pictur;
    int m_shownDot = 0;
    bool m_attached = false;
};

} // namespace moravel
