/*
 * Maintains user profiles together with their rights per form. The profile's own fields come from
 * the MaintenanceWindow description. The second page keeps the rights as an in-memory list that
 * addForm and removeForm change only while the profile is being inserted or edited.
 * loadPermissions refills the list from perfil_form when the current profile changes or an edit
 * ends. postRow writes the profile and the whole list in one locked transaction, and deleteRow
 * refuses a profile still given to a user.
 */
#include "shell/TfrmGrupo.h"

#include "data/DbError.h"
#include "data/RecordSet.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"
#include "shell/LocateSearchWindow.h"
#include "widgets/ChildWindows.h"
#include "widgets/EnterAsTab.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"
#include "widgets/UserAction.h"
#include "widgets/ReadOnlyGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// Columns of the rights list: 0 Code (hidden), 1 Type, 2 Name, 3 to 7 the five flags in the order
// Visualizar, Incluir, Alterar, Excluir, Imprimir, and 8 Description. They match the nine header
// labels.
enum ListColumn { Code, Type, Name, FirstFlag, Description = FirstFlag + 5 };
const char *flagColumns[] = {"Visualizar", "Incluir", "Alterar", "Excluir", "Imprimir"};
const QString notEditing = QStringLiteral("É necessário que o arquivo esteja no modo de inserção ou edição para incluir "
                                          "ou excluir um novo formulário ou relatório.");
const QString success = QStringLiteral("Operação realizada com sucesso!");

QString droppedMessage(const QStringList &forms)
{
    return QStringLiteral("As permissões destes formulários não foram gravadas, pois eles foram excluídos: ")
           + forms.join(", ");
}

// Every form id now in the table. writePermissions reads this under the form lock to drop list
// rows whose form has gone.
QSet<qint64> existingForms(const Connection &connection)
{
    Statement q(connection, "SELECT Id_Form FROM form");
    q.exec();
    QSet<qint64> forms;
    while (q.next())
        forms.insert(q.value(0).toLongLong());
    return forms;
}

QString typeName(const QString &type)
{
    // Maps the stored type code to the same words the Seleção list shows, so loaded and added rows
    // read alike; any other code gives an empty cell.
    return type == "F" ? QStringLiteral("Formulário") : type == "R" ? QStringLiteral("Relatório") : QString();
}

QString flagText(const QVariant &value)
{
    // Only "S" and "N" are shown, and null or any other stored value leaves the cell blank.
    const QString flag = value.toString();
    return flag == "S" || flag == "N" ? flag : QString();
}

} // namespace

MaintenanceDescription TfrmGrupo::describe()
{
    using Kind = MaintenanceField::Kind;
    MaintenanceDescription d;
    d.caption = QStringLiteral("002 - Perfil de usuário");
    d.table = QStringLiteral("perfil");
    d.fields = {{Kind::Code, "Id_Perfil", "Código:"}, {Kind::UpperText, "Nome", "Nome:"},
                {Kind::Memo, "Descricao", "Descrição:"}};
    d.pagesBeforeGrid = {QStringLiteral("Formulário / Relatório")};
    d.grid = {{"Nome", "Nome"}, {"Descrição", "Descricao"}};
    d.report = QStringLiteral("026");
    d.opensEmpty = true;
    // Searches profiles by code or by name prefix, upper-casing the typed text. Id_Perfil comes
    // first because the search window reads the key from its first column.
    d.search = [](MaintenanceWindow &window) {
        ChildWindows::showBeside(nullptr, new LocateSearchWindow(window.module(), window,
                                                                 {"Pesquisa", {"Id_Perfil", "Nome", "Descricao"},
                                                                  {"Códico", "Nome", "Descrição"}, true}));
    };
    return d;
}

TfrmGrupo::TfrmGrupo(TdtmPrincipal &module, QWidget *parent)
    : MaintenanceWindow(module, describe(), parent), m_profileName(new QLabel), m_selection(new QComboBox),
      m_forms(new QComboBox), m_list(new QStandardItemModel(this)), m_listView(new QTableView)
{
    setObjectName(QStringLiteral("TfrmGrupo"));
    addToPage(1, buildPermissionPage(), 1);
    EnterAsTab::install(this);
    // Wide enough for every action of the toolbar.
    resize(sizeHint().expandedTo(QSize(820, 560)));

    // Runs inside the save's transaction and only for a new profile: a name already in perfil
    // refuses the save with a RefusedError.
    rows().setWriteCheck([](Transaction &tx, const RecordSet &profile) {
        if (profile.state() != RecordSet::State::Inserting)
            return;
        Statement same(tx.connection(), "SELECT 1 FROM perfil WHERE Nome = :nome");
        same.bind(":nome", profile.value("Nome"));
        if (!same.scalar().isNull())
            throw RefusedError(QStringLiteral("Já existe um perfil com este nome."));
    });
    connect(&rows(), &RecordSet::currentChanged, this, &TfrmGrupo::loadPermissions);
    // Reloads when an edit ends, whether saved or cancelled, and when an insert starts, which
    // clears the list for the new profile. Starting an edit keeps the list the user is about to
    // change.
    connect(&rows(), &RecordSet::stateChanged, this, [this] {
        if (!rows().isEditing() || rows().state() == RecordSet::State::Inserting)
            loadPermissions();
    });
    // Keeps the bold caption on the rights page in step with the name as it is typed.
    connect(&rows(), &RecordSet::valueChanged, this, [this] { m_profileName->setText(rows().value("Nome").toString()); });
}

QWidget *TfrmGrupo::buildPermissionPage()
{
    auto *page = new QWidget;
    auto *layout = new QGridLayout(page);
    m_profileName->setAlignment(Qt::AlignCenter);
    QFont bold = m_profileName->font();
    bold.setBold(true);
    m_profileName->setFont(bold);
    layout->addWidget(m_profileName, 0, 0, 1, 4);

    m_selection->addItems({QStringLiteral("Formulário"), QStringLiteral("Relatório")});
    m_selection->setCurrentIndex(-1);
    FieldRows::add(layout, 1, 0, QStringLiteral("&Seleção:"), m_selection);
    FieldRows::add(layout, 2, 0, QStringLiteral("&Formulário / Relatório:"), m_forms, 3);
    auto *boxes = new QHBoxLayout;
    const char *captions[] = {"Visualização.", "Inclusão.", "Alterar", "Exclusão.", "Impressão"};
    for (int i = 0; i < 5; ++i) {
        m_flags[i] = new QCheckBox(QString::fromUtf8(captions[i]));
        // Every flag starts checked, so a form added without touching the boxes gets "S" for all
        // five.
        m_flags[i]->setChecked(true);
        boxes->addWidget(m_flags[i]);
    }
    auto *add = new QPushButton(QStringLiteral("&Incluir"));
    auto *remove = new QPushButton(QStringLiteral("&Excluir"));
    boxes->addStretch();
    boxes->addWidget(add);
    boxes->addWidget(remove);
    layout->addLayout(boxes, 3, 0, 1, 4);

    m_list->setHorizontalHeaderLabels({"Código", "Tipo", "Nome", "Visualização", "Inclusão", "Alterar", "Exclusão",
                                       "Impressão", "Descrição"});
    ReadOnlyGrid::setUp(m_listView, m_list);
    m_listView->setColumnHidden(Code, true);
    layout->addWidget(m_listView, 4, 0, 1, 4);
    layout->setRowStretch(4, 1);
    layout->setColumnStretch(1, 1);

    // Lists all forms until a kind is chosen. Index 0 filters to "F", index 1 to "R", and -1 goes
    // back to all.
    loadForms({});
    connect(m_selection, &QComboBox::currentIndexChanged, this, [this](int index) {
        loadForms(index == 0 ? "F" : index == 1 ? "R" : QString());
    });
    connect(add, &QPushButton::clicked, this, &TfrmGrupo::addForm);
    connect(remove, &QPushButton::clicked, this, &TfrmGrupo::removeForm);
    return page;
}

void TfrmGrupo::loadForms(const QString &type)
{
    m_forms->clear();
    try {
        Statement q(module().orva(), type.isEmpty()
                                         ? "SELECT Id_Form, Nome, Tipo_Form, Descricao FROM form ORDER BY Nome"
                                         : "SELECT Id_Form, Nome, Tipo_Form, Descricao FROM form WHERE Tipo_Form = :type "
                                           "ORDER BY Nome");
        if (!type.isEmpty())
            q.bind(":type", type);
        q.exec();
        while (q.next()) {
            // The text is the upper-cased name and the data is the form id, which addForm reads
            // back. The tooltip holds the description, which addForm copies into the list.
            m_forms->addItem(q.value(1).toString().toUpper(), q.value(0));
            m_forms->setItemData(m_forms->count() - 1, q.value(3).toString(), Qt::ToolTipRole);
        }
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
    // Leaves nothing selected, so after each reload addForm refuses until a form is picked again.
    m_forms->setCurrentIndex(-1);
}

void TfrmGrupo::loadPermissions()
{
    m_list->removeRows(0, m_list->rowCount());
    m_profileName->setText(rows().value("Nome").toString());
    // While editing, or with no key, the list stays empty after the clear; the name label is still
    // refreshed.
    if (rows().isEditing() || rows().key().isNull())
        return;
    try {
        // The LEFT JOIN keeps rights whose form row is missing and shows them with an empty type
        // and name; writePermissions drops such rows on the next save.
        Statement q(module().orva(), "SELECT a.Id_Form, b.Tipo_Form, b.Nome, a.Visualizar, a.Incluir, a.Alterar, "
                                     "a.Excluir, a.Imprimir, b.Descricao FROM perfil_form a "
                                     "LEFT JOIN form b ON a.Id_Form = b.Id_Form WHERE a.Id_Perfil = :id "
                                     "ORDER BY b.Tipo_Form, b.Nome");
        q.bind(":id", rows().key());
        q.exec();
        while (q.next()) {
            QList<QStandardItem *> cells = {new QStandardItem(q.value(0).toString()),
                                            new QStandardItem(typeName(q.value(1).toString())),
                                            new QStandardItem(q.value(2).toString())};
            for (int f = 0; f < 5; ++f) {
                cells << new QStandardItem(flagText(q.value(3 + f)));
                // The check boxes follow each row in turn, so after the loop they hold the flags
                // of the last listed row.
                m_flags[f]->setChecked(q.value(3 + f).toString() == "S");
            }
            cells << new QStandardItem(q.value(8).toString());
            m_list->appendRow(cells);
        }
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
}

int TfrmGrupo::permissionCount() const
{
    return m_list->rowCount();
}

QString TfrmGrupo::permissionCell(int row, int column) const
{
    return m_list->item(row, column)->text();
}

// Returns true, after telling the user, when the rights list may not change because the profile is
// neither being inserted nor edited.
bool TfrmGrupo::refuseOutsideEditing()
{
    if (rows().isEditing())
        return false;
    Messages::information(notEditing);
    return true;
}

// A form already in the list gets the new flags instead of a second row, so
// a profile holds one row per form.
void TfrmGrupo::addForm()
{
    if (refuseOutsideEditing())
        return;
    if (m_selection->currentIndex() < 0) {
        Messages::information(QStringLiteral("Selecione o formulário/relatório!"));
        return;
    }
    if (m_forms->currentIndex() < 0) {
        Messages::information(QStringLiteral("Falta selecinar o formulário/relatório!"));
        return;
    }
    const QString id = m_forms->currentData().toString();
    // Compares the hidden Code column as exact text. Example: id "7" finds the row for form 7, and
    // that row is rewritten in place.
    const QList<QStandardItem *> found = m_list->findItems(id, Qt::MatchExactly, Code);
    // For a new form, row is the index the appended row takes, so set fills in the row just added.
    const int row = found.isEmpty() ? m_list->rowCount() : found.first()->row();
    if (found.isEmpty())
        m_list->appendRow(QList<QStandardItem *>{new QStandardItem(id)});
    auto set = [&](int column, const QString &text) { m_list->setItem(row, column, new QStandardItem(text)); };
    set(Type, m_selection->currentText());
    set(Name, m_forms->currentText());
    for (int f = 0; f < 5; ++f)
        set(FirstFlag + f, m_flags[f]->isChecked() ? "S" : "N");
    set(Description, m_forms->currentData(Qt::ToolTipRole).toString());
}

void TfrmGrupo::removeForm()
{
    if (refuseOutsideEditing())
        return;
    const int row = m_listView->currentIndex().row();
    if (row < 0) {
        Messages::information(QStringLiteral("Erro na tentativa de exclusão!"));
        return;
    }
    // Only the in-memory list changes; the next save rewrites perfil_form from it.
    m_list->removeRow(row);
}

// Writes the list as the profile's rows, leaving out the forms deleted since
// they were listed (they leave the list too) and naming them. The caller
// holds the form table's lock, so no form goes while its rows are written.
QStringList TfrmGrupo::writePermissions(Transaction &tx, const QVariant &profile)
{
    const QSet<qint64> forms = existingForms(tx.connection());
    QStringList dropped;
    // Walks from the last row down, so removing a row never shifts one not yet visited.
    for (int row = m_list->rowCount() - 1; row >= 0; --row) {
        const qint64 form = m_list->item(row, Code)->text().toLongLong();
        if (forms.contains(form))
            continue;
        // Prepending keeps the names in list order. Example: form 7 named "RAÇA" reads "007 -
        // RAÇA".
        dropped.prepend(QString("%1 - %2").arg(form, 3, 10, QChar('0')).arg(m_list->item(row, Name)->text()));
        m_list->removeRow(row);
    }
    // If every listed form is gone, the save is refused before the profile's stored rows are
    // cleared.
    if (m_list->rowCount() == 0)
        throw RefusedError(droppedMessage(dropped));

    // The profile's rows are replaced as a whole: all are deleted and each list row is inserted
    // again, so a removed form loses its rights.
    Statement clear(tx.connection(), "DELETE FROM perfil_form WHERE Id_Perfil = :id");
    clear.bind(":id", profile).exec();
    Statement insert(tx.connection(), "INSERT INTO perfil_form (Id_Perfil, Id_Form, Visualizar, Incluir, Alterar, "
                                      "Excluir, Imprimir) VALUES (:perfil, :form, :v, :i, :a, :e, :p)");
    const char *placeholders[] = {":v", ":i", ":a", ":e", ":p"};
    for (int row = 0; row < m_list->rowCount(); ++row) {
        insert.bind(":perfil", profile).bind(":form", m_list->item(row, Code)->text().toLongLong());
        for (int f = 0; f < 5; ++f)
            insert.bind(placeholders[f], m_list->item(row, FirstFlag + f)->text());
        insert.exec();
    }
    return dropped;
}

// The profile and exactly the rows of its list, in one transaction.
bool TfrmGrupo::postRow()
{
    // This check comes before validation, so a profile with no forms is refused even when its
    // fields are valid.
    if (m_list->rowCount() == 0) {
        Messages::information(QStringLiteral("Falta selecionar os formulários e relatórios deste perfil."));
        return false;
    }
    if (!validate() || !rows().isEditing())
        return false;
    // Read before post, which leaves the editing state. Only an edited profile has its list
    // reloaded and relocated after the save.
    const bool edited = rows().state() == RecordSet::State::Editing;
    QVariant key;
    QStringList dropped;
    const bool done = UserAction::run([&] {
        Transaction tx(module());
        // The form lock is also taken by the form window's delete before it removes rights. So a
        // form cannot be deleted between existingForms and the inserts.
        tx.lockAll({"perfil", "form", "perfil_form"});
        key = rows().post(tx);
        dropped = writePermissions(tx, key);
        tx.commit();
        if (edited) {
            openList(listSql());
            rows().locate("Id_Perfil", key);
        }
    });
    // When run reports failure, neither the success nor the dropped-form message is shown.
    if (!done)
        return false;
    Messages::information(success);
    if (!dropped.isEmpty())
        Messages::information(droppedMessage(dropped));
    return true;
}

QString TfrmGrupo::userOfProfile(const Connection &connection, const QVariant &profile)
{
    // The first user of the profile by Id_Usuario is named in the refusal, and an empty result
    // means no user holds the profile.
    Statement user(connection, "SELECT Nome FROM usuario WHERE Id_Perfil = :id ORDER BY Id_Usuario LIMIT 1");
    user.bind(":id", profile);
    const QVariant name = user.scalar();
    return name.isNull() ? QString()
                         : QStringLiteral("Você não pode excluir este perfil.\rEle esta sendo usado pelo usuário.")
                               + name.toString();
}

bool TfrmGrupo::deleteRow()
{
    const QVariant key = rows().key();
    try {
        if (!rows().isEmpty()) {
            // Checked before the question, so the user is not asked to confirm a delete that would
            // be refused.
            if (const QString refusal = userOfProfile(module().orva(), key); !refusal.isEmpty()) {
                Messages::information(refusal);
                return false;
            }
        }
        if (!Messages::confirm(QStringLiteral("Você esta preste a deletar o registro nº: %1\r deseje continuar?")
                                   .arg(key.toString())))
            return false;
        if (rows().isEmpty()) {
            Messages::information(QStringLiteral("Não há registro!"));
            return false;
        }
        Transaction tx(module());
        tx.lockAll({"perfil", "perfil_form", "usuario"});
        // Checked again under the usuario lock, since a user may have been given the profile while
        // the question was open.
        if (const QString refusal = userOfProfile(tx.connection(), key); !refusal.isEmpty())
            throw RefusedError(refusal);
        // The rights go before the profile row they belong to.
        Statement rights(tx.connection(), "DELETE FROM perfil_form WHERE Id_Perfil = :id");
        rights.bind(":id", key).exec();
        Statement profile(tx.connection(), "DELETE FROM perfil WHERE Id_Perfil = :id");
        profile.bind(":id", key).exec();
        tx.commit();
        openList(listSql());
    } catch (const RefusedError&e) {
        Messages::information(e.message());
        return false;
    } catch (const DbError &) {
        Messages::information(QStringLiteral("Erro ao tentar excluir registro, entre em contato com administrador! "));
        return false;
    }
    Messages::information(success);
    return true;
}
