#pragma once
// dunmere-sim started for a test that talks to it over its real front ends: the TCP endpoint
// and the pseudo-terminal it printed once ready.

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace dunmere::test {

struct SimEndpoints {
    QString tcp;  // 127.0.0.1:PORT, when it serves TCP
    QString pty;  // the device path, when it serves a pseudo-terminal
};

// False when it did not start or say it was ready within ten seconds.
inline bool startSimProgram(QProcess& sim, const QString& program, const QStringList& arguments, SimEndpoints& endpoints)
{
    sim.setProcessChannelMode(QProcess::SeparateChannels);
    sim.start(program, arguments);
    if (!sim.waitForStarted())
        return false;
    QString output;
    QDeadlineTimer deadline(10000);
    while (!output.contains(QStringLiteral("ready")) && !deadline.hasExpired()) {
        sim.waitForReadyRead(200);
        output += QString::fromLatin1(sim.readAllStandardOutput());
    }
    endpoints.tcp = QRegularExpression(QStringLiteral("tcp: (127\\.0\\.0\\.1:\\d+)")).match(output).captured(1);
    endpoints.pty = QRegularExpression(QStringLiteral("pty: (\\S+)")).match(output).captured(1);
    return output.contains(QStringLiteral("ready"));
}

}  // namespace dunmere::test
