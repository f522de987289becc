#pragma once

#include <QCoreApplication>

// Runs the event loop until `done` or a bounded number of passes; whether `done` holds then.
template<typename Predicate>
bool processEventsUntil(Predicate done)
{
    for (int i = 0; i < 200 && !done(); ++i)
        QCoreApplication::processEvents();
    return done();
}
