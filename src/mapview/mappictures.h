// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/safewrite.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QToolButton>

class QAction;

namespace moravel {

class MapView;
class Platform;

// Pictures of the map and the clipboard: Tools > "Save Visible Map As..."
// (`mnSaveMapAs`, a JPEG of what the map view shows), the status bar's
// button `Command2` (the whole map with its icons as a bitmap file) and
// "Copy" (`mnCopy`, a picture onto the clipboard). Files are written
// through SafeWrite, so a failed save keeps the file that was there.
// Owned by the navigator subsystem.
class MapPictures : public QObject
{
    Q_OBJECT
public:
    MapPictures(Platform &platform, MapView &map, QObject *parent = nullptr);
    ~MapPictures() override;

    QAction *mnSaveMapAs() const { return m_mnSaveMapAs; }
    // Made without a parent; the status bar takes it.
    QToolButton *Command2() const { return m_command2; }

    void mnSaveMapAs_Click();
    void Command2_Click();

    // What the map view shows at the viewport's size: canvas, icons,
    // overlays, pop-up and arrow, painted by the view's own code.
    QImage visibleMap();
    // Each says "The picture was not saved!" with the path and the reason
    // when the file cannot be written.
    bool saveVisibleMap(const QString &path);
    bool saveWholeMap(const QString &path);

public slots:
    // Onto the clipboard; a null picture leaves it alone.
    void mnCopy(const QImage &picture);

private:
    void notSaved(const QString &path, const QString &reason);
    void notSaved(const QString &path, const SafeWrite::Error &error);
    // Asks for a bitmap file name and saves the whole map there.
    void saveWholeMapAs();

    Platform &m_platform;
    MapView &m_map;
    QAction *m_mnSaveMapAs;
    QPointer<QToolButton> m_command2;
};

} // namespace moravel
