/*
 * Answers which menu tags the logged user's profile reaches, read straight from form and
 * perfil_form. Profile "1000" short-circuits menuOffers before any query runs.
 */
#include "shell/ProfileRights.h"

#include "data/CurrentUser.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"

namespace {

QVariant numberOrNull(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
}

} // namespace

bool ProfileRights::seesEveryEntry(const CurrentUser &user)
{
    return user.profileId == QLatin1String("1000");
}

QSet<int> ProfileRights::enabledTags(TdtmPrincipal &module)
{
    Statement rows(module.orva(), "SELECT form.Tag FROM form, perfil_form "
                                  "WHERE form.Id_Form = perfil_form.Id_Form AND perfil_form.Id_Perfil = :perfil");
    // A non-numeric profile id binds as null, which gives an empty set.
    rows.bind(":perfil", numberOrNull(module.currentUser().profileId));
    rows.exec();
    QSet<int> tags;
    while (rows.next()) {
        // Forms without a tag are skipped, and a repeated tag counts once in the set.
        if (!rows.value(0).isNull())
            tags.insert(rows.value(0).toInt());
    }
    return tags;
}

bool ProfileRights::menuOffers(TdtmPrincipal &module, int tag)
{
    return seesEveryEntry(module.currentUser()) || enabledTags(module).contains(tag);
}
