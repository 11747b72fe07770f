#pragma once

#include "reports/ReportDefinition.h"

// A value of a chart and what it is called.
struct ChartSlice {
    QString label;
    double value = 0;
};

// The statistics charts, drawn as vector pictures for the page: the title in
// bold blue at the top, no legend, flat, every slice or bar red and marked
// with its label and its share of the chart's total; pies without axes.
namespace ChartPicture {

enum class Kind { Pie, Bars };

// The picture at the size (millimetres) it prints at; its export lines are the
// title and one line per slice: label, value and share.
ReportDrawing draw(Kind kind, const QString &title, const QList<ChartSlice> &slices, const QSizeF &sizeMm);
// A share as its mark prints it: "66,67%".
QString share(double value, double total);

}
