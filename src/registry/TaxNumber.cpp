/*
 * Validates CPF and CNPJ numbers in three steps. storedForm normalises the typed text; then the
 * length, the kind of each character and whether all characters repeat are checked; then both
 * modulo-11 check digits are checked. checkDigit computes one digit over a body.
 * hasRightCheckDigits calls it twice, the second time over the body plus the first check digit as
 * typed.
 */
#include "registry/TaxNumber.h"

#include <QStringView>

#include <algorithm>

namespace {

constexpr int cpfLength = 11;
constexpr int cnpjLength = 14;
constexpr int checkDigitCount = 2;
// Weights run 2, 3, ... from the right; a CNPJ's start again at 2 after 9,
// a CPF's never reach their limit.
constexpr int cpfHighestWeight = 11;
constexpr int cnpjHighestWeight = 9;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isCapitalLetter(QChar c)
{
    return c >= u'A' && c <= u'Z';
}

int valueOf(QChar c)
{
    // Only digits and capital letters reach here, since the character checks run before the check
    // digits.
    return c.unicode() - u'0';
}

int checkDigit(QStringView body, int highestWeight)
{
    int sum = 0;
    int weight = 2;
    for (qsizetype i = body.size() - 1; i >= 0; --i) {
        sum += valueOf(body[i]) * weight;
        weight = weight == highestWeight ? 2 : weight + 1;
    }
    const int remainder = sum % 11;
    // For example, a sum of 300 leaves 3 and gives 8, and a remainder of 0 or 1 gives 0.
    return remainder < 2 ? 0 : 11 - remainder;
}

bool hasRightCheckDigits(QStringView number, int highestWeight)
{
    const qsizetype bodyLength = number.size() - checkDigitCount;
    // The second digit is computed over the body plus the typed first check digit, not the
    // computed one.
    const int first = checkDigit(number.first(bodyLength), highestWeight);
    const int second = checkDigit(number.first(bodyLength + 1), highestWeight);
    return valueOf(number[bodyLength]) == first && valueOf(number[bodyLength + 1]) == second;
}

bool allSame(QStringView number)
{
    // Callers check the length first, so the number is never empty here. This rejects
    // "11111111111", whose check digits come out right.
    return number.count(number.front()) == number.size();
}

bool allDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), isDigit);
}

bool allDigitsOrCapitals(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return isDigit(c) || isCapitalLetter(c); });
}

}

QString TaxNumber::storedForm(const QString &typed)
{
    QString number = typed.trimmed().toUpper();
    number.remove(u'.').remove(u'/').remove(u'-');
    return number;
}

bool TaxNumber::isValidCpf(const QString &typed)
{
    const QString number = storedForm(typed);
    return number.size() == cpfLength && allDigits(number) && !allSame(number)
           && hasRightCheckDigits(number, cpfHighestWeight);
}

bool TaxNumber::isValidCnpj(const QString &typed)
{
    const QString number = storedForm(typed);
    if (number.size() != cnpjLength || allSame(number))
        return false;
    const QStringView view(number);
    const qsizetype bodyLength = cnpjLength - checkDigitCount;
    return allDigitsOrCapitals(view.first(bodyLength)) && allDigits(view.last(checkDigitCount))
           && hasRightCheckDigits(view, cnpjHighestWeight);
}
