/*
 * Puts the program's Transport interface in front of the simulated bus through a WireLine. Sends
 * go onto the line through send; replies come back through the line's toMaster signal into arrive,
 * which buffers them for read and announces them with readyRead. A close fault on TCP comes in as
 * connectionBroken and closes the transport with an error until open() is called. For serial, each
 * send also works out replyNotBeforeMs_ from when the frame's last byte reaches the sensors.
 */
#include "SimTransport.h"

#include "link/Frame.h"

#include <cmath>

namespace dunmere::sim {

SimTransport::SimTransport(SimBus& bus, Kind kind, QObject* parent) : Transport(parent), kind_(kind), line_(bus)
{
    // Only TCP lets a reply's close fault break the connection; on serial that fault has no
    // effect.
    line_.setBreaksConnections(kind == Kind::Tcp);
    connect(&line_, &WireLine::toMaster, this, &SimTransport::arrive);
    connect(&line_, &WireLine::connectionBroken, this, &SimTransport::dropConnection);
}

void SimTransport::close()
{
    open_ = false;
    input_.clear();
    line_.reset();
}

void SimTransport::open()
{
    open_ = true;
    errorText_.clear();
}

QString SimTransport::hostAddress() const
{
    return kind_ == Kind::Tcp ? QStringLiteral("127.0.0.1") : QString();
}

bool SimTransport::sendTextFrame(const QByteArray& frame)
{
    if (kind_ == Kind::Tcp)
        return send(frame);
    // Two preamble bytes before and one NUL pad after; the pad is passed as trailing so it does
    // not count towards the frame's end.
    return send(QByteArray(2, frame::Preamble) + frame + QByteArray(1, '\0'), 1);
}

bool SimTransport::sendBinaryFrame(const QByteArray& array) { return send(array); }

bool SimTransport::send(const QByteArray& wireBytes, qsizetype trailing)
{
    if (!open_) {
        errorText_ = kind_ == Kind::Tcp ? QStringLiteral("The socket is not connected")
                                        : QStringLiteral("The port is not open");
        return false;
    }
    if (kind_ == Kind::Serial)
        input_.clear();  // the serial sender discards its buffers first
    line_.fromMaster(wireBytes);
    if (kind_ == Kind::Serial) {
        // E.g. at 9600 baud a byte takes about 1041.67 µs; with the master free at 20000 µs and
        // one pad byte, the frame ends at about 18958.3 µs, so replies are not expected before 18
        // ms.
        const double frameEndUs = line_.masterFreeUs() - double(trailing) * line_.byteTimeUs();
        replyNotBeforeMs_ = qint64(std::floor(frameEndUs / 1000.0));
    }
    return true;
}

void SimTransport::arrive(const QByteArray& bytes)
{
    // Bytes reaching a closed transport are dropped, not kept for after open().
    if (!open_)
        return;
    input_ += bytes;
    emit readyRead();
}

QByteArray SimTransport::read(qint64 maxBytes)
{
    // Takes up to maxBytes from the front and leaves the rest for the next read.
    const QByteArray out = input_.left(maxBytes);
    input_.remove(0, out.size());
    return out;
}

void SimTransport::dropConnection()
{
    open_ = false;
    errorText_ = QStringLiteral("The remote host closed the connection");
    line_.reset();
    emit failed();
}

}  // namespace dunmere::sim
