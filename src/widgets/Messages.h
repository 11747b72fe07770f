#pragma once

#include <QList>
#include <QString>
#include <functional>

// The system's modal messages, in its four kinds. "\r" in a text is a line
// break. Tests install a Recorder, which captures every message and answers it.
namespace Messages {

enum class Kind { Information, Confirmation, Error, Warning, Notice };

void information(const QString &text);
bool confirm(const QString &text);  // Yes: true
// The confirmation icon with a single OK: a refusal some windows give that way.
void notice(const QString &text);
void error(const QString &text);
void warning(const QString &text);

struct Shown {
    Kind kind;
    QString text;
};

class Recorder
{
public:
    Recorder();
    ~Recorder();
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;

    // Answers for the next confirmations, in order; Yes when none is left.
    void answerNext(bool yes) { m_answers.append(yes); }
    const QList<Shown> &shown() const { return m_shown; }
    QString lastText() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    void clear() { m_shown.clear(); }

    bool record(Kind kind, const QString &text);

private:
    QList<Shown> m_shown;
    QList<bool> m_answers;
    Recorder *m_previous = nullptr;
};

}
