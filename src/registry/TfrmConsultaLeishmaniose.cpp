/*
 * A read-only search over canine leishmaniasis samples joined to their bulletins, listed page by
 * page through a PagedListModel subclass. search builds a query from whichever filter boxes are
 * filled, binds their values and opens the model in the search order. sortByTitle reorders the
 * open result. ResultRows colours each row's text by the outcome that outcome() reads from the
 * result and confirmation, through colourOf, which legend() also uses so that the key matches the
 * grid. The header's background stays blank until the user clicks a title, and every search blanks
 * it again.
 */
#include "registry/TfrmConsultaLeishmaniose.h"

#include "data/Dialect.h"
#include "data/TdtmPrincipal.h"
#include "widgets/EnterAsTab.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"
#include "widgets/PagedListModel.h"
#include "widgets/ReadOnlyGrid.h"
#include "widgets/RecordSetModel.h"
#include "widgets/UpperCaseEntry.h"
#include "widgets/UserAction.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Besides the shown fields, resultamostra and confamostra feed each row's colour.
const QString selectList = QStringLiteral(
    "b.codAmostra, b.numboletim, b.nompropri, b.tipolograd, b.desclograd, b.numendprop, b.aptocomprop, "
    "b.nomecao, b.resultamostra, b.confamostra, b.dtconfamostra, a.numdistrito, a.dtcoleta, a.catboletim, "
    "a.numproto, a.codlab, b.caosexo");
// Each sample with its bulletin.
const QString samplesWithBulletins = QStringLiteral(
    "sa001041 a JOIN sa001042 b ON a.numinca = b.numinca AND a.numdistrito = b.numdistrito "
    "AND a.numboletim = b.numboletim");
// The four bulletin columns that identify a sample. The model gets them as q.key, and searchOrder
// is the first of them, b.numinca.
const QStringList sampleKey{"b.numinca", "b.numdistrito", "b.numboletim", "b.codAmostra"};
// The empty columns order nothing: they show the rows in the search's own
// order, the samples' key.
const QString searchOrder = sampleKey.first();

// The third item of each column is its sort expression. The coalesce defaults give nulls a fixed
// place when sorting, so for example a missing house number sorts as -1.
QList<PagedListModel::Column> gridColumns(const Dialect &dialect)
{
    // The confirmation date goes through the dialect's readDateTime before the usual display
    // formatting.
    const auto confirmedOn = [&dialect](const PagedListModel &rows, int row) {
        return RecordSetModel::display(dialect.readDateTime(rows.value(row, "dtconfamostra")));
    };
    return {
        {QStringLiteral("Resultado exame."), "resultamostra", "coalesce(b.resultamostra, '')"},
        {QStringLiteral("Conf. resultado"), "confamostra", "coalesce(b.confamostra, '')"},
        {QStringLiteral("Inquerito"), {}, searchOrder},
        {QStringLiteral("Distrito"), "numdistrito", "a.numdistrito"},
        {QStringLiteral("Cód. Amostra"), "codAmostra", "b.codAmostra", {}, 9},
        {QStringLiteral("Proprietário"), "nompropri", "coalesce(b.nompropri, '')", {}, 30},
        {QStringLiteral("Animal"), "nomecao", "coalesce(b.nomecao, '')", {}, 15},
        {QStringLiteral("Sexo"), "caosexo", "coalesce(b.caosexo, '')"},
        {QStringLiteral("Tipo Lograd.:"), "tipolograd", "coalesce(b.tipolograd, '')"},
        {QStringLiteral("Logradouro"), "desclograd", "coalesce(b.desclograd, '')", {}, 30},
        {QStringLiteral("Nº Imovel"), "numendprop", "coalesce(b.numendprop, -1)"},
        {QStringLiteral("Complemento"), "aptocomprop", "coalesce(b.aptocomprop, '')", {}, 10},
        {QStringLiteral("Boletim"), "numboletim", "b.numboletim"},
        {QStringLiteral("Quadra"), {}, searchOrder},
        {QStringLiteral("Dt. confirmação"), "dtconfamostra", "coalesce(b.dtconfamostra, '0001-01-01 00:00:00')",
         confirmedOn, 10},
        {QString(), {}, searchOrder, {}, 4},
        {QStringLiteral("Sexo"), "caosexo", "coalesce(b.caosexo, '')"},
        {QStringLiteral("Cód. lab."), "codlab", "coalesce(a.codlab, '')", {}, 7},
    };
}

// Finds the first column sorted by the search order, the "Inquerito" column at index 2, or gives 0
// if none is.
int searchOrderColumn(const PagedListModel &rows)
{
    for (int i = 0; i < rows.columns().size(); ++i)
        if (rows.columns().at(i).sortBy == searchOrder)
            return i;
    return 0;
}

// A bordered 14-pixel square in the colour, beside its label, for the legend.
QWidget *swatch(const QColor &colour, const QString &text)
{
    auto *item = new QWidget;
    auto *layout = new QHBoxLayout(item);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *square = new QLabel;
    square->setFixedSize(14, 14);
    square->setStyleSheet(QString("background-color: %1; border: 1px solid gray;").arg(colour.name()));
    layout->addWidget(square);
    layout->addWidget(new QLabel(text));
    layout->addStretch();
    return item;
}

} // namespace

// The samples found, each row in the colour of its outcome; a column's title
// shows the order only once the user has chosen it.
class TfrmConsultaLeishmaniose::ResultRows : public PagedListModel
{
public:
    using PagedListModel::PagedListModel;

    // Cleared by each search and set by a title click; headerData reads it.
    bool titleChosen = false;

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only the text colour is overridden; every other role comes from the base model.
        if (role != Qt::ForegroundRole)
            return PagedListModel::data(index, role);
        const QColor colour = colourOf(
            outcome(value(index.row(), "resultamostra").toString(), value(index.row(), "confamostra").toString()));
        // An invalid colour becomes a null QVariant, so the view falls back to its default text
        // colour.
        return colour.isValid() ? QVariant(colour) : QVariant();
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Until a title is chosen the background role is blanked, so the base model's header
        // background shows only after a click.
        if (role == Qt::BackgroundRole && !titleChosen)
            return {};
        return PagedListModel::headerData(section, orientation, role);
    }
};

TfrmConsultaLeishmaniose::TfrmConsultaLeishmaniose(TdtmPrincipal &module, QWidget *parent)
    : QWidget(parent), m_module(module), m_dog(UpperCaseEntry::create(15)), m_street(UpperCaseEntry::create(50)),
      m_number(new QLineEdit), m_sample(UpperCaseEntry::create(9)), m_grid(new QTableView),
      m_rows(new ResultRows(module.tezvo(), gridColumns(module.dialect()), this)), m_count(new QLabel)
{
    setObjectName(QStringLiteral("TfrmConsultaLeishmaniose"));
    setWindowTitle(QStringLiteral("045 - Consulta resultado de Leishmaniose Visceral Canina."));
    // House numbers of up to nine digits, or empty.
    m_number->setValidator(new QRegularExpressionValidator(QRegularExpression("\\d{0,9}"), m_number));
    ReadOnlyGrid::setUp(m_grid, m_rows);
    m_rows->sizeColumns(m_grid);
    // The grid's base colour is set to the palette's button colour.
    QPalette buttonFace = m_grid->palette();
    buttonFace.setColor(QPalette::Base, buttonFace.color(QPalette::Button));
    m_grid->setPalette(buttonFace);

    auto *searchButton = new QPushButton(QStringLiteral("&Consultar"));
    auto *filters = new QGridLayout;
    FieldRows::add(filters, 0, 0, QStringLiteral("Nome do animal:"), m_dog);
    FieldRows::add(filters, 0, 2, QStringLiteral("Logradouro:"), m_street);
    FieldRows::add(filters, 1, 0, QStringLiteral("Numero:"), m_number);
    FieldRows::add(filters, 1, 2, QStringLiteral("Cód. amostra:"), m_sample);
    filters->addWidget(searchButton, 1, 4);
    filters->setColumnStretch(3, 1);
    const int charWidth = fontMetrics().averageCharWidth();
    m_dog->setMinimumWidth(18 * charWidth);
    m_street->setMinimumWidth(36 * charWidth);

    auto *top = new QHBoxLayout;
    top->addLayout(filters, 1);
    top->addSpacing(2 * charWidth);
    top->addWidget(legend());

    auto *statusBar = new QStatusBar;
    statusBar->setSizeGripEnabled(false);
    // Two empty stretching labels ahead of the count push it into the rightmost third of the
    // status bar.
    statusBar->addWidget(new QLabel, 1);
    statusBar->addWidget(new QLabel, 1);
    statusBar->addWidget(m_count, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addWidget(statusBar);
    EnterAsTab::install(this);
    resize(1100, 520);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(searchButton, &QPushButton::clicked, this, &TfrmConsultaLeishmaniose::search);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmConsultaLeishmaniose::sortByTitle);
    // Errors while paging in rows arrive through loadFailed and are shown as messages.
    connect(m_rows, &PagedListModel::loadFailed, this, [](const QString &message) { Messages::error(message); });
}

TfrmConsultaLeishmaniose::~TfrmConsultaLeishmaniose() = default;

TfrmConsultaLeishmaniose::Outcome TfrmConsultaLeishmaniose::outcome(const QString &result,
                                                                    const QString &confirmation)
{
    // A confirmation other than "OK", after trimming, decides at once: result "PO" with an empty
    // confirmation is Other.
    if (confirmation.trimmed() != QLatin1String("OK"))
        return Outcome::Other;
    const QString code = result.trimmed();
    if (code == QLatin1String("PO") || code == QLatin1String("RE"))
        return Outcome::Positive;
    if (code == QLatin1String("IN") || code == QLatin1String("MO"))
        return Outcome::InconclusiveOrDead;
    if (code == QLatin1String("NR"))
        return Outcome::NotReagent;
    return Outcome::Other;
}

QColor TfrmConsultaLeishmaniose::colourOf(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Positive: return QColor(255, 0, 0);
    case Outcome::NotReagent: return QColor(0, 0, 255);
    case Outcome::InconclusiveOrDead: return QColor(0, 128, 0);
    // Other has no colour of its own and falls through to the invalid QColor below.
    case Outcome::Other: break;
    }
    return {};
}

QWidget *TfrmConsultaLeishmaniose::legend()
{
    auto *box = new QWidget;
    auto *layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(swatch(colourOf(Outcome::Positive), QStringLiteral("Positivo")), 0, 0);
    layout->addWidget(swatch(colourOf(Outcome::NotReagent), QStringLiteral("Não Reagente")), 1, 0);
    layout->addWidget(swatch(colourOf(Outcome::InconclusiveOrDead), QStringLiteral("IN / MO")), 0, 1);
    // Other rows keep the default text colour, so the legend uses plain black for them.
    layout->addWidget(swatch(Qt::black, QStringLiteral("Outros")), 1, 1);
    return box;
}

PagedListModel *TfrmConsultaLeishmaniose::rows() const
{
    return m_rows;
}

QString TfrmConsultaLeishmaniose::statusText() const
{
    return m_count->text();
}

void TfrmConsultaLeishmaniose::search()
{
    const QString sample = m_sample->text().trimmed();
    const QString dog = m_dog->text().trimmed();
    const QString street = m_street->text().trimmed();
    const QString number = m_number->text().trimmed();
    // At least one filter is required; otherwise focus goes to the sample code box.
    if (sample.isEmpty() && dog.isEmpty() && street.isEmpty() && number.isEmpty()) {
        Messages::information(QStringLiteral("Falta preencher o texto para a pesquisa!"));
        m_sample->setFocus();
        return;
    }
    const Dialect &dialect = m_module.dialect();
    PagedListModel::Query q;
    q.select = selectList;
    q.from = samplesWithBulletins;
    q.key = sampleKey;
    QStringList conditions;
    // Each filled box adds one condition and its bound value, and all conditions must hold
    // together.
    if (!sample.isEmpty()) {
        conditions << QStringLiteral("b.codAmostra = :sample");
        q.bound.append({":sample", sample});
    }
    if (!dog.isEmpty()) {
        // Dog name and street use the dialect's prefix match with prefixPattern's pattern; the
        // street's pattern is also preceded by "%".
        conditions << dialect.prefixMatch("b.nomecao", ":dog");
        q.bound.append({":dog", Dialect::prefixPattern(dog)});
    }
    if (!street.isEmpty()) {
        conditions << dialect.prefixMatch("b.desclograd", ":street");
        q.bound.append({":street", "%" + Dialect::prefixPattern(street)});
    }
    if (!number.isEmpty()) {
        bool isNumber = false;
        const qint64 house = number.toLongLong(&isNumber);
        // Text that is not a whole number adds 1 = 0, which matches no row, instead of dropping
        // the filter.
        conditions << (isNumber ? QStringLiteral("b.numendprop = :number") : QStringLiteral("1 = 0"));
        if (isNumber)
            q.bound.append({":number", house});
    }
    q.where = conditions.join(" AND ");
    // Each new search hides the header's background again until a title is clicked.
    m_rows->titleChosen = false;
    // The result opens in the order of the "Inquerito" column, the samples' key.
    UserAction::run([&] { m_rows->open(q, searchOrderColumn(*m_rows)); });
    m_count->setText(QString::number(m_rows->totalCount()) + " registros encontrados.");
}

void TfrmConsultaLeishmaniose::sortByTitle(int column)
{
    // Before the first search the model is not open, and title clicks do nothing.
    if (!m_rows->isOpen())
        return;
    m_rows->titleChosen = true;
    UserAction::run([&] { m_rows->sortBy(column); });
}
