#pragma once

#include "printers/qualities/MVXPrintQuality.h"

#include <QString>
#include <QUrl>

// A print quality whose ICC profile, for one ink set only, is the file at `path`.
struct ProfiledQuality : MVXPrintQuality
{
    ProfiledQuality(const QString &inkSet, const QString &path) : inkSet(inkSet), path(path) {}
    QUrl iccProfileUrlForInkSetName(const QString &name) const override
    {
        return name == inkSet ? QUrl::fromLocalFile(path) : QUrl();
    }
    QString inkSet;
    QString path;
};
