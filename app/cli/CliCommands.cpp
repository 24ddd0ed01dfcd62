/*
 * Dispatches each command-line command to its function and runs it once per chosen bus. runCommand
 * handles --version and --help, builds the one CliOutput and expands --all-adapters into the
 * stored bus list. It then either runs the buses side by side, one worker each, or runs one
 * Session per bus in turn through runOnBus, keeping the largest status and stopping at a usage
 * error. runOnBus looks the command up through commandFunction, turns a UsageError into ExitUsage
 * with the command's help on stderr in text mode, and makes sure a failing run leaves an error in
 * the output. The direct commands here check their arguments before s.open, so a usage error
 * leaves the bus unopened.
 */
#include "CliCommands.h"

#include "CliAdapters.h"
#include "CliBackup.h"
#include "CliConfigFileCommands.h"
#include "CliHealth.h"
#include "CliHistory.h"
#include "CliPages.h"
#include "CliPlant.h"
#include "CliReport.h"
#include "CliInterrupt.h"
#include "CliSession.h"
#include "CliCalibration.h"
#include "CliLogCommands.h"
#include "CliUpgrade.h"

#include "link/LinkObserver.h"
#include "link/Clock.h"
#include "link/DataFolder.h"
#include "link/Settings.h"
#include "link/ValueFormat.h"
#include "sensor/ConfigSnapshot.h"
#include "sensor/SensorRecord.h"
#include "sensor/LiveReadings.h"
#include "sensor/ParameterRegister.h"
#include "sensor/WritableNumber.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QTextStream>
#include <cctype>
#include <cstdio>
#include <functional>

namespace dunmere::cli {

namespace {

// Pause in milliseconds between two watch lines.
constexpr int WatchIntervalMs = 200;

using CommandFn = std::function<int(Session&, const QStringList&)>;

// Fails when the search is not Found or when any found sensor answered its identity or firmware
// with FailureText.
int search(Session& s, const QStringList& args)
{
    needArguments(args, 0, 0, QStringLiteral("search"));
    int status = ExitOk;
    if (!s.open(status))
        return status;
    const auto outcome = s.search();
    bool failure = outcome != SensorBus::SearchOutcome::Found;
    // The output is shared by every bus's session, so the array is created only once and later
    // buses add to it.
    if (!s.output.has(QStringLiteral("sensors")))
        s.output.set(QStringLiteral("sensors"), QJsonArray());
    for (int a = FirstBusAddress; a <= LastBusAddress; ++a) {
        const SensorRecord& r = s.model.SensorTable[a];
        // Addresses with a FoundAddress of 0 are skipped as not found.
        if (r.FoundAddress == 0)
            continue;
        failure = failure || r.Identity == FailureText || r.FirmwareText == FailureText;
        // Two decimals: a firmware version of 1.5 shows as "1.50".
        const QString version = QString::number(r.FirmwareVersion, 'f', 2);
        QStringList fields{QString::number(a), r.Identity, r.Name, r.FirmwareText, QString::number(r.TypeCode), version};
        // The text line gets a bus column only when several buses run; the JSON always names the
        // bus.
        if (s.severalBuses())
            fields.prepend(s.busChoice.text());
        s.output.line(fields.join(QLatin1Char('\t')));
        s.output.append(QStringLiteral("sensors"),
                        QJsonObject{{QStringLiteral("address"), a},
                                    {QStringLiteral("identity"), r.Identity},
                                    {QStringLiteral("name"), r.Name},
                                    {QStringLiteral("firmware"), r.FirmwareText},
                                    {QStringLiteral("type"), r.TypeCode},
                                    {QStringLiteral("version"), version},
                                    {QStringLiteral("bus"), s.busChoice.text()}});
    }
    return failure ? ExitFailure : ExitOk;
}

// ADDR and 1 to 63 parameter numbers from 0 to 999, all checked before the bus opens. Reading goes
// on after a failed reply, and the exit status is 1 if any failed.
int read(Session& s, const QStringList& args)
{
    needArguments(args, 2, 64, QStringLiteral("read"));
    const int address = parseAddress(args[0]);
    QList<int> numbers;
    for (qsizetype i = 1; i < args.size(); ++i)
        numbers.append(parseInt(args[i], 0, 999, QStringLiteral("N")));
    int status = ExitOk;
    if (!s.open(status))
        return status;
    s.output.set(QStringLiteral("address"), address);
    s.output.set(QStringLiteral("values"), QJsonArray());
    bool failure = false;
    for (int n : numbers) {
        const QString reply = s.link.ReadParameter(address, n);
        failure = failure || reply == FailureText;
        s.output.reply(reply);
        // A number with no known parameter gets an empty name.
        const ParameterInfo* p = FindParameter(n);
        s.output.append(QStringLiteral("values"),
                        QJsonObject{{QStringLiteral("parameter"), n},
                                    {QStringLiteral("name"), p ? QString::fromLatin1(p->meaning) : QString()},
                                    {QStringLiteral("reply"), reply}});
    }
    return failure ? ExitFailure : ExitOk;
}

// The value text a parameter is written with, checked against its kind.
QString writableValue(const ParameterInfo& p, const QString& value)
{
    switch (p.kind) {
    case ParameterKind::Number: {
        const WritableNumber check = CheckWritableNumber(p.number, value);
        // Empty or non-numeric text gets its own message, apart from an out-of-range number.
        if (check.refusal == WritableNumber::Refusal::Empty || check.refusal == WritableNumber::Refusal::NotANumber)
            throw UsageError(QStringLiteral("parameter %1 takes a number, not \"%2\"").arg(p.number).arg(value));
        if (!check.ok())
            throw UsageError(QStringLiteral("parameter %1 holds numbers from %2 to %3, not %4")
                                 .arg(p.number)
                                 .arg(FormatNumberValue(check.range.minimum), FormatNumberValue(check.range.maximum), value));
        return check.value;
    }
    case ParameterKind::Index:
    case ParameterKind::Code:
        return QString::number(parseInt(value, 0, qMax(p.count, p.readLimit) - 1, QStringLiteral("VALUE")));
    case ParameterKind::Text:
    case ParameterKind::Bytes:
        break;
    }
    throw UsageError(QStringLiteral("parameter %1 is not written").arg(p.number));
}

// One exchange's reply: as it came, or in JSON with what was sent.
int replyStatus(Session& s, int address, QJsonObject sent, const QString& reply)
{
    s.output.reply(reply);
    sent.insert(QStringLiteral("address"), address);
    sent.insert(QStringLiteral("reply"), reply);
    for (auto it = sent.constBegin(); it != sent.constEnd(); ++it)
        s.output.set(it.key(), it.value());
    return reply == FailureText ? ExitFailure : ExitOk;
}

int write(Session& s, const QStringList& args)
{
    // The scope lasts the whole function, so the write runs within the CliWrite procedure.
    const ProcedureScope procedure(s.link, Procedure::CliWrite);
    needArguments(args, 3, 3, QStringLiteral("write"));
    const int address = parseAddress(args[0]);
    const int number = parseInt(args[1], 0, 999, QStringLiteral("N"));
    const ParameterInfo* p = FindParameter(number);
    if (!p || !p->writeCommand)
        throw UsageError(QStringLiteral("parameter %1 is not one the program writes").arg(number));
    const QString value = writableValue(*p, args[2]);
    int status = ExitOk;
    if (!s.open(status))
        return status;
    s.identifyForHistory(address);
    const QString prefix = QString::fromLatin1(p->writeCommand);
    // The write command text is passed both as the command and as the reply prefix.
    const QString reply = s.link.WriteParameter(address, prefix, value, prefix);
    return replyStatus(s, address,
                       {{QStringLiteral("parameter"), number},
                        {QStringLiteral("name"), QString::fromLatin1(p->meaning)},
                        {QStringLiteral("value"), value}},
                       reply);
}

int command(Session& s, const QStringList& args)
{
    const ProcedureScope procedure(s.link, Procedure::CliCommand);
    needArguments(args, 2, 2, QStringLiteral("command"));
    const int address = parseAddress(args[0]);
    QString text, error;
    // Escapes are decoded before the bus opens, so a bad escape is a usage error.
    if (!unescapeCommandText(args[1], text, error))
        throw UsageError(error);
    if (text.isEmpty())
        throw UsageError(QStringLiteral("TEXT is empty"));
    int status = ExitOk;
    if (!s.open(status))
        return status;
    s.identifyForHistory(address);
    const QString reply = s.link.SendCommand(address, text);
    return replyStatus(s, address, {{QStringLiteral("text"), text}}, reply);
}

int action(Session& s, const QStringList& args)
{
    const ProcedureScope procedure(s.link, Procedure::CliAction);
    needArguments(args, 2, 2, QStringLiteral("action"));
    const int address = parseAddress(args[0]);
    if (args[1].isEmpty() || !FitsOnTheBus(args[1]))
        throw UsageError(QStringLiteral("CODE must be plain text, such as 1"));
    int status = ExitOk;
    if (!s.open(status))
        return status;
    s.identifyForHistory(address);
    const QString reply = s.link.SendAction(address, args[1]);
    return replyStatus(s, address, {{QStringLiteral("code"), args[1]}}, reply);
}

int snapshot(Session& s, const QStringList& args)
{
    needArguments(args, 1, 1, QStringLiteral("snapshot"));
    const int address = parseAddress(args[0]);
    int status = ExitOk;
    if (!s.open(status))
        return status;
    s.showRepliesAsProgress(QStringLiteral("snapshot"));
    ConfigSnapshot snapshot;
    snapshot.ReadConfigSnapshot(s.link, address, ConfigSnapshot::Before);
    s.output.set(QStringLiteral("address"), address);
    s.output.set(QStringLiteral("values"), QJsonArray());
    int index = 0;
    for (const QString& value : snapshot.values(ConfigSnapshot::Before)) {
        s.output.reply(value);
        s.output.append(QStringLiteral("values"),
                        QJsonObject{{QStringLiteral("index"), index++}, {QStringLiteral("reply"), value}});
    }
    return snapshot.readFailed(ConfigSnapshot::Before) ? ExitFailure : ExitOk;
}

// Searches and puts the sensor at address into a display row, as a user would tick its box.
// -1 when the search did not find it.
int rowFor(Session& s, int address)
{
    const auto outcome = s.search();
    if (outcome != SensorBus::SearchOutcome::Found || s.model.SensorTable[address].FoundAddress == 0) {
        s.output.error(QStringLiteral("no sensor found at address %1").arg(address));
        return -1;
    }
    if (s.model.rowOf(address) < 0) {
        if (s.model.SensorRowCount() == SensorModel::RowCount)
            s.model.CheckBoxClicked(s.model.SensorRows(SensorModel::RowCount - 1) - 1, false);
        s.model.CheckBoxClicked(address - 1, true);
    }
    return s.model.rowOf(address);
}

int changeStatus(Session& s, const SensorBus::AddressChangeResult& result)
{
    // An outcome not listed here gives an empty outcome text.
    static const QMap<SensorBus::AddressChange, QString> outcomes{
        {SensorBus::AddressChange::Renamed, QStringLiteral("renamed")},
        {SensorBus::AddressChange::Occupied, QStringLiteral("occupied")},
        {SensorBus::AddressChange::Moved, QStringLiteral("moved")},
        {SensorBus::AddressChange::MovedNoAnswer, QStringLiteral("moved, no answer")},
        {SensorBus::AddressChange::NoSensor, QStringLiteral("no sensor")},
    };
    s.output.set(QStringLiteral("outcome"), outcomes.value(result.outcome));
    // Only Renamed and Moved count, and only without a failure reply; Occupied, MovedNoAnswer and
    // NoSensor give exit status 1.
    const bool done = result.outcome == SensorBus::AddressChange::Renamed || result.outcome == SensorBus::AddressChange::Moved;
    return done && !result.failureReply ? ExitOk : ExitFailure;
}

int rename(Session& s, const QStringList& args)
{
    needArguments(args, 2, 2, QStringLiteral("rename"));
    const int address = parseAddress(args[0]);
    const QString& name = args[1];
    // The length is checked against SensorNameLength, and the text must pass FitsOnTheBus.
    if (name.size() > SensorNameLength || !FitsOnTheBus(name))
        throw UsageError(QStringLiteral("NAME must be plain text of up to 20 characters"));
    int status = ExitOk;
    if (!s.open(status))
        return status;
    s.output.set(QStringLiteral("address"), address);
    s.output.set(QStringLiteral("name"), name);
    const int r = rowFor(s, address);
    if (r < 0)
        return ExitFailure;
    // The new name goes into the display row, and UpdateSensorAddr then sends it as the page
    // would.
    s.model.setRowName(r, name);
    return changeStatus(s, s.sensors.UpdateSensorAddr(r));
}

int move(Session& s, const QStringList& args)
{
    needArguments(args, 2, 2, QStringLiteral("move"));
    const int address = parseAddress(args[0]);
    const int newAddress = parseInt(args[1], FirstBusAddress, LastBusAddress, QStringLiteral("NEWADDR"));
    int status = ExitOk;
    if (!s.open(status))
        return status;
    s.output.set(QStringLiteral("address"), address);
    s.output.set(QStringLiteral("newAddress"), newAddress);
    const int r = rowFor(s, address);
    if (r < 0)
        return ExitFailure;
    // The list item is the zero-based index, so the new address 7 becomes item 6.
    s.model.setRowListItem(r, newAddress - 1);
    return changeStatus(s, s.sensors.UpdateSensorAddr(r));
}

// Options come in pairs after ADDR. Without options, value position 0 is read, the temperature
// position follows the sensor's type, and a count of 0 watches until the connection is lost.
int watch(Session& s, const QStringList& args)
{
    if (args.isEmpty())
        throw UsageError(QStringLiteral("watch needs ADDR"));
    const int address = parseAddress(args[0]);
    int valueIndex = 0;
    int tempIndex = -1;
    int count = 0;
    // Steps two at a time; an option left without a value throws before the bus opens.
    for (qsizetype i = 1; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            throw UsageError(args[i] + QStringLiteral(" needs a value"));
        if (args[i] == QLatin1String("--value"))
            valueIndex = parseInt(args[i + 1], 0, 8, QStringLiteral("--value"));
        else if (args[i] == QLatin1String("--temp"))
            tempIndex = parseInt(args[i + 1], 0, 8, QStringLiteral("--temp"));
        else if (args[i] == QLatin1String("--count"))
            count = parseInt(args[i + 1], 1, 1000000, QStringLiteral("--count"));
        else
            throw UsageError(QStringLiteral("unknown watch option ") + args[i]);
    }
    int status = ExitOk;
    if (!s.open(status))
        return status;
    // The lists' meaning follows the sensor's type, as on the page.
    SensorRecord record;
    // Parameter 50 gives the firmware text, and ParseFirmwareText sets the type code from it,
    // which decides the second channel.
    record.FirmwareText = s.link.ReadParameter(address, 50);
    ParseFirmwareText(record);
    const bool secondChannel = HasSecondChannel(record.TypeCode);
    if (tempIndex < 0)
        tempIndex = secondChannel ? 5 : 4;  // the electronics temperature
    // Checked after the defaults, because which positions exist depends on the sensor's channels.
    if (!LiveValueFor(valueIndex, secondChannel) || !LiveValueFor(tempIndex, secondChannel))
        throw UsageError(QStringLiteral("no such value list position for this sensor"));
    bool failure = record.FirmwareText == FailureText;
    auto& clock = Clock::current();
    // A lost connection ends the watch after the line that failed.
    for (int line = 0; (count == 0 || line < count) && !s.bus.lost(); ++line) {
        // The first line is read at once; each later one waits 200 ms or until the connection is
        // lost.
        if (line > 0)
            clock.waitUntil([&] { return s.bus.lost(); }, clock.nowMs() + WatchIntervalMs);
        const LiveReading reading = ReadLiveValues(s.link, address, valueIndex, tempIndex, secondChannel);
        failure = failure || reading.failed();
        s.output.line(reading.reading + QLatin1Char('\t') + reading.temp);
        // In JSON each line becomes its own record.
        if (s.output.json())
            s.output.record(QJsonObject{{QStringLiteral("address"), address},
                                        {QStringLiteral("value"), reading.reading},
                                        {QStringLiteral("temperature"), reading.temp},
                                        {QStringLiteral("failed"), reading.failed()}});
    }
    return failure ? ExitFailure : ExitOk;
}

int upgrade(Session& s, const QStringList& args)
{
    UpgradeOptions options;
    QString error;
    if (!parseUpgradeOptions(args, options, error))
        throw UsageError(error);
    int status = ExitOk;
    if (!s.open(status))
        return status;
    // Named, the sensor's configurations read before and after go into its history.
    s.identifyForHistory(options.address);
    return runUpgrade(s.output, s.link, s.texts, options, editionType());
}

// True only for an integer within the bus address range.
bool isAddress(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= FirstBusAddress && value <= LastBusAddress;
}

// save-config, restore-config and diff-config; a bus is opened only when an address is given.
int configFileCommand(Session& s, const QString& name, const QStringList& args)
{
    needArguments(args, 2, 2, name);
    const bool addressFirst = name != QLatin1String("diff-config");
    const QString addressText = addressFirst ? args[0] : args[1];
    const QString file = addressFirst ? args[1] : args[0];
    const bool withSensor = addressFirst || isAddress(addressText) || !QFileInfo::exists(addressText);
    const int address = withSensor ? parseAddress(addressText) : 0;
    if (withSensor) {
        // A command with a sensor needs a chosen bus even though the session was built without
        // one.
        if (s.options.buses.isEmpty())
            throw UsageError(QStringLiteral("choose a bus: --tcp HOST:PORT, --serial N|PATH or --simulate"));
        int status = ExitOk;
        if (!s.open(status))
            return status;
    }
    // The procedures print lines; JSON takes them as "lines", and the complaints as the error.
    QString printed, complaints;
    QTextStream out(&printed);
    QTextStream err(&complaints);
    ConfigFileEnvironment env{s.link, s.texts, s.texts.language(), s.texts.path(), s.messages, editionType(), out, err};
    int status = ExitOk;
    bool interrupted = false;
    {
        // An interrupt stops the link only while the procedure runs; its stopped state is read
        // before the scope ends.
        const StopOnInterrupt interrupt(s.link);
        if (name == QLatin1String("save-config"))
            status = SaveConfigFile(env, address, file);
        else if (name == QLatin1String("restore-config"))
            status = RestoreConfigFile(env, address, file);
        else
            status = withSensor ? DiffConfigWithSensor(env, file, address) : DiffConfigFiles(env, file, addressText);
        interrupted = interrupt.stopped();
    }
    if (interrupted)
        err << InterruptedText << '\n';
    out.flush();
    err.flush();
    // Empty lines are dropped, and each printed line goes both to the text output and to the
    // "lines" array.
    for (const QString& line : printed.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        s.output.line(line);
        s.output.append(QStringLiteral("lines"), line);
    }
    for (const QString& line : complaints.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        s.output.error(line);
    // The procedure's own status is returned as it is, even when it was interrupted.
    return status;
}

CommandFn configFileFunction(const char* name)
{
    return [name](Session& s, const QStringList& args) { return configFileCommand(s, QString::fromLatin1(name), args); };
}

// The logging commands run the data window's own procedures.
CommandFn logCommand(int (*run)(LogCommandSession&, const QStringList&, QString&))
{
    // The log procedures get a callback that opens the bus, so they open it only when they need
    // it. Usage text they return becomes a UsageError.
    return [run](Session& s, const QStringList& args) {
        LogCommandSession session{s.link,     s.model, s.sensors, s.texts, s.messages, [&s] { return int(s.bus.open()); },
                                  s.output, editionType() == 1};
        QString usage;
        const int status = run(session, args, usage);
        if (!usage.isEmpty())
            throw UsageError(usage);
        return status;
    };
}

int logToCsv(Session& s, const QStringList& args)
{
    QString usage;
    const int status = runLogToCsv(s.output, args, usage);
    if (!usage.isEmpty())
        throw UsageError(usage);
    return status;
}

CommandFn commandFunction(const QString& name)
{
    // The table is built once. Page and calibration commands are matched before it, and an unknown
    // name gets an empty function from table.value.
    static const QMap<QString, CommandFn> table{
        {QStringLiteral("search"), search},   {QStringLiteral("read"), read},
        {QStringLiteral("write"), write},     {QStringLiteral("command"), command},
        {QStringLiteral("action"), action},   {QStringLiteral("snapshot"), snapshot},
        {QStringLiteral("rename"), rename},   {QStringLiteral("move"), move},
        {QStringLiteral("watch"), watch},     {QStringLiteral("upgrade"), upgrade},
        {QStringLiteral("save-config"), configFileFunction("save-config")},
        {QStringLiteral("restore-config"), configFileFunction("restore-config")},
        {QStringLiteral("diff-config"), configFileFunction("diff-config")},
        {QStringLiteral("backup"), Backup},
        {QStringLiteral("check"), Check},
        {QStringLiteral("history"), runHistoryCommand},
        {QStringLiteral("report"), runReport},
        {QStringLiteral("log"), logCommand(runLog)},
        {QStringLiteral("sweep"), logCommand(runSweep)},
        {QStringLiteral("log-to-csv"), logToCsv},
        {QStringLiteral("health"), RunHealth},
        {QStringLiteral("adapters"), [](Session& s, const QStringList& args) {
             return runAdaptersCommand(s.output, args, s.messages, s.texts);
         }},
    };
    if (IsPageCommand(name))
        return [name](Session& s, const QStringList& args) { return runPageCommand(s, name, args); };
    if (IsCalibrationCommand(name))
        return [](Session& s, const QStringList&) { return RunCalibrationCommand(s); };
    return table.value(name);
}

// Commands whose output is a stream of lines (JSON Lines in JSON).
bool streams(const QString& command) { return command == QLatin1String("watch") || command == QLatin1String("log"); }

// Runs the command on this session's bus and turns its outcome into an exit status.
int runOnBus(Session& session)
{
    const Options& options = session.options;
    int status = ExitOk;
    try {
        // A language chosen with --language must exist in config.ini.
        if (options.language >= 0 && !session.texts.languageKnown())
            throw UsageError(QStringLiteral("config.ini has no language %1").arg(options.language));
        status = commandFunction(options.command)(session, options.arguments);
    } catch (const UsageError& e) {
        session.output.error(e.text);
        if (!session.output.json())
            std::fputs(commandHelp(options.command).toLocal8Bit().constData(), stderr);
        return ExitUsage;
    }
    // A lost connection turns any status into a failure and reports why.
    if (session.bus.lost()) {
        session.output.error(session.bus.lostText());
        status = ExitFailure;
    }
    // A script reading JSON learns why from the document, not only from the exit status.
    if (status != ExitOk && !session.output.failed()) {
        const QString told = session.output.lastMessage();
        session.output.noteError(told.isEmpty() ? QStringLiteral("no valid reply (-99)") : told);
    }
    return status;
}

}  // namespace

// Copies TEXT, turning "\\\\" into one backslash and "\\xNN" into the byte NN; every character
// must fit in one byte. "A\\x0D" gives 'A' and the character 0x0D, and a trailing lone backslash
// is refused.
bool unescapeCommandText(const QString& text, QString& out, QString& error)
{
    out.clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() > 0xFF) {
            error = QStringLiteral("TEXT holds a character that is not one byte");
            return false;
        }
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == u'\\') {
            out += c;
            ++i;
            continue;
        }
        const QString hex = text.mid(i + 2, 2);
        // isxdigit is checked before toInt, so "\\x+1" or "\\x 1" is refused; the short-circuit
        // keeps text[i + 1] from being read when fewer than two characters follow.
        bool ok = hex.size() == 2 && text[i + 1] == u'x' && isxdigit(hex[0].unicode()) && isxdigit(hex[1].unicode());
        const int byte = ok ? hex.toInt(&ok, 16) : 0;
        if (!ok) {
            error = QStringLiteral("TEXT has a \\ that is not \\xNN or \\\\");
            return false;
        }
        out += QChar(byte);
        // Skips the 'x' and both digits; the loop's ++i steps past the last digit.
        i += 3;
    }
    return true;
}

// Returns the largest status of all runs; every path that runs a command finishes the output once.
int runCommand(const Options& options)
{
    if (options.version) {
        std::printf("%s\n", qPrintable(versionText()));
        return ExitOk;
    }
    if (options.help) {
        const QString help = options.command.isEmpty() ? programHelp() : commandHelp(options.command);
        std::fputs(help.toLocal8Bit().constData(), stdout);
        return ExitOk;
    }
    CliOutput output(options.output, options.command);
    if (options.worker)
        output.forParent();
    Options chosen = options;
    if (options.allAdapters) {
        QString error;
        // An empty stored list is a failure too, with its own hint when the lookup gave no error.
        if (!StoredAdapterBuses(chosen.buses, error) || chosen.buses.isEmpty()) {
            output.error(error.isEmpty() ? QStringLiteral("the adapter list is empty: add adapters with adapters add or adapters search")
                                         : error);
            output.finish(false);
            return ExitFailure;
        }
    }
    AcrossBuses across;
    int status = ExitOk;
    // Runs side by side only with several buses, outside a worker, and for commands that take
    // whole buses.
    if (chosen.buses.size() > 1 && !chosen.worker && takesWholeBuses(chosen.command)) {
        // Every bus is its own wire: all of them at once, one worker each.
        status = RunOnBusesSideBySide(chosen, output, across);
    } else {
        // diff-config of two files needs no bus: it runs once, on none.
        const QList<BusChoice> buses = chosen.buses.isEmpty() ? QList<BusChoice>{BusChoice{}} : chosen.buses;
        for (const BusChoice& bus : buses) {
            Session session(chosen, bus, output, across);
            // All sessions share one output and one across, so the buses' results build a single
            // document.
            status = qMax(status, runOnBus(session));
            if (status == ExitUsage)
                break;
        }
    }
    // The files no bus had are told once, after every bus.
    if (status != ExitUsage && chosen.command == QLatin1String("check") && !chosen.worker)
        status = qMax(status, ReportSavedButNotFound(chosen.arguments.value(0), across, output, chosen.buses.size() > 1,
                                                     IniTexts(chosen.language)));
    // watch and log finish as streams of lines, JSON Lines in JSON.
    output.finish(streams(chosen.command));
    return status;
}

}  // namespace dunmere::cli
