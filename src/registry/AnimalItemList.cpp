/*
 * Shows the animals of one list in either a tree view or a list view, stacked on top of each
 * other. Both views use one three-column item model and one selection model. add builds the three
 * items of a row, and take and put move rows between lists with their items unchanged. setView
 * picks the page to show and, for the list page, its mode, icon size and grid.
 */
#include "registry/AnimalItemList.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QStandardItemModel>
#include <QStyle>
#include <QTreeView>

namespace {

// Column 0's item keeps the animal key under this role, apart from the caption it shows.
const int keyRole = Qt::UserRole + 1;

} // namespace

AnimalItemList::AnimalItemList(QWidget *parent)
    : QStackedWidget(parent), m_items(new QStandardItemModel(0, 3, this)), m_detail(new QTreeView(this)),
      m_icons(new QListView(this))
{
    m_items->setHorizontalHeaderLabels({QStringLiteral("Animal"), QStringLiteral("Microchipe"),
                                        QStringLiteral("Pedigree")});
    m_detail->setModel(m_items);
    m_detail->setRootIsDecorated(false);
    m_detail->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_detail->setSelectionMode(QAbstractItemView::SingleSelection);
    m_detail->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_detail->header()->setStretchLastSection(true);
    m_detail->header()->resizeSection(0, 150);
    m_detail->header()->resizeSection(1, 140);
    m_icons->setModel(m_items);
    // The icon view uses the tree view's selection model, so a selection made in either view holds
    // after a view switch and can be read from the tree's model.
    m_icons->setSelectionModel(m_detail->selectionModel());
    m_icons->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_icons->setSelectionMode(QAbstractItemView::SingleSelection);
    m_icons->setResizeMode(QListView::Adjust);
    m_icons->setWordWrap(true);
    addWidget(m_detail);
    addWidget(m_icons);
}

void AnimalItemList::add(qint64 key, const QString &name, const QString &microchip, const QString &pedigree)
{
    // For key 42 and name "REX" the caption reads "42 - REX".
    auto *caption = new QStandardItem(QString::number(key) + " - " + name);
    caption->setData(key, keyRole);
    caption->setIcon(QApplication::style()->standardIcon(QStyle::SP_FileIcon));
    put({caption, new QStandardItem(microchip), new QStandardItem(pedigree)});
}

void AnimalItemList::clear()
{
    m_items->removeRows(0, m_items->rowCount());
}

int AnimalItemList::count() const
{
    return m_items->rowCount();
}

qint64 AnimalItemList::keyAt(int row) const
{
    // row must be between 0 and count() - 1, since the key is read from that row's first item.
    return m_items->item(row, 0)->data(keyRole).toLongLong();
}

QString AnimalItemList::captionAt(int row) const
{
    return m_items->item(row, 0)->text();
}

QStringList AnimalItemList::captions() const
{
    QStringList list;
    for (int row = 0; row < count(); ++row)
        list << captionAt(row);
    return list;
}

int AnimalItemList::selectedRow() const
{
    const QModelIndexList rows = m_detail->selectionModel()->selectedRows();
    // The selection model is shared, so this also holds the row picked in the list modes. Single
    // selection leaves at most one row.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void AnimalItemList::select(int row)
{
    // Setting the current index on the shown view also selects the row there.
    currentView()->setCurrentIndex(m_items->index(row, 0));
}

QList<QStandardItem *> AnimalItemList::take(int row)
{
    // takeRow removes the row without deleting its items, and the caller becomes their owner until
    // it passes them to put on another list.
    return m_items->takeRow(row);
}

void AnimalItemList::put(const QList<QStandardItem *> &items)
{
    m_items->appendRow(items);
}

QAbstractItemView *AnimalItemList::currentView() const
{
    // Detail shows the tree page and every other view shows the list page.
    return m_view == View::Detail ? static_cast<QAbstractItemView *>(m_detail) : m_icons;
}

void AnimalItemList::setView(View view)
{
    m_view = view;
    // Detail only switches the page, since the tree view keeps its own settings.
    if (view == View::Detail) {
        setCurrentWidget(m_detail);
        return;
    }
    // Icon uses large icons on a 120-pixel-wide grid that is 40 pixels taller than the icon. List
    // flows top to bottom with small icons. SmallIcon flows left to right and wraps, with small
    // icons and no grid.
    const int small = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
    const int large = QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize);
    m_icons->setViewMode(view == View::Icon ? QListView::IconMode : QListView::ListMode);
    m_icons->setFlow(view == View::List ? QListView::TopToBottom : QListView::LeftToRight);
    m_icons->setWrapping(true);
    m_icons->setIconSize(view == View::Icon ? QSize(large, large) : QSize(small, small));
    m_icons->setGridSize(view == View::Icon ? QSize(120, large + 40) : QSize());
    m_icons->setMovement(QListView::Static);
    setCurrentWidget(m_icons);
}

void AnimalItemList::offerViewMenu()
{
    // The menu belongs to this widget and offers the four views. A right-click on either view pops
    // it up where the click was, mapped from that view's viewport.
    auto *menu = new QMenu(this);
    const QList<std::pair<QString, View>> views = {{QStringLiteral("Detalhe"), View::Detail},
                                                   {QStringLiteral("Lista"), View::List},
                                                   {QStringLiteral("Icone"), View::Icon},
                                                   {QStringLiteral("Lado a lado"), View::SmallIcon}};
    for (const auto &[caption, view] : views)
        connect(menu->addAction(caption), &QAction::triggered, this, [this, view = view] { setView(view); });
    for (QAbstractItemView *shown : {static_cast<QAbstractItemView *>(m_detail), static_cast<QAbstractItemView *>(m_icons)}) {
        shown->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(shown, &QWidget::customContextMenuRequested, menu,
                [menu, shown](const QPoint &at) { menu->popup(shown->viewport()->mapToGlobal(at)); });
    }
}
