/*
 * Runs the health command, which polls sensors for a fixed time and reports the bus monitor's
 * counters and hints. RunHealth parses --seconds and any addresses, opens the session and picks
 * the addresses to poll: the ones given, or else those a search finds. It then resets the monitor
 * so that only the polling traffic counts, polls, and prints. print writes each result as a text
 * line and also sets or appends the matching JSON fields on s.output. The exit status is a failure
 * when any hint appears or the bus is lost.
 */
#include "CliHealth.h"

#include "CliSession.h"

#include "link/BusHints.h"
#include "link/BusMonitor.h"
#include "link/Clock.h"
#include "sensor/SensorRecord.h"

#include <QJsonArray>
#include <QJsonObject>

namespace dunmere::cli {

namespace {

// Without --seconds polling lasts 10 seconds, and --seconds accepts at most 24 * 3600 = 86400.
constexpr int DefaultSeconds = 10;
constexpr int MostSeconds = 24 * 3600;
// A text parameter every sensor answers: the firmware text.
constexpr int PolledParameter = 50;

// One JSON object per address. The counters are widened to qint64 for QJsonValue, and round-trip
// times are reported as count, min, median and max.
QJsonObject counterObject(int address, const AddressCounters& c)
{
    const RoundTrips& r = c.roundTrips;
    return QJsonObject{{QStringLiteral("address"), address},
                       {QStringLiteral("exchanges"), qint64(c.exchanges)},
                       {QStringLiteral("answeredFirstTime"), qint64(c.answeredFirstTime)},
                       {QStringLiteral("retries"), qint64(c.retries)},
                       {QStringLiteral("timeouts"), qint64(c.timeouts)},
                       {QStringLiteral("checksumFailures"), qint64(c.checksumFailures)},
                       {QStringLiteral("malformedFrames"), qint64(c.malformedFrames)},
                       {QStringLiteral("otherAddressReplies"), qint64(c.otherAddressReplies)},
                       {QStringLiteral("lateReplies"), qint64(c.lateReplies)},
                       {QStringLiteral("noiseBytes"), qint64(c.noiseBytes)},
                       {QStringLiteral("roundTripMs"), QJsonObject{{QStringLiteral("count"), qint64(r.count())},
                                                                   {QStringLiteral("min"), r.min()},
                                                                   {QStringLiteral("median"), r.median()},
                                                                   {QStringLiteral("max"), r.max()}}}};
}

// Stable JSON names for the hint kinds; a value outside the switch yields an empty string.
QString hintKindName(BusHint::Kind kind)
{
    switch (kind) {
    case BusHint::Kind::DamageEverywhere: return QStringLiteral("damageEverywhere");
    case BusHint::Kind::DamageAt: return QStringLiteral("damageAt");
    case BusHint::Kind::NoReplyEverywhere: return QStringLiteral("noReplyEverywhere");
    case BusHint::Kind::NoReplyAt: return QStringLiteral("noReplyAt");
    case BusHint::Kind::OtherAddress: return QStringLiteral("otherAddress");
    case BusHint::Kind::OtherMaster: return QStringLiteral("otherMaster");
    case BusHint::Kind::NoiseEverywhere: return QStringLiteral("noiseEverywhere");
    case BusHint::Kind::NoiseAt: return QStringLiteral("noiseAt");
    case BusHint::Kind::LateAt: return QStringLiteral("lateAt");
    }
    return {};
}

// The addresses given, or those the search found.
QList<int> addressesToPoll(Session& s, const QStringList& given)
{
    // Duplicates are dropped and first-seen order is kept: "3 5 3" becomes [3, 5].
    QList<int> addresses;
    for (const QString& a : given) {
        const int address = parseAddress(a);
        if (!addresses.contains(address))
            addresses.append(address);
    }
    if (!addresses.isEmpty())
        return addresses;
    (void)s.search();
    for (int a = FirstBusAddress; a <= LastBusAddress; ++a) {
        if (s.model.SensorTable[a].FoundAddress != 0)
            addresses.append(a);
    }
    return addresses;
}

void poll(Session& s, const QList<int>& addresses, int seconds)
{
    auto& clock = Clock::current();
    const qint64 start = clock.nowMs();
    const qint64 end = start + qint64(seconds) * 1000;
    // The addresses are read in turn, round after round. Time and bus loss are checked after every
    // read as well as at each round, so a long list cannot overrun the end by a whole round.
    while (clock.nowMs() < end && !s.bus.lost()) {
        for (int a : addresses) {
            // The elapsed time is shown in whole seconds: 2500 ms shows as 2.
            s.output.progress().show(QStringLiteral("Polling the bus: %1 s of %2").arg((clock.nowMs() - start) / 1000).arg(seconds));
            (void)s.link.ReadParameter(a, PolledParameter);
            if (clock.nowMs() >= end || s.bus.lost())
                break;
        }
    }
    // The progress line is removed before print writes its results.
    s.output.progress().clear();
}

void print(Session& s, const QList<int>& polled, int seconds)
{
    const BusCounters& counters = s.link.monitor().counters();
    s.output.set(QStringLiteral("seconds"), seconds);
    // Starts an empty array that the loop below appends to.
    s.output.set(QStringLiteral("addresses"), QJsonArray());
    s.output.line(CounterCaptions(s.texts).join(QLatin1Char('\t')));
    for (int a = 0; a < BusCounters::Addresses; ++a) {
        const AddressCounters& c = counters.address[size_t(a)];
        // Rows cover the polled addresses plus any other address where a counter is non-zero, such
        // as one that sent replies unasked.
        if (!polled.contains(a) && !c.any())
            continue;
        s.output.line(CounterValues(a, c).join(QLatin1Char('\t')));
        s.output.append(QStringLiteral("addresses"), counterObject(a, c));
    }
    // Bus-wide totals that belong to no single address.
    s.output.line(QStringLiteral("%1: %2\t%3: %4")
                      .arg(s.texts.text(QStringLiteral("LangBusUnasked")))
                      .arg(counters.unaskedBytes)
                      .arg(s.texts.text(QStringLiteral("LangBusOtherMasterCommands")))
                      .arg(counters.otherMasterCommands));
    s.output.set(QStringLiteral("bus"), QJsonObject{{QStringLiteral("unaskedBytes"), qint64(counters.unaskedBytes)},
                                                    {QStringLiteral("otherMasterCommands"), qint64(counters.otherMasterCommands)}});
    const QList<BusHint> hints = BusHints(counters, s.texts);
    s.output.set(QStringLiteral("hints"), QJsonArray());
    s.output.line(s.texts.text(QStringLiteral("LangBusHints")) + QLatin1Char(':'));
    // Under the heading, a single line states that there are no hints.
    if (hints.isEmpty())
        s.output.line(s.texts.text(QStringLiteral("LangBusNoHints")));
    for (const BusHint& h : hints) {
        s.output.line(h.text);
        s.output.append(QStringLiteral("hints"), QJsonObject{{QStringLiteral("kind"), hintKindName(h.kind)},
                                                             {QStringLiteral("address"), h.address},
                                                             {QStringLiteral("text"), h.text}});
    }
}

}  // namespace

int RunHealth(Session& s, const QStringList& args)
{
    int seconds = DefaultSeconds;
    QStringList given;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--seconds")) {
            if (i + 1 >= args.size())
                throw UsageError(QStringLiteral("--seconds needs a number"));
            // parseInt enforces the range 1 to MostSeconds.
            seconds = parseInt(args[++i], 1, MostSeconds, QStringLiteral("--seconds"));
        } else {
            given << args[i];
            (void)parseAddress(args[i]);
        }
    }
    int status = ExitOk;
    // On failure, open leaves the exit status in status.
    if (!s.open(status))
        return status;
    const QList<int> addresses = addressesToPoll(s, given);
    if (addresses.isEmpty()) {
        s.output.error(QStringLiteral("no sensor found to poll"));
        return ExitFailure;
    }
    // The search's probes of empty addresses time out by design: only the polling counts.
    s.link.monitor().reset();
    poll(s, addresses, seconds);
    print(s, addresses, seconds);
    // The hints are computed again from the same counters that print reported.
    const bool faultShown = !BusHints(s.link.monitor().counters(), s.texts).isEmpty();
    return faultShown || s.bus.lost() ? ExitFailure : ExitOk;
}

}  // namespace dunmere::cli
