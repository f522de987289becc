/*
 * Each setter stores its value and then emits changed(), even when the new value equals the old
 * one.
 */
#include "MVXProgress.h"

void MVXProgress::setTotalUnitCount(qint64 total)
{
    _total = total;
    emit changed();
}

void MVXProgress::setCompletedUnitCount(qint64 completed)
{
    _completed = completed;
    emit changed();
}

void MVXProgress::setLocalizedDescription(const QString &description)
{
    _description = description;
    emit changed();
}
