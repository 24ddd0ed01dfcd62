// Each fault the simulated bus can put on the line, polled through the program's own link over
// the simulated serial line on the virtual clock: the bus counters count exactly what the
// simulator injected, at the address it was injected at, and the hint for that fault shows.

#include "SimBench.h"
#include "link/BusHints.h"
#include "link/BusMonitor.h"
#include "sim/SimConsole.h"

#include <QtTest>
#include <map>

using namespace dunmere;
using namespace dunmere::sim;

namespace {

class KeyTexts : public TextSource {
public:
    QString text(const QString& key) const override { return key + QStringLiteral(" %1"); }
};

constexpr int Rounds = 12;
const int Addresses[] = {1, 2, 5};

struct Bench : test::SimBench {
    Bench() : SimBench(Transport::Kind::Serial)
    {
        QObject::connect(&bus, &SimBus::frameHandled, &bus, [this](const QByteArray&, const std::optional<QByteArray>& answer) {
            if (answer)
                ++replies[bus.received().back().address];
        });
        QObject::connect(&bus, &SimBus::unsolicited, &bus, [this] { ++otherMasterFrames; });
    }

    // Every address once a round, each round a little after another master's turn on the
    // line, so that its commands come whole between the exchanges.
    void poll()
    {
        const qint64 start = clock.clock.nowMs();
        for (int round = 1; round <= Rounds; ++round) {
            const qint64 slot = start + round * SimBus::ChatterIntervalMs + 100;
            if (slot > clock.clock.nowMs())
                clock.clock.advance(slot - clock.clock.nowMs());
            for (int a : Addresses)
                (void)link.ReadParameter(a, 50);
        }
        // Whatever is still on its way comes in before one last exchange with faults off.
        bus.setBusFaults({});
        for (int a : Addresses)
            bus.setSensorFaults(a, {});
        clock.clock.advance(5000);
        (void)link.ReadParameter(2, 51);
    }

    const AddressCounters& at(int address) const { return link.monitor().counters().address[size_t(address)]; }

    std::map<int, quint64> replies;  // replies each sensor sent, faults and all
    quint64 otherMasterFrames = 0;
};

bool shows(const QList<BusHint>& hints, BusHint::Kind kind, int address)
{
    return std::any_of(hints.cbegin(), hints.cend(), [&](const BusHint& h) { return h.kind == kind && h.address == address; });
}

// The fault-free addresses counted nothing wrong.
void checkClean(const Bench& b, int address)
{
    const AddressCounters& c = b.at(address);
    QVERIFY2(c.exchanges >= Rounds, qPrintable(QString::number(address)));
    QCOMPARE(c.answeredFirstTime, c.exchanges);
    QCOMPARE(c.retries + c.timeouts + c.damagedFrames() + c.otherAddressReplies + c.lateReplies + c.noiseBytes, quint64(0));
}

}  // namespace

class BusHealthFaults : public QObject {
    Q_OBJECT

private slots:
    // A fault on sensor 1 alone: each of its replies is counted as the fault it carried.
    void sensorFaultIsCountedAtItsAddress_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("hint");
        QTest::newRow("wrong checksum") << "checksum" << int(BusHint::Kind::DamageAt);
        QTest::newRow("bit flip") << "flip" << int(BusHint::Kind::DamageAt);
        QTest::newRow("dropped byte") << "drop" << int(BusHint::Kind::DamageAt);
        QTest::newRow("second STX") << "stx" << int(BusHint::Kind::DamageAt);
        QTest::newRow("noise before STX") << "noise" << int(BusHint::Kind::NoiseAt);
        QTest::newRow("late reply") << "late" << int(BusHint::Kind::LateAt);
        QTest::newRow("silence") << "silence" << int(BusHint::Kind::NoReplyAt);
    }
    void sensorFaultIsCountedAtItsAddress()
    {
        QFETCH(QString, fault);
        QFETCH(int, hint);
        Bench b;
        QString error;
        QVERIFY2(applyFaultSpec(b.bus, QStringLiteral("1:") + fault, error), qPrintable(error));
        b.poll();
        const AddressCounters& c = b.at(1);
        const quint64 sent = b.replies[1];
        QCOMPARE(c.exchanges, quint64(Rounds));
        if (fault == u"checksum" || fault == u"flip" || fault == u"drop") {
            QCOMPARE(c.checksumFailures, sent);
            QCOMPARE(c.retries, 2 * sent / 3);
        } else if (fault == u"stx") {
            QCOMPARE(c.malformedFrames, sent);
        } else if (fault == u"noise") {
            QCOMPARE(c.noiseBytes, 5 * sent);
            QCOMPARE(c.answeredFirstTime, sent);
        } else if (fault == u"late") {
            // Each late reply was either taken by a retry of the same command or passed over.
            // The simulated line holds the others' replies back behind the late ones, so they
            // come late too: the same holds at every address.
            QVERIFY(c.lateReplies > 0);
            for (int a : Addresses)
                QCOMPARE(b.at(a).lateReplies + b.at(a).roundTrips.count(), b.replies[a]);
        } else if (fault == u"silence") {
            // Each reply the sensor made was lost on the line.
            QCOMPARE(c.timeouts, sent);
            QCOMPARE(c.timeouts, 3 * c.exchanges);
        }
        if (fault != u"late" && fault != u"silence")
            QCOMPARE(c.timeouts, quint64(0));
        const QList<BusHint> hints = BusHints(b.link.monitor().counters(), KeyTexts());
        QVERIFY(shows(hints, BusHint::Kind(hint), 1));
        if (fault == u"late")
            return;
        checkClean(b, 2);
        checkClean(b, 5);
        QCOMPARE(hints.size(), 1);
    }

    void lineFaultIsCountedEverywhere_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("hint");
        QTest::newRow("wrong checksum") << "checksum" << int(BusHint::Kind::DamageEverywhere);
        QTest::newRow("noise") << "noise" << int(BusHint::Kind::NoiseEverywhere);
        QTest::newRow("second master") << "master" << int(BusHint::Kind::OtherMaster);
    }
    void lineFaultIsCountedEverywhere()
    {
        QFETCH(QString, fault);
        QFETCH(int, hint);
        Bench b;
        QString error;
        QVERIFY2(applyFaultSpec(b.bus, fault, error), qPrintable(error));
        b.poll();
        for (int a : Addresses) {
            const AddressCounters& c = b.at(a);
            if (fault == u"checksum")
                QCOMPARE(c.checksumFailures, b.replies[a] - (a == 2 ? 1 : 0));  // the last read had no fault
            else if (fault == u"noise")
                QCOMPARE(c.noiseBytes, 5 * (b.replies[a] - (a == 2 ? 1 : 0)));
            else
                checkClean(b, a);
        }
        QCOMPARE(b.link.monitor().counters().otherMasterCommands, b.otherMasterFrames);
        QCOMPARE(b.link.monitor().counters().unaskedBytes, quint64(0));
        const QList<BusHint> hints = BusHints(b.link.monitor().counters(), KeyTexts());
        QVERIFY(shows(hints, BusHint::Kind(hint), 0));
        QCOMPARE(hints.size(), 1);
    }

    // Two sensors at one address garble each other's replies: damage at that address only.
    void twoSensorsAtOneAddress()
    {
        Bench b;
        SensorSetup twin = demoSensors().at(1);
        twin.identity = "Q7705999";
        twin.firmwareText = "QX0077 v2.31";
        QVERIFY(b.bus.addSensor(twin));
        b.poll();
        QVERIFY(b.at(2).damagedFrames() > 0);
        checkClean(b, 1);
        checkClean(b, 5);
        QVERIFY(shows(BusHints(b.link.monitor().counters(), KeyTexts()), BusHint::Kind::DamageAt, 2));
    }
};

QTEST_GUILESS_MAIN(BusHealthFaults)
#include "tst_BusHealthFaults.moc"
