#pragma once

#include <QString>

// The stored form of a password: SHA-512 of its Windows-1252 bytes, after
// removing leading and trailing blanks and control characters, as 128
// lower-case hexadecimal digits.
namespace PasswordDigest {
// Whether every character of the password has its own Windows-1252 byte.
bool isEncodable(const QString &password);
// The digest; a null string, never a digest, for a password that is not
// encodable, since its characters would all collapse into one byte.
QString of(const QString &password);
}
