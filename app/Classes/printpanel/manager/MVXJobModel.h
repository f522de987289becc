#pragma once

#include <QImage>
#include <QString>
#include <QVariantMap>

// One job of a queue as the print manager's job table shows it, built from
// the job's attribute dictionary (attribute name to a list of values; the last
// value counts). A plain value: the table builds new ones on every read.
class MVXJobModel
{
public:
    // What the user can do with a job, from its IPP "job-state".
    enum JobState {
        OtherState = 0, // any other state, or none
        Waiting = 1,    // pending
        Printing = 2,   // processing
        Held = 3,       // held or stopped: the job can be released
        Finished = 4,   // canceled, aborted or completed
    };

    // The state class and the localized status text of an IPP job state:
    // 3 Waiting "Pending", 4 Held "Held", 5 Printing "Printing", 6 Held
    // "Stopped", 7 to 9 Finished "Canceled", "Aborted", "Completed"; any other
    // value OtherState and "".
    struct StateText
    {
        JobState state = OtherState;
        QString status;
    };
    static StateText stateForIppJobState(int ippJobState);

    // The job at position `queuePos` of the server's list, from its
    // "job-id", "job-priority", "job-state", "job-name" and "media-type".
    static MVXJobModel fromDictionary(const QVariantMap &dictionary, int queuePos);

    int jobID() const { return _jobID; }
    void setJobID(int jobID) { _jobID = jobID; }
    // IPP job priority, 1 to 100, higher prints first.
    int priority() const { return _priority; }
    void setPriority(int priority) { _priority = priority; }
    int queuePos() const { return _queuePos; }
    void setQueuePos(int queuePos) { _queuePos = queuePos; }
    // Texts from the server: shown as plain text only.
    QString title() const { return _title; }
    void setTitle(const QString &title) { _title = title; }
    QString mediaType() const { return _mediaType; }
    void setMediaType(const QString &mediaType) { _mediaType = mediaType; }
    QString status() const { return _status; }
    void setStatus(const QString &status) { _status = status; }

    int jobState() const { return _jobState; }
    // A changed state also chooses the row's pause button image:
    // "print-manager-list-continue-job" for Held, else
    // "print-manager-list-pause-job". The state already held changes
    // nothing, so a new job in OtherState has no button image.
    void setJobState(int jobState);
    // The name of the row's pause button image; empty for none.
    QString pauseButtonImageName() const { return _pauseButtonImageName; }
    QImage pauseButtonImage() const;
    // The localized title of the job's pause button: "Release Job" for a
    // held job, else "Hold Job".
    static QString pauseButtonTitle(int jobState);

    // The job's preview from the job-preview folder, read now; a null image
    // when it has none.
    QImage preview() const;

    // For logs: "p=<priority> q=<queuePos>: <id> <title> (<status>)".
    QString description() const;

private:
    int _jobID = 0;
    int _priority = 0;
    int _queuePos = 0;
    QString _title;
    QString _mediaType;
    QString _status;
    int _jobState = OtherState;
    QString _pauseButtonImageName;
};
