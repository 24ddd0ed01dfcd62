#pragma once
// dunmere-cli run as a user runs it, for the tests of the program as a black box: its own data
// folder (ALLUSERSPROFILE), extra environment where a test wants one, the exit status and
// both outputs as UTF-8 text.

#include <QMap>
#include <QProcess>
#include <QSignalSpy>
#include <QString>
#include <QStringList>

namespace dunmere::test {

struct CliRun {
    int status = -1;  // -1: it crashed or did not finish in time
    QString out;
    QString err;
};

class CliRunner {
public:
    CliRunner(QString program, QString dataFolder) : program_(std::move(program)), dataFolder_(std::move(dataFolder)) {}

    void setDataFolder(const QString& folder) { dataFolder_ = folder; }
    [[nodiscard]] QProcessEnvironment environment(const QMap<QString, QString>& extra = {}) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ALLUSERSPROFILE"), dataFolder_);
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            env.insert(it.key(), it.value());
        return env;
    }

    // Started, for a test that reads or answers it while it runs.
    void start(QProcess& process, const QStringList& arguments, const QMap<QString, QString>& extra = {}) const
    {
        process.setProcessEnvironment(environment(extra));
        process.start(program_, arguments);
    }

    // Its end, with events running meanwhile, so that a simulated peer living in the test
    // answers it.
    [[nodiscard]] static CliRun finish(QProcess& process, int timeoutMs = 60000)
    {
        CliRun r;
        if (process.state() != QProcess::NotRunning) {
            QSignalSpy finished(&process, &QProcess::finished);
            if (!finished.wait(timeoutMs))
                return r;
        }
        return result(process);
    }

    // What a finished run left: its status and what it wrote.
    [[nodiscard]] static CliRun result(QProcess& process)
    {
        CliRun r;
        const bool ran = process.exitStatus() == QProcess::NormalExit && process.error() != QProcess::FailedToStart;
        r.status = ran ? process.exitCode() : -1;
        r.out = QString::fromUtf8(process.readAllStandardOutput());
        r.err = QString::fromUtf8(process.readAllStandardError());
        return r;
    }

    [[nodiscard]] CliRun run(const QStringList& arguments, const QMap<QString, QString>& extra = {}) const
    {
        QProcess process;
        start(process, arguments, extra);
        return finish(process);
    }

private:
    QString program_;
    QString dataFolder_;
};

}  // namespace dunmere::test
