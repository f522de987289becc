#pragma once

#include "platform/Error.h"

#include <QImage>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class MVXPrintDataSource;
class MVXPrintEncoder;
class MVXPrinter;

// Prints a range of pages of one document on one configured printer: picks
// the printer's language, opens one raw CUPS job on the printer's queue,
// renders every page band by band and lets the language's encoder write into
// the job. run() does the whole work on the calling thread (not the GUI
// thread, which must stay free: pages are drawn there one band at a time).
//
// Every way a run can end is told apart: completed, cancelled, or failed with
// the step that failed. A failed run never leaves a CUPS job half open: the
// job is cancelled, so its queue is not blocked. A page begins in the
// printer language with its first band of ink: a run cancelled before any
// ink has its job cancelled too; one cancelled later ends the job with the
// pages that have ink, the page being printed ending where it was.
class MVXPrintOperation
{
public:
    enum class Path { Epson, CanonCPCA, CanonIVEC };
    enum class Outcome { Completed, Cancelled, Failed };

    // (finished pages, page count (0: roll segments), fraction of the current page), on the GUI thread.
    using ProgressBlock = std::function<void(quint64, quint64, double)>;
    // The encoder of a path; an error when the path cannot print.
    using EncoderFactory = std::function<platform::Result<std::shared_ptr<MVXPrintEncoder>>(Path, const MVXPrinter &)>;

    // `dataSource` is not owned: the document window keeps it (and refuses
    // to close) while the run is going on. `infoDict` is the print
    // configuration (MVXPrintConfiguration).
    MVXPrintOperation(MVXPrintDataSource &dataSource, QVariantMap infoDict);
    ~MVXPrintOperation();

    void setProgressBlock(ProgressBlock block) { _progressBlock = std::move(block); }
    void setPreview(const QImage &preview) { _preview = preview; }
    // By default the Epson path prints through the printer model's halftone
    // plug-in (MVXEpsonPrintEncoder); the Canon paths refuse with a clear error.
    void setEncoderFactory(EncoderFactory factory) { _encoderFactory = std::move(factory); }

    // Canon (any case): the IVEC path for "PRO-1000 series", or a model whose
    // name is "PRO-500 series"; else CPCA. Everything else: Epson.
    static Path route(const MVXPrinter &printer, const QString &modelName);

    Outcome run();
    // From any thread; the run stops before the next band and page.
    void cancel() { _cancelled = true; }
    bool isCancelled() const { return _cancelled; }
    // Why the run failed ("<step>: <error>"); nullopt unless it did.
    std::optional<platform::Error> failure() const { return _failure; }

private:
    Outcome runPath();
    Outcome fail(const QString &step, const platform::Error &error);
    void postProgress(quint64 pageCount, double fraction);

    MVXPrintDataSource &_dataSource;
    QVariantMap _infoDict;
    ProgressBlock _progressBlock;
    QImage _preview;
    EncoderFactory _encoderFactory;
    std::atomic<bool> _cancelled{false};
    std::optional<platform::Error> _failure;
    // Finished pages: changed and read on the GUI thread only.
    std::shared_ptr<quint64> _finished = std::make_shared<quint64>(0);
};
