#include "BusHints.h"

#include <algorithm>

namespace dunmere {

namespace {

// What counts as pointing at a fault: at least this many, and at least this share of the
// tries. A healthy RS-485 bus damages no frame at all, so one damaged reply in a hundred is
// a fault (and one from an address a search asked once is a sensor there that cannot be
// heard); a few time-outs are left to a sensor that was busy or a search that found nobody.
constexpr quint64 MinDamaged = 1;
constexpr double DamagedShare = 0.01;
constexpr quint64 MinTimeouts = 3;
constexpr double TimeoutShare = 0.2;
constexpr quint64 MinNoiseBytes = 3;
constexpr double NoiseBytesPerTry = 0.05;
constexpr quint64 MinUnaskedBytes = 16;
// "Every address" needs at least two addresses asked at least this often.
constexpr quint64 MinTries = 5;

bool often(quint64 count, quint64 tries, quint64 least, double share)
{
    return count >= least && double(count) >= share * double(tries);
}

bool damaged(const AddressCounters& c) { return often(c.damagedFrames(), c.tries(), MinDamaged, DamagedShare); }

// Time-outs that late replies explain are told as late replies.
bool silent(const AddressCounters& c)
{
    return often(c.timeouts, c.tries(), MinTimeouts, TimeoutShare) && 2 * c.lateReplies < c.timeouts;
}

bool noisy(const AddressCounters& c) { return often(c.noiseBytes, c.tries(), MinNoiseBytes, NoiseBytesPerTry); }

}  // namespace

QList<BusHint> BusHints(const BusCounters& counters, const TextSource& texts)
{
    QList<const AddressCounters*> asked;
    for (const AddressCounters& c : counters.address) {
        if (c.tries() >= MinTries)
            asked.append(&c);
    }
    auto everywhere = [&](bool (*fault)(const AddressCounters&)) {
        return asked.size() >= 2 && std::all_of(asked.cbegin(), asked.cend(), [&](const AddressCounters* c) { return fault(*c); });
    };
    QList<BusHint> hints;
    auto add = [&](BusHint::Kind kind, int address, const char* key) {
        QString text = texts.text(QString::fromLatin1(key));
        if (address > 0)
            text = text.arg(address);
        hints.append(BusHint{kind, address, text});
    };
    using Kind = BusHint::Kind;
    const bool silentEverywhere = everywhere(silent);
    const bool damageEverywhere = everywhere(damaged);
    const bool noiseEverywhere = everywhere(noisy);
    if (silentEverywhere)
        add(Kind::NoReplyEverywhere, 0, "LangBusHintNoReplyEverywhere");
    if (damageEverywhere)
        add(Kind::DamageEverywhere, 0, "LangBusHintDamageEverywhere");
    if (noiseEverywhere)
        add(Kind::NoiseEverywhere, 0, "LangBusHintNoiseEverywhere");
    if (counters.otherMasterCommands > 0 || counters.unaskedBytes >= MinUnaskedBytes)
        add(Kind::OtherMaster, 0, "LangBusHintOtherMaster");
    for (int a = 0; a < BusCounters::Addresses; ++a) {
        const AddressCounters& c = counters.address[size_t(a)];
        if (!silentEverywhere && silent(c))
            add(Kind::NoReplyAt, a, "LangBusHintNoReplyAt");
        if (!damageEverywhere && damaged(c))
            add(Kind::DamageAt, a, "LangBusHintDamageAt");
        if (!noiseEverywhere && noisy(c))
            add(Kind::NoiseAt, a, "LangBusHintNoiseAt");
        if (c.otherAddressReplies > 0)
            add(Kind::OtherAddress, a, "LangBusHintOtherAddress");
        if (c.lateReplies > 0)
            add(Kind::LateAt, a, "LangBusHintLateAt");
    }
    return hints;
}

}  // namespace dunmere
