#pragma once
// Replies the sensors may still owe. The protocol carries nothing that ties a reply to its
// command, so a reply that comes after its time-out would be taken as the answer to the next
// command to that sensor, and every answer after it as the one to the command after. Each
// command sent counts a reply owed by its address; each reply frame seen from that address,
// taken or passed over, pays one. A different command to a sensor that still owes a reply
// waits until it has come or can no longer come; a retry of the same command need not, since
// either reply answers it.

#include <QByteArray>
#include <array>

namespace dunmere {

class OwedReplies {
public:
    // A reply this long behind its time-out is taken as never coming.
    static constexpr qint64 LateReplyGraceMs = 2000;
    // The time-out assumed for a command whose reply nobody waits for.
    static constexpr qint64 UsualTimeoutMs = 1500;

    // The command frame just sent to the address (0, which reaches whichever sensor is under
    // test, is not counted).
    void sent(int address, const QByteArray& frame, qint64 nowMs);
    // Its reply is waited for until deadlineMs.
    void waitingUntil(int address, qint64 deadlineMs);
    // A whole reply frame came from the address.
    void replied(int address);

    // Whether the frame may go to the address at nowMs, or must first wait for the replies
    // still owed; `untilMs` is how long at most.
    [[nodiscard]] bool mustWait(int address, const QByteArray& frame, qint64 nowMs, qint64& untilMs) const;
    [[nodiscard]] bool owes(int address, qint64 nowMs) const;
    // Waited long enough: whatever was owed will not come.
    void forgive(int address);

private:
    struct Owed {
        int count = 0;
        QByteArray command;  // the last frame sent to the address
        qint64 untilMs = 0;  // after this nothing owed can still come
    };
    [[nodiscard]] static bool counted(int address) { return address >= 1 && address <= 16; }

    std::array<Owed, 17> owed_{};
};

}  // namespace dunmere
