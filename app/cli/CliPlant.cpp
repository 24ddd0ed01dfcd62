/*
 * Runs one command on several buses at once by starting this same executable as a bus worker for
 * each bus. It waits in a local event loop until every worker has finished or failed to start,
 * then merges their JSON results in bus order. While the workers run, each one's standard error is
 * split into progress lines, shown together, and other lines, which are told after it has ended.
 * The Worker records and the running count are shared with the signal handlers, which live only as
 * long as RunOnBusesSideBySide.
 */
#include "CliPlant.h"

#include "CliOutput.h"
#include "CliSession.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <cstdio>
#include <memory>

namespace dunmere::cli {

namespace {

// Simulate falls through to the return after the switch, which also serves any other kind; an
// empty argument yields a bare "--simulate=".
QStringList busArguments(const BusChoice& bus)
{
    switch (bus.kind) {
    case BusChoice::Kind::Tcp:
        return {QStringLiteral("--tcp"), bus.argument};
    case BusChoice::Kind::Serial:
        return {QStringLiteral("--serial"), bus.argument};
    case BusChoice::Kind::Simulate:
        break;
    }
    return {QStringLiteral("--simulate=") + bus.argument};
}

// What every worker takes over from this run besides its bus.
QStringList sharedArguments(const Options& o)
{
    QStringList args;
    if (o.searchSpeedMs > 0)
        args << QStringLiteral("--search-speed") << QString::number(o.searchSpeedMs);
    if (o.language >= 0)
        args << QStringLiteral("--language") << QString::number(o.language);
    if (o.trace)
        args << QStringLiteral("--trace");
    // The worker marker, the command and its arguments come last, after the bus arguments and the
    // options above.
    args << QStringLiteral("--bus-worker") << o.command << o.arguments;
    return args;
}

// Held by shared_ptr in the list while the handlers keep a raw pointer, which stays valid because
// the list outlives the event loop.
struct Worker {
    BusChoice bus;
    std::unique_ptr<QProcess> process;
    QByteArray unread;       // standard error not yet split into lines
    QStringList told;        // its messages, passed on once it has ended
    QString progress;
    // Set by whichever comes first, finished or a start failure, so each ending is counted once.
    bool ended = false;
};

// Progress lines go to the bus's progress; everything else is kept to be told in bus order.
void takeStandardError(Worker& w)
{
    w.unread += w.process->readAllStandardError();
    // Only complete lines are split off. Bytes after the last newline wait in unread, so a last
    // line without a newline is never told.
    for (qsizetype end; (end = w.unread.indexOf('\n')) >= 0;) {
        const QString line = QString::fromLocal8Bit(w.unread.left(end));
        w.unread.remove(0, end + 1);
        // A line that starts with the mark replaces the progress text, with the mark dropped; only
        // the latest one is kept.
        if (line.startsWith(QLatin1Char(WorkerProgressMark)))
            w.progress = line.mid(1);
        else
            w.told << line;
    }
}

void showProgress(const CliOutput& output, const QList<std::shared_ptr<Worker>>& workers)
{
    QStringList lines;
    for (const auto& w : workers) {
        const bool good = w->process->exitStatus() == QProcess::NormalExit && w->process->exitCode() == ExitOk;
        // A worker still running with no progress line yet shows "starting". Once it has ended, it
        // shows "done" only for a normal exit with ExitOk.
        const QString state = w->ended ? (good ? QStringLiteral("done") : QStringLiteral("ended with a failure"))
            : w->progress.isEmpty()    ? QStringLiteral("starting")
                                       : w->progress;
        lines << w->bus.text() + QStringLiteral(": ") + state;
    }
    output.progress().showLines(lines);
}

// A worker's result: its document, or nothing when it ended without one.
QJsonObject resultOf(Worker& w)
{
    // Reads the whole of standard output, so each path below calls it once per worker; text that
    // is not a JSON object gives an empty object.
    const QJsonDocument document = QJsonDocument::fromJson(w.process->readAllStandardOutput());
    return document.isObject() ? document.object() : QJsonObject();
}

}  // namespace

int RunOnBusesSideBySide(const Options& options, CliOutput& output, AcrossBuses& across)
{
    QList<std::shared_ptr<Worker>> workers;
    QEventLoop loop;
    int running = 0;
    for (const BusChoice& bus : options.buses) {
        auto w = std::make_shared<Worker>();
        w->bus = bus;
        w->process = std::make_unique<QProcess>();
        Worker* raw = w.get();
        // Shared by the finished handler and the start-failure handler; the last worker to end
        // quits the loop.
        auto ended = [&, raw] {
            if (raw->ended)
                return;
            raw->ended = true;
            takeStandardError(*raw);
            showProgress(output, workers);
            if (--running == 0)
                loop.quit();
        };
        QObject::connect(raw->process.get(), &QProcess::readyReadStandardError, &loop, [&, raw] {
            takeStandardError(*raw);
            showProgress(output, workers);
        });
        QObject::connect(raw->process.get(), &QProcess::finished, &loop, ended);
        // Only a start failure counts as an ending here, since Qt still sends finished after a
        // crash but never for a process that did not start.
        QObject::connect(raw->process.get(), &QProcess::errorOccurred, &loop, [ended](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                ended();
        });
        workers << w;
    }
    // Counted before the first start, so every ended handler counts down from the full number,
    // whenever it runs.
    running = int(workers.size());
    for (const auto& w : workers)
        w->process->start(QCoreApplication::applicationFilePath(), busArguments(w->bus) + sharedArguments(options));
    showProgress(output, workers);
    // With no buses the loop is not entered, since nothing would ever quit it.
    if (running > 0)
        loop.exec();
    output.progress().clear();

    // Wrong arguments are the same on every bus: told once, as one run would tell them.
    for (const auto& w : workers) {
        // The first worker in bus order that ended with ExitUsage decides: its messages are
        // printed without a bus prefix, and nothing from the other buses is merged.
        if (w->process->exitStatus() == QProcess::NormalExit && w->process->exitCode() == ExitUsage) {
            for (const QString& line : w->told)
                std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
            const QString error = resultOf(*w).value(QStringLiteral("error")).toString();
            output.noteError(error.isEmpty() ? QStringLiteral("wrong arguments") : error);
            return ExitUsage;
        }
    }
    int status = ExitOk;
    // The key exists even when no bus found a sensor.
    if (!output.has(QStringLiteral("sensors")))
        output.set(QStringLiteral("sensors"), QJsonArray());
    for (const auto& w : workers) {
        const QString busText = w->bus.text();
        for (const QString& line : w->told)
            std::fprintf(stderr, "%s: %s\n", busText.toLocal8Bit().constData(), line.toLocal8Bit().constData());
        const QJsonObject result = resultOf(*w);
        const bool normal = w->process->exitStatus() == QProcess::NormalExit && w->process->error() != QProcess::FailedToStart;
        if (result.isEmpty() || !normal) {
            output.error(QStringLiteral("%1: dunmere-cli ended without a result (%2)").arg(busText, w->process->errorString()));
            // The numeric maximum is kept, so the highest status from any bus wins.
            status = qMax(status, int(ExitFailure));
            continue;
        }
        status = qMax(status, w->process->exitCode());
        for (const QJsonValue line : result.value(QStringLiteral("lines")).toArray())
            output.line(line.toString());
        for (const QJsonValue sensor : result.value(QStringLiteral("sensors")).toArray()) {
            output.append(QStringLiteral("sensors"), sensor);
            // Only sensor entries that have an address add their identity to across.
            if (sensor.toObject().contains(QStringLiteral("address")))
                across.identitiesFound.append(sensor.toObject().value(QStringLiteral("identity")).toString());
        }
        for (const QJsonValue message : result.value(QStringLiteral("messages")).toArray())
            output.append(QStringLiteral("messages"), message);
        if (result.contains(QStringLiteral("error")))
            output.noteError(busText + QStringLiteral(": ") + result.value(QStringLiteral("error")).toString());
    }
    return status;
}

}  // namespace dunmere::cli
