#include "export/TfrmTallivoPrincipal.h"

#include "data/RecordSet.h"
#include "widgets/EnterAsTab.h"
#include "widgets/FieldRows.h"
#include "widgets/MaintenanceWindow.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QStackedWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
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

// A catalogue shown inside this window: its toolbar and its page button give
// way to the window's own.
void embed(MaintenanceWindow *catalogue)
{
    catalogue->layout()->setContentsMargins(0, 0, 0, 0);
    catalogue->findChild<QToolBar *>()->hide();
    for (QToolButton *pageButton : catalogue->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly))
        pageButton->hide();
}

// The history comes after the fields in tab order, so that the table chosen
// leads to them. Set once the catalogue is inside this window: on its own, the
// grid already followed the last field round the window's circle.
void putHistoryAfterFields(MaintenanceWindow *catalogue)
{
    QWidget::setTabOrder(catalogue->field(catalogue->description().fields.last().column), catalogue->grid());
}

// The window's one page, shown as the flat page buttons of the catalogues.
QToolButton *pageButton(const QString &title, QWidget *window)
{
    auto *button = new QToolButton;
    button->setText(title);
    button->setCheckable(true);
    button->setChecked(true);
    button->setAutoRaise(true);
    (new QButtonGroup(window))->addButton(button);  // stays pressed
    return button;
}

} // namespace

TfrmTallivoPrincipal::TfrmTallivoPrincipal(TdtmPrincipal &module, QWidget *parent)
    : QWidget(parent), m_toolbar(new QToolBar), m_tables(new QComboBox), m_catalogues(new QStackedWidget)
{
    setObjectName(QStringLiteral("TfrmTallivoPrincipal"));
    setWindowTitle(QStringLiteral("Tabelas auxiliares"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const Catalogue &c : catalogues) {
        m_tables->addItem(QString::fromUtf8(c.item));
        auto *window = new MaintenanceWindow(module, describe(c));
        window->setLocked(true);
        embed(window);
        m_windows << window;
        m_catalogues->addWidget(window);
    }
    m_tables->setCurrentIndex(-1);

    // "Principal": the choice of table above the chosen catalogue's fields.
    auto *chooser = new QWidget;
    auto *chooserRow = new QHBoxLayout(chooser);
    chooserRow->setContentsMargins(0, 0, 0, 0);
    chooserRow->addWidget(FieldRows::caption(QStringLiteral("&Selecione uma tabela:"), m_tables));
    chooserRow->addWidget(m_tables, 1);
    EnterAsTab::install(chooser);
    auto *tabs = new QHBoxLayout;
    tabs->addWidget(pageButton(QStringLiteral("Principal"), this));
    tabs->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_toolbar);
    layout->addLayout(tabs);
    layout->addWidget(chooser);
    layout->addWidget(m_catalogues, 1);
    resize(760, 560);
    for (MaintenanceWindow *catalogue : m_windows)
        putHistoryAfterFields(catalogue);
    showActionsOf(current());

    connect(m_tables, &QComboBox::currentIndexChanged, this, &TfrmTallivoPrincipal::choose);
}

MaintenanceWindow &TfrmTallivoPrincipal::current() const
{
    return *m_windows.at(m_catalogues->currentIndex());
}

// The toolbar, and the keys anywhere in the window, act on this catalogue.
void TfrmTallivoPrincipal::showActionsOf(MaintenanceWindow &catalogue)
{
    for (QAction *action : m_toolbar->actions())
        removeAction(action);
    m_toolbar->clear();
    const QList<QAction *> actions = catalogue.findChild<QToolBar *>()->actions();
    m_toolbar->addActions(actions);
    addActions(actions);
}

// Another table abandons any pending edit of the one left.
void TfrmTallivoPrincipal::choose(int index)
{
    if (index < 0)
        return;
    current().cancelRow();
    m_catalogues->setCurrentIndex(index);
    setWindowTitle(m_tables->itemText(index));
    showActionsOf(current());
    current().setLocked(false);
    current().refreshList();
}
