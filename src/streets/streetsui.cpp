// SPDX-License-Identifier: GPL-3.0-or-later
#include "streetsui.h"

#include "mstreets.h"
#include "streetpainter.h"

#include "document/citydata.h"
#include "document/datareader.h"
#include "mapview/mapview.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "platform/toolwindow.h"

#include <QAction>
#include <QMenu>

namespace moravel {

StreetsUi::StreetsUi(CityData &doc, Platform &platform, MapView &map, QObject *parent)
    : QObject(parent),
      m_doc(doc),
      m_platform(platform),
      m_map(map),
      m_mapAlive(&map),
      m_rules(doc, platform),
      m_builder(doc, platform),
      m_mode(m_builder, [this](double x, double y) { StreetClick(x, y); })
{
    m_newStreet = new QAction(QStringLiteral("New/Close Street"), this);
    m_newStreet->setObjectName(QStringLiteral("mnNewStreet"));
    connect(m_newStreet, &QAction::triggered, this, &StreetsUi::mnNewStreet_Click);

    m_streetsAction = new QAction(QStringLiteral("Streets"), this);
    m_streetsAction->setObjectName(QStringLiteral("mnStreets"));
    m_streetsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));

    m_titlesMenu = new QMenu(QStringLiteral("Street Titles"));
    m_titlesMenu->setObjectName(QStringLiteral("mnStreetTitles"));
    const char *names[] = {"mnSTnone", "mnSTdirect", "mnSTindirect"};
    const char *texts[] = {"None", "Direct", "Indirect"};
    for (int direction = 0; direction < 3; ++direction) {
        QAction *a = m_titlesMenu->addAction(QString::fromLatin1(texts[direction]));
        a->setObjectName(QString::fromLatin1(names[direction]));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, direction] { chooseTitles(direction); });
        m_titleActions.append(a);
    }
    SyncTitleMenu();
}

StreetsUi::~StreetsUi()
{
    // The main window may have taken the map view with it already.
    if (m_mapAlive)
        m_map.removeMode(&m_mode);
    // Deleted by hand while the members still exist: left to the QObject destructor as a child, it
    // would outlive them, and its callbacks capture this object.
    delete m_tool;
    delete m_titlesMenu;
}

void StreetsUi::attach(Shell &shell)
{
    m_map.addMode(MapModeSlot::StreetBuilding, &m_mode);
    m_map.addLayer(RedrawSlot::ForgetMarks, QStringLiteral("street list highlight"), [this] { forgetHighlight(); });
    m_map.addLayer(RedrawSlot::StreetNetwork, QStringLiteral("street network"),
                   [this](RenderTarget &target) { StreetPainter::DrawStreetNetwork(target, m_doc); },
                   [this](VectorTarget &target) { StreetPainter::DrawStreetNetwork(target, m_doc); });
    m_map.addLayer(RedrawSlot::StreetTitles, QStringLiteral("street titles"),
                   [this](RenderTarget &target) { m_titles.DrawStreetTitles(target, m_doc); },
                   [this](VectorTarget &target) { m_titles.DrawStreetTitles(target, m_doc); });
    // Any clearing of the canvas takes the highlight with it.
    connect(&m_map.scene(), &MapScene::canvasCleared, this, &StreetsUi::forgetHighlight);

    shell.addMenuAction(MenuPlace::Tools, m_newStreet);
    shell.addMenuAction(MenuPlace::View, m_titlesMenu->menuAction());

    QWidget *parentWindow = shell.window();
    m_tool = new ToolWindow(
        m_platform, m_streetsAction, [this, parentWindow] { return makeList(parentWindow); }, this);
    shell.addToolWindow(ViewOptions::StreetList, *m_tool, [this] { refreshList(); });
}

QWidget *StreetsUi::makeList(QWidget *parent)
{
    auto *list = new mStreets(m_doc, m_platform, m_rules, parent);
    connect(list, &mStreets::streetClicked, this, &StreetsUi::showStreet);
    connect(list, &mStreets::streetsEdited, this, [this] { m_map.reDraw(); });
    return list;
}

mStreets *StreetsUi::streetsWindow() const
{
    // m_tool is null until attach, and qobject_cast passes a null window on as null, so callers
    // must test the result.
    return m_tool ? qobject_cast<mStreets *>(m_tool->window()) : nullptr;
}

void StreetsUi::afterLoad(const LoadResult &r)
{
    // Dot numbers of the street being built belong to the old file.
    if (m_builder.isBuilding()) {
        m_builder.cancel();
    }
    if (r.appliedOptions.contains(OptionId::TitlesDirection))
        SyncTitleMenu();
    forgetHighlight();
    refreshList();
}

void StreetsUi::refreshList()
{
    if (mStreets *list = streetsWindow())
        list->RefreshStreetList();
}

void StreetsUi::mnNewStreet_Click()
{
    if (m_map.drawingModeOn(&m_mode))
        return;
    if (!m_builder.isBuilding()) {
        if (!m_builder.mayStart())
            return;
        StreetPainter::drawBuildingDots(m_map.canvas(), m_doc);
        m_map.update();
        if (!m_builder.start())
            return;
        m_map.setCanvasPointer(QStringLiteral(":/moravel/milestone.png"));
        return;
    }
    // The pointer stays the milestone until the next drag of the map.
    m_builder.finish();
    refreshList();
    m_map.reDraw();
}

void StreetsUi::StreetClick(double x, double y)
{
    const StreetBuilder::Click click = m_builder.StreetClick(x, y);
    // A press that added no dot changes nothing on the canvas. Otherwise just the new step is
    // drawn over the earlier ones, without a rebuild of the map.
    if (!click.added)
        return;
    StreetPainter::drawBuildingStep(m_map.canvas(), m_doc, click.dot, click.previous);
    m_map.update();
}

void StreetsUi::SyncTitleMenu()
{
    // The actions form no exclusive group, so the marks are set by hand. Clicking the entry
    // already marked unchecks it, and this marks it again.
    for (QAction *a : std::as_const(m_titleActions))
        a->setChecked(false);
    // A value other than 1 or 2 is shown as None, which also keeps the index within the three
    // actions; the document's value is not altered.
    const int direction = m_doc.TitlesDirection == 1 || m_doc.TitlesDirection == 2 ? m_doc.TitlesDirection : 0;
    m_titleActions[direction]->setChecked(true);
}

void StreetsUi::chooseTitles(int direction)
{
    // A view setting, saved with the options: not a change of the document.
    m_doc.TitlesDirection = direction;
    SyncTitleMenu();
    m_map.reDraw();
}

void StreetsUi::showStreet(int street)
{
    const StreetPen pen = StreetPen::highlight();
    const QList<QLine> lines = StreetPainter::streetLines(m_doc, street);
    // A mark over the canvas as it is: the rest of the map is not rebuilt
    // for it. Line by line, each over the part under it: a canvas that is
    // still its picture is not copied whole, and a line lying inside its
    // part comes out as on the whole canvas (one cut off at a part's edge
    // would not). Under not-xor the order does not matter.
    const auto mark = [this, &pen](const QList<QLine> &marked) {
        for (const QLine &line : marked)
            m_map.scene().drawMark(StreetPainter::lineAreas({line}, pen), [&](QImage &image, QPoint origin) {
                StreetPainter::drawLines(image, origin, {line}, pen);
            });
    };
    // A rebuild waiting would wipe the previous highlight: it goes first.
    if (m_map.scene().reDrawPending())
        m_map.scene().reDraw();
    if (m_last != 0)
        mark(m_lastLines);  // takes the previous highlight off
    mark(lines);
    m_map.update();
    const int d = StreetRules::middleDot(m_doc, street);
    if (d != 0)
        m_map.Enlarge(m_doc.Matrix[d].dx, m_doc.Matrix[d].dy);
    m_last = street;
    m_lastLines = lines;
}

void StreetsUi::forgetHighlight()
{
    m_last = 0;
    m_lastLines.clear();
}

} // namespace moravel
