#pragma once

#include <QString>

class MVXSpectroProofer;

// Receives what a measuring run reports, on the run's threads (its worker and the
// SDK's status thread); an implementation moves the work to its own thread
// and returns at once.
class MVXSpectroProoferDelegate
{
public:
    virtual ~MVXSpectroProoferDelegate() = default;
    virtual void prooferSetPrinterStatusText(MVXSpectroProofer *proofer, const QString &text) = 0;
    virtual void prooferSetJobStatusText(MVXSpectroProofer *proofer, const QString &text) = 0;
    // Progress as a fraction from 0.0 to 1.0.
    virtual void prooferSetProgressPercentage(MVXSpectroProofer *proofer, double fraction) = 0;
};
