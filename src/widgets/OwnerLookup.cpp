/*
 * Lets the user pick an owner from an editable combo box whose list is a PagedListModel over the
 * owner table, read a page at a time. Typing calls findByPrefix, which stores the trimmed text and
 * reloads. reload rebuilds the query from the stored restriction, prefix and active flag, reopens
 * the model, chooses a row with signals blocked and then emits ownerChosen once. Choosing a row
 * that is not loaded yet goes through rowOfOwner, which first checks with a count that the owner
 * is in the list and only then fetches pages until the owner appears.
 */
#include "widgets/OwnerLookup.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/Statement.h"
#include "widgets/Messages.h"
#include "widgets/PagedListModel.h"

#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStringList>

namespace {

// An editable list shows its rows' edit text: here the text they display.
class DisplayedAsEdited : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // An editable combo box copies a row's edit role into its field, but PagedListModel answers
    // only the display role; asking for the display role keeps the field from going blank.
    QVariant data(const QModelIndex &index, int role) const override
    {
        return QIdentityProxyModel::data(index, role == Qt::EditRole ? Qt::DisplayRole : role);
    }
};

// The owners listed: one owner, or those (active ones, when asked) whose
// name starts as typed.
PagedListModel::Query ownersFor(const Dialect &dialect, const QVariant &onlyOwner, const QString &prefix,
                                bool activeOnly)
{
    PagedListModel::Query q;
    q.select = QStringLiteral("Id_Proprietario, Nome");
    q.from = QStringLiteral("proprietario");
    q.key = {QStringLiteral("Id_Proprietario")};
    // A restriction to one owner wins, so the prefix and the active flag are then ignored.
    if (!onlyOwner.isNull()) {
        q.where = QStringLiteral("Id_Proprietario = :owner");
        q.bound = {{":owner", onlyOwner}};
        return q;
    }
    QStringList conditions;
    if (!prefix.isEmpty()) {
        conditions << dialect.prefixMatch("Nome", ":prefix");
        // The pattern is built from the upper-cased prefix: typed " ma " is trimmed to "ma" by
        // findByPrefix and matched as "MA".
        q.bound.append({":prefix", Dialect::prefixPattern(prefix.toUpper())});
    }
    if (activeOnly) {
        conditions << QStringLiteral("Status_Registro = :active");
        q.bound.append({":active", QStringLiteral("ATIVO")});
    }
    // With neither condition the where stays empty and the whole table is listed.
    q.where = conditions.join(QStringLiteral(" AND "));
    return q;
}

} // namespace

OwnerLookup::OwnerLookup(const Connection &connection, QWidget *parent)
    : QComboBox(parent), m_connection(connection),
      m_owners(new PagedListModel(connection, {{QStringLiteral("Proprietário"), "Nome", "coalesce(Nome, '')"}}, this))
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    auto *shown = new DisplayedAsEdited(this);
    shown->setSourceModel(m_owners);
    setModel(shown);
    // Typing runs the look-up; the list then offers what it found.
    setCompleter(nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, &OwnerLookup::findByPrefix);
    connect(this, &QComboBox::currentIndexChanged, this, &OwnerLookup::ownerChosen);
    connect(m_owners, &PagedListModel::loadFailed, this, [](const QString &message) { Messages::error(message); });
}

void OwnerLookup::restrictTo(const QVariant &owner)
{
    m_onlyOwner = owner;
}

void OwnerLookup::findByPrefix(const QString &typed)
{
    m_prefix = typed.trimmed();
    try {
        reload();
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
    // The setCurrentIndex in reload replaces the field's text with the chosen row's name; this
    // puts back what the user typed.
    lineEdit()->setText(typed);
}

void OwnerLookup::reload(const QVariant &select)
{
    {
        // Blocked so the model reset and the row choice do not emit currentIndexChanged, and with
        // it ownerChosen, once per step.
        QSignalBlocker quiet(this);
        m_owners->open(ownersFor(m_connection.dialect(), m_onlyOwner, m_prefix, m_activeOnly), 0);
        // With no owner to select, a restricted list picks its only row, 0, and an open list picks
        // none, -1.
        setCurrentIndex(select.isNull() ? (m_onlyOwner.isNull() ? -1 : 0) : rowOfOwner(select));
    }
    emit ownerChosen();
}

QVariant OwnerLookup::currentOwner() const
{
    const int row = currentIndex();
    return row < 0 ? QVariant() : m_owners->value(row, "Id_Proprietario");
}

int OwnerLookup::loadedRowOfOwner(const QVariant &owner) const
{
    for (int row = 0; row < m_owners->loadedCount(); ++row) {
        if (m_owners->value(row, "Id_Proprietario").toLongLong() == owner.toLongLong())
            return row;
    }
    return -1;
}

// The owner's row, loading the list up to it when the list holds it; -1 when
// it does not.
int OwnerLookup::rowOfOwner(const QVariant &owner)
{
    int row = loadedRowOfOwner(owner);
    // When the owner was found, or nothing is left to load, the answer is final; -1 then means the
    // owner is not in the list.
    if (row >= 0 || !m_owners->canFetchMore())
        return row;
    const PagedListModel::Query &listed = m_owners->query();
    Statement holds(m_connection, "SELECT count(*) FROM " + listed.from + " WHERE Id_Proprietario = :chosen"
                                      + (listed.where.isEmpty() ? QString() : " AND (" + listed.where + ")"));
    for (const auto &[placeholder, value] : listed.bound)
        holds.bind(placeholder, value);
    // The count reuses the list's own where and bound values, so an owner outside the filter gives
    // -1 without loading every page.
    if (holds.bind(":chosen", owner).scalar().toInt() == 0)
        return -1;
    while (row < 0 && m_owners->canFetchMore()) {
        m_owners->fetchMore();
        row = loadedRowOfOwner(owner);
    }
    return row;
}
