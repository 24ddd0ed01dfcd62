#pragma once
// Ctrl-C during a long procedure (an upgrade, a report, a save, a restore, a backup): the first
// asks it to stop at its next step, a second ends the program at once.

#include <QMetaObject>

namespace dunmere {
class Link;
}

namespace dunmere::cli {

inline constexpr auto InterruptedText = "interrupted (Ctrl-C): stopped at the next exchange with the sensor";

class InterruptScope {
public:
    InterruptScope();
    ~InterruptScope();
    InterruptScope(const InterruptScope&) = delete;
    InterruptScope& operator=(const InterruptScope&) = delete;

    // Ctrl-C came since the scope began.
    [[nodiscard]] static bool interrupted();

private:
    void (*previous_)(int);
};

// Ctrl-C ends the procedure on the link at its next exchange, as a close does in the window: a
// save keeps the file it would have replaced, a restore stops between two writes.
class StopOnInterrupt {
public:
    explicit StopOnInterrupt(Link& link);
    ~StopOnInterrupt();
    StopOnInterrupt(const StopOnInterrupt&) = delete;
    StopOnInterrupt& operator=(const StopOnInterrupt&) = delete;

    // The procedure was stopped: what it reports was cut short by the user.
    [[nodiscard]] bool stopped() const { return stopped_; }

private:
    InterruptScope scope_;
    Link& link_;
    bool stopped_ = false;
    QMetaObject::Connection traffic_;
};

}  // namespace dunmere::cli
