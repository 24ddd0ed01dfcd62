/*
 * Serves the history command from the sensor history in the data folder: the changes sent to a
 * sensor, the configurations read in full, or the restore of a stored configuration onto a live
 * sensor. runHistoryCommand first checks that the history can be read, then picks snapshots,
 * restore or, by default, changes from the first argument. The listing subcommands resolve the
 * sensor through identityOf and knownSensor, print TAB-separated lines and put the same data under
 * JSON keys on s.output. Restore needs a bus: it finds the snapshot, opens the bus, identifies the
 * sensor and reads its layout, then hands RestoreSnapshot a DifferencesReport and a
 * RestoreMessages that print the differences and ask before anything is written.
 */
#include "CliHistory.h"

#include "CliPrompt.h"
#include "CliSession.h"

#include "history/HistoryTexts.h"
#include "history/SnapshotRestore.h"
#include "history/SnapshotValues.h"
#include "sensor/SensorBus.h"
#include "sensor/SensorRecord.h"
#include "shell/pages/core/SensorFileLayout.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace dunmere::cli {

namespace {

// Text lines show local time to the second, while the JSON keys carry UTC ISO times with
// milliseconds.
QString localTime(const QDateTime& t) { return t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// removeAll drops every copy of the flag, so a repeated "--yes" never reaches needArguments as a
// positional argument, and it returns the count so any copy sets the flag.
bool takeFlag(QStringList& args, const QString& name) { return args.removeAll(name) > 0; }

// Only one or two digits alone count as an address, so "3" and "12" are addresses while "123" or
// "3a" are taken as identities; the range is left to parseAddress.
bool isAddress(const QString& text)
{
    // Static, so the pattern is compiled once and reused by every call.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,2}$"));
    return digits.match(text).hasMatch();
}

// The sensor's identity: given, or that of the sensor at ADDR (asked on the bus when one is
// chosen, else the one the history last saw there).
QString identityOf(Session& s, const QString& argument)
{
    // Anything that is not an address is used as the identity, with its surrounding whitespace
    // trimmed.
    if (!isAddress(argument))
        return argument.trimmed();
    const int address = parseAddress(argument);
    // With a bus chosen, the sensor answering there now takes priority over what the history
    // recorded.
    if (!s.options.buses.isEmpty()) {
        int status = ExitOk;
        // The open status is dropped. A failed open yields an empty identity, which knownSensor
        // then reports using the argument as typed.
        if (!s.open(status))
            return {};
        const QString reply = s.link.SendCommand(address, SensorBus::IdentificationCommand());
        // A failed exchange gives an empty identity rather than the FailureText itself.
        return reply == FailureText ? QString() : IdentityOf(reply);
    }
    QString identity;
    QDateTime latest;
    // Entries at this address on any bus are compared, and the one with the latest lastSeen wins;
    // on equal times the first one found stays. No match leaves the identity empty.
    for (const SeenSensor& seen : s.history.sensors()) {
        if (seen.address == address && (!latest.isValid() || seen.lastSeen > latest)) {
            latest = seen.lastSeen;
            identity = seen.identity;
        }
    }
    return identity;
}

// The keys match the "sensor" object described in the history help, and both times are UTC with
// milliseconds.
QJsonObject sensorJson(const SeenSensor& seen)
{
    return {{QStringLiteral("identity"), seen.identity},
            {QStringLiteral("type"), seen.typeCode},
            {QStringLiteral("firmware"), seen.firmware},
            {QStringLiteral("name"), seen.name},
            {QStringLiteral("bus"), seen.bus},
            {QStringLiteral("address"), seen.address},
            {QStringLiteral("firstSeen"), seen.firstSeen.toUTC().toString(Qt::ISODateWithMs)},
            {QStringLiteral("lastSeen"), seen.lastSeen.toUTC().toString(Qt::ISODateWithMs)}};
}

// The JSON key "stored" carries the restored field, the value held in the stored configuration.
QJsonArray differencesJson(const QList<ValueDifference>& differences)
{
    QJsonArray out;
    for (const ValueDifference& d : differences)
        out.append(QJsonObject{{QStringLiteral("parameter"), d.parameter},
                               {QStringLiteral("label"), d.label},
                               {QStringLiteral("stored"), d.restored},
                               {QStringLiteral("present"), d.present}});
    return out;
}

// The sensor as the history knows it; a failure when it never saw it.
std::optional<SeenSensor> knownSensor(Session& s, const QString& identity, const QString& argument)
{
    // An empty identity skips the lookup. The error then names the raw argument, so the user sees
    // what they typed instead of an empty name.
    const auto seen = identity.isEmpty() ? std::nullopt : s.history.sensor(identity);
    if (!seen)
        s.output.error(QStringLiteral("the sensor history has no sensor %1").arg(identity.isEmpty() ? argument : identity));
    else
        s.output.set(QStringLiteral("sensor"), sensorJson(*seen));
    return seen;
}

// Lists the sensor's recorded changes, optionally limited to those from --since onward.
int changes(Session& s, QStringList args)
{
    // --since is removed before the count check, so its value is not counted as the one positional
    // argument.
    const QString since = takeOption(args, QStringLiteral("--since"));
    needArguments(args, 1, 1, QStringLiteral("history"));
    // Without --since, an invalid QDateTime is passed as the start, and history.changes receives
    // it as is.
    const QDateTime from = since.isEmpty() ? QDateTime() : parseDate(since, false, QStringLiteral("--since"));
    const auto seen = knownSensor(s, identityOf(s, args[0]), args[0]);
    if (!seen)
        return ExitFailure;
    // The empty array is set first, so the JSON holds "changes" even when the sensor has none.
    s.output.set(QStringLiteral("changes"), QJsonArray());
    for (const ChangeRow& c : s.history.changes(seen->identity, from)) {
        // A parameter number of zero or less prints as "-" in the text line; the JSON keeps the
        // number itself.
        const QString parameter = c.parameter > 0 ? QString::number(c.parameter) : QStringLiteral("-");
        // Nine TAB-separated fields. The JSON object also adds bus and address, and it uses the
        // language-free keys for outcome and procedure where the text line uses translated texts.
        s.output.line(QStringList{localTime(c.time), c.user, parameter, c.caption, c.before, c.sent,
                                  ReplyStateText(c.state, s.texts), c.reply, ProcedureText(c.procedure, s.texts)}
                          .join(QLatin1Char('\t')));
        s.output.append(QStringLiteral("changes"),
                        QJsonObject{{QStringLiteral("time"), c.time.toUTC().toString(Qt::ISODateWithMs)},
                                    {QStringLiteral("user"), c.user},
                                    {QStringLiteral("bus"), c.bus},
                                    {QStringLiteral("address"), c.address},
                                    {QStringLiteral("parameter"), c.parameter},
                                    {QStringLiteral("caption"), c.caption},
                                    {QStringLiteral("before"), c.before},
                                    {QStringLiteral("sent"), c.sent},
                                    {QStringLiteral("outcome"), ReplyStateKey(c.state)},
                                    {QStringLiteral("reply"), c.reply},
                                    {QStringLiteral("procedure"), ProcedureKey(c.procedure)}});
    }
    return ExitOk;
}

int snapshots(Session& s, QStringList args)
{
    needArguments(args, 1, 1, QStringLiteral("history snapshots"));
    const auto seen = knownSensor(s, identityOf(s, args[0]), args[0]);
    if (!seen)
        return ExitFailure;
    // As in changes, the empty array is set first so that a sensor without snapshots still yields
    // the key.
    s.output.set(QStringLiteral("snapshots"), QJsonArray());
    for (const Snapshot& snapshot : s.history.snapshots(seen->identity)) {
        // Each snapshot prints a header line, followed by one indented line per value.
        s.output.line(QStringList{localTime(snapshot.taken), ProcedureText(snapshot.procedure, s.texts), snapshot.firmware}
                          .join(QLatin1Char('\t')));
        QJsonArray values;
        for (auto it = snapshot.values.constBegin(); it != snapshot.values.constEnd(); ++it) {
            const QString caption = ParameterCaption(it.key(), s.texts);
            // The key is inserted on its own before the two strings, because it is the parameter
            // number and not a string.
            s.output.line(QStringLiteral("  %1\t%2\t%3").arg(it.key()).arg(caption, it.value()));
            values.append(QJsonObject{{QStringLiteral("parameter"), it.key()},
                                      {QStringLiteral("caption"), caption},
                                      {QStringLiteral("value"), it.value()}});
        }
        s.output.append(QStringLiteral("snapshots"),
                        QJsonObject{{QStringLiteral("time"), snapshot.taken.toUTC().toString(Qt::ISODateWithMs)},
                                    {QStringLiteral("procedure"), ProcedureKey(snapshot.procedure)},
                                    {QStringLiteral("firmware"), snapshot.firmware},
                                    {QStringLiteral("values"), values}});
    }
    return ExitOk;
}

// The restore's differences on standard output (and as "differences"), before it asks.
class DifferencesReport final : public TransferReport {
public:
    explicit DifferencesReport(Session& s) : s_(s) {}
    // Restore progress is ignored, so nothing is printed while values are being written.
    void progress(int) override {}
    void differences(const QList<ValueDifference>& differences) override
    {
        // "differences" is always set, as an empty array when no value differs.
        s_.output.set(QStringLiteral("differences"), differencesJson(differences));
        if (differences.isEmpty()) {
            s_.output.line(QStringLiteral("0 values differ: nothing to write"));
            return;
        }
        s_.output.line(DifferenceSummary(differences, s_.texts));
        for (const ValueDifference& d : differences)
            s_.output.line(QStringLiteral("%1\t%2\t%3\t%4").arg(d.parameter).arg(d.label, d.restored, d.present));
    }

private:
    Session& s_;
};

// The restore's confirmation on the terminal (or yes, with --yes); its other messages on
// standard error.
class RestoreMessages final : public Messages {
public:
    RestoreMessages(Session& s, bool yes, int address) : s_(s), yes_(yes), address_(address) {}
    bool show(const QString& text, MessageButtons buttons) override
    {
        if (buttons != MessageButtons::OkCancel)
            return s_.messages.show(text, buttons);
        // With --yes the prompt is skipped. A "no" from askYes returns false, which ends as
        // RestoreOutcome::Cancelled.
        return yes_ || askYes(QStringLiteral("Write these values into the sensor at %1?").arg(address_));
    }

private:
    Session& s_;
    bool yes_;
    int address_;
};

// Turns a list of parameter numbers into a JSON array for "failed" and "stillDiffer".
QJsonArray numbers(const QList<int>& list)
{
    QJsonArray out;
    for (const int n : list)
        out.append(n);
    return out;
}

// Restores the configuration stored at or before --at onto the sensor at ADDR, writing only the
// values that differ.
int restore(Session& s, QStringList args)
{
    const bool yes = takeFlag(args, QStringLiteral("--yes"));
    const QString at = takeOption(args, QStringLiteral("--at"));
    needArguments(args, 2, 2, QStringLiteral("history restore"));
    if (at.isEmpty())
        throw UsageError(QStringLiteral("history restore needs --at DATE"));
    const QDateTime moment = parseDate(at, true, QStringLiteral("--at"));
    // The identity is taken literally here; unlike the other subcommands, an address is not
    // resolved through identityOf.
    const QString identity = args[0].trimmed();
    const int address = parseAddress(args[1]);
    // Restore is the only history subcommand that needs a bus, and the bus is checked after the
    // arguments.
    if (s.options.buses.isEmpty())
        throw UsageError(QStringLiteral("choose a bus: --tcp HOST:PORT, --serial N|PATH or --simulate"));
    // The snapshot is looked up before the bus is opened, so a missing configuration fails with no
    // traffic on the bus.
    const auto snapshot = s.history.snapshotAt(identity, moment);
    if (!snapshot) {
        s.output.error(QStringLiteral("the sensor history holds no configuration of %1 from %2 or before")
                           .arg(identity, localTime(moment)));
        return ExitFailure;
    }
    // The snapshot time is set before the bus is opened, so the JSON names the snapshot even when
    // a later step fails.
    s.output.set(QStringLiteral("snapshot"), snapshot->taken.toUTC().toString(Qt::ISODateWithMs));
    int status = ExitOk;
    // A failed open returns the status that open chose.
    if (!s.open(status))
        return status;
    const auto sensor = IdentifySensorForFile(s.link, address);
    if (!sensor) {
        s.output.error(QStringLiteral("no sensor answers at address %1").arg(address));
        return ExitFailure;
    }
    // The layout comes from the live sensor: its smoothing flag and Brix row go into
    // RestoreSnapshot below.
    const SensorLayout layout = SensorLayoutOf(s.link, s.texts, &s.messages, editionType(), *sensor);
    s.output.line(QStringLiteral("Configuration of %1 stored %2").arg(identity, localTime(snapshot->taken)));
    DifferencesReport report(s);
    RestoreMessages messages(s, yes, address);
    TransferEnvironment env{s.link, s.texts, s.texts.language(), s.texts.path(), &messages, &report};
    const RestoreResult result = RestoreSnapshot(env, *snapshot, {*sensor, layout.anySmoothing}, layout.brixRow, false);
    // Cancelling at the prompt reports "nothing written" and exits with 1.
    if (result.outcome == RestoreOutcome::Cancelled) {
        s.output.error(QStringLiteral("nothing written"));
        return ExitFailure;
    }
    s.output.set(QStringLiteral("written"), result.written);
    s.output.set(QStringLiteral("failed"), numbers(result.refused));
    s.output.set(QStringLiteral("stillDiffer"), numbers(result.stillDiffer));
    s.output.line(QStringLiteral("%1 values written").arg(result.written));
    // Only Restored exits with 0. WriteFailed notes a fixed error text; any other outcome notes
    // the last message the procedure printed. Both of those exit with 1 after the counts are set.
    switch (result.outcome) {
    case RestoreOutcome::Restored: return ExitOk;
    case RestoreOutcome::WriteFailed: s.output.noteError(QStringLiteral("Upload Failed Please Retry")); break;
    default: s.output.noteError(s.output.lastMessage()); break;  // the sensor fell silent: said so
    }
    return ExitFailure;
}

}  // namespace

// Called with the arguments that follow "history". The readability check applies to all three
// subcommands.
int runHistoryCommand(Session& s, const QStringList& args)
{
    if (!s.history.usable()) {
        s.output.error(QStringLiteral("the sensor history %1 cannot be read").arg(s.history.path()));
        return ExitFailure;
    }
    // value(0) gives an empty string when there are no arguments, so an empty call falls through
    // to changes, and its needArguments check then reports it.
    if (args.value(0) == QLatin1String("snapshots"))
        return snapshots(s, args.mid(1));
    if (args.value(0) == QLatin1String("restore"))
        return restore(s, args.mid(1));
    return changes(s, args);
}

}  // namespace dunmere::cli
