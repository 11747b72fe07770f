#include "scheduling/TfrmAreaAbrangencia.h"

#include "scheduling/SelectedCoverageAreas.h"
#include "widgets/FieldRows.h"
#include "widgets/UserAction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Each list item holds its area code under this role, and conclude reads it back from the same
// role.
constexpr int areaCodeRole = Qt::UserRole;
}

TfrmAreaAbrangencia::TfrmAreaAbrangencia(TdtmPrincipal &module, QWidget *parent)
    : QDialog(parent), m_module(module), m_district(new QComboBox), m_selectAll(new QCheckBox("Selecionar todos")),
      m_areas(new QListWidget)
{
    setWindowTitle(QStringLiteral("Área de abrangências"));

    auto *unitBox = new QGroupBox(QStringLiteral(" Unidade onde a vaga será disponibilizada: "));
    auto *unitCaption = new QLabel(QStringLiteral("Unidade de cirurgia"));
    QFont large = unitCaption->font();
    large.setBold(true);
    large.setPointSizeF(large.pointSizeF() * 1.5);
    unitCaption->setFont(large);
    (new QVBoxLayout(unitBox))->addWidget(unitCaption);

    auto *areaBox = new QGroupBox(
        QStringLiteral("Selecionar áreas de abrangência para disposnibilização de vagas na web."));
    m_district->setEditable(true);
    m_district->setInsertPolicy(QComboBox::NoInsert);
    // This first entry carries no data, so choosing it gives listAreas a null code and therefore
    // no district filter.
    m_district->addItem(QStringLiteral("Todos os distritos"));
    UserAction::run([this] { m_districts = CoverageAreas::districts(m_module); });
    for (const CoverageAreas::District &d : m_districts)
        m_district->addItem(d.entry, d.code);
    // With no entry selected the placeholder text is shown, and the area list stays empty until a
    // district is activated.
    m_district->setCurrentIndex(-1);
    m_district->setEditText(QStringLiteral("Selecionar..."));
    m_district->setMinimumContentsLength(30);
    auto *districtRow = new QHBoxLayout;
    districtRow->addWidget(FieldRows::caption(QStringLiteral("Distrrito Sanitário:"), m_district));
    districtRow->addWidget(m_district, 1);
    districtRow->addWidget(m_selectAll);
    m_areas->setMinimumSize(520, 280);
    auto *areaLayout = new QVBoxLayout(areaBox);
    areaLayout->addLayout(districtRow);
    areaLayout->addWidget(m_areas);

    auto *cancel = new QPushButton(QStringLiteral("&Cancelar"));
    auto *done = new QPushButton(QStringLiteral("Conclu&ir"));
    done->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(done);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(unitBox);
    layout->addWidget(areaBox, 1);
    layout->addLayout(buttons);

    connect(m_district, &QComboBox::activated, this, &TfrmAreaAbrangencia::listAreas);
    // Only the items already listed are affected; a later listAreas builds new unticked items and
    // clears this box.
    connect(m_selectAll, &QCheckBox::clicked, this, [this](bool ticked) {
        for (int i = 0; i < m_areas->count(); ++i)
            m_areas->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(done, &QPushButton::clicked, this, &TfrmAreaAbrangencia::conclude);
}

void TfrmAreaAbrangencia::listAreas(int index)
{
    // A negative index, or the first entry with its null data, yields std::nullopt, which asks for
    // the areas of every district.
    const QVariant code = index >= 0 ? m_district->itemData(index) : QVariant();
    const std::optional<int> district = code.isNull() ? std::nullopt : std::optional<int>(code.toInt());
    m_areas->clear();
    m_selectAll->setChecked(false);
    UserAction::run([&] {
        for (const CoverageAreas::Area &area : CoverageAreas::areas(m_module, m_districts, district)) {
            auto *item = new QListWidgetItem(area.entry, m_areas);
            item->setData(areaCodeRole, area.code);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    });
}

void TfrmAreaAbrangencia::conclude()
{
    QList<int> codes;
    for (int i = 0; i < m_areas->count(); ++i) {
        // If nothing is ticked the codes list is empty, and that empty list still replaces the
        // earlier selection.
        if (m_areas->item(i)->checkState() == Qt::Checked)
            codes << m_areas->item(i)->data(areaCodeRole).toInt();
    }
    SelectedCoverageAreas::current().codes = codes;
    accept();
}
