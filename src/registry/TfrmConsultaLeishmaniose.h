#pragma once

#include <QColor>
#include <QWidget>

class PagedListModel;
class QLabel;
class QLineEdit;
class QTableView;
class TdtmPrincipal;

// "045 - Consulta resultado de Leishmaniose Visceral Canina.": the canine
// visceral leishmaniasis samples that the sibling zoonosis-control system
// recorded, found by dog, street, house number or sample code and coloured by
// their outcome. It only reads.
class TfrmConsultaLeishmaniose : public QWidget
{
    Q_OBJECT
public:
    enum class Outcome { Positive, NotReagent, InconclusiveOrDead, Other };

    explicit TfrmConsultaLeishmaniose(TdtmPrincipal &module, QWidget *parent = nullptr);
    ~TfrmConsultaLeishmaniose() override;

    // What a sample's result and confirmation, blanks aside, say: only a
    // confirmed result has an outcome of its own.
    static Outcome outcome(const QString &result, const QString &confirmation);
    // The text colour of a row with that outcome; invalid for the grid's own.
    static QColor colourOf(Outcome outcome);

    QLineEdit *dogField() const { return m_dog; }
    QLineEdit *streetField() const { return m_street; }
    QLineEdit *numberField() const { return m_number; }
    QLineEdit *sampleField() const { return m_sample; }
    QTableView *grid() const { return m_grid; }
    PagedListModel *rows() const;
    QString statusText() const;

    void search();
    // A click on a column's title: the last search again, in that column's
    // order; nothing before the first search.
    void sortByTitle(int column);

private:
    class ResultRows;

    QWidget *legend();

    TdtmPrincipal &m_module;
    QLineEdit *m_dog;
    QLineEdit *m_street;
    QLineEdit *m_number;
    QLineEdit *m_sample;
    QTableView *m_grid;
    ResultRows *m_rows;
    QLabel *m_count;
};
