#pragma once
// The data window's flags and requests in one place, and what one pass of its acquisition
// timer does with them: it waits while another exchange runs, runs the turn that is due (a
// close of the window taking effect at once), serves the log flush the turn put off, and
// says when the window is to leave or pass again. The window's handlers only set requests
// here; the window shows what a pass reports.

#include "DataLog.h"

#include <QtGlobal>
#include <functional>
#include <optional>

class QObject;

namespace dunmere {

class ExchangeGuard;
class TrendAcquisition;

struct DataPassReport {
    bool turnRan = false;                        // show the rows' labels and the log time
    std::optional<DataLog::FlushOutcome> flush;  // the log timer's flush, put off by the turn
    bool leave = false;                          // a close was asked: settle the log, then exit
    int nextPassMs = -1;                         // when the next pass runs; -1: none
};

class DataWindowState {
public:
    static constexpr int RawPassMs = 10;
    static constexpr int LongestWaitMs = 60000;

    DataWindowState(ExchangeGuard& guard, DataLog& log, TrendAcquisition& acquisition);

    bool running = false;
    bool exitRequested = false;
    bool exited = false;
    bool drawing = false;  // the graph is being drawn: a close waits for the next pass

    // Opening: the trend from empty, no log started. A close asked while the window opened
    // stands.
    void start();
    // A close request. False when one is asked already or the window has gone; else the turn
    // in progress ends at its next exchange, its line not logged.
    bool requestExit();
    // The user kept the log, and with it the window.
    void exitDeclined();
    [[nodiscard]] bool turnInProgress() const { return turnInProgress_; }
    // A changed list may start a pass at once: the window runs, no turn is in progress and no
    // close is asked.
    [[nodiscard]] bool passMayStartNow() const { return running && !turnInProgress_ && !exitRequested; }
    // The trend starts afresh and sampling at once, not when the last interval would have ended.
    void restartTrend();
    // The log timer: a flush now, or after the turn in progress (then nothing now).
    [[nodiscard]] std::optional<DataLog::FlushOutcome> logTimerTick();

    // One pass. window: the data window, whose close during the turn calls closeAsked.
    [[nodiscard]] DataPassReport pass(const QObject* window, const std::function<void()>& closeAsked);
    // After a pass: the raw samples' short period, else the next turn's due time (at least
    // 1 ms, at most a minute away).
    [[nodiscard]] int nextPassMs() const;

private:
    ExchangeGuard& guard_;
    DataLog& log_;
    TrendAcquisition& acquisition_;
    bool turnInProgress_ = false;
    bool flushPending_ = false;
};

}  // namespace dunmere
