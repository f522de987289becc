#pragma once

#include "layout/kinds/MVXLayout.h"
#include "widgets/collection/MVXCollectionModelBase.h"

#include <QPointer>
#include <QString>

// The item of one tile of the layout browser's grid: the template's name and
// the template itself, which the tile does not keep alive.
class MVXLayoutBrowserModel final : public MVXCollectionModelBase
{
public:
    QString title;
    QPointer<MVXLayout> layout;
};
