#pragma once

#include <QDialog>

class QPlainTextEdit;
class TdtmPrincipal;

// "Informação do mês": the vacancies of the server's current month.
class TfrmInformacaoMes : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmInformacaoMes(TdtmPrincipal &module, QWidget *parent = nullptr);

    QPlainTextEdit *textArea() const { return m_text; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    TdtmPrincipal &m_module;
    QPlainTextEdit *m_text;
};
