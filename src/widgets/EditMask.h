#pragma once

#include <QString>

// The system's masks ("(99)99999-9999;1;_", "999.999.999-99;0;_") in Qt's
// terms. Their letters differ: the system's 0 is a required digit and 9 an
// optional one, Qt's the other way round.
struct EditMask {
    QString inputMask;       // for QLineEdit::setInputMask
    bool keepsLiterals = true;  // the stored value holds the punctuation
    QChar blank = QLatin1Char('_');

    static EditMask fromSystem(const QString &systemMask);
    // The value to store from the text of a masked field.
    QString stored(const QString &displayed) const;
};
