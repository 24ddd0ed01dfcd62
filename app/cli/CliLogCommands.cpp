/*
 * Implements the log, sweep and log-to-csv commands. runLog validates its arguments, opens the
 * bus, selects the sensor rows, writes the log header, then runs TrendAcquisition turns in a loop
 * until a signal, the duration or program closing stops it. During the loop it flushes the DataLog
 * every five minutes, and it closes with a final flush whose failure sends the unwritten lines to
 * a side file or to standard output. runSweep reads the resonator test once and prints its points
 * and values. runLogToCsv converts an existing log file and needs no bus. A file-level flag that
 * the signal handler sets is the only state shared with the loop.
 */
#include "CliLogCommands.h"

#include "CliOptions.h"
#include "CliOutput.h"

#include "datalog/CsvExport.h"
#include "datalog/DataLog.h"
#include "datalog/Resonator.h"
#include "datalog/TrendAcquisition.h"
#include "link/Clock.h"
#include "link/Link.h"
#include "link/Messages.h"
#include "link/ProgramVersion.h"
#include "sensor/SensorBus.h"
#include "sensor/SensorModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <csignal>
#include <cstdio>

namespace dunmere::cli {

namespace {

// 300000 ms between periodic flushes of the buffered log lines.
constexpr int FlushEveryMs = 5 * 60 * 1000;
// The longest single wait, so that a stop, the end of the duration or program closing is noticed
// within 200 ms.
constexpr int StopCheckMs = 200;
// The only accepted --interval values, in seconds.
constexpr int Rates[] = {1, 2, 3, 5, 10, 60};
// Indexed by the number of sensors, 1 to 6, so index 0 is never read: 1 or 2 sensors need 1 s, 3
// need 2 s, 4 need 3 s, and 5 or 6 need 5 s.
constexpr int FirstRate[] = {1, 1, 1, 2, 3, 5, 5};  // by the number of sensors

// Written only by the handler and read by the loop. It is reset to zero at the start of each run.
volatile std::sig_atomic_t stopRequested = 0;
extern "C" void requestStop(int) { stopRequested = 1; }

// value is assigned even when it is out of range, and a non-numeric text fails through ok.
bool wholeNumber(const QString& text, int low, int high, int& value)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok && value >= low && value <= high;
}

// "0,3,7" into flags; false for anything else.
bool parseReadings(const QString& text, ReadingFlags& ticked)
{
    // The flags are cleared first, so only the listed readings stay set. Duplicates are harmless,
    // and an empty text fails because its single empty part is no number.
    ticked.fill(false);
    const QStringList parts = text.split(u',');
    for (const QString& part : parts) {
        int reading = 0;
        if (!wholeNumber(part.trimmed(), 0, ReadingCount - 1, reading))
            return false;
        ticked[reading] = true;
    }
    return !parts.isEmpty();
}

// The parsed log arguments: the addresses in the order given, interval (0 until a default is
// picked), reading flags, output path and duration.
struct LogArguments {
    QList<int> addresses;
    int interval = 0;
    ReadingFlags ticked{};
    QString out;
    int durationSeconds = 0;  // 0: until interrupted
};

// An argument that does not start with "--" is an address. Every option takes the next argument as
// its value (no "=" form), and a repeated option overwrites the earlier one.
bool parseLogArguments(const QStringList& args, LogArguments& a, QString& usage)
{
    bool readingsGiven = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!arg.startsWith(QLatin1String("--"))) {
            int address = 0;
            // Each address is accepted only once, so "log 3 3" is refused.
            if (!wholeNumber(arg, 1, 16, address) || a.addresses.contains(address)) {
                usage = QStringLiteral("ADDR must be a bus address from 1 to 16, each once, not \"%1\"").arg(arg);
                return false;
            }
            a.addresses << address;
            continue;
        }
        // An option given as the last argument has no value to take.
        if (i + 1 >= args.size()) {
            usage = arg + QStringLiteral(" needs a value");
            return false;
        }
        const QString value = args[++i];
        if (arg == QLatin1String("--interval")) {
            // The range check comes first and then membership in Rates: 4 is inside 1 to 60, but
            // it is not a listed rate, so it is refused.
            if (!wholeNumber(value, 1, 60, a.interval) || !std::count(std::begin(Rates), std::end(Rates), a.interval)) {
                usage = QStringLiteral("--interval takes 1, 2, 3, 5, 10 or 60 seconds");
                return false;
            }
        } else if (arg == QLatin1String("--readings")) {
            readingsGiven = parseReadings(value, a.ticked);
            if (!readingsGiven) {
                usage = QStringLiteral("--readings takes reading numbers 0-10 separated by commas, such as 0,3,7");
                return false;
            }
        } else if (arg == QLatin1String("--out")) {
            a.out = value;
        } else if (arg == QLatin1String("--duration")) {
            if (!wholeNumber(value, 1, 100000000, a.durationSeconds)) {
                usage = QStringLiteral("--duration takes a whole number of seconds");
                return false;
            }
        } else {
            usage = QStringLiteral("unknown log option ") + arg;
            return false;
        }
    }
    // The upper limit of six also keeps the FirstRate index in range below.
    if (a.addresses.isEmpty() || a.addresses.size() > 6) {
        usage = QStringLiteral("log needs one to six addresses");
        return false;
    }
    // A path that ends in a separator has an empty file name and is refused as well.
    if (a.out.isEmpty() || QFileInfo(a.out).fileName().isEmpty()) {
        usage = QStringLiteral("log needs --out FILE");
        return false;
    }
    // Without --readings, only reading 0 is logged.
    if (!readingsGiven)
        a.ticked[0] = true;
    // Raw readings 9 and 10 may go together, but never with any reading from 0 through
    // BrixReading: "9,10" passes, while "0,9" is refused.
    const bool raw = a.ticked[RawReading1] || a.ticked[RawReading2];
    for (int k = 0; k <= BrixReading && raw; ++k) {
        if (a.ticked[k]) {
            usage = QStringLiteral("raw readings 9 and 10 are logged on their own");
            return false;
        }
    }
    // A missing --interval takes the minimum for the sensor count. Four sensors get 3 s, and
    // "--interval 2" with four sensors is refused.
    const int first = FirstRate[a.addresses.size()];
    if (a.interval == 0)
        a.interval = first;
    if (a.interval < first) {
        usage = QStringLiteral("%1 sensors need an interval of at least %2 seconds").arg(a.addresses.size()).arg(first);
        return false;
    }
    return true;
}

// Searches the bus and puts the addresses into display rows in the order given.
bool fillRows(LogCommandSession& s, const QList<int>& addresses)
{
    if (s.sensors.SensorSearch() != SensorBus::SearchOutcome::Found) {
        s.output.error(QStringLiteral("no sensor found"));
        return false;
    }
    for (int r = s.model.SensorRowCount() - 1; r >= 0; --r)
        s.model.CheckBoxClicked(s.model.SensorRows(r) - 1, false);
    for (int address : addresses) {
        // A FoundAddress of 0 means the search found no sensor at that address.
        if (s.model.SensorTable[address].FoundAddress == 0) {
            s.output.error(QStringLiteral("no sensor found at address %1").arg(address));
            return false;
        }
        s.model.CheckBoxClicked(address - 1, true);
    }
    return true;
}

// Speaks only about a failure or a recovery; any other flush outcome says nothing.
void report(CliOutput& output, DataLog::FlushOutcome outcome, const QString& path)
{
    if (outcome == DataLog::FlushOutcome::Failed)
        output.message(QStringLiteral("dunmere-cli: %1 cannot be written; the lines are kept for the next try").arg(path));
    else if (outcome == DataLog::FlushOutcome::Recovered)
        output.message(QStringLiteral("dunmere-cli: %1 written again").arg(path));
}

// Beside the log, named so that it says what it holds: "run-not-written-20260304-101500.txt".
QString notWrittenPath(const QString& logPath)
{
    // The log's suffix is kept, with "txt" when it has none. completeBaseName keeps inner dots, so
    // "run.log.csv" becomes "run.log-not-written-TIME.csv" in the same folder.
    const QFileInfo info(logPath);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("txt") : info.suffix();
    return info.dir().filePath(QStringLiteral("%1-not-written-%2.%3")
                                   .arg(info.completeBaseName(), QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")), suffix));
}

// The final flush failed and there is no next try: the lines go beside the log under a header
// of their own, or, where nothing can be written, to standard output.
void savePendingLines(CliOutput& output, DataLog& log, const QString& logPath)
{
    // The pending lines are counted by their CRLF endings before they are written out or taken.
    const qsizetype lines = log.buffer().count(QStringLiteral("\r\n"));
    const QString other = notWrittenPath(logPath);
    if (log.WritePendingTo(other)) {
        output.noteError(QStringLiteral("%1 cannot be written").arg(logPath));
        output.message(QStringLiteral("dunmere-cli: %1 cannot be written; the %2 lines not written are in %3").arg(logPath).arg(lines).arg(other));
        return;
    }
    // Both branches note the same error, so the exit status and JSON report the failure either
    // way.
    output.noteError(QStringLiteral("%1 cannot be written").arg(logPath));
    output.message(QStringLiteral("dunmere-cli: %1 cannot be written, nor %2; the %3 lines not written follow on standard output")
                       .arg(logPath, other).arg(lines));
    // Standard output even under --json: these lines exist nowhere else.
    QString text = log.takePending();
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

}  // namespace

// Runs one data log session; a usage problem returns ExitUsage with its reason left in usage.
int runLog(LogCommandSession& s, const QStringList& args, QString& usage)
{
    LogArguments a;
    if (!parseLogArguments(args, a, usage))
        return ExitUsage;
    const QStringList names = ReadingNames(s.texts, s.brixEdition, true);
    for (int k = 0; k < ReadingCount; ++k) {
        // An empty reading name marks a reading that this edition does not offer, such as the Brix
        // reading outside the Brix edition.
        if (a.ticked[k] && names[k].isEmpty()) {
            usage = QStringLiteral("reading %1 is not offered in this edition").arg(k);
            return ExitUsage;
        }
    }
    // openBus returns ExitOk or the status to end with.
    if (const int opened = s.openBus(); opened != ExitOk)
        return opened;
    if (!fillRows(s, a.addresses))
        return ExitFailure;
    const SensorRecord& first = s.model.SensorTable[a.addresses.first()];
    // The second channel is checked only on the first sensor, because the raw readings are taken
    // from the first sensor alone.
    if (a.ticked[RawReading2] && !HasSecondChannel(first.TypeCode)) {
        s.output.error(QStringLiteral("the sensor at address %1 has no second channel").arg(a.addresses.first()));
        return ExitFailure;
    }

    DataLog log(s.texts, &s.messages);
    TrendAcquisition acquisition(s.link, log);
    acquisition.setRows(a.addresses, 0);
    acquisition.setBrixAvailable(s.brixEdition);
    acquisition.ticked = a.ticked;
    acquisition.TrendShown = false;
    acquisition.IntervalSeconds = a.interval;
    // The graphed reading is RawReading2 when only 10 is ticked and RawReading1 when 9 is ticked;
    // otherwise it is 0.
    acquisition.graphedReading = a.ticked[RawReading2] && !a.ticked[RawReading1] ? RawReading2
        : a.ticked[RawReading1]                                                    ? RawReading1
                                                                                    : 0;
    // The header facts are read from the bus for each sensor, in the order the addresses were
    // given.
    LogHeaderSetup setup;
    for (int address : a.addresses)
        setup.sensors << ReadHeaderFacts(s.link, address, s.model.SensorTable[address],
                                         HasSecondChannel(s.model.SensorTable[address].TypeCode), s.texts);
    setup.ticked = a.ticked;
    setup.readingNames = names;
    setup.intervalSeconds = a.interval;
    setup.identification = ProgramVersionText;
    setup.start = QDateTime::currentDateTime();
    log.setPath(a.out);
    // A header failure ends the run before any signal handler is installed or any sample is taken.
    if (log.WriteLogHeader(setup) != DataLog::HeaderOutcome::Written) {
        s.output.noteError(QStringLiteral("the header of %1 could not be written").arg(a.out));
        return ExitFailure;
    }

    // Interrupted, stopped by the system or by the end of the session: each ends the run
    // with its final flush.
    stopRequested = 0;
    // The handlers are installed only around the sampling loop, and the previous ones are restored
    // after the final flush.
    auto previousInt = std::signal(SIGINT, requestStop);
    auto previousTerm = std::signal(SIGTERM, requestStop);
    auto previousHup = std::signal(SIGHUP, requestStop);
    auto& clock = Clock::current();
    const qint64 start = clock.nowMs();
    // -1 means no time limit. The 64-bit product keeps a duration of up to 100000000 s from
    // overflowing.
    const qint64 end = a.durationSeconds > 0 ? start + qint64(a.durationSeconds) * 1000 : -1;
    qint64 nextFlush = start + FlushEveryMs;
    // One millisecond before the start, so the first turn is due at once.
    acquisition.NextDue = start - 1;
    int turns = 0;
    while (!stopRequested && !s.link.state().ProgramClosing && (end < 0 || clock.nowMs() < end)) {
        // Only completed turns outside raw mode are counted, and they make up the line count
        // reported at the end.
        if (acquisition.runDueTurn() && !acquisition.rawMode())
            ++turns;
        if (clock.nowMs() >= nextFlush) {
            report(s.output, log.flush(), a.out);
            nextFlush += FlushEveryMs;
        }
        // Raw mode wakes every 10 ms; otherwise the loop wakes just after the next due time. The
        // wait is capped by the end and by StopCheckMs.
        qint64 wake = acquisition.rawMode() ? clock.nowMs() + 10 : acquisition.NextDue + 1;
        if (end >= 0)
            wake = qMin(wake, end);
        wake = qMin(wake, clock.nowMs() + StopCheckMs);
        // The wait ends early as soon as the handler sets the flag.
        clock.waitUntil([] { return stopRequested != 0; }, wake);
    }
    // Closing performs the final flush, and its outcome decides the exit status.
    const DataLog::FlushOutcome outcome = log.CloseLogFile();
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    std::signal(SIGHUP, previousHup);
    // Both failure outcomes leave lines with no later flush to write them, so they are saved
    // elsewhere and the run exits with 1.
    if (outcome == DataLog::FlushOutcome::Failed || outcome == DataLog::FlushOutcome::FailedAgain) {
        savePendingLines(s.output, log, a.out);
        return ExitFailure;
    }
    report(s.output, outcome, a.out);
    if (!acquisition.rawMode())
        s.output.line(QStringLiteral("%1 lines written to %2").arg(turns).arg(a.out));
    // In JSON mode the closing record names the file, plus the line count when the run was not in
    // raw mode.
    if (s.output.json()) {
        QJsonObject summary{{QStringLiteral("command"), QStringLiteral("log")}, {QStringLiteral("file"), a.out}};
        if (!acquisition.rawMode())
            summary.insert(QStringLiteral("lines"), turns);
        s.output.record(summary);
    }
    return ExitOk;
}

// Reads the resonator test of one sensor once and prints its sweep points and values.
int runSweep(LogCommandSession& s, const QStringList& args, QString& usage)
{
    int address = 0;
    if (args.size() != 1 || !wholeNumber(args[0], 1, 16, address)) {
        usage = QStringLiteral("sweep needs one ADDR from 1 to 16");
        return ExitUsage;
    }
    if (const int opened = s.openBus(); opened != ExitOk)
        return opened;
    ResonatorReading reading;
    // Every point starts at SweepHeight, so a point that was never read prints as height 0.
    reading.points.fill(SweepHeight);
    ReadResonator(s.link, address, reading);
    // A missing sweep or missing values block gives exit 1, but everything that was read is still
    // printed.
    bool failure = !reading.sweepRead || !reading.values;
    s.output.set(QStringLiteral("address"), address);
    s.output.set(QStringLiteral("points"), QJsonArray());
    s.output.set(QStringLiteral("values"), QJsonArray());
    auto value = [&](const QString& label, const QString& text) {
        s.output.line(label + QStringLiteral(" = ") + text);
        s.output.append(QStringLiteral("values"), QJsonObject{{QStringLiteral("label"), label}, {QStringLiteral("text"), text}});
    };
    if (reading.sweepRead) {
        for (int i = 0; i < SweepPointCount; ++i) {
            // The height is the distance below SweepHeight divided by 4 with integer truncation: a
            // point 8 below gives 2, and a point 3 below gives 0.
            const int height = (SweepHeight - reading.points[i]) / 4;
            s.output.line(QStringLiteral("%1\t%2").arg(i + 1).arg(height));
            s.output.append(QStringLiteral("points"), QJsonObject{{QStringLiteral("position"), i + 1},
                                                                  {QStringLiteral("value"), height}});
        }
    } else {
        s.output.error(QStringLiteral("no sweep from the sensor at address %1").arg(address));
    }
    // Looks up a translated text by its key.
    auto t = [&](const char* key) { return s.texts.text(QString::fromLatin1(key)); };
    // These labels go, in order, with the texts returned by ResonatorValueTexts: uncompensated
    // frequency, bandwidth, amplitude and reference, the electronics and resonator temperatures,
    // then the compensated frequency.
    const QString labels[ResonatorValueCount] = {
        t("LangUnComp") + QLatin1Char(' ') + t("LangFreq"),  t("LangUnComp") + QLatin1Char(' ') + t("LangBandWidth"),
        t("LangUnComp") + QLatin1Char(' ') + t("LangAmp"),   t("LangUnComp") + QLatin1Char(' ') + t("LangReference"),
        t("LangElectronic") + QLatin1Char(' ') + t("LangTemperature"),
        t("LangResonator") + QLatin1Char(' ') + t("LangTemperature"), t("LangComp") + QLatin1Char(' ') + t("LangFreq")};
    if (reading.values) {
        const auto texts = ResonatorValueTexts(*reading.values);
        for (int i = 0; i < ResonatorValueCount; ++i)
            value(labels[i], texts[i]);
    } else {
        s.output.error(QStringLiteral("no values block from the sensor at address %1").arg(address));
    }
    // The material temperature is printed even when neither the sweep nor the values block
    // arrived.
    value(t("LangMaterial") + QLatin1Char(' ') + t("LangTemperature"), reading.materialTemperature);
    return failure ? ExitFailure : ExitOk;
}

// Converts a data log file to CSV without a bus: exactly two arguments, the log file and the CSV
// file.
int runLogToCsv(CliOutput& output, const QStringList& args, QString& usage)
{
    if (args.size() != 2) {
        usage = QStringLiteral("log-to-csv needs LOGFILE and CSVFILE");
        return ExitUsage;
    }
    // Both paths are set before any file is touched, so a failed run still names them in its JSON.
    output.set(QStringLiteral("log"), args[0]);
    output.set(QStringLiteral("csv"), args[1]);
    QFile in(args[0]);
    if (!in.open(QIODevice::ReadOnly)) {
        output.error(QStringLiteral("%1: %2").arg(args[0], in.errorString()));
        return ExitFailure;
    }
    QByteArray csv;
    QString error;
    // The conversion and the write share error; the write is skipped when the conversion fails.
    if (!LogFileCsv(in.readAll(), csv, error) || !WriteCsvFile(args[1], csv, error)) {
        output.error(error);
        return ExitFailure;
    }
    return ExitOk;
}

}  // namespace dunmere::cli
