// Writing calibrations to a scripted sensor on the virtual clock: the Brix coefficients into
// parameters 25 to 28 with "A1", always with a decimal point on the wire, nothing sent when a
// value is not a number, and "written" only when the read-back agrees; the moisture write's
// decimal point on a comma system. The windows' use of these is tested with the windows.

#include "CalibrationFixture.h"
#include "PagesFixture.h"
#include "calibration/BrixSensorProcedures.h"
#include "link/NumberRules.h"

#include <QTest>

using namespace dunmere;
using namespace dunmere::test;

// Each test builds a virtual clock scope, a FakeSensor, a Link that uses the sensor's transport,
// and KeyTexts, then scripts the sensor's replies or silences. It then calls WriteBrixCalibration
// or WriteMoistureCalibration and checks what reached the sensor, the outcome, the message and the
// read-back. The decimal comma is a shared global setting, so each test sets it and cleanup puts
// it back.
class TestSensorWrites : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function, so a row that turned the decimal comma on cannot change how
    // later tests parse or format numbers.
    void cleanup() { SetDecimalComma(false); }
    void brixWrite_data();
    void brixWrite();
    void moistureWriteSendsAPointOnACommaSystem();
    void moistureReadBackAtTheSensorsPrecision_data();
    void moistureReadBackAtTheSensorsPrecision();
    void interruptedWritesNeverSendA1_data();
    void interruptedWritesNeverSendA1();
};

void TestSensorWrites::brixWrite_data()
{
    QTest::addColumn<bool>("comma");
    QTest::addColumn<QStringList>("values");
    // When empty, R27 gets no scripted reply and the fake sensor answers with what was written;
    // otherwise R27 answers with this text.
    QTest::addColumn<QString>("readBackC");  // empty: what was written
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    // The wire text pads to two decimals: "101" goes out as "101.00" and "-2.5" as "-2.50", and
    // "A1" follows the four writes.
    const QStringList all{"W25 101.00", "W26 0.15", "W27 0.17", "W28 -2.50", "A1"};
    const int written = int(CalibrationWriteOutcome::Written), notSent = int(CalibrationWriteOutcome::NotSent),
              comms = int(CalibrationWriteOutcome::CommsError);
    QTest::newRow("written") << false << QStringList{"101", "0.15", "0.17", "-2.5"} << "" << all << written
                             << "LangSensor LangConfiguration LangWritten";
    QTest::newRow("comma system, point on the wire") << true << QStringList{"101", "0,15", "0,17", "-2,5"} << "" << all << written
                                                     << "LangSensor LangConfiguration LangWritten";
    QTest::newRow("C not a number: nothing sent") << false << QStringList{"101", "0.15", "", "-2.5"} << "" << QStringList{}
                                                  << notSent << "LangInvalid C Value";
    // All five exchanges still go out, but R27 answers 0.25 against a written 0.17, so the outcome
    // is CommsError, not Written.
    QTest::newRow("read-back differs") << false << QStringList{"101", "0.15", "0.17", "-2.5"} << "0.25" << all << comms
                                       << "LangCommsError";
    // The sensor answers 0.2, which is 0.17 rounded to the reply's one decimal, so the row expects
    // Written.
    QTest::newRow("sensor keeps one decimal") << false << QStringList{"101", "0.15", "0.17", "-2.5"} << "0.2" << all
                                              << written << "LangSensor LangConfiguration LangWritten";
}

void TestSensorWrites::brixWrite()
{
    QFETCH(bool, comma);
    QFETCH(QStringList, values);
    QFETCH(QString, readBackC);
    QFETCH(QStringList, sent);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    VirtualClockScope clock;
    FakeSensor sensor;
    Link link;
    link.setTransport(&sensor.transport);
    KeyTexts texts;
    SetDecimalComma(comma);
    if (!readBackC.isEmpty())
        sensor.replies[QStringLiteral("R27")] = {readBackC};
    // The four texts map in order to parameters 25 to 28, named A, B, C and SSD in the lost-value
    // messages.
    const BrixCalibrationWrite w = WriteBrixCalibration(link, 1, {values[0], values[1], values[2], values[3]}, texts);
    QCOMPARE(sensor.writesAndActions(), sent);
    QCOMPARE(int(w.outcome), outcome);
    QCOMPARE(w.message, message);
    // readBack[1] is B, given back in the system's own form: "0,15" on a comma system, although
    // "0.15" went on the wire.
    if (w.outcome == CalibrationWriteOutcome::Written)
        QCOMPARE(w.readBack[1], comma ? QStringLiteral("0,15") : QStringLiteral("0.15"));
}

void TestSensorWrites::moistureWriteSendsAPointOnACommaSystem()
{
    VirtualClockScope clock;
    FakeSensor sensor;
    Link link;
    link.setTransport(&sensor.transport);
    KeyTexts texts;
    SetDecimalComma(true);
    const CalibrationWrite w = WriteMoistureCalibration(link, 1, QStringLiteral("0,2186"), QStringLiteral("-3,744"),
                                                        QStringLiteral("1,5"), texts);
    // W1 goes out as 0.0000 although no A is passed. B keeps four decimals and C three, while
    // "1,5" becomes "1.50", each with a point.
    QCOMPARE(sensor.writesAndActions(), (QStringList{"W1 0.0000", "W2 0.2186", "W3 -3.744", "W4 1.50", "A1"}));
    QCOMPARE(w.outcome, CalibrationWriteOutcome::Written);
    QCOMPARE(w.readBack.B, QStringLiteral("0,2186"));
}

void TestSensorWrites::moistureReadBackAtTheSensorsPrecision_data()
{
    QTest::addColumn<QString>("replyB");
    QTest::addColumn<bool>("written");
    // Only B's reply varies. It counts as agreeing when it equals 0.2186 at the reply's own
    // precision: "0.22" is 0.2186 at two decimals, while "0.23" and "0.2187" differ.
    QTest::newRow("four decimals") << "0.2186" << true;
    QTest::newRow("two decimals") << "0.22" << true;
    QTest::newRow("six decimals") << "0.218600" << true;
    QTest::newRow("two decimals, another value") << "0.23" << false;
    QTest::newRow("four decimals, one off") << "0.2187" << false;
    // "-99" and "?" stand for no usable answer, so neither row reports Written.
    QTest::newRow("unanswered") << "-99" << false;
    QTest::newRow("not this sensor's") << "?" << false;
}

void TestSensorWrites::moistureReadBackAtTheSensorsPrecision()
{
    QFETCH(QString, replyB);
    QFETCH(bool, written);
    VirtualClockScope clock;
    FakeSensor sensor;
    Link link;
    link.setTransport(&sensor.transport);
    KeyTexts texts;
    sensor.replies[QStringLiteral("R2")] = {replyB};
    // SSD is passed empty and only R2 is scripted, so the outcome depends on B's read-back alone.
    const CalibrationWrite w = WriteMoistureCalibration(link, 1, QStringLiteral("0.2186"), QStringLiteral("-3.744"), {}, texts);
    QCOMPARE(w.outcome == CalibrationWriteOutcome::Written, written);
}

// Each exchange of both writes falls silent or answers "?" in turn: "A1" goes out only when
// every value was taken, a lost value is named, and nothing is reported written.
void TestSensorWrites::interruptedWritesNeverSendA1_data()
{
    QTest::addColumn<bool>("brix");
    QTest::addColumn<QString>("exchange");
    QTest::addColumn<bool>("silence");
    // lostValue is the name the message must give for the failed exchange. It is empty for "A1"
    // and the read-backs, where every value was already taken.
    QTest::addColumn<QString>("lostValue");
    const QList<std::pair<QString, QString>> moisture{{"W1 0.0000", "A Value"}, {"W2 0.2186", "B Value"}, {"W3 -3.744", "C Value"},
                                                      {"W4 1.50", "SSD Value"}, {"A1", ""}, {"R2", ""}, {"R3", ""}, {"R4", ""}};
    const QList<std::pair<QString, QString>> brix{{"W25 101.00", "A Value"}, {"W26 0.15", "B Value"}, {"W27 0.17", "C Value"},
                                                  {"W28 -2.50", "SSD Value"}, {"A1", ""}, {"R25", ""}, {"R28", ""}};
    // The loops make 30 rows: the 8 moisture and 7 Brix exchanges, each once silent and once
    // answered with "?".
    for (const bool silence : {true, false}) {
        for (const auto& [exchange, lost] : moisture)
            QTest::addRow("moisture %s %s", qPrintable(exchange), silence ? "silent" : "?") << false << exchange << silence << lost;
        for (const auto& [exchange, lost] : brix)
            QTest::addRow("brix %s %s", qPrintable(exchange), silence ? "silent" : "?") << true << exchange << silence << lost;
    }
}

void TestSensorWrites::interruptedWritesNeverSendA1()
{
    QFETCH(bool, brix);
    QFETCH(QString, exchange);
    QFETCH(bool, silence);
    QFETCH(QString, lostValue);
    VirtualClockScope clock;
    FakeSensor sensor;
    Link link;
    link.setTransport(&sensor.transport);
    KeyTexts texts;
    // The sensor starts from known values, so the check at the end can tell an untouched parameter
    // from one overwritten with something unexpected.
    sensor.parameters = {{2, "0.3"}, {3, "-1"}, {4, "0"}, {25, "100"}, {26, "0.2"}, {27, "0.16"}, {28, "-2"}};
    const QMap<int, QString> before = sensor.parameters;
    if (silence)
        sensor.silentFor << exchange;
    else
        sensor.replies[exchange] = {QStringLiteral("?")};
    CalibrationWriteOutcome outcome;
    QString message;
    QMap<int, QString> chosen;
    if (brix) {
        const BrixCalibrationWrite w = WriteBrixCalibration(link, 1, {"101", "0.15", "0.17", "-2.5"}, texts);
        outcome = w.outcome;
        message = w.message;
        // The values as formatted on the wire, keyed by parameter number: 101 becomes "101.00" and
        // -2.5 becomes "-2.50".
        chosen = {{25, "101.00"}, {26, "0.15"}, {27, "0.17"}, {28, "-2.50"}};
    } else {
        const CalibrationWrite w = WriteMoistureCalibration(link, 1, "0.2186", "-3.744", "1.5", texts);
        outcome = w.outcome;
        message = w.message;
        chosen = {{1, "0.0000"}, {2, "0.2186"}, {3, "-3.744"}, {4, "1.50"}};
    }
    // Every failure, including one on a read-back after "A1", must end as CommsError.
    QCOMPARE(outcome, CalibrationWriteOutcome::CommsError);
    // A silenced or refused "A1" is still recorded as received. So "A1" is present exactly when
    // the failing exchange is "A1" or a later read-back.
    QCOMPARE(sensor.received.contains(QStringLiteral("A1")), lostValue.isEmpty());
    if (lostValue.isEmpty())
        QCOMPARE(message, QStringLiteral("LangCommsError"));
    else
        QCOMPARE(message, QStringLiteral("LangCommsError. CalValuesNotWritten: ") + lostValue);
    // A write cut off part-way may leave earlier parameters changed, but each must hold either its
    // starting value or the value chosen for it. The failure message names the parameter.
    for (auto it = sensor.parameters.cbegin(); it != sensor.parameters.cend(); ++it)
        QVERIFY2(it.value() == before.value(it.key()) || it.value() == chosen.value(it.key()), qPrintable(QString::number(it.key())));
}

QTEST_GUILESS_MAIN(TestSensorWrites)
#include "tst_sensorwrites.moc"
