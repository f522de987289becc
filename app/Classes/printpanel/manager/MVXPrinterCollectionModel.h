#pragma once

#include "printpanel/manager/MVXJobModel.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <memory>

class MVXPrinter;

struct MVXQueueAnswer;

// One printer tile of the print manager: the configured printer, its picture,
// its name, and its state on the local CUPS server and its queue's jobs as the
// server last answered the print manager's poll. It asks the server nothing.
class MVXPrinterCollectionModel
{
public:
    enum PrinterState {
        NotRead = 0, // before the first refresh
        Ready = 1,   // idle or printing
        Paused = 2,  // paused, or not accepting jobs
        Stopped = 3, // stopped for another reason
    };

    // A tile for `printer` without an answer yet: NotRead, no jobs.
    explicit MVXPrinterCollectionModel(std::shared_ptr<MVXPrinter> printer);

    // The size of a tile's picture: the printer's own, or a drawn printer for
    // a model without one (MVXPrinterPicture), fitted into it.
    static constexpr QSize thumbnailSize{130, 110};

    // `picture` with the violet-ink badge drawn over it, 25 × 34 points at
    // x 105 from its left and touching its bottom, for Epson ink type 2
    // (violet ink); `picture` itself for every other ink type and for a null
    // picture.
    static QImage thumbnailForPicture(const QImage &picture, int epsonInkType);

    // Takes the poll's answer for the printer's queue: its attributes and,
    // when they could be read, its jobs (else none).
    void applyAnswer(const MVXQueueAnswer &answer);
    // Sets the status and the state from the printer's attribute dictionary
    // (name to a list of values; the last value counts): "printer-state" 3
    // "Idle", 4 "Printing", 5 "Stopped", else ""; Paused when the printer
    // does not accept jobs (a missing value counts as not accepting) or is
    // stopped with the reason "paused", else Stopped when stopped, else
    // Ready. An empty dictionary (no answer) gives "" and Paused.
    void applyPrinterDictionary(const QVariantMap &dictionary);

    // The queue's jobs at the last answer, highest priority first, equal
    // priorities in the server's order; empty when they could not be read.
    const QList<MVXJobModel> &jobs() const { return _jobs; }
    // The jobs of `dictionaries` (the server's list, in its order) ordered as jobs() orders them.
    static QList<MVXJobModel> jobsFromDictionaries(const QList<QVariantMap> &dictionaries);

    const std::shared_ptr<MVXPrinter> &printer() const { return _printer; }
    // The printer's description as the user entered it: plain text.
    QString printerName() const { return _printerName; }
    QString printerStatus() const { return _printerStatus; }
    const QImage &thumbnail() const { return _thumbnail; }
    int printerState() const { return _printerState; }
    // A changed state also sets printerError (true exactly for Stopped).
    void setPrinterState(int state);
    bool printerError() const { return _printerError; }

private:
    std::shared_ptr<MVXPrinter> _printer;
    QString _printerName;
    QString _printerStatus;
    QImage _thumbnail;
    int _printerState = NotRead;
    bool _printerError = false;
    QList<MVXJobModel> _jobs;
};
