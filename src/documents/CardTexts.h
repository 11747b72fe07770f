#pragma once

#include <QList>
#include <QString>

struct ReportContext;

// The two page layouts of the identification card: "Imp. &Horizontal..."
// prints on A4 portrait, "&Imp. &Verdical..." on A4 landscape.
enum class CardLayout { Portrait, Landscape };

// One item of a side of the card: its caption and the value printed under it,
// read from the row of the card's statement.
struct CardField {
    QString caption;
    QString (*value)(const ReportContext &card, CardLayout layout);
};

namespace CardTexts {

// The animal's items, in print order.
const QList<CardField> &front();
// The owner's items and the issue, in print order.
const QList<CardField> &back();

}
