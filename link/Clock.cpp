#include "Clock.h"

#include "InputHold.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>
#include <utility>

#include <sys/timerfd.h>
#include <unistd.h>

namespace dunmere {

namespace {
Clock* installed = nullptr;
}

Clock& Clock::current()
{
    static RealClock real;
    return installed ? *installed : real;
}

void Clock::install(Clock* clock) { installed = clock; }

namespace {

// VirtualClock::advance and runUntil are a test's own event loop, not a wait of the program:
// the wait they start holds no input; the waits inside it do.
bool testLoop = false;

}  // namespace

// ---- RealClock

namespace {

// A wait "for ever" is a deadline far beyond what a Qt timer takes; cut to its range rather
// than let the cast wrap to a negative interval.
int timerInterval(qint64 ms)
{
    return static_cast<int>(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max()));
}

}  // namespace

qint64 RealClock::nowMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void RealClock::sleep(qint64 ms)
{
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

bool RealClock::waitUntil(const std::function<bool()>& done, qint64 deadlineMs)
{
    if (done())
        return true;
    if (nowMs() >= deadlineMs)
        return false;
    // The windows take no input meanwhile but the waiting procedure's own.
    const InputHold hold;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Every state change comes from an event, so checking just before the loop would sleep
    // again sees it without polling.
    auto* dispatcher = QAbstractEventDispatcher::instance();
    QMetaObject::Connection check;
    if (dispatcher) {
        check = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
            if (done() || nowMs() >= deadlineMs)
                loop.quit();
        });
    }
    deadline.start(timerInterval(deadlineMs - nowMs()));
    loop.exec();
    QObject::disconnect(check);
    return done();
}

RealClock::~RealClock()
{
    delete wakeNotifier_;
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
}

int RealClock::schedule(qint64 atMs, std::function<void()> fn, Runs)
{
    if (wakeFd_ < 0) {
        wakeFd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        auto* notifier = new QSocketNotifier(qintptr(wakeFd_), QSocketNotifier::Read);
        QObject::connect(notifier, &QSocketNotifier::activated, this, [this] { runDue(); });
        wakeNotifier_ = notifier;
    }
    const int handle = nextHandle_++;
    entries_[handle] = Entry{atMs, std::move(fn)};
    arm();
    return handle;
}

void RealClock::cancel(int handle)
{
    if (entries_.erase(handle) != 0)
        arm();
}

void RealClock::arm()
{
    if (wakeFd_ < 0)
        return;
    itimerspec wake{};
    const auto first = std::min_element(entries_.cbegin(), entries_.cend(),
                                        [](const auto& a, const auto& b) { return a.second.at < b.second.at; });
    if (first != entries_.cend()) {
        // steady_clock is CLOCK_MONOTONIC here, so nowMs() reads atMs from this instant on.
        // A zero time would disarm the timer: one nanosecond is "at once" for a call long due.
        const qint64 ns = qMax<qint64>(1, first->second.at * 1'000'000);
        wake.it_value.tv_sec = time_t(ns / 1'000'000'000);
        wake.it_value.tv_nsec = long(ns % 1'000'000'000);
    }
    ::timerfd_settime(wakeFd_, TFD_TIMER_ABSTIME, &wake, nullptr);
}

void RealClock::runDue()
{
    quint64 expirations = 0;
    [[maybe_unused]] const auto got = ::read(wakeFd_, &expirations, sizeof expirations);
    // One call at a time, earliest first, each taken out and the wake-up set for the rest
    // before it runs: a call may wait in a nested loop for the ones after it. Calls scheduled
    // meanwhile wait for the next wake-up, even when already due: a timer whose tick outlasts
    // its interval would otherwise run here for ever, and the loop this one runs in (a wait
    // with a deadline) would never get back control to end.
    const int scheduledBefore = nextHandle_;
    for (;;) {
        const auto older = entries_.lower_bound(scheduledBefore);
        const auto due = std::min_element(entries_.begin(), older,
                                          [](const auto& a, const auto& b) { return a.second.at < b.second.at; });
        if (due == older || due->second.at > nowMs())
            break;
        auto fn = std::move(due->second.fn);
        entries_.erase(due);
        arm();
        fn();
    }
    arm();
}

// ---- VirtualClock

VirtualClock::VirtualClock(qint64 startMs) : now_(startMs) {}

VirtualClock::~VirtualClock()
{
    if (&Clock::current() == this)
        Clock::install(nullptr);
}

int VirtualClock::schedule(qint64 atMs, std::function<void()> fn, Runs runs)
{
    const int handle = nextHandle_++;
    entries_[handle] = Entry{qMax(atMs, now_), std::move(fn), runs};
    return handle;
}

void VirtualClock::cancel(int handle) { entries_.erase(handle); }

bool VirtualClock::fireNext(qint64 limit, bool sleeping)
{
    auto best = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (sleeping && it->second.runs == Runs::EventLoopOnly)
            continue;
        if (it->second.at <= limit && (best == entries_.end() || it->second.at < best->second.at))
            best = it;
    }
    if (best == entries_.end())
        return false;
    now_ = qMax(now_, best->second.at);
    auto fn = std::move(best->second.fn);
    entries_.erase(best);
    fn();
    return true;
}

void VirtualClock::sleep(qint64 ms)
{
    const qint64 target = now_ + qMax<qint64>(0, ms);
    while (fireNext(target, true)) {
    }
    now_ = qMax(now_, target);
}

bool VirtualClock::waitUntil(const std::function<bool()>& done, qint64 deadlineMs)
{
    std::optional<InputHold> hold;
    if (!std::exchange(testLoop, false))
        hold.emplace();
    for (;;) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (done())
            return true;
        if (now_ >= deadlineMs) {
            // Calls due exactly now still run before the wait gives up.
            if (!fireNext(now_, false))
                return done();
            continue;
        }
        if (!fireNext(deadlineMs, false))
            now_ = deadlineMs;
    }
}

void VirtualClock::advance(qint64 ms)
{
    testLoop = true;
    waitUntil([] { return false; }, now_ + ms);
}

bool VirtualClock::runUntil(const std::function<bool()>& done, qint64 timeoutMs)
{
    testLoop = true;
    return waitUntil(done, now_ + timeoutMs);
}

void RunPendingEvents()
{
    Clock& clock = Clock::current();
    bool ran = false;
    clock.waitUntil([&ran] { return std::exchange(ran, true); }, clock.nowMs() + 1);
}

}  // namespace dunmere
