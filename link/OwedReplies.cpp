/*
 * Tracks, for addresses 1 to 16, how many replies are owed, the last frame sent and the time after
 * which none can come; mustWait holds back a different frame while any is owed.
 */
#include "OwedReplies.h"

namespace dunmere {

void OwedReplies::sent(int address, const QByteArray& frame, qint64 nowMs)
{
    if (!counted(address))
        return;
    Owed& o = owed_[size_t(address)];
    // Only a repeat of the same frame while replies are still owed adds to the count; otherwise it
    // restarts at one.
    o.count = (owes(address, nowMs) && o.command == frame ? o.count : 0) + 1;
    o.command = frame;
    // 3500 ms from now until waitingUntil sets the real deadline.
    o.untilMs = nowMs + UsualTimeoutMs + LateReplyGraceMs;
}

void OwedReplies::waitingUntil(int address, qint64 deadlineMs)
{
    if (counted(address) && owed_[size_t(address)].count > 0)
        owed_[size_t(address)].untilMs = deadlineMs + LateReplyGraceMs;
}

void OwedReplies::replied(int address)
{
    if (counted(address) && owed_[size_t(address)].count > 0)
        --owed_[size_t(address)].count;
}

bool OwedReplies::owes(int address, qint64 nowMs) const
{
    return counted(address) && owed_[size_t(address)].count > 0 && nowMs < owed_[size_t(address)].untilMs;
}

bool OwedReplies::mustWait(int address, const QByteArray& frame, qint64 nowMs, qint64& untilMs) const
{
    if (!owes(address, nowMs) || owed_[size_t(address)].command == frame)
        return false;
    untilMs = owed_[size_t(address)].untilMs;
    return true;
}

void OwedReplies::forgive(int address)
{
    if (counted(address))
        owed_[size_t(address)].count = 0;
}

}  // namespace dunmere
