/*
 * Holds what one tile shows. Name and picture are taken once, in the constructor, so a printer
 * whose description changes needs a new tile; status, state, error flag and jobs are overwritten
 * by each applyAnswer().
 */
#include "printpanel/manager/MVXPrinterCollectionModel.h"

#include "printers/cups/MVXIppDictionary.h"
#include "printers/manager/MVXPrinter.h"
#include "printers/manager/MVXPrinterPicture.h"
#include "printpanel/manager/MVXQueuePoll.h"
#include "widgets/collection/MVXModelledCollectionView.h"

#include <QCoreApplication>

#include <cups/ipp.h>

#include <algorithm>

namespace {

// A missing "printer-state" arrives here as 0 and gets the empty text.
QString printerStatusText(int state)
{
    switch (state) {
    case IPP_PSTATE_IDLE:
        return QCoreApplication::translate("MVXPrinterCollectionModel", "Idle");
    case IPP_PSTATE_PROCESSING:
        return QCoreApplication::translate("MVXPrinterCollectionModel", "Printing");
    case IPP_PSTATE_STOPPED:
        return QCoreApplication::translate("MVXPrinterCollectionModel", "Stopped");
    default:
        return QString();
    }
}

constexpr int kVioletInk = 2;

} // namespace

// `printer` must not be null. _printer is declared first and so initialised first; the other
// initialisers read it because the parameter has been moved from.
MVXPrinterCollectionModel::MVXPrinterCollectionModel(std::shared_ptr<MVXPrinter> printer)
    : _printer(std::move(printer)), _printerName(_printer->printerDescription()),
      _thumbnail(thumbnailForPicture(MVXPrinterPicture::forPrinter(*_printer, thumbnailSize), _printer->epsonInkType()))
{
}

QImage MVXPrinterCollectionModel::thumbnailForPicture(const QImage &picture, int epsonInkType)
{
    return epsonInkType == kVioletInk ? MVXModelledCollectionView::pictureWithVioletInkBadge(picture) : picture;
}

void MVXPrinterCollectionModel::applyAnswer(const MVXQueueAnswer &answer)
{
    applyPrinterDictionary(answer.printer);
    // Unread jobs leave the list as empty as an idle queue does; MVXQueuePoll::jobsReadFor() tells
    // the two apart.
    _jobs = jobsFromDictionaries(answer.jobs.value_or(QList<QVariantMap>()));
}

void MVXPrinterCollectionModel::applyPrinterDictionary(const QVariantMap &dictionary)
{
    const int state = MVXIppDictionary::lastValue(dictionary, "printer-state").toInt();
    bool paused = !MVXIppDictionary::lastValue(dictionary, "printer-is-accepting-jobs").toBool();
    const QString reason = MVXIppDictionary::lastValue(dictionary, "printer-state-reasons").toString();
    if (state == IPP_PSTATE_STOPPED && reason == u"paused")
        paused = true;
    _printerStatus = printerStatusText(state);
    // A pause wins over a stop, while the text follows the state alone: state 5 with the reason
    // "paused" reads "Stopped" but gives Paused and no error. A stopped printer that refuses jobs
    // is Paused too, whatever its reason.
    setPrinterState(paused ? Paused : state == IPP_PSTATE_STOPPED ? Stopped : Ready);
}

void MVXPrinterCollectionModel::setPrinterState(int state)
{
    if (state == _printerState)
        return;
    _printerState = state;
    _printerError = state == Stopped;
}

QList<MVXJobModel> MVXPrinterCollectionModel::jobsFromDictionaries(const QList<QVariantMap> &dictionaries)
{
    QList<MVXJobModel> jobs;
    for (qsizetype i = 0; i < dictionaries.size(); ++i) {
        // The job is given its place in the server's list, which the sorting below would otherwise
        // lose.
        MVXJobModel job = MVXJobModel::fromDictionary(dictionaries[i], int(i));
        // Before the first job of lower priority: equal priorities keep the server's order.
        const auto lower = std::find_if(jobs.begin(), jobs.end(),
                                        [&](const MVXJobModel &listed) { return listed.priority() < job.priority(); });
        // Priorities 50, 80, 50 come out as 80, first 50, second 50: the 80 goes in front of the
        // first 50, and the last finds nothing lower and is appended.
        jobs.insert(lower, std::move(job));
    }
    return jobs;
}
