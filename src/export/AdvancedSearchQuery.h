#pragma once

#include "export/DbfExport.h"
#include "widgets/PagedListModel.h"

#include <QDate>
#include <QString>
#include <stdexcept>

class Dialect;

// What the clerk filled in on the advanced search, as typed; a blank text
// takes no part. Lists give their whole text ("3 - GATO").
struct AdvancedSearchCriteria {
    // The animal.
    QString animalCode, species, breed, group, coat, size;
    QString animalName, colour, pedigree, marks, microchip;
    QString sex, microchipped, sterilised;
    bool ignoreBirthDates = true;
    QDate bornFrom, bornTo;
    // Its current address.
    QString street, houseNumber, complement, neighbourhood, district, area;
    // Its owner.
    QString ownerCode, ownerName, taxNumber, identityCard, personType;
};

// A code, number or list choice that is not a whole number: the search
// cannot be made.
class InvalidCriterion : public std::runtime_error
{
public:
    explicit InvalidCriterion(const QString &criterion) : std::runtime_error(criterion.toStdString()) {}
};

// The advanced search: each animal with its active owner, its current group
// row (the highest Id_Grupo_Animal_Animal) and its current address (the
// highest Id_Endereco), filtered by every criterion filled in. Every value is
// bound; a typed % or _ matches itself.
namespace AdvancedSearchQuery {

// Throws InvalidCriterion.
PagedListModel::Query build(const Dialect &dialect, const AdvancedSearchCriteria &criteria);
// The same result with no row, for an export made before any search.
PagedListModel::Query nothingFound(const Dialect &dialect);

// The grid's columns; each one sorts.
QList<PagedListModel::Column> gridColumns();
// The column the search sorts by first: the owner's code.
int ownerCodeColumn();

// Every column of the result, in order, as the dBase table gets it.
QList<DbfColumn> exportColumns();
// The whole result of a search, in the order given.
ExportQuery exportQuery(const PagedListModel::Query &query, const QString &orderBy);

}
