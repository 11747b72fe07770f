/*
 * Builds the advanced search window: three groups of criteria fields, a button row, a paged
 * read-only grid and a two-panel status line. The lookup lists are filled from the orva and padrao
 * connections the first time the window is shown. Search turns the fields into an
 * AdvancedSearchCriteria, has AdvancedSearchQuery build the statement and opens it in the
 * SearchResult model; clicking a column title re-sorts that open result. Export reuses the open
 * statement and its sorted column, or a nothing-found statement when none is open, and writes it
 * through DbfExport while the grid is detached from the model. "Ir para cadastro" opens function
 * "006" and loads the owner and animal of the current row.
 */
#include "export/TfrmPesquisaAvancado.h"

#include "data/DbError.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "registry/TfrmPropAnimal.h"
#include "shell/FunctionLauncher.h"
#include "widgets/ChildWindows.h"
#include "widgets/EnterAsTab.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"
#include "widgets/PagedListModel.h"
#include "widgets/ReadOnlyGrid.h"
#include "widgets/UpperCaseEntry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Shown by showFailure in a dialog, after the status panel turns red.
const QString searchFailed =
    QStringLiteral("Erro ao tentar pesquisar, entre em contato com o administrador do sistema.");

// The leading empty item gives an empty currentText while nothing is picked, and lets the clerk go
// back to that state.
QComboBox *choiceList(const QStringList &items)
{
    auto *list = new QComboBox;
    list->addItem(QString());
    list->addItems(items);
    return list;
}

// A list of "code - name" items that also takes a typed text.
QComboBox *codeList()
{
    auto *list = new QComboBox;
    list->setEditable(true);
    // Typed text is not added as an item; currentText then returns the typed text, which
    // criteria() passes on as it is.
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setMinimumContentsLength(18);
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return list;
}

QDateEdit *birthDate(const QDate &date)
{
    auto *picker = new QDateEdit(date);
    picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    picker->setCalendarPopup(true);
    // Starts disabled because ignoreBirthDates starts checked, and the toggled handler only runs
    // when that box changes.
    picker->setEnabled(false);
    return picker;
}

// Fills a list with "code - name" from the first two columns of a statement.
void fill(QComboBox *list, const Connection &connection, const QString &sql,
          const std::function<QString(const QString &)> &name = {})
{
    // Cleared first so that a second fill does not append to the first.
    list->clear();
    Statement rows(connection, sql);
    rows.exec();
    while (rows.next()) {
        const QString text = rows.value(1).toString();
        // With a name function the item gets the function's result; for the district list a row
        // (3, "DS3 CENTRO") becomes "3 - CENTRO", since mid(4, 20) skips the four-character prefix
        // and keeps at most 20 characters.
        list->addItem(rows.value(0).toString() + " - " + (name ? name(text) : text));
    }
    // No item is preselected, so the list reads empty until the clerk picks or types.
    list->setCurrentIndex(-1);
}

// The result of a search. Its column titles stay plain until the clerk
// clicks one; the clicked title is then highlighted.
class SearchResult : public PagedListModel
{
public:
    using PagedListModel::PagedListModel;

    // Every column's header is announced as changed so that the view asks again for the background
    // of each title.
    void setTitleClicked(bool clicked)
    {
        m_titleClicked = clicked;
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Until a title has been clicked, the model's header background is withheld; other roles
        // and orientations come from the base model.
        if (role == Qt::BackgroundRole && !m_titleClicked)
            return {};
        return PagedListModel::headerData(section, orientation, role);
    }

private:
    // Cleared by each search and by a failed sort, set only by a sort that sortBy reports as done.
    bool m_titleClicked = false;
};

} // namespace

TfrmPesquisaAvancado::TfrmPesquisaAvancado(TdtmPrincipal &module, QWidget *parent)
    : QWidget(parent), m_module(module)
{
    setWindowTitle(QStringLiteral("046 - Pesquisa Avançada."));
    // The default chooser returns an empty path when the dialog is cancelled, which exportResult
    // treats as a stop.
    m_chooseFile = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Exportar"), {},
                                            QStringLiteral("Texto (*.txt);;DBF (*.dbf)"));
    };

    auto *criteria = new QGridLayout;
    criteria->addWidget(buildAnimalGroup(), 0, 0, 1, 2);
    criteria->addWidget(buildAddressGroup(), 1, 0);
    criteria->addWidget(buildOwnerGroup(), 1, 1);

    auto *searchButton = new QPushButton(QStringLiteral("&Pesquisar"));
    auto *exportButton = new QPushButton(QStringLiteral("&Exportar..."));
    auto *registrationButton = new QPushButton(QStringLiteral("Ir para cadastro..."));
    auto *closeButton = new QPushButton(QStringLiteral("&Sair"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {searchButton, exportButton, registrationButton, closeButton})
        buttons->addWidget(button);
    buttons->addStretch();

    m_grid = new QTableView;
    // The model is created here as a SearchResult; search and sortByTitle static_cast m_rows back
    // to that type and depend on this.
    m_rows = new SearchResult(module.orva(), AdvancedSearchQuery::gridColumns(), this);
    ReadOnlyGrid::setUp(m_grid, m_rows);
    m_rows->sizeColumns(m_grid);
    m_grid->setMinimumHeight(280);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(criteria);
    layout->addLayout(buttons);
    layout->addWidget(m_grid, 1);
    layout->addWidget(buildStatusLine());

    EnterAsTab::install(this);
    // These lists keep Enter to themselves.
    auto *enterFilter = findChild<EnterAsTab *>(QString(), Qt::FindDirectChildrenOnly);
    // The EnterAsTab filter is the window's direct child. It is removed from both the list and its
    // line edit, because an editable list takes keys in its line edit; microchipped is not
    // editable, so it has no line edit to strip.
    for (QComboBox *list : {m_fields.group, m_fields.species, m_fields.breed, m_fields.microchipped}) {
        list->removeEventFilter(enterFilter);
        if (list->lineEdit())
            list->lineEdit()->removeEventFilter(enterFilter);
    }

    connect(searchButton, &QPushButton::clicked, this, &TfrmPesquisaAvancado::search);
    connect(exportButton, &QPushButton::clicked, this, &TfrmPesquisaAvancado::exportResult);
    connect(registrationButton, &QPushButton::clicked, this, &TfrmPesquisaAvancado::goToRegistration);
    connect(closeButton, &QPushButton::clicked, this, [this] { ChildWindows::closeOwnWindow(this); });
    // Title clicks go to sortByTitle, which ignores them while no result is open.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmPesquisaAvancado::sortByTitle);
    connect(m_rows, &PagedListModel::loadFailed, this, [](const QString &message) { Messages::error(message); });
    // Unticking "Ignorar DT." enables both date pickers, and ticking it disables them again.
    connect(m_fields.ignoreBirthDates, &QCheckBox::toggled, this, [this](bool ignore) {
        m_fields.bornFrom->setEnabled(!ignore);
        m_fields.bornTo->setEnabled(!ignore);
    });
}

QWidget *TfrmPesquisaAvancado::buildAnimalGroup()
{
    Fields &f = m_fields;
    f.animalCode = UpperCaseEntry::create(10);
    f.species = codeList();
    f.breed = codeList();
    f.animalName = UpperCaseEntry::create(100);
    f.group = codeList();
    f.coat = codeList();
    f.colour = UpperCaseEntry::create(100);
    f.size = codeList();
    f.sex = choiceList({QStringLiteral("M"), QStringLiteral("F")});
    f.pedigree = UpperCaseEntry::create(50);
    f.microchipped = choiceList({QStringLiteral("SIM"), QStringLiteral("NAO")});
    f.sterilised = choiceList({QStringLiteral("SIM"), QStringLiteral("NAO")});
    f.marks = UpperCaseEntry::create(250);
    f.microchip = UpperCaseEntry::create(20);
    // The default range runs from 01/01/1990 to 31/12/2030.
    f.bornFrom = birthDate(QDate(1990, 1, 1));
    f.bornTo = birthDate(QDate(2030, 12, 31));
    f.ignoreBirthDates = new QCheckBox(QStringLiteral("Ignorar DT."));
    f.ignoreBirthDates->setChecked(true);

    auto *group = new QGroupBox(QStringLiteral(" Dados do animal: "));
    auto *grid = new QGridLayout(group);
    FieldRows::add(grid, 0, 0, QStringLiteral("Código:"), f.animalCode);
    FieldRows::add(grid, 0, 2, QStringLiteral("Especie:"), f.species);
    FieldRows::add(grid, 0, 4, QStringLiteral("Raça:"), f.breed);
    FieldRows::add(grid, 1, 0, QStringLiteral("Nome:"), f.animalName);
    FieldRows::add(grid, 1, 2, QStringLiteral("Grupo:"), f.group);
    FieldRows::add(grid, 1, 4, QStringLiteral("Pelo:"), f.coat);
    FieldRows::add(grid, 2, 0, QStringLiteral("Cor:"), f.colour);
    FieldRows::add(grid, 2, 2, QStringLiteral("Porte:"), f.size);
    FieldRows::add(grid, 2, 4, QStringLiteral("Sexo:"), f.sex);
    FieldRows::add(grid, 3, 0, QStringLiteral("Pedigree:"), f.pedigree);
    FieldRows::add(grid, 3, 2, QStringLiteral("Microchipado:"), f.microchipped);
    FieldRows::add(grid, 3, 4, QStringLiteral("Esterilizado:"), f.sterilised);
    FieldRows::add(grid, 4, 0, QStringLiteral("Sinais:"), f.marks);
    FieldRows::add(grid, 4, 2, QStringLiteral("Nº microchip:"), f.microchip);

    auto *born = new QHBoxLayout;
    born->addWidget(FieldRows::caption(QStringLiteral("De"), f.bornFrom));
    born->addWidget(f.bornFrom);
    born->addWidget(FieldRows::caption(QStringLiteral("a"), f.bornTo));
    born->addWidget(f.bornTo);
    born->addWidget(f.ignoreBirthDates);
    born->addStretch();
    grid->addWidget(new QLabel(QStringLiteral("Nascido entre :")), 5, 0);
    grid->addLayout(born, 5, 1, 1, 5);
    // Captions sit in columns 0, 2 and 4, so the stretch goes to the odd columns.
    for (int column : {1, 3, 5})
        grid->setColumnStretch(column, 1);
    return group;
}

QWidget *TfrmPesquisaAvancado::buildAddressGroup()
{
    Fields &f = m_fields;
    f.street = UpperCaseEntry::create(80);
    f.houseNumber = UpperCaseEntry::create(10);
    f.complement = UpperCaseEntry::create(80);
    f.neighbourhood = codeList();
    f.district = codeList();
    f.area = codeList();

    auto *group = new QGroupBox(QStringLiteral("Endereço do animal: "));
    auto *grid = new QGridLayout(group);
    FieldRows::add(grid, 0, 0, QStringLiteral("Logradouro:"), f.street, 3);
    FieldRows::add(grid, 1, 0, QStringLiteral("Número:"), f.houseNumber);
    FieldRows::add(grid, 1, 2, QStringLiteral("Complemento:"), f.complement);
    FieldRows::add(grid, 2, 0, QStringLiteral("Bairro:"), f.neighbourhood, 3);
    FieldRows::add(grid, 3, 0, QStringLiteral("Distrito:"), f.district);
    FieldRows::add(grid, 3, 2, QStringLiteral("Desc.:área:"), f.area);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 2);
    return group;
}

QWidget *TfrmPesquisaAvancado::buildOwnerGroup()
{
    Fields &f = m_fields;
    f.ownerCode = UpperCaseEntry::create(10);
    f.ownerName = UpperCaseEntry::create(50);
    f.taxNumber = UpperCaseEntry::create(18);
    f.identityCard = UpperCaseEntry::create(15);
    f.personType = choiceList({QStringLiteral("FÍSICA"), QStringLiteral("JURÍDICA")});

    auto *group = new QGroupBox(QStringLiteral(" Dados do proprietário: "));
    auto *grid = new QGridLayout(group);
    FieldRows::add(grid, 0, 0, QStringLiteral("Código:"), f.ownerCode);
    FieldRows::add(grid, 1, 0, QStringLiteral("Nome:"), f.ownerName, 3);
    FieldRows::add(grid, 2, 0, QStringLiteral("CPF / CNPJ:"), f.taxNumber);
    FieldRows::add(grid, 2, 2, QStringLiteral("Cart. Identidade:"), f.identityCard);
    FieldRows::add(grid, 3, 0, QStringLiteral("Tipo pessoa:"), f.personType);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return group;
}

QWidget *TfrmPesquisaAvancado::buildStatusLine()
{
    m_message = new QLabel;
    m_count = new QLabel;
    auto *status = new QStatusBar;
    status->setSizeGripEnabled(false);
    // The message panel gets twice the width of the blank spacer and of the count panel.
    status->addWidget(m_message, 2);
    status->addWidget(new QLabel, 1);
    status->addWidget(m_count, 1);
    return status;
}

void TfrmPesquisaAvancado::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The flag is set before filling, so the lists are read on the first show only, even when
    // filling fails.
    if (!m_listsFilled) {
        m_listsFilled = true;
        fillLists();
    }
}

void TfrmPesquisaAvancado::fillLists()
{
    const Connection &orva = m_module.orva();
    // A DbError in any fill stops the fills after it; lists already filled keep their items and
    // the error is shown.
    try {
        // The district's name follows its "DSn " prefix.
        fill(m_fields.district, orva, "SELECT Id_Distrito, Nome FROM distrito ORDER BY Id_Distrito",
             [](const QString &name) { return name.mid(4, 20).trimmed(); });
        // Area and neighbourhood come from the padrao connection; the other lists come from orva.
        fill(m_fields.area, m_module.padrao(),
             "SELECT cod_area_abrn, des_area_abrn FROM areaAbrang ORDER BY cod_area_abrn");
        fill(m_fields.neighbourhood, m_module.padrao(), "SELECT num_bair, nom_bair FROM bairro ORDER BY num_bair");
        fill(m_fields.group, orva, "SELECT Id_Grupo_Animal, Nome FROM grupo_Animal ORDER BY Id_Grupo_Animal");
        fill(m_fields.species, orva, "SELECT Id_Especie, Nome FROM especie ORDER BY Id_Especie");
        fill(m_fields.breed, orva, "SELECT Id_Raca, Nome FROM raca ORDER BY Id_Raca");
        fill(m_fields.size, orva, "SELECT Id_Porte, Descricao FROM porte ORDER BY Id_Porte");
        fill(m_fields.coat, orva, "SELECT Id_Pelo, Descricao FROM pelo ORDER BY Id_Pelo");
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
}

// Texts are copied unchanged; a list gives its "code - name" item, the typed text or an empty
// string.
AdvancedSearchCriteria TfrmPesquisaAvancado::criteria() const
{
    const Fields &f = m_fields;
    AdvancedSearchCriteria c;
    c.animalCode = f.animalCode->text();
    c.species = f.species->currentText();
    c.breed = f.breed->currentText();
    c.group = f.group->currentText();
    c.coat = f.coat->currentText();
    c.size = f.size->currentText();
    c.animalName = f.animalName->text();
    c.colour = f.colour->text();
    c.pedigree = f.pedigree->text();
    c.marks = f.marks->text();
    c.microchip = f.microchip->text();
    c.sex = f.sex->currentText();
    c.microchipped = f.microchipped->currentText();
    c.sterilised = f.sterilised->currentText();
    // The dates are copied even when they are to be ignored; the flag tells the query which
    // applies.
    c.ignoreBirthDates = f.ignoreBirthDates->isChecked();
    c.bornFrom = f.bornFrom->date();
    c.bornTo = f.bornTo->date();
    c.street = f.street->text();
    c.houseNumber = f.houseNumber->text();
    c.complement = f.complement->text();
    c.neighbourhood = f.neighbourhood->currentText();
    c.district = f.district->currentText();
    c.area = f.area->currentText();
    c.ownerCode = f.ownerCode->text();
    c.ownerName = f.ownerName->text();
    c.taxNumber = f.taxNumber->text();
    c.identityCard = f.identityCard->text();
    c.personType = f.personType->currentText();
    return c;
}

QString TfrmPesquisaAvancado::messagePanel() const
{
    return m_message->text();
}

QString TfrmPesquisaAvancado::countPanel() const
{
    return m_count->text();
}

void TfrmPesquisaAvancado::showMessage(const QString &text, const QString &background)
{
    m_message->setText(text);
    // An empty background clears the style sheet, so the panel goes back to its normal colour.
    m_message->setStyleSheet(background.isEmpty() ? QString() : QStringLiteral("background-color: %1;").arg(background));
}

void TfrmPesquisaAvancado::showFailure()
{
    showMessage(QStringLiteral("Erro na pesquisa."), QStringLiteral("red"));
    Messages::error(searchFailed);
}

void TfrmPesquisaAvancado::search()
{
    // repaint() paints the yellow notice at once, before the blocking open below.
    showMessage(QStringLiteral("A pesquisa pode levar alguns minutos, aguarde..."), QStringLiteral("yellow"));
    m_message->repaint();
    // The grid, title highlight and count are reset before opening, so a failed search leaves them
    // empty.
    m_rows->clear();
    static_cast<SearchResult *>(m_rows)->setTitleClicked(false);
    m_count->clear();
    try {
        // The owner-code column is passed with the statement; it is also the column sortByTitle
        // falls back to when a sort fails.
        m_rows->open(AdvancedSearchQuery::build(m_module.dialect(), criteria()),
                     AdvancedSearchQuery::ownerCodeColumn());
        m_count->setText(QStringLiteral("Total de registro: %1").arg(m_rows->totalCount()));
        // With rows, the first one becomes current; with none, the clerk is warned.
        if (m_rows->rowCount() > 0)
            m_grid->setCurrentIndex(m_rows->index(0, 0));
        else
            Messages::warning(QStringLiteral("Registro não encontrado!"));
    } catch (const InvalidCriterion &) {
        showFailure();
    } catch (const DbError &) {
        showFailure();
    }
    // Runs after every outcome, replacing any earlier text with no background.
    showMessage(QStringLiteral("Operação concluída."));
}

void TfrmPesquisaAvancado::sortByTitle(int column)
{
    if (!m_rows->isOpen())
        return;
    auto *result = static_cast<SearchResult *>(m_rows);
    try {
        // The title is highlighted only when sortBy reports that it re-sorted.
        if (m_rows->sortBy(column))
            result->setTitleClicked(true);
    } catch (const DbError &) {
        // On failure the highlight is cleared, the error is shown, and ordering by owner code is
        // tried again; a second failure shows the database message.
        result->setTitleClicked(false);
        Messages::error(QStringLiteral("Erro ao ordenar registros!"));
        try {
            m_rows->sortBy(AdvancedSearchQuery::ownerCodeColumn());
        } catch (const DbError &e) {
            Messages::error(e.message());
        }
    }
    // After either path, the first row becomes current again.
    if (m_rows->rowCount() > 0)
        m_grid->setCurrentIndex(m_rows->index(0, 0));
}

void TfrmPesquisaAvancado::exportResult()
{
    // An empty grid asks for confirmation, and declining stops before the file dialog.
    if (m_rows->rowCount() == 0
        && !Messages::confirm(QStringLiteral("Não há registro para ser exportado.\rDeseja continuar a operação? ")))
        return;
    const QString path = m_chooseFile();
    if (path.isEmpty())
        return;
    // With an open result, the export uses its statement and the sortBy of its sorted column, so
    // the file follows the grid's order. Without one, the export still runs, from the
    // nothing-found statement ordered by a.Id_Proprietario.
    const ExportQuery query =
        m_rows->isOpen()
            ? AdvancedSearchQuery::exportQuery(m_rows->query(), m_rows->columns().at(m_rows->sortedColumn()).sortBy)
            : AdvancedSearchQuery::exportQuery(AdvancedSearchQuery::nothingFound(m_module.dialect()),
                                               QStringLiteral("a.Id_Proprietario"));
    // Detached, the grid asks for no page while the export reads the connection.
    const int row = m_grid->currentIndex().row();
    // The current row is read beforehand because detaching the model discards the view's current
    // index.
    m_grid->setModel(nullptr);
    // Holds the target path only when the export failed; empty means success.
    QString failure;
    try {
        // Both DbfError and DbError are caught so that the code below reattaches the model and
        // reports the error.
        DbfExport::run(m_module.orva(), query, AdvancedSearchQuery::exportColumns(), path, this);
    } catch (const DbfError &) {
        failure = path;
    } catch (const DbError &) {
        failure = path;
    }
    // Reattaching resets the view, so the column sizes and the saved row are set again.
    m_grid->setModel(m_rows);
    m_rows->sizeColumns(m_grid);
    if (row >= 0)
        m_grid->setCurrentIndex(m_rows->index(row, 0));
    if (!failure.isEmpty()) {
        // The error names the folder and the file apart; on Windows "C:/dados/saida.dbf" is shown
        // as "C:\dados" and "saida.dbf".
        const QFileInfo file(failure);
        Messages::error(QStringLiteral("Erro ao exportar dados para %1/%2.\rEntre em contato com o administrador do "
                                       "sistema.")
                            .arg(QDir::toNativeSeparators(file.path()), file.fileName()));
    }
}

void TfrmPesquisaAvancado::goToRegistration()
{
    // The registration window is opened even when there are no rows; the cast gives null when what
    // opened is not a TfrmPropAnimal.
    auto *registration = qobject_cast<TfrmPropAnimal *>(FunctionLauncher::openFrom(this, m_module, "006"));
    if (!registration || m_rows->rowCount() == 0)
        return;
    // With no current row (-1), the first row is used.
    const int row = qMax(0, m_grid->currentIndex().row());
    // The owner and animal keys are read by column name from that row of the result.
    registration->loadOwner(m_rows->value(row, "Id_Proprietario").toLongLong(),
                            m_rows->value(row, "Id_Animal").toLongLong());
}
