#pragma once
// Input during a wait. A wait on a sensor or an adapter runs a nested event loop that keeps
// timers, socket data and repaints going, so a click could start something in the middle of
// an exchange, or free the window whose handler is waiting. Every wait holds input for its
// length (the clock's waitUntil makes one for each), and a procedure the user started holds it
// for its whole length, naming its own Cancel. A close asked for meanwhile is remembered and
// served once nothing holds input any more; a procedure that writes to a sensor is first asked,
// between two of its exchanges, whether it may finish.
//
// This side keeps the record and knows no windows; the window side (link/ui/InputHoldFilter)
// holds back the events and shows the busy pointer.

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

namespace dunmere {

class InputHold {
public:
    enum class Kind {
        // A wait on a sensor or an adapter: input that comes early in it is delivered after
        // it; once it has lasted long enough for the busy pointer, input is dropped.
        Wait,
        // A procedure the user started: the busy pointer from the start, input dropped.
        Procedure,
        // A wait for the user's answer in a window of its own: that window takes input.
        Answer,
    };
    enum class CloseMode {
        Ask,     // the user closed a window: a writing procedure asks whether it may finish
        Finish,  // the session ends or a signal came: finish, within FinishBoundMs
    };

    // own: the objects whose input still counts (with their children): the procedure's Cancel,
    // the message window.
    explicit InputHold(Kind kind = Kind::Wait, QList<QObject*> own = {});
    ~InputHold();
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

    // Called at once when a close of window is asked for during this hold. It must not wait:
    // set a flag, hide a window, cancel.
    void setOnClose(std::function<void(QObject* window)> onClose) { onClose_ = std::move(onClose); }
    // Marks a procedure that writes to a sensor. For a close the user asked for, askFinish()
    // is called once, at the next safe point: true lets the procedure finish before the close
    // is served, false calls stop(), after which the procedure ends at its next exchange.
    void setWriting(std::function<bool()> askFinish, std::function<void()> stop);

    [[nodiscard]] Kind kind() const { return kind_; }

    // ---- all holds together
    [[nodiscard]] static bool active();
    // Whether receiver belongs to the objects the innermost hold that named any lets through.
    [[nodiscard]] static bool owned(const QObject* receiver);
    // Input is dropped now (and the busy pointer due), rather than kept for after the wait.
    [[nodiscard]] static bool dropping();
    // When input stops being kept, if no procedure makes it sooner: the outermost hold's start
    // plus KeepInputMs.
    [[nodiscard]] static qint64 keptUntilMs();
    // The innermost hold waits for the user's answer.
    [[nodiscard]] static bool waitingOnUser();

    // A close of window (anything with a close() slot) asked for while input is held; with
    // nothing held it is served at once (from the event loop).
    static void requestClose(QObject* window, CloseMode mode = CloseMode::Ask);
    [[nodiscard]] static bool closePending();
    // Between two exchanges: the link calls this before it sends. A writing procedure is asked
    // here about a close that came meanwhile.
    static void safePoint();

    // The window side, told whenever holds begin or end.
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void holdsChanged() = 0;
    };
    static void setObserver(Observer* observer);

    // How long a wait may last before input is dropped rather than kept for after it: long
    // enough for a refresh after an operation, so that the click that follows it is not lost.
    static constexpr qint64 KeepInputMs = 3000;
    // How long a close that chose "finish" waits for a writing procedure before stopping it.
    static constexpr qint64 FinishBoundMs = 180'000;

private:
    friend class InputHoldRecord;
    Kind kind_;
    QList<QPointer<QObject>> own_;
    qint64 startMs_;
    std::function<void(QObject*)> onClose_;
    std::function<bool()> askFinish_;
    std::function<void()> stop_;
};

}  // namespace dunmere
