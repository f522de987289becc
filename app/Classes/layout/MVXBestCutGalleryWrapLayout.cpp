/*
 * Passes the section on to the gallery-wrap preparation, unchanged.
 */
#include "MVXBestCutGalleryWrapLayout.h"

#include "MVXGalleryWrap.h"

void MVXBestCutGalleryWrapLayout::prepareSectionForLayout(MVXSection *section)
{
    MVXGalleryWrap::prepareSection(section);
}
