/*
 * Routes every message through one show function. With a Recorder installed, it records the text
 * and answers confirmations from the queued answers; otherwise it opens a modal QMessageBox of the
 * matching kind over the active window. Recorders nest: each saves the active one when constructed
 * and restores it when destroyed, so they must be destroyed in reverse order of creation.
 */
#include "widgets/Messages.h"

#include <QApplication>
#include <QMessageBox>

namespace {

// The innermost live Recorder, or null when messages go to real boxes.
Messages::Recorder *activeRecorder = nullptr;
const QString title = QStringLiteral("Orvalume ");

// A box never opens empty: a failure that brought no text still says so.
QString readable(const QString &text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("Ocorreu um erro inesperado.") : text;
}

bool show(Messages::Kind kind, const QString &rawText)
{
    // Recorded text keeps its "\r" characters; only real boxes convert them.
    if (activeRecorder)
        return activeRecorder->record(kind, readable(rawText));
    QString text = readable(rawText);
    // "\r\n" is replaced first, so that pair gives one line break, not two.
    text.replace("\r\n", "\n").replace('\r', '\n');
    QWidget *parent = QApplication::activeWindow();
    switch (kind) {
    case Messages::Kind::Information:
        QMessageBox::information(parent, title, text);
        return true;
    case Messages::Kind::Confirmation:
        // No is the default button, so Enter declines.
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               == QMessageBox::Yes;
    case Messages::Kind::Error:
        QMessageBox::critical(parent, title, text);
        return true;
    case Messages::Kind::Warning:
        QMessageBox::warning(parent, title, text);
        return true;
    case Messages::Kind::Notice:
        QMessageBox(QMessageBox::Question, title, text, QMessageBox::Ok, parent).exec();
        return true;
    }
    return true;
}

} // namespace

void Messages::information(const QString &text) { show(Kind::Information, text); }
bool Messages::confirm(const QString &text) { return show(Kind::Confirmation, text); }
void Messages::error(const QString &text) { show(Kind::Error, text); }
void Messages::warning(const QString &text) { show(Kind::Warning, text); }
void Messages::notice(const QString &text) { show(Kind::Notice, text); }

// Keeps the recorder it shadows, which the destructor reinstates.
Messages::Recorder::Recorder() : m_previous(activeRecorder)
{
    activeRecorder = this;
}

Messages::Recorder::~Recorder()
{
    activeRecorder = m_previous;
}

bool Messages::Recorder::record(Kind kind, const QString &text)
{
    m_shown.append({kind, text});
    if (kind != Kind::Confirmation)
        return true;
    // Kinds other than confirmation always return true; a confirmation takes the oldest queued
    // answer, or Yes when none is queued.
    return m_answers.isEmpty() ? true : m_answers.takeFirst();
}
