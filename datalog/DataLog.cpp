/*
 * Writes the data log as UTF-16LE text, appended to the file at its path, with sample lines
 * collected in a buffer that a flush writes out every fifth timer tick and on close. Each append
 * opens the file again, writes the whole text and, on failure, cuts the file back to its earlier
 * size, so the buffer is cleared only after a write that fully succeeded. WriteLogHeader stores
 * the setup that any later fresh header is built from. failing_ remembers whether the last flush
 * failed, so the next flush can report a recovery or a repeated failure; the pending-line methods
 * end that state and stop logging. The free functions build the tab-separated cells of one sample
 * line.
 */
#include "DataLog.h"

#include "link/Clock.h"
#include "link/DebugLog.h"
#include "link/Messages.h"
#include "sensor/FixedPoint.h"

#include <QFile>
#include <QFileInfo>
#include <utility>

namespace dunmere {

namespace {

// LogTimerTick counts ticks up to this value: ticks one to four return Nothing, and the fifth
// flushes and resets the count to zero.
constexpr int FlushEveryTicks = 5;
constexpr char Tab = '\t';
const QString CrLf = QStringLiteral("\r\n");

// The byte-order mark goes at the start of the file only: written before every flush, it
// would stand in the first cell of the flush's first line, and spreadsheets would not take
// that cell as a time any more.
QByteArray utf16le(const QString& text, bool markFirst)
{
    // append passes true only when the file was empty before the write, so the mark appears once.
    // Each QChar is then written low byte first, so "A" becomes 41 00.
    QByteArray bytes = markFirst ? QByteArray("\xFF\xFE", 2) : QByteArray();
    bytes.reserve(2 + text.size() * 2);
    for (const QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

}  // namespace

DataLog::DataLog(const TextSource& texts, Messages* messages) : texts_(texts), messages_(messages) {}

bool DataLog::append(const QString& text)
{
    // With no path, or a folder under that name, nothing is opened and the caller sees a failure.
    if (path_.isEmpty() || QFileInfo(path_).isDir())
        return false;
    QFile file(path_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // The size before writing decides whether the byte-order mark is needed, and it is the length
    // the file is cut back to when the write fails.
    const qint64 before = file.size();
    const QByteArray bytes = utf16le(text, before == 0);
    // Success needs every byte accepted and the flush to succeed; a short write counts as a
    // failure.
    if (file.write(bytes) == bytes.size() && file.flush())
        return true;
    // Nothing half-written: the next flush writes the whole text again.
    file.resize(before);
    return false;
}

// LogStart is cleared so that the next acquisition turn sets it, and LogStartPending lets that
// turn switch Logging on; raw sample times start again from zero.
void DataLog::restartTimes()
{
    LogStart.reset();
    LogStartPending = true;
    Logging = false;
    RawSampleTime = 0.0;
}

// A path with no file name part shows a message and returns EmptyName with nothing changed.
// Otherwise the setup is stored before the write, and on success the buffer, tick count and
// failure state start afresh.
DataLog::HeaderOutcome DataLog::WriteLogHeader(const LogHeaderSetup& setup)
{
    auto t = [&](const char* key) { return texts_.text(QString::fromLatin1(key)); };
    const QString stop = QStringLiteral(" - ") + t("LangLogging") + QLatin1Char(' ') + t("LangStop");
    if (QFileInfo(path_).fileName().isEmpty()) {
        if (messages_)
            messages_->show(t("LangInvalid") + QLatin1Char(' ') + t("LangName") + stop, MessageButtons::Ok);
        return HeaderOutcome::EmptyName;
    }
    setup_ = setup;
    if (!append(LogHeaderText(setup_, texts_))) {
        DebugLog(QStringLiteral("Log header could not be written to ") + path_, 10);
        if (messages_)
            messages_->show(t("LangFile") + QLatin1Char(' ') + t("LangError") + stop, MessageButtons::Ok);
        return HeaderOutcome::OpenFailed;
    }
    buffer_.clear();
    ticks_ = 0;
    failing_ = false;
    headerPending_ = false;
    restartTimes();
    return HeaderOutcome::Written;
}

void DataLog::appendLine(const QString& line) { buffer_ += line + CrLf; }

DataLog::FlushOutcome DataLog::LogTimerTick()
{
    if (++ticks_ < FlushEveryTicks)
        return FlushOutcome::Nothing;
    ticks_ = 0;
    return flush();
}

DataLog::FlushOutcome DataLog::flush()
{
    // The file went away (or a folder took its name): a fresh header goes first. The lines
    // collected meanwhile count their seconds from when logging started, and so do the ones
    // to come, so the fresh header gives that start; a new one would date them all later.
    if (headerPending_ || !QFileInfo(path_).isFile()) {
        // The header's start is now, moved back by how long ago LogStart was on the clock. For
        // example, LogStart at 10000 ms and the clock at 70000 ms give a start 60 s earlier.
        setup_.start = QDateTime::currentDateTime();
        if (LogStart)
            setup_.start = setup_.start.addMSecs(*LogStart - Clock::current().nowMs());
        // While the header still cannot be written, headerPending_ stays true, and the buffer
        // below is not written under a missing header.
        headerPending_ = !append(LogHeaderText(setup_, texts_));
    }
    // An empty buffer counts as written without touching the file.
    const bool written = !headerPending_ && (buffer_.isEmpty() || append(buffer_));
    if (written)
        buffer_.clear();
    else
        DebugLog(QStringLiteral("Log flush failed; lines kept: ") + path_, 10);
    // The first failure reports Failed and further ones FailedAgain; the first success after a
    // failure reports Recovered.
    const bool wasFailing = failing_;
    failing_ = !written;
    if (written)
        return wasFailing ? FlushOutcome::Recovered : FlushOutcome::Written;
    return wasFailing ? FlushOutcome::FailedAgain : FlushOutcome::Failed;
}

DataLog::FlushOutcome DataLog::CloseLogFile()
{
    // A flush runs only when lines or a header are still waiting; otherwise Nothing is returned.
    const bool pending = !buffer_.isEmpty() || headerPending_;
    const FlushOutcome outcome = pending ? flush() : FlushOutcome::Nothing;
    if (!failing_)
        stopLogging();
    return outcome;
}

bool DataLog::WritePendingTo(const QString& path)
{
    // The target path replaces path_ for the append and is put back on failure. On success it
    // stays, so the log's path becomes that file. Header and lines go in one append, so either
    // both land or neither does.
    const QString logPath = std::exchange(path_, path);
    if (!append(LogHeaderText(setup_, texts_) + buffer_)) {
        path_ = logPath;
        return false;
    }
    buffer_.clear();
    failing_ = false;
    headerPending_ = false;
    stopLogging();
    return true;
}

QString DataLog::takePending()
{
    // Builds the same text as WritePendingTo but writes nothing; the caller owns it from now on.
    const QString text = LogHeaderText(setup_, texts_) + buffer_;
    buffer_.clear();
    failing_ = false;
    headerPending_ = false;
    stopLogging();
    return text;
}

void DataLog::discardPending()
{
    DebugLog(QStringLiteral("Unwritten log lines discarded: ") + path_, 10);
    buffer_.clear();
    failing_ = false;
    headerPending_ = false;
    stopLogging();
}

// The buffer and LogStart are left as they are; only the flags and the tick count are reset.
void DataLog::stopLogging()
{
    Logging = false;
    LogStartPending = false;
    ticks_ = 0;
}

QString DataLog::ElapsedText(qint64 ms) const
{
    // For example, 3725000 ms gives 3725 s, shown as "1 h 2 m 5 s ".
    const qint64 total = ms / 1000;
    return QStringLiteral("%1 h %2 m %3 s ").arg(total / 3600).arg(total / 60 % 60).arg(total % 60);
}

QString LogSecondsText(double seconds, int decimals) { return FormatDecimals(seconds, decimals); }

QString NormalLogGroup(const QString& time, const QString& seconds, const std::array<QString, ReadingCount>& values,
                       const ReadingFlags& ticked)
{
    QString group = time + Tab + seconds + Tab;
    // Only readings 0 through BrixReading are considered. With two of them ticked, the group is
    // time, seconds, two values and a closing TAB, making five TABs in all.
    for (int k = 0; k <= BrixReading; ++k) {
        if (ticked[k])
            group += values[k] + Tab;
    }
    return group + Tab;
}

QString RawLogLine(const QString& time, double sampleTime, std::optional<double> raw1, std::optional<double> raw2,
                   const ReadingFlags& ticked, int groupIndex, int groupCount)
{
    // Each group holds a TAB after the time, after the seconds and after each ticked reading, plus
    // one closing TAB. An unsampled group is just that many TABs, so later columns stay in line.
    const int width = TickedCount(ticked) + 3;
    QString line;
    for (int g = 0; g < groupCount; ++g) {
        if (g != groupIndex) {
            line += QString(width, QLatin1Char(Tab));
            continue;
        }
        line += time + Tab + LogSecondsText(sampleTime, 2) + Tab;
        if (ticked[RawReading1])
            line += (raw1 ? FormatDecimals(*raw1, 2) : QString()) + Tab;
        if (ticked[RawReading2])
            line += (raw2 ? FormatDecimals(*raw2, 2) : QString()) + Tab;
        line += Tab;
    }
    return line;
}

}  // namespace dunmere
