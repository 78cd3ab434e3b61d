// SPDX-License-Identifier: GPL-3.0-or-later
// frmRoutes: the "Routes" tool window, the routes by type with show, change and delete.
#include "frmroutes.h"

#include "frmroute.h"
#include "routedialoghost.h"
#include "routehighlight.h"
#include "routerules.h"

#include "document/citydata.h"
#include "document/namekey.h"
#include "mapview/mapview.h"
#include "platform/fontsize.h"
#include "platform/taborder.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <array>

namespace moravel {

namespace {

// The combo entry and the test in UpdateList share this text. That test compares the entry's
// nameKey with the lower-case form, so the two must agree for any new wording.
const QString &allRoutes()
{
    static const QString text = QStringLiteral("All Routes");
    return text;
}

} // namespace

frmRoutes::frmRoutes(CityData &doc, MapView &map, RouteHighlight &highlight, RouteDialogHost &dialogs,
                     QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint),
      m_doc(doc),
      m_map(map),
      m_highlight(highlight),
      m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmRoutes"));
    setWindowTitle(QStringLiteral("Routes"));

    m_combo1 = new QComboBox(this);
    m_combo1->setObjectName(QStringLiteral("Combo1"));
    m_list1 = new QListWidget(this);
    m_list1->setObjectName(QStringLiteral("List1"));
    m_list1->setUniformItemSizes(true);  // a thousand titles fill at once
    m_label1 = new QLabel(QStringLiteral("Length"), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_command1 = new QPushButton(QStringLiteral("Delete"), this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command2 = new QPushButton(QStringLiteral("Change"), this);
    m_command2->setObjectName(QStringLiteral("Command2"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(m_combo1, 0, 0, 1, 2);
    grid->addWidget(m_list1, 1, 0, 1, 2);
    grid->addWidget(m_label1, 2, 0, 1, 2);
    grid->addWidget(m_command1, 3, 0);
    grid->addWidget(m_command2, 3, 1);
    m_list1->setFixedSize(FontSize::textArea(*m_list1, 31, 12));
    FontSize::fixToLayout(*this);

    m_combo1->addItem(allRoutes());
    for (int t = 0; t < RouteRules::TypeCount; ++t)
        m_combo1->addItem(RouteRules::RouteTypeName(t));
    m_combo1->setCurrentIndex(0);

    // Connected after the combo is filled, since the first addItem moves the index from -1 to 0
    // and would already refill the list. The constructor calls UpdateList once itself.
    connect(m_combo1, &QComboBox::currentIndexChanged, this, &frmRoutes::UpdateList);
    // A press or key that selects a title is the click; a click on the title
    // already selected changes no selection and is a click too.
    connect(m_list1, &QListWidget::itemSelectionChanged, this, [this] {
        // Refilling and reselecting from code change the selection too; without this test they
        // would move the highlight and the map.
        if (m_filling)
            return;
        m_pressClicked = true;
        List1_Click();
    });
    // itemClicked comes on release. If the press changed the selection, the flag is already set
    // and nothing more happens; if the title was selected before, the flag is still false and the
    // click is made here.
    connect(m_list1, &QListWidget::itemClicked, this, [this] {
        if (!m_pressClicked)
            List1_Click();
        m_pressClicked = true;
    });
    connect(m_list1, &QListWidget::itemDoubleClicked, this, &frmRoutes::Command2_Click);
    // Mouse events go to the viewport, not to the list widget. The filter sees a press before the
    // view does, so the flag is cleared before itemSelectionChanged can set it.
    m_list1->viewport()->installEventFilter(this);
    connect(m_command1, &QPushButton::clicked, this, &frmRoutes::Command1_Click);
    connect(m_command2, &QPushButton::clicked, this, &frmRoutes::Command2_Click);

    UpdateList();
    orderTabsByLayout(*this);
}

bool frmRoutes::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list1->viewport()) {
        if (event->type() == QEvent::MouseButtonPress)
            m_pressClicked = false;
        else if (event->type() == QEvent::MouseButtonDblClick)
            m_pressClicked = true;  // the second click of a double-click is not a click
    }
    // The filter only watches; events are passed on so the list still handles them.
    return QWidget::eventFilter(watched, event);
}

// Rows carry titles only, in route order, with no route number, so the click, Delete and Change
// find their route by title. Clearing the list also drops the selection.
void frmRoutes::UpdateList()
{
    // The filter's text against each type's name, once.
    const QString filter = nameKey(m_combo1->currentText());
    const bool all = filter == allRoutes().toLower();
    std::array<bool, RouteRules::TypeCount> passes{};
    for (int t = 0; t < RouteRules::TypeCount; ++t)
        passes[t] = nameKey(RouteRules::RouteTypeName(t)) == filter;

    QStringList titles;
    // Routes count from 1; the smaller of the two bounds keeps the loop inside both the count and
    // the array.
    const int last = qMin(m_doc.RouteCount, m_doc.Routes.upper());
    titles.reserve(last);
    for (int i = 1; i <= last; ++i) {
        const Route &r = m_doc.Routes[i];
        // The range test must precede the passes lookup. A route with an unknown type is listed
        // under "All Routes" only.
        if (all || (r.RouteType >= 0 && r.RouteType < RouteRules::TypeCount && passes[r.RouteType]))
            titles.append(r.RouteTitle);
    }
    m_filling = true;
    m_list1->clear();
    m_list1->addItems(titles);
    m_filling = false;
}

// An item can be current without being selected, hence both tests. An empty result means no
// selection, and the callers then do nothing.
QString frmRoutes::selectedTitle() const
{
    const QListWidgetItem *item = m_list1->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void frmRoutes::List1_Click()
{
    showSelectedRoute();
}

void frmRoutes::showSelectedRoute()
{
    const QString title = selectedTitle();
    if (title.isEmpty())
        return;
    m_highlight.select(title);
    const int i = RouteRules::FindRoute(m_doc, title);
    if (i == 0)
        return;
    m_label1->setText(RouteRules::RouteLengthText(m_doc, i));
    const Route &r = m_doc.Routes[i];
    // Corners count from 1: five corners give 2, two give 1, and a single corner gives 0, which
    // leaves the map where it is.
    const int middle = r.Coordinates.upper() / 2;
    if (middle >= 1)
        m_map.Enlarge(r.Coordinates[middle].x, r.Coordinates[middle].y);
}

void frmRoutes::Command1_Click()
{
    deleteSelectedRoute();
}

// The route is removed before the change is committed, and the list and map are refreshed last so
// that both show the city without it.
void frmRoutes::deleteSelectedRoute()
{
    const QString title = selectedTitle();
    if (title.isEmpty())
        return;
    RouteRules::DeleteRoute(m_doc, title);
    m_doc.CommitChange(QStringLiteral("Delete Route \"%1\"").arg(title));
    UpdateList();
    m_map.reDraw();
}

void frmRoutes::Command2_Click()
{
    changeSelectedRoute();
}

void frmRoutes::changeSelectedRoute()
{
    const QString title = selectedTitle();
    if (title.isEmpty())
        return;
    const int i = RouteRules::FindRoute(m_doc, title);
    if (i == 0)
        return;
    frmRoute &d = m_dialogs.dialog();
    {
        // The reference lives in this block only, so it cannot be used after the dialog has run,
        // when Routes may have changed.
        const Route &r = m_doc.Routes[i];
        d.Title = r.RouteTitle;
        d.Description = r.RouteDescription;
        d.Number = r.RouteNumber;
        d.rDrawWidth = r.RouteWidth;
        d.Color = r.RouteColor;
        d.RouteType = r.RouteType;
        d.Speed = r.RouteSpeed;
    }
    d.setSnapEnabled(false);
    // The index was found before the dialog ran, so it is checked again before anything is
    // written. The route is reached by index because its title may be the very thing that changed.
    if (!m_dialogs.run() || !m_doc.Routes.has(i))
        return;
    const frmRoute &values = m_dialogs.dialog();
    Route &r = m_doc.Routes[i];
    r.RouteTitle = values.Title;
    r.RouteDescription = values.Description;
    r.RouteNumber = values.Number;
    r.RouteWidth = qint16(values.rDrawWidth);
    r.RouteType = values.RouteType;
    r.RouteSpeed = values.Speed;
    r.RouteColor = values.Color;
    m_doc.CommitChange(QStringLiteral("Change Route \"%1\"").arg(r.RouteTitle));
    // The list shows the new title (the map keeps what it shows: the
    // highlight remembers the figure it drew).
    UpdateList();
    // With equal titles the first row is taken. If the new type does not pass the filter there is
    // no row, and nothing is selected.
    const QList<QListWidgetItem *> rows = m_list1->findItems(r.RouteTitle, Qt::MatchExactly);
    if (!rows.isEmpty()) {
        // Keeps the reselection from counting as a click, which would centre the map again.
        m_filling = true;
        m_list1->setCurrentItem(rows.first());
        m_filling = false;
    }
}

} // namespace moravel
