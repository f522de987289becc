#pragma once

#include "widgets/collection/MVXCollectionModelBase.h"

// The item of one page in the page overview: its itemIndex is the page's
// index among all pages of the document (sections in order), its thumbnail
// the page's picture.
class MVXOverviewModel final : public MVXCollectionModelBase
{
};
