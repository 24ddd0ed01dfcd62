// The command exchange over a scripted transport on the virtual clock: time-outs and error
// codes, retries of ReadParameter and SendCommand, WriteParameter's invalid-value message,
// TCP round-trip statistics and connect time, split binary replies, lost and failed
// transports, and closing during a wait. Frame bytes themselves are covered in tst_frame.

#include "ScriptedTransport.h"
#include "VirtualClockFixture.h"
#include "link/Frame.h"
#include "link/Link.h"
#include "link/NumberRules.h"

#include <QSignalSpy>
#include <QTest>

using namespace dunmere;
using dunmere::test::ScriptedTransport;

namespace {

// Records each message text and answers true without showing anything, so tests can compare
// exactly what the user would have been told.
class RecordingMessages : public Messages {
public:
    bool show(const QString& text, MessageButtons) override
    {
        shown << text;
        return true;
    }
    QStringList shown;
};

class KeyTexts : public TextSource {
public:
    // Returns the key in angle brackets. An expected message such as "<LangInvalid> Coefficient"
    // therefore shows which text key was looked up.
    QString text(const QString& key) const override { return QStringLiteral("<%1>").arg(key); }
};

QByteArray reply(int address, const QByteArray& text, int frameCode = 2)
{
    return frame::encodeReply(address, frameCode, text);
}

}  // namespace

class TestExchange : public QObject {
    Q_OBJECT

    struct Fixture {
        // Serial by default; TCP tests pass Transport::Kind::Tcp to get the TCP receive behaviour.
        explicit Fixture(Transport::Kind kind = Transport::Kind::Serial) : transport(kind)
        {
            link.setTransport(&transport);
            link.setMessages(&messages);
            link.setTexts(&texts);
        }
        // Declared first, so the virtual clock is built before, and destroyed after, the transport
        // and the link.
        test::VirtualClockScope time;
        ScriptedTransport transport;
        Link link;
        RecordingMessages messages;
        KeyTexts texts;
    };

private slots:
    // The decimal-comma setting is global, so it is cleared after every test to keep
    // decimalPointArrivesAsComma from affecting the others.
    void cleanup() { SetDecimalComma(false); }

    void receiveOutcomes_data()
    {
        // Columns: the text Net_Receive returns ("-99" on any failure), the resulting
        // CommsErrorCode, and the virtual milliseconds the receive took.
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::addColumn<qint64>("elapsed");
        // A good reply ends the wait on its last byte, at 5 ms, instead of running out the 1500 ms
        // time-out.
        QTest::newRow("good reply returns on its last byte") << reply(3, "!") << "!" << 0 << qint64(5);
        QTest::newRow("silence times out") << QByteArray() << "-99" << 1 << qint64(1500);
        QTest::newRow("wrong checksum")
            << QByteArray("\x02" "c@B!\x03" "EE") << "-99" << 2 << qint64(5);
        QTest::newRow("second STX drops the frame")
            << QByteArray("\x02" "c@\x02" "c@B!\x03" "EA") << "-99" << 1 << qint64(1500);
        // Unlike the second-STX case, this ends at 5 ms with code 2; the second-STX case waits the
        // full time and gives code 1.
        QTest::newRow("line noise STX ETX @@") << QByteArray("\x02\x03@@") << "-99" << 2 << qint64(5);
        // Found by the fault soak: another master's command "R64" to address 3 (address + 64)
        // is a whole frame, but no reply; the sensor's reply after it is.
        QTest::newRow("another master's command is passed over")
            << QByteArray("\x02" "C@AR64\x03" "AB" "\x02" "c@B!\x03" "D@") << "!" << 0 << qint64(5);
        // Only the addressed sensor answers: another's reply is a late one of an earlier
        // exchange, not this answer.
        QTest::newRow("another sensor's reply is passed over") << reply(4, "12.5") + reply(3, "!") << "!" << 0 << qint64(5);
        // A reply from another address never ends the wait, so the receive runs to its time-out
        // with code 1.
        QTest::newRow("only another sensor's reply times out") << reply(4, "12.5") << "-99" << 1 << qint64(1500);
    }
    void receiveOutcomes()
    {
        QFETCH(QByteArray, wire);
        QFETCH(QString, text);
        QFETCH(int, code);
        QFETCH(qint64, elapsed);
        Fixture f;
        f.transport.queueReply(wire, 5);
        f.link.Net_Send(3, 1, QStringLiteral("A1"));
        // Timing starts after the send, so elapsed counts only the receive.
        const qint64 start = f.time.clock.nowMs();
        int address = 0, frameCode = 0;
        QString got;
        f.link.Net_Receive(1500, address, frameCode, got);
        QCOMPARE(got, text);
        QCOMPARE(int(f.link.state().CommsErrorCode), code);
        QCOMPARE(f.time.clock.nowMs() - start, elapsed);
        // On any failure the address comes back as -1.
        QCOMPARE(address, code == 0 ? 3 : -1);
        QVERIFY(!f.link.state().ReceiveBusy);
    }

    // On a line of its own no reply can begin before the command has crossed it: a frame that
    // began earlier is the tail of another exchange and is passed over. Without such a line
    // (TCP, a pseudo-terminal) a prompt reply is taken.
    void replyBegunBeforeTheCommandCrossedTheLineIsPassedOver_data()
    {
        QTest::addColumn<qint64>("lineTime");
        QTest::addColumn<QString>("text");
        // With a 26 ms line, the "!" reply queued at 5 ms began too early and is passed over; the
        // "7" injected at 40 ms is taken. With no line, "!" is taken first.
        QTest::newRow("line of 26 ms") << qint64(26) << "7";
        QTest::newRow("no line") << qint64(0) << "!";
    }
    void replyBegunBeforeTheCommandCrossedTheLineIsPassedOver()
    {
        QFETCH(qint64, lineTime);
        QFETCH(QString, text);
        Fixture f;
        f.transport.lineTimeMs = lineTime;
        f.transport.queueReply(reply(3, "!"), 5);
        f.transport.inject(reply(3, "7"), 40);
        f.link.Net_Send(3, 1, QStringLiteral("R12"));
        int address = 0, frameCode = 0;
        QString got;
        f.link.Net_Receive(1500, address, frameCode, got);
        QCOMPARE(got, text);
        QCOMPARE(int(f.link.state().CommsErrorCode), 0);
    }

    void noTransportGivesCodeThree()
    {
        // No transport is set, so the receive fails with code 3 and address -1.
        test::VirtualClockScope time;
        Link link;
        int address = 0, frameCode = 0;
        QString text;
        link.Net_Receive(1500, address, frameCode, text);
        QCOMPARE(text, QStringLiteral("-99"));
        QCOMPARE(int(link.state().CommsErrorCode), 3);
        QCOMPARE(address, -1);
    }

    void decimalPointArrivesAsComma()
    {
        // Set before the fixture is built, so "12.5" on the wire comes back from SendCommand as
        // "12,5".
        SetDecimalComma(true);
        Fixture f;
        f.transport.queueReply(reply(1, "12.5"));
        QCOMPARE(f.link.SendCommand(1, QStringLiteral("R1")), QStringLiteral("12,5"));
    }

    void readParameterRetries_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("sends");
        QTest::addColumn<bool>("errorFlag");
        // Per the rows, text parameter 50 and a number to 64 are taken at once. "?" to 12 and to
        // 75 is retried up to three sends, and only 12's failure sets ReadErrorFlag.
        QTest::newRow("text parameter 50 at the first try") << 50 << QByteArray("QX0089 v1.12") << 1 << false;
        QTest::newRow("? to a numeric parameter three times") << 12 << QByteArray("?") << 3 << true;
        QTest::newRow("tolerated 75 keeps the flag clear") << 75 << QByteArray("?") << 3 << false;
        QTest::newRow("number accepted") << 64 << QByteArray("1234.5") << 1 << false;
    }
    void readParameterRetries()
    {
        QFETCH(int, number);
        QFETCH(QByteArray, answer);
        QFETCH(int, sends);
        QFETCH(bool, errorFlag);
        Fixture f;
        // The responder returns the same reply for every send, so the number of frames sent counts
        // the tries.
        f.transport.setResponder([&](const QByteArray&) { return reply(2, answer); });
        QCOMPARE(f.link.ReadParameter(2, number), QString::fromLatin1(answer));
        QCOMPARE(f.transport.sent.size(), sends);
        // The first frame is "R" plus the parameter number, with frame code 1, to address 2.
        QCOMPARE(f.transport.sent.first(), frame::encodeText(2, 1, "R" + QByteArray::number(number)));
        QCOMPARE(f.link.state().ReadErrorFlag, errorFlag);
    }

    void readParameterGivesUpAfterThreeSilentTries()
    {
        Fixture f;
        const qint64 start = f.time.clock.nowMs();
        QCOMPARE(f.link.ReadParameter(1, 61), QStringLiteral("-99"));
        QCOMPARE(f.transport.sent.size(), 3);
        // Three silent tries, each waiting the full 1500 ms: 3 × 1500 = 4500 ms.
        QCOMPARE(f.time.clock.nowMs() - start, qint64(4500));
        QVERIFY(f.link.state().ReadErrorFlag);
    }

    void sendCommandStopsAtFirstReply()
    {
        Fixture f;
        f.transport.queueReply(QByteArray());
        f.transport.queueReply(reply(1, "?"));
        // The first send meets silence and is resent; "?" is taken as the answer, so there are
        // exactly two sends.
        QCOMPARE(f.link.SendCommand(1, QStringLiteral("A 4")), QStringLiteral("?"));
        QCOMPARE(f.transport.sent.size(), 2);
    }

    void writeParameterWithEmptyValueWarnsAndSendsNothing()
    {
        Fixture f;
        // An empty value sends nothing and shows the LangInvalid text followed by the given name.
        f.link.WriteParameter(1, QStringLiteral("W12"), QString(), QStringLiteral("Coefficient"));
        QVERIFY(f.transport.sent.isEmpty());
        QCOMPARE(f.messages.shown, QStringList{QStringLiteral("<LangInvalid> Coefficient")});

        f.transport.queueReply(reply(1, "!"));
        f.link.WriteParameter(1, QStringLiteral("W12"), QStringLiteral("1.5"), QStringLiteral("Coefficient"));
        // A non-empty value goes out as the command, a space, then the value.
        QCOMPARE(f.transport.sent.last(), frame::encodeText(1, 1, "W12 1.5"));
    }

    void tcpReceiveAddsConnectTimeAndKeepsRoundTripStatistics()
    {
        Fixture f(Transport::Kind::Tcp);
        // Over TCP the receive time-out is 1500 + ConnectTime = 12500 ms, so a reply at 4000 ms is
        // taken.
        f.link.state().ConnectTime = 11000;
        // Arrives after the plain 1500 ms, well inside 1500 + ConnectTime.
        f.transport.queueReply(reply(1, "!"), 4000);
        QCOMPARE(f.link.SendCommand(1, QStringLiteral("A1")), QStringLiteral("!"));
        QCOMPARE(f.link.state().LastRTT, qint64(4000));
        QCOMPARE(f.link.state().AverageRTT, qint64(4000));

        f.transport.queueReply(reply(1, "!"), 1500);
        QCOMPARE(f.link.SendCommand(1, QStringLiteral("A1")), QStringLiteral("!"));
        // (24 * 4000 + 1500) / 25 = 3900
        QCOMPARE(f.link.state().AverageRTT, qint64(3900));
        // The maximum stays at 4000 ms, and no time-out was counted over TCP.
        QCOMPARE(f.link.state().MaxRTT, qint64(4000));
        QCOMPARE(f.link.state().NetTimeouts, 0u);
    }

    void tcpSilenceCountsATimeout()
    {
        Fixture f(Transport::Kind::Tcp);
        int a = 0, fc = 0;
        QString text;
        f.link.Net_Send(1, 1, QStringLiteral("R1"));
        f.link.Net_Receive(1500, a, fc, text);
        // TCP silence adds exactly one to NetTimeouts and returns "-99".
        QCOMPARE(f.link.state().NetTimeouts, 1u);
        QCOMPARE(text, QStringLiteral("-99"));
    }

    void binaryReplySplitOverTwoSegmentsIsCollected()
    {
        Fixture f(Transport::Kind::Tcp);
        const QByteArray wire = frame::encodeReply(1, 2, QByteArray("\x2E\x40\x01\x02", 4));
        f.link.Net_Send(1, 1, QStringLiteral("R100"));
        // The first five bytes arrive at 10 ms and the rest at 60 ms; Net_ReceiveBytes joins them
        // into one payload of four raw bytes.
        f.transport.inject(wire.left(5), 10);
        f.transport.inject(wire.mid(5), 60);
        int a = 0, fc = 0;
        QByteArray bytes;
        f.link.Net_ReceiveBytes(1500, a, fc, bytes);
        QCOMPARE(bytes, QByteArray("\x2E\x40\x01\x02", 4));
        QCOMPARE(a, 1);
    }

    void lostTcpConnectionEndsInNoTransport()
    {
        Fixture f(Transport::Kind::Tcp);
        QSignalSpy lost(&f.link, &Link::connectionLost);
        // The transport drops 100 ms in, during SendCommand's wait; IP mode is cleared and
        // connectionLost carries a text naming the host.
        f.transport.dropAfter(100);
        QCOMPARE(f.link.SendCommand(1, QStringLiteral("R1")), QStringLiteral("-99"));
        QVERIFY(!f.link.state().IPMode);
        // The first argument of the first emission of connectionLost.
        QCOMPARE(lost.first().first().toString(), QStringLiteral("Connection Lost to 127.0.0.1"));
        // Nothing more goes out once the transport is gone.
        const auto sent = f.transport.sent.size();
        (void)f.link.ReadParameter(1, 1);
        QCOMPARE(f.transport.sent.size(), sent);
    }

    void serialDeviceErrorClosesThePortAndTellsTheUser()
    {
        Fixture f;
        // The device error's own text reaches the user after the fatal-comms text key, the port is
        // closed, and the code is 3, as with no transport.
        f.transport.failNextSend(QStringLiteral("Resource temporarily unavailable"));
        QCOMPARE(f.link.SendCommand(1, QStringLiteral("R1")), QStringLiteral("-99"));
        QVERIFY(!f.link.state().ComPortOpen);
        QVERIFY(!f.transport.isOpen());
        QCOMPARE(int(f.link.state().CommsErrorCode), 3);
        QCOMPARE(f.messages.shown,
                 QStringList{QStringLiteral("<LangFATALCOMMSERROR> Resource temporarily unavailable")});
    }

    void closingDuringAWaitReturnsAtOnceAndSendsNothingMore()
    {
        Fixture f;
        // blockForClosing is run 200 ms into the receive's wait, from inside that wait.
        f.time.clock.schedule(f.time.clock.nowMs() + 200, [&] { f.link.blockForClosing(); });
        // The outputs are preset so the test can see that a receive cut short by closing leaves
        // them untouched.
        int a = 7, fc = 7;
        QString text = QStringLiteral("previous");
        f.link.Net_Send(1, 1, QStringLiteral("R1"));
        const qint64 start = f.time.clock.nowMs();
        f.link.Net_Receive(1500, a, fc, text);
        // The receive returns at 200 ms rather than waiting out its 1500 ms.
        QCOMPARE(f.time.clock.nowMs() - start, qint64(200));
        QCOMPARE(text, QStringLiteral("previous"));
        QCOMPARE(a, 7);
        f.link.Net_Send(1, 1, QStringLiteral("R2"));
        // After closing, the second Net_Send puts nothing on the wire, so only the first frame was
        // sent.
        QCOMPARE(f.transport.sent.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestExchange)
#include "tst_exchange.moc"
