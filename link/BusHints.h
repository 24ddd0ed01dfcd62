#pragma once
// Plain hints from the bus counters to the usual RS-485 faults, in the user's language: what
// the figures point at and what to check.

#include "BusCounters.h"
#include "Messages.h"

#include <QList>
#include <QString>

namespace dunmere {

struct BusHint {
    enum class Kind {
        DamageEverywhere,  // damaged replies at every address: noise, termination
        DamageAt,          // at some addresses only: that sensor's cable, or two sensors on one address
        NoReplyEverywhere,  // no address answers: the connection to the bus, A and B swapped
        NoReplyAt,         // one address does not answer: its wiring, power or address
        OtherAddress,      // another address answered: a sensor answering for an address not its own
        OtherMaster,       // traffic nobody asked for: another master on the bus
        NoiseEverywhere,   // noise before the replies at every address: termination, bias
        NoiseAt,           // before one address's replies only: that sensor's cable or supply
        LateAt,            // replies after the time-out: a slow adapter or sensor
    };
    Kind kind;
    int address = 0;  // 0: the whole bus
    QString text;
};

// Bus-wide hints first, then by address.
[[nodiscard]] QList<BusHint> BusHints(const BusCounters& counters, const TextSource& texts);

}  // namespace dunmere
