/*
 * Runs the backup and check commands over every sensor a session's bus search finds. Both start
 * from searchSensors. backup identifies each sensor and saves its configuration to
 * DIR/<identity>.txt. check matches each sensor to the saved file holding the same identity, reads
 * the sensor's present values and compares them. Each sensor gives a tab line and an entry in the
 * JSON "sensors" array, and any outcome other than "saved" or "equal" makes the exit a failure.
 * check records every identity in s.acrossBuses, so ReportSavedButNotFound can later list the
 * files no bus matched.
 */
#include "CliBackup.h"

#include "CliConfigFileCommands.h"
#include "CliInterrupt.h"
#include "CliSession.h"

#include "configfile/ConfigurationCompare.h"
#include "configfile/ConfigurationTransfer.h"
#include "language/LanguageSectionTexts.h"
#include "link/DataFolder.h"
#include "link/Settings.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QTextStream>

namespace dunmere::cli {

namespace {

const QString FileSuffix = QStringLiteral(".txt");

// An identity comes from the sensor: it names a file only when it cannot climb out of the
// folder or name something else there.
bool identityIsFileName(const QString& identity)
{
    // Rejects empty, "." and "..", and any character outside printable ASCII 0x21-0x7E, which
    // excludes spaces and control characters, as well as both slashes. For example, "Q8904213"
    // passes and "A B" fails on its space.
    if (identity.isEmpty() || identity == QLatin1String(".") || identity == QLatin1String(".."))
        return false;
    for (const QChar c : identity)
        if (c.unicode() < 0x21 || c.unicode() > 0x7E || c == u'/' || c == u'\\')
            return false;
    return true;
}

// The procedures' printing and complaints, kept for this command's own lines.
struct Captured {
    // printed and complaints are declared before the streams, so they are constructed first and
    // the streams write into live strings.
    QString printed;
    QString complaints;
    QTextStream out{&printed};
    QTextStream err{&complaints};
    [[nodiscard]] QString complaint()
    {
        // Flushes err so that buffered text reaches complaints, then joins the lines. For example,
        // "no answer\ntimeout\n" becomes "no answer; timeout".
        err.flush();
        return complaints.trimmed().replace(QLatin1Char('\n'), QStringLiteral("; "));
    }
};

ConfigFileEnvironment environment(Session& s, Captured& captured)
{
    // The edition is 1 when the Settings/Type value in the configuration file is "1", and 0
    // otherwise. It is read again on every call.
    const int edition = ReadSetting(QStringLiteral("Settings"), QStringLiteral("Type"), ConfigFilePath()) == QLatin1String("1");
    return ConfigFileEnvironment{s.link,  s.texts,      s.texts.language(), s.texts.path(), s.messages,
                                 edition, captured.out, captured.err};
}

// Replacing an older backup is what backup is for: that question is answered yes quietly;
// every other message goes on to the user.
class ReplaceWithoutAsking final : public Messages {
public:
    explicit ReplaceWithoutAsking(Messages& messages) : messages_(messages) {}
    bool show(const QString& text, MessageButtons buttons) override
    {
        // Every yes/no question is answered true without being shown; any other kind is passed to
        // the wrapped messages.
        return buttons == MessageButtons::YesNo || messages_.show(text, buttons);
    }

private:
    Messages& messages_;
};

class PercentProgress final : public TransferReport {
public:
    PercentProgress(const CliOutput& output, QString what) : output_(output), what_(std::move(what)) {}
    // Shows progress as "<what>: N%" through the output's progress display.
    void progress(int percent) override { output_.progress().show(QStringLiteral("%1: %2%").arg(what_).arg(percent)); }

private:
    const CliOutput& output_;
    QString what_;
};

// "3\tQ8904213\t..." with the bus in front when there are several.
void sensorLine(Session& s, const QStringList& fields)
{
    QStringList line = fields;
    // The bus column appears only when several buses run. The JSON entry always carries the bus.
    if (s.severalBuses())
        line.prepend(s.busChoice.text());
    s.output.line(line.join(QLatin1Char('\t')));
}

QJsonObject sensorJson(Session& s, int address, const QString& identity, const QString& file, const QString& outcome)
{
    return {{QStringLiteral("bus"), s.busChoice.text()}, {QStringLiteral("address"), address},
            {QStringLiteral("identity"), identity},      {QStringLiteral("file"), file},
            {QStringLiteral("outcome"), outcome}};
}

// The saved files of dir by the identity they hold; files that are no configuration file
// are reported once, by ReportSavedButNotFound.
QMap<QString, QString> savedFiles(const QString& dir, const IniTexts& texts, QStringList* unreadable = nullptr)
{
    // Only "*.txt" files are read, in name order, and they are keyed by the identity stored inside
    // each file. If two files hold the same identity, the later name replaces the earlier.
    // Unreadable files are collected only when a list is passed, which only ReportSavedButNotFound
    // does.
    QMap<QString, QString> files;
    const QDir folder(dir);
    const FileLanguages languages(texts.path());
    for (const QString& name : folder.entryList({QStringLiteral("*") + FileSuffix}, QDir::Files, QDir::Name)) {
        const QString path = folder.filePath(name);
        const ReadOutcome read = LoadConfigurationFile(path, languages.textsOf());
        if (read.ok)
            files.insert(read.data.identity, path);
        else if (unreadable)
            unreadable->append(path + QStringLiteral(": ") + ProblemText(read, texts));
    }
    return files;
}

struct SensorOnBus {
    int address;
    QString identity;
};

// The sensors the search found, in address order; none (and a failure) when it found none.
QList<SensorOnBus> searchSensors(Session& s, bool& failure)
{
    QList<SensorOnBus> found;
    // Any outcome other than Found counts as a failure, yet the table is still scanned, so sensors
    // it did find are still listed. Addresses run from FirstBusAddress to LastBusAddress
    // inclusive, and an entry counts as found when its FoundAddress is non-zero.
    failure = s.search() != SensorBus::SearchOutcome::Found;
    for (int a = FirstBusAddress; a <= LastBusAddress; ++a)
        if (s.model.SensorTable[a].FoundAddress != 0)
            found.append({a, s.model.SensorTable[a].Identity});
    return found;
}

}  // namespace

int Backup(Session& s, const QStringList& args)
{
    // Takes exactly one folder, and backup creates it when it is missing.
    needArguments(args, 1, 1, QStringLiteral("backup"));
    const QString dir = args[0];
    if (!QDir().mkpath(dir)) {
        s.output.error(QStringLiteral("cannot make the folder %1").arg(dir));
        return ExitFailure;
    }
    int status = ExitOk;
    if (!s.open(status))
        return status;
    bool failure = false;
    // Checked after each sensor's line is written, so an interrupt stops the loop between sensors,
    // never during one.
    const StopOnInterrupt interrupt(s.link);
    const QList<SensorOnBus> sensors = searchSensors(s, failure);
    // Created only when absent, so entries already in the array are kept.
    if (!s.output.has(QStringLiteral("sensors")))
        s.output.set(QStringLiteral("sensors"), QJsonArray());
    for (const auto& [address, identity] : sensors) {
        QString outcome, file;
        if (!WriteAcknowledged(identity)) {
            outcome = QStringLiteral("not saved: the sensor did not give its identity");
        } else if (!identityIsFileName(identity)) {
            outcome = QStringLiteral("not saved: the identity \"%1\" is no file name").arg(identity);
        } else {
            file = QDir(dir).filePath(identity + FileSuffix);
            Captured captured;
            ConfigFileEnvironment env = environment(s, captured);
            ReplaceWithoutAsking quiet(s.messages);
            PercentProgress progress(s.output, QStringLiteral("backup: address %1").arg(address));
            TransferEnvironment transfer{s.link, s.texts, s.texts.language(), s.texts.path(), &quiet, &progress};
            // If the sensor cannot be identified, the save is treated as a FileError, and the
            // captured complaints give the reason.
            const std::optional<SavedSensor> sensor = IdentifySensor(env, address);
            // AdaptToSensor is passed as a callback, so it runs only if and when
            // SaveSensorConfiguration calls it.
            const SaveOutcome saved = sensor ? SaveSensorConfiguration(transfer, *sensor, file,
                                                                       [&] { return AdaptToSensor(env, *sensor); },
                                                                       ConfigurationTimestamp())
                                             : SaveOutcome::FileError;
            // Read after the save, so it holds complaints from both identifying and saving.
            const QString why = captured.complaint();
            outcome = saved == SaveOutcome::Saved ? QStringLiteral("saved")
                : saved == SaveOutcome::Incomplete
                    ? QStringLiteral("incomplete: some values could not be read; the earlier file was kept, what was read is in ")
                          + IncompleteFilePath(file)
                                                   : QStringLiteral("not saved") + (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
        }
        // Any outcome other than "saved", skipped sensors included, makes the command fail.
        failure = failure || outcome != QLatin1String("saved");
        sensorLine(s, {QString::number(address), identity, outcome, file});
        s.output.append(QStringLiteral("sensors"), sensorJson(s, address, identity, file, outcome));
        if (interrupt.stopped())
            break;
    }
    if (interrupt.stopped()) {
        s.output.error(QString::fromLatin1(InterruptedText));
        failure = true;
    }
    return failure ? ExitFailure : ExitOk;
}

int Check(Session& s, const QStringList& args)
{
    needArguments(args, 1, 1, QStringLiteral("check"));
    const QString dir = args[0];
    // Unlike backup, check requires the folder to exist already and throws a usage error when it
    // does not.
    if (!QDir(dir).exists())
        throw UsageError(QStringLiteral("there is no folder %1").arg(dir));
    int status = ExitOk;
    if (!s.open(status))
        return status;
    // Saved files are indexed before the search, and unreadable ones are left for
    // ReportSavedButNotFound.
    const QMap<QString, QString> saved = savedFiles(dir, s.texts);
    bool failure = false;
    const QList<SensorOnBus> sensors = searchSensors(s, failure);
    if (!s.output.has(QStringLiteral("sensors")))
        s.output.set(QStringLiteral("sensors"), QJsonArray());
    for (const auto& [address, identity] : sensors) {
        // Recorded even when no file matches, so that the final report can tell found sensors from
        // missing ones.
        s.acrossBuses.identitiesFound.append(identity);
        const QString file = saved.value(identity);
        if (file.isEmpty()) {
            failure = true;
            sensorLine(s, {QString::number(address), identity, QStringLiteral("no saved file")});
            s.output.append(QStringLiteral("sensors"), sensorJson(s, address, identity, {}, QStringLiteral("no saved file")));
            continue;
        }
        // The comparison diff-config makes, kept as values for one line.
        Captured captured;
        ConfigFileEnvironment env = environment(s, captured);
        const FileLanguages languages(s.texts.path());
        // The saved file is loaded again, because its Brix coefficients are needed to read the
        // present configuration.
        const ReadOutcome fromFile = LoadConfigurationFile(file, languages.textsOf());
        std::optional<PreparedSensor> prepared = PrepareSensor(env, address);
        std::optional<ConfigurationFileData> present;
        QString problem;
        if (prepared) {
            PercentProgress progress(s.output, QStringLiteral("check: address %1").arg(address));
            present = ReadPresentConfiguration(env, *prepared, fromFile.data.brixCoefficients, progress, problem);
        } else {
            // When the sensor cannot be prepared, the captured complaints become the "not read"
            // reason.
            problem = captured.complaint();
        }
        if (!present) {
            failure = true;
            const QString why = QStringLiteral("not read: ") + problem;
            sensorLine(s, {QString::number(address), identity, why});
            s.output.append(QStringLiteral("sensors"), sensorJson(s, address, identity, file, why));
            continue;
        }
        const QList<ValueDifference> differences = CompareConfigurations(fromFile.data, *present, true, s.texts);
        QJsonObject json = sensorJson(s, address, identity, file,
                                      differences.isEmpty() ? QStringLiteral("equal") : QStringLiteral("differs"));
        QStringList described;
        QJsonArray values;
        for (const ValueDifference& d : differences) {
            // Each difference becomes "label: saved -> present" in the text line and one object in
            // the JSON "differences" array.
            described << QStringLiteral("%1: %2 -> %3").arg(d.label, d.restored, d.present);
            values.append(QJsonObject{{QStringLiteral("parameter"), d.parameter},
                                      {QStringLiteral("label"), d.label},
                                      {QStringLiteral("saved"), d.restored},
                                      {QStringLiteral("present"), d.present}});
        }
        json.insert(QStringLiteral("differences"), values);
        // A sensor that differs from its file fails the command, just as a missing file or a
        // failed read does.
        failure = failure || !differences.isEmpty();
        if (differences.isEmpty())
            sensorLine(s, {QString::number(address), identity, QStringLiteral("equal")});
        else
            sensorLine(s, {QString::number(address), identity, QStringLiteral("differs"), described.join(QStringLiteral("; "))});
        s.output.append(QStringLiteral("sensors"), json);
    }
    return failure ? ExitFailure : ExitOk;
}

int ReportSavedButNotFound(const QString& dir, const AcrossBuses& across, CliOutput& output, bool severalBuses,
                           const IniTexts& texts)
{
    QStringList unreadable;
    const QMap<QString, QString> saved = savedFiles(dir, texts, &unreadable);
    bool failure = false;
    // Identities come from every bus's check run. A file whose identity no bus found gets a line
    // with "-" in the address column, and a second "-" for the bus when several buses ran.
    for (auto it = saved.constBegin(); it != saved.constEnd(); ++it) {
        if (across.identitiesFound.contains(it.key()))
            continue;
        failure = true;
        QStringList line{QStringLiteral("-"), it.key(), QStringLiteral("saved but not found"), it.value()};
        if (severalBuses)
            line.prepend(QStringLiteral("-"));
        output.line(line.join(QLatin1Char('\t')));
        output.append(QStringLiteral("sensors"), QJsonObject{{QStringLiteral("identity"), it.key()},
                                                             {QStringLiteral("file"), it.value()},
                                                             {QStringLiteral("outcome"), QStringLiteral("saved but not found")}});
    }
    // Files that are not configuration files are reported here once, as errors, and also make the
    // command fail.
    for (const QString& problem : unreadable) {
        failure = true;
        output.error(QStringLiteral("not a configuration file: ") + problem);
    }
    return failure ? ExitFailure : ExitOk;
}

}  // namespace dunmere::cli
