#include "shell/TfrmFrmSistema.h"

#include "data/Statement.h"
#include "data/Transaction.h"

#include <QScreen>
#include <QTableView>

MaintenanceDescription TfrmFrmSistema::describe()
{
    using Kind = MaintenanceField::Kind;
    MaintenanceDescription d;
    d.caption = QStringLiteral("047 - Formulário do sistema ");
    d.table = QStringLiteral("form");
    d.fields = {{Kind::Code, "Id_Form", "Código:"},
                {Kind::UpperText, "Nome", "Nome:"},
                {Kind::Integer, "Tag", "Tag:"},
                {Kind::Choice, "Tipo_Form", "Tipo formul.:", {}, {}, {}, {"F", "R"}},
                {Kind::Check, "Ind_Status", "Registro inativo.", "INATIVO", "ATIVO"},
                {Kind::Memo, "Descricao", "Descrição:"}};
    d.grid = {{"Código", "Id_Form"}, {"Nome", "Nome"}, {"Tag", "Tag"}, {"Tipo formulário", "Tipo_Form"},
              {"Status", "Ind_Status"}, {"Descrição", "Descricao"}};
    d.validations = {MaintenanceValidation::filled("Nome", "Falta preencher o nome do formulário!")};
    d.deletion.question = QStringLiteral("Você esta preste a deletar o formulário nº: %1\r deseje continuar?");
    // The profiles' rights to a deleted form go with it, or the next form,
    // which takes the same key, would inherit them. The form table's lock
    // comes first, as in the profile's save, which writes rights under it.
    d.deletion.dependents = [](Transaction &tx, const QVariant &key) {
        tx.lock("form");
        Statement rights(tx.connection(), "DELETE FROM perfil_form WHERE Id_Form = :form");
        rights.bind(":form", key);
        rights.exec();
    };
    d.opensEmpty = true;
    d.enterAsTab = false;
    return d;
}

TfrmFrmSistema::TfrmFrmSistema(TdtmPrincipal &module, QWidget *parent) : MaintenanceWindow(module, describe(), parent)
{
    setObjectName(QStringLiteral("TfrmFrmSistema"));
    grid()->setColumnHidden(0, true);
    resize(720, 480);
    move(screen()->availableGeometry().center() - rect().center());
}
