/*
 * Defines the command-line grammar and its help texts. A table of commands holds each command's
 * usage and description, and serves both the program help and each command's own help.
 * parseOptions reads global options up to the first command word and passes everything after it to
 * the command as its arguments, then checks the combination of command and buses. parseBusList
 * reads a bus list file, and the small predicates decide which commands need a bus or accept
 * several. The calibration commands have their own usages and help, and are consulted wherever the
 * table is.
 */
#include "CliOptions.h"

#include "CliCalibration.h"

#include <QFile>
#include <QRegularExpression>
#include <array>

namespace dunmere::cli {

namespace {

// One command's name as typed, its usage line and its description, all stored as static text.
struct CommandText {
    const char* name;
    const char* usage;
    const char* description;
};

// 28 entries, every one filled in, listed in the order the program help shows them. findCommand
// matches name exactly. Each description is shown after "Usage:" by commandHelp, and also
// documents the command's JSON keys, so a change to a command's output belongs here too. Adding a
// command means raising the count and also updating commandNeedsBus or takesWholeBuses when the
// new command needs no bus or takes several.
constexpr std::array<CommandText, 28> Commands{{
    {"search", "search",
     "Searches the bus and prints one line per sensor found, in address order: address,\n"
     "identity, name, firmware text, type code and firmware version, separated by TAB.\n"
     "On several buses each line starts with its bus (HOST:PORT or the port).\n"
     "JSON: \"sensors\", each with address, identity, name, firmware, type, version and bus."},
    {"read", "read ADDR N...",
     "Reads parameters N... of the sensor at ADDR; one reply per line.\n"
     "JSON: \"values\", each with parameter, name and reply."},
    {"write", "write ADDR N VALUE",
     "Writes VALUE to parameter N (\"W\" + N) and prints the sensor's reply. Numbers are\n"
     "rounded to four decimals; list values must be one of the parameter's positions.\n"
     "JSON: address, parameter, name, value and reply."},
    {"command", "command ADDR TEXT",
     "Sends TEXT (with up to three tries) and prints the reply. \\xNN in TEXT stands for the\n"
     "byte NN (hexadecimal), \\\\ for a backslash: command 3 'P\\x01' asks for the identification.\n"
     "JSON: address, text and reply."},
    {"action", "action ADDR CODE", "Sends the action \"A\" + CODE and prints the reply.\nJSON: address, code and reply."},
    {"snapshot", "snapshot ADDR",
     "Reads the 34 configuration snapshot values, one per line.\nJSON: \"values\", each with index and reply."},
    {"rename", "rename ADDR NAME", "Searches the bus, then gives the sensor at ADDR the name NAME (up to 20 characters)."},
    {"move", "move ADDR NEWADDR",
     "Searches the bus, then moves the sensor at ADDR to NEWADDR, refusing an address that\n"
     "another sensor holds, and checks that the sensor answers there."},
    {"watch", "watch ADDR [--value I] [--temp I] [--count N]",
     "Prints the live value and temperature of the sensor at ADDR every 200 ms, as the\n"
     "Sensor page shows them: I is the position in the value lists (default 0, filtered\n"
     "unscaled; and the electronics temperature), N the number of lines (default: until stopped).\n"
     "A lost connection ends it after the line that failed. JSON Lines: address, value,\n"
     "temperature and failed, one object per line."},
    {"config", "config ADDR",
     "Reads the Configuration page of the sensor at ADDR and prints each of its boxes and lists\n"
     "as the page shows them, under the page's captions (\"Output Type = 4-20mA\"); with --names\n"
     "under the control names (\"ListOPType = 4-20mA\").\n"
     "JSON: \"values\", each with name, label, group and text."},
    {"diag", "diag ADDR",
     "Runs the full diagnostics refresh and prints the Diagnostics page's values. The status\n"
     "line names the status flags that are set, or none; the exit status is 0 either way.\n"
     "JSON: as config; the status flags also carry \"set\": true or false."},
    {"measure", "measure ADDR water|air",
     "Takes the 50 samples of the factory measurement of the water or air reference and prints\n"
     "the new frequency (and amplitude) values; nothing is written."},
    {"autocal", "autocal ADDR", "Runs the sensor's automatic calibration (up to about four minutes)."},
    {"factory-reset", "factory-reset ADDR",
     "Resets a type-89 sensor to its factory configuration and confirms it with the\n"
     "before/after check."},
    {"adapters", "adapters list | add HOST:PORT | remove N | search [--local ADDR]... [--target HOST]... |\n"
                 "           setup HOST (--dhcp | --fixed IP --gateway GW) --port P [--yes]",
     "The Ethernet adapters in the data folder's adapter list (no bus needed): list them,\n"
     "add one by hand, remove the one at position N, search the network for adapters\n"
     "(from every local IPv4 address, or those given with --local; the query goes to\n"
     "255.255.255.255, or to the hosts given with --target), or set an adapter's network\n"
     "settings. A list line is: position, address, TCP port, local address, how it was\n"
     "found, separated by TAB. Addresses are read as four decimal parts (a leading zero does\n"
     "not make a part octal) and written without leading zeros. Setup prints the adapter's\n"
     "settings and the new ones; it writes them only with --yes.\n"
     "JSON: \"adapters\", each with position, address, port, local and found; setup gives\n"
     "\"adapter\" (as read before), written and \"now\" (address and port after)."},
    {"output-test", "output-test ADDR RAW1 [RAW2]",
     "One step of the analogue output test: drives output 1 (and output 2, where the sensor\n"
     "has one) with the raw values 0-4095 (128 steps per mA) and prints the currents."},
    {"save-config", "save-config ADDR FILE",
     "Saves the configuration of the sensor at ADDR into the configuration file FILE (UTF-16),\n"
     "replacing FILE only once the new one is whole. Exit status 1 when a read failed: FILE is\n"
     "left as it was, and what was read goes beside it as FILE.incomplete with those values\n"
     "empty. Ctrl-C stops the save at its next exchange, as a failed read does."},
    {"restore-config", "restore-config ADDR FILE",
     "Writes the values of the configuration file FILE into the sensor at ADDR; the water and\n"
     "air references only when FILE was saved from that same sensor. The sensor is read before\n"
     "(the values that differ are named) and after the writes. Exit status 1 when the sensor\n"
     "refused a value, a value could not be sent or reads back otherwise, 2 when FILE is no\n"
     "configuration file. Ctrl-C stops the restore at its next exchange; each value then holds\n"
     "either what it had or what FILE gives it."},
    {"diff-config", "diff-config FILE ADDR | diff-config FILE1 FILE2",
     "Lists the values a restore of FILE would change on the sensor at ADDR (or on the sensor\n"
     "FILE2 was saved from): a summary line, then parameter, label, value in FILE and value now,\n"
     "separated by TAB. Exit status 0 when none differ, 1 when some do, 2 when a file cannot be\n"
     "read or is no configuration file. Comparing two files needs no bus."},
    {"backup", "backup DIR",
     "Searches the bus and saves the configuration of every sensor found into DIR/IDENTITY.txt\n"
     "(DIR is made when missing; a file is replaced only once the new one is whole). One line\n"
     "per sensor: address, identity, then the file saved or why not. Exit status 0 when every\n"
     "sensor was saved. Ctrl-C stops at the next exchange and keeps the earlier files.\n"
     "JSON: \"sensors\", each with bus, address, identity, file and outcome."},
    {"check", "check DIR",
     "Searches the bus and compares every sensor found with the file of its identity in DIR,\n"
     "one line per sensor: address, identity and \"equal\", \"differs\" with each value as\n"
     "saved and as now, or \"no saved file\"; then \"saved but not found\" for each file in DIR\n"
     "whose sensor no bus had. Exit status 0 only when all are equal.\n"
     "JSON: \"sensors\", each with bus, address, identity, file, outcome and differences\n"
     "(parameter, label, saved, present)."},
    {"history", "history IDENTITY|ADDR [--since DATE] | history snapshots IDENTITY|ADDR |\n"
                "           history restore IDENTITY --at DATE ADDR [--yes]",
     "The sensor history in the data folder (no bus needed, except for restore; ADDR names the\n"
     "sensor at that address: asked on the bus when one is given, else the one last seen there).\n"
     "history: every change the program sent to the sensor, newest first (since DATE): time,\n"
     "user, parameter, caption, value before, value sent, outcome, reply and procedure,\n"
     "separated by TAB. snapshots: the configurations read in full, newest first, each with its\n"
     "values. restore: reads the sensor at ADDR, lists the values of the configuration stored at\n"
     "DATE (or the last one before) that differ, asks unless --yes is given, writes exactly\n"
     "those in the order a configuration file's restore writes them (never a value the history\n"
     "lacks; the water and air references only onto the sensor they were measured on), and\n"
     "reads the sensor again. DATE is 2026-03-01 or 2026-03-01T14:30 in local time (a day\n"
     "alone: its end for --at).\n"
     "JSON: \"sensor\"; \"changes\" (time, user, bus, address, parameter, caption, before, sent,\n"
     "outcome, reply, procedure); \"snapshots\" (time, procedure, firmware, values); for restore\n"
     "\"snapshot\", \"differences\" (parameter, label, stored, present), \"written\", \"failed\",\n"
     "\"stillDiffer\"."},
    {"log", "log ADDR... [--interval S] [--readings 0,3,7] --out FILE [--duration S]",
     "Samples the sensors at ADDR... (up to six, in that order) every S seconds (1, 2, 3, 5, 10\n"
     "or 60; at least 2 for three sensors, 3 for four, 5 for five or six) and appends the data\n"
     "window's log to FILE: its header, then one line per sample. Readings by number: 0\n"
     "filtered and 1 average unscaled, 2 filtered unscaled 2, 3 filtered and 4 average\n"
     "moisture, 5 electronics, 6 resonator and 7 material temperature, 8 Brix (Brix edition),\n"
     "9 and 10 the raw samples of the first sensor (on their own). The lines are written every\n"
     "five minutes and at the end: after S seconds, or on Ctrl-C.\n"
     "JSON Lines: a last object with file and lines (the lines written)."},
    {"sweep", "sweep ADDR",
     "Reads the resonator test of the sensor at ADDR: the 50 sweep points (position and byte,\n"
     "0-255), then the uncompensated and compensated values and the material temperature.\n"
     "JSON: address, \"points\" (position, value) and \"values\" (label, text)."},
    {"log-to-csv", "log-to-csv LOGFILE CSVFILE",
     "Converts a data log written by the data window or by log into CSV (UTF-8, comma-separated,\n"
     "ISO 8601 times, one column per sensor and reading). Needs no bus.\nJSON: log and csv."},
    {"health", "health [--seconds N] [ADDR...]",
     "Polls the sensors at ADDR... (or, with none given, those a search finds) for N seconds\n"
     "(default 10), then prints the bus counters of each address: exchanges, answered first\n"
     "time, retries, time-outs, checksum failures, broken frames, replies from another\n"
     "address, late replies, noise bytes and round trip (min / median / max ms), separated\n"
     "by TAB under a line of captions; then the bytes nobody asked for and another master's\n"
     "commands, and the hints the counters point at. Exit status 0 when no hint shows.\n"
     "JSON: seconds, \"addresses\" (each with its counters and roundTripMs), \"bus\" and\n"
     "\"hints\" (kind, address and text)."},
    {"upgrade", "upgrade ADDR FILE [--yes] [--restore-config]",
     "Replaces the firmware of the sensor at ADDR with its image from the firmware file FILE,\n"
     "restarts it and prints the new firmware text and checksum. Asks first, naming the image\n"
     "and its version, unless --yes is given. The status texts go to standard output, progress\n"
     "to standard error when that is a terminal; Ctrl-C cancels after the read or block being\n"
     "sent. The configuration is read before and after (the upgrade stops at the first read the\n"
     "sensor does not answer): the values the new firmware changed are listed, and\n"
     "--restore-config writes the old ones back, as the sensor answered them.\n"
     "Exit status 0 when the sensor runs the new firmware, 1 when it could not be upgraded or\n"
     "reports another version than the file names for the image, 3 when\n"
     "it runs the new firmware but its configuration could not be read whole afterwards (do not\n"
     "upgrade again: check its configuration).\n"
     "JSON: address, file, previousFirmware, \"status\" (the status texts), \"changed\",\n"
     "upgraded, and once upgraded firmware and checksum."},
    {"report", "report FILE [ADDR...] [--since DATE]",
     "Writes the service report of the bus as a PDF into FILE (A4, or Letter where the system\n"
     "measures in inches): a title page, then for every sensor found (or at ADDR...) its\n"
     "identity, configuration and diagnostics under the pages' captions, the values that could\n"
     "not be read, the stored calibration whose coefficients it holds with its graph and\n"
     "residuals, and the changes the sensor history recorded for it since DATE (default: the\n"
     "start of today). FILE is replaced only by a whole report; Ctrl-C cancels and writes\n"
     "nothing. One line per sensor: address, identity, name and complete or the values not\n"
     "read. Exit status 1 when a sensor did not answer everything (the report says which).\n"
     "JSON: file, written and \"sensors\", each with address, answered, identity, name,\n"
     "firmware, type, complete, missing (caption, why), calibration, changes and state."},
}};

// A linear, case-sensitive search; an unknown name gives nullptr. Calibration commands are not in
// this table.
const CommandText* findCommand(const QString& name)
{
    for (const CommandText& c : Commands)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

// "--name VALUE" or "--name=VALUE"; advances i past the value.
bool takeValue(const QStringList& args, int& i, const QString& name, QString& value, QString& error)
{
    const QString& arg = args[i];
    if (arg.startsWith(name + QLatin1Char('='))) {
        value = arg.mid(name.size() + 1);
        return true;
    }
    if (i + 1 >= args.size()) {
        error = name + QStringLiteral(" needs a value");
        return false;
    }
    value = args[++i];
    return true;
}

// An exact match or a match followed by '=', so "--tcpx" is not taken for "--tcp".
bool isOption(const QString& arg, const QString& name)
{
    return arg == name || arg.startsWith(name + QLatin1Char('='));
}

}  // namespace

// Global options are read only before the command word; everything after it, "--json" included,
// goes to arguments. The first error returns at once with result.error set.
ParseResult parseOptions(const QStringList& args)
{
    ParseResult result;
    Options& o = result.options;
    // Several adapters and ports may be named; the simulated bus stands alone.
    auto addBus = [&](BusChoice::Kind kind, const QString& value) {
        const bool simulated = kind == BusChoice::Kind::Simulate
            || (!o.buses.isEmpty() && o.buses.first().kind == BusChoice::Kind::Simulate);
        if (simulated && !o.buses.isEmpty()) {
            result.error = QStringLiteral("--simulate is the only bus when it is given");
            return false;
        }
        o.buses.append({kind, value});
        return true;
    };
    // With nothing at all, the first thing a new user needs is what to type.
    if (args.isEmpty())
        o.help = true;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        QString value;
        // Once the command is known, even words that look like options belong to the command.
        if (!o.command.isEmpty()) {
            o.arguments.append(arg);
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            o.help = true;
        } else if (arg == QLatin1String("--version")) {
            o.version = true;
        } else if (arg == QLatin1String("--trace")) {
            o.trace = true;
        } else if (arg == QLatin1String("--json")) {
            o.output = Options::Output::Json;
        } else if (arg == QLatin1String("--bus-worker")) {
            o.worker = true;
            o.output = Options::Output::Json;
        } else if (arg == QLatin1String("--all-adapters")) {
            o.allAdapters = true;
        } else if (isOption(arg, QStringLiteral("--buses"))) {
            if (!takeValue(args, i, QStringLiteral("--buses"), value, result.error))
                return result;
            QFile file(value);
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
                result.error = QStringLiteral("cannot read the bus list %1: %2").arg(value, file.errorString());
                return result;
            }
            QList<BusChoice> listed;
            if (!parseBusList(QString::fromUtf8(file.readAll()), listed, result.error)) {
                // The file name is put in front of the line-numbered error from parseBusList.
                result.error = value + QStringLiteral(": ") + result.error;
                return result;
            }
            for (const BusChoice& bus : listed)
                if (!addBus(bus.kind, bus.argument))
                    return result;
        } else if (arg == QLatin1String("--names")) {
            // --json wins in either order: --names does not replace it, and a later --json
            // replaces Names.
            if (o.output != Options::Output::Json)
                o.output = Options::Output::Names;
        } else if (isOption(arg, QStringLiteral("--simulate"))) {
            // The sensor list is optional: "--simulate search" runs on the demonstration bus.
            if (arg.contains(QLatin1Char('=')))
                value = arg.section(QLatin1Char('='), 1);
            else if (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1Char('-')) && !isCommand(args[i + 1]))
                value = args[++i];
            if (!addBus(BusChoice::Kind::Simulate, value))
                return result;
        } else if (isOption(arg, QStringLiteral("--tcp")) || isOption(arg, QStringLiteral("--serial"))) {
            // The part before '=' picks the kind, so the "=" and two-argument forms both work.
            const QString name = arg.section(QLatin1Char('='), 0, 0);
            if (!takeValue(args, i, name, value, result.error))
                return result;
            if (!addBus(name == QLatin1String("--tcp") ? BusChoice::Kind::Tcp : BusChoice::Kind::Serial, value))
                return result;
        } else if (isOption(arg, QStringLiteral("--search-speed"))) {
            if (!takeValue(args, i, QStringLiteral("--search-speed"), value, result.error))
                return result;
            bool ok = false;
            // Accepted range is 1 to 65535 ms.
            o.searchSpeedMs = value.toInt(&ok);
            if (!ok || o.searchSpeedMs <= 0 || o.searchSpeedMs > 65535) {
                result.error = QStringLiteral("--search-speed takes a time-out in ms from 1 to 65535");
                return result;
            }
        } else if (isOption(arg, QStringLiteral("--language"))) {
            if (!takeValue(args, i, QStringLiteral("--language"), value, result.error))
                return result;
            bool ok = false;
            // Accepted range is 0 to 99.
            o.language = value.toInt(&ok);
            if (!ok || o.language < 0 || o.language > 99) {
                result.error = QStringLiteral("--language takes a language number, such as 0 or 1");
                return result;
            }
        } else if (arg.startsWith(QLatin1Char('-'))) {
            result.error = QStringLiteral("unknown option ") + arg;
            return result;
        } else if (isCommand(arg)) {
            o.command = arg;
        } else {
            result.error = QStringLiteral("unknown command ") + arg;
            return result;
        }
    }
    // Only the exact "--help" after the command asks for help there, so "read 3 --help" prints the
    // help of read; "-h" in that position stays an argument.
    if (o.arguments.contains(QStringLiteral("--help")))
        o.help = true;
    // Help and version skip the checks below, so they need neither a command nor a bus.
    if (o.help || o.version)
        return result;
    // Only the first problem is reported. For example, "read 3" without a bus fails with "choose a
    // bus", while "history" alone and calibration commands that need no bus pass.
    if (o.command.isEmpty())
        result.error = QStringLiteral("no command given");
    else if (o.allAdapters && !takesWholeBuses(o.command))
        result.error = o.command + QStringLiteral(" works on one bus; --all-adapters is for search, backup and check");
    else if (o.buses.isEmpty() && !o.allAdapters && commandNeedsBus(o.command)
             && (!IsCalibrationCommand(o.command) || CalibrationCommandNeedsBus(o.command)))
        result.error = QStringLiteral(
            "choose a bus: --tcp HOST:PORT, --serial N|PATH or --simulate (the demonstration bus)");
    else if (o.buses.size() > 1 && !takesWholeBuses(o.command))
        result.error = o.command + QStringLiteral(" works on one bus: give one --tcp or --serial");
    return result;
}

// Line numbers count every line, blank and comment lines included, so an error points at the right
// line of the file. Buses are appended to the list passed in.
bool parseBusList(const QString& text, QList<BusChoice>& buses, QString& error)
{
    static const QRegularExpression adapter(QStringLiteral("^\\S+:\\d+$"));
    int number = 0;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        ++number;
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.contains(QLatin1Char(' '))) {
            error = QStringLiteral("line %1: one bus a line, HOST:PORT or a serial port, not \"%2\"").arg(number).arg(line);
            return false;
        }
        // A TCP adapter is a line of non-space text, a colon and digits that does not start with
        // '/': "host:4001" is TCP, while "COM3" and "/dev/ttyUSB0:1" are serial.
        const bool serial = line.startsWith(QLatin1Char('/')) || !adapter.match(line).hasMatch();
        buses.append({serial ? BusChoice::Kind::Serial : BusChoice::Kind::Tcp, line});
    }
    // A file that holds only blanks or comments is refused.
    if (buses.isEmpty()) {
        error = QStringLiteral("no bus in the list");
        return false;
    }
    return true;
}

// The table's commands and the calibration commands are both valid command words.
bool isCommand(const QString& command) { return findCommand(command) != nullptr || IsCalibrationCommand(command); }

// diff-config of two files needs none either; it asks for a bus itself when given an address.
bool commandNeedsBus(const QString& command)
{
    // These four commands run without a bus. The calibration commands that need none are exempted
    // separately in parseOptions.
    return command != QLatin1String("log-to-csv") && command != QLatin1String("diff-config")
           && command != QLatin1String("adapters") && command != QLatin1String("history");
}

// Only these three commands accept several buses or --all-adapters.
bool takesWholeBuses(const QString& command)
{
    return command == QLatin1String("search") || command == QLatin1String("backup") || command == QLatin1String("check");
}

// Calibration commands get their own help. An unknown command yields an empty string.
QString commandHelp(const QString& command)
{
    if (IsCalibrationCommand(command))
        return CalibrationCommandHelp(command);
    const CommandText* c = findCommand(command);
    if (!c)
        return {};
    return QStringLiteral("Usage: dunmere-cli [BUS] [OPTIONS] %1\n\n%2\n")
        .arg(QLatin1String(c->usage), QLatin1String(c->description));
}

// DUNMERE_VERSION must expand to a string literal, since it is joined to the text at compile time.
QString versionText() { return QStringLiteral("dunmere-cli " DUNMERE_VERSION); }

QString programHelp()
{
    // Only the fixed head is written out here. The command lines come from the table and the
    // calibration usages, so the help always lists what parseOptions accepts.
    QString help = QStringLiteral(
        "Usage: dunmere-cli [--tcp HOST:PORT | --serial N|PATH | --buses FILE | --all-adapters |\n"
        "                    --simulate[=SPEC]]\n"
        "                   [--json | --names] [--language N] [--search-speed MS] [--trace] COMMAND ...\n\n"
        "Talks to the moisture sensors on an RS-485 bus.\n\n"
        "Bus (one of; search, backup and check take several --tcp and --serial and run on them\n"
        "side by side, each line starting with its bus):\n"
        "  --tcp HOST:PORT     an Ethernet adapter\n"
        "  --serial N|PATH     serial port N (1-16, COM1-COM16) or a device path\n"
        "  --buses FILE        the buses listed in FILE, one a line: HOST:PORT or a serial port\n"
        "  --all-adapters      every adapter of the stored list (adapters list)\n"
        "  --simulate[=SPEC]   the built-in simulated bus: the same demonstration sensors as\n"
        "                      dunmere --simulate, or those of SPEC, e.g. 1:89,2:77,5:45\n"
        "                      (address:type[:IDENTITY[:Name]] for each sensor)\n"
        "Output:\n"
        "  --json              one JSON document (JSON Lines for watch and log): \"command\", the\n"
        "                      command's own keys (COMMAND --help), \"error\" when it failed\n"
        "                      and \"messages\" the sensor procedures gave\n"
        "  --names             values under the control names instead of the pages' captions\n"
        "  --language N        captions in language N of config.ini (default: as the window)\n"
        "Options:\n"
        "  --search-speed MS   probe time-out of the search (default 1000)\n"
        "  --trace             every frame sent and received on standard error, as the Bus\n"
        "                      window shows it: time, > or <, address, frame code, text (hex\n"
        "                      for binary frames and noise) and the fault, if any\n"
        "  --version           the program's version\n"
        "  --help              this text; COMMAND --help describes a command\n\n"
        "Commands:\n");
    // A multi-line usage keeps its embedded line break and indentation, so its continuation lines
    // up below it.
    for (const CommandText& c : Commands)
        help += QStringLiteral("  %1\n").arg(QLatin1String(c.usage));
    help += QStringLiteral("\nCalibration commands (only write-calibration and averaging need a bus):\n");
    for (const QString& usage : CalibrationCommandUsages())
        help += QStringLiteral("  %1\n").arg(usage);
    help += QStringLiteral(
        "\nADDR is a bus address from 1 to 16. Progress goes to standard error while it is a\n"
        "terminal. Exit status: 0 when every reply was valid, 1 when an operation got no valid\n"
        "reply (\"-99\"), could not be done or the connection was lost, 2 for a usage error.\n"
        "Try: dunmere-cli --simulate search\n");
    return help;
}

}  // namespace dunmere::cli
