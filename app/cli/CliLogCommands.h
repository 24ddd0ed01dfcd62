#pragma once
// dunmere-cli's data logging commands: log (the data window's log file, header included),
// sweep (the resonator test's readings) and log-to-csv.

#include <QString>
#include <QStringList>
#include <functional>

namespace dunmere {
class Link;
class Messages;
class SensorBus;
class SensorModel;
class TextSource;
}  // namespace dunmere

namespace dunmere::cli {

class CliOutput;

struct LogCommandSession {
    Link& link;
    SensorModel& model;
    SensorBus& sensors;
    const TextSource& texts;
    Messages& messages;
    std::function<int()> openBus;  // ExitOk (0) or the status to end with
    CliOutput& output;
    bool brixEdition = false;
};

// Each returns the exit status; a usage problem leaves its reason in `usage` (and the status
// is then ExitUsage). JSON: log ends its JSON Lines with file and lines; sweep gives address,
// "points" (position, value) and "values" (label, text); log-to-csv gives log and csv.
int runLog(LogCommandSession& session, const QStringList& args, QString& usage);
int runSweep(LogCommandSession& session, const QStringList& args, QString& usage);
int runLogToCsv(CliOutput& output, const QStringList& args, QString& usage);

}  // namespace dunmere::cli
