#pragma once

#include <QWidget>

class TdtmPrincipal;

// Ajuda, "&Sistema...": the versions and the database server in use.
class TfrmInformacaoSistema : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmInformacaoSistema(TdtmPrincipal &module, QWidget *parent = nullptr);

    QString serverLine() const;

private:
    QString m_server;
};
