/*
 * Keeps round trips in a fixed ring of the latest Kept plus a running minimum and maximum, and
 * turns one address's counters into a caption row and a value row whose columns line up.
 */
#include "BusCounters.h"

#include <algorithm>
#include <limits>

namespace dunmere {

void RoundTrips::add(qint64 ms)
{
    // Cut to 0 through the qint32 maximum, so the narrowing store cannot wrap.
    ms = std::clamp<qint64>(ms, 0, std::numeric_limits<qint32>::max());
    // The ring slot is the count modulo Kept: the 70th value (count_ 69) overwrites slot 5.
    latest_[count_ % Kept] = qint32(ms);
    // The first value sets the minimum outright, since min_ starts at 0.
    min_ = count_ ? qMin(min_, ms) : ms;
    max_ = qMax(max_, ms);
    ++count_;
}

qint64 RoundTrips::median() const
{
    const auto n = qsizetype(qMin<quint64>(count_, Kept));
    if (n == 0)
        return 0;
    std::array<qint32, Kept> sorted = latest_;
    // For an even n this takes the upper middle: with 4 kept, the third smallest.
    std::nth_element(sorted.begin(), sorted.begin() + n / 2, sorted.begin() + n);
    return sorted[size_t(n / 2)];
}

QStringList CounterCaptions(const TextSource& texts)
{
    QStringList captions;
    // The order here must match CounterValues: address, the nine counts, then the round trip.
    for (const char* key : {"LangAddress", "LangBusExchanges", "LangBusFirstTime", "LangBusRetries", "LangTimeouts",
                            "LangBusChecksumFailures", "LangBusMalformed", "LangBusOtherAddress", "LangBusLate", "LangBusNoise",
                            "LangBusRoundTrip"})
        captions << texts.text(QString::fromLatin1(key));
    return captions;
}

QStringList CounterValues(int address, const AddressCounters& c)
{
    QStringList values{QString::number(address)};
    for (const quint64 n : {c.exchanges, c.answeredFirstTime, c.retries, c.timeouts, c.checksumFailures, c.malformedFrames,
                            c.otherAddressReplies, c.lateReplies, c.noiseBytes})
        values << QString::number(n);
    const RoundTrips& r = c.roundTrips;
    // Shown as "min / median / max", or "-" before any round trip.
    values << (r.count() ? QStringLiteral("%1 / %2 / %3").arg(r.min()).arg(r.median()).arg(r.max()) : QStringLiteral("-"));
    return values;
}

}  // namespace dunmere
