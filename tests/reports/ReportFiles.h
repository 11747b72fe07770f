#pragma once

#include <QAction>
#include <QFile>
#include <QWidget>
#include <QtTest>

// What the report tests read back: a written file, a window's action.

inline QByteArray contentOf(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void trigger(QWidget &window, const QString &caption)
{
    for (QAction *action : window.findChildren<QAction *>()) {
        if (action->text() == caption)
            return action->trigger();
    }
    QFAIL(qPrintable("no action " + caption));
}
