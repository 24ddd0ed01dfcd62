// The acquisition turns on a scripted bus and the virtual clock: the trend block decoded into
// its readings, which parameters are read with and without logging (and with the trend shown
// or the log alone), an unanswered parameter
// and a failed poll, the log line of a turn, the raw blocks (odd lengths included) and the
// raw log lines. The graph and the file are tested on their own.

#include "DatalogFixture.h"

#include "datalog/TrendAcquisition.h"
#include "datalog/TrendReplies.h"
#include "link/NumberRules.h"

#include <QTest>

using namespace dunmere;
using namespace dunmere::test;

namespace {

// Request key under which the scripted sensors return block().
const QByteArray P0C = QByteArray("P\x0C");

// Eight fields; the good-block row in trendBlockColumns_data shows where each one ends up.
QByteArray block()
{
    return DatalogFixture::trendBlock({"12.34", "13.46", "14.56", "40.00", "41.25", "42.50", "25.5", "26.5"});
}

}  // namespace

class TestTrendAcquisition : public QObject {
    Q_OBJECT
private slots:
    void init() { SetDecimalComma(false); }
    void trendBlockColumns_data();
    void trendBlockColumns();
    void normalTurnFillsTheStoreAndTheLabels();
    void loggingLogsTheTickedReadings_data();
    void loggingLogsTheTickedReadings();
    void unansweredMaterialTemperatureLogsDashes();
    void rawBlocks_data();
    void rawBlocks();
    void rawTurnLogsOneLinePerSample();
};

void TestTrendAcquisition::trendBlockColumns_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("readings");  // 0, 1, 3, 4, 5, 6
    // Fields 4 and 5 become readings 0 and 1 with two decimals; fields 1 and 2 become readings 3
    // and 4 rounded to one decimal (13.46 becomes 13.5, 14.56 becomes 14.6); fields 6 and 7 become
    // readings 5 and 6. Fields 0 and 3 are not checked here.
    QTest::newRow("good block") << QString::fromLatin1(block())
                                << QStringList{"41.25", "42.50", "13.5", "14.6", "25.5", "26.5"};
    QTest::newRow("failed poll") << QStringLiteral("-99")
                                 << QStringList{"-99.00", "-99.00", "-99.0", "-99.0", "-99.0", "-99.0"};
    // Cut to 45 characters, the block still yields readings 0, 3 and 4, and the lost fields become
    // -99.
    QTest::newRow("short block") << QString::fromLatin1(block().left(45))
                                 << QStringList{"41.25", "-99.00", "13.5", "14.6", "-99.0", "-99.0"};
    // A field without digits decodes as zero, not as -99.
    QTest::newRow("field without digits") << QString::fromLatin1(DatalogFixture::trendBlock({"x", "x", "x", "x", "?", "x", "x", "x"}))
                                          << QStringList{"0.00", "0.00", "0.0", "0.0", "0.0", "0.0"};
    // Digits without a point get implied decimals: 4125 becomes 41.25, 1346 becomes 13.5, and 255
    // becomes 25.5.
    QTest::newRow("implied decimals") << QString::fromLatin1(DatalogFixture::trendBlock({"0", "1346", "0", "0", "4125", "0", "255", "0"}))
                                      << QStringList{"41.25", "0.00", "13.5", "0.0", "25.5", "0.0"};
}

void TestTrendAcquisition::trendBlockColumns()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, readings);
    const auto values = DecodeTrendBlock(reply);
    const int indices[] = {0, 1, 3, 4, 5, 6};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(values[indices[i]], readings[i]);
    // Readings 2, 7 and 9 stay empty because the block never fills them; a normal turn fills 2
    // from R46 and 7 from R75.
    QVERIFY(values[2].isEmpty() && values[7].isEmpty() && values[9].isEmpty());
}

void TestTrendAcquisition::normalTurnFillsTheStoreAndTheLabels()
{
    DatalogFixture f;
    f.replies[4] = {{P0C, block()}, {"R75", "21.37"}, {"R46", "39.5"}};
    DataLog log(f.texts, &f.messages);
    TrendAcquisition a(f.link, log);
    a.setRows({4}, 0);
    a.graphedReading = 7;
    a.IntervalSeconds = 2;
    const qint64 start = f.clock.clock.nowMs();
    QVERIFY(a.runDueTurn());
    // The time origin is placed one interval, 2000 ms, before the first turn, and the next turn
    // falls due 1999 ms after it.
    QCOMPARE(*a.TimeOrigin, start - 2000);
    QCOMPARE(a.NextDue, start + 1999);
    QCOMPARE(a.trend().writePosition(), 1);
    QCOMPARE(a.trend().cell(0, 0, 0), QStringLiteral("41.25"));
    QCOMPARE(a.trend().cell(0, 2, 0), QStringLiteral("39.50"));
    // R75's 21.37 is stored with one decimal, and R46's 39.5 with two.
    QCOMPARE(a.trend().cell(0, 7, 0), QStringLiteral("21.4"));
    QCOMPARE(a.trend().cell(0, BrixReading, 0), QStringLiteral("---"));  // not offered, not asked
    QCOMPARE(a.trend().cell(0, RawReading1, 0), NoTrendValue);
    QCOMPARE(a.label(0).value, QStringLiteral("21.4"));
    QVERIFY(a.label(0).valueVisible);
    // Parameter 74 is never asked in a normal turn.
    QCOMPARE(f.count(4, "R74"), 0);
    // Not due again until the interval has passed.
    QVERIFY(!a.runDueTurn());
    // runUntil steps the virtual clock until the condition holds, giving up after 5000 ms.
    QVERIFY(f.clock.clock.runUntil([&] { return f.clock.clock.nowMs() > a.NextDue; }, 5000));
    QVERIFY(a.runDueTurn());
    QCOMPARE(a.trend().writePosition(), 2);
    // Logging stays off because LogStartPending was never set.
    QVERIFY(!log.Logging);
}

void TestTrendAcquisition::loggingLogsTheTickedReadings_data()
{
    QTest::addColumn<bool>("trendShown");
    QTest::newRow("trend shown: every reading asked") << true;
    QTest::newRow("log alone: only the ticked asked") << false;
}

void TestTrendAcquisition::loggingLogsTheTickedReadings()
{
    QFETCH(bool, trendShown);
    DatalogFixture f;
    f.replies[1] = {{P0C, block()}, {"R75", "21.37"}, {"R46", "39.5"}};
    f.replies[2] = {{P0C, block()}, {"R75", "19.00"}, {"R46", "1"}};
    DataLog log(f.texts, &f.messages);
    TrendAcquisition a(f.link, log);
    a.setRows({1, 2}, 0);
    a.ticked[0] = a.ticked[3] = true;
    a.TrendShown = trendShown;
    // A pending log start makes the next turn begin logging.
    log.LogStartPending = true;
    a.NormalTurn();
    QVERIFY(log.Logging);
    QVERIFY(log.LogStart);
    // With the trend shown, R75 and R46 are asked of sensor 1 and R75 of sensor 2, three requests
    // in all; with the log alone, the ticked readings 0 and 3 both come from the block, so no
    // request is made.
    QCOMPARE(f.count(1, "R75") + f.count(1, "R46") + f.count(2, "R75"), trendShown ? 3 : 0);
    QCOMPARE(a.trend().cell(1, 7, 0), trendShown ? QStringLiteral("19.0") : QStringLiteral("---"));
    QCOMPARE(a.trend().cell(0, 2, 0), trendShown ? QStringLiteral("39.50") : QStringLiteral("---"));
    // The line ends with two empty cells and CRLF.
    QVERIFY(log.buffer().endsWith(QStringLiteral("\t\t\r\n")));
    const QStringList cells = log.buffer().chopped(2).split(u'\t');
    // Two groups of time, seconds, readings 0 and 3, and an empty cell (then the line's end).
    QCOMPARE(cells.size(), 11);
    // The first turn is logged at 0.000 seconds.
    QCOMPARE(cells[1], QStringLiteral("0.000"));
    QCOMPARE(cells.mid(2, 3), (QStringList{"41.25", "13.5", ""}));
    QCOMPARE(cells.mid(7, 2), (QStringList{"41.25", "13.5"}));
    QVERIFY(!a.logTimeText().isEmpty());
}

void TestTrendAcquisition::unansweredMaterialTemperatureLogsDashes()
{
    DatalogFixture f;
    f.replies[5] = {{P0C, block()}};  // parameter 75 gets no reply
    DataLog log(f.texts, &f.messages);
    TrendAcquisition a(f.link, log);
    a.setRows({5}, 0);
    a.ticked[0] = a.ticked[7] = true;
    a.graphedReading = 7;
    log.LogStartPending = true;
    a.NormalTurn();
    // A parameter that gets no answer is asked three times within the one turn.
    QCOMPARE(f.count(5, "R75"), 3);
    QCOMPARE(log.buffer().split(u'\t').mid(2, 2), (QStringList{"41.25", "---"}));
    // The graphed reading 7 has no value, so the label shows dashes as well.
    QCOMPARE(a.label(0).value, QStringLiteral("---"));
}

void TestTrendAcquisition::rawBlocks_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QList<double>>("samples");
    // Each pair of bytes is a big-endian word divided by 100: 0x0FA0 = 4000 gives 40.0, and 0x0064
    // = 100 gives 1.0.
    QTest::newRow("two samples") << QByteArray("\x0F\xA0\x00\x64", 4) << QList<double>{40.0, 1.0};
    // 0xFFFF = 65535 gives 655.35; a trailing odd byte is dropped, so a single byte yields no
    // samples.
    QTest::newRow("odd length") << QByteArray("\xFF\xFF\x12", 3) << QList<double>{655.35};
    QTest::newRow("one byte") << QByteArray("\x12", 1) << QList<double>{};
    QTest::newRow("empty") << QByteArray() << QList<double>{};
}

void TestTrendAcquisition::rawBlocks()
{
    QFETCH(QByteArray, payload);
    QTEST(DecodeRawBlock(payload), "samples");
}

void TestTrendAcquisition::rawTurnLogsOneLinePerSample()
{
    DatalogFixture f;
    // Five bytes hold two samples, 40.00 and 1.00, followed by an odd byte that is ignored.
    f.replies[2] = {{"R100", QByteArray("\x0F\xA0\x00\x64\x01", 5)}};
    DataLog log(f.texts, &f.messages);
    TrendAcquisition a(f.link, log);
    // The second argument selects row 1, sensor 2, which puts the acquisition into raw mode.
    a.setRows({1, 2}, 1);
    a.graphedReading = RawReading1;
    a.ticked[RawReading1] = true;
    log.LogStartPending = true;
    QVERIFY(a.rawMode());
    a.RawTurn();
    QVERIFY(log.Logging);
    QCOMPARE(a.raw(1).writePosition(), 2);
    QCOMPARE(*a.raw(1).at(1), 1.0);
    QCOMPARE(*a.RawLatest(1), 1.0);
    QCOMPARE(a.label(1).value, QStringLiteral("1.00"));
    // In raw mode the label of the unselected row hides its name.
    QVERIFY(!a.label(0).nameVisible);
    const QStringList lines = log.buffer().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    // The first sensor's group stays empty; the selected one's holds time, sample time, value.
    QCOMPARE(lines[0].split(u'\t').mid(4, 3).mid(1), (QStringList{"0.00", "40.00"}));
    // Samples are 0.04 s apart, so after two samples the next block starts at 0.08.
    QCOMPARE(lines[1].split(u'\t').mid(4, 3).mid(1), (QStringList{"0.04", "1.00"}));
    QCOMPARE(log.RawSampleTime, 0.08);
    // Within the second nothing more is asked; a failed block leaves the store as it was.
    a.RawTurn();
    // R100 is still asked only once.
    QCOMPARE(f.count(2, "R100"), 1);
    f.replies[2].clear();
    QVERIFY(f.clock.clock.runUntil([&] { return f.clock.clock.nowMs() > a.NextDue; }, 5000));
    a.RawTurn();
    // The write position and the log line count are both checked, the log still holding just its
    // two earlier lines.
    QCOMPARE(a.raw(1).writePosition(), 2);
    QCOMPARE(log.buffer().count(QStringLiteral("\r\n")), 2);
}

QTEST_GUILESS_MAIN(TestTrendAcquisition)
#include "tst_trendacquisition.moc"
