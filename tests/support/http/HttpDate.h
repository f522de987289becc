#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// `date` as HTTP headers write it: "Mon, 3 Jun 2024 10:00:00 GMT".
inline QString httpDate(const QDateTime &date)
{
    return QLocale::c().toString(date.toUTC(), QStringLiteral("ddd, d MMM yyyy HH:mm:ss")) + QStringLiteral(" GMT");
}
