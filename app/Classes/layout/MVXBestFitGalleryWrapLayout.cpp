/*
 * Passes the section on to the gallery-wrap preparation, unchanged.
 */
#include "MVXBestFitGalleryWrapLayout.h"

#include "MVXGalleryWrap.h"

void MVXBestFitGalleryWrapLayout::prepareSectionForLayout(MVXSection *section)
{
    MVXGalleryWrap::prepareSection(section);
}
