/*
 * Doubles each ampersand: "R&D" becomes "R&&D", which Qt shows as "R&D".
 */
#include "MenuTitle.h"

namespace platform {

QString menuTitleForText(const QString &text)
{
    QString title = text;
    return title.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace platform
