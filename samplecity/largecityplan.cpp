// SPDX-License-Identifier: GPL-3.0-or-later
#include "largecityplan.h"

#include "rng.h"
#include "samplecityplaces.h"

#include "document/records.h"

#include <QSet>

#include <cmath>

namespace moravel {

namespace {

// Street names the phone directory's table can spell, reused with a number.
const char *const kNames[][2] = {
    {"Sadovaya", "Садовая"},       {"Lesnaya", "Лесная"},         {"Rechnaya", "Речная"},
    {"Shkolnaya", "Школьная"},     {"Vokzalnaya", "Вокзальная"},  {"Naberejnaya", "Набережная"},
    {"Tsentralnaya", "Центральная"}, {"Polevaya", "Полевая"},     {"Lugovaya", "Луговая"},
    {"Zavodskaya", "Заводская"},   {"Pochtovaya", "Почтовая"},    {"Torgovaya", "Торговая"},
    {"Parkovaya", "Парковая"},     {"Severnaya", "Северная"},     {"Lipovaya", "Липовая"},
};

// Border in pixels between the map's edges and the outermost dots.
constexpr int kMargin = 40;

} // namespace

// Builds the grid of dots first, then cuts its rows and columns into streets, and finally scatters
// buildings, objects, regions, routes and events over it. The first checks leave the model
// untouched, but later ones return after it was reset and partly filled, so it is complete only
// when the result is empty. The random draws share one generator: a draw added to an early step
// shifts the values of the steps after it.
QString LargeCityPlan::build(const Settings &s, CityModel &model)
{
    if (s.width < 200 || s.height < 200)
        return QStringLiteral("the map must be at least 200 x 200 pixels");
    for (int count : {s.objects, s.dots, s.streets, s.regions, s.routes, s.events})
        if (count < 0 || count > MaxRecords)
            return QStringLiteral("counts must lie between 0 and %1").arg(MaxRecords);
    if (s.dots < 4)
        return QStringLiteral("a city needs at least 4 dots");

    model = CityModel();
    model.title = QStringLiteral("Large City");
    model.width = s.width;
    model.height = s.height;
    model.types = SampleCityPlaces::types();
    Rng rng(s.seed);

    // The grid: as square cells as the map allows.
    const int cols = std::max(2, int(std::lround(std::sqrt(double(s.dots) * s.width / s.height))));
    // Rounds up, so the last row may be incomplete. The default 32767 dots on 8000 x 6000 give 209
    // columns and 157 rows, with 163 dots in the last row.
    const int rows = (s.dots + cols - 1) / cols;
    if (rows < 2)
        return QStringLiteral("too few dots for a grid");
    // Both counts are at least 2 here, so neither divisor is zero.
    const double dx = double(s.width - 2 * kMargin) / (cols - 1);
    const double dy = double(s.height - 2 * kMargin) / (rows - 1);
    // Dot numbers start at 1 and run row by row: with 209 columns the second row starts at 210.
    auto number = [&](int r, int c) { return r * cols + c + 1; };
    // The last test rejects the empty cells behind the final dot in an incomplete row.
    auto exists = [&](int r, int c) { return r >= 0 && c >= 0 && r < rows && c < cols && number(r, c) <= s.dots; };
    for (int n = 0; n < s.dots; ++n) {
        const int r = n / cols, c = n % cols;
        model.nodes.append(PlanNode{QPoint(kMargin + int(std::lround(c * dx)), kMargin + int(std::lround(r * dy))), {}, {}});
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if (!exists(r, c))
                continue;
            // Looking only right and down meets each pair of neighbours once; the link is then
            // entered at both ends.
            for (auto [nr, nc] : {std::pair{r, c + 1}, std::pair{r + 1, c}})
                if (exists(nr, nc)) {
                    model.node(number(r, c)).links.append(number(nr, nc));
                    model.node(number(nr, nc)).links.append(number(r, c));
                }
        }
    // One empty photo entry for each link, so this has to follow the linking.
    for (PlanNode &n : model.nodes)
        n.photos = QStringList(int(n.links.size()), QString());

    // Streets: rows and columns alternately, split into pieces when more are asked for.
    QList<QList<int>> runs;
    // Order matters, since the first parts get the names: row 0, column 0, row 1, column 1 and so
    // on.
    for (int i = 0; i < std::max(rows, cols); ++i) {
        if (i < rows) {
            QList<int> run;
            for (int c = 0; c < cols; ++c)
                if (exists(i, c))
                    run.append(number(i, c));
            // A lone dot, possible in the last row, makes no street.
            if (run.size() >= 2)
                runs.append(run);
        }
        if (i < cols) {
            QList<int> run;
            for (int r = 0; r < rows; ++r)
                if (exists(r, i))
                    run.append(number(r, i));
            if (run.size() >= 2)
                runs.append(run);
        }
    }
    // Rounded up: 2000 streets from 209 + 157 = 366 runs need 6 pieces each. That makes 2196
    // parts, of which the last 196 stay unnamed.
    const int pieces = s.streets > runs.size() ? (s.streets + int(runs.size()) - 1) / int(runs.size()) : 1;
    QList<QList<int>> parts;
    for (const QList<int> &run : std::as_const(runs)) {
        // At most one piece for each gap between dots, so that every piece has at least two dots.
        const int k = std::min<int>(pieces, int(run.size()) - 1);
        for (int p = 0; p < k; ++p) {
            // Adjoining pieces share their end dot and leave no gap: 209 dots in 6 pieces start
            // with the indexes 0 to 34 and 34 to 69.
            const int from = int(run.size() - 1) * p / k;
            const int to = int(run.size() - 1) * (p + 1) / k;
            parts.append(run.mid(from, to - from + 1));
        }
    }
    if (parts.size() < s.streets)
        return QStringLiteral("%1 dots make at most %2 streets").arg(s.dots).arg(parts.size());
    for (int i = 0; i < parts.size(); ++i) {
        PlanStreet street;
        street.nodes = parts[i];
        if (i < s.streets) {
            const auto &name = kNames[i % std::size(kNames)];
            // Counts how often the table of 15 names was used up: street 0 is Sadovaya, street 15
            // is Sadovaya-2.
            const int round = i / int(std::size(kNames));
            street.name = QString::fromLatin1(name[0]) + (round ? QStringLiteral("-%1").arg(round + 1) : QString());
            street.cyrillic = QString::fromUtf8(name[1]) + (round ? QStringLiteral("-%1").arg(round + 1) : QString());
            // Narrow cells keep their streets thin on the map picture.
            const bool roomy = dx >= 60 && dy >= 60;
            street.thickness = i % 7 == 0 ? (roomy ? 3 : 1) : (roomy ? 1 : 0);
        } else {
            street.named = false;
        }
        model.streets.append(street);
    }

    // Buildings in the cells when the cells are large enough to show them.
    if (dx >= 40 && dy >= 40 && double(cols) * rows < 40000)
        for (int r = 0; r + 1 < rows; ++r)
            for (int c = 0; c + 1 < cols; ++c)
                model.buildings.append({QRectF(kMargin + c * dx + 10, kMargin + r * dy + 10, dx - 20, dy - 20),
                                        rng.range(0, 3)});

    QSet<QString> phones;
    for (int i = 0; i < s.objects; ++i) {
        PlanPlace p;
        const PlanType &type = model.types.at(i % model.types.size());
        p.type = type.name;
        p.title = QStringLiteral("%1 No. %2").arg(type.name).arg(i + 1);
        p.desc = QStringLiteral("Benchmark object %1").arg(i + 1);
        // Unique for each object: i = 1234 gives 112-34.
        p.tel = QStringLiteral("%1-%2").arg(100 + i / 100).arg(i % 100, 2, 10, QLatin1Char('0'));
        // The cell is named by its upper left dot, hence the limit of two less than the count. The
        // offset of up to a quarter cell around the middle keeps objects off the streets.
        const int r = rng.range(0, rows - 2), c = rng.range(0, cols - 2);
        p.centre = QPoint(kMargin + int(c * dx + dx / 2 + rng.uniform(-dx / 4, dx / 4)),
                          kMargin + int(r * dy + dy / 2 + rng.uniform(-dy / 4, dy / 4)));
        p.special = i % 97 == 0;
        if (i % 10 == 0)
            p.units.append({QStringLiteral("Office %1").arg(i), QStringLiteral("Room 1"), p.tel, QString(), QString()});
        model.places.append(p);
    }

    for (int i = 0; i < s.regions; ++i) {
        PlanRegion region;
        region.title = QStringLiteral("Region %1").arg(i + 1);
        region.colour = unsigned(rng.range(0, 0xFFFFFF));
        region.fillStyle = i % 8;
        // Corners lie at most 90 pixels from the centre, so a centre 100 pixels from the edges
        // keeps them on the map. This also needs the minimum map size checked above.
        const QPointF c(rng.uniform(100, s.width - 100), rng.uniform(100, s.height - 100));
        const int corners = rng.range(3, 8);
        // Equal steps of angle with a radius of their own give an irregular outline that does not
        // cross itself.
        for (int k = 0; k < corners; ++k) {
            const double a = 6.283185307179586 * k / corners;
            const double radius = rng.uniform(30, 90);
            region.corners.append(QPoint(int(c.x() + radius * std::cos(a)), int(c.y() + radius * std::sin(a))));
        }
        model.regions.append(region);
    }

    for (int i = 0; i < s.routes; ++i) {
        PlanRoute route;
        route.title = QStringLiteral("Route %1").arg(i + 1);
        // Stays within 1 to 999; the thousandth route is number 1 again.
        route.number = qint16(i % 999 + 1);
        route.type = i % 8;
        route.colour = unsigned(rng.range(0, 0xFFFFFF));
        route.speed = 20;
        int n = rng.range(1, s.dots);
        const int length = rng.range(10, 60);
        // A random walk over the links, which may turn back. With at least two rows and columns
        // every dot has a neighbour, so there is always a link to pick.
        for (int k = 0; k < length; ++k) {
            route.corners.append(model.node(n).pos);
            n = rng.pick(model.node(n).links);
        }
        model.routes.append(route);
    }

    // Each event refers to a place by index, so without places there are no events.
    for (int i = 0; i < s.events && !model.places.isEmpty(); ++i)
        model.events.append({QStringLiteral("Event %1").arg(i + 1), rng.range(-30, 30), rng.range(0, 1439), i % 50 == 0,
                             i % 5, i % 6, i % 5, QString(), QString(), rng.range(0, int(model.places.size()) - 1)});
    return {};
}

} // namespace moravel
