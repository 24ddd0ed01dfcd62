#include "InputHold.h"

#include "Clock.h"

#include <QMetaObject>
#include <algorithm>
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
    int boundHandle = 0;
    int serveHandle = 0;

    void changed() const
    {
        if (observer)
            observer->holdsChanged();
    }

    // From the event loop, never from inside the handler that asked or a hold's end: the
    // window's close may free it.
    void scheduleServe()
    {
        if (serveHandle != 0 || closes.isEmpty())
            return;
        Clock& clock = Clock::current();
        serveHandle = clock.schedule(clock.nowMs(), [this] {
            serveHandle = 0;
            serve();
        });
    }

    void serve()
    {
        if (!holds.empty())
            return;  // the last hold's end schedules it again
        const QList<QPointer<QObject>> windows = std::exchange(closes, {});
        finishChosen = false;
        asked = false;
        if (boundHandle != 0)
            Clock::current().cancel(std::exchange(boundHandle, 0));
        for (const QPointer<QObject>& window : windows) {
            if (window)
                QMetaObject::invokeMethod(window.data(), "close", Qt::DirectConnection);
        }
    }

    // A finish that takes too long: every writing procedure stops at its next exchange.
    void stopWriting()
    {
        boundHandle = 0;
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
    return Clock::current().nowMs() - holds.front()->startMs_ >= KeepInputMs;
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
    if (!record.closes.contains(window))
        record.closes.append(window);
    if (mode == CloseMode::Finish) {
        record.finishChosen = true;
        if (record.boundHandle == 0 && record.innermostWriting()) {
            Clock& clock = Clock::current();
            record.boundHandle = clock.schedule(clock.nowMs() + FinishBoundMs, [&record] { record.stopWriting(); });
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

bool InputHold::closePending() { return !InputHoldRecord::get().closes.isEmpty(); }

void InputHold::safePoint()
{
    auto& record = InputHoldRecord::get();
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
