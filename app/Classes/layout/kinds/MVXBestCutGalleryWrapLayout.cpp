/*
 * Hands section preparation to the gallery-wrap routine, replacing the inherited step.
 */
#include "MVXBestCutGalleryWrapLayout.h"

#include "layout/kinds/MVXGalleryWrap.h"

void MVXBestCutGalleryWrapLayout::prepareSectionForLayout(MVXSection *section)
{
    MVXGalleryWrap::prepareSection(section);
}
