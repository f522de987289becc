#pragma once

#include <QByteArray>
#include <QCborMap>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Folvio-XPC-Service started for one test, talking over a socketpair as the
// application does: its end becomes the service's descriptor 3. Frames are
// written and read with QCborValue, so the tests also hold the service's own
// codec to Qt's. With `throughShell` the service is started by a shell in
// between, so its parent is not the process that made the socket.
class ServiceProcess
{
public:
    explicit ServiceProcess(const QStringList &supportFolders, bool throughShell = false);
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess &) = delete;
    ServiceProcess &operator=(const ServiceProcess &) = delete;

    bool started() const { return _pid > 0; }

    bool send(const QCborMap &request);
    bool sendRaw(const QByteArray &bytes);

    struct Answer
    {
        QList<QByteArray> spool;       // the spool-data messages before the reply
        std::optional<qint64> result;  // MVXXPCResult of the reply; none when the service went away
    };
    Answer receive();
    // send() then receive().
    Answer request(const QCborMap &request);

    // Closes our sending side: the service sees the end of its input.
    void closeWrite();
    // Kills the service now (as a crash would).
    void kill();
    // Waits for the service to end and returns its exit status (-1 when killed).
    int wait();

    int pid() const { return _pid; }

    // The service programs: native, and 32-bit (empty when not built).
    static QString programPath();
    static QString program32Path();
    // Whether the 32-bit service was built and this machine runs 32-bit programs.
    static bool runs32Bit();

    // A message as it goes over the connection either way: the length of its CBOR (32-bit
    // big-endian), then the CBOR.
    static QByteArray frameOf(const QCborMap &message);

private:
    bool readExactly(char *into, qsizetype size);

    int _socket = -1;
    int _pid = -1;
};
