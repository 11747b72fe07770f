#pragma once

#include <QString>

// Taxpayer numbers of owners: the CPF of a person (eleven digits) and the CNPJ
// of a company (fourteen characters). A CNPJ is numeric or alphanumeric: its
// first twelve characters are digits or capital letters, its last two are
// digits. Both end in two check digits of the modulo-11 weighted sum, where
// each character counts as its ASCII code minus 48 ("0" is 0, "A" is 17).
//
// The checks take the number as typed; they judge its stored form.
namespace TaxNumber {
// The form kept in Num_CPF_CNPJ and used as the web login: surrounding blanks
// and the punctuation ".", "/" and "-" removed, letters in capitals.
// "12.abc.345/01de-35" gives "12ABC34501DE35".
QString storedForm(const QString &typed);

// Eleven digits, not all the same, with both check digits right.
bool isValidCpf(const QString &typed);

// Twelve digits or capital letters and two check digits, not all the same,
// with both check digits right.
bool isValidCnpj(const QString &typed);
}
