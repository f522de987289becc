#pragma once

#include "MOGenerated/MVXPage.h"

// One printed page: its cells, cut marks and guide lines.
class MVXPage : public gen::MVXPage
{
public:
    using gen::MVXPage::MVXPage;
};
