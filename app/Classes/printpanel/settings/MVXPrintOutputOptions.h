#pragma once

#include "printing/operation/MVXPrintConfiguration.h"

#include <QString>

#include <functional>

class MVXPrintInfo;
class MVXPrintSettingsWrites;

// The output options of a document's print settings that do not depend on
// the printer's selection: the rendering intent with black-point
// compensation, crop marks, copies and the pages to print. A change is
// written into the print info at once through the settings (one step named
// "Change Print Settings"); a change of the print info is brought back in
// through follow(). GUI thread only.
class MVXPrintOutputOptions
{
public:
    // `printInfo` and `writes` (the settings) outlive the options;
    // `pageCount` answers how many pages the document has.
    MVXPrintOutputOptions(const MVXPrintInfo *printInfo, MVXPrintSettingsWrites &writes,
                          std::function<qsizetype()> pageCount);

    // Brings every option stored in the print info in.
    void follow();
    // Brings the option stored under the print-info attribute `key` in;
    // nothing for another key.
    void follow(const QString &key);

    // The rendering intent: 1 absolute colorimetric, 2 relative colorimetric,
    // 3 perceptual, 4 saturation; -1 before the print info is read. A stored
    // intent outside 1 to 4 counts as perceptual. Other values are ignored.
    qint64 renderingIntent() const { return _renderingIntent; }
    void setRenderingIntent(qint64 intent);
    // Black-point compensation for the intent: the intent's bit of the
    // print info's blackPointFlags. Always on for perceptual and off for
    // absolute colorimetric, which then cannot change it; the flags change
    // only when the state does.
    bool blackPointCompensation() const { return _blackPointCompensation; }
    bool isBlackPointCompensationAdjustable() const { return _blackPointAdjustable; }
    void setBlackPointCompensation(bool on);
    // As stored: 0 without crop marks, else the mode the pages draw them in.
    int cropMarkMode() const;
    void setCropMarkMode(int mode);
    // Copies and pages as stored; values below 1 are taken as 1.
    int numberOfCopies() const { return _numberOfCopies; }
    void setNumberOfCopies(int copies);
    // 0: all pages; 1: the pages from pagesFrom() to pagesTo(), counted from
    // 1 over all sections.
    qint64 pagesMatrixSelectionIndex() const { return _pagesMatrixSelectionIndex; }
    void setPagesMatrixSelectionIndex(qint64 index);
    int pagesFrom() const { return _pagesFrom; }
    int pagesTo() const { return _pagesTo; }
    void setPagesFrom(int page);
    void setPagesTo(int page);
    // A first or last page the user entered, as it is kept: never beyond
    // the document's pages, the last raised to the first, the first raising
    // the last. Entering either chooses the page range.
    int validatePagesFrom(int page);
    int validatePagesTo(int page);

    // The pages chosen now; `to` in: the last page, out: raised to the first
    // when below it.
    MVXPageRange pageRange(int &to) const;
    // The pages a run would print now (a last page below the first raised
    // to it, written as a step); empty when there are none.
    MVXPageRange printedPageRange();

private:
    void renderingIntentChanged(qint64 storedIntent);
    // The intent whose black-point bit is shown: the one set, perceptual when none is.
    int currentIntent() const;
    // Stores `count` in `stored` and writes it under `key`, unless it is stored already.
    void writeCount(int &stored, const QString &key, int count);

    const MVXPrintInfo *_printInfo;
    MVXPrintSettingsWrites &_writes;
    std::function<qsizetype()> _pageCount;
    qint64 _renderingIntent = -1;
    bool _blackPointCompensation = false;
    bool _blackPointAdjustable = true;
    int _numberOfCopies = 1;
    qint64 _pagesMatrixSelectionIndex = 0;
    int _pagesFrom = 1;
    int _pagesTo = 1;
};
