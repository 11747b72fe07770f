/*
 * Builds the "Exporta Agendamento" window and runs its export. The constructor lays out the
 * period, the unit list and the buttons, then fills the units from the database. query() turns the
 * controls into a statement and a count statement. columns() gives the dBase columns in the same
 * order as the statement's select list, plus two values taken from each row. exportTable() first
 * tries the statement, and only then asks for a file and copies the rows, telling the user of any
 * database or dBase error.
 */
#include "export/TfrmExportaTabelaAgendamento.h"

#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "export/DbfExport.h"
#include "widgets/ChildWindows.h"
#include "widgets/DateEntry.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The select list's order is the row's order. columns() must list its dBase columns in the same
// order, and appointmentTimeColumn points into it. The where clause is appended after the last
// join.
const char *const appointmentsStatement =
    " select a.Id_Atendimento, "
    " a.Id_Proprietario, "
    " a.Id_Animal, d.nome as NomeAnimal, "
    " a.Id_Unidade_Trabalho, c.nome as NomeUnidadeTrabalho, "
    " a.Id_Unidade_Agendada,b.nome as NomeUnidadeAgendada, "
    " a.Data_Hora_Atendimento, "
    " a.Id_Atendimento_Status, e.nome as NomeAtendimentoStatus, "
    " a.Inserido_Por, f.nome as NomeInseridoPor, "
    " a.Inserido_Em, "
    " a.Modificado_Por, g.nome as NomeModificadoPor, "
    " a.Modificado_Em, "
    " a.Ind_Autoriza_Cirurgia, "
    " d.sexo, "
    " d.id_pelo, h.descricao as nomePelo, "
    " d.id_especie, i.nome as nomeEspecie, "
    " d.id_raca, j.nome as nomeRaca, "
    " d.esterilizado, "
    " d.id_porte, l.descricao as nomePorte, "
    " d.cor, "
    " d.sinais "
    " from atendimento a "
    " left join unidade_trabalho b on (a.id_unidade_Agendada = b.id_unidade_trabalho) "
    " left join unidade_trabalho c on (a.Id_Unidade_Trabalho = c.id_unidade_trabalho) "
    " left join animal d on (a.Id_Animal = d.id_animal) "
    " left join Atendimento_Status e on (a.id_Atendimento_Status = e.id_Atendimento_Status) "
    " left join Usuario f on (a.Inserido_Por = f.id_usuario) "
    " left join Usuario g on (a.Modificado_Por = g.id_usuario) "
    " left join pelo h on (d.id_pelo = h.id_pelo) "
    " left join especie i on (d.id_especie = i.id_especie) "
    " left join raca j on (d.id_raca = j.id_raca) "
    " left join porte l on (d.id_porte = l.id_porte) ";
// The end bound is exclusive and set to the day after the last day. With equal start and end
// dates, the period still covers that whole day from 00:00 up to the next day's 00:00.
const char *const periodCondition =
    " where a.Data_Hora_Atendimento >= :dataInicia and a.Data_Hora_Atendimento < :dataFim ";

// Data_Hora_Atendimento is the ninth item selected, so its index is 8. This must move if the
// select list changes.
constexpr int appointmentTimeColumn = 8;

// `part` is a QDate member such as year or month, called through the pointer to member. A null or
// unconvertible time yields a null QVariant, so the derived field stays empty rather than holding
// a wrong number.
QVariant partOfAppointmentTime(const QVariantList &row, int (QDate::*part)() const)
{
    const QDateTime time = row.at(appointmentTimeColumn).toDateTime();
    return time.isValid() ? QVariant((time.date().*part)()) : QVariant();
}

} // namespace

TfrmExportaTabelaAgendamento::TfrmExportaTabelaAgendamento(TdtmPrincipal &module, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_module(module),
      m_from(datePicker(QDate(2011, 7, 18))), m_to(datePicker(QDate(2011, 7, 18))), m_unit(new QComboBox),
      m_export(new QPushButton(QStringLiteral("Exportar...")))
{
    setWindowTitle(QStringLiteral("Exporta Agendamento"));
    m_unit->setMinimumWidth(320);
    // An empty string from the chooser means the user cancelled, and exportTable then stops.
    m_chooseFile = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Exporta Agendamento"), {},
                                            QStringLiteral("DBF (*.dbf)"));
    };

    auto *fields = new QFormLayout;
    FieldRows::add(fields, QStringLiteral("Inico:"), m_from);
    FieldRows::add(fields, QStringLiteral("Fim:"), m_to);
    FieldRows::add(fields, QStringLiteral("Unidade:"), m_unit);
    auto *cancel = new QPushButton(QStringLiteral("&Cancelar"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_export);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(m_export, &QPushButton::clicked, this, &TfrmExportaTabelaAgendamento::exportTable);
    connect(cancel, &QPushButton::clicked, this, [this] { ChildWindows::closeOwnWindow(this); });
    fillUnits();
}

void TfrmExportaTabelaAgendamento::fillUnits()
{
    try {
        Statement units(m_module.orva(), "select id_unidade_trabalho, nome, ind_status from unidade_trabalho");
        units.exec();
        while (units.next())
            m_unit->addItem(units.value(1).toString(), units.value(0));
    } catch (const DbError &e) {
        // On a database error the user sees the message, and the list keeps whatever units were
        // read before the failure.
        Messages::error(e.message());
    }
    // No unit is current after filling, so query() adds no unit filter until one is picked.
    m_unit->setCurrentIndex(-1);
}

ExportQuery TfrmExportaTabelaAgendamento::query() const
{
    QString condition = QString::fromLatin1(periodCondition);
    // The bounds and the unit are bound as named values and are never spliced into the statement
    // text.
    QList<std::pair<QString, QVariant>> values{
        {QStringLiteral(":dataInicia"), Dialect::wallClock(m_from->date(), QTime(0, 0))},
        {QStringLiteral(":dataFim"), Dialect::wallClock(m_to->date().addDays(1), QTime(0, 0))}};
    if (m_unit->currentIndex() >= 0) {
        condition += QStringLiteral(" and a.id_unidade_Agendada = :unidade");
        values.append({QStringLiteral(":unidade"), m_unit->currentData()});
    }
    // Every join looks up one row at most, so the appointments are the rows.
    return {QLatin1String(appointmentsStatement) + condition, values,
            QStringLiteral("select count(*) from atendimento a") + condition};
}

QList<DbfColumn> TfrmExportaTabelaAgendamento::columns()
{
    // fromSchema takes each column's dBase type from the schema table and column. The optional
    // third argument gives the exported name when it differs from the schema column.
    const auto appointment = [](const QString &column) { return DbfColumn::fromSchema("atendimento", column); };
    const auto animal = [](const QString &column, const QString &name = {}) {
        return DbfColumn::fromSchema("animal", column, name);
    };
    const auto name = [](const QString &table, const QString &column, const QString &as) {
        return DbfColumn::fromSchema(table, column, as);
    };
    // There are thirty entries here, one for each selected item, in the select list's order.
    QList<DbfColumn> columns{
        appointment("Id_Atendimento"), appointment("Id_Proprietario"), appointment("Id_Animal"),
        animal("Nome", "NomeAnimal"), appointment("Id_Unidade_Trabalho"),
        name("unidade_trabalho", "Nome", "NomeUnidadeTrabalho"), appointment("Id_Unidade_Agendada"),
        name("unidade_trabalho", "Nome", "NomeUnidadeAgendada"), appointment("Data_Hora_Atendimento"),
        appointment("Id_Atendimento_Status"), name("Atendimento_status", "Nome", "NomeAtendimentoStatus"),
        appointment("Inserido_Por"), name("usuario", "Nome", "NomeInseridoPor"), appointment("Inserido_Em"),
        appointment("Modificado_Por"), name("usuario", "Nome", "NomeModificadoPor"), appointment("Modificado_Em"),
        appointment("Ind_Autoriza_Cirurgia"), animal("Sexo", "sexo"), animal("Id_Pelo", "id_pelo"),
        name("pelo", "Descricao", "nomePelo"), animal("Id_Especie", "id_especie"),
        name("especie", "Nome", "nomeEspecie"), animal("Id_Raca", "id_raca"), name("raca", "Nome", "nomeRaca"),
        animal("Esterilizado", "esterilizado"), animal("Id_Porte", "id_porte"),
        name("porte", "Descricao", "nomePorte"), animal("Cor", "cor"), animal("Sinais", "sinais")};
    // A derived column has no item of its own in the select list. `derive` computes it from the
    // whole row, so year and month follow the appointment time. The names are kept exactly as
    // spelled, since they are the dBase field names.
    DbfColumn year = DbfColumn::integer(QStringLiteral("AnoAtentidemto"));
    year.derive = [](const QVariantList &row) { return partOfAppointmentTime(row, &QDate::year); };
    DbfColumn month = DbfColumn::integer(QStringLiteral("MesAtentidemto"));
    month.derive = [](const QVariantList &row) { return partOfAppointmentTime(row, &QDate::month); };
    // Appended after the thirty selected columns, the year and month become the table's last two
    // fields.
    return columns << year << month;
}

void TfrmExportaTabelaAgendamento::exportTable()
{
    try {
        DbfExport::tryOut(m_module.orva(), query());
    } catch (const DbError &e) {
        Messages::error(e.message());
        return;
    }
    const QString path = m_chooseFile();
    if (path.isEmpty())
        return;
    try {
        if (DbfExport::run(m_module.orva(), query(), columns(), path, this))
            Messages::information(QStringLiteral("Exportação concluída."));
    } catch (const DbfError &) {
        Messages::error(QStringLiteral("Erro ao exportar dados, entre em contato com o a VELZORA."));
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
}
