/*
 * Holds the data window's flags and runs one pass of its acquisition timer against the shared
 * ExchangeGuard, DataLog and TrendAcquisition. A pass does nothing while the guard is busy;
 * otherwise it runs the due turn inside an ExchangeGuard::Scope and an InputHold, with
 * turnInProgress_ set. A log timer tick that arrives during the turn is only recorded, and the
 * pass serves it once the turn has ended.
 */
#include "DataWindowState.h"

#include "TrendAcquisition.h"
#include "link/Clock.h"
#include "link/ExchangeGuard.h"
#include "link/InputHold.h"

#include <QScopedValueRollback>
#include <utility>

namespace dunmere {

DataWindowState::DataWindowState(ExchangeGuard& guard, DataLog& log, TrendAcquisition& acquisition)
    : guard_(guard), log_(log), acquisition_(acquisition)
{
}

void DataWindowState::start()
{
    // The first turn empties the trend and restarts its time axis; exitRequested is left alone, so
    // an earlier close still counts.
    acquisition_.ClearRequested = true;
    acquisition_.TimeOrigin.reset();
    running = true;
    log_.LogStartPending = false;
}

bool DataWindowState::requestExit()
{
    // Only one request can be open at a time, and none is accepted after the window has gone.
    if (exitRequested || exited)
        return false;
    exitRequested = true;
    acquisition_.StopRequested = true;
    return true;
}

void DataWindowState::exitDeclined()
{
    exitRequested = false;
    acquisition_.StopRequested = false;
}

void DataWindowState::restartTrend()
{
    acquisition_.ClearRequested = true;
    acquisition_.TimeOrigin.reset();
    // NextDue at the current time makes a normal turn due as soon as the clock moves past it.
    acquisition_.NextDue = Clock::current().nowMs();
}

std::optional<DataLog::FlushOutcome> DataWindowState::logTimerTick()
{
    // Deferring keeps a flush from running in the middle of a turn that is still adding lines to
    // the buffer.
    if (turnInProgress_) {
        flushPending_ = true;
        return std::nullopt;
    }
    return log_.LogTimerTick();
}

DataPassReport DataWindowState::pass(const QObject* window, const std::function<void()>& closeAsked)
{
    DataPassReport report;
    if (!running)
        return report;
    if (guard_.busy()) {
        // Someone else is waiting for a reply: try again shortly.
        report.nextPassMs = RawPassMs;
        return report;
    }
    if (!exitRequested) {
        {
            ExchangeGuard::Scope busy(guard_);
            // A close during the turn (up to minutes with silent sensors) takes effect at once:
            // the window goes, the turn ends at its next exchange.
            InputHold turn;
            turn.setOnClose([window, &closeAsked](QObject* closed) {
                if (closed == window)
                    closeAsked();
            });
            // The rollback sets the flag back to false when the block ends.
            QScopedValueRollback<bool> inTurn(turnInProgress_, true);
            acquisition_.runDueTurn();
        }
        report.turnRan = true;
        if (std::exchange(flushPending_, false))
            report.flush = log_.LogTimerTick();
    }
    // While the graph is being drawn, the close waits and the pass schedules another one.
    if (exitRequested && !drawing) {
        report.leave = true;
        return report;
    }
    report.nextPassMs = nextPassMs();
    return report;
}

int DataWindowState::nextPassMs() const
{
    if (acquisition_.rawMode())
        return RawPassMs;
    // The extra millisecond is needed because runDueTurn requires the clock to be past NextDue.
    // For example, NextDue 5000 and now 4000 give a wait of 1001 ms.
    const qint64 wait = acquisition_.NextDue + 1 - Clock::current().nowMs();
    return int(qBound(qint64(1), wait, qint64(LongestWaitMs)));
}

}  // namespace dunmere
