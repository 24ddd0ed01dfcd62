/*
 * Wraps a QTcpSocket as a transport. The constructor routes the socket's signals to readyRead and
 * to handlers that keep connected_ and errored_. lose() turns a drop or an error into one failed()
 * signal, and only if the socket had connected since the last connectToHost. state() maps the
 * socket's states and reports Error instead of Closed after an error, until the next connect.
 */
#include "TcpTransport.h"

#include "DebugLog.h"

namespace dunmere {

TcpTransport::TcpTransport(QObject* parent) : TcpClient(parent)
{
    connect(&socket_, &QTcpSocket::readyRead, this, &Transport::readyRead);
    connect(&socket_, &QTcpSocket::connected, this, &TcpTransport::onConnected);
    connect(&socket_, &QTcpSocket::errorOccurred, this, &TcpTransport::onError);
    connect(&socket_, &QTcpSocket::disconnected, this, &TcpTransport::onDisconnected);
}

TcpTransport::~TcpTransport()
{
    // Disconnecting first means the abort below reaches no handler and emits no failed() while the
    // object is being destroyed.
    disconnect(&socket_, nullptr, this, nullptr);
    socket_.abort();
}

QString TcpTransport::localAddress() const
{
    if (socket_.state() != QAbstractSocket::ConnectedState)
        return {};
    bool ok = false;
    const quint32 ip = socket_.localAddress().toIPv4Address(&ok);
    return ok ? QHostAddress(ip).toString() : socket_.localAddress().toString();
}

void TcpTransport::connectToHost(const QString& host, quint16 port)
{
    // Ends any earlier connection or pending connect; clearing connected_ there keeps that from
    // raising failed().
    close();
    host_ = host;
    // Reset so that state() gives Connecting or Closed, not the last attempt's Error.
    errored_ = false;
    errorText_.clear();
    socket_.connectToHost(host, port);
}

TcpClient::State TcpTransport::state() const
{
    switch (socket_.state()) {
    case QAbstractSocket::HostLookupState:
    case QAbstractSocket::ConnectingState:
        return State::Connecting;
    case QAbstractSocket::ConnectedState:
        return State::Connected;
    default:
        return errored_ ? State::Error : State::Closed;
    }
}

void TcpTransport::close()
{
    // Cleared before the abort, so the disconnected signal it may raise finds lose() with nothing
    // to report.
    connected_ = false;
    if (socket_.state() != QAbstractSocket::UnconnectedState)
        socket_.abort();
}

bool TcpTransport::send(const QByteArray& bytes)
{
    if (!isOpen())
        return false;
    // A short write or -1 counts as failure.
    if (socket_.write(bytes) != bytes.size()) {
        errorText_ = socket_.errorString();
        return false;
    }
    // Hand the frame to the system now rather than on the next pass of the event loop.
    socket_.flush();
    return true;
}

void TcpTransport::onConnected()
{
    connected_ = true;
    // Frames are small and every one waits for its reply: do not let them sit in Nagle's queue.
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

void TcpTransport::onError(QAbstractSocket::SocketError)
{
    errored_ = true;
    errorText_ = socket_.errorString();
    // An error before connecting leaves connected_ false, so the failed connect shows only as
    // state() Error.
    DebugLog(QStringLiteral("TCP error with ") + host_ + QStringLiteral(": ") + errorText_, 15);
    lose();
}

void TcpTransport::onDisconnected() { lose(); }

void TcpTransport::lose()
{
    // errorOccurred followed by disconnected calls this twice; the flag lets failed() fire once.
    if (!connected_)
        return;
    connected_ = false;
    emit failed();
}

}  // namespace dunmere
