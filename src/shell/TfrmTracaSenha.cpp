/*
 * Builds the password change form and applies it. The OK button runs changePassword, which first
 * asks refusal for any missing or mismatched entry. It then confirms the current password by
 * looking up the user's row with its digest, and finally rewrites the digest inside a transaction.
 * Cancel closes the form's own window, and Enter moves between the three fields as Tab does.
 */
#include "shell/TfrmTracaSenha.h"

#include "data/AuditStamps.h"
#include "data/DbError.h"
#include "data/PasswordDigest.h"
#include "data/RowWriter.h"
#include "data/ServerClock.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"
#include "shell/PasswordEntry.h"
#include "widgets/ChildWindows.h"
#include "widgets/EnterAsTab.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmTracaSenha::TfrmTracaSenha(TdtmPrincipal &module, QWidget *parent)
    : QWidget(parent), m_module(module), m_current(PasswordEntry::create()), m_new(PasswordEntry::create()),
      m_confirmation(PasswordEntry::create()), m_ok(new QPushButton(QStringLiteral("&OK"))),
      m_cancel(new QPushButton(QStringLiteral("&Cancelar")))
{
    setWindowTitle(QStringLiteral("004 - Troca de senha."));
    auto *form = new QFormLayout;
    FieldRows::add(form, QStringLiteral("Senha atual:"), m_current);
    FieldRows::add(form, QStringLiteral("Senha &nova:"), m_new);
    FieldRows::add(form, QStringLiteral("Con&firma senha nova:"), m_confirmation);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    m_current->setMinimumWidth(180);

    connect(m_ok, &QPushButton::clicked, this, &TfrmTracaSenha::changePassword);
    connect(m_cancel, &QPushButton::clicked, this, [this] { ChildWindows::closeOwnWindow(this); });
    EnterAsTab::install(this);
}

// Returns the first message that blocks the change, or an empty string when none does; the checks
// run in field order, so the earliest gap is reported. The new and confirmation texts are compared
// trimmed, so "abc" and "abc " match, while the final rule check and the digest use the untrimmed
// new text.
QString TfrmTracaSenha::refusal() const
{
    if (m_current->text().trimmed().isEmpty())
        return QStringLiteral("Falta digitar a senha atual.");
    if (m_new->text().trimmed().isEmpty())
        return QStringLiteral("Falta digitar a senha nova.");
    if (m_confirmation->text().trimmed().isEmpty())
        return QStringLiteral("Falta digitar a confirmação da nova senha.");
    if (m_confirmation->text().trimmed() != m_new->text().trimmed())
        return QStringLiteral("A confirmação da senha não confere com a nova senha.");
    return PasswordEntry::refusal(m_new->text());
}

bool TfrmTracaSenha::changePassword()
{
    if (const QString refused = refusal(); !refused.isEmpty()) {
        Messages::information(refused);
        return false;
    }
    const QVariant userId = m_module.currentUser().userId.toLongLong();
    const QString currentDigest = PasswordDigest::of(m_current->text());
    try {
        // A null scalar means no row has this id together with this digest, so the typed current
        // password is wrong.
        Statement check(m_module.orva(), "SELECT Id_Usuario FROM usuario WHERE Id_Usuario = :id AND senha_crip = :digest");
        check.bind(":id", userId).bind(":digest", currentDigest);
        if (check.scalar().isNull()) {
            Messages::information(QStringLiteral("Senha atual não confere."));
            return false;
        }
        const TableDef &users = tableDefinition("usuario");
        Transaction tx(m_module);
        // The plain Senha column is set to null while the digest is written, so only the digest
        // remains.
        RowValues changes{{"senha_crip", PasswordDigest::of(m_new->text())}, {"Senha", QVariant()}};
        changes.merge(AuditStamps::modification(users, m_module.currentUser(), ServerClock::now(tx.connection())));
        // The key includes the digest checked above, so the row is matched only while it still
        // holds that password.
        RowWriter::updateUnchanged(tx, users, changes, {{"Id_Usuario", userId}, {"senha_crip", currentDigest}});
        tx.commit();
    } catch (const DbError &) {
        Messages::error(QStringLiteral("Erro ao gravar!\rOperação cancelada."));
        return false;
    }
    Messages::information(QStringLiteral("Operação realizada com sucesso!"));
    return true;
}
