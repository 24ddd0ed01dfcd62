#pragma once
// Ctrl-C during a long procedure (an upgrade, a report): the first asks it to stop at its next
// step, a second ends the program at once.

namespace dunmere::cli {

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

}  // namespace dunmere::cli
