#pragma once

#include <QDate>
#include <QPointer>
#include <QWidget>

class AnimalTab;
class QLineEdit;
class TdtmPrincipal;

// "Calcula Idade": a birth date from an age in years and months, counted back
// from the server's date, written into the animal being registered.
class TfrmCalcula_Idade : public QWidget
{
    Q_OBJECT
public:
    TfrmCalcula_Idade(TdtmPrincipal &module, AnimalTab *animalTab);

    QLineEdit *yearsBox() const { return m_years; }
    QLineEdit *monthsBox() const { return m_months; }
    QString resultText() const;
    QDate result() const { return m_result; }

    void calculate();
    void accept();

    // Calendar months back from today; a day the target month lacks becomes
    // its last day. Empty boxes count as 0; negative numbers go forward.
    static QDate birthDate(const QDate &today, const QString &years, const QString &months);

private:
    TdtmPrincipal &m_module;
    QPointer<AnimalTab> m_animalTab;
    QLineEdit *m_years;
    QLineEdit *m_months;
    QLineEdit *m_birth;
    QDate m_result;
};
