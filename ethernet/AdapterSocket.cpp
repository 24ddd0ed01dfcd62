/*
 * Wraps the one datagram socket used to talk to adapters over IPv4. The socket is either bound to
 * a local address, so it can send to any host, or connected to a single host. Each bind or connect
 * closes it first, so the two modes never mix. Received datagrams are taken one at a time, with
 * the sender given as dotted IPv4 text. waitForData waits on the program's clock and can be told
 * to stop early.
 */
#include "AdapterSocket.h"

#include "AdapterDatagrams.h"

#include "link/Clock.h"
#include "link/Ipv4Text.h"

#include <QNetworkDatagram>

namespace dunmere {

AdapterSocket::AdapterSocket(QObject* parent) : QObject(parent) {}

bool AdapterSocket::bindTo(const QString& localAddress)
{
    // Closing first drops any earlier bind or connection and its local address, even when the new
    // bind then fails.
    close();
    const QHostAddress address(ConnectHost(localAddress));
    // Only an IPv4 address is accepted; anything else returns false with the socket left closed.
    if (address.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    // Port 0 lets the system pick a free local port.
    if (!socket_.bind(address, 0))
        return false;
    localAddress_ = address.toString();
    return true;
}

bool AdapterSocket::connectTo(const QString& host, quint16 port)
{
    close();
    const QHostAddress target(ConnectHost(host));
    if (target.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    socket_.connectToHost(target, port);
    // Often the socket is already connected once connectToHost returns; otherwise it waits at most
    // 1000 ms.
    if (socket_.state() != QAbstractSocket::ConnectedState && !socket_.waitForConnected(1000))
        return false;
    localAddress_ = socket_.localAddress().toString();
    return true;
}

bool AdapterSocket::send(const QByteArray& datagram)
{
    // Sending works only on a connected socket, and a short write counts as a failure.
    return socket_.state() == QAbstractSocket::ConnectedState && socket_.write(datagram) == datagram.size();
}

bool AdapterSocket::send(const QByteArray& datagram, const QString& host, quint16 port)
{
    const QHostAddress target(ConnectHost(host));
    if (target.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    return socket_.writeDatagram(datagram, target, port) == datagram.size();
}

AdapterDatagram AdapterSocket::take()
{
    const QNetworkDatagram datagram = socket_.receiveDatagram(AdapterDatagramLimit);
    bool ok = false;
    const quint32 ip = datagram.senderAddress().toIPv4Address(&ok);
    return AdapterDatagram{datagram.data(), ok ? QHostAddress(ip).toString() : datagram.senderAddress().toString()};
}

bool AdapterSocket::waitForData(int ms, const std::function<bool()>& stop)
{
    auto& clock = Clock::current();
    // True only when data is really waiting. A stop request or a timeout returns false even though
    // the wait itself ended.
    return clock.waitUntil([&] { return hasData() || (stop && stop()); }, clock.nowMs() + ms) && hasData();
}

void AdapterSocket::close()
{
    socket_.close();
    localAddress_.clear();
}

}  // namespace dunmere
