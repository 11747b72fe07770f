#pragma once

#include "reports/PageModel.h"

#include <QStringList>

// The texts printed on a page of a laid-out report, in print order.
inline QStringList printedTexts(const QList<PageElement> &page)
{
    QStringList out;
    for (const PageElement &e : page) {
        if (!e.text.isEmpty())
            out << e.text;
    }
    return out;
}
