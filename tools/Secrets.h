#pragma once

#include <QString>

// Passwords the admin tool needs, taken where no one else can read them: never
// from its command line.
namespace Secrets {

// Asks on the terminal without echoing what is typed. False when there is no
// terminal to ask on.
bool ask(const QString &prompt, QString *answer);
// The first line of a file, without its line end. False when it cannot be read.
bool readFirstLine(const QString &path, QString *answer);

}
