#pragma once
// Progress of a long command on standard error, rewritten in place, while standard error is a
// terminal; nothing at all when it is a file or a pipe, so logs and scripts stay clean. A bus
// worker instead writes each progress text as a line of its own for the run that started it.

#include <QStringList>

namespace dunmere::cli {

class CliProgress {
public:
    CliProgress();
    ~CliProgress();
    CliProgress(const CliProgress&) = delete;
    CliProgress& operator=(const CliProgress&) = delete;

    [[nodiscard]] bool shown() const { return terminal_ || forParent_; }
    // Replaces the progress line with text.
    void show(const QString& text) { showLines({text}); }
    // Replaces what progress shows with these lines, one below the other (one per bus).
    void showLines(const QStringList& lines);
    // Takes the progress lines away, before other output or at the end.
    void clear();
    // From now on every text goes out as a line marked for the parent run.
    void forParent() { forParent_ = true; }

private:
    bool terminal_;
    bool forParent_ = false;
    int linesShown_ = 0;
};

}  // namespace dunmere::cli
