// The data window's pass without its widgets, on a scripted bus and the virtual clock: a pass
// while another exchange runs, a close of the window in the middle of a turn, the log flush
// that falls due during a turn, and when the next pass runs.

#include "DatalogFixture.h"

#include "datalog/DataWindowState.h"
#include "datalog/TrendAcquisition.h"
#include "link/ExchangeGuard.h"
#include "link/InputHold.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace dunmere;
using namespace dunmere::test;

namespace {

const QByteArray P0C = QByteArray("P\x0C");

QByteArray block() { return DatalogFixture::trendBlock({"12.34", "13.46", "14.56", "40.00", "41.25", "42.50", "25.5", "26.5"}); }

// What the window's close box reaches: anything with a close() slot.
class Window : public QObject {
    Q_OBJECT
public slots:
    void close() {}
};

// The data window's parts without the window: two sensors polled once a second.
struct Pass {
    Pass()
    {
        f.replies[1] = {{P0C, block()}};
        f.replies[2] = {{P0C, block()}};
        acquisition.setRows({1, 2}, 0);
        state.start();
    }
    DataPassReport run() { return state.pass(&window, [this] { closes += state.requestExit() ? 1 : 0; }); }

    DatalogFixture f;
    ExchangeGuard guard{f.link};
    DataLog log{f.texts, &f.messages};
    TrendAcquisition acquisition{f.link, log};
    DataWindowState state{guard, log, acquisition};
    Window window;
    int closes = 0;
};

}  // namespace

class TestDataWindowState : public QObject {
    Q_OBJECT
private slots:
    void passWaitsWhileAnotherExchangeRuns();
    void closeDuringTheTurnEndsItAtTheNextExchange_data();
    void closeDuringTheTurnEndsItAtTheNextExchange();
    void logFlushDueDuringTheTurnFollowsIt();
    void nextPassFollowsTheDueTime();
};

void TestDataWindowState::passWaitsWhileAnotherExchangeRuns()
{
    Pass p;
    {
        ExchangeGuard::Scope other(p.guard);
        const DataPassReport waiting = p.run();
        QVERIFY(!waiting.turnRan);
        QCOMPARE(waiting.nextPassMs, DataWindowState::RawPassMs);
        QVERIFY(p.f.received.isEmpty());
    }
    const DataPassReport report = p.run();
    QVERIFY(report.turnRan);
    QVERIFY(!report.leave);
    QCOMPARE(p.f.count(1, P0C) + p.f.count(2, P0C), 2);
    // The next turn is due within an interval.
    QVERIFY(report.nextPassMs >= 1 && report.nextPassMs <= 1000);

    // A window that no longer runs passes no more.
    p.state.running = false;
    QCOMPARE(p.run().nextPassMs, -1);
    QCOMPARE(p.f.count(1, P0C), 1);
}

void TestDataWindowState::closeDuringTheTurnEndsItAtTheNextExchange_data()
{
    QTest::addColumn<bool>("thisWindow");
    QTest::newRow("this window") << true;
    QTest::newRow("another window") << false;
}

void TestDataWindowState::closeDuringTheTurnEndsItAtTheNextExchange()
{
    QFETCH(bool, thisWindow);
    Pass p;
    Window other;
    // The close comes while the first sensor's reply is awaited.
    p.f.onCommand = [&](int, const QByteArray&) {
        if (p.f.received.isEmpty())
            InputHold::requestClose(thisWindow ? static_cast<QObject*>(&p.window) : &other);
    };
    const DataPassReport report = p.run();
    QCOMPARE(p.closes, thisWindow ? 1 : 0);
    QCOMPARE(p.f.count(1, P0C), 1);
    QCOMPARE(p.f.count(2, P0C), thisWindow ? 0 : 1);
    QCOMPARE(report.leave, thisWindow);
    QCOMPARE(report.nextPassMs == -1, thisWindow);
    if (!thisWindow)
        return;
    // The user kept the log: the window goes on sampling.
    p.state.exitDeclined();
    QVERIFY(!p.acquisition.StopRequested);
    QVERIFY(p.f.clock.clock.runUntil([&] { return p.f.clock.clock.nowMs() > p.acquisition.NextDue; }, 5000));
    QVERIFY(!p.run().leave);
    QCOMPARE(p.f.count(2, P0C), 1);
}

void TestDataWindowState::logFlushDueDuringTheTurnFollowsIt()
{
    Pass p;
    QTemporaryDir dir;
    p.log.setPath(dir.filePath(QStringLiteral("log.txt")));
    LogHeaderSetup setup;
    setup.ticked[0] = true;
    QCOMPARE(p.log.WriteLogHeader(setup), DataLog::HeaderOutcome::Written);
    p.acquisition.ticked[0] = true;
    // Four log-timer ticks; the fifth, which flushes, comes in the middle of the turn.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(p.state.logTimerTick(), std::optional(DataLog::FlushOutcome::Nothing));
    std::optional<std::optional<DataLog::FlushOutcome>> during;
    p.f.onCommand = [&](int, const QByteArray&) {
        if (!during)
            during = p.state.logTimerTick();
    };
    const DataPassReport report = p.run();
    QVERIFY(during && !during->has_value());
    // The flush follows the turn and writes its whole line.
    QCOMPARE(report.flush, std::optional(DataLog::FlushOutcome::Written));
    QVERIFY(p.log.buffer().isEmpty());
    QFile file(p.log.path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf16(reinterpret_cast<const char16_t*>(file.readAll().constData() + 2));
    QVERIFY2(written.contains(QStringLiteral("41.25\t\t")), qPrintable(written));
    QVERIFY(!p.run().flush);
}

void TestDataWindowState::nextPassFollowsTheDueTime()
{
    Pass p;
    const qint64 now = p.f.clock.clock.nowMs();
    p.acquisition.NextDue = now - 5000;
    QCOMPARE(p.state.nextPassMs(), 1);
    p.acquisition.NextDue = now + 250;
    QCOMPARE(p.state.nextPassMs(), 251);
    p.acquisition.NextDue = now + 3600000;
    QCOMPARE(p.state.nextPassMs(), DataWindowState::LongestWaitMs);
    // Raw samples are asked for as fast as the sensor gives them.
    p.acquisition.graphedReading = RawReading1;
    p.acquisition.ticked[RawReading1] = true;
    QCOMPARE(p.state.nextPassMs(), DataWindowState::RawPassMs);
}

QTEST_GUILESS_MAIN(TestDataWindowState)
#include "tst_datawindowstate.moc"
