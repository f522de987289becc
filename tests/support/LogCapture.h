#pragma once

#include <QString>
#include <QStringList>

// Collects every Qt log message while alive, so tests can assert on what was
// logged (and keep expected warnings out of the test output).
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList messages() const;
    int count(const QString &fragment) const;

private:
    QStringList _messages;
    void *_previous = nullptr;
};
