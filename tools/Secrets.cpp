/*
 * Reads a secret from one of two places: the terminal, with echo switched off while the line is
 * typed, or the first line of a file with its line end removed. Each returns false when its source
 * is unavailable.
 */
#include "Secrets.h"

#include <QFile>
#include <QTextStream>

#include <termios.h>
#include <unistd.h>

bool Secrets::ask(const QString &prompt, QString *answer)
{
    if (!isatty(STDIN_FILENO))
        return false;
    QTextStream(stderr) << prompt << Qt::flush;
    termios saved{};
    tcgetattr(STDIN_FILENO, &saved);
    termios silent = saved;
    silent.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    QTextStream in(stdin);
    *answer = in.readLine();
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // Echo was off, so the typed newline never showed; this moves output off the prompt line.
    QTextStream(stderr) << "\n" << Qt::flush;
    return true;
}

bool Secrets::readFirstLine(const QString &path, QString *answer)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QString line = QString::fromUtf8(file.readLine());
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    *answer = line;
    return true;
}
