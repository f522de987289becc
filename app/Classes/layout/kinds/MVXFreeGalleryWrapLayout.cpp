/*
 * Hands each section given for layout to the shared gallery-wrap preparation.
 */
#include "MVXFreeGalleryWrapLayout.h"

#include "layout/kinds/MVXGalleryWrap.h"

void MVXFreeGalleryWrapLayout::prepareSectionForLayout(MVXSection *section)
{
    MVXGalleryWrap::prepareSection(section);
}
