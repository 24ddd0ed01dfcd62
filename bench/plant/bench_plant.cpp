// A plant's backup: K simulated Ethernet adapters on 127.0.0.1 (K = 1, 4, 8), each a
// dunmere-sim of its own with 16 sensors on a 9600-baud simulated wire, backed up by one
// dunmere-cli run over all K buses side by side. Prints each run's time and its ratio to the
// time of one bus (1.0 when the buses cost nothing of each other). It prints; it never judges.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int SensorsPerBus = 16;

// Sixteen type-89 sensors whose identities tell the bus apart, so no two files share a name.
QString sensorList(int bus)
{
    QStringList sensors;
    for (int a = 1; a <= SensorsPerBus; ++a)
        sensors << QStringLiteral("%1:89:Q89%2").arg(a).arg(bus * 1000 + a, 5, 10, QLatin1Char('0'));
    return sensors.join(QLatin1Char(','));
}

// A simulator on a free loopback port; its "HOST:PORT", or empty when it did not come up.
QString startSimulator(QProcess& sim, int bus)
{
    sim.start(QStringLiteral(DUNMERE_SIM), {QStringLiteral("--sensors"), sensorList(bus), QStringLiteral("--tcp"),
                                            QStringLiteral("127.0.0.1:0"), QStringLiteral("--baud"), QStringLiteral("9600")});
    QString output;
    QElapsedTimer waited;
    waited.start();
    while (!output.contains(QStringLiteral("ready")) && waited.elapsed() < 10000 && sim.state() != QProcess::NotRunning) {
        sim.waitForReadyRead(200);
        output += QString::fromLatin1(sim.readAllStandardOutput());
    }
    return QRegularExpression(QStringLiteral("tcp: (127\\.0\\.0\\.1:\\d+)")).match(output).captured(1);
}

// One backup over the given buses into a fresh folder; its time in ms, or -1 when it failed.
qint64 backup(const QStringList& buses, const QString& dataFolder)
{
    QTemporaryDir target;
    QStringList args;
    for (const QString& bus : buses)
        args << QStringLiteral("--tcp") << bus;
    args << QStringLiteral("backup") << target.path();
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ALLUSERSPROFILE"), dataFolder);
    cli.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    cli.start(QStringLiteral(DUNMERE_CLI), args);
    if (!cli.waitForFinished(-1) || cli.exitCode() != 0) {
        std::fprintf(stderr, "%s", cli.readAllStandardError().constData());
        return -1;
    }
    const qint64 elapsed = timer.elapsed();
    const int files = int(QDir(target.path()).entryList({QStringLiteral("*.txt")}, QDir::Files).size());
    return files == SensorsPerBus * int(buses.size()) ? elapsed : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dataFolder;
    constexpr int Largest = 8;
    std::vector<std::unique_ptr<QProcess>> simulators;
    QStringList buses;
    for (int k = 0; k < Largest; ++k) {
        simulators.push_back(std::make_unique<QProcess>());
        const QString bus = startSimulator(*simulators.back(), k + 1);
        if (bus.isEmpty()) {
            std::fprintf(stderr, "dunmere-sim %d did not start\n", k + 1);
            return 1;
        }
        buses << bus;
    }
    std::printf("backup of %d sensors a bus, 9600 baud, buses side by side\n", SensorsPerBus);
    qint64 one = 0;
    int status = 0;
    for (const int k : {1, 4, 8}) {
        const qint64 ms = backup(buses.mid(0, k), dataFolder.path());
        if (ms < 0) {
            std::printf("K=%d  failed\n", k);
            status = 1;
            continue;
        }
        if (k == 1)
            one = ms;
        std::printf("K=%d  %7lld ms   ratio to one bus %.2f\n", k, static_cast<long long>(ms), one > 0 ? double(ms) / double(one) : 0.0);
        std::fflush(stdout);
    }
    for (auto& sim : simulators) {
        sim->kill();
        sim->waitForFinished(5000);
    }
    return status;
}
