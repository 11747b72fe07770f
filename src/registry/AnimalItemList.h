#pragma once

#include <QList>
#include <QStackedWidget>

class QAbstractItemView;
class QListView;
class QStandardItem;
class QStandardItemModel;
class QTreeView;

// The animals of one side of the transfer: each item captioned "key - name"
// with the microchip and pedigree numbers as sub-items. It shows them as a
// report, a list, large icons or small icons side by side.
class AnimalItemList : public QStackedWidget
{
    Q_OBJECT
public:
    enum class View { Detail, List, Icon, SmallIcon };

    explicit AnimalItemList(QWidget *parent = nullptr);

    void add(qint64 key, const QString &name, const QString &microchip, const QString &pedigree);
    void clear();
    int count() const;
    qint64 keyAt(int row) const;
    QString captionAt(int row) const;
    QStringList captions() const;
    // The selected item's row, or -1.
    int selectedRow() const;
    void select(int row);
    // Removes an item and gives its caption and sub-items, to be put in
    // another list as they were.
    QList<QStandardItem *> take(int row);
    void put(const QList<QStandardItem *> &items);

    void setView(View view);
    View view() const { return m_view; }
    // The context menu that switches the view: "Detalhe", "Lista", "Icone",
    // "Lado a lado".
    void offerViewMenu();

    QTreeView *detailView() const { return m_detail; }
    QListView *iconView() const { return m_icons; }
    QAbstractItemView *currentView() const;

private:
    QStandardItemModel *m_items;
    QTreeView *m_detail;
    QListView *m_icons;
    View m_view = View::Detail;
};
