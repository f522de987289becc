#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

// What the CUPS server answered for the print manager's queues at one poll:
// plain values, asked for on a worker thread and shown on the GUI thread.
struct MVXQueueAnswer
{
    QString queueName;
    // The printer attributes; empty when the server did not answer.
    QVariantMap printer;
    // The queue's jobs in the server's order; nullopt when they could not be
    // read (no answer, or no such queue).
    std::optional<QList<QVariantMap>> jobs;
};

struct MVXQueuePoll
{
    QList<MVXQueueAnswer> answers;

    // Asks the server about each queue of `queueNames` (two requests each),
    // on the calling thread; stops between queues once `cancelled` says so.
    static MVXQueuePoll ask(const QStringList &queueNames, const std::function<bool()> &cancelled);

    // The answer for `queueName`; nullptr when it was not asked for.
    const MVXQueueAnswer *answerFor(const QString &queueName) const;
    // Whether the jobs of every queue of `queueNames` could be read.
    bool jobsReadFor(const QStringList &queueNames) const;
    // The ids of all jobs listed.
    QSet<int> listedJobIDs() const;
};
