#include "shell/PasswordEntry.h"

#include "data/PasswordDigest.h"
#include "widgets/UpperCaseEntry.h"

#include <QLineEdit>

namespace {

// Long enough for any password a person types; only its digest is stored.
constexpr int passwordLength = 100;

} // namespace

QLineEdit *PasswordEntry::create(QWidget *parent)
{
    QLineEdit *field = UpperCaseEntry::create(passwordLength, parent);
    field->setEchoMode(QLineEdit::Password);
    field->setStyleSheet("lineedit-password-character: 42");
    return field;
}

QString PasswordEntry::refusal(const QString &password)
{
    if (!PasswordDigest::isEncodable(password))
        return QStringLiteral("A senha contém caracteres não permitidos.");
    return {};
}
