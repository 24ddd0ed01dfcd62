/*
 * Plays the far end of the link for tests. send() records each frame and, unless a failure is
 * pending or the transport is closed, takes a reply from the queue first, else from the responder,
 * and schedules it on the installed clock. Delivered bytes join the input buffer that read()
 * consumes from the front.
 */
#include "ScriptedTransport.h"

#include "link/Clock.h"

namespace dunmere::test {

ScriptedTransport::ScriptedTransport(Kind kind, QObject* parent) : Transport(parent), kind_(kind) {}

bool ScriptedTransport::sendTextFrame(const QByteArray& frame) { return send(frame); }

bool ScriptedTransport::sendBinaryFrame(const QByteArray& array) { return send(array); }

bool ScriptedTransport::send(const QByteArray& frame)
{
    // A pending failure is used once and then cleared, so the following send works again; on TCP
    // it also closes the transport.
    if (!failReason_.isEmpty()) {
        errorText_ = failReason_;
        failReason_.clear();
        if (kind_ == Kind::Tcp)
            open_ = false;
        return false;
    }
    if (!open_)
        return false;
    sent.append(frame);
    sentAtMs_ = Clock::current().nowMs();
    if (kind_ == Kind::Serial)
        input_.clear();  // the serial sender discards its buffers first
    QByteArray reply;
    qint64 delay = responderDelay_;
    // A queued reply takes priority and brings its own delay; the responder is asked only once the
    // queue is empty.
    if (!replies_.isEmpty()) {
        auto next = replies_.takeFirst();
        reply = next.first;
        delay = next.second;
    } else if (responder_) {
        reply = responder_(frame);
    }
    // An empty reply means silence: nothing is scheduled.
    if (!reply.isEmpty())
        inject(reply, delay);
    return true;
}

void ScriptedTransport::queueReply(const QByteArray& bytes, qint64 delayMs) { replies_.append({bytes, delayMs}); }

void ScriptedTransport::setResponder(std::function<QByteArray(const QByteArray&)> responder, qint64 delayMs)
{
    responder_ = std::move(responder);
    responderDelay_ = delayMs;
}

void ScriptedTransport::inject(const QByteArray& bytes, qint64 delayMs)
{
    auto& clock = Clock::current();
    clock.schedule(clock.nowMs() + delayMs, [this, bytes] { deliver(bytes); }, Clock::Runs::AlsoDuringSleep);
}

void ScriptedTransport::deliver(const QByteArray& bytes)
{
    // Bytes scheduled before a close are dropped, so no reply reaches a closed transport.
    if (!open_)
        return;
    input_ += bytes;
    emit readyRead();
}

QByteArray ScriptedTransport::read(qint64 maxBytes)
{
    // left() stops at what is held, so asking for more than is buffered returns all of it.
    const QByteArray out = input_.left(maxBytes);
    input_.remove(0, out.size());
    return out;
}

void ScriptedTransport::failNextSend(const QString& reason) { failReason_ = reason; }

void ScriptedTransport::dropAfter(qint64 delayMs)
{
    auto& clock = Clock::current();
    clock.schedule(clock.nowMs() + delayMs, [this] {
        open_ = false;
        errorText_ = QStringLiteral("The remote host closed the connection");
        emit failed();
    }, Clock::Runs::AlsoDuringSleep);
}

}  // namespace dunmere::test
