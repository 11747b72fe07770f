#pragma once

#include "registry/StreetRows.h"
#include "registry/TfrmEnderecoPesquisa.h"

#include <QGroupBox>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class Connection;
class FieldBinder;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class RecordSet;
class TdtmPrincipal;

// The "Endereço" group of an address row (table endereco) with the street
// lookups: owner's address (1), animal's address of the registration window (2),
// animal address window (4).
class AddressGroup : public QGroupBox
{
    Q_OBJECT
public:
    enum class Target { Owner = 1, Animal = 2, AddressWindow = 4 };
    AddressGroup(TdtmPrincipal &module, Target target, QWidget *parent = nullptr);
    ~AddressGroup() override;

    // Binds the controls to the address rows; lookups write into the current
    // row only while it is being inserted or changed (the editing guard), except
    // where the lookup table says "acts always".
    void bind(RecordSet &address);
    // The control that edits a column (for the yellow marking and focus), or nullptr.
    QWidget *control(const QString &column) const;
    // The name selected in "Bairro:" (empty when none).
    QString neighbourhoodName() const;
    // Window shown: districts, street types, neighbourhoods (the areas are not opened here).
    void openLists();
    // "Atualizar": the area lists, if not yet open.
    void openAreas();
    // Owner load: neighbourhoods of the current street, falling back to all.
    void reloadNeighbourhoods();
    // "Novo": the full neighbourhood list.
    void showAllNeighbourhoods();
    // Paints every control back to the window colour / marks one yellow.
    void clearMarks();
    void mark(const QString &column);

    Target target() const { return m_target; }
    TdtmPrincipal &module() { return m_module; }
    // Whether the address row is being inserted or changed.
    bool isEditing() const;
    // A row chosen in the street search (lower-case column names), written into
    // the address row while it is being edited.
    void takeSearchedStreet(const QVariantMap &street);
    // The street search this group opened last, while it is open.
    TfrmEnderecoPesquisa *searchWindow() const { return m_search; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void layOut();
    void watchKeysAndFocus();
    void bindControls();

    // The lookups.
    void districtLeft();
    void areaCodeLeft();
    bool streetCodeEnter();
    void streetNameTyped();
    void streetNameLeft();
    void openStreetSearch();
    bool postcodeEnter();
    void postcodeLeft();
    void findPostcode(const QString &postcode, const QString &shown);
    void houseNumberLeft();
    void neighbourhoodEntered();

    void searchStreets(const QString &kind, const QString &text, bool run);
    void loadAreas(const QString &sql, const StreetRows::Binds &binds);
    void loadNeighbourhoods(bool byStreet);
    // The rows, or nothing after showing the engine's error.
    std::optional<QList<QVariantMap>> read(Connection &db, const QString &sql, const StreetRows::Binds &binds = {});
    using ItemText = std::function<QString(const QVariantMap &)>;
    void fill(QComboBox *list, const QList<QVariantMap> &rows, const QString &column, const ItemText &text);
    void set(const QString &column, const QVariant &value);
    void showColumn(const QString &column);
    void moveOn(QWidget *from);
    void showError(const std::exception &error);

    TdtmPrincipal &m_module;
    Target m_target;
    QPointer<RecordSet> m_address;
    FieldBinder *m_binder = nullptr;
    QPointer<TfrmEnderecoPesquisa> m_search;
    QWidget *m_typing = nullptr;
    bool m_areasOpen = false;

    QCheckBox *m_official = nullptr;
    QComboBox *m_district;
    QLineEdit *m_areaCode;
    QComboBox *m_area;
    QLineEdit *m_postcode;
    QComboBox *m_neighbourhood;
    QComboBox *m_streetType;
    QLineEdit *m_streetCode;
    QLineEdit *m_sequence;
    QLineEdit *m_streetName;
    QPushButton *m_findStreet;
    QLineEdit *m_houseNumber;
    QLineEdit *m_complement;
};
