#pragma once
// The link's account of the wire: every frame sent and heard and what became of it, counted
// per address (BusCounters) and told, with a mark on each fault, to whoever shows the
// traffic. The Link feeds it the events it already knows; nothing here changes an exchange.

#include "BusCounters.h"
#include "Frame.h"

#include <QByteArray>
#include <QObject>

namespace dunmere {

struct BusFrame {
    enum class Mark : quint8 { None, Retry, NoReply, Checksum, Malformed, OtherAddress, Late, OtherMaster, Noise };
    qint64 wallMs = 0;   // when it was sent or heard: ms since the epoch
    bool outgoing = false;
    bool binary = false;  // a binary command or reply: its payload is shown in hex
    // The address it went to or came from (another master's commands: the one they went to);
    // for noise and no reply the address asked; -1 when none is known.
    int address = -1;
    QByteArray bytes;  // as on the wire; empty for no reply
    Mark mark = Mark::None;
};

// How a whole frame heard during a receive stands to the command last sent.
enum class ReplyFit {
    Answer,         // taken as the reply
    Broken,         // checksum wrong or too short: ends the wait as a broken reply
    BeforeCommand,  // began before the command could be heard: an earlier exchange's tail
    OtherMaster,    // another master's command
    OtherAddress,   // a reply from an address that was not asked
};

class BusMonitor final : public QObject {
    Q_OBJECT
public:
    explicit BusMonitor(QObject* parent = nullptr) : QObject(parent) {}

    // Off, nothing is counted or told.
    void setCounting(bool on) { counting_ = on; }
    [[nodiscard]] bool counting() const { return counting_; }
    [[nodiscard]] const BusCounters& counters() const { return counters_; }
    void reset() { counters_ = BusCounters{}; }

    // ---- fed by the link
    void commandSent(int address, const QByteArray& frame, bool binary);
    // Bytes go into a new receiver: a receive for the address asked, or (-1) what earlier
    // exchanges left waiting.
    void listen(int asked, bool binary);
    // A byte was fed to the receiver; wasHunting: the receiver's state before it.
    void fed(char byte, bool wasHunting, const frame::FrameReceiver& rx);
    // During a receive the link judged the frame just completed; owed: its address still
    // owed a reply when it came.
    void judged(const frame::FrameReceiver& rx, ReplyFit fit, bool owed);
    // The receive ended: answered when a valid reply was taken, roundTripMs after its command.
    void receiveEnded(bool answered, qint64 roundTripMs);
    // Earlier exchanges' bytes have all been taken.
    void listened();

signals:
    void frameSeen(const dunmere::BusFrame& frame);

protected:
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    [[nodiscard]] AddressCounters& at(int address);
    void tell(bool outgoing, int address, const QByteArray& bytes, BusFrame::Mark mark);
    void endFrame(int address, BusFrame::Mark mark);
    void endNoise();
    void endBrokenFrame();
    // A whole frame heard while no reply was awaited.
    void unasked(const frame::FrameReceiver& rx);
    void unaskedDamage(BusFrame::Mark mark);
    // A broken frame where the asked address's reply was awaited.
    void damaged(BusFrame::Mark mark);

    bool counting_ = true;
    bool telling_ = false;  // frameSeen has a listener: the bytes are kept for it
    BusCounters counters_;
    AddressCounters spare_;  // for an address outside the bus; never shown
    // The exchange under way.
    int lastAddress_ = -1;
    QByteArray lastCommand_;
    bool firstTry_ = false;
    bool tried_ = false;     // a receive ended since the command went out
    bool answered_ = false;  // and took a reply
    bool binary_ = false;
    // The bytes being heard: for the reply from asked_, or (-1) left from earlier exchanges.
    int asked_ = -1;
    bool damagedReply_ = false;
    bool brokenOff_ = false;  // a frame was broken off; its rest is still coming
    qsizetype noiseBytes_ = 0;
    qsizetype frameBytes_ = 0;
    QByteArray noise_;
    QByteArray frame_;
};

}  // namespace dunmere
