#include "shell/TfrmMenuPrincipal.h"

#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

TfrmMenuPrincipal::TfrmMenuPrincipal(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Orvalume - ORVA"));
    m_workspace = new QMdiArea(this);
    setCentralWidget(m_workspace);
    for (QLabel *&panel : m_panels) {
        panel = new QLabel(this);
        panel->setAlignment(Qt::AlignCenter);
        statusBar()->addWidget(panel, 1);
    }
}
