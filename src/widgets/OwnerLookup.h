#pragma once

#include <QComboBox>
#include <QString>
#include <QVariant>

class Connection;
class PagedListModel;

// The owner look-up of the windows that go owner → animal: an editable list
// that holds the whole registry by name, a page at a time, narrowed to the
// names that begin as typed, or to one owner.
//
// Usage:
//     auto *owners = new OwnerLookup(module.orva(), page);
//     connect(owners, &OwnerLookup::ownerChosen, this, &Window::reloadAnimals);
//     owners->reload();                  // throws DbError
//     owners->restrictTo(owner);         // a window opened on one owner
//     owners->reload(owner);
//     owners->currentOwner();            // null when none is chosen
class OwnerLookup : public QComboBox
{
    Q_OBJECT
public:
    explicit OwnerLookup(const Connection &connection, QWidget *parent = nullptr);

    // Lists only this owner; a null owner lists the registry again.
    void restrictTo(const QVariant &owner);
    // Lists only active owners, unless restricted to one (a window that books
    // for the owners it offers).
    void setActiveOnly(bool activeOnly) { m_activeOnly = activeOnly; }
    // Lists the owners whose name begins as typed, keeping the chosen one
    // when it is among them: what typing in the field does.
    void findByPrefix(const QString &typed);
    // Reads the list again and chooses `select` (none when null, the only
    // owner when restricted). Throws DbError.
    void reload(const QVariant &select);
    void reload() { reload(currentOwner()); }

    QVariant currentOwner() const;
    PagedListModel &owners() const { return *m_owners; }

    // After every reload and every choice of the user.
    Q_SIGNAL void ownerChosen();

private:
    int loadedRowOfOwner(const QVariant &owner) const;
    int rowOfOwner(const QVariant &owner);

    const Connection &m_connection;
    PagedListModel *m_owners;
    QVariant m_onlyOwner;
    QString m_prefix;
    bool m_activeOnly = false;
};
