/*
 * Shows and records an animal's vaccination entries: three catalogue lists (vaccine, reason for
 * not vaccinating, incident), a date, and a grid of the animal's rows in the vacina table.
 * openLists fills the catalogues once; load then sets the animal, after which the lists show that
 * animal's first record and the grid its whole history. insertRecord runs failedCheck, refuses
 * dates after the server's today, asks before writing a same-day duplicate, and inserts inside a
 * transaction that locks animal and re-checks the animal. deleteRecord removes the grid's current
 * row by the Id_vacina each cell carries under Qt::UserRole.
 */
#include "registry/VaccinationTab.h"

#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/RowWriter.h"
#include "data/SchemaDefinition.h"
#include "data/ServerClock.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"
#include "widgets/DateEntry.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"
#include "widgets/UserAction.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Compared with each list's trimmed current text, so a catalogue row counts as not applicable only
// when its name is exactly this text.
const QString notApplicable = QString::fromUtf8("Não se aplica");
const QString noAnimal = QStringLiteral("Falta selecionar o animal.");
const QString futureDate = QStringLiteral("A data da atividade não pode ser maior que a data de hoje.");

// Midnight of the day as Dialect's wall-clock value; records are stored at this time, and
// sameRecordExists uses two of them as a half-open day range.
QDateTime startOf(const QDate &day)
{
    return Dialect::wallClock(day, QTime(0, 0));
}

} // namespace

VaccinationTab::VaccinationTab(TdtmPrincipal &module, QWidget *parent) : QWidget(parent), m_module(module)
{
    m_vaccine = new QComboBox(this);
    m_reason = new QComboBox(this);
    m_incident = new QComboBox(this);
    // Starts at the client's today; insertRecord checks it against the server's today.
    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat("dd/MM/yyyy");
    auto *insertButton = new QPushButton(QStringLiteral("&Inserir"), this);
    auto *deleteButton = new QPushButton(QStringLiteral("&Excluir"), this);
    connect(insertButton, &QPushButton::clicked, this, [this] { insertRecord(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { deleteRecord(); });

    // Five visible columns and no key column; the key travels in each item's Qt::UserRole instead.
    m_grid = new QTableWidget(0, 5, this);
    m_grid->setHorizontalHeaderLabels({"Nome animal", "Data da atividade", "Vacina", "Ocorrência",
                                       "Motivo da não vacinação"});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);

    auto *fields = new QGridLayout;
    FieldRows::add(fields, 0, 0, QStringLiteral("Vacina:"), m_vaccine);
    FieldRows::add(fields, 1, 0, QStringLiteral("Motivo de não vacinar:"), m_reason);
    FieldRows::add(fields, 2, 0, QStringLiteral("Intercorrências vacinais:"), m_incident);
    FieldRows::add(fields, 3, 0, QStringLiteral("Data:"), m_date);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(insertButton);
    buttons->addWidget(deleteButton);
    buttons->addStretch();
    fields->addLayout(buttons, 4, 1);
    fields->setColumnStretch(2, 1);
    // Sized to forty 'M' widths so long catalogue names stay readable.
    for (QWidget *field : std::initializer_list<QWidget *>{m_vaccine, m_reason, m_incident})
        field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QString(40, QLatin1Char('M'))));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(new QLabel(QStringLiteral("Histórico:"), this));
    layout->addWidget(m_grid, 1);
}

// table and key are spliced into the SQL text; openLists passes only fixed names. Only 'ATIVO'
// rows are offered, each item's data is its key as qint64, and index -1 leaves nothing chosen.
void VaccinationTab::fillCatalogue(QComboBox *list, const QString &table, const QString &key)
{
    Statement rows(m_module.orva(),
                   QString("SELECT %1, Nome FROM %2 WHERE Ind_registro_ativo = 'ATIVO' ORDER BY %1").arg(key, table));
    rows.exec();
    list->clear();
    while (rows.next())
        list->addItem(rows.value(1).toString().trimmed(), rows.value(0).toLongLong());
    list->setCurrentIndex(-1);
}

void VaccinationTab::openLists()
{
    // A non-empty vaccine list means the catalogues are loaded; if the vaccine catalogue has no
    // active rows, every call reloads all three.
    if (m_vaccine->count() > 0)
        return;
    try {
        fillCatalogue(m_vaccine, "tipo_vacina", "Id_tipo_vacina");
        fillCatalogue(m_reason, "tipo_motivo_nao_vacina", "Id_tipo_motivo_nao_vacina");
        fillCatalogue(m_incident, "tipo_vacina_ocorrencia", "Id_tipo_vacina_ocorrencia");
        // Uses whatever animal is set; with none, all three lists end with no selection.
        showFirstRecord();
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
}

void VaccinationTab::load(const QVariant &animalKey)
{
    // Stored before the query, so even when showFirstRecord raises a DbError the grid loads for
    // the new animal.
    m_animal = animalKey;
    try {
        showFirstRecord();
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
    loadGrid();
}

// The lists show the animal's first record; choosing in them only prepares the next one.
void VaccinationTab::showFirstRecord()
{
    // Null keys become index -1; a first record pointing at an inactive catalogue entry also gets
    // -1, since findData finds no such item.
    QVariantList keys = {QVariant(), QVariant(), QVariant()};
    if (!m_animal.isNull()) {
        Statement first(m_module.orva(), "SELECT Id_tipo_vacina, Id_tipo_motivo_nao_vacina, Id_tipo_vacina_ocorrencia "
                                         "FROM vacina WHERE Id_Animal = :animal ORDER BY Id_vacina LIMIT 1");
        first.bind(":animal", m_animal).exec();
        if (first.next())
            keys = {first.value(0), first.value(1), first.value(2)};
    }
    const QList<QComboBox *> lists = {m_vaccine, m_reason, m_incident};
    for (int i = 0; i < lists.size(); ++i)
        lists[i]->setCurrentIndex(keys[i].isNull() ? -1 : lists[i]->findData(keys[i].toLongLong()));
}

void VaccinationTab::loadGrid()
{
    // Emptied first, so a null animal leaves an empty grid.
    m_grid->setRowCount(0);
    if (m_animal.isNull())
        return;
    try {
        Statement rows(m_module.orva(),
                       "SELECT vac.Id_vacina, ani.Nome, vac.Data_atividade, tv.Nome, tvo.Nome, mnv.Nome FROM vacina vac "
                       "LEFT JOIN tipo_vacina tv ON (vac.Id_tipo_vacina = tv.Id_tipo_vacina) "
                       "LEFT JOIN tipo_vacina_ocorrencia tvo ON (vac.Id_tipo_vacina_ocorrencia = tvo.Id_tipo_vacina_ocorrencia) "
                       "LEFT JOIN tipo_motivo_nao_vacina mnv ON (vac.Id_tipo_motivo_nao_vacina = mnv.Id_tipo_motivo_nao_vacina) "
                       "LEFT JOIN animal ani ON (vac.Id_Animal = ani.Id_Animal) "
                       "WHERE vac.Id_Animal = :animal ORDER BY vac.Id_vacina");
        rows.bind(":animal", m_animal).exec();
        while (rows.next()) {
            const int row = m_grid->rowCount();
            m_grid->insertRow(row);
            // Dates show the day only, names are upper-cased, and the LEFT JOINs keep rows whose
            // type ids match nothing, showing empty text.
            const QStringList texts = {rows.value(1).toString().trimmed(), rows.dateTime(2).toString("dd/MM/yyyy"),
                                       rows.value(3).toString().trimmed().toUpper(),
                                       rows.value(4).toString().trimmed().toUpper(),
                                       rows.value(5).toString().trimmed().toUpper()};
            for (int column = 0; column < texts.size(); ++column) {
                auto *item = new QTableWidgetItem(texts[column]);
                // Every cell of a row carries that row's Id_vacina; deleteRecord reads it from
                // column 0.
                item->setData(Qt::UserRole, rows.value(0));
                m_grid->setItem(row, column, item);
            }
        }
        m_grid->resizeColumnsToContents();
        // Selecting the first row gives "&Excluir" a target right after loading.
        if (m_grid->rowCount() > 0)
            m_grid->selectRow(0);
    } catch (const DbError &) {
        Messages::error(QStringLiteral("Erro ao localizar as vacinas."));
    }
}

// Checks run in order and the first failure wins, returning its message and the list to focus; a
// missing animal has no list to focus.
std::optional<std::pair<QString, QComboBox *>> VaccinationTab::failedCheck() const
{
    if (m_animal.isNull())
        return std::pair{noAnimal, static_cast<QComboBox *>(nullptr)};
    if (m_vaccine->currentIndex() < 0)
        return std::pair{QStringLiteral("Falta selecionar a vacina."), m_vaccine};
    if (m_reason->currentIndex() < 0)
        return std::pair{QStringLiteral("Falta selecionar o motivo de não vacinar.\rCaso não tenho motivo selecione "
                                        "\"Não se aplica.\"."),
                         m_reason};
    if (m_incident->currentIndex() < 0)
        return std::pair{QStringLiteral("Falta selecionar a intercorrência\rCaso não tenho intercorrência selecione "
                                        "\"Não se aplica.\"."),
                         m_incident};
    // Exactly one list may differ from notApplicable: a vaccine with reason and incident "Não se
    // aplica" counts 1 and passes; all three not applicable counts 0, a vaccine plus a reason
    // counts 2, and both are refused with focus on the vaccine list.
    int stated = 0;
    for (const QComboBox *list : {m_vaccine, m_reason, m_incident})
        stated += list->currentText().trimmed() != notApplicable ? 1 : 0;
    if (stated != 1)
        return std::pair{QStringLiteral("Inconsistência nas opções selecionadas."), m_vaccine};
    return std::nullopt;
}

// The same record on the same calendar day, whatever its time.
bool VaccinationTab::sameRecordExists()
{
    // All four ids must match, and the date range runs from midnight up to, but not including, the
    // next midnight.
    Statement same(m_module.orva(),
                   "SELECT Id_Animal FROM vacina WHERE Id_Animal = :animal AND Id_tipo_vacina = :vaccine "
                   "AND Id_tipo_vacina_ocorrencia = :incident AND Id_tipo_motivo_nao_vacina = :reason "
                   "AND Data_atividade >= :from AND Data_atividade < :until LIMIT 1");
    same.bind(":animal", m_animal)
        .bind(":vaccine", m_vaccine->currentData())
        .bind(":incident", m_incident->currentData())
        .bind(":reason", m_reason->currentData())
        .bind(":from", startOf(m_date->date()))
        .bind(":until", startOf(m_date->date().addDays(1)));
    // A null scalar means no matching row was found.
    return !same.scalar().isNull();
}

bool VaccinationTab::insertRecord()
{
    if (const auto failure = failedCheck()) {
        Messages::information(failure->first);
        if (failure->second)
            failure->second->setFocus();
        return false;
    }
    bool future = false;
    // A failed clock query returns false; a date equal to the server's today passes.
    if (!UserAction::run([&] { future = isAfterServerToday(m_date->date(), m_module.orva()); }))
        return false;
    if (future) {
        Messages::information(futureDate);
        m_date->setFocus();
        return false;
    }
    bool duplicate = false;
    if (!UserAction::run([&] { duplicate = sameRecordExists(); }))
        return false;
    // A duplicate only prompts; confirming writes a second identical row.
    if (duplicate
        && !Messages::confirm(QStringLiteral("Um registro idêntico já foi encontrado, deseja gravar um segundo "
                                             "registro?"))) {
        Messages::information(QStringLiteral("Operação cancelada pelo usuário."));
        return false;
    }
    const bool saved = UserAction::run([&] {
        Transaction tx(m_module);
        tx.lock("animal");
        // Checked on the locked animal table inside the transaction, so an animal no longer
        // present is refused with noAnimal and nothing is inserted.
        Statement animal(tx.connection(), "SELECT Id_Animal FROM animal WHERE Id_Animal = :animal");
        if (animal.bind(":animal", m_animal).scalar().isNull())
            throw RefusedError(noAnimal);
        RowWriter::insert(tx, tableDefinition("vacina"),
                          {{"Id_Animal", m_animal},
                           {"Id_tipo_vacina", m_vaccine->currentData()},
                           {"Id_tipo_vacina_ocorrencia", m_incident->currentData()},
                           {"Id_tipo_motivo_nao_vacina", m_reason->currentData()},
                           {"Data_atividade", startOf(m_date->date())},
                           {"Inserido_por", m_module.currentUser().userId},
                           {"Inserido_em", ServerClock::now(tx.connection())}});
        tx.commit();
    });
    if (!saved)
        return false;
    loadGrid();
    Messages::information(QStringLiteral("Operação realizada com sucesso!"));
    return true;
}

bool VaccinationTab::deleteRecord()
{
    const int row = m_grid->currentRow();
    // No current row, or no item in column 0, gives a null key and the message instead of a
    // delete.
    const QVariant key = row >= 0 && m_grid->item(row, 0) ? m_grid->item(row, 0)->data(Qt::UserRole) : QVariant();
    if (key.isNull()) {
        Messages::information(QStringLiteral("Não há registro para ser excluído."));
        return false;
    }
    bool deleted = false;
    if (Messages::confirm(QStringLiteral("Deseja realmente excluir o registro?"))) {
        try {
            Transaction tx(m_module);
            // deleted takes deleteByKey's result; a DbError shows its message and leaves deleted
            // false.
            deleted = RowWriter::deleteByKey(tx, tableDefinition("vacina"), key);
            tx.commit();
        } catch (const DbError &e) {
            Messages::error(e.message());
        }
    }
    // Reloaded even when the user declines or the delete fails, which also moves the selection
    // back to the first row.
    loadGrid();
    return deleted;
}
