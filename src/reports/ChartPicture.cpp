/*
 * Renders one pie or bar chart of labelled counts into a picture, along with a text version of the
 * same data. draw builds a Qt Charts chart in a temporary scene, sized from millimetres at the
 * picture's resolution, and forces its layout. For bars, it then raises the value axis so each
 * bar's upright mark fits above it, and paints those marks over the rendered scene. All
 * percentages come from share, so pie labels, bar marks and text lines show the same figures.
 */
#include "reports/ChartPicture.h"

#include "reports/PageModel.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QPainter>
#include <QPieSeries>
#include <QValueAxis>
#include <cmath>

namespace {

// All slices and bars share one fill colour, and each bar mark sits on a pale box.
const QColor seriesColour(Qt::red);
const QColor markColour(255, 255, 225);

QFont markFont()
{
    return reportFont(6.5, false);
}

double totalOf(const QList<ChartSlice> &slices)
{
    double total = 0;
    for (const ChartSlice &s : slices)
        total += s.value;
    return total;
}

QString markOf(const ChartSlice &slice, double total)
{
    // For example, a slice holding half the total gives its label followed by "50%".
    return slice.label + ' ' + ChartPicture::share(slice.value, total);
}

void addPie(QChart &chart, const QList<ChartSlice> &slices, double total)
{
    auto *series = new QPieSeries;
    series->setPieSize(0.48);
    for (int i = 0; i < slices.size(); ++i) {
        const ChartSlice &s = slices[i];
        // On two lines, so that a long name keeps inside the chart.
        QPieSlice *slice = series->append(s.label.toHtmlEscaped() + "<br>" + ChartPicture::share(s.value, total), s.value);
        slice->setColor(seriesColour);
        slice->setBorderColor(Qt::black);
        slice->setBorderWidth(1);
        slice->setLabelFont(markFont());
        slice->setLabelVisible(true);
        // Every other arm longer: the marks of thin neighbouring slices do not overlap.
        slice->setLabelArmLengthFactor(i % 2 ? 0.3 : 0.1);
    }
    chart.addSeries(series);
}

// Counts are whole: about five ticks, a whole number apart, up to the top or past it.
void setWholeTicks(QAbstractAxis &axis, double top)
{
    auto *values = qobject_cast<QValueAxis *>(&axis);
    if (!values)
        return;
    // Examples: a top of 23 gives step 5 and range 0–25. A top of 3 gives step 1 and range 0–3. A
    // top of 0 gives step 1 and range 0–1, so the axis never has zero height.
    const double step = std::max(1.0, std::ceil(top / 5));
    values->setTickType(QValueAxis::TicksDynamic);
    values->setTickAnchor(0);
    values->setTickInterval(step);
    values->setRange(0, std::max(step, std::ceil(top / step) * step));
}

void addBars(QChart &chart, const QList<ChartSlice> &slices)
{
    auto *set = new QBarSet(QString());
    set->setColor(seriesColour);
    set->setBorderColor(Qt::black);
    QStringList categories;
    double highest = 0;
    for (const ChartSlice &s : slices) {
        set->append(s.value);
        categories << s.label;
        highest = std::max(highest, s.value);
    }
    auto *series = new QBarSeries;
    series->append(set);
    series->setBarWidth(0.6);
    chart.addSeries(series);

    // The marks name each bar: the axis shows no names of its own.
    auto *names = new QBarCategoryAxis;
    // A chart with no slices still gets one blank category.
    names->append(categories.isEmpty() ? QStringList{QString()} : categories);
    names->setLabelsVisible(false);
    names->setGridLineVisible(false);
    auto *values = new QValueAxis;
    values->setLabelFormat("%d");
    values->setLabelsFont(reportFont(6.5, false));
    // Room above the highest bar for its mark.
    setWholeTicks(*values, highest);
    chart.addAxis(names, Qt::AlignBottom);
    chart.addAxis(values, Qt::AlignLeft);
    series->attachAxis(names);
    series->attachAxis(values);
}

QSizeF markSize(const QString &mark, const QFontMetricsF &metrics)
{
    // The box is 4 wider and 2 taller than the text, as padding.
    return QSizeF(metrics.horizontalAdvance(mark) + 4, metrics.height() + 2);
}

constexpr double markGap = 3;

// Raises the value axis until every bar's upright mark fits above it.
void makeRoomForMarks(QChart &chart, const QList<ChartSlice> &slices, double total, const QFontMetricsF &metrics)
{
    const auto axes = chart.axes(Qt::Vertical);
    const double plotHeight = chart.plotArea().height();
    if (axes.isEmpty() || plotHeight <= 0)
        return;
    double top = 1;
    for (const ChartSlice &s : slices) {
        // The mark is drawn upright, so its text width takes up vertical room above the bar.
        const double room = plotHeight - markSize(markOf(s, total), metrics).width() - markGap;
        // The top is chosen so the bar reaches room out of plotHeight. Example: in a plot 200
        // high, a mark 47 wide leaves room 150. A value of 30 then gives a top of 40, so the bar
        // climbs to 150 and leaves 50 for the mark and gap. When room would be a quarter of the
        // plot or less, the bar is held to a quarter of the axis.
        top = std::max(top, room > plotHeight / 4 ? s.value * plotHeight / room : s.value * 4);
    }
    setWholeTicks(*axes.first(), top);
}

// A bar's mark: upright above it, on a pale box.
void paintBarMarks(QPainter &painter, QChart &chart, const QList<ChartSlice> &slices, double total)
{
    if (chart.series().isEmpty())
        return;
    QAbstractSeries *series = chart.series().first();
    painter.setFont(markFont());
    const QFontMetricsF metrics(markFont(), painter.device());
    for (int i = 0; i < slices.size(); ++i) {
        // Category i at the slice's value maps to the top centre of bar i, which relies on the
        // slices and the bar set having the same order.
        const QPointF top = chart.mapToPosition(QPointF(i, slices[i].value), series);
        const QString mark = markOf(slices[i], total);
        const QSizeF size = markSize(mark, metrics);
        // After the -90 rotation the box's x axis points up, so the box starts markGap above the
        // bar and is centred across the bar.
        const QRectF box(QPointF(0, -size.height() / 2), size);
        painter.save();
        painter.translate(top.x(), top.y() - markGap);
        painter.rotate(-90);
        painter.setPen(QPen(Qt::black, 0.5));
        painter.setBrush(markColour);
        painter.drawRect(box);
        painter.drawText(box, Qt::AlignCenter, mark);
        painter.restore();
    }
}

} // namespace

QString ChartPicture::share(double value, double total)
{
    const double percent = total > 0 ? value * 100 / total : 0;
    QString text = QString::number(percent, 'f', 2);
    // Examples: 1 of 3 gives "33.33" and then "33,33%"; 1 of 2 gives "50.00" and then "50%". A
    // zero total gives "0%".
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text.replace('.', ',') + '%';
}

ReportDrawing ChartPicture::draw(Kind kind, const QString &title, const QList<ChartSlice> &slices, const QSizeF &sizeMm)
{
    ReportDrawing drawing;
    const double total = totalOf(slices);
    // The text lines are the title, then the label, count and share of each slice.
    drawing.lines << QStringList{title};
    for (const ChartSlice &s : slices)
        drawing.lines << QStringList{s.label, QString::number(s.value), share(s.value, total)};

    // The size arrives in millimetres and is converted to the picture's device units through its
    // logical DPI.
    const double pxPerMm = drawing.picture.logicalDpiX() / 25.4;
    const QRectF area(0, 0, sizeMm.width() * pxPerMm, sizeMm.height() * pxPerMm);
    QGraphicsScene scene;
    auto *chart = new QChart;
    // The scene takes ownership of the chart and deletes it when the scene goes out of scope at
    // the end of draw.
    scene.addItem(chart);
    chart->setTitle(title);
    chart->setTitleFont(reportFont(9, true));
    chart->setTitleBrush(Qt::blue);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setBackgroundPen(QPen(Qt::gray, 0.5));
    chart->setMargins(QMargins(2, 2, 2, 2));
    if (kind == Kind::Pie)
        addPie(*chart, slices, total);
    else
        addBars(*chart, slices);
    chart->setGeometry(area);
    // The chart places its parts when its layout is asked for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (kind == Kind::Bars) {
        makeRoomForMarks(*chart, slices, total, QFontMetricsF(markFont(), &drawing.picture));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }

    QPainter painter(&drawing.picture);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, area, area);
    // The marks are painted after the scene so they lie over the bars.
    if (kind == Kind::Bars)
        paintBarMarks(painter, *chart, slices, total);
    painter.end();
    drawing.picture.setBoundingRect(area.toRect());
    return drawing;
}
