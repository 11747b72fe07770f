/*
 * Defines the user maintenance window on top of the generic maintenance window. describe lists its
 * fields, grid columns, deletion question, report and search, and the constructor adds a password
 * box below the login field. The password box is emptied on every state change and is writable
 * only while a row is inserted or edited. postRow turns what was typed into a digest before the
 * generic save. Grid cells for profile and work unit show names fetched once per id and cached
 * until the rows are reset.
 */
#include "shell/TfrmUsuario.h"

#include "data/DbError.h"
#include "data/PasswordDigest.h"
#include "data/RecordSet.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"
#include "shell/LocateSearchWindow.h"
#include "shell/PasswordEntry.h"
#include "widgets/ChildWindows.h"
#include "widgets/EnterAsTab.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>

namespace {

// Grid formatters receive only the record set, so the window is taken as its parent; qobject_cast
// gives null for any other parent.
TfrmUsuario *windowOf(const RecordSet &rows)
{
    return qobject_cast<TfrmUsuario *>(rows.parent());
}

} // namespace

MaintenanceDescription TfrmUsuario::describe()
{
    using Kind = MaintenanceField::Kind;
    MaintenanceDescription d;
    d.caption = QStringLiteral("003 - Cadastro de Usuário.");
    d.table = QStringLiteral("usuario");
    const QString access = QStringLiteral(" Acesso: "), flags = QStringLiteral(" Usuário: ");
    d.fields = {
        {Kind::Lookup, "Id_Unidade_Trabalho", "Unidade de trabalho:", {}, {},
         "SELECT Id_Unidade_Trabalho, Nome, Nome || ' : ' || coalesce(Descricao, '') FROM unidade_trabalho "
         "WHERE Ind_Status = 'ATIVO' ORDER BY Nome"},
        {Kind::Code, "Id_Usuario", "Código:"},
        {Kind::UpperText, "Nome", "Nome:"},
        {Kind::Lookup, "Id_Perfil", "Perfil:", {}, {}, "SELECT Id_Perfil, Nome, Descricao FROM perfil ORDER BY Nome"},
        {Kind::UpperText, "Login", "Login:", {}, {}, {}, {}, 0, access},
        {Kind::Check, "Bloqueado", "Bloqueado.", "SIM", "NAO", {}, {}, 0, flags},
        {Kind::Check, "Inativo", "Inativo.", "SIM", "NAO", {}, {}, 0, flags},
    };
    // The profile and unit columns show names rather than ids, through the window's cached
    // lookups.
    d.grid = {{"Usuário", "Id_Usuario"},
              {"Nome", "Nome"},
              {"Usuário bloqueado", "Bloqueado"},
              {"Usuário inativo", "Inativo"},
              {"Grupo de usuário", "Id_Perfil",
               [](const RecordSet &rs, int row) { return windowOf(rs)->profileName(rs.valueAt(row, "Id_Perfil")); }},
              {"Unidade", "Id_Unidade_Trabalho", [](const RecordSet &rs, int row) {
                   return windowOf(rs)->unitName(rs.valueAt(row, "Id_Unidade_Trabalho"));
               }}};
    d.deletion.question = QStringLiteral("Você esta preste a deletar a definitivamento o usuário nº: %1\r deseje continuar?");
    d.report = QStringLiteral("027");
    d.opensEmpty = true;
    d.sortableGrid = true;
    // The search window opens beside this one and lists the five columns with their captions.
    d.search = [](MaintenanceWindow &window) {
        ChildWindows::showBeside(&window, new LocateSearchWindow(window.module(), window,
                                                                 {"Consultar",
                                                                  {"Id_Usuario", "Nome", "Login", "Bloqueado", "Inativo"},
                                                                  {"Código", "nome", "login", "bloqueado", "inativo"}}));
    };
    return d;
}

TfrmUsuario::TfrmUsuario(TdtmPrincipal &module, QWidget *parent)
    : MaintenanceWindow(module, describe(), parent), m_password(PasswordEntry::create())
{
    setObjectName(QStringLiteral("TfrmUsuario"));
    // The password follows the login in its group; it is never shown back.
    QWidget *login = field("Login");
    // The password row goes below the last row of the login's parent layout, and only when that
    // layout is a grid; otherwise the box is not placed in it.
    if (auto *accessLayout = qobject_cast<QGridLayout *>(login->parentWidget()->layout()))
        FieldRows::add(accessLayout, accessLayout->rowCount(), 0, QStringLiteral("Senha:"), m_password);
    QWidget::setTabOrder(login, m_password);
    EnterAsTab::install(this);
    // Any state change empties the box, so a password typed for one row never carries over to
    // another row or to browsing.
    connect(&rows(), &RecordSet::stateChanged, this, [this] {
        m_password->clear();
        m_password->setReadOnly(!rows().isEditing());
    });
    m_password->setReadOnly(true);
    // Reloaded rows may refer to profiles or units whose names have changed, so both caches are
    // dropped.
    connect(&rows(), &RecordSet::rowsReset, this, [this] {
        m_profileNames.clear();
        m_unitNames.clear();
    });
    // "Cancelar" brings the whole list back.
    connect(action("Cancelar"), &QAction::triggered, this, &TfrmUsuario::refreshList);

    // Before each write only inserts are checked: a new user whose trimmed name already exists is
    // refused with a message. Edits are not checked for duplicate names.
    rows().setWriteCheck([](Transaction &tx, const RecordSet &user) {
        if (user.state() != RecordSet::State::Inserting)
            return;
        Statement same(tx.connection(), "SELECT 1 FROM usuario WHERE Nome = :nome");
        same.bind(":nome", user.value("Nome").toString().trimmed());
        if (!same.scalar().isNull())
            throw RefusedError(QStringLiteral("Já existe um usuário cadastrado com este nome."));
    });
}

// A new user's password is always digested; an edited user's only when a new
// one was typed, so that saving other changes keeps the old password.
bool TfrmUsuario::postRow()
{
    const bool inserting = rows().state() == RecordSet::State::Inserting;
    // When editing, a box holding only spaces counts as no new password; the rule check and the
    // digest use the untrimmed text.
    if (rows().isEditing() && (inserting || !m_password->text().trimmed().isEmpty())) {
        if (const QString refused = PasswordEntry::refusal(m_password->text()); !refused.isEmpty()) {
            Messages::information(refused);
            m_password->setFocus();
            return false;
        }
        // Only the digest column is set; the typed text itself is never written into the row.
        rows().setValue("senha_crip", PasswordDigest::of(m_password->text()));
    }
    return MaintenanceWindow::postRow();
}

// Returns an empty name for a null id and on a database error. An error leaves the id uncached, so
// the next call queries again. A lookup that finds no row is cached as the null scalar's empty
// text.
QString TfrmUsuario::nameOf(QHash<qint64, QString> &cache, const QString &sql, const QVariant &id)
{
    if (id.isNull())
        return {};
    const qint64 key = id.toLongLong();
    if (!cache.contains(key)) {
        try {
            Statement q(module().orva(), sql);
            q.bind(":id", key);
            cache.insert(key, q.scalar().toString());
        } catch (const DbError &) {
            return {};
        }
    }
    return cache.value(key);
}

QString TfrmUsuario::profileName(const QVariant &id)
{
    return nameOf(m_profileNames, "SELECT Nome FROM perfil WHERE Id_Perfil = :id", id);
}

QString TfrmUsuario::unitName(const QVariant &id)
{
    return nameOf(m_unitNames, "SELECT Nome FROM unidade_trabalho WHERE Id_Unidade_Trabalho = :id", id);
}
