#pragma once

#include <QMainWindow>

class QMdiArea;
class QLabel;

// The main window: an MDI frame that hosts every function window.
class TfrmMenuPrincipal : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMenuPrincipal(QWidget *parent = nullptr);

    QMdiArea *workspace() const { return m_workspace; }

private:
    QMdiArea *m_workspace;
    QLabel *m_panels[3];
};
