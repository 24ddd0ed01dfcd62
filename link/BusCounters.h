#pragma once
// What went wrong on the wire, counted per address since the last reset: the figures of the
// Bus window and of `dunmere-cli health`, and what the bus hints are read from.

#include "Messages.h"

#include <QStringList>
#include <array>

namespace dunmere {

// Round trips in bounded memory: minimum and maximum since the reset, the median of the
// latest Kept.
class RoundTrips {
public:
    static constexpr int Kept = 64;
    void add(qint64 ms);
    [[nodiscard]] quint64 count() const { return count_; }
    // 0 while there is none.
    [[nodiscard]] qint64 min() const { return count_ ? min_ : 0; }
    [[nodiscard]] qint64 max() const { return max_; }
    [[nodiscard]] qint64 median() const;

private:
    std::array<qint32, Kept> latest_{};
    quint64 count_ = 0;
    qint64 min_ = 0;
    qint64 max_ = 0;
};

struct AddressCounters {
    quint64 exchanges = 0;          // commands sent, a retry not counted again
    quint64 answeredFirstTime = 0;  // the first try's reply was taken
    quint64 retries = 0;            // the same command again after no valid reply
    quint64 timeouts = 0;           // tries that got nothing that could be the reply
    quint64 checksumFailures = 0;   // whole replies whose checksum did not match
    quint64 malformedFrames = 0;    // broken off by a second STX or a bad escape, cut short, too short
    quint64 otherAddressReplies = 0;  // while this address was asked, an address not asked answered
    quint64 lateReplies = 0;        // this address's replies that came after their time-out, passed over
    quint64 noiseBytes = 0;         // bytes outside any frame while this address's reply was awaited
    RoundTrips roundTrips;          // from the command going out to its reply's last byte

    [[nodiscard]] quint64 tries() const { return exchanges + retries; }
    [[nodiscard]] quint64 damagedFrames() const { return checksumFailures + malformedFrames; }
    [[nodiscard]] bool any() const { return exchanges || lateReplies || noiseBytes || otherAddressReplies; }
};

// Addresses 0-16; address 0 reaches whichever sensor is under test.
struct BusCounters {
    static constexpr int Addresses = 17;
    std::array<AddressCounters, Addresses> address{};
    // Bytes that came while no reply was awaited and were no whole reply (noise, broken frames).
    quint64 unaskedBytes = 0;
    // Whole commands of another master (a command's address character, not a reply's), heard
    // at any time.
    quint64 otherMasterCommands = 0;
};

// One address's counters as the Bus window's columns and the health command's fields: the
// captions in the user's language, and the values, address first.
[[nodiscard]] QStringList CounterCaptions(const TextSource& texts);
[[nodiscard]] QStringList CounterValues(int address, const AddressCounters& counters);

}  // namespace dunmere
