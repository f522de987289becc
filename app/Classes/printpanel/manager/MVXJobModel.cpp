/*
 * Turns a job's attribute dictionary into the values a table row shows. fromDictionary() reads the
 * attributes, passes the job state through stateForIppJobState() and stores the results with the
 * setters, of which setJobState() also settles the button image's name. The images themselves are
 * not stored: pauseButtonImage() and preview() fetch them at each call, from that name and from
 * the job id.
 */
#include "printpanel/manager/MVXJobModel.h"

#include "printers/cups/MVXIppDictionary.h"
#include "printers/cups/MVXJobPreviews.h"
#include "widgets/controls/MVXNamedImages.h"

#include <QCoreApplication>
#include <QImageReader>

#include <cups/ipp.h>

namespace {

QString tr(const char *text)
{
    // A free function has no class to take the translation context from, so it is named here;
    // translations must be filed under the same name.
    return QCoreApplication::translate("MVXJobModel", text);
}

} // namespace

MVXJobModel::StateText MVXJobModel::stateForIppJobState(int ippJobState)
{
    switch (ippJobState) {
    case IPP_JSTATE_PENDING:
        return {Waiting, tr("Pending")};
    case IPP_JSTATE_HELD:
        return {Held, tr("Held")};
    case IPP_JSTATE_PROCESSING:
        return {Printing, tr("Printing")};
    case IPP_JSTATE_STOPPED:
        // Shares Held with a held job, so its button offers release; only the status text tells
        // the two apart.
        return {Held, tr("Stopped")};
    case IPP_JSTATE_CANCELED:
        return {Finished, tr("Canceled")};
    case IPP_JSTATE_ABORTED:
        return {Finished, tr("Aborted")};
    case IPP_JSTATE_COMPLETED:
        return {Finished, tr("Completed")};
    default:
        return {OtherState, QString()};
    }
}

MVXJobModel MVXJobModel::fromDictionary(const QVariantMap &dictionary, int queuePos)
{
    MVXJobModel job;
    job.setJobID(MVXIppDictionary::lastValue(dictionary, "job-id").toInt());
    job.setPriority(MVXIppDictionary::lastValue(dictionary, "job-priority").toInt());
    job.setQueuePos(queuePos);
    const QVariant ippState = MVXIppDictionary::lastValue(dictionary, "job-state");
    // A missing state is passed as 0, which matches no case and gives OtherState with an empty
    // text.
    const StateText state = stateForIppJobState(ippState.isValid() ? ippState.toInt() : 0);
    job.setJobState(state.state);
    job.setStatus(state.status);
    job.setTitle(MVXIppDictionary::lastValue(dictionary, "job-name").toString());
    job.setMediaType(MVXIppDictionary::lastValue(dictionary, "media-type").toString());
    return job;
}

void MVXJobModel::setJobState(int jobState)
{
    if (jobState == _jobState)
        return;
    _jobState = jobState;
    _pauseButtonImageName = jobState == Held ? QStringLiteral("print-manager-list-continue-job")
                                             : QStringLiteral("print-manager-list-pause-job");
}

QImage MVXJobModel::pauseButtonImage() const
{
    return _pauseButtonImageName.isEmpty() ? QImage() : MVXNamedImages::image(_pauseButtonImageName);
}

QString MVXJobModel::pauseButtonTitle(int jobState)
{
    return jobState == Held ? tr("Release Job") : tr("Hold Job");
}

QImage MVXJobModel::preview() const
{
    // A file that cannot be decoded gives the same null image as a missing one.
    QImageReader reader(MVXJobPreviews::previewPathForJob(_jobID), "png");
    return reader.read();
}

QString MVXJobModel::description() const
{
    // Title and status go into one arg() call. Chained, a title such as "a%1" would take the
    // status itself and leave "(%5)" unfilled.
    return QStringLiteral("p=%1 q=%2: %3 %4 (%5)").arg(_priority).arg(_queuePos).arg(_jobID).arg(_title, _status);
}
