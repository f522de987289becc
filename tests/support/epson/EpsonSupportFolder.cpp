/*
 * Lays out a temporary support folder and fills it with copies of plug-ins whose paths are set at
 * build time.
 */
#include "EpsonSupportFolder.h"

#include <QDir>
#include <QFile>

EpsonSupportFolder::EpsonSupportFolder()
{
    QDir(_dir.path()).mkpath(QStringLiteral("Plugins"));
}

bool EpsonSupportFolder::install(const QString &name, Standin standin) const
{
    const QString target = pluginsPath() + QLatin1Char('/') + name;
    QFile::remove(target);
    return QFile::copy(standinPath(standin), target);
}

QString EpsonSupportFolder::standinPath(Standin standin)
{
    switch (standin) {
    case Standin::NoCalib:
        return QStringLiteral(FOLVIO_HTM_STANDIN_NO_CALIB);
    case Standin::NoPageEx:
        return QStringLiteral(FOLVIO_HTM_STANDIN_NO_PAGE_EX);
    case Standin::Full32:
        return QStringLiteral(FOLVIO_HTM_STANDIN_32);
    case Standin::Full:
        // Full leaves the switch for the return below.
        break;
    }
    return QStringLiteral(FOLVIO_HTM_STANDIN);
}
