/*
 * Turns the link's events into counters and marked frames: for a reply the link calls commandSent,
 * listen(asked), fed for each byte, judged for each whole frame and receiveEnded; for bytes left
 * from earlier exchanges it calls listen(-1), fed and listened. Bytes that come while the receiver
 * hunts for STX are noise. After a frame is broken off, the bytes up to the next STX are its rest.
 * Each frame closes in endFrame, which emits it with its mark and clears it. Faults count against
 * asked_, or go to the bus-wide figures when no reply is awaited. Bytes are kept only while
 * frameSeen has a listener.
 */
#include "BusMonitor.h"

#include <QDateTime>
#include <QMetaMethod>
#include <algorithm>

namespace dunmere {

namespace {

// The address a frame's first character names: a reply's (character - 96), a command's
// (character - 64), or -1.
int frameAddress(const frame::FrameReceiver& rx)
{
    if (rx.received().isEmpty())
        return -1;
    const int c = static_cast<quint8>(rx.received().front());
    // Reply characters run from 96 to 112: 97 gives reply address 1, and 65 gives command address
    // 1.
    if (c >= 96 && c <= 96 + 16)
        return c - 96;
    if (c >= 64 && c < 96)
        return c - 64;
    return -1;
}

bool isReply(const frame::FrameReceiver& rx) { return rx.valid() && rx.address() >= 0 && rx.address() <= 16; }

BusFrame::Mark damageOf(const frame::FrameReceiver& rx)
{
    // A complete frame with a wrong checksum is a checksum failure; any other invalid frame is
    // malformed.
    return rx.complete() && !rx.checksumMatches() ? BusFrame::Mark::Checksum : BusFrame::Mark::Malformed;
}

}  // namespace

void BusMonitor::connectNotify(const QMetaMethod& signal)
{
    if (signal == QMetaMethod::fromSignal(&BusMonitor::frameSeen))
        telling_ = true;
}

void BusMonitor::disconnectNotify(const QMetaMethod&)
{
    // Recomputed on every disconnect, whichever signal it was, so that telling_ falls only when
    // frameSeen has no listener left.
    telling_ = isSignalConnected(QMetaMethod::fromSignal(&BusMonitor::frameSeen));
}

AddressCounters& BusMonitor::at(int address)
{
    // Any address off the bus, -1 included, lands in spare_, which is cleared on each call, so
    // callers need not check the range.
    if (address < 0 || address >= BusCounters::Addresses) {
        spare_ = {};
        return spare_;
    }
    return counters_.address[size_t(address)];
}

void BusMonitor::tell(bool outgoing, int address, const QByteArray& bytes, BusFrame::Mark mark)
{
    if (telling_)
        emit frameSeen(BusFrame{QDateTime::currentMSecsSinceEpoch(), outgoing, binary_, address, bytes, mark});
}

void BusMonitor::commandSent(int address, const QByteArray& frame, bool binary)
{
    if (!counting_)
        return;
    // The same command to the same address after a try that took no reply asks again.
    const bool retry = tried_ && !answered_ && address == lastAddress_ && frame == lastCommand_;
    AddressCounters& c = at(address);
    if (retry)
        ++c.retries;
    else
        ++c.exchanges;
    // Only a command's first try can count as answered first time.
    firstTry_ = !retry;
    // Cleared until receiveEnded, so a second send before any receive ends counts as a new
    // exchange.
    tried_ = false;
    answered_ = false;
    lastAddress_ = address;
    lastCommand_ = frame;
    binary_ = binary;
    tell(true, address, frame, retry ? BusFrame::Mark::Retry : BusFrame::Mark::None);
}

void BusMonitor::listen(int asked, bool binary)
{
    asked_ = asked;
    binary_ = binary;
    damagedReply_ = false;
    brokenOff_ = false;
    noiseBytes_ = 0;
    frameBytes_ = 0;
    noise_.clear();
    frame_.clear();
}

void BusMonitor::fed(char byte, bool wasHunting, const frame::FrameReceiver& rx)
{
    if (!counting_)
        return;
    // While a broken-off frame's rest is still coming, its bytes are counted with that frame, not
    // as noise.
    if (wasHunting && byte != frame::STX && !brokenOff_) {
        ++noiseBytes_;
        if (telling_)
            noise_ += byte;
        return;
    }
    if (wasHunting && byte == frame::STX) {
        // A new STX closes what came before it: the broken frame first, then the noise.
        endBrokenFrame();
        endNoise();
    }
    ++frameBytes_;
    if (telling_)
        frame_ += byte;
    if (rx.hunting()) {
        // Broken off by a second STX or a bad escape. What follows up to the next STX is the
        // rest of it, not noise; it is counted once that has come.
        brokenOff_ = true;
    } else if (rx.complete() && asked_ < 0) {
        unasked(rx);
    }
}

void BusMonitor::unasked(const frame::FrameReceiver& rx)
{
    if (isReply(rx)) {
        ++at(rx.address()).lateReplies;
        endFrame(rx.address(), BusFrame::Mark::Late);
    } else if (rx.valid()) {
        ++counters_.otherMasterCommands;
        endFrame(frameAddress(rx), BusFrame::Mark::OtherMaster);
    } else {
        unaskedDamage(damageOf(rx));
    }
}

void BusMonitor::unaskedDamage(BusFrame::Mark mark)
{
    counters_.unaskedBytes += quint64(frameBytes_);
    endFrame(-1, mark);
}

void BusMonitor::damaged(BusFrame::Mark mark)
{
    AddressCounters& c = at(asked_);
    if (mark == BusFrame::Mark::Checksum)
        ++c.checksumFailures;
    else
        ++c.malformedFrames;
    // Stops receiveEnded from also counting this wait as a time-out.
    damagedReply_ = true;
    endFrame(asked_, mark);
}

void BusMonitor::endFrame(int address, BusFrame::Mark mark)
{
    tell(false, address, frame_, mark);
    frame_.clear();
    frameBytes_ = 0;
}

void BusMonitor::endBrokenFrame()
{
    if (!brokenOff_)
        return;
    brokenOff_ = false;
    // The broken frame counts against the asked address, or as unasked bytes when no reply is
    // awaited.
    if (asked_ >= 0)
        damaged(BusFrame::Mark::Malformed);
    else
        unaskedDamage(BusFrame::Mark::Malformed);
}

void BusMonitor::endNoise()
{
    if (noiseBytes_ == 0)
        return;
    if (asked_ >= 0)
        at(asked_).noiseBytes += quint64(noiseBytes_);
    else
        counters_.unaskedBytes += quint64(noiseBytes_);
    tell(false, asked_, noise_, BusFrame::Mark::Noise);
    noise_.clear();
    noiseBytes_ = 0;
}

void BusMonitor::judged(const frame::FrameReceiver& rx, ReplyFit fit, bool owed)
{
    if (!counting_)
        return;
    switch (fit) {
    case ReplyFit::Answer:
        endFrame(rx.address(), BusFrame::Mark::None);
        break;
    case ReplyFit::Broken:
        damaged(damageOf(rx));
        break;
    // The tail of an earlier exchange: a valid reply counts as late, anything else as unasked
    // damage.
    case ReplyFit::BeforeCommand:
        if (isReply(rx)) {
            ++at(rx.address()).lateReplies;
            endFrame(rx.address(), BusFrame::Mark::Late);
        } else {
            unaskedDamage(damageOf(rx));
        }
        break;
    case ReplyFit::OtherMaster:
        ++counters_.otherMasterCommands;
        endFrame(frameAddress(rx), BusFrame::Mark::OtherMaster);
        break;
    case ReplyFit::OtherAddress:
        // A reply its address still owed is late; any other answered a command not its own.
        if (owed) {
            ++at(rx.address()).lateReplies;
            endFrame(rx.address(), BusFrame::Mark::Late);
        } else {
            ++at(asked_).otherAddressReplies;
            endFrame(rx.address(), BusFrame::Mark::OtherAddress);
        }
        break;
    }
}

void BusMonitor::receiveEnded(bool answered, qint64 roundTripMs)
{
    if (!counting_)
        return;
    // Any broken frame and noise are closed first, so their counts reach asked_ before it is
    // cleared.
    endBrokenFrame();
    endNoise();
    if (frameBytes_ > 0)
        damaged(BusFrame::Mark::Malformed);  // cut short by the time-out
    AddressCounters& c = at(asked_);
    if (answered) {
        if (firstTry_)
            ++c.answeredFirstTime;
        c.roundTrips.add(roundTripMs);
    } else if (!damagedReply_) {
        ++c.timeouts;
        tell(false, asked_, {}, BusFrame::Mark::NoReply);
    }
    firstTry_ = false;
    // Kept for the next commandSent to tell a retry; asked_ -1 makes later bytes unasked.
    tried_ = true;
    answered_ = answered;
    asked_ = -1;
}

void BusMonitor::listened()
{
    if (!counting_)
        return;
    endBrokenFrame();
    endNoise();
    // A frame still open when the leftovers end is counted as unasked damage.
    if (frameBytes_ > 0)
        unaskedDamage(BusFrame::Mark::Malformed);
}

}  // namespace dunmere
