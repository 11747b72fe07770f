#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TdtmPrincipal;
class TfrmMenuPrincipal;

// The login: a work unit, one of its users, the password. A successful login
// fills CurrentUser and runs the main window's permission routine; leaving it
// any other way ends the program.
class TfrmLogin_2 : public QDialog
{
    Q_OBJECT
public:
    TfrmLogin_2(TdtmPrincipal &module, TfrmMenuPrincipal *menu, QWidget *parent = nullptr);

    QComboBox *unitList() const { return m_units; }
    QComboBox *userList() const { return m_users; }
    QLineEdit *passwordField() const { return m_password; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *exitButton() const { return m_exit; }
    QString statusText(int panel) const;

    // The "&OK" check; true when the user is logged in.
    bool checkLogin();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void loadUnits();
    void unitChosen();
    void userChosen();
    void logIn(qint64 userId, qint64 unitId);

    TdtmPrincipal &m_module;
    TfrmMenuPrincipal *m_menu;
    QComboBox *m_units;
    QComboBox *m_users;
    QLineEdit *m_password;
    QPushButton *m_ok;
    QPushButton *m_exit;
    QLabel *m_panels[2];
};
