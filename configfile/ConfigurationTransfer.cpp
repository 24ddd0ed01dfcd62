/*
 * Moves a sensor's configuration between the sensor and a file over the Link. Saving first checks
 * that the path can be opened, then reads every value, builds the header and body lines, encodes
 * them, and writes them through QSaveFile, to a side path when the read was incomplete. Restoring
 * loads and checks a file in the language it was written in (FileLanguages), asks the sensor for
 * its identity, plans the writes, and, with a check, compares before and reads back after. It then
 * sends one 'W' command per value and sums up what was written, refused or left out. Messages and
 * questions go through the environment's optional message window and stop once the program is
 * closing.
 */
#include "ConfigurationTransfer.h"

#include "ConfigurationValues.h"
#include "RestorePlan.h"
#include "language/LanguageSectionTexts.h"
#include "link/Link.h"
#include "link/LinkObserver.h"
#include "link/ValueFormat.h"
#include "link/WritingProcedure.h"
#include "sensor/SensorBus.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace dunmere {

namespace {

// Reply wait per restore write, pause after each write, and the longer wait for the identity
// reply, all in milliseconds.
constexpr int RestoreReplyMs = 1000;
constexpr int RestorePauseMs = 200;
constexpr int IdentityReplyMs = 2000;

// Fixed English headlines, not taken from the texts; they open the incomplete-save and
// failed-restore messages.
const QString DownloadIncomplete = QStringLiteral("Download incomplete Please Retry");
const QString UploadFailed = QStringLiteral("Upload Failed Please Retry");

QString tr(const TransferEnvironment& env, const char* key) { return env.texts.text(QString::fromLatin1(key)); }

void progress(const TransferEnvironment& env, int percent)
{
    if (env.report)
        env.report->progress(percent);
}

void tell(const TransferEnvironment& env, const QString& text)
{
    if (env.messages && !env.link.state().ProgramClosing)
        env.messages->show(text, MessageButtons::Ok);
}

// Without a window, or while closing, a question counts as declined, so callers take the cautious
// branch: keep the existing file, or cancel the restore.
bool ask(const TransferEnvironment& env, const QString& text, MessageButtons buttons)
{
    if (!env.messages || env.link.state().ProgramClosing)
        return false;
    return env.messages->show(text, buttons);
}

// "File Error: <the system's reason>".
QString fileError(const TransferEnvironment& env, const QString& why)
{
    return tr(env, "LangFile") + QLatin1Char(' ') + tr(env, "LangError") + QStringLiteral(": ") + why;
}

QString notResponding(const TransferEnvironment& env, int address)
{
    return tr(env, "LangSensor") + QLatin1Char(' ') + QString::number(address) + QLatin1Char(' ')
           + tr(env, "LangNotResponding");
}

// The labels of the given ids as RestoredLabel shows them for a Brix or non-Brix file, joined with
// ', '.
QString labels(const QList<int>& ids, bool brix, const TextSource& texts)
{
    QStringList out;
    for (const int id : ids)
        out << RestoredLabel(id, brix, texts);
    return out.join(QStringLiteral(", "));
}

// Writes bytes to path through a temporary file; the system's reason when that fails.
std::optional<QString> writeWhole(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed open,
    // short write or failed commit leaves an existing file whole. The error text of the failing
    // step is returned.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return std::nullopt;
}

}  // namespace

bool WriteRestoredValue(Link& link, int address, int parameter, const QString& value)
{
    LinkState& state = link.state();
    link.Net_Send(address, 1, QStringLiteral("W ") + QString::number(parameter) + QLatin1Char(' ') + Pointed(value));
    int replyAddress = -1, frameCode = -1;
    QString reply = FailureText;
    link.Net_Receive(RestoreReplyMs, replyAddress, frameCode, reply);
    const std::optional<double> number = NumberOf(reply);
    const bool answered = !state.ProgramClosing && state.CommsErrorCode == 0;
    // Accepted only when the program is not closing, the link reports no error, and the reply is
    // neither '?' nor the number -99.
    const bool accepted = answered && reply.trimmed() != QLatin1String("?") && !(number && *number == -99.0);
    // Sent as the file holds them, but a sensor that refuses its old readings has lost no
    // setting: that alone must not report the whole restore as failed.
    const bool refusedReading = IsMeasuredParameter(parameter) && answered && reply.trimmed() == QLatin1String("?");
    // Every other outcome sets WriteErrorFlag: no reply, a link error, -99, or a '?' for a
    // non-measured parameter. The flag is never cleared here; RestoreConfiguration clears it
    // before its writes.
    if (!accepted && !refusedReading)
        state.WriteErrorFlag = true;
    // The pause follows every write, accepted or not.
    Pause(RestorePauseMs);
    return accepted;
}

std::optional<QString> SensorIdentity(Link& link, int address)
{
    link.Net_Send(address, 1, SensorBus::IdentificationCommand());
    int replyAddress = -1, frameCode = -1;
    QString reply = FailureText;
    link.Net_Receive(IdentityReplyMs, replyAddress, frameCode, reply);
    const LinkState& state = link.state();
    // A closing program, a blocked receive or a link error means no sensor. Otherwise the reply's
    // first 8 characters are the identity, later compared with the file's.
    if (state.ProgramClosing || state.ReceiveBlocked || state.CommsErrorCode != 0)
        return std::nullopt;
    return reply.left(8);
}

FileLanguages::FileLanguages(QString languageFile) : path_(std::move(languageFile)) {}
FileLanguages::~FileLanguages() = default;

TextsOfLanguage FileLanguages::textsOf() const
{
    // Each language's texts are loaded from the language file on first request and kept in
    // loaded_. The returned pointers stay valid while this object lives, and the lambda captures
    // this, so it must not be called after the object is gone.
    return [this](int language) -> const TextSource* {
        auto it = loaded_.find(language);
        if (it == loaded_.end())
            it = loaded_.insert(language, std::make_shared<LanguageSectionTexts>(language, path_));
        return it->get();
    };
}

ReadOutcome LoadConfigurationFile(const QString& path, const TextsOfLanguage& textsOf)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ReadOutcome out;
        out.problem = FileProblem::Unreadable;
        out.detail = file.errorString();
        return out;
    }
    // A file picked by mistake may be huge: it is refused by its size, not read.
    if (file.size() > MaxConfigurationFileBytes) {
        ReadOutcome out;
        out.problem = FileProblem::TooLarge;
        return out;
    }
    return ReadConfigurationFile(file.read(MaxConfigurationFileBytes + 1), textsOf);
}

QString IncompleteFilePath(const QString& path)
{
    // For example, 'a.cfg' becomes 'a.cfg.incomplete' in the same folder, so the file at path is
    // never overwritten by a partial one.
    return path + QStringLiteral(".incomplete");
}

SaveOutcome SaveSensorConfiguration(TransferEnvironment& env, const SavedSensor& sensor, const QString& path,
                                    const std::function<SensorLayout()>& adapt, const QString& timestamp)
{
    const ProcedureScope procedure(env.link, Procedure::ConfigurationRead);
    // Asked before anything is read; declining, or having no window, ends with NotReplaced.
    if (QFileInfo::exists(path)
        && !ask(env, tr(env, "LangReplace") + path + QLatin1Char('?'), MessageButtons::YesNo))
        return SaveOutcome::NotReplaced;
    progress(env, 10);
    // Nothing is read from a sensor for a file that cannot be written.
    {
        // The probe is destroyed without commit, so opening it only tests the path and leaves any
        // existing file as it was.
        QSaveFile probe(path);
        if (!probe.open(QIODevice::WriteOnly)) {
            tell(env, fileError(env, probe.errorString()));
            progress(env, 0);
            return SaveOutcome::FileError;
        }
    }
    // Reset so that an earlier procedure's read error does not carry into this save.
    env.link.state().ReadErrorFlag = false;
    QStringList lines = ConfigurationHeader(env.texts, sensor, timestamp);
    progress(env, 20);
    // adapt runs after the header lines are built and before the read; without it a default
    // SensorLayout is used.
    const SensorLayout layout = adapt ? adapt() : SensorLayout{};
    progress(env, 30);
    const SensorValues values = ReadSensorValues(env.link, sensor, layout, env.language, [&](int p) { progress(env, p); });
    // A cut-short read or a closing program writes nothing, not even the incomplete file.
    if (values.cutShort || env.link.state().ProgramClosing) {
        progress(env, 0);
        return SaveOutcome::CutShort;
    }
    lines << ConfigurationBody(values, env.texts, sensor.firmwareText);
    const QByteArray bytes = EncodeConfigurationFile(lines);
    const bool complete = values.complete();
    // An incomplete read is still kept, but at the side path, so a complete file at path stays
    // untouched.
    const QString target = complete ? path : IncompleteFilePath(path);
    if (const auto why = writeWhole(target, bytes)) {
        tell(env, fileError(env, *why));
        progress(env, 0);
        return SaveOutcome::FileError;
    }
    progress(env, 100);
    progress(env, 0);
    if (!complete) {
        tell(env, DownloadIncomplete + QLatin1Char('\n')
                      + env.texts.text(QStringLiteral("ConfigFileNotRead")).arg(labels(values.failed(), layout.brixRow, env.texts))
                      + QLatin1Char('\n') + env.texts.text(QStringLiteral("ConfigFileWrittenAside")).arg(path, target));
        return SaveOutcome::Incomplete;
    }
    tell(env, env.texts.text(QStringLiteral("ConfigFileSaved")).arg(sensor.identity, QString::number(sensor.address), path));
    return SaveOutcome::Saved;
}

RestoreOutcome RestoreSensorConfiguration(TransferEnvironment& env, int address, const QString& path,
                                          const std::optional<RestoreCheck>& check, bool locked)
{
    const ProcedureScope procedure(env.link, Procedure::Restore);
    // languages lives to the end of this function, so the text sources handed out through textsOf
    // stay valid while the file is read.
    const FileLanguages languages(env.languageFile);
    const ReadOutcome read = LoadConfigurationFile(path, languages.textsOf());
    if (!read.ok) {
        // Only a file that cannot be opened is a file error. Any other problem means the file is
        // not a configuration file and is refused, with ProblemText's reason in the current
        // language.
        const bool unreadable = read.problem == FileProblem::Unreadable;
        tell(env, (unreadable ? tr(env, "LangFile") + QLatin1Char(' ') + tr(env, "LangError")
                              : tr(env, "LangFile") + QLatin1Char(' ') + tr(env, "LangInvalid"))
                      + QStringLiteral(": ") + ProblemText(read, env.texts));
        return unreadable ? RestoreOutcome::FileError : RestoreOutcome::Refused;
    }
    // A file restore plans every value and names the file's path in the summary.
    return RestoreConfiguration(env, address, {read.data, path, RestoreWrites::All}, check, locked).outcome;
}

RestoreResult RestoreConfiguration(TransferEnvironment& env, int address, const RestoreSource& source,
                                   const std::optional<RestoreCheck>& check, bool locked)
{
    const ConfigurationFileData& file = source.data;
    RestoreResult result;
    // Every early return goes through end, which resets progress to 0 and keeps the counts
    // gathered so far.
    const auto end = [&](RestoreOutcome outcome) {
        progress(env, 0);
        result.outcome = outcome;
        return result;
    };

    // Nothing is written to an address where no sensor answers.
    const std::optional<QString> identity = SensorIdentity(env.link, address);
    if (!identity) {
        // No answer during shutdown is CutShort and shows nothing, rather than NoSensor.
        if (env.link.state().ProgramClosing)
            return end(RestoreOutcome::CutShort);
        tell(env, notResponding(env, address));
        return end(RestoreOutcome::NoSensor);
    }
    // Decides, through PlanRestore, whether the values restored only onto the same sensor are
    // planned.
    const bool sameSensor = *identity == file.identity;
    // Fixed here: what the user confirms below is what the sensor gets.
    RestorePlan plan = PlanRestore(file, sameSensor, locked);

    SavedSensor target;
    SensorLayout layout;
    if (check) {
        target = check->sensor;
        target.address = address;
        // Both reads take the Brix choice from the file, not from the sensor record.
        layout = {file.brixCoefficients, check->anySmoothing};
        const SensorValues present = ReadSensorValues(env.link, target, layout, env.language,
                                                      [&](int p) { progress(env, p * 30 / 100); });
        if (present.cutShort)
            return end(RestoreOutcome::CutShort);
        // A sensor that falls silent while it is compared gets no writes.
        const bool silent = std::any_of(present.values.cbegin(), present.values.cend(),
                                        [](const TypedValue& v) { return v.absence == Absence::NoReply; });
        if (silent) {
            tell(env, notResponding(env, address));
            return end(RestoreOutcome::NoSensor);
        }
        const ConfigurationFileData now = AsFileData(present, *identity, env.language);
        // With Differing, the plan shrinks to the values the sensor does not hold already; with
        // All, every write stays.
        if (source.writes == RestoreWrites::Differing)
            plan.writes = DifferingWrites(plan, now);
        const auto differences =
            CompareConfigurations(file, now, sameSensor, env.texts, source.writes == RestoreWrites::All);
        if (env.report)
            env.report->differences(differences);
        // An empty difference list writes without asking.
        if (!differences.isEmpty() && !ask(env, DifferenceSummary(differences, env.texts), MessageButtons::OkCancel))
            return end(RestoreOutcome::Cancelled);
    } else if (source.writes == RestoreWrites::Differing) {
        plan.writes.clear();  // nothing is known to differ
    }

    LinkState& state = env.link.state();
    // Cleared here so that, after the loop, it reflects only this restore's writes.
    state.WriteErrorFlag = false;
    QList<int> refused;
    WritingProcedure::planWrites(int(plan.writes.size()));
    for (const PlannedWrite& w : plan.writes) {
        if (state.ProgramClosing)
            return end(RestoreOutcome::CutShort);
        // A refused measured temperature counts neither as written nor as refused, so on its own
        // it does not fail the restore.
        if (WriteRestoredValue(env.link, address, w.parameter, w.value)) {
            ++result.written;
        } else if (!IsMeasuredParameter(w.parameter)) {
            refused << w.id;
            result.refused << w.parameter;
        }
        // Progress steps at fixed ids in the plan's order: 40 at the last coefficient, then 60, 70
        // and 90 at ids 8, 10 and 21.
        if (w.id == MaxCoefficientId)
            progress(env, 40);
        else if (w.id == 8)
            progress(env, 60);
        else if (w.id == 10)
            progress(env, 70);
        else if (w.id == 21)
            progress(env, 90);
    }
    if (state.ProgramClosing)
        return end(RestoreOutcome::CutShort);
    const bool writeError = state.WriteErrorFlag;

    // What the sensor holds now: the configuration after the restore, and whether each
    // value took (one acknowledged but not held counts as not taken).
    bool silentAfter = false;
    // The read-back happens only with a check and only when something was planned.
    if (check && !plan.writes.isEmpty()) {
        const SensorValues after =
            ReadSensorValues(env.link, target, layout, env.language, [&](int p) { progress(env, 90 + (p - 40) / 5); });
        if (after.cutShort || state.ProgramClosing)
            return end(RestoreOutcome::CutShort);
        const ConfigurationFileData now = AsFileData(after, *identity, env.language);
        // A value that could not be read back is not known to differ: the sensor fell silent.
        silentAfter = std::any_of(after.values.cbegin(), after.values.cend(),
                                  [](const TypedValue& v) { return v.absence == Absence::NoReply; });
        // Each planned write is checked against what the sensor now holds. A value read back but
        // not as sent, not a measured temperature and not already refused counts as still
        // differing and joins the refused labels.
        for (const PlannedWrite& w : DifferingWrites(RestorePlan{plan.writes, {}}, now)) {
            if (now.value(w.id).present() && !IsMeasuredParameter(w.parameter) && !result.refused.contains(w.parameter)) {
                result.stillDiffer << w.parameter;
                refused << w.id;
            }
        }
    }
    progress(env, 100);
    progress(env, 0);

    QStringList summary;
    // The singular text is used when exactly one value was written; its arguments are the count,
    // the source name, the identity and the address.
    summary << env.texts.text(result.written == 1 ? QStringLiteral("ConfigFileOneRestored") : QStringLiteral("ConfigFileRestored"))
                   .arg(QString::number(result.written), source.name, *identity, QString::number(address));
    if (!refused.isEmpty())
        summary << env.texts.text(QStringLiteral("ConfigFileWritesRefused")).arg(labels(refused, file.brixCoefficients, env.texts));
    QStringList leftOut;
    for (const OmittedWrite& o : plan.leftOut) {
        // Lines of other sensor types are no news, nor what a stored configuration lacks; a
        // value the file holds empty or a lock is.
        if (o.why == LeftOut::NotInFile && (o.id > LanguageValue || source.writes == RestoreWrites::Differing))
            continue;
        // With Differing, a value left out as another sensor's gets the stored-configuration
        // reason instead of the usual one.
        const QString why = o.why == LeftOut::OtherSensor && source.writes == RestoreWrites::Differing
                                ? env.texts.text(QStringLiteral("ConfigFileOtherSensorStored"))
                                : LeftOutText(o.why, env.texts);
        leftOut << RestoredLabel(o.id, file.brixCoefficients, env.texts) + QStringLiteral(" (") + why + QLatin1Char(')');
    }
    if (!leftOut.isEmpty())
        summary << env.texts.text(QStringLiteral("ConfigFileLeftOut")).arg(leftOut.join(QStringLiteral(", ")));
    if (silentAfter)
        summary << notResponding(env, address);
    // A write error or any value not held after the read-back makes the outcome WriteFailed, with
    // the same summary under the fixed headline. A sensor silent only afterwards does not fail the
    // restore on its own.
    if (writeError || !result.stillDiffer.isEmpty()) {
        tell(env, UploadFailed + QLatin1Char('\n') + summary.join(QLatin1Char('\n')));
        result.outcome = RestoreOutcome::WriteFailed;
        return result;
    }
    tell(env, summary.join(QLatin1Char('\n')));
    return result;
}

}  // namespace dunmere
