/*
 * Carries out the command-line save, restore and comparison commands on the configuration file
 * procedures. Each command first loads and checks its files with loadFile, or identifies the
 * sensor. It then hands the transfer procedure a TransferEnvironment built from the shared
 * ConfigFileEnvironment, with a TerminalProgress bar as its report. Every failure leaves a line on
 * env.err and maps to Done, Failed or NotComparable. The comparisons print through
 * printDifferences, and ReadPresentConfiguration turns the live sensor into file data so that a
 * file and a sensor compare the same way two files do.
 */
#include "CliConfigFileCommands.h"

#include "configfile/ConfigurationCompare.h"
#include "configfile/RestorePlan.h"
#include "link/Link.h"
#include "link/LinkObserver.h"
#include "link/ValueFormat.h"
#include "shell/pages/core/SensorFileLayout.h"

#include <cstdio>
#include <unistd.h>

namespace dunmere::cli {

namespace {

// For the diff commands Failed also means that values differ, and NotComparable covers both an
// unloadable file and a sensor that does not answer.
constexpr int Done = 0;
constexpr int Failed = 1;
constexpr int NotComparable = 2;
constexpr int BarWidth = 40;

// A bar on standard error, redrawn in place, when standard error is a terminal.
class TerminalProgress final : public TransferReport {
public:
    // Decided once at construction, so output redirected to a file never receives the
    // carriage-return lines.
    TerminalProgress() : shown_(isatty(fileno(stderr)) != 0) {}
    ~TerminalProgress() override
    {
        // Ends the bar's line so that later output on standard error starts below it; nothing is
        // written when no bar was ever drawn.
        if (shown_ && drawn_)
            std::fputc('\n', stderr);
    }
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void progress(int percent) override
    {
        // The procedures end by setting 0; the finished bar stays on the screen.
        if (!shown_ || (percent == 0 && drawn_))
            return;
        // Integer division rounds down: 55 percent gives 55 * 40 / 100 = 22 '#' characters and 18
        // spaces.
        const int filled = percent * BarWidth / 100;
        // The leading carriage return moves back to the line start, so each call overwrites the
        // previous bar instead of adding a line.
        std::fprintf(stderr, "\r[%s%s] %3d%%", QByteArray(filled, '#').constData(),
                     QByteArray(BarWidth - filled, ' ').constData(), percent);
        // No newline follows, so the flush is what makes the partial line appear now.
        std::fflush(stderr);
        drawn_ = true;
    }

private:
    bool shown_;
    bool drawn_ = false;
};

TransferEnvironment transfer(ConfigFileEnvironment& env, TransferReport* report)
{
    // The link, texts and messages are shared with env rather than owned; report may be null or
    // the caller's progress bar.
    return TransferEnvironment{env.link, env.texts, env.language, env.languageFile, &env.messages, report};
}

std::optional<ReadOutcome> loadFile(ConfigFileEnvironment& env, const QString& path)
{
    const FileLanguages languages(env.languageFile);
    // The file is parsed against the texts that FileLanguages provides for env.languageFile.
    ReadOutcome read = LoadConfigurationFile(path, languages.textsOf());
    if (!read.ok) {
        // An unreadable file gets only its path and the problem text; any other problem is
        // labelled as not being a configuration file.
        env.err << path << ": "
                << (read.problem == FileProblem::Unreadable ? QString() : QStringLiteral("not a configuration file: "))
                << ProblemText(read, env.texts) << Qt::endl;
        return std::nullopt;
    }
    return read;
}

int printDifferences(ConfigFileEnvironment& env, const QList<ValueDifference>& differences)
{
    // An empty list exits Done. Otherwise a summary is printed, then one tab-separated line per
    // difference (parameter, label, restored value, present value), and the function returns
    // Failed.
    if (differences.isEmpty()) {
        env.out << "no values differ" << Qt::endl;
        return Done;
    }
    env.out << DifferenceSummary(differences, env.texts) << Qt::endl;
    for (const ValueDifference& d : differences)
        env.out << d.parameter << '\t' << d.label << '\t' << d.restored << '\t' << d.present << Qt::endl;
    return Failed;
}

}  // namespace

std::optional<SavedSensor> IdentifySensor(ConfigFileEnvironment& env, int address)
{
    // The sensor is identified afresh on every call.
    auto sensor = IdentifySensorForFile(env.link, address);
    if (!sensor)
        env.err << "no sensor answers at address " << address << Qt::endl;
    return sensor;
}

SensorLayout AdaptToSensor(ConfigFileEnvironment& env, const SavedSensor& sensor)
{
    return SensorLayoutOf(env.link, env.texts, &env.messages, env.editionType, sensor);
}

std::optional<PreparedSensor> PrepareSensor(ConfigFileEnvironment& env, int address)
{
    const auto sensor = IdentifySensor(env, address);
    if (!sensor)
        return std::nullopt;
    // The layout is derived from the identified sensor, so identification must succeed first.
    return PreparedSensor{*sensor, AdaptToSensor(env, *sensor)};
}

int SaveConfigFile(ConfigFileEnvironment& env, int address, const QString& path)
{
    const auto sensor = IdentifySensor(env, address);
    if (!sensor)
        return Failed;
    // The bar lives until the function returns; its destructor ends the line after the save.
    TerminalProgress bar;
    TransferEnvironment t = transfer(env, &bar);
    // The type adaptation runs after the header, as the page's save runs it.
    const SaveOutcome outcome = SaveSensorConfiguration(t, *sensor, path, [&] { return AdaptToSensor(env, *sensor); },
                                                        ConfigurationTimestamp());
    // Every outcome other than Saved maps to Failed.
    return outcome == SaveOutcome::Saved ? Done : Failed;
}

int RestoreConfigFile(ConfigFileEnvironment& env, int address, const QString& path)
{
    // The file is checked before anything goes on the bus.
    const auto file = loadFile(env, path);
    if (!file)
        return NotComparable;
    // The sensor is read before the writes and after them, as the Diagnostics page's restore
    // reads it; where none answers, the restore says so itself.
    std::optional<RestoreCheck> check;
    // IdentifySensorForFile is called directly, so no error line appears here; without an answer
    // check stays empty and RestoreConfiguration reports it.
    if (const auto sensor = IdentifySensorForFile(env.link, address))
        check = RestoreCheck{*sensor, AdaptToSensor(env, *sensor).anySmoothing};
    TerminalProgress bar;
    TransferEnvironment t = transfer(env, &bar);
    // Held for the rest of the function, across the whole restore.
    const ProcedureScope procedure(env.link, Procedure::Restore);
    // All of the file's values are written. A refusal maps to NotComparable, and every outcome
    // other than Restored or Refused maps to Failed.
    switch (RestoreConfiguration(t, address, {file->data, path, RestoreWrites::All}, check, false).outcome) {
    case RestoreOutcome::Restored: return Done;
    case RestoreOutcome::Refused: return NotComparable;
    default: return Failed;
    }
}

std::optional<ConfigurationFileData> ReadPresentConfiguration(ConfigFileEnvironment& env, const PreparedSensor& prepared,
                                                              bool brixRow, TransferReport& report, QString& problem)
{
    // A copy, so the caller's prepared layout keeps its own row.
    SensorLayout layout = prepared.layout;
    // The sensor's coefficients are read from the row the file's would be written to.
    layout.brixRow = brixRow;
    const SensorValues present =
        ReadSensorValues(env.link, prepared.sensor, layout, env.language, [&](int p) { report.progress(p); });
    if (!present.complete()) {
        QStringList labels;
        // Each parameter that failed is named by its label for the chosen row, and the names are
        // joined with ", " into the ConfigFileNotRead text.
        for (const int id : present.failed())
            labels << RestoredLabel(id, brixRow, env.texts);
        problem = env.texts.text(QStringLiteral("ConfigFileNotRead")).arg(labels.join(QStringLiteral(", ")));
        return std::nullopt;
    }
    return AsFileData(present, prepared.sensor.identity, env.language);
}

int DiffConfigWithSensor(ConfigFileEnvironment& env, const QString& path, int address)
{
    const auto file = loadFile(env, path);
    if (!file)
        return NotComparable;
    const auto prepared = PrepareSensor(env, address);
    if (!prepared)
        return NotComparable;
    TerminalProgress bar;
    QString problem;
    // The row comes from the file's brixCoefficients, so the sensor is read from the row a restore
    // of this file would write.
    const auto present = ReadPresentConfiguration(env, *prepared, file->data.brixCoefficients, bar, problem);
    if (!present) {
        env.err << "the sensor's configuration could not be read: " << problem << Qt::endl;
        return NotComparable;
    }
    // Whether both sides are the same sensor is passed on to CompareConfigurations.
    const bool sameSensor = prepared->sensor.identity == file->data.identity;
    return printDifferences(env, CompareConfigurations(file->data, *present, sameSensor, env.texts));
}

int DiffConfigFiles(ConfigFileEnvironment& env, const QString& path1, const QString& path2)
{
    // Both files are loaded before either result is checked, so each bad file gets its own error
    // line.
    const auto first = loadFile(env, path1);
    const auto second = loadFile(env, path2);
    if (!first || !second)
        return NotComparable;
    const bool sameSensor = first->data.identity == second->data.identity;
    return printDifferences(env, CompareConfigurations(first->data, second->data, sameSensor, env.texts));
}

}  // namespace dunmere::cli
