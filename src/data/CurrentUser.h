#pragma once

#include <QString>

// The logged-in user, as the login found it. Every field holds the text of
// the column it was read from. `password` exists for the record's shape and is
// never filled: the plain password is not kept in memory.
struct CurrentUser {
    QString userId;
    QString profileId;
    QString workUnitId;
    QString userName;
    QString login;
    QString password;
    QString workUnitName;
    QString profileName;
};
