// SPDX-License-Identifier: GPL-3.0-or-later
#include "benchcity.h"

#include "benchgoals.h"

#include <algorithm>
#include <cstring>

#include "citydatabuilder.h"
#include "iconpainter.h"
#include "mappainter.h"

#include "document/citydata.h"
#include "document/datawriter.h"
#include "document/records.h"

#include <QDir>
#include <QImageWriter>

namespace moravel {

namespace {

// Events are dated from a fixed day, so every run loads the same file.
const QDate kDay(2024, 1, 1);

// Sets what the large mode leaves empty, so that every field is written.
void setEveryField(CityModel &model)
{
    for (int i = 0; i < model.places.size(); ++i) {
        PlanPlace &p = model.places[i];
        // Names count from 1 while the list counts from 0: the first place gets place1.html,
        // t1.jpg, p1a.jpg and p1b.jpg.
        const int n = i + 1;
        p.html = QStringLiteral("https://example.org/place%1.html").arg(n);
        p.thumb = QStringLiteral("t%1.jpg").arg(n);
        p.images = {QStringLiteral("p%1a.jpg").arg(n), QStringLiteral("p%1b.jpg").arg(n)};
        p.units.clear();
        for (int u = 1; u <= 2; ++u)
            p.units.append({QStringLiteral("Firm %1-%2 on Садовая").arg(n).arg(u), QStringLiteral("Room %1").arg(u),
                            QStringLiteral("22-%1").arg(n), QStringLiteral("firm%1-%2@example.org").arg(n).arg(u),
                            QStringLiteral("23-%1").arg(n)});
    }
    for (int i = 0; i < model.nodes.size(); ++i) {
        PlanNode &node = model.nodes[i];
        // Only slots the plan already made are overwritten; a dot whose photos list is empty stays
        // as it is.
        for (int k = 0; k < node.photos.size(); ++k)
            node.photos[k] = QStringLiteral("s%1-%2.jpg").arg(i + 1).arg(k + 1);
    }
    for (int i = 0; i < model.routes.size(); ++i)
        model.routes[i].description = QStringLiteral("Runs every ten minutes, route %1").arg(i + 1);
    for (int i = 0; i < model.events.size(); ++i) {
        model.events[i].description = QStringLiteral("What happens at event %1, and who to ask").arg(i + 1);
        // Four entrances take turns: events 1 to 4 get Entrance 1 to 4, and event 5 (i = 4) gets
        // Entrance 1 again.
        model.events[i].focalPoint = QStringLiteral("Entrance %1").arg(i % 4 + 1);
    }
}

} // namespace

BenchCity::Shape BenchCity::limits()
{
    Shape s;
    s.plan.objects = MaxRecords;
    s.plan.dots = MaxRecords;
    s.plan.streets = 5000;
    s.plan.regions = 1000;
    s.plan.routes = 1000;
    s.plan.events = 10000;
    s.everyField = true;
    return s;
}

BenchCity::Shape BenchCity::large()
{
    Shape s;
    s.plan.objects = MaxRecords;
    s.plan.dots = MaxRecords;
    s.plan.streets = 5000;
    return s;
}

BenchCity::BenchCity(const Shape &shape)
{
    // Checked before the build because build() sees only shape.plan; units and types are added
    // further down. The default of -1 units passes, as only the upper bound is tested.
    if (shape.firstObjectUnits > MaxRecords || shape.types > MaxRecords)
        m_error = QStringLiteral("units and types may reach %1").arg(MaxRecords);
    else
        m_error = LargeCityPlan::build(shape.plan, m_model);
    if (!m_error.isEmpty())
        return;

    // Must run before the units below: it gives every object two units, and object 1 would lose
    // the number asked for if the order were turned round.
    if (shape.everyField)
        setEveryField(m_model);
    // Zero is a request too: it clears the units of object 1. Only a negative number keeps what is
    // there.
    if (shape.firstObjectUnits >= 0) {
        if (m_model.places.isEmpty()) {
            m_error = QStringLiteral("units need an object");
            return;
        }
        QList<PlanUnit> &units = m_model.places.first().units;
        units.clear();
        for (int u = 1; u <= shape.firstObjectUnits; ++u)
            units.append({QStringLiteral("Unit %1").arg(u), QStringLiteral("Room %1").arg(u),
                          QStringLiteral("24-%1").arg(u), QString(), QString()});
    }
    // Carries on after the types the model has and adds none when there are enough. With 10 there
    // and 12 asked for, t runs over 11 and 12; type 11 gets type11.ico and the letter L ('A' +
    // 11).
    for (int t = int(m_model.types.size()) + 1; t <= shape.types; ++t)
        m_model.types.append({QStringLiteral("Type %1").arg(t), QStringLiteral("type%1.ico").arg(t),
                              QString(QChar(u'A' + t % 26)), unsigned(t * 0x10305) & 0xFFFFFF});
}

void BenchCity::fill(CityData &doc) const
{
    CityDataBuilder::fill(m_model, kDay, doc);
}

QImage BenchCity::mapPicture() const
{
    return MapPainter::paint(m_model, MapPainter::Style::Default);
}

QString BenchCity::writeIcons(const QString &folder) const
{
    const QDir icons(QDir(folder).filePath(QStringLiteral("icons")));
    if (!QDir().mkpath(icons.path()))
        return QStringLiteral("cannot create %1").arg(icons.path());
    // The first icon that fails ends the loop; those saved before it stay on disk.
    for (const PlanType &t : m_model.types)
        if (!IconPainter::typeIcon(t).save(icons.filePath(t.icon), "ICO"))
            return QStringLiteral("cannot write %1").arg(icons.filePath(t.icon));
    return {};
}

QString BenchCity::writeFolder(const QString &folder, bool withMap) const
{
    const QDir dir(folder);
    if (const QString problem = writeIcons(folder); !problem.isEmpty())
        return problem;
    CityData doc;
    doc.AppFolder = dir.absolutePath();
    fill(doc);
    const SaveResult saved = DataWriter::write(doc, dir.filePath(QStringLiteral("default.morv")), false);
    if (!saved.ok())
        return saved.message;
    if (withMap) {
        // The format is named because the suffix .vxd tells the image writer nothing about it.
        QImageWriter writer(dir.filePath(QStringLiteral("msfrag.vxd")), "JPEG");
        writer.setQuality(85);
        if (!writer.write(mapPicture()))
            return writer.errorString();
    }
    return {};
}

double plainCopyMs(const QImage &picture, int runs)
{
    QImage target(picture.size(), picture.format());
    target.fill(0);  // its pages are there before the first timing
    // Bytes per line can differ between two images of one size and format, so the smaller total
    // keeps memcpy inside both buffers.
    const size_t bytes = size_t(std::min(picture.sizeInBytes(), target.sizeInBytes()));
    // constBits() reads the picture without detaching it, and target shares its pixels with no
    // other image, so bits() adds no hidden copy to the timing.
    return median(timesMs(runs, [&] { std::memcpy(target.bits(), picture.constBits(), bytes); }));
}

} // namespace moravel
