#include "export/TfrmTallivoPrincipal.h"

#include "data/RecordSet.h"
#include "widgets/FieldRows.h"
#include "widgets/MaintenanceWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

struct Catalogue {
    const char *item;
    const char *table;
    const char *key;
    const char *missingName;
};

const Catalogue catalogues[] = {
    {"Tipo de Vacina.", "tipo_vacina", "Id_tipo_vacina", "Falta digitar o nome da vacina!"},
    {"Motivo da não vacinação.", "tipo_motivo_nao_vacina", "Id_tipo_motivo_nao_vacina",
     "Falta digitar o nome do motivo da não vacinação!"},
    {"Intercorrência vacinal.", "tipo_vacina_ocorrencia", "Id_tipo_vacina_ocorrencia", "Falta digitar o nome da vacina!"},
};

MaintenanceDescription describe(const Catalogue &c)
{
    using Kind = MaintenanceField::Kind;
    const QString key = QString::fromLatin1(c.key);
    MaintenanceDescription d;
    d.caption = QString::fromUtf8(c.item);
    d.table = QString::fromLatin1(c.table);
    d.fields = {{Kind::Code, key, "Código:"},
                {Kind::UpperText, "Nome", "Nome:"},
                {Kind::Choice, "Ind_registro_ativo", "Ativo/Inativo:", {}, {}, {}, {"ATIVO", "INATIVO"}},
                {Kind::Memo, "Descricao", "Descrição:"}};
    d.grid = {{"Código", key}, {"Ativo/Inativo:", "Ind_registro_ativo"}, {"Nome:", "Nome"}, {"Descição:", "Descricao"}};
    d.validations = {MaintenanceValidation::filled("Nome", QString::fromUtf8(c.missingName))};
    d.deletion.checks = {{"vacina", key, QStringLiteral("O registro não pode ser excluído.\rEle está sendo usado.")}};
    d.deletion.checksEmptyList = false;
    d.gridOnPrincipal = true;
    d.gridCaption = QStringLiteral("Histórico:");
    d.reloadsAfterInsert = true;
    return d;
}

} // namespace

TfrmTallivoPrincipal::TfrmTallivoPrincipal(TdtmPrincipal &module, QWidget *parent)
    : QWidget(parent), m_tables(new QComboBox), m_catalogues(new QStackedWidget)
{
    setObjectName(QStringLiteral("TfrmTallivoPrincipal"));
    setWindowTitle(QStringLiteral("Tabelas auxiliares"));
    for (const Catalogue &c : catalogues) {
        m_tables->addItem(QString::fromUtf8(c.item));
        auto *window = new MaintenanceWindow(module, describe(c));
        window->setLocked(true);
        m_windows << window;
        m_catalogues->addWidget(window);
    }
    m_tables->setCurrentIndex(-1);

    auto *chooser = new QHBoxLayout;
    chooser->addWidget(FieldRows::caption(QStringLiteral("&Selecione uma tabela:"), m_tables));
    chooser->addWidget(m_tables, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(chooser);
    layout->addWidget(m_catalogues, 1);
    resize(760, 560);

    connect(m_tables, &QComboBox::currentIndexChanged, this, &TfrmTallivoPrincipal::choose);
}

MaintenanceWindow &TfrmTallivoPrincipal::current() const
{
    return *m_windows.at(m_catalogues->currentIndex());
}

// Another table abandons any pending edit of the one left.
void TfrmTallivoPrincipal::choose(int index)
{
    if (index < 0)
        return;
    current().cancelRow();
    m_catalogues->setCurrentIndex(index);
    setWindowTitle(m_tables->itemText(index));
    current().setLocked(false);
    current().refreshList();
}
