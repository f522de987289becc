#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// A network service whose addresses are known: its name, the addresses the
// resolver found (in the order found: IP literals with the service's port),
// and its TXT record as raw key and value pairs.
struct MVXResolvedService
{
    enum class Family { IPv4, IPv6 };
    struct Address
    {
        Family family = Family::IPv4;
        QString literal;
        quint16 port = 0;
    };
    QString name;
    QList<Address> addresses;
    QList<QPair<QByteArray, QByteArray>> txt;
};
