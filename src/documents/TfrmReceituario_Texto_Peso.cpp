/*
 * Describes the weight-based prescription text table to the generic maintenance window. From this
 * description, that window builds the form, grid, required-field check, delete question and
 * report.
 */
#include "documents/TfrmReceituario_Texto_Peso.h"

TfrmReceituario_Texto_Peso::TfrmReceituario_Texto_Peso(TdtmPrincipal &module, QWidget *parent)
    : MaintenanceWindow(module, description(), parent)
{
    setObjectName(QStringLiteral("TfrmReceituario_Texto_Peso"));
}

MaintenanceDescription TfrmReceituario_Texto_Peso::description()
{
    using Kind = MaintenanceField::Kind;
    const QString key = QStringLiteral("Id_Receituario_texto_Peso");
    MaintenanceDescription d;
    d.caption = QString::fromUtf8("019 - Texto do receituário baseado em peso.");
    d.table = QStringLiteral("receituario_texto_peso");
    d.fields = {
        {Kind::Code, key, QString::fromUtf8("Código:")},
        {Kind::Decimal, "Peso", "Peso:"},
        {Kind::Memo, "Texto", "Texto:"},
        {Kind::Check, "Ind_Status", "Registro inativo.", "INATIVO", "ATIVO"},
    };
    // The grid lists code, weight and status. The long Texto memo is left out.
    d.grid = {{QString::fromUtf8("Código"), key}, {"Peso", "Peso"}, {"Status", "Ind_Status"}};
    // Only Peso is required, so a row may be saved with an empty Texto.
    d.validations = {MaintenanceValidation::filled("Peso", "Falta preencher !")};
    d.deletion.question = QString::fromUtf8("Você esta preste a deletar a unidade nº: %1\r deseje continuar?");
    d.report = QStringLiteral("TfrmRelTextoPeso");
    return d;
}
