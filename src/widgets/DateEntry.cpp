/*
 * Reads and writes dates in line edits masked as day/month/year, with a two- or four-digit year
 * chosen for each field.
 */
#include "widgets/DateEntry.h"

#include "data/ServerClock.h"

#include <QDateEdit>

DateEntry::DateEntry(Year year, QWidget *parent) : QLineEdit(parent), m_year(year)
{
    setInputMask(year == Year::TwoDigits ? "99/99/99;_" : "99/99/9999;_");
}

QDate DateEntry::date() const
{
    return parse(text(), m_year);
}

void DateEntry::setDate(const QDate &date)
{
    setText(date.isValid() ? date.toString(m_year == Year::TwoDigits ? "dd/MM/yy" : "dd/MM/yyyy") : QString());
}

bool DateEntry::isBlank() const
{
    QString digits = text();
    // The mask keeps the slashes and shows blanks as '_', so the field is blank when nothing else
    // remains.
    digits.remove('/').remove('_').remove(' ');
    return digits.isEmpty();
}

QDate DateEntry::parse(const QString &text, Year year, const QDate &today)
{
    const QStringList parts = text.trimmed().split('/');
    const int yearDigits = year == Year::TwoDigits ? 2 : 4;
    // The year part must have exactly the field's digit count, so a partly typed year gives an
    // invalid date.
    if (parts.size() != 3 || parts[2].trimmed().size() != yearDigits)
        return {};
    bool okDay = false, okMonth = false, okYear = false;
    const int day = parts[0].toInt(&okDay);
    const int month = parts[1].toInt(&okMonth);
    int fullYear = parts[2].toInt(&okYear);
    if (!okDay || !okMonth || !okYear)
        return {};
    if (year == Year::TwoDigits) {
        // With today in 2025, "30" becomes 2030, which is after the current year, so it turns into
        // 1930; "25" stays 2025.
        fullYear += today.year() - today.year() % 100;
        if (fullYear > today.year())
            fullYear -= 100;
    }
    // QDate gives an invalid date for impossible days such as 31/02.
    return QDate(fullYear, month, day);
}

QDateEdit *datePicker(const QDate &initial)
{
    auto *picker = new QDateEdit(initial);
    picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    picker->setCalendarPopup(true);
    return picker;
}

bool isAfterServerToday(const QDate &date, const Connection &connection)
{
    return date.isValid() && date > ServerClock::now(connection).date();
}
