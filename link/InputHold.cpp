#include "InputHold.h"

#include "Clock.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <utility>
#include <vector>

namespace dunmere {

// The holds in force, outermost first, and the closes waiting for them to end.
class InputHoldRecord {
public:
    static InputHoldRecord& get()
    {
        static InputHoldRecord record;
        return record;
    }

    std::vector<InputHold*> holds;
    InputHold::Observer* observer = nullptr;

    QList<QPointer<QObject>> closes;
    bool finishChosen = false;  // the close waits for the writing procedure to end
    bool asked = false;         // a writing procedure was asked about it
    bool asking = false;
    // The bound of a close that chose "finish" counts only for that close: a call left over
    // from an earlier one (or on a clock since replaced) finds another number here.
    int closeNumber = 0;
    bool bounded = false;

    // Windows gone before their close was served need none; with none left the record starts
    // afresh.
    void prune()
    {
        closes.removeIf([](const QPointer<QObject>& window) { return window.isNull(); });
        if (closes.isEmpty())
            startAfresh();
    }

    void startAfresh()
    {
        finishChosen = false;
        asked = false;
        bounded = false;
        ++closeNumber;
    }

    void changed() const
    {
        if (observer)
            observer->holdsChanged();
    }

    // From the event loop, never from inside the handler that asked or a hold's end: the
    // window's close may free it.
    void scheduleServe()
    {
        if (!closes.isEmpty() && QCoreApplication::instance())
            QMetaObject::invokeMethod(QCoreApplication::instance(), [this] { serve(); }, Qt::QueuedConnection);
    }

    void serve()
    {
        if (!holds.empty())
            return;  // the last hold's end schedules it again
        const QList<QPointer<QObject>> windows = std::exchange(closes, {});
        startAfresh();
        for (const QPointer<QObject>& window : windows) {
            if (window)
                QMetaObject::invokeMethod(window.data(), "close", Qt::DirectConnection);
        }
    }

    // A finish that takes too long: every writing procedure stops at its next exchange.
    void stopWriting()
    {
        const std::vector<InputHold*> now = holds;
        for (InputHold* hold : now) {
            if (hold->stop_)
                hold->stop_();
        }
    }

    [[nodiscard]] InputHold* innermostWriting() const
    {
        for (auto it = holds.rbegin(); it != holds.rend(); ++it) {
            if ((*it)->askFinish_)
                return *it;
        }
        return nullptr;
    }
};

InputHold::InputHold(Kind kind, QList<QObject*> own) : kind_(kind), startMs_(Clock::current().nowMs())
{
    for (QObject* o : own) {
        if (o)
            own_.append(o);
    }
    InputHoldRecord::get().holds.push_back(this);
    InputHoldRecord::get().changed();
}

InputHold::~InputHold()
{
    auto& record = InputHoldRecord::get();
    record.holds.erase(std::remove(record.holds.begin(), record.holds.end(), this), record.holds.end());
    record.changed();
    if (record.holds.empty())
        record.scheduleServe();
}

void InputHold::setWriting(std::function<bool()> askFinish, std::function<void()> stop)
{
    askFinish_ = std::move(askFinish);
    stop_ = std::move(stop);
}

bool InputHold::active() { return !InputHoldRecord::get().holds.empty(); }

bool InputHold::owned(const QObject* receiver)
{
    const auto& holds = InputHoldRecord::get().holds;
    for (auto it = holds.rbegin(); it != holds.rend(); ++it) {
        if ((*it)->own_.isEmpty())
            continue;
        for (const QObject* o = receiver; o; o = o->parent()) {
            if (std::any_of((*it)->own_.cbegin(), (*it)->own_.cend(), [o](const QPointer<QObject>& own) { return own == o; }))
                return true;
        }
        return false;
    }
    return false;
}

bool InputHold::dropping()
{
    const auto& holds = InputHoldRecord::get().holds;
    if (holds.empty())
        return false;
    if (std::any_of(holds.cbegin(), holds.cend(), [](const InputHold* h) { return h->kind_ == Kind::Procedure; }))
        return true;
    return Clock::current().nowMs() >= keptUntilMs();
}

qint64 InputHold::keptUntilMs()
{
    const auto& holds = InputHoldRecord::get().holds;
    return holds.empty() ? 0 : holds.front()->startMs_ + KeepInputMs;
}

bool InputHold::waitingOnUser()
{
    const auto& holds = InputHoldRecord::get().holds;
    return !holds.empty() && holds.back()->kind_ == Kind::Answer;
}

void InputHold::requestClose(QObject* window, CloseMode mode)
{
    auto& record = InputHoldRecord::get();
    if (!window)
        return;
    record.prune();
    if (!record.closes.contains(window))
        record.closes.append(window);
    if (mode == CloseMode::Finish) {
        record.finishChosen = true;
        if (!record.bounded && !record.holds.empty()) {
            record.bounded = true;
            Clock& clock = Clock::current();
            clock.schedule(clock.nowMs() + FinishBoundMs, [&record, number = record.closeNumber] {
                if (number == record.closeNumber)
                    record.stopWriting();
            });
        }
    }
    const std::vector<InputHold*> now = record.holds;
    for (auto it = now.rbegin(); it != now.rend(); ++it) {
        if ((*it)->onClose_)
            (*it)->onClose_(window);
    }
    if (record.holds.empty())
        record.scheduleServe();
}

bool InputHold::closePending()
{
    InputHoldRecord::get().prune();
    return !InputHoldRecord::get().closes.isEmpty();
}

void InputHold::safePoint()
{
    auto& record = InputHoldRecord::get();
    record.prune();
    if (record.closes.isEmpty() || record.finishChosen || record.asked || record.asking)
        return;
    InputHold* writing = record.innermostWriting();
    if (!writing)
        return;
    record.asking = true;
    record.asked = true;
    const bool finish = writing->askFinish_();
    record.asking = false;
    if (finish)
        record.finishChosen = true;
    else if (writing->stop_)
        writing->stop_();
}

void InputHold::setObserver(Observer* observer) { InputHoldRecord::get().observer = observer; }

}  // namespace dunmere
