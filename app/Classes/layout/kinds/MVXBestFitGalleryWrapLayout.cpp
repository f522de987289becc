/*
 * Delegates section preparation to the gallery-wrap routine, without the inherited step.
 */
#include "MVXBestFitGalleryWrapLayout.h"

#include "layout/kinds/MVXGalleryWrap.h"

void MVXBestFitGalleryWrapLayout::prepareSectionForLayout(MVXSection *section)
{
    MVXGalleryWrap::prepareSection(section);
}
