#pragma once

#include <QString>

// E-mail addresses typed for owners.
namespace EmailAddress {
// Whether the text, without its surrounding blanks, reads as an address:
// one "@" with at least one character before it, and after it a domain of
// dot-separated parts whose first part has at least two characters; no blank
// or control character anywhere, no empty part ("a@bc..d", "a@bc.").
bool isValid(const QString &text);
}
