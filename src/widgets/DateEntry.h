#pragma once

#include <QDate>
#include <QLineEdit>

class Connection;
class QDateEdit;

// A date typed as day/month/year. Years take four digits, except in the fields
// whose mask takes two (birth and occurrence dates): there a two-digit year is
// read as the latest such year not after the current one.
class DateEntry : public QLineEdit
{
    Q_OBJECT
public:
    enum class Year { FourDigits, TwoDigits };

    explicit DateEntry(Year year = Year::FourDigits, QWidget *parent = nullptr);

    QDate date() const;
    void setDate(const QDate &date);
    bool isBlank() const;

    // The date of a typed text; invalid when it is incomplete or no real day.
    static QDate parse(const QString &text, Year year, const QDate &today = QDate::currentDate());

private:
    Year m_year;
};

// A day/month/year picker with its calendar pop-up, starting at the date.
QDateEdit *datePicker(const QDate &initial);

// Whether the date is later than the database server's today: the date of
// something that already happened never is. False for an invalid date.
bool isAfterServerToday(const QDate &date, const Connection &connection);
