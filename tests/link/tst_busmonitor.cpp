// What the link counts and tells of the wire, over a scripted transport on the virtual clock:
// each way a reply can go wrong counted once, at the address it belongs to, and told as a frame
// with its mark; retries, round trips, late replies and traffic nobody asked for; counting off.

#include "ScriptedTransport.h"
#include "VirtualClockFixture.h"
#include "link/Frame.h"
#include "link/BusMonitor.h"
#include "link/Link.h"

#include <QTest>

using namespace dunmere;
using dunmere::test::ScriptedTransport;

namespace {

// Every scripted reply in this file is encoded with frame code 2, so only the address and the text
// vary from case to case.
QByteArray reply(int address, const QByteArray& text) { return frame::encodeReply(address, 2, text); }

// The counters that are not zero, as "3:exchanges=1 bus:otherMaster=1".
QString summary(const BusCounters& counters)
{
    QStringList parts;
    // Address slots are walked from 0 upward and the bus-wide counters are added last. Expected
    // strings therefore list lower addresses first, e.g. "3:... 4:... bus:...".
    for (int a = 0; a < BusCounters::Addresses; ++a) {
        const AddressCounters& c = counters.address[size_t(a)];
        // The order of this table fixes the order within one address. For example, "3:exchanges=1"
        // always comes before "3:firstTime=1" and before "3:noise=3".
        const std::pair<const char*, quint64> fields[] = {
            {"exchanges", c.exchanges},   {"firstTime", c.answeredFirstTime}, {"retries", c.retries},
            {"timeouts", c.timeouts},     {"checksum", c.checksumFailures},   {"malformed", c.malformedFrames},
            {"otherAddress", c.otherAddressReplies}, {"late", c.lateReplies}, {"noise", c.noiseBytes}};
        for (const auto& [name, value] : fields) {
            // Zero counters are left out, so expected strings name only what an exchange changed.
            // A set of counters that are all zero gives an empty string, which the reset and
            // counting-off tests compare against QString().
            if (value)
                parts << QStringLiteral("%1:%2=%3").arg(a).arg(QLatin1String(name)).arg(value);
        }
    }
    if (counters.unaskedBytes)
        parts << QStringLiteral("bus:unasked=%1").arg(counters.unaskedBytes);
    if (counters.otherMasterCommands)
        parts << QStringLiteral("bus:otherMaster=%1").arg(counters.otherMasterCommands);
    return parts.join(QLatin1Char(' '));
}

QString markName(BusFrame::Mark mark)
{
    // The array is indexed by the mark's integer value, so its entries must stay in the order in
    // which BusFrame::Mark declares its nine marks.
    static const char* const names[] = {"ok", "retry", "noReply", "checksum", "malformed", "otherAddress", "late", "otherMaster", "noise"};
    return QLatin1String(names[int(mark)]);
}

// Connects a Link to a scripted transport and records each frame the monitor reports, both as a
// short text and as the bytes it carried.
struct Fixture {
    Fixture()
    {
        link.setTransport(&transport);
        // Each frame becomes one entry such as ">3:ok" for an outgoing command or "<3:noReply" for
        // what came back. The link is the context object, so the lambda is disconnected when the
        // link is destroyed.
        QObject::connect(&link.monitor(), &BusMonitor::frameSeen, &link, [this](const BusFrame& f) {
            told << QStringLiteral("%1%2:%3").arg(f.outgoing ? QStringLiteral(">") : QStringLiteral("<")).arg(f.address).arg(markName(f.mark));
            // Bytes of every reported frame are appended in order. A test can then check that each
            // byte on the wire was reported exactly once.
            bytesTold += f.bytes;
        });
    }
    // Sends "A1" with frame code 1 and then receives once. The received address and frame code are
    // thrown away, and only the text is returned.
    QString exchange(int address, qint64 timeoutMs = 1500)
    {
        link.Net_Send(address, 1, QStringLiteral("A1"));
        int a = 0, fc = 0;
        QString text;
        link.Net_Receive(int(timeoutMs), a, fc, text);
        return text;
    }
    QString counted() const { return summary(link.monitor().counters()); }

    // Members are built in declaration order, so the virtual clock exists before the transport and
    // the link and outlives both.
    test::VirtualClockScope time;
    ScriptedTransport transport;
    Link link;
    QStringList told;
    QByteArray bytesTold;
};

}  // namespace

class TestBusMonitor : public QObject {
    Q_OBJECT

private slots:
    // Each row is one command followed by one scripted burst of bytes. The row gives the counters
    // expected afterwards and the frames reported, in order.
    void oneReceive_data()
    {
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<QString>("counted");
        QTest::addColumn<QString>("told");
        // This good reply to address 3 is used alone, cut short, and after leading junk.
        const QByteArray good = reply(3, "!");
        QTest::newRow("good reply") << good << "3:exchanges=1 3:firstTime=1" << ">3:ok <3:ok";
        // An empty burst scripts silence, which is counted as a time-out and reported as noReply.
        QTest::newRow("silence") << QByteArray() << "3:exchanges=1 3:timeouts=1" << ">3:ok <3:noReply";
        QTest::newRow("wrong checksum") << QByteArray("\x02" "c@B!\x03" "EE") << "3:exchanges=1 3:checksum=1"
                                        << ">3:ok <3:checksum";
        // The rest after the second STX belongs to the broken frame: no noise, no time-out.
        QTest::newRow("second STX") << QByteArray("\x02" "c@\x02" "c@B!\x03" "EA") << "3:exchanges=1 3:malformed=1"
                                    << ">3:ok <3:malformed";
        // Counted as a malformed frame rather than a checksum failure.
        QTest::newRow("too short to be a frame") << QByteArray("\x02\x03@@") << "3:exchanges=1 3:malformed=1"
                                                 << ">3:ok <3:malformed";
        // Only the first four bytes of the good reply arrive. This is counted as a malformed
        // frame, not as a time-out.
        QTest::newRow("cut short") << good.left(4) << "3:exchanges=1 3:malformed=1" << ">3:ok <3:malformed";
        // No command is out only in the unasked case. Here the three stray bytes are counted at
        // the asked address 3.
        QTest::newRow("noise before the reply") << QByteArray("\x55\xAA\x00", 3) + good
                                                << "3:exchanges=1 3:firstTime=1 3:noise=3" << ">3:ok <3:noise <3:ok";
        // Another master's command is counted bus-wide, not at address 3, and the good reply after
        // it still counts as a first-time answer.
        QTest::newRow("another master's command first")
            << QByteArray("\x02" "C@AR64\x03" "AB") + good << "3:exchanges=1 3:firstTime=1 bus:otherMaster=1"
            << ">3:ok <3:otherMaster <3:ok";
        // The stray reply is counted at the asked address 3 but reported with its own address 4.
        QTest::newRow("an address not asked answers first")
            << reply(4, "12.5") + good << "3:exchanges=1 3:firstTime=1 3:otherAddress=1" << ">3:ok <4:otherAddress <3:ok";
    }
    void oneReceive()
    {
        QFETCH(QByteArray, wire);
        QFETCH(QString, counted);
        QFETCH(QString, told);
        Fixture f;
        // The whole burst is scripted to arrive 5 ms after the command.
        f.transport.queueReply(wire, 5);
        f.exchange(3);
        QCOMPARE(f.counted(), counted);
        QCOMPARE(f.told.join(QLatin1Char(' ')), told);
        // Every byte heard is told once, in one frame or another.
        QCOMPARE(f.bytesTold, f.transport.sent.first() + wire);
    }

    void retriesAreCountedOnceAnExchange()
    {
        Fixture f;
        f.transport.queueReply(QByteArray());
        f.transport.queueReply(QByteArray("\x02" "b@B!\x03" "EE"));
        f.transport.queueReply(reply(2, "0.5"));
        QCOMPARE(f.link.ReadParameter(2, 12), QStringLiteral("0.5"));
        // Both resends count as retries within one exchange. firstTime stays zero because the
        // answer came on the third try.
        QCOMPARE(f.counted(), QStringLiteral("2:exchanges=1 2:retries=2 2:timeouts=1 2:checksum=1"));
        QCOMPARE(f.told.join(QLatin1Char(' ')), QStringLiteral(">2:ok <2:noReply >2:retry <2:checksum >2:retry <2:ok"));
        // The same command again after an answer is a new exchange, answered first time.
        f.transport.queueReply(reply(2, "0.5"));
        // No retry is needed this time, so exchanges rises to 2, firstTime to 1, and the earlier
        // counts stay.
        f.link.ReadParameter(2, 12);
        QCOMPARE(f.counted(), QStringLiteral("2:exchanges=2 2:firstTime=1 2:retries=2 2:timeouts=1 2:checksum=1"));
    }

    void roundTripsKeepMinimumMedianAndMaximum()
    {
        Fixture f;
        // Each round trip equals its scripted delay on the virtual clock. Sorted, the delays are
        // 5, 10, 20, 30, 40, so the median is the middle value 20.
        for (const qint64 delay : {40, 5, 30, 20, 10})
            f.transport.queueReply(reply(1, "!"), delay);
        for (int i = 0; i < 5; ++i)
            f.exchange(1);
        // The array is indexed by address, so slot 1 holds the sensor at address 1.
        const RoundTrips& r = f.link.monitor().counters().address[1].roundTrips;
        QCOMPARE(r.count(), quint64(5));
        QCOMPARE(r.min(), qint64(5));
        QCOMPARE(r.median(), qint64(20));
        QCOMPARE(r.max(), qint64(40));
    }

    // The median is of the latest ones only: memory stays bounded however long the session.
    void roundTripMedianFollowsTheLatest()
    {
        // After 1000 samples of 100 come Kept samples of 7. The median sees only the latest Kept
        // samples, giving 7, while max still reports 100 from the earlier samples.
        RoundTrips r;
        for (int i = 0; i < 1000; ++i)
            r.add(100);
        for (int i = 0; i < RoundTrips::Kept; ++i)
            r.add(7);
        QCOMPARE(r.median(), qint64(7));
        QCOMPARE(r.min(), qint64(7));
        QCOMPARE(r.max(), qint64(100));
    }

    // A reply after its time-out is the asked address's late reply, whether it is taken in
    // before the next command or heard while another address is asked.
    void lateRepliesAreCountedAtTheirAddress_data()
    {
        QTest::addColumn<qint64>("lateBy");
        // The first exchange times out at 1500 ms, followed by a 200 ms pause. With 100 the reply
        // lands at 1600 ms, inside that pause. With 1520 it lands at 3020 ms, while address 4's
        // receive (begun at 1700 ms) still waits for its own reply, due at 3100 ms.
        QTest::newRow("before the next command") << qint64(100);
        QTest::newRow("during the next receive") << qint64(1520);
    }
    void lateRepliesAreCountedAtTheirAddress()
    {
        QFETCH(qint64, lateBy);
        Fixture f;
        // An empty queued reply makes address 3's exchange time out, so the injected reply can
        // only be a late one.
        f.transport.queueReply(QByteArray());
        f.transport.inject(reply(3, "!"), 1500 + lateBy);
        f.exchange(3);
        f.time.clock.advance(200);
        f.transport.queueReply(reply(4, "?"), 1400);
        f.exchange(4);
        QCOMPARE(f.counted(), QStringLiteral("3:exchanges=1 3:timeouts=1 3:late=1 4:exchanges=1 4:firstTime=1"));
        QVERIFY(f.told.contains(QStringLiteral("<3:late")));
    }

    void bytesWithNoCommandOutAreCountedForTheBus()
    {
        Fixture f;
        // These bytes arrive at 10 and 20 ms, before any command has gone out.
        f.transport.inject(QByteArray("\x55\xAA\x7E", 3), 10);
        f.transport.inject(QByteArray("\x02" "C@AR64\x03" "AB"), 20);
        f.time.clock.advance(100);
        f.transport.queueReply(reply(3, "!"));
        f.exchange(3);
        // With no command out, stray bytes are counted for the bus as unasked rather than as noise
        // at an address.
        QCOMPARE(f.counted(), QStringLiteral("3:exchanges=1 3:firstTime=1 bus:unasked=3 bus:otherMaster=1"));
        // Noise with no command out is reported with address -1.
        QCOMPARE(f.told.mid(0, 2), (QStringList{QStringLiteral("<-1:noise"), QStringLiteral("<3:otherMaster")}));
        // After reset, every counter is zero, so the summary is empty.
        f.link.monitor().reset();
        QCOMPARE(f.counted(), QString());
    }

    void countingOffCountsAndTellsNothing()
    {
        Fixture f;
        // The link still works while counting is off. The reply text comes back despite the
        // leading stray byte, and the second exchange, with nothing queued, simply times out.
        f.link.monitor().setCounting(false);
        f.transport.queueReply(QByteArray("\x55") + reply(3, "!"));
        QCOMPARE(f.exchange(3), QStringLiteral("!"));
        f.exchange(3);
        QCOMPARE(f.counted(), QString());
        QVERIFY(f.told.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestBusMonitor)
#include "tst_busmonitor.moc"
