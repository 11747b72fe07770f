#pragma once

#include <QString>

// The stored form of a password: SHA-512 of its Windows-1252 bytes, after
// removing leading and trailing blanks and control characters, as 128
// lower-case hexadecimal digits.
namespace PasswordDigest {
QString of(const QString &password);
}
