/*
 * Passes the section on to the gallery-wrap preparation, unchanged.
 */
#include "MVXFreeGalleryWrapLayout.h"

#include "MVXGalleryWrap.h"

void MVXFreeGalleryWrapLayout::prepareSectionForLayout(MVXSection *section)
{
    MVXGalleryWrap::prepareSection(section);
}
