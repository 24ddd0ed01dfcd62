/*
 * Runs the data window's acquisition turns over the Link, filling a TrendStore, two raw stores and
 * the rows' labels and, while logging, the DataLog's line buffer. runDueTurn chooses a raw turn
 * whenever a raw reading is ticked or graphed, and otherwise a normal turn once the clock has
 * passed NextDue. Both turns turn LogStartPending into Logging and set LogStart on their first
 * run, so logged seconds count from that turn. stopping() is checked between exchanges, so a close
 * or a program exit ends a turn early without logging its line.
 */
#include "TrendAcquisition.h"

#include "TrendGraph.h"
#include "TrendReplies.h"

#include "link/Clock.h"
#include "link/Link.h"
#include "link/ValueFormat.h"
#include "sensor/FixedPoint.h"

#include <QDateTime>
#include <cmath>

namespace dunmere {

namespace {

constexpr int RawReplyTimeoutMs = 1500;
constexpr int RawIntervalMs = 1000;
constexpr int RawWindowSeconds = 20;
constexpr int NormalWindowSamples = 100;
constexpr int PollPauseMs = 2;
// RawSampleTime grows by this amount for each logged raw sample.
constexpr double RawSampleSeconds = 0.04;

QString nowText() { return LogTimeText(QTime::currentTime()); }

}  // namespace

TrendAcquisition::TrendAcquisition(Link& link, DataLog& log) : link_(link), log_(log) {}

void TrendAcquisition::setRows(const QList<int>& addresses, int selectedRow)
{
    rows_ = addresses.mid(0, TrendStore::Rows);
    // The selection is clamped to the rows in use, and to 0 when there are none. For example, with
    // 3 rows, a selection of 5 becomes 2.
    selectedRow_ = qBound(0, selectedRow, qMax(0, int(rows_.size()) - 1));
}

bool TrendAcquisition::rawMode() const
{
    return ticked[RawReading1] || ticked[RawReading2] || IsRawReading(graphedReading);
}

bool TrendAcquisition::runDueTurn()
{
    if (rawMode()) {
        RawTurn();
        return true;
    }
    if (Clock::current().nowMs() > NextDue) {
        NormalTurn();
        return true;
    }
    return false;
}

qint64 TrendAcquisition::elapsedSeconds() const
{
    if (!TimeOrigin)
        return 0;
    return Nearest((Clock::current().nowMs() - *TimeOrigin) / 1000.0);
}

int TrendAcquisition::windowLength() const
{
    // Raw samples come every 0.04 s whatever the interval: the raw graph spans the 20 s its
    // 500 samples take.
    return rawMode() ? RawWindowSeconds : IntervalSeconds * NormalWindowSamples;
}

bool TrendAcquisition::wantsReading(int reading) const
{
    // Brix is read only where it is offered: elsewhere the sensor has no such parameter.
    if (reading == BrixReading && !brixAvailable_)
        return false;
    // Every reading is asked unless the trend is hidden while logging; then only ticked readings
    // are asked.
    return TrendShown || !log_.Logging || ticked[reading];
}

void TrendAcquisition::refreshLogTime(qint64 now)
{
    logTime_ = log_.Logging && log_.LogStart ? log_.ElapsedText(now - *log_.LogStart) : QString();
}

bool TrendAcquisition::stopping() const { return StopRequested || link_.state().ProgramClosing; }

void TrendAcquisition::pollRow(int row, int address, QString& line, const QString& time, const QString& seconds)
{
    std::array<QString, ReadingCount> values = DecodeTrendBlock(link_.SendCommand(address, TrendBlockCommand()));
    Pause(PollPauseMs);
    // These three readings are read one by one after the block and replace the block's entries. A
    // reading that is not wanted is given as "---". A stop between them returns before the row is
    // stored or logged.
    for (int reading : {7, BrixReading, 2}) {
        if (stopping())
            return;
        values[reading] = wantsReading(reading) ? ParameterReadingText(reading, link_.ReadParameter(address, reading == 7 ? 75 : reading == 2 ? 46 : 74))
                                                : QStringLiteral("---");
    }
    for (int k = 0; k < ReadingCount; ++k)
        trend_.set(row, k, values[k].isEmpty() ? NoTrendValue : values[k]);
    const QString& graphed = values[graphedReading];
    TrendRowLabel& label = labels_[row];
    label.value = graphed;
    label.nameVisible = label.valueVisible = !graphed.isEmpty();
    line += NormalLogGroup(time, seconds, values, ticked);
}

void TrendAcquisition::NormalTurn()
{
    auto& clock = Clock::current();
    const qint64 now = clock.nowMs();
    // For example, a 2 s interval at 10000 ms gives a NextDue of 11999, so the next turn comes at
    // 12000 ms or later.
    NextDue = now + IntervalSeconds * 1000 - 1;
    if (ClearRequested) {
        trend_.clear();
        ClearRequested = false;
    }
    if (!TimeOrigin)
        TimeOrigin = now - IntervalSeconds * 1000;
    if (log_.LogStartPending) {
        log_.Logging = true;
        log_.LogStartPending = false;
    }
    if (!log_.LogStart)
        log_.LogStart = now;
    trend_.setSampleTime(QDateTime::currentDateTime());
    QString line;
    const QString time = nowText();
    const QString seconds = LogSecondsText((now - *log_.LogStart) / 1000.0);
    for (int row = 0; row < rows_.size(); ++row) {
        // Returning here drops the partial line: nothing is logged and the trend does not advance.
        if (stopping())
            return;
        pollRow(row, rows_[row], line, time, seconds);
    }
    if (stopping())
        return;
    if (log_.Logging) {
        log_.appendLine(line);
        refreshLogTime(clock.nowMs());
    }
    trend_.advance();
}

void TrendAcquisition::RelabelRows()
{
    if (rawMode())
        return;
    // The newest sample sits one place before the write position, wrapping around. For example, a
    // write position of 0 gives Samples - 1.
    const int newest = (trend_.writePosition() + TrendStore::Samples - 1) % TrendStore::Samples;
    for (int row = 0; row < rows_.size(); ++row) {
        const QString& cell = trend_.cell(row, graphedReading, newest);
        TrendRowLabel& label = labels_[row];
        label.value = cell == NoTrendValue ? QString() : cell;
        label.nameVisible = label.valueVisible = !label.value.isEmpty();
    }
}

bool TrendAcquisition::channelWanted(int channel) const
{
    const int reading = channel == 1 ? RawReading1 : RawReading2;
    return ticked[reading] || graphedReading == reading;
}

void TrendAcquisition::RawTurn()
{
    for (int row = 0; row < TrendStore::Rows; ++row) {
        if (row == selectedRow_)
            continue;
        labels_[row].value.clear();
        labels_[row].nameVisible = labels_[row].valueVisible = false;
    }
    labels_[selectedRow_].nameVisible = true;
    auto& clock = Clock::current();
    const qint64 now = clock.nowMs();
    // Labels are updated on every pass, but sampling happens at most once per RawIntervalMs, and
    // never when no rows are in use.
    if (now <= NextDue || rows_.isEmpty())
        return;
    if (!log_.LogStart)
        log_.LogStart = now;
    NextDue = now + RawIntervalMs;
    if (log_.LogStartPending) {
        log_.Logging = true;
        log_.LogStartPending = false;
        log_.RawSampleTime = 0.0;
    }
    if (ClearRequested) {
        trend_.clear();
        raw_[0].clear();
        raw_[1].clear();
        ClearRequested = false;
        TimeOrigin.reset();
    }
    if (!TimeOrigin)
        TimeOrigin = now - 1999;

    const int address = rows_[selectedRow_];
    std::array<std::optional<QList<double>>, 2> blocks;
    for (int channel = 1; channel <= 2; ++channel) {
        if (!channelWanted(channel) || stopping())
            continue;
        link_.Net_Send(address, 1, RawBlockCommand(channel));
        int replyAddress = -1, frameCode = -1;
        QByteArray payload;
        link_.Net_ReceiveBytes(RawReplyTimeoutMs, replyAddress, frameCode, payload);
        // A negative reply address counts as no reply, so the channel's block stays unset and no
        // lines come from it.
        if (replyAddress < 0)
            continue;
        const QList<double> samples = DecodeRawBlock(payload);
        for (double s : samples)
            raw_[channel - 1].append(s);
        if (!samples.isEmpty())
            rawLatest_[channel - 1] = samples.last();
        blocks[channel - 1] = samples;
    }

    if (log_.Logging && (blocks[0] || blocks[1])) {
        // One line is written per sample of the longer block; the shorter block leaves empty
        // cells.
        const qsizetype count = qMax(blocks[0] ? blocks[0]->size() : 0, blocks[1] ? blocks[1]->size() : 0);
        const QString time = nowText();
        auto sampleOf = [](const std::optional<QList<double>>& block, qsizetype i) {
            return block && i < block->size() ? std::optional<double>(block->at(i)) : std::nullopt;
        };
        for (qsizetype i = 0; i < count; ++i) {
            log_.appendLine(RawLogLine(time, log_.RawSampleTime, sampleOf(blocks[0], i), sampleOf(blocks[1], i), ticked,
                                       selectedRow_, int(rows_.size())));
            // Rounding to hundredths keeps the repeated 0.04 steps from drifting. For example,
            // 0.12 plus 0.04 is stored as exactly 0.16.
            log_.RawSampleTime = std::nearbyint((log_.RawSampleTime + RawSampleSeconds) * 100.0) / 100.0;
        }
    }

    const int graphedChannel = graphedReading == RawReading2 ? 2 : 1;
    TrendRowLabel& label = labels_[selectedRow_];
    if (IsRawReading(graphedReading) && blocks[graphedChannel - 1] && rawLatest_[graphedChannel - 1]) {
        label.value = FormatDecimals(*rawLatest_[graphedChannel - 1], 2);
        label.valueVisible = true;
    } else if (IsRawReading(graphedReading) && !blocks[graphedChannel - 1] && brixAvailable_) {
        label.value.clear();
        label.valueVisible = false;
    }
    // When not logging, LogStart is cleared, so the turn that starts logging sets a fresh start.
    if (log_.Logging)
        refreshLogTime(clock.nowMs());
    else
        log_.LogStart.reset();
}

}  // namespace dunmere
