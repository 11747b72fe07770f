#pragma once

#include <QWidget>

class QComboBox;
class QDateEdit;
class TdtmPrincipal;

// "Agenda profissional.": the professional (or all of them) and the period of
// the professionals' agenda.
class TfrmSelAgendaProfissional : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmSelAgendaProfissional(TdtmPrincipal &module, QWidget *parent = nullptr);

private:
    void showReport();

    TdtmPrincipal &m_module;
    QComboBox *m_professional;
    QDateEdit *m_from;
    QDateEdit *m_to;
};
