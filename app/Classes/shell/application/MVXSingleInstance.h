#pragma once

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
// existing regular files are handed on. GUI thread only.
class MVXSingleInstance final : public QObject
{
    Q_OBJECT

public:
    // `socketPath`: where the socket lives (standardSocketPath() for the application).
    explicit MVXSingleInstance(QString socketPath, QObject *parent = nullptr);
    ~MVXSingleInstance() override;

    // "folvio-instance" in the user's runtime folder; empty when the user has none.
    static QString standardSocketPath();

    // Hands `paths` (made absolute against the working folder) to the
    // running program; false when none answers or the paths do not fit a
    // message. Blocks until the running program has the message.
    bool forwardToRunningInstance(const QStringList &paths) const;
    // Takes messages of later starts from now on; a socket left by a program
    // that ended is replaced. False (with a warning) when it cannot listen:
    // the program then runs without being reachable.
    bool listen();

signals:
    // The files a later start was handed, each an existing regular file.
    void filesHandedOver(const QStringList &paths);

private:
    void accept();
    void read(QLocalSocket *socket);

    QString _socketPath;
    QLocalServer *_server = nullptr;
};
