/*
 * Decides whether a template is listed: its group is tested first, and the name is searched only
 * when the group holds it.
 */
#include "panels/layouts/MVXLayoutFilter.h"

#include "layout/kinds/MVXLayout.h"

namespace {

bool groupHolds(int tag, const MVXLayout &layout, bool switchedOn)
{
    switch (tag) {
    case MVXLayoutFilter::AllSwitchedOn:
        return switchedOn;
    case MVXLayoutFilter::Free:
        // A gallery wrap that also reports itself as free is left out here, so the two groups
        // never list the same template.
        return switchedOn && layout.isFreeLayout() && !layout.isGalleryWrapLayout();
    case MVXLayoutFilter::Grid:
        return switchedOn && layout.isGridLayout();
    case MVXLayoutFilter::Pack:
        return switchedOn && layout.isPackLayout();
    case MVXLayoutFilter::User:
        return switchedOn && layout.isCustomLayout();
    case MVXLayoutFilter::GalleryWrap:
        return switchedOn && layout.isGalleryWrapLayout();
    case MVXLayoutFilter::SwitchedOff:
        return !switchedOn;
    default:
        // An unknown tag, such as 7, ignores the switch state too.
        return true;
    }
}

} // namespace

bool MVXLayoutFilter::admits(int tag, const QString &search, const MVXLayout &layout, bool switchedOn)
{
    if (!groupHolds(tag, layout, switchedOn))
        return false;
    return search.isEmpty() || layout.name().contains(search, Qt::CaseInsensitive);
}
