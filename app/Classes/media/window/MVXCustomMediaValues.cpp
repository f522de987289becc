/*
 * Carries a media's advanced settings between media objects, the editor and the sheet of the
 * printer's maker. The media pair moves all twelve values, while each sheet pair moves only those
 * its sheet edits, nine for Epson and five for Canon. No value is range-checked on the way. A new
 * setting has to be added to both directions of a pair, or it is lost on the way back.
 */
#include "media/window/MVXCustomMediaValues.h"

#include "media/window/MVXCanonMediaAdvancedSettingsWindowController.h"
#include "printers/media/MVXPrintMedia.h"

// Replaces every default, so a starting value such as 100 for the paper suction lasts only until a
// media is taken.
MVXCustomMediaValues MVXCustomMediaValues::fromMedia(const MVXPrintMedia &media)
{
    MVXCustomMediaValues values;
    values.colorDensity = media.colorDensity();
    values.dryingTime = media.dryingTime();
    values.paperFeed = media.paperFeed();
    values.platenGap = media.platenGapMode();
    values.thickness = media.paperThickness();
    values.rollTensionMode = media.rollTensionMode();
    values.paperSuction = media.paperSuction();
    values.nTimesOverprint = media.nTimesOverprint();
    values.bidirectionalPrint = media.bidirectionalPrint();
    values.pageDryingTime = media.pageDryingTime();
    values.cuttingAdjustment = media.cuttingAdjustment();
    values.rollPaperMargin = media.rollPaperMargin();
    return values;
}

// Also writes values the maker's sheet does not show; those come unchanged from the media the
// values were taken from.
void MVXCustomMediaValues::writeInto(MVXPrintMedia &media) const
{
    media.setColorDensity(colorDensity);
    media.setDryingTime(dryingTime);
    media.setPaperFeed(paperFeed);
    media.setPaperThickness(thickness);
    media.setPlatenGapMode(platenGap);
    media.setBidirectionalPrint(bidirectionalPrint);
    media.setPaperSuction(paperSuction);
    media.setRollTensionMode(rollTensionMode);
    media.setNTimesOverprint(nTimesOverprint);
    media.setCuttingAdjustment(cuttingAdjustment);
    media.setRollPaperMargin(rollPaperMargin);
    media.setPageDryingTime(pageDryingTime);
}

void MVXCustomMediaValues::toSheet(MVXMediaManagerAdvancedSettingsWindowController &sheet) const
{
    sheet.setColorDensity(colorDensity);
    sheet.setDryingTime(dryingTime);
    sheet.setThickness(thickness);
    sheet.setPlatenGap(platenGap);
    sheet.setPaperFeed(paperFeed);
    sheet.setPaperSuction(paperSuction);
    sheet.setRollTensionMode(rollTensionMode);
    sheet.setNTimesOverprint(nTimesOverprint);
    sheet.setBidirectionalPrint(bidirectionalPrint);
}

// The three Canon values are not touched: a roll paper margin of 5 before the sheet is still 5
// after it.
void MVXCustomMediaValues::fromSheet(const MVXMediaManagerAdvancedSettingsWindowController &sheet)
{
    colorDensity = sheet.colorDensity();
    dryingTime = sheet.dryingTime();
    thickness = sheet.thickness();
    platenGap = sheet.platenGap();
    paperFeed = sheet.paperFeed();
    paperSuction = sheet.paperSuction();
    rollTensionMode = sheet.rollTensionMode();
    nTimesOverprint = sheet.nTimesOverprint();
    bidirectionalPrint = sheet.bidirectionalPrint();
}

// Chosen only when the argument's static type is the Canon class; through a base reference the
// call goes to the Epson overload.
void MVXCustomMediaValues::toSheet(MVXCanonMediaAdvancedSettingsWindowController &sheet) const
{
    sheet.setDryingTime(dryingTime);
    sheet.setPageDryingTime(pageDryingTime);
    sheet.setCuttingAdjustment(cuttingAdjustment);
    sheet.setRollPaperMargin(rollPaperMargin);
    sheet.setBidirectionalPrint(bidirectionalPrint);
}

// The other seven values keep what they had before the sheet opened.
void MVXCustomMediaValues::fromSheet(const MVXCanonMediaAdvancedSettingsWindowController &sheet)
{
    dryingTime = sheet.dryingTime();
    pageDryingTime = sheet.pageDryingTime();
    cuttingAdjustment = sheet.cuttingAdjustment();
    rollPaperMargin = sheet.rollPaperMargin();
    bidirectionalPrint = sheet.bidirectionalPrint();
}
