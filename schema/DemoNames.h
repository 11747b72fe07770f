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

}
