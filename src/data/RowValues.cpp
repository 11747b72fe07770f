/*
 * An ordered list of column-value pairs whose names match case-insensitively. set replaces an
 * existing entry in place and appends otherwise, so order and the first spelling of a name are
 * kept.
 */
#include "data/RowValues.h"

RowValues::RowValues(std::initializer_list<std::pair<QString, QVariant>> values)
{
    for (const auto &[column, value] : values)
        set(column, value);
}

void RowValues::set(const QString &column, const QVariant &value)
{
    const int i = indexOf(column);
    if (i >= 0)
        m_items[i].second = value;
    else
        m_items.append({column, value});
}

QVariant RowValues::value(const QString &column) const
{
    const int i = indexOf(column);
    return i >= 0 ? m_items[i].second : QVariant();
}

void RowValues::merge(const RowValues &other)
{
    for (const auto &[column, value] : other.items())
        set(column, value);
}

int RowValues::indexOf(const QString &column) const
{
    // Each lookup is a linear scan over the entries, and the first match wins.
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].first.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
