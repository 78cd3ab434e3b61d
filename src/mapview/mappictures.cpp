// SPDX-License-Identifier: GPL-3.0-or-later
#include "mappictures.h"

#include "mapbitmapwriter.h"
#include "mapview.h"
#include "picturefilename.h"

#include "platform/platform.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QStyle>
#include <QToolButton>
#include <QVariant>

namespace moravel {

namespace {

// Saves pictures of the map and puts pictures on the clipboard. The visible part is painted by the
// view widget itself, encoded as JPEG in memory and then written; the whole map goes to
// MapBitmapWriter, which takes the canvas and the icons directly. The handlers for the menu action
// and the button ask for a file name first and do nothing more when it comes back empty. Failed
// saves end in notSaved, which shows the path and the reason.
constexpr int kJpegQuality = 90;

} // namespace

MapPictures::MapPictures(Platform &platform, MapView &map, QObject *parent)
    : QObject(parent), m_platform(platform), m_map(map),
      m_mnSaveMapAs(new QAction(QStringLiteral("Save Visible Map As..."), this)), m_command2(new QToolButton)
{
    m_mnSaveMapAs->setObjectName(QStringLiteral("mnSaveMapAs"));
    connect(m_mnSaveMapAs, &QAction::triggered, this, &MapPictures::mnSaveMapAs_Click);

    m_command2->setObjectName(QStringLiteral("Command2"));
    m_command2->setIcon(m_command2->style()->standardIcon(QStyle::SP_DialogSaveButton));
    m_command2->setToolTip(QStringLiteral("Save the whole map as a picture"));
    m_command2->setAutoRaise(true);
    m_command2->setFixedSize(24, 24);
    connect(m_command2, &QToolButton::clicked, this, &MapPictures::Command2_Click);
}

// The QPointer becomes null if a parent has already deleted the button, and a button that still
// has a parent is left to it, so it is not deleted twice.
MapPictures::~MapPictures()
{
    // Never put into a status bar: nobody else owns it.
    if (m_command2 && !m_command2->parent())
        delete m_command2;
}

void MapPictures::mnSaveMapAs_Click()
{
    const QString name = m_platform.ChooseSaveFile(QStringLiteral("JPEG File (*.jpg)|*.jpg"),
                                                   QStringLiteral("Saving Visible Area of the Map as Image"),
                                                   QString(), QStringLiteral("jpg"));
    if (name.isEmpty())
        return;
    saveVisibleMap(PictureFileName::withExtension(name, QStringLiteral("jpg")));
}

void MapPictures::Command2_Click()
{
    saveWholeMapAs();
}

void MapPictures::saveWholeMapAs()
{
    const QString name = m_platform.ChooseSaveFile(QStringLiteral("Bitmap File (*.bmp)|*.bmp"),
                                                   QStringLiteral("Saving the Whole Map as Image"),
                                                   PictureFileName::wholeMapProposal(), QStringLiteral("bmp"));
    if (name.isEmpty())
        return;
    saveWholeMap(PictureFileName::withExtension(name, QStringLiteral("bmp")));
}

QImage MapPictures::visibleMap()
{
    const QSize size = m_map.viewport().viewportSize();
    // A null image stands for "nothing to show": saveVisibleMap reports it with its own reason,
    // and mnCopy ignores it.
    if (size.isEmpty())
        return QImage();
    QImage picture(size, QImage::Format_RGB32);
    // The render flags below leave out the widget's window background, and a new image has
    // undefined pixels, so the background is filled in first.
    picture.fill(m_map.palette().color(QPalette::Window));
    // The view paints itself and whatever lies on it, as on screen.
    m_map.render(&picture, QPoint(), QRegion(QRect(QPoint(), size)), QWidget::DrawChildren);
    return picture;
}

bool MapPictures::saveVisibleMap(const QString &path)
{
    const QImage picture = visibleMap();
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "JPEG");
        writer.setQuality(kJpegQuality);
        // The null test comes first so that the writer is used only with a real picture. The
        // message repeats the test because the writer has no error to offer when it was never run.
        if (picture.isNull() || !writer.write(picture)) {
            notSaved(path, picture.isNull() ? QStringLiteral("The map view shows nothing.") : writer.errorString());
            return false;
        }
    }
    SafeWrite::Error error;
    if (!SafeWrite::write(path, jpeg, &error)) {
        notSaved(path, error);
        return false;
    }
    return true;
}

bool MapPictures::saveWholeMap(const QString &path)
{
    SafeWrite::Error error;
    // This does not go through the view's painting, so the window's size does not limit the
    // picture as it does in visibleMap.
    if (!MapBitmapWriter::save(path, m_map.canvas(), m_map.scene().icons(), &error)) {
        notSaved(path, error);
        return false;
    }
    return true;
}

void MapPictures::mnCopy(const QImage &picture)
{
    if (picture.isNull())
        return;
    m_platform.setClipboardPicture(picture);
}

// Turns a SafeWrite error into a sentence, so "disk full" becomes "Disk full.", and passes it to
// the overload that shows the message.
void MapPictures::notSaved(const QString &path, const SafeWrite::Error &error)
{
    // The reason on a line of its own, as a sentence.
    QString reason = error.reason;
    if (!reason.isEmpty())
        reason[0] = reason[0].toUpper();
    if (!reason.endsWith(u'.'))
        reason += u'.';
    notSaved(path, reason);
}

void MapPictures::notSaved(const QString &path, const QString &reason)
{
    m_platform.message(QStringLiteral("The picture was not saved!\n\n%1\n%2").arg(QDir::toNativeSeparators(path), reason),
                       Platform::Buttons::Ok, Platform::Icon::Exclamation);
}

} // namespace moravel
