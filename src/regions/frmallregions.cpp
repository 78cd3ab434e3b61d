// SPDX-License-Identifier: GPL-3.0-or-later
// frmAllRegions: the "Regions" tool window, the regions with a visibility check box each.
#include "frmallregions.h"

#include "regionpainter.h"
#include "regionrules.h"

#include "document/citydata.h"
#include "document/namekey.h"
#include "mapview/mapview.h"
#include "platform/fontsize.h"
#include "platform/taborder.h"

#include <QHash>
#include <QListWidget>
#include <QMenuBar>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace moravel {

// Lists the regions by title, with a check box each for visibility, and passes edits, deletions
// and visibility changes on to the document and the map. A row holds only its title and check
// mark, so handlers look the region up again through RegionByTitle, where 0 means no match.
// Refilling is lazy: a change while the window is hidden only sets m_stale, and the next show or
// call of list() does the work. While m_filling is set, the click and check handlers return at
// once, so that changes the code makes to rows are not taken for the user's.
frmAllRegions::frmAllRegions(CityData &doc, MapView &map, std::function<void(int)> options, QWidget *parent)
    : QWidget(parent, Qt::Tool), m_doc(doc), m_map(map), m_options(std::move(options))
{
    setObjectName(QStringLiteral("frmAllRegions"));
    setWindowTitle(QStringLiteral("Regions"));

    auto *bar = new QMenuBar(this);
    QMenu *region = bar->addMenu(QStringLiteral("Region"));
    region->addAction(QStringLiteral("Edit"), this, &frmAllRegions::editRegion);
    region->addAction(QStringLiteral("Delete"), this, &frmAllRegions::deleteRegion);
    QMenu *view = bar->addMenu(QStringLiteral("View"));
    view->addAction(QStringLiteral("Show All"), this, &frmAllRegions::showAll);
    view->addAction(QStringLiteral("Hide All"), this, &frmAllRegions::hideAll);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setUniformItemSizes(true);  // thousands of titles fill at once
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(bar);
    layout->addWidget(m_list);
    resize(FontSize::textArea(*m_list, 32, 18));

    connect(m_list, &QListWidget::itemClicked, this, &frmAllRegions::List1_Click);
    connect(m_list, &QListWidget::itemChanged, this, &frmAllRegions::List1_ItemCheck);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        if (item)
            RegionOptions(RegionRules::RegionByTitle(m_doc, item->text()));
    });
    // Not visible yet during construction, so this only marks the list stale; the first show or
    // list() fills it.
    UpdateList();
    orderTabsByLayout(*this);
}

void frmAllRegions::UpdateList()
{
    if (isVisible())
        fill();
    else
        m_stale = true;
}

// Goes through the stale check, so a caller gets current rows even while the window is hidden.
QListWidget *frmAllRegions::list()
{
    if (m_stale)
        fill();
    return m_list;
}

void frmAllRegions::showEvent(QShowEvent *event)
{
    if (m_stale)
        fill();
    QWidget::showEvent(event);
}

void frmAllRegions::fill()
{
    m_stale = false;
    m_filling = true;
    m_list->clear();
    if (m_doc.RegionCount > 0) {
        // Regions are counted from 1, and the smaller of the count and the array's upper bound
        // keeps the index inside the array.
        const int last = qMin(m_doc.RegionCount, m_doc.Regions.upper());
        QStringList titles;
        // The first region of each title, as RegionByTitle finds it.
        QHash<QString, int> first;
        for (int i = 1; i <= last; ++i) {
            const QString &title = m_doc.Regions[i].rTitle;
            const QString key = nameKey(title);
            if (key.isEmpty())
                continue;
            // Regions sharing a title get a row each, but the hash keeps the lowest index: if
            // regions 2 and 5 match, both rows show the check mark of region 2.
            titles.append(title);
            if (!first.contains(key))
                first.insert(key, i);
        }
        // Stable, so titles differing only in case stay in region order: "b", "A", "a" becomes
        // "A", "a", "b".
        std::stable_sort(titles.begin(), titles.end(),
                         [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        for (const QString &title : std::as_const(titles)) {
            auto *item = new QListWidgetItem(title);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            const int i = first.value(nameKey(title));
            item->setCheckState(m_doc.Regions[i].rVisible ? Qt::Checked : Qt::Unchecked);
            m_list->addItem(item);
        }
    }
    m_filling = false;
}

void frmAllRegions::RegionOptions(int index)
{
    if (m_options)
        m_options(index);
}

// Returns true only if the region's visibility changed. An unknown title or an equal state ends
// early without a redraw, so calling it twice for one click does no harm.
bool frmAllRegions::applyCheck(QListWidgetItem *item)
{
    const int i = RegionRules::RegionByTitle(m_doc, item->text());
    if (i == 0)
        return false;
    const bool checked = item->checkState() == Qt::Checked;
    if (m_doc.Regions[i].rVisible == checked)
        return false;
    // Written with the next save; not a change of its own.
    m_doc.Regions[i].rVisible = checked;
    // Only the fill comes or goes: every title stays, shown or hidden.
    m_map.reDrawArea(RegionPainter::fillArea(m_doc.Regions[i]));
    return true;
}

void frmAllRegions::List1_Click(QListWidgetItem *item)
{
    centreOnRegion(item);
}

void frmAllRegions::centreOnRegion(QListWidgetItem *item)
{
    if (m_filling || !item)
        return;
    // A click on the check box also raises itemChanged; whichever handler comes second finds the
    // state already equal.
    applyCheck(item);
    const int i = RegionRules::RegionByTitle(m_doc, item->text());
    if (i == 0)
        return;
    const RegionBox box = RegionRules::RegionBounds(m_doc.Regions[i]);
    m_map.Enlarge(box.centreX(), box.centreY());
}

// The check box changed by the mouse or the space bar.
void frmAllRegions::List1_ItemCheck(QListWidgetItem *item)
{
    if (m_filling || !item)
        return;
    applyCheck(item);
}

QListWidgetItem *frmAllRegions::selectedItem()
{
    // The current item can be unselected, so both are asked for; after a refill there is no
    // current item and the result is null.
    QListWidgetItem *item = list()->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

void frmAllRegions::editRegion()
{
    if (QListWidgetItem *item = selectedItem())
        RegionOptions(RegionRules::RegionByTitle(m_doc, item->text()));
}

void frmAllRegions::deleteRegion()
{
    QListWidgetItem *item = selectedItem();
    if (!item)
        return;
    RegionRules::DeleteRegionByTitle(m_doc, item->text());
    m_doc.CommitChange(QStringLiteral("Delete Region \"%1\"").arg(item->text()));
    m_filling = true;
    // takeItem hands ownership to the caller, hence the delete. It comes last because the title is
    // still read from the item for the deletion and the change's name.
    delete m_list->takeItem(m_list->row(item));
    // The list would move the selection to the next title, which nobody
    // chose: a second Delete must find nothing to delete.
    m_list->setCurrentItem(nullptr);
    m_list->clearSelection();
    m_filling = false;
    m_map.reDraw();
}

void frmAllRegions::setAll(bool visible)
{
    // Fills a stale list first, so that the rows set below match the document.
    list();
    // Without the flag each changed row would redraw its own area; instead the regions are written
    // directly below and the map is redrawn once.
    m_filling = true;
    for (int r = 0; r < m_list->count(); ++r)
        m_list->item(r)->setCheckState(visible ? Qt::Checked : Qt::Unchecked);
    m_filling = false;
    const int last = qMin(m_doc.RegionCount, m_doc.Regions.upper());
    // Runs over the regions rather than the rows, so it also reaches those without a row (empty
    // title key) and later ones sharing a title.
    for (int i = 1; i <= last; ++i)
        m_doc.Regions[i].rVisible = visible;
    m_map.reDraw();
}

void frmAllRegions::showAll()
{
    setAll(true);
}

void frmAllRegions::hideAll()
{
    setAll(false);
}

} // namespace moravel
