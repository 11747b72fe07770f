/*
 * An occurrence window for one animal: the owner lookup fills the animal list, and the chosen
 * animal's occurrences fill m_occurrences and its read-only grid. The occurrence types are read
 * once into m_types, which the type list, its tooltip, the grid's type column and closesCase all
 * read. include() checks the date, type and animal, asks about a repeated type, then posts the new
 * row in a transaction whose write check refuses any animal that already has a case-closing
 * occurrence. print opens a report for the chosen owner and animal, exportOccurrences writes every
 * occurrence to a DBF file, and the context menu offers two entries taken from the main window.
 */
#include "registry/TfrmRegistroOcorrencia.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/RecordSet.h"
#include "data/ReferenceCheck.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"
#include "export/DbfExport.h"
#include "reports/OccurrenceReport.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportOpener.h"
#include "reports/ReportRunner.h"
#include "shell/TfrmMenuPrincipal.h"
#include "widgets/DateEntry.h"
#include "widgets/EnterAsTab.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"
#include "widgets/ReadOnlyGrid.h"
#include "widgets/RecordSetModel.h"
#include "widgets/RowDeletion.h"
#include "widgets/UserAction.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString saved = QStringLiteral("operação realizada com sucesso!");
// Both kinds of export failure show this same message.
const QString exportFailed = QStringLiteral("Erro ao exportar dados, entre em contato com o a VELZORA.");

// A list with no selection yields null even when its items carry data.
QVariant keyOf(const QComboBox *list)
{
    return list->currentIndex() < 0 ? QVariant() : list->currentData();
}

// A null key shows as empty text, any other as its decimal number.
QString textOfKey(const QVariant &key)
{
    return key.isNull() ? QString() : QString::number(key.toLongLong());
}

// The export's fields, in the order of the statement.
QList<DbfColumn> exportColumns()
{
    // Each field takes its DBF definition from the schema; the third argument renames columns
    // whose names repeat across tables, such as the three "Nome" columns.
    const auto from = [](const QString &table, const QString &column, const QString &as = {}) {
        return DbfColumn::fromSchema(table, column, as);
    };
    return {from("ocorrencia", "Dt_Ocorrencia"),
            from("animal", "Id_Animal"),
            from("animal", "Nome", "NomeAnimal"),
            from("proprietario", "Id_Proprietario"),
            from("proprietario", "Nome", "nomeProprietario"),
            from("animal", "Sexo"),
            from("animal", "Data_Nascimento"),
            from("animal", "Esterilizado"),
            from("animal", "Num_Microchip"),
            from("raca", "Nome", "nomeRaca"),
            from("especie", "Nome", "nomeEspecie"),
            from("pelo", "Descricao", "nomePelo"),
            from("porte", "Descricao", "nomePorte"),
            from("tipo_ocorrencia", "Nome", "nomeTipo_ocorrencia"),
            from("endereco", "NUM_LOGR"),
            from("endereco", "TIP_LOGR"),
            from("endereco", "NOM_LOGR"),
            from("endereco", "NUM_IMOV_LOGR"),
            from("endereco", "DES_CMPL_ENDR"),
            from("endereco", "NOM_BAIR"),
            from("endereco", "NUM_CEP")};
}

} // namespace

TfrmRegistroOcorrencia::TfrmRegistroOcorrencia(TdtmPrincipal &module, QWidget *parent)
    : QWidget(parent), m_module(module), m_occurrences(new RecordSet(module, "ocorrencia", this))
{
    setWindowTitle(QStringLiteral("022 - Registro Ocorrência."));
    // exportOccurrences asks this function for the file path; a cancelled dialog returns an empty
    // path.
    m_chooseFile = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Exportar dados da intercorrência"), {},
                                            QStringLiteral("DBF (*.dbf)"));
    };
    // The set is opened empty before the grid's model is built over it.
    m_occurrences->openEmpty();
    auto *layout = new QVBoxLayout(this);
    buildToolbar();
    // findChild returns the toolbar that buildToolbar just created as a child.
    layout->addWidget(findChild<QToolBar *>());
    auto *tabs = new QTabWidget(this);
    tabs->addTab(buildPage(), QStringLiteral("Principal"));
    layout->addWidget(tabs);
    EnterAsTab::install(this);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu lists the main window's function entries and is not shown when there are none.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu;
        menu.addActions(functionShortcuts());
        if (!menu.isEmpty())
            menu.exec(mapToGlobal(at));
    });

    // Types are loaded before the owner so that, when the owner reload fills the grid, its type
    // column and the tooltip find the names in m_types.
    reloadTypes();
    m_owner->reload();
}

void TfrmRegistroOcorrencia::buildToolbar()
{
    auto *toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction *print = toolbar->addAction(QStringLiteral("Imprimir..."));
    // Ctrl+P prints, and Ctrl+S below closes the window.
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(print, &QAction::triggered, this, &TfrmRegistroOcorrencia::print);
    // Actions are keyed by caption, ampersand included; actionsGatedBy and the handlers below look
    // them up by those exact strings.
    m_actions.insert("Imprimir...", print);
    QAction *exportAll = toolbar->addAction(QStringLiteral("&Exportar dados da intercorrência..."));
    connect(exportAll, &QAction::triggered, this, &TfrmRegistroOcorrencia::exportOccurrences);
    m_actions.insert("&Exportar dados da intercorrência...", exportAll);
    toolbar->addSeparator();
    QAction *quit = toolbar->addAction(QStringLiteral("Sair"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(quit, &QAction::triggered, this, &QWidget::close);
    m_actions.insert("Sair", quit);
}

QWidget *TfrmRegistroOcorrencia::buildPage()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    m_ownerCode = new QLineEdit(page);
    m_ownerCode->setReadOnly(true);
    m_ownerCode->setEnabled(false);
    m_owner = new OwnerLookup(m_module.orva(), page);
    m_animalCode = new QLineEdit(page);
    m_animalCode->setReadOnly(true);
    m_animal = new QComboBox(page);
    m_type = new QComboBox(page);
    m_date = new DateEntry(DateEntry::Year::TwoDigits, page);

    const QList<std::pair<QString, QWidget *>> rows = {
        {QStringLiteral("Cód. prop.:"), m_ownerCode}, {QStringLiteral("Proprietário:"), m_owner},
        {QStringLiteral("Cód. animal.:"), m_animalCode}, {QStringLiteral("Animal:"), m_animal},
        {QStringLiteral("Ocorrência:"), m_type}, {QStringLiteral("Data ocorrência:"), m_date}};
    int row = 0;
    for (const auto &[caption, field] : rows) {
        grid->addWidget(FieldRows::caption(caption, field), row, 0);
        grid->addWidget(field, row++, 1);
    }
    auto *buttons = new QHBoxLayout;
    const QList<std::pair<QString, std::function<void()>>> handlers = {
        {"&Incluir", [this] { include(); }}, {"&Excluir", [this] { remove(); }}, {"&Atualizar", [this] { refresh(); }}};
    for (const auto &[caption, handler] : handlers) {
        auto *button = new QPushButton(caption, page);
        // Each button forwards its click to an action, and the action's changed signal copies its
        // visibility and enabled state back, so gating the action also hides or disables the
        // button.
        auto *action = new QAction(caption, button);
        connect(action, &QAction::triggered, this, handler);
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::changed, button, [button, action] {
            button->setVisible(action->isVisible());
            button->setEnabled(action->isEnabled());
        });
        m_actions.insert(caption, action);
        buttons->addWidget(button);
    }
    grid->addLayout(buttons, row++, 0, 1, 2);

    m_grid = new QTableView(page);
    const QList<RecordSetModel::Column> columns = {
        {QStringLiteral("Data ocorrência"), "Dt_Ocorrencia"},
        {QStringLiteral("Ocorrência"), "Id_Tipo_Ocorrencia",
         [this](const RecordSet &rows, int r) { return typeName(rows.valueAt(r, "Id_Tipo_Ocorrencia")); }}};
    ReadOnlyGrid::setUp(m_grid, new RecordSetModel(*m_occurrences, columns, m_grid));
    // The grid's current row becomes the set's current row, which remove() deletes.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { m_occurrences->setCurrentIndex(current.row()); });
    grid->addWidget(m_grid, row, 0, 1, 2);

    connect(m_owner, &OwnerLookup::ownerChosen, this, &TfrmRegistroOcorrencia::ownerChosen);
    connect(m_animal, &QComboBox::currentIndexChanged, this, &TfrmRegistroOcorrencia::animalChosen);
    connect(m_type, &QComboBox::currentIndexChanged, this, &TfrmRegistroOcorrencia::typeChosen);
    return page;
}

QList<QAction *> TfrmRegistroOcorrencia::actionsGatedBy(Flag flag) const
{
    // Only including and deleting are gated; every other flag gates nothing here.
    if (flag == Flag::Incluir)
        return {m_actions.value("&Incluir")};
    if (flag == Flag::Excluir)
        return {m_actions.value("&Excluir")};
    return {};
}

void TfrmRegistroOcorrencia::placeOn(const QVariant &ownerKey, const QVariant &animalKey)
{
    // The lookup is narrowed to this owner before reloading; if the animal is not in the list
    // afterwards, the list keeps its current choice.
    m_owner->restrictTo(ownerKey);
    m_owner->reload(ownerKey);
    const int animal = m_animal->findData(animalKey.toLongLong());
    if (animal >= 0)
        m_animal->setCurrentIndex(animal);
}

void TfrmRegistroOcorrencia::reloadTypes()
{
    // The chosen type is kept by key; signals are blocked during the rebuild, and typeChosen runs
    // once at the end instead.
    const QVariant chosen = keyOf(m_type);
    QSignalBlocker quiet(m_type);
    m_types.clear();
    m_type->clear();
    Statement q(m_module.orva(), "SELECT Id_Tipo_Ocorrencia, Nome, Ind_Finaliza_Caso, Descricao FROM tipo_ocorrencia "
                                 "ORDER BY Nome");
    q.exec();
    while (q.next()) {
        const qint64 key = q.value(0).toLongLong();
        // Only the flag's first letter is kept, upper-cased: "sim" becomes "S", which closesCase
        // compares against.
        m_types.insert(key, {q.value(1).toString().trimmed(), q.value(2).toString().trimmed().left(1).toUpper(),
                             q.value(3).toString().trimmed()});
        m_type->addItem(q.value(1).toString().trimmed(), key);
    }
    // A remembered key no longer in the table finds -1, leaving no type selected.
    m_type->setCurrentIndex(chosen.isNull() ? -1 : m_type->findData(chosen));
    typeChosen();
}

void TfrmRegistroOcorrencia::findOwners(const QString &typedName)
{
    m_owner->findByPrefix(typedName);
}

void TfrmRegistroOcorrencia::ownerChosen()
{
    const QVariant owner = m_owner->currentOwner();
    m_ownerCode->setText(textOfKey(owner));
    // The previous animal stays selected only when the new owner's list has the same key.
    const QVariant chosen = keyOf(m_animal);
    {
        // Blocking keeps animalChosen from running for each item; it runs once below.
        QSignalBlocker quiet(m_animal);
        m_animal->clear();
        if (!owner.isNull()) {
            Statement q(m_module.orva(), "SELECT Id_Animal, Nome FROM animal WHERE Id_Proprietario = :owner "
                                         "ORDER BY Nome");
            q.bind(":owner", owner);
            q.exec();
            while (q.next())
                m_animal->addItem(q.value(1).toString().trimmed(), q.value(0).toLongLong());
        }
        m_animal->setCurrentIndex(chosen.isNull() ? -1 : m_animal->findData(chosen));
    }
    animalChosen();
}

void TfrmRegistroOcorrencia::animalChosen()
{
    const QVariant animal = keyOf(m_animal);
    m_animalCode->setText(textOfKey(animal));
    // Without an animal the grid shows an empty set.
    if (animal.isNull())
        m_occurrences->openEmpty();
    else
        m_occurrences->open("SELECT * FROM ocorrencia WHERE Id_Animal = :animal ORDER BY Dt_Ocorrencia, Id_Ocorrencia",
                            RowValues{{":animal", animal}});
}

void TfrmRegistroOcorrencia::typeChosen()
{
    const QVariant type = keyOf(m_type);
    if (type.isNull()) {
        m_type->setToolTip({});
        return;
    }
    const OccurrenceType &chosen = m_types[type.toLongLong()];
    // For a closing type the tooltip reads "Esta ocorrência finaliza o caso." followed by the name
    // and " : " with the description; other types start with an empty line.
    const QString first = closesCase(type) ? QStringLiteral("Esta ocorrência finaliza o caso.") : QString();
    m_type->setToolTip(first + "\n" + chosen.name + "\n" + " : " + chosen.description);
}

QString TfrmRegistroOcorrencia::typeName(const QVariant &typeKey) const
{
    return m_types.value(typeKey.toLongLong()).name;
}

bool TfrmRegistroOcorrencia::closesCase(const QVariant &typeKey) const
{
    return m_types.value(typeKey.toLongLong()).closes == QLatin1String("S");
}

bool TfrmRegistroOcorrencia::confirmedAgainstRepeat(const QVariant &animalKey, const QVariant &typeKey)
{
    // Any earlier row with the same animal and type asks for confirmation; none returns true at
    // once.
    Statement q(m_module.orva(), "SELECT Id_Ocorrencia FROM ocorrencia WHERE Id_Animal = :animal "
                                 "AND Id_Tipo_Ocorrencia = :type");
    q.bind(":animal", animalKey).bind(":type", typeKey).exec();
    if (!q.next())
        return true;
    return Messages::confirm(QStringLiteral("Uma ocorrência identica a esta já foi inserida\rDeseja gravar assim mesmo?"));
}

// The name of the type of an occurrence that closes the animal's case, or
// empty when there is none.
QString TfrmRegistroOcorrencia::closingOccurrence(const Connection &connection, const QVariant &animalKey)
{
    // The test matches closesCase: upper-cased text starting with S. With ORDER BY, the earliest
    // closing occurrence's type is the one named.
    Statement q(connection, "SELECT b.Nome FROM ocorrencia a JOIN tipo_ocorrencia b "
                            "ON a.Id_Tipo_Ocorrencia = b.Id_Tipo_Ocorrencia "
                            "WHERE upper(b.Ind_Finaliza_Caso) LIKE 'S%' AND a.Id_Animal = :animal "
                            "ORDER BY a.Id_Ocorrencia");
    q.bind(":animal", animalKey).exec();
    if (!q.next())
        return {};
    return "A ocorreência '" + q.value(0).toString().trimmed() + "'" + " impede que outras ocorrências possam ser inserida!";
}

bool TfrmRegistroOcorrencia::include()
{
    const QDate date = m_date->date();
    bool future = false;
    // The date is compared with the server's date; a failure here ends the include.
    if (!UserAction::run([&] { future = isAfterServerToday(date, m_module.orva()); }))
        return false;
    // A future date gets the same "missing date" message as a blank one.
    if (m_date->isBlank() || !date.isValid() || future) {
        Messages::information(QStringLiteral("Falta digitar a data."));
        m_date->setFocus();
        return false;
    }
    const QVariant type = keyOf(m_type);
    if (type.isNull()) {
        Messages::information(QStringLiteral("Falta selecionar a ocorrência."));
        return false;
    }
    const QVariant animal = keyOf(m_animal);
    if (animal.isNull()) {
        Messages::information(QStringLiteral("Falta selecionar o animal"));
        return false;
    }
    try {
        if (!confirmedAgainstRepeat(animal, type))
            return false;
    } catch (const DbError &) {
        Messages::error(QStringLiteral("Erro ao gravar!\rOperação cancelada."));
        return false;
    }

    m_occurrences->append();
    m_occurrences->setValue("Id_Animal", animal);
    m_occurrences->setValue("Id_Tipo_Ocorrencia", type);
    // The occurrence is stored at midnight of the chosen day.
    m_occurrences->setValue("Dt_Ocorrencia", Dialect::wallClock(date, QTime(0, 0)));
    // Checked under the lock, so that no workstation records after a closing
    // occurrence.
    m_occurrences->setWriteCheck([](Transaction &tx, const RecordSet &row) {
        const QString closed = closingOccurrence(tx.connection(), row.value("Id_Animal"));
        if (!closed.isEmpty())
            throw RefusedError(closed);
    });
    try {
        Transaction tx(m_module);
        m_occurrences->post(tx);
        tx.commit();
    } catch (const RefusedError &refusal) {
        // Cancelling drops the appended row so the set holds no unsaved insert.
        m_occurrences->cancel();
        Messages::information(refusal.message());
        return false;
    } catch (const DbError &) {
        m_occurrences->cancel();
        Messages::error(QStringLiteral("Erro ao gravar!\rOperação cancelada."));
        return false;
    }
    Messages::information(saved);
    return true;
}

bool TfrmRegistroOcorrencia::remove()
{
    // RowDeletion::confirmed asks about the set's current row, which follows the grid.
    if (!RowDeletion::confirmed(*m_occurrences))
        return false;
    try {
        m_occurrences->deleteCurrent();
    } catch (const DbError &e) {
        Messages::error(e.message());
        return false;
    }
    Messages::information(saved);
    return true;
}

void TfrmRegistroOcorrencia::refresh()
{
    try {
        // Types are reloaded before the owner for the same reason as in the constructor.
        reloadTypes();
        m_owner->reload();
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
}

bool TfrmRegistroOcorrencia::print()
{
    const QVariant owner = m_owner->currentOwner();
    const QVariant animal = keyOf(m_animal);
    if (owner.isNull() || animal.isNull()) {
        Messages::information(QStringLiteral("Registro não localizado."));
        return false;
    }
    ReportParameters parameters;
    parameters.owner = owner.toLongLong();
    parameters.animal = animal.toLongLong();
    try {
        const ReportDefinition report = ReportCatalogue::build(OccurrenceReport::name, parameters);
        // The report is loaded only to test for rows; showModal below runs it again.
        if (ReportRunner::load(m_module, report).isEmpty()) {
            Messages::information(QStringLiteral("Não há intercorrência para este animal."));
            return false;
        }
    } catch (const DbError &e) {
        Messages::error(e.message());
        return false;
    }
    return ReportOpener::showModal(m_module, OccurrenceReport::name, parameters, this);
}

bool TfrmRegistroOcorrencia::exportOccurrences()
{
    // An empty path skips DbfExport::run, and a false result from it returns without any message.
    const QString path = m_chooseFile();
    try {
        if (!path.isEmpty()
            && !DbfExport::run(m_module.orva(), {OccurrenceReport::everyOccurrence(), {}}, exportColumns(), path, this))
            return false;
    } catch (const DbfError &) {
        Messages::error(exportFailed);
        return false;
    } catch (const DbError &) {
        Messages::error(exportFailed);
        return false;
    }
    Messages::information(QStringLiteral("Exportação concluída."));
    return true;
}

QList<QAction *> TfrmRegistroOcorrencia::functionShortcuts() const
{
    // Entries appear only when the top-level window is the main menu, and functions it lacks are
    // skipped.
    const auto *main = qobject_cast<const TfrmMenuPrincipal *>(window());
    if (!main)
        return {};
    QList<QAction *> entries;
    for (const QString &function : {QStringLiteral("018"), QStringLiteral("006")}) {
        if (QAction *entry = main->entry(function))
            entries.append(entry);
    }
    return entries;
}
