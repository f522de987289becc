#pragma once

#include <QObject>
#include <QString>

// Progress of a batch of work in units: a total, the units completed and a
// text for people. The window shows it; the loaders count into it. Lives on
// the thread of its owner.
class MVXProgress : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    qint64 totalUnitCount() const { return _total; }
    qint64 completedUnitCount() const { return _completed; }
    QString localizedDescription() const { return _description; }
    double fractionCompleted() const { return _total > 0 ? double(_completed) / double(_total) : 0.0; }

    void setTotalUnitCount(qint64 total);
    void setCompletedUnitCount(qint64 completed);
    void setLocalizedDescription(const QString &description);

signals:
    void changed();

private:
    qint64 _total = 0;
    qint64 _completed = 0;
    QString _description;
};
