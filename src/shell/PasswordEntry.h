#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// The password fields of the windows that set a password.
namespace PasswordEntry {
// An upper-case entry that shows "*" for each character.
QLineEdit *create(QWidget *parent = nullptr);
// Why the password cannot be set; empty when it can.
QString refusal(const QString &password);
}
