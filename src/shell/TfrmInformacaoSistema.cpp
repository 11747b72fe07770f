/*
 * Builds a small window that stacks, from the top down, the current and previous version lines and
 * the database server label taken from the module's settings, with a stretch below them.
 */
#include "shell/TfrmInformacaoSistema.h"

#include "data/TdtmPrincipal.h"

#include <QLabel>
#include <QVBoxLayout>

TfrmInformacaoSistema::TfrmInformacaoSistema(TdtmPrincipal &module, QWidget *parent)
    : QWidget(parent), m_server(module.settings().serverLabel())
{
    setWindowTitle(QStringLiteral("Orvalume - ORVA"));
    auto *current = new QLabel(QStringLiteral("Ver nova....: 14.06.05 (15/02/2024) Homologação"));
    current->setStyleSheet("font-weight: bold; color: black; font-size: 8pt;");
    auto *previous = new QLabel(QStringLiteral("Ver anterior.: 14.06.06 (17/11/2023) Homologação"));
    previous->setStyleSheet("color: grey; font-size: 8pt;");
    auto *server = new QLabel(serverLine());
    // Lets the user select the server name with the mouse so it can be copied.
    server->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(current);
    layout->addWidget(previous);
    layout->addWidget(server);
    layout->addStretch();
}

QString TfrmInformacaoSistema::serverLine() const
{
    return QStringLiteral("Servidor ORVA: ") + m_server;
}
