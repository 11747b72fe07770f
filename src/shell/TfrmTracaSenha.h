#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;
class TdtmPrincipal;

// Function 004: the logged-in user replaces the password. The current one is
// checked by its digest, as the login does, and the new digest is what the
// login will compare from then on.
class TfrmTracaSenha : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmTracaSenha(TdtmPrincipal &module, QWidget *parent = nullptr);

    QLineEdit *currentField() const { return m_current; }
    QLineEdit *newField() const { return m_new; }
    QLineEdit *confirmationField() const { return m_confirmation; }
    QPushButton *okButton() const { return m_ok; }

    // "&OK"; true when the password was changed.
    bool changePassword();

private:
    QString refusal() const;

    TdtmPrincipal &m_module;
    QLineEdit *m_current;
    QLineEdit *m_new;
    QLineEdit *m_confirmation;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
