// From the bus counters to the hints: which figures point at which fault, and where a few
// stray failures point at none. And the traffic's frame in words, as the Bus window, the saved
// traffic and --trace show it.

#include "link/BusHints.h"
#include "link/FrameLine.h"

#include <QDateTime>
#include <functional>
#include <QTest>

using namespace dunmere;

namespace {

// Tests how per-address bus counters become hints and how a frame becomes one line of text. For
// hintsFromCounters, healthyBus builds a baseline, the row's Change edits it, BusHints reads the
// result, and kinds reduces the hints to "Kind@address" strings for comparison. frameInWords
// builds a BusFrame at a fixed clock time and compares frameLine's output with the expected line.
// KeyTexts turns every key into "key(%1)", so the expected strings show which language key was
// used and whether the "%1" was filled in.
class KeyTexts : public TextSource {
public:
    // The arg call turns "%1(%2)" into key + "(%1)". A caller that fills the placeholder gets, for
    // example, "LangBusHintNoReplyAt(3)"; one that does not fill it leaves "(%1)".
    QString text(const QString& key) const override { return QStringLiteral("%1(%2)").arg(key, QStringLiteral("%1")); }
};

// Counters of a bus whose addresses 1-3 were each asked ten times with good answers; the
// fault is added by the row.
BusCounters healthyBus()
{
    // A default BusCounters starts from zero. Everything the rows compare against is set here.
    BusCounters c;
    for (int a = 1; a <= 3; ++a) {
        c.address[size_t(a)].exchanges = 10;
        c.address[size_t(a)].answeredFirstTime = 10;
    }
    // A search asked the other addresses once each and found nobody.
    for (int a = 4; a <= 16; ++a) {
        c.address[size_t(a)].exchanges = 1;
        c.address[size_t(a)].timeouts = 1;
    }
    return c;
}

QString kinds(const QList<BusHint>& hints)
{
    // This list is indexed by int(h.kind), so its order has to follow the values of BusHint's
    // kind.
    static const char* const names[] = {"DamageEverywhere", "DamageAt", "NoReplyEverywhere", "NoReplyAt", "OtherAddress",
                                        "OtherMaster", "NoiseEverywhere", "NoiseAt", "LateAt"};
    QStringList out;
    for (const BusHint& h : hints)
        out << QStringLiteral("%1@%2").arg(QLatin1String(names[int(h.kind)])).arg(h.address);
    return out.join(QLatin1Char(' '));
}

using Change = std::function<void(BusCounters&)>;

// Moves "failures" answers from first-time to retried, and adds them to the chosen failure field.
// For example, answeredFirstTime 10 with 4 failures gives 6, retries 4 and field +4. qMin keeps
// the unsigned count from going below zero.
void retried(AddressCounters& c, quint64 failures, quint64 AddressCounters::*field)
{
    c.retries += failures;
    c.answeredFirstTime -= qMin(c.answeredFirstTime, failures);
    c.*field += failures;
}

}  // namespace

// Needed so that a Change can be a QTest data column.
Q_DECLARE_METATYPE(Change)

class TestBusHints : public QObject {
    Q_OBJECT

private slots:
    void hintsFromCounters_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("hints");
        // Only touches addresses 1-3, the ones in regular use. The probed addresses 4-16 keep
        // their single time-out, so a hint for "every address" can only come from the addresses
        // that were actually in use.
        auto each = [](quint64 AddressCounters::*field, quint64 n) {
            return Change([=](BusCounters& c) {
                for (int a = 1; a <= 3; ++a)
                    retried(c.address[size_t(a)], n, field);
            });
        };
        auto at = [](int address, quint64 AddressCounters::*field, quint64 n) {
            return Change([=](BusCounters& c) { retried(c.address[size_t(address)], n, field); });
        };
        QTest::newRow("healthy bus after a search") << Change([](BusCounters&) {}) << "";
        QTest::newRow("checksum failures at every address")
            << each(&AddressCounters::checksumFailures, 4) << "DamageEverywhere@0";
        QTest::newRow("broken frames at every address") << each(&AddressCounters::malformedFrames, 4) << "DamageEverywhere@0";
        QTest::newRow("checksum failures at one address") << at(2, &AddressCounters::checksumFailures, 4) << "DamageAt@2";
        // One failure in 200 exchanges (199 first-time becomes 198) is expected to give no hint.
        QTest::newRow("one stray checksum failure in many answers") << Change([](BusCounters& c) {
            c.address[2].exchanges = 200;
            c.address[2].answeredFirstTime = 199;
            retried(c.address[2], 1, &AddressCounters::checksumFailures);
        }) << "";
        // A search asked address 7 once: a damaged reply there is a sensor that cannot be heard.
        QTest::newRow("damaged reply to a search's probe") << Change([](BusCounters& c) {
            c.address[7].timeouts = 0;
            c.address[7].checksumFailures = 1;
        }) << "DamageAt@7";
        QTest::newRow("time-outs at one address") << at(3, &AddressCounters::timeouts, 10) << "NoReplyAt@3";
        QTest::newRow("time-outs at every address") << each(&AddressCounters::timeouts, 10) << "NoReplyEverywhere@0";
        QTest::newRow("noise at every address") << each(&AddressCounters::noiseBytes, 5) << "NoiseEverywhere@0";
        QTest::newRow("noise at one address") << at(1, &AddressCounters::noiseBytes, 5) << "NoiseAt@1";
        QTest::newRow("an address not asked answered") << at(2, &AddressCounters::otherAddressReplies, 1) << "OtherAddress@2";
        QTest::newRow("another master's commands")
            << Change([](BusCounters& c) { c.otherMasterCommands = 1; }) << "OtherMaster@0";
        QTest::newRow("bytes with no command out") << Change([](BusCounters& c) { c.unaskedBytes = 40; }) << "OtherMaster@0";
        // 40 unasked bytes give OtherMaster and a single one gives nothing. The limit lies
        // somewhere between these two values.
        QTest::newRow("one stray byte with no command out") << Change([](BusCounters& c) { c.unaskedBytes = 1; }) << "";
        // The time-outs of replies that came late are told as late replies, not as silence.
        QTest::newRow("late replies") << Change([](BusCounters& c) {
            // All 10 answers at address 2 time out, yet all 10 are counted as late. The expected
            // hint is then LateAt, not NoReplyAt.
            retried(c.address[2], 10, &AddressCounters::timeouts);
            c.address[2].lateReplies = 10;
        }) << "LateAt@2";
        // With one address asked, "every address" cannot be told from "this address".
        QTest::newRow("one address asked, all damaged") << Change([](BusCounters& c) {
            // Clears the probed addresses as well, so address 5 is the only address that was
            // asked.
            c = BusCounters{};
            c.address[5].exchanges = 10;
            c.address[5].checksumFailures = 10;
            c.address[5].retries = 20;
        }) << "DamageAt@5";
    }
    void hintsFromCounters()
    {
        QFETCH(Change, change);
        QFETCH(QString, hints);
        BusCounters counters = healthyBus();
        change(counters);
        QCOMPARE(kinds(BusHints(counters, KeyTexts())), hints);
    }

    void hintTextNamesTheAddress()
    {
        BusCounters c = healthyBus();
        retried(c.address[3], 10, &AddressCounters::timeouts);
        c.otherMasterCommands = 2;
        const QList<BusHint> hints = BusHints(c, KeyTexts());
        QCOMPARE(hints.size(), 2);
        // OtherMaster comes before the address hint. Its "%1" is left unfilled because it names no
        // address.
        QCOMPARE(hints[0].text, QStringLiteral("LangBusHintOtherMaster(%1)"));
        QCOMPARE(hints[1].text, QStringLiteral("LangBusHintNoReplyAt(3)"));
    }

    void frameInWords_data()
    {
        QTest::addColumn<bool>("outgoing");
        QTest::addColumn<bool>("binary");
        QTest::addColumn<int>("address");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("mark");
        QTest::addColumn<QString>("line");
        using M = BusFrame::Mark;
        // STX, 'C' (3 + 64), FrameCode 1 as "@A", "R50", ETX, checksum 0x15 as "AE".
        QTest::newRow("command") << true << false << 3 << QByteArray("\x02" "C@AR50\x03" "AE") << int(M::None)
                                 << "12:34:56.789 >  3   1  R50";
        // 'c' marks a reply, and "@B" is frame code 2. The 0x10 before 0x03 escapes it, so the
        // payload shows as "1\x03". The final "AA" does not match, which gives the Checksum mark.
        QTest::newRow("reply with a control byte, checksum wrong")
            << false << false << 3 << QByteArray("\x02" "c@B1\x10\x03\x03" "AA") << int(M::Checksum)
            << "12:34:56.789 <  3   2  1\\x03  ! LangBusMarkChecksum(%1)";
        // Binary: preamble, then the payload 0x10 0x02 escaped, shown in hex.
        QTest::newRow("binary command") << true << true << 12 << QByteArray("\xFF\xFF\x02" "L@A\x10\x10\x10\x02\x03" "DN")
                                        << int(M::Retry) << "12:34:56.789 > 12   1  10 02  ! LangBusMarkRetry(%1)";
        // Noise has no frame code column. Its raw bytes are shown in hex.
        QTest::newRow("noise") << false << false << 7 << QByteArray("\x55\xAA\x00", 3) << int(M::Noise)
                               << "12:34:56.789 <  7      55 AA 00  ! LangBusMarkNoise(%1)";
        // An empty reply shows only the direction, the address and the mark.
        QTest::newRow("no reply") << false << false << 7 << QByteArray() << int(M::NoReply)
                                  << "12:34:56.789 <  7        ! LangBusMarkNoReply(%1)";
    }
    void frameInWords()
    {
        QFETCH(bool, outgoing);
        QFETCH(bool, binary);
        QFETCH(int, address);
        QFETCH(QByteArray, bytes);
        QFETCH(int, mark);
        QFETCH(QString, line);
        // Built from local clock fields. Every row expects the clock part 12:34:56.789 and no
        // date.
        const qint64 when = QDateTime(QDate(2026, 3, 1), QTime(12, 34, 56, 789)).toMSecsSinceEpoch();
        // The mark travels through the data table as an int and is cast back to BusFrame::Mark
        // here.
        const BusFrame frame{when, outgoing, binary, address, bytes, BusFrame::Mark(mark)};
        QCOMPARE(frameLine(frame, KeyTexts()), line);
    }
};

QTEST_GUILESS_MAIN(TestBusHints)
#include "tst_bushints.moc"
