/*
 * Collects the server's answers queue by queue into plain values, which the lookups then search
 * without asking the server again.
 */
#include "printpanel/manager/MVXQueuePoll.h"

#include "printers/cups/MVXCupsQueues.h"
#include "printers/cups/MVXIppDictionary.h"

#include <algorithm>

MVXQueuePoll MVXQueuePoll::ask(const QStringList &queueNames, const std::function<bool()> &cancelled)
{
    MVXQueuePoll poll;
    for (const QString &queue : queueNames) {
        // Checked before each queue, so a cancelled poll holds the queues answered so far, and
        // answerFor() gives nullptr for the rest.
        if (cancelled && cancelled())
            break;
        poll.answers.append({queue, MVXCupsQueues::printerDictionary(queue), MVXCupsQueues::jobDictionaries(queue)});
    }
    return poll;
}

const MVXQueueAnswer *MVXQueuePoll::answerFor(const QString &queueName) const
{
    const auto found = std::find_if(answers.cbegin(), answers.cend(),
                                    [&queueName](const MVXQueueAnswer &answer) { return answer.queueName == queueName; });
    // Points into `answers`, so it is valid while the poll exists and that list is unchanged.
    return found == answers.cend() ? nullptr : &*found;
}

bool MVXQueuePoll::jobsReadFor(const QStringList &queueNames) const
{
    // True for an empty list of names.
    return std::all_of(queueNames.cbegin(), queueNames.cend(), [this](const QString &queue) {
        const MVXQueueAnswer *answer = answerFor(queue);
        return answer && answer->jobs.has_value();
    });
}

QSet<int> MVXQueuePoll::listedJobIDs() const
{
    QSet<int> ids;
    for (const MVXQueueAnswer &answer : answers) {
        // Unread queues add no ids, so an absent id proves a job gone only if jobsReadFor() holds.
        for (const QVariantMap &job : answer.jobs.value_or(QList<QVariantMap>()))
            ids.insert(MVXIppDictionary::lastValue(job, "job-id").toInt());
    }
    return ids;
}
