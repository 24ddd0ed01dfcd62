// Discovery and the hardware-address reset over real UDP sockets on loopback: the PC's
// addresses and the broadcast hosts are injected, the adapters are the simulator's (or
// scripted ones), time is virtual. Nothing here leaves 127.0.0.0/8.

#include "LoopbackNetwork.h"

#include "ethernet/AdapterDatagrams.h"
#include "ethernet/AdapterDiscovery.h"
#include "ethernet/AdapterSocket.h"
#include "ethernet/EthernetFunctions.h"
#include "link/Clock.h"
#include "sim/AdapterConfigServer.h"

#include "../support/VirtualClockFixture.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace dunmere;
using namespace dunmere::test;

namespace {

// Every LoopbackNetwork here is given this as the PC's address, so each found adapter's
// strLocalIPAddress must come back as it.
const QString PcAddress = QStringLiteral("127.0.0.1");

// Builds a simulator on the adapter protocol port at the given address, reporting the given TCP
// port. A failed bind only warns, so the test's own checks then fail where nothing answers. The
// 3000 ms apply delay is what the reset test advances past.
std::unique_ptr<sim::AdapterConfigServer> simulatedAdapter(const QString& address, quint16 tcpPort = 10001)
{
    auto adapter = std::make_unique<sim::AdapterConfigServer>();
    sim::AdapterSettings settings;
    settings.tcpPort = tcpPort;
    adapter->setSettings(settings);
    adapter->setApplyDelayMs(3000);
    QString error;
    if (!adapter->bind(QHostAddress(address), AdapterProtocolPort, error))
        qWarning("%s", qPrintable(error));
    return adapter;
}

// Records the search's report calls in the order they come, so a test can compare the whole
// sequence. Setting cancel makes cancelRequested return true from then on.
class Watcher final : public DiscoveryReport {
public:
    void searchStarted() override { events << QStringLiteral("started"); }
    void checkingAddress(const QString& line) override { events << line; }
    bool cancelRequested() const override { return cancel; }
    void searchEnded() override { events << QStringLiteral("ended"); }
    QStringList events;
    bool cancel = false;
};

}  // namespace

class TestAdapterDiscovery : public QObject {
    Q_OBJECT
private slots:
    // Each test gets a fresh virtual clock, no database file, an empty list, no recorded messages,
    // a fresh Watcher, and a new AdapterDiscovery wired to all of them. So nothing carries over
    // from one test to the next.
    void init()
    {
        clock_ = std::make_unique<VirtualClockScope>();
        QVERIFY(dir_.isValid());
        db_ = dir_.filePath(QStringLiteral("EthernetDB.mdb"));
        QFile::remove(db_);
        list_.Clear();
        messages_.shown.clear();
        watcher_ = Watcher{};
        discovery_ = std::make_unique<AdapterDiscovery>(socket_, list_, db_);
        discovery_->setReport(&watcher_);
        discovery_->setMessages(&messages_, &texts_);
    }
    // The discovery is dropped before the clock scope, the reverse of the order in which init made
    // them.
    void cleanup() { discovery_.reset(); clock_.reset(); }

    // Two simulators with different TCP ports are each reached as their own broadcast target. The
    // entries are numbered 1 and 2 and keyed "address:port", and the database that is written
    // reloads with both.
    void twoAdaptersOnOneAddressAreNumberedInTurn()
    {
        const auto a = simulatedAdapter(QStringLiteral("127.0.19.2"), 10001);
        const auto b = simulatedAdapter(QStringLiteral("127.0.19.3"), 4001);
        LoopbackNetwork net({PcAddress}, {QStringLiteral("127.0.19.2"), QStringLiteral("127.0.19.3")});
        const SearchOutcome outcome = discovery_->SearchAdapters();
        QCOMPARE(outcome.added, 2);
        QVERIFY(outcome.saved);
        QCOMPARE(list_.Count(), 2);
        const EthernetAdapter* first = list_.Item(1);
        QCOMPARE(first->Key, QStringLiteral("127.0.19.2:10001"));
        QCOMPARE(first->iAdapterNumber, qint16(1));
        QVERIFY(first->bAutomaticallyFound);
        QCOMPARE(first->strIPAddress, QStringLiteral("127.0.19.2"));
        QCOMPARE(first->strHostname, QStringLiteral("127.0.19.2"));
        QCOMPARE(first->strLocalIPAddress, PcAddress);
        QCOMPARE(list_.Item(2)->Key, QStringLiteral("127.0.19.3:4001"));
        QCOMPARE(list_.Item(2)->iAdapterNumber, qint16(2));
        // There is one "Checking" line for each local address, and only one is given here.
        QCOMPARE(watcher_.events, (QStringList{"started", "Checking IP Address 127.0.0.1", "ended"}));
        QVERIFY(messages_.shown.isEmpty());
        EthernetAdapters stored;
        QVERIFY(stored.LoadFromDB(db_));
        QCOMPARE(stored.Count(), 2);
    }

    // An entry entered earlier for the first adapter keeps its own flag. The search adds one
    // entry, still reports two found, and the newcomer takes number 2 after it.
    void aKnownAdapterStaysAsItIsButStillCounts()
    {
        const auto a = simulatedAdapter(QStringLiteral("127.0.19.2"), 10001);
        const auto b = simulatedAdapter(QStringLiteral("127.0.19.3"), 4001);
        list_.Add(false, -1, 10001, QStringLiteral("127.0.19.2"), QStringLiteral("127.0.19.2"), QStringLiteral("0.0.0.0"),
                  QStringLiteral("127.0.19.2:10001"));
        LoopbackNetwork net({PcAddress}, {QStringLiteral("127.0.19.2"), QStringLiteral("127.0.19.3")});
        const SearchOutcome outcome = discovery_->SearchAdapters();
        QCOMPARE(outcome.added, 1);
        QCOMPARE(outcome.found, 2);
        QCOMPARE(list_.Count(), 2);
        QVERIFY(!list_.Item(1)->bAutomaticallyFound);
        QCOMPARE(list_.Item(2)->iAdapterNumber, qint16(2));
    }

    void otherAndShortRepliesArePassedOver()
    {
        // Bytes 24 and 25 hold the port, low byte first: 0x11 + 0x27 × 256 = 10001, the port that
        // appears in the key.
        QByteArray record = typed(0xF9, 124);
        record[24] = 0x11, record[25] = 0x27;
        // A hardware-address reply, a 10-byte record, then a whole record.
        ScriptedAdapter scripted(QStringLiteral("127.0.19.4"), {typed(0xF7, 30), record.left(10), record});
        QVERIFY(scripted.bound());
        LoopbackNetwork net({PcAddress}, {QStringLiteral("127.0.19.4")});
        // Only the whole record adds an entry. The reply of another type and the 10-byte cut are
        // passed over.
        QCOMPARE(discovery_->SearchAdapters().added, 1);
        QCOMPARE(list_.Item(1)->Key, QStringLiteral("127.0.19.4:10001"));
        QCOMPARE(list_.Item(1)->iAdapterNumber, qint16(1));
        // The first datagram the discovery sends is an 18-byte query of type 0xF8.
        QCOMPARE(scripted.received.first(), typed(0xF8, 18));
    }

    // With two local addresses and no answer, the virtual clock moves by exactly 2 × 3 ×
    // ReplyWaitMs. The mute adapter collects 8 queries, four for each address.
    void silenceAsksFourTimesOnEveryAddress()
    {
        ScriptedAdapter mute(QStringLiteral("127.0.19.5"));
        LoopbackNetwork net({PcAddress, QStringLiteral("127.0.0.2")}, {QStringLiteral("127.0.19.5")});
        const qint64 start = Clock::current().nowMs();
        const SearchOutcome outcome = discovery_->SearchAdapters();
        QCOMPARE(outcome.added, 0);
        QVERIFY(outcome.saved);
        QCOMPARE(Clock::current().nowMs() - start, 2 * 3 * AdapterDiscovery::ReplyWaitMs);
        // QTRY is used because datagrams reach the scripted socket only while the event loop runs.
        QTRY_COMPARE_WITH_TIMEOUT(mute.received.size(), 8, 1000);
        QCOMPARE(watcher_.events, (QStringList{"started", "Checking IP Address 127.0.0.1",
                                               "Checking IP Address 127.0.0.2", "ended"}));
        QCOMPARE(messages_.shown, QStringList{"LangNoEAFound"});
        // A search that found nothing still writes the database file.
        QVERIFY(QFile::exists(db_));
    }

    // Nothing answered: said so even when the list holds adapters from before.
    void silenceIsToldWithAdaptersInTheList()
    {
        ScriptedAdapter mute(QStringLiteral("127.0.19.8"));
        list_.Add(false, -1, 1, QStringLiteral("127.0.19.90"), QStringLiteral("127.0.19.90"), QStringLiteral("0.0.0.0"),
                  QStringLiteral("127.0.19.90:1"));
        LoopbackNetwork net({PcAddress}, {QStringLiteral("127.0.19.8")});
        const SearchOutcome outcome = discovery_->SearchAdapters();
        // Found counts only the answers to this search; the entry already in the list does not
        // count.
        QCOMPARE(outcome.found, 0);
        QCOMPARE(messages_.shown, QStringList{"LangNoEAFound"});
    }

    void cancelInTheFirstWaitAddsNothingAndStillSaves()
    {
        const auto late = simulatedAdapter(QStringLiteral("127.0.19.6"));
        list_.Add(false, -1, 1, QStringLiteral("127.0.19.90"), QStringLiteral("127.0.19.90"), QStringLiteral("0.0.0.0"),
                  QStringLiteral("127.0.19.90:1"));
        // Nothing answers at the address searched first; the user cancels after a second.
        LoopbackNetwork net({PcAddress, QStringLiteral("127.0.0.2")}, {QStringLiteral("127.0.19.7")});
        auto& clock = Clock::current();
        const qint64 start = clock.nowMs();
        clock.schedule(start + 1000, [this] { watcher_.cancel = true; });
        const SearchOutcome outcome = discovery_->SearchAdapters();
        QVERIFY(outcome.cancelled);
        QCOMPARE(outcome.added, 0);
        QCOMPARE(clock.nowMs() - start, 1000);
        QCOMPARE(watcher_.events.last(), QStringLiteral("ended"));
        QVERIFY(!watcher_.events.contains(QStringLiteral("Checking IP Address 127.0.0.2")));
        QVERIFY(outcome.saved);
        EthernetAdapters stored;
        QVERIFY(stored.LoadFromDB(db_));
        QCOMPARE(stored.Count(), 1);
    }

    void aLocalAddressThatCannotBeBoundEndsTheSearchUnsaved()
    {
        // A local address text that cannot be bound fails the search. Nothing is saved, no file
        // exists, one error message is shown, and the report still closes with "ended".
        LoopbackNetwork net({QStringLiteral("not an address")}, {QStringLiteral("127.0.19.7")});
        const SearchOutcome outcome = discovery_->SearchAdapters();
        QVERIFY(outcome.failed);
        QVERIFY(!outcome.saved);
        QVERIFY(!QFile::exists(db_));
        QCOMPARE(messages_.shown, QStringList{"LangEASearchError"});
        QCOMPARE(watcher_.events.last(), QStringLiteral("ended"));
    }

    // The second simulator gets its own hardware address. The reply is written as hex bytes
    // without leading zeros, so 0x00 shows as "0" and 0x01 as "1". An address that nothing answers
    // gives an empty text.
    void hardwareAddressOfOneAdapter()
    {
        const auto a = simulatedAdapter(QStringLiteral("127.0.19.2"));
        const auto b = simulatedAdapter(QStringLiteral("127.0.19.3"));
        sim::AdapterSettings other = b->settings();
        other.hardwareAddress = {0x00, 0x20, 0x4A, 0x01, 0x02, 0xAB};
        b->setSettings(other);
        LoopbackNetwork net({PcAddress}, {QStringLiteral("127.0.19.2"), QStringLiteral("127.0.19.3")});
        QCOMPARE(discovery_->QueryAdapterMac(QStringLiteral("127.0.19.3")).mac, QStringLiteral("0:20:4A:1:2:AB"));
        QCOMPARE(discovery_->QueryAdapterMac(QStringLiteral("127.0.19.2")).mac, QStringLiteral("0:20:4A:6E:C:D"));
        QCOMPARE(discovery_->QueryAdapterMac(QStringLiteral("127.0.19.9")).mac, QString());
    }

    // A reset naming a hardware address that no adapter has still returns true, and text that is
    // no hardware address returns false. After advancing 3100 ms, past the 3000 ms apply delay,
    // exactly one settingsApplied has come, and the adapter is on automatic.
    void resetReachesTheAdapterWithThatHardwareAddress()
    {
        const auto a = simulatedAdapter(QStringLiteral("127.0.19.2"));
        QSignalSpy applied(a.get(), &sim::AdapterConfigServer::settingsApplied);
        LoopbackNetwork net({PcAddress}, {QStringLiteral("127.0.19.2")});
        QVERIFY(discovery_->ResetAdapterAddress(QStringLiteral("0:20:4A:6E:C:E")));
        QVERIFY(!discovery_->ResetAdapterAddress(QStringLiteral("nonsense")));
        QVERIFY(discovery_->ResetAdapterAddress(QStringLiteral("0:20:4A:6E:C:D")));
        static_cast<VirtualClock&>(Clock::current()).advance(3100);
        QCOMPARE(applied.count(), 1);
        QVERIFY(a->settings().automatic);
    }

private:
    // Members are destroyed in reverse order. So discovery_, declared last, goes before socket_,
    // list_ and the others it was given in init.
    std::unique_ptr<VirtualClockScope> clock_;
    QTemporaryDir dir_;
    QString db_;
    AdapterSocket socket_;
    EthernetAdapters list_;
    RecordedMessages messages_;
    KeyTexts texts_;
    Watcher watcher_;
    std::unique_ptr<AdapterDiscovery> discovery_;
};

QTEST_GUILESS_MAIN(TestAdapterDiscovery)
#include "tst_adapterdiscovery.moc"
