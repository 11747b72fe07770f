#pragma once

#include <QStringList>

// Names the demo draws its people and streets from.
namespace DemoNames {

QStringList womenFirstNames();
QStringList menFirstNames();
QStringList surnames();
// "PROFESSORA", "DONA"... for women, "PROFESSOR", "PADRE"... for men.
QStringList womenTitles();
QStringList menTitles();

// The words of a list written "A|B|C".
QStringList words(const char *list);
// Lower-case letters without accents, for e-mail addresses.
QString plain(const QString &text);

}
