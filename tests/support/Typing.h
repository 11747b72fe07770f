#pragma once

#include <QString>

class QWidget;

// Types text into a widget one character at a time, accents included, as
// QTest::keyClicks cannot.
void typeText(QWidget *widget, const QString &text);
