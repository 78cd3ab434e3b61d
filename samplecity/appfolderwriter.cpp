// SPDX-License-Identifier: GPL-3.0-or-later
#include "appfolderwriter.h"

#include "citydatabuilder.h"
#include "iconpainter.h"
#include "linkpages.h"
#include "mappainter.h"
#include "phonedirectory.h"
#include "photopainter.h"
#include "resourcepainter.h"

#include "document/citydata.h"
#include "document/datawriter.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

namespace moravel {

namespace {

constexpr int kPhoneLines = 400;
// Width by height in pixels. The pairs for places and for streets all have the ratio 4:3, so a
// thumbnail and its large picture share one framing.
const QSize kThumbnail(96, 72);
const QSize kImage(480, 360);
const QSize kStreetThumb(80, 60);
const QSize kStreetImage(480, 360);
const QSize kNavigator(200, 172);

// Returns an empty array when the encoder refuses the image or the format. Output::put takes empty
// bytes as an error, so a failed encoding ends up in the report without a check at the call.
QByteArray encoded(const QImage &image, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // A negative quality leaves the choice to Qt; the PNG and ICO calls rely on that.
    if (quality >= 0)
        writer.setQuality(quality);
    return writer.write(image) ? bytes : QByteArray();
}

// Gives 40 lower-case hex digits, the form in which the stamp file holds the hash.
QByteArray sha1(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

// The street a link belongs to, and another street at its far end.
QPair<QString, QString> streetsOf(const CityModel &model, int from, int to)
{
    QString along, toward;
    for (const PlanStreet &s : model.streets) {
        // Lanes have no name to give, so a link that lies on a lane leaves `along` empty.
        if (!s.named)
            continue;
        // A link may be walked either way, so neighbouring nodes are compared in both orders. With
        // nodes {2, 3, 7}, both 3 to 7 and 7 to 3 match at k = 2. If several streets share the
        // link, the last one gives the name.
        for (int k = 1; k < s.nodes.size(); ++k)
            if ((s.nodes[k - 1] == from && s.nodes[k] == to) || (s.nodes[k - 1] == to && s.nodes[k] == from))
                along = s.name;
    }
    // Needs `along` settled first, since that street is excluded here. The first other named
    // street through the far node wins; `toward` stays empty if there is none.
    for (const PlanStreet &s : model.streets)
        if (s.named && s.name != along && s.nodes.contains(to)) {
            toward = s.name;
            break;
        }
    return {along, toward};
}

} // namespace

// Writes files only when their content differs and counts what it did.
class AppFolderWriter::Output
{
public:
    explicit Output(Report &report) : m_report(report) {}

    // True means the file now holds these bytes, whether or not it had to be written. An earlier
    // failure does not stop a later call, so callers test ok() where they need to stop.
    bool put(const QString &path, const QByteArray &bytes)
    {
        if (bytes.isEmpty())
            return fail(QStringLiteral("nothing to write for %1").arg(path));
        QFile existing(path);
        // The size is compared first, so a file of another length is not read in.
        if (existing.open(QIODevice::ReadOnly) && existing.size() == bytes.size() && existing.readAll() == bytes) {
            ++m_report.unchanged;
            return true;
        }
        // Closed before the commit below, because Windows does not let an open file be replaced.
        existing.close();
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return fail(QStringLiteral("cannot create the folder of %1").arg(path));
        // The bytes go to a temporary file that takes the final name at commit, so a failed write
        // leaves the old content in place.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            return fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
        ++m_report.written;
        return true;
    }

    bool ok() const { return m_report.error.isEmpty(); }

private:
    bool fail(const QString &why)
    {
        // The first error is kept, since later ones may just follow from it.
        if (m_report.error.isEmpty())
            m_report.error = why;
        return false;
    }
    Report &m_report;
};

// write() pairs these names with its list of pictures by index, so both lists must keep the same
// order and length.
QStringList AppFolderWriter::resourceNames()
{
    return {QStringLiteral("splash.png"),    QStringLiteral("arrow.png"),     QStringLiteral("firstpoint.png"),
            QStringLiteral("secondpoint.png"), QStringLiteral("dot.png"),     QStringLiteral("milestone.png"),
            QStringLiteral("strategic.png"), QStringLiteral("navigator.png"), QStringLiteral("appicon.png")};
}

QStringList AppFolderWriter::mapFileNames()
{
    return {QStringLiteral("msfrag.vxd"), QStringLiteral("msfrag.dl_"), QStringLiteral("msfrag.dll"),
            QStringLiteral("msfrag.tut")};
}

// Works in stages: embedded pictures, then the folder's pictures, pages and directory, then the
// data file, then the stamp. An error in one stage keeps the next from starting. An empty folder
// setting ends the work after the first stage.
AppFolderWriter::Report AppFolderWriter::write(const CityModel &model, const Settings &settings)
{
    Report report;
    Output out(report);
    // Painted once and used three times: for the splash, the navigator picture and the first
    // prepared map.
    const QImage defaultMap = MapPainter::paint(model, MapPainter::Style::Default);

    if (!settings.resources.isEmpty()) {
        const QDir dir(settings.resources);
        const QList<QImage> pictures = {ResourcePainter::splash(defaultMap, settings.version),
                                        IconPainter::arrow(),
                                        IconPainter::pointMarker(1),
                                        IconPainter::pointMarker(2),
                                        IconPainter::dotMarker(),
                                        IconPainter::milestone(),
                                        ResourcePainter::strategicTile(),
                                        MapPainter::reduced(defaultMap, kNavigator.width(), kNavigator.height()),
                                        IconPainter::appIcon()};
        const QStringList names = resourceNames();
        for (int i = 0; i < names.size() && out.ok(); ++i)
            out.put(dir.filePath(names[i]), encoded(pictures[i], "PNG"));
    }
    if (settings.folder.isEmpty() || !out.ok())
        return report;

    const QDir app(settings.folder);
    // The prepared maps: each a real picture whatever its name says.
    const QStringList maps = mapFileNames();
    out.put(app.filePath(maps[0]), encoded(defaultMap, "JPEG", 90));
    out.put(app.filePath(maps[1]), encoded(MapPainter::paint(model, MapPainter::Style::Sharper), "PNG"));
    out.put(app.filePath(maps[2]), encoded(MapPainter::paint(model, MapPainter::Style::Night), "JPEG", 88));
    out.put(app.filePath(maps[3]), encoded(MapPainter::paint(model, MapPainter::Style::Original), "JPEG", 72));

    // Qt writes no GIF, so the type icons are ICO files.
    for (const PlanType &t : model.types)
        out.put(app.filePath(QStringLiteral("icons/") + t.icon), encoded(IconPainter::typeIcon(t), "ICO"));

    for (const PlanPlace &p : model.places) {
        // A place whose type name is unknown is drawn as the first type. The list of types must
        // therefore not be empty when there are places.
        const PlanType *type = &model.types.first();
        for (const PlanType &t : model.types)
            if (t.name == p.type)
                type = &t;
        // The thumbnail is painted with index 0, the same as the first large image, so the two
        // belong together.
        if (!p.thumb.isEmpty())
            out.put(app.filePath(QStringLiteral("thumbnails/") + p.thumb),
                    encoded(PhotoPainter::building(p, *type, kThumbnail, 0), "JPEG", 85));
        for (int i = 0; i < p.images.size(); ++i)
            out.put(app.filePath(QStringLiteral("images/") + p.images[i]),
                    encoded(PhotoPainter::building(p, *type, kImage, i), "JPEG", 85));
    }

    for (int n = 1; n <= model.nodes.size(); ++n) {
        const PlanNode &node = model.node(n);
        for (int k = 0; k < node.links.size(); ++k) {
            // The photo list may be shorter than the links; value() then gives an empty name and
            // the link is skipped.
            const QString name = node.photos.value(k);
            if (name.isEmpty())
                continue;
            const auto [along, toward] = streetsOf(model, n, node.links[k]);
            // The seed depends on the two node numbers alone, so a rerun asks for the same
            // picture, and thumbnail and large image share it. The directions differ: 3 to 7 gives
            // 23764, 7 to 3 gives 55436.
            const quint64 seed = quint64(n) * 7919 + quint64(node.links[k]);
            out.put(app.filePath(QStringLiteral("street/thumb/") + name),
                    encoded(PhotoPainter::streetView(along, toward, kStreetThumb, seed), "JPEG", 85));
            out.put(app.filePath(QStringLiteral("street/image/") + name),
                    encoded(PhotoPainter::streetView(along, toward, kStreetImage, seed), "JPEG", 85));
        }
    }

    for (const auto &[path, content] : LinkPages::pages(model))
        out.put(app.filePath(path), content);
    out.put(app.filePath(QStringLiteral("msvcrt_.dll")), PhoneDirectory::encode(PhoneDirectory::lines(model, kPhoneLines)));
    if (!out.ok())
        return report;

    // The data file, through the program's own writer.
    CityData doc;
    doc.AppFolder = settings.folder;
    CityDataBuilder::fill(model, settings.day, doc);
    const QByteArray data = DataWriter::serialize(doc, false);
    const QString dataPath = app.filePath(QStringLiteral("default.morv"));
    QFile existing(dataPath);
    const bool exists = existing.exists();
    // Stays empty when there is no stamp or it cannot be read. An empty value equals no SHA-1, so
    // an existing data file then counts as changed unless its content equals the new data.
    QByteArray previousHash;
    if (!settings.stamp.isEmpty()) {
        QFile stamp(settings.stamp);
        if (stamp.open(QIODevice::ReadOnly))
            previousHash = stamp.readAll().trimmed();
    }
    bool replace = !exists || settings.force;
    // If the existing file cannot be read, `replace` stays false and the file is kept.
    if (exists && !replace && existing.open(QIODevice::ReadOnly)) {
        const QByteArray current = existing.readAll();
        // Ours when it is what we wrote last time (or, without a stamp, what
        // we would write now).
        replace = settings.stamp.isEmpty() ? current == data : sha1(current) == previousHash;
        // A file that already equals the new data counts as generated whatever the stamp says.
        // put() then leaves it untouched and the stamp gets its hash.
        if (!replace && current == data)
            replace = true;
    }
    if (replace) {
        out.put(dataPath, data);
        previousHash = sha1(data);
    } else {
        // Keeping the file is not an error. previousHash still holds the old value, so the stamp
        // written below does not adopt the user's version, and the next run recognises it as
        // changed again.
        report.keptUserData = true;
        report.notes.append(QStringLiteral("%1 was changed since it was generated and is kept; "
                                           "run with --force to replace it")
                                .arg(dataPath));
    }
    // After a failed write the old stamp stays, so it does not claim data that never reached the
    // disk.
    if (!settings.stamp.isEmpty() && out.ok()) {
        // Always rewritten: the build treats it as the command's output.
        QSaveFile stamp(settings.stamp);
        if (!QDir().mkpath(QFileInfo(settings.stamp).absolutePath()) || !stamp.open(QIODevice::WriteOnly)
            || stamp.write(previousHash + '\n') < 0 || !stamp.commit())
            report.error = QStringLiteral("cannot write %1").arg(settings.stamp);
    }
    return report;
}

} // namespace moravel
