#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

// Column values of one row, in the order they were set; column names compare
// without regard to case, as the engines do.
class RowValues
{
public:
    RowValues() = default;
    RowValues(std::initializer_list<std::pair<QString, QVariant>> values);

    void set(const QString &column, const QVariant &value);
    QVariant value(const QString &column) const;
    bool contains(const QString &column) const { return indexOf(column) >= 0; }
    void merge(const RowValues &other);

    const QList<std::pair<QString, QVariant>> &items() const { return m_items; }
    bool isEmpty() const { return m_items.isEmpty(); }

private:
    int indexOf(const QString &column) const;
    QList<std::pair<QString, QVariant>> m_items;
};
