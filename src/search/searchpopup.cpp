// SPDX-License-Identifier: GPL-3.0-or-later
#include "searchpopup.h"

#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace moravel {

namespace {

// Shows the results of a city search as a floating list by the search field and reports the row
// the user picks. showResults copies the hits into m_hits and gives each hit's row its position
// there under this role; headers and notes are disabled rows without one. Picking goes two ways: a
// click emits hitActivated, while moveChoice moves the current row and chosen reads it. Both lead
// back through the stored position to the copied hit, so list and m_hits must be refilled
// together.
constexpr int kHitRole = Qt::UserRole;
// Limits the height only; a longer list scrolls.
constexpr int kMaxVisibleRows = 24;

} // namespace

// A window of its own that floats over the tool windows too (they stay on
// top of the main window) and never takes the focus from the field.
SearchPopup::SearchPopup(QWidget *parent) : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("citySearchPopup"));
    setFrameShape(QFrame::Box);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    // As high as its rows: a short list must not grow over the field.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    m_list = new QListWidget(this);
    m_list->setFocusPolicy(Qt::NoFocus);
    // Lets place give the list a height below its usual minimum, as one or two rows need.
    m_list->setMinimumSize(1, 1);
    // All rows share one height, which lets place multiply that of row 0 by the number of rows.
    m_list->setUniformItemSizes(true);
    m_list->setIconSize(QSize(16, 16));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_list);
    connect(m_list, &QListWidget::itemClicked, this, &SearchPopup::clicked);
    hide();
}

QIcon SearchPopup::kindIcon(SearchKind kind)
{
    struct Look
    {
        QColor colour;
        char letter;
    };
    // Indexed by the value of SearchKind, so the order must follow the enum and a new kind needs
    // an entry here. Region, at 4, has 'R'; Route, at 5, therefore takes 'B'.
    static const Look looks[] = {
        {QColor(40, 110, 200), 'O'}, {QColor(90, 150, 220), 'U'}, {QColor(120, 120, 120), 'T'},
        {QColor(200, 120, 40), 'S'}, {QColor(60, 160, 80), 'R'},  {QColor(180, 50, 50), 'B'},
        {QColor(150, 70, 170), 'E'}, {QColor(60, 60, 60), 'P'},
    };
    const Look &look = looks[int(kind)];
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(look.colour);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(pixmap.rect(), Qt::AlignCenter, QString(QChar::fromLatin1(look.letter)));
    // Painting must end before the pixmap is copied into the icon.
    p.end();
    return QIcon(pixmap);
}

// Replaces the former rows and leaves no row chosen, then places and shows the popup. Order of
// groups and hits is taken as search gives it.
void SearchPopup::showResults(const SearchResults &results, QWidget *field)
{
    m_list->clear();
    m_hits.clear();
    const QLocale locale = QLocale::c();
    for (const SearchGroup &g : results.groups) {
        QString head = CitySearch::kindName(g.kind);
        // The count appears only when rows were left out, as in "Streets  (8 of 120)".
        if (g.count > g.hits.size())
            head += QStringLiteral("  (%1 of %2)").arg(g.hits.size()).arg(locale.toString(g.count));
        auto *header = new QListWidgetItem(head, m_list);
        header->setFlags(Qt::NoItemFlags);
        QFont bold = m_list->font();
        bold.setBold(true);
        header->setFont(bold);
        const QIcon icon = kindIcon(g.kind);
        for (const SearchHit &h : g.hits) {
            // Items show plain text: a title with markup stays as typed.
            QString text = h.title;
            if (!h.detail.isEmpty())
                text += QStringLiteral("  \u2014  ") + h.detail;
            auto *item = new QListWidgetItem(icon, text, m_list);
            // The size before the append is the position the hit is about to take: the first gets
            // 0. Row numbers would not do, as headers take up rows too.
            item->setData(kHitRole, int(m_hits.size()));
            m_hits.append(h);
        }
    }
    if (results.directoryLoading) {
        auto *loading = new QListWidgetItem(QStringLiteral("directory loading\u2026"), m_list);
        loading->setFlags(Qt::NoItemFlags);
    }
    m_list->setCurrentRow(-1);
    // The loading note counts as a row, so "Nothing found" does not appear while the directory may
    // still add matches.
    if (m_list->count() == 0) {
        auto *none = new QListWidgetItem(QStringLiteral("Nothing found"), m_list);
        none->setFlags(Qt::NoItemFlags);
    }
    // Needs the rows in the list, since their number sets the height, and comes before show so
    // that the popup appears in its final place.
    place(field);
    show();
    raise();
}

// Without a parent or a field the geometry stays as it was.
void SearchPopup::place(QWidget *field)
{
    QWidget *host = parentWidget();
    if (!host || !field)
        return;
    // The floor of 18 also covers a list without rows, for which the size hint is -1.
    const int rowHeight = std::max(m_list->sizeHintForRow(0), 18);
    const int rows = std::min(m_list->count(), kMaxVisibleRows);
    const int width = std::min(520, host->width());
    // In screen coordinates, within the main window.
    const QRect window(host->mapToGlobal(QPoint(0, 0)), host->size());
    const QRect at(field->mapToGlobal(QPoint(0, 0)), field->size());
    const int below = window.bottom() - at.bottom();
    const int above = at.top() - window.top();
    // Ten rows of 18 with frames of 1 give 180 + 2 + 2 + 4 = 188; the last 4 leave room for the
    // layout's margins.
    int height = rows * rowHeight + 2 * m_list->frameWidth() + 2 * frameWidth() + 4;
    // Cut to the larger of the two spaces, so the list fits on at least one side: with 100 below
    // and 400 above, 436 becomes 400 and goes above.
    height = std::min(height, std::max(below, above));
    // Moves the popup left when it would pass the right edge: in a window from 0 to 800 with a
    // width of 520, a field at 600 gives 280. The inner max keeps the upper bound from falling
    // below the lower one, which std::clamp requires.
    const int x = std::clamp(at.left(), window.left(), std::max(window.left(), window.right() + 1 - width));
    // Under the field where the list fits there, else over it (the Find
    // box sits at the bottom of the window).
    const int y = below >= height ? at.bottom() + 1 : at.top() - height;
    setGeometry(x, std::max(window.top(), y), width, height);
}

// Steps over headers and notes and wraps round at both ends. At most n tries are made, so a list
// without a row to choose ends the loop and keeps its state.
void SearchPopup::moveChoice(int step)
{
    const int n = m_list->count();
    if (n == 0)
        return;
    int row = m_list->currentRow();
    for (int tries = 0; tries < n; ++tries) {
        // With no current row, a step down starts at the first row and a step up at the last.
        // Adding n keeps the remainder from being negative: with 5 rows, -1 from row 0 gives 4.
        row = row < 0 ? (step > 0 ? 0 : n - 1) : (row + step + n) % n;
        if (m_list->item(row)->flags() & Qt::ItemIsEnabled) {
            m_list->setCurrentRow(row);
            m_list->scrollToItem(m_list->item(row));
            return;
        }
    }
}

// Writes to `hit` only when it returns true. Being current is not enough; the row must be selected
// as well.
bool SearchPopup::chosen(SearchHit *hit) const
{
    const QListWidgetItem *item = m_list->currentItem();
    if (!item || !(item->flags() & Qt::ItemIsEnabled) || !item->isSelected())
        return false;
    const int i = item->data(kHitRole).toInt();
    if (i < 0 || i >= m_hits.size())
        return false;
    *hit = m_hits.at(i);
    return true;
}

// Headers and notes are included, in the order shown.
QStringList SearchPopup::rowTexts() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i)
        out << m_list->item(i)->text();
    return out;
}

// A click on a header or a note does nothing.
void SearchPopup::clicked(QListWidgetItem *item)
{
    if (!item || !(item->flags() & Qt::ItemIsEnabled))
        return;
    const int i = item->data(kHitRole).toInt();
    if (i >= 0 && i < m_hits.size())
        emit hitActivated(m_hits.at(i));
}

} // namespace moravel
