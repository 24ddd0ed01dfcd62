// The clock seam: virtual time runs scheduled calls in order and jumps to deadlines, sleeps
// let only wire events through, timers repeat on it; the real clock's wait wakes on an event
// and on its deadline without polling, and runs its scheduled calls in order, never before
// their millisecond, one inside another's wait.

#include "VirtualClockFixture.h"
#include "link/ClockTimer.h"

#include <QTest>
#include <QTimer>
#include <ctime>
#include <functional>

using namespace dunmere;

class TestClock : public QObject {
    Q_OBJECT
private slots:
    void virtualWaitRunsDueCallsInOrderAndStopsAtTheCondition()
    {
        test::VirtualClockScope time;
        auto& clock = time.clock;
        const qint64 t0 = clock.nowMs();
        QList<int> order;
        clock.schedule(t0 + 30, [&] { order << 30; });
        clock.schedule(t0 + 10, [&] { order << 10; });
        clock.schedule(t0 + 500, [&] { order << 500; });
        QVERIFY(clock.waitUntil([&] { return order.size() == 2; }, t0 + 1000));
        QCOMPARE(order, (QList<int>{10, 30}));
        QCOMPARE(clock.nowMs(), t0 + 30);
        QVERIFY(!clock.waitUntil([] { return false; }, t0 + 100));
        QCOMPARE(clock.nowMs(), t0 + 100);
    }

    void sleepLetsWireEventsThroughButNotTimers()
    {
        test::VirtualClockScope time;
        auto& clock = time.clock;
        const qint64 t0 = clock.nowMs();
        bool wire = false, timer = false;
        clock.schedule(t0 + 5, [&] { wire = true; }, Clock::Runs::AlsoDuringSleep);
        clock.schedule(t0 + 5, [&] { timer = true; });
        clock.sleep(10);
        QVERIFY(wire);
        QVERIFY(!timer);
        clock.advance(0);
        QVERIFY(timer);
    }

    void clockTimerRepeatsAndStops()
    {
        test::VirtualClockScope time;
        ClockTimer timer;
        int ticks = 0;
        connect(&timer, &ClockTimer::timeout, this, [&] {
            if (++ticks == 3)
                timer.stop();
        });
        timer.start(200);
        time.clock.advance(2000);
        QCOMPARE(ticks, 3);
        QVERIFY(!timer.isActive());
    }

    void realScheduledCallsRunInOrderAndInsideEachOthersWaits()
    {
        RealClock clock;
        const qint64 t0 = clock.nowMs();
        QList<int> order;
        QList<qint64> lateness;  // how far past its millisecond each call ran
        const auto note = [&](int at) {
            order << at;
            lateness << clock.nowMs() - (t0 + at);
        };
        // A call that waits for a later one, as a timer's tick waits for bytes on the wire.
        clock.schedule(t0 + 20, [&] {
            note(20);
            if (clock.waitUntil([&] { return order.contains(30); }, t0 + 5000))
                order << 21;
        });
        clock.schedule(t0 + 30, [&] { note(30); });
        clock.cancel(clock.schedule(t0 + 25, [&] { note(25); }));
        clock.schedule(t0 + 10, [&] { note(10); });
        QVERIFY(clock.waitUntil([&] { return order.size() == 4; }, t0 + 5000));
        QCOMPARE(order, (QList<int>{10, 20, 30, 21}));
        for (qint64 late : lateness)
            QVERIFY(late >= 0);
    }

    void realWaitEndsAtItsDeadlineWhileACallKeepsFallingDue()
    {
        // As the data window's turns do on a slow bus: each outlasts its interval, so the next
        // is due the moment it ends.
        RealClock clock;
        constexpr int cap = 2'000'000;
        int runs = 0;
        int handle = 0;
        std::function<void()> again = [&] {
            if (++runs < cap)
                handle = clock.schedule(clock.nowMs(), again);
        };
        handle = clock.schedule(clock.nowMs(), again);
        QVERIFY(!clock.waitUntil([] { return false; }, clock.nowMs() + 50));
        QVERIFY2(runs < cap, "the wait only ended when the calls stopped");
        clock.cancel(handle);
    }

    void realWaitWakesOnAnEventWithoutSpinning()
    {
        RealClock clock;
        bool flag = false;
        QTimer::singleShot(300, this, [&] { flag = true; });
        const std::clock_t cpu0 = std::clock();
        QVERIFY(clock.waitUntil([&] { return flag; }, clock.nowMs() + 5000));
        const double cpuSeconds = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
        // A spinning wait would burn the whole 0.3 s.
        QVERIFY2(cpuSeconds < 0.15, qPrintable(QString::number(cpuSeconds)));
        QVERIFY(!clock.waitUntil([] { return false; }, clock.nowMs() + 50));
    }
};

QTEST_GUILESS_MAIN(TestClock)
#include "tst_clock.moc"
