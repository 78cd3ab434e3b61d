// SPDX-License-Identifier: GPL-3.0-or-later
#include "streetssubsystem.h"

#include "distanceui.h"
#include "matrixui.h"
#include "streetimagesui.h"
#include "streetsui.h"

#include "platform/platform.h"

#include <QAction>
#include <QImage>
#include <QMenu>

namespace moravel {

// Builds the four parts of the street network over one shared document, platform and map, and owns
// them. Changes made in the matrix part reach the street list and the photographs through the
// signals connected here. Attaching, loading and writing are handed on, each to the parts listed
// in its method.
StreetsSubsystem::StreetsSubsystem(CityData &doc, Platform &platform, MapView &map, QObject *parent)
    : QObject(parent),
      m_matrix(std::make_unique<MatrixUi>(doc, platform, map)),
      m_streets(std::make_unique<StreetsUi>(doc, platform, map)),
      m_distance(std::make_unique<DistanceUi>(doc, platform, map)),
      m_images(std::make_unique<StreetImagesUi>(doc, platform, map))
{
    connect(m_matrix.get(), &MatrixUi::streetsChanged, m_streets.get(), &StreetsUi::refreshList);
    connect(m_matrix.get(), &MatrixUi::dotsRenumbered, m_images.get(), &StreetImagesUi::clearShownDot);
    connect(m_matrix.get(), &MatrixUi::pressedOnMap, m_images.get(), &StreetImagesUi::hideThumb);

    // "Copy" in the large photograph's pop-up: the picture onto the clipboard.
    QAction *mnCopy = m_images->editMenu()->addAction(QStringLiteral("Copy"));
    mnCopy->setObjectName(QStringLiteral("mnCopy"));
    // The address of platform is kept for later clicks, so platform must outlive this object;
    // `this` as context ends the connection when it is destroyed.
    connect(mnCopy, &QAction::triggered, this, [this, clipboard = &platform] {
        const QImage picture = m_images->shownPicture();
        if (!picture.isNull())
            clipboard->setClipboardPicture(picture);
    });
}

// Defined here, where the four types are complete: the header only declares them, and unique_ptr
// needs the full type to delete.
StreetsSubsystem::~StreetsSubsystem() = default;

void StreetsSubsystem::attach(Shell &shell)
{
    m_matrix->attach(shell);
    m_streets->attach(shell);
    m_distance->attach(shell);
    m_images->attach(shell);
}

void StreetsSubsystem::afterLoad(const LoadResult &result)
{
    m_matrix->afterLoad(result);
    m_streets->afterLoad(result);
    m_images->afterLoad(result);
}

void StreetsSubsystem::beforeWrite()
{
    m_images->beforeWrite();
}

} // namespace moravel
