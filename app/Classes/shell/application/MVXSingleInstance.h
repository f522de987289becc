#pragma once

#include "platform/ConnectionLimit.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// One running program per user: a later start hands its files to the
// running one over a local socket in the user's runtime folder and ends. The
// socket is the user's alone (the folder and the socket allow no one else,
// and the peer's user is checked), a message is read up to
// MVXInstanceMessage::MaxBytes, and of its paths only absolute paths of
// existing regular files are handed on; a start that names no file at all
// is announced as started again. The running program acknowledges a message
// once it has taken its files: a start knows whether its files arrived.
// Connections are held within `limits`: idle or slow senders are cut off,
// and many at once cannot take the program's descriptors.
// GUI thread only, but for forwardToRunningInstance(), which any thread may
// call.
class MVXSingleInstance final : public QObject
{
    Q_OBJECT

public:
    // What became of a start's files.
    enum class Forward {
        NoneRunning,  // no program answers: this start is the running one
        HandedOver,   // the running program has taken them
        TooLarge,     // a program runs, but the files do not fit a message
        NotTaken,     // a program runs, but did not take the files in time
    };

    // At most 8 senders at once, each for at most 5 s.
    static constexpr platform::ConnectionLimit::Limits standardLimits{8, std::chrono::milliseconds(5000)};

    // `socketPath`: where the socket lives (standardSocketPath() for the application).
    explicit MVXSingleInstance(QString socketPath, platform::ConnectionLimit::Limits limits = standardLimits,
                               QObject *parent = nullptr);
    ~MVXSingleInstance() override;

    // "folvio-instance" in the user's runtime folder; empty when the user has none.
    static QString standardSocketPath();

    // Hands `paths` (made absolute against the working folder) to the
    // running program, waiting at most `timeoutMs` for each step (connecting,
    // sending, the acknowledgement).
    Forward forwardToRunningInstance(const QStringList &paths, int timeoutMs = 5000) const;
    // Takes messages of later starts from now on; a socket left by a program
    // that ended is replaced, never one a program still answers on. False
    // (with a warning) when it cannot listen: the program then runs without
    // being reachable.
    bool listen();
    // The connections held now.
    int connections() { return _limit.count(); }

signals:
    // The files a later start was handed, each an existing regular file.
    void filesHandedOver(const QStringList &paths);
    // A later start without files: the user started the program itself again.
    void startedAgain();

private:
    void accept();
    // Reads the message once it has ended, or once the sender has `closed`.
    void read(QLocalSocket *socket, bool closed);

    QString _socketPath;
    QLocalServer *_server = nullptr;
    platform::ConnectionLimit _limit;
};
