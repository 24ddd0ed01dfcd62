// dunmere-cli upgrade: the whole upgrade with --restore-config and the exit status of each
// outcome (a sensor falling silent before, during and after the blocks, another version than
// the file names) in process on the virtual clock (a real-time run of 512 blocks at 9600 baud
// would take a minute and a half); as a program on its simulated bus, the question naming the
// image, a file without the sensor's image, usage errors, and Ctrl-C during the transfer with
// the progress bar on a terminal and none when standard error is not one.

#include "CliRunner.h"
#include "TestTexts.h"
#include "../firmware/FirmwareFiles.h"
#include "SimBench.h"
#include "app/cli/CliOptions.h"
#include "app/cli/CliOutput.h"
#include "app/cli/CliUpgrade.h"
#include "history/HistoryRecorder.h"
#include "history/HistoryStore.h"
#include "sensor/SensorBus.h"

#include <QProcess>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

using namespace dunmere;
using namespace dunmere::test;

namespace {

// A pseudo-terminal for the program's standard error: there it sees a terminal.
class Terminal {
public:
    Terminal() : master_(posix_openpt(O_RDWR | O_NOCTTY))
    {
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
            path_ = QString::fromLocal8Bit(ptsname(master_));
            fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        }
    }
    ~Terminal()
    {
        if (master_ >= 0)
            ::close(master_);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    [[nodiscard]] const QString& path() const { return path_; }
    // What the program wrote so far.
    QByteArray read()
    {
        QByteArray out;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(master_, buffer, sizeof buffer)) > 0)
            out.append(buffer, n);
        return out;
    }

private:
    int master_;
    QString path_;
};

// Whether a --trace output shows the block command of block n: "00003," in hex, either case.
bool tracesBlock(const QByteArray& trace, int n)
{
    return trace.toUpper().contains(QByteArray::number(n).rightJustified(5, '0').append(',').toHex(' ').toUpper());
}

}  // namespace

class TstCliUpgrade : public QObject {
    Q_OBJECT
    QTemporaryDir files;
    QTemporaryDir dataFolder;
    QString threeImageFile;

    QProcess* start(const QStringList& arguments, const QString& standardError = {})
    {
        auto* process = new QProcess(this);
        if (!standardError.isEmpty())
            process->setStandardErrorFile(standardError);
        CliRunner(QStringLiteral(DUNMERE_CLI), dataFolder.path())
            .start(*process, QStringList{QStringLiteral("--simulate"), QStringLiteral("1:89")} + arguments);
        return process;
    }
    CliRun finish(QProcess* process)
    {
        const CliRun r = CliRunner::finish(*process);
        delete process;
        return r;
    }

private slots:
    void initTestCase()
    {
        threeImageFile = writeFile(files, QStringLiteral("three.fw"), firmwareContainer(ThreeImageIndex, threeImages()));
    }

    void wholeUpgradeRestoresTheConfiguration()
    {
        SimBench bench(Transport::Kind::Serial);
        KeyTexts texts;
        sim::VirtualSensor* sensor = bench.bus.sensorAt(1);
        sensor->parameters().set(14, "4");
        sensor->parameters().store();
        sensor->setUpgradeResets({14});
        cli::UpgradeOptions options;
        options.address = 1;
        options.file = threeImageFile;
        options.yes = true;
        options.restoreConfig = true;
        cli::CliOutput output(cli::Options::Output::Labels, QStringLiteral("upgrade"));
        // Recorded as the command line records: the sensor named first, then the upgrade.
        HistoryStore history(files.filePath(QStringLiteral("history.db")), {});
        QVERIFY(history.open());
        HistoryRecorder recorder(history, &texts, [] { return QStringLiteral("COM1"); });
        SetLinkObserver(bench.link, &recorder);
        (void)bench.link.SendCommand(1, SensorBus::IdentificationCommand());
        QCOMPARE(cli::runUpgrade(output, bench.link, texts, options, 0), int(cli::ExitOk));
        SetLinkObserver(bench.link, nullptr);
        QCOMPARE(sensor->firmwareText(), QByteArray("QX0089 v1.13"));
        QCOMPARE(sensor->parameters().value(14), QByteArray("4"));
        // The configurations read before and after the upgrade are in the sensor's history.
        const QList<Snapshot> stored = history.snapshots(QString::fromLatin1(sensor->identity()));
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored[1].procedure, Procedure::FirmwareUpgrade);
        QCOMPARE(stored[1].firmware, QStringLiteral("QX0089 v1.12"));
        QCOMPARE(stored[0].procedure, Procedure::FirmwareUpgrade);
        QCOMPARE(stored[0].firmware, QStringLiteral("QX0089 v1.13"));
        QCOMPARE(stored[1].values.value(14), QStringLiteral("4"));
        QVERIFY(stored[0].values.value(14) != QStringLiteral("4"));  // as the new firmware had it
    }

    // Each outcome has its exit status: a script that sees 1 may upgrade again, one that sees
    // 3 must not (the new firmware runs).
    void outcomesAndTheirExitStatus_data()
    {
        QTest::addColumn<QByteArray>("index");
        QTest::addColumn<int>("silentFrom");  // the frame from which the sensor is silent; -1 never
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("firmwareAfter");
        const QByteArray named = ThreeImageIndex;
        // The first read of parameter 50, then 34 reads, 512 blocks, the restart, 50 and 51 again.
        const int afterReadBack = 1 + 34 + 512 + 3;
        QTest::newRow("upgraded") << named << -1 << int(cli::ExitOk) << QByteArray("QX0089 v1.13");
        QTest::newRow("silent in the reading before") << named << 6 << int(cli::ExitFailure) << QByteArray("QX0089 v1.12");
        QTest::newRow("silent in the blocks") << named << 200 << int(cli::ExitFailure) << QByteArray("QX0089 v1.12");
        QTest::newRow("silent in the reading after") << named << afterReadBack + 4 << int(cli::ExitUpgradedUnchecked)
                                                     << QByteArray("QX0089 v1.13");
        QTest::newRow("another version than the file names")
            << QByteArray("=QX0077#01=QX0089 v1.20#02@") << -1 << int(cli::ExitFailure) << QByteArray("QX0089 v1.13");
    }
    void outcomesAndTheirExitStatus()
    {
        QFETCH(QByteArray, index);
        QFETCH(int, silentFrom);
        QFETCH(int, status);
        QFETCH(QByteArray, firmwareAfter);
        SimBench bench(Transport::Kind::Serial);
        KeyTexts texts;
        int frames = 0;
        QObject::connect(&bench.bus, &sim::SimBus::frameHandled, [&] {
            if (++frames == silentFrom)
                QVERIFY(bench.bus.setSensorFaults(1, sim::FaultSet{.silence = true}));
        });
        cli::UpgradeOptions options;
        options.address = 1;
        options.file = writeFile(files, QStringLiteral("outcome.fw"), firmwareContainer(index, threeImages()));
        options.yes = true;
        cli::CliOutput output(cli::Options::Output::Json, QStringLiteral("upgrade"));
        QCOMPARE(cli::runUpgrade(output, bench.link, texts, options, 0), status);
        QCOMPARE(bench.bus.sensorAt(1)->firmwareText(), firmwareAfter);
        QCOMPARE(output.failed(), status != int(cli::ExitOk));
    }

    void fileWithoutTheSensorsImageSendsNothing()
    {
        const QString file = writeFile(files, QStringLiteral("other.fw"),
                                       firmwareContainer("=QX0077#01@", {firmwareImage(1, "QX0077 v2.11")}));
        const CliRun r = finish(start({QStringLiteral("upgrade"), QStringLiteral("1"), file, QStringLiteral("--yes")}));
        QCOMPARE(r.status, 1);
        QVERIFY2(r.out.contains(QStringLiteral("holds no image for this sensor")), qPrintable(r.out));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no file") << QStringList{"upgrade", "1"};
        QTest::newRow("address 17") << QStringList{"upgrade", "17", "x.fw"};
        QTest::newRow("unknown option") << QStringList{"upgrade", "1", "x.fw", "--force"};
    }

    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QCOMPARE(finish(start(arguments)).status, 2);
    }

    // Ctrl-C during the blocks, with standard error a terminal: the bar shows the blocks, the
    // upgrade ends after the block in flight and says the sensor now lacks complete firmware.
    void ctrlCCancelsAfterTheBlockInFlight()
    {
        Terminal terminal;
        QVERIFY(!terminal.path().isEmpty());
        QProcess* process =
            start({QStringLiteral("upgrade"), QStringLiteral("1"), threeImageFile, QStringLiteral("--yes")}, terminal.path());
        QByteArray err;
        // Wait for the bar to show a few blocks, then press Ctrl-C.
        QTRY_VERIFY_WITH_TIMEOUT((err += terminal.read()).contains("  3/512"), 30000);
        QVERIFY(err.contains("Reading the configuration before the upgrade: 33 of 34"));
        ::kill(pid_t(process->processId()), SIGINT);
        const CliRun r = finish(process);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.out.contains(QStringLiteral("Upgrade Cancelled\nThe sensor now lacks complete firmware")), qPrintable(r.out));
        QVERIFY(!r.out.contains(QStringLiteral("QX0089 v1.13\t")));
    }

    // Standard error a file or a pipe: no bar and no progress lines in it, only what --trace
    // asked for.
    void noProgressWhenStandardErrorIsNoTerminal()
    {
        QProcess* process = start({QStringLiteral("--trace"), QStringLiteral("upgrade"), QStringLiteral("1"), threeImageFile,
                                   QStringLiteral("--yes")});
        QByteArray err;
        QTRY_VERIFY_WITH_TIMEOUT(tracesBlock(err += process->readAllStandardError(), 3), 30000);
        ::kill(pid_t(process->processId()), SIGINT);
        const CliRun r = finish(process);
        QCOMPARE(r.status, 1);
        err += r.err.toUtf8();
        QVERIFY(!err.contains("/512"));
        QVERIFY(!err.contains('\r'));
        QVERIFY(!err.contains("Reading the configuration"));
        QVERIFY2(r.out.contains(QStringLiteral("Upgrade Cancelled")), qPrintable(r.out));
    }

    // Without --yes: the question names the sensor, the image and its version, the file and
    // the firmware it replaces; "n" sends nothing.
    void theQuestionNamesTheImageAndNoSendsNothing()
    {
        QProcess* process =
            start({QStringLiteral("--trace"), QStringLiteral("upgrade"), QStringLiteral("1"), threeImageFile});
        process->write("n\n");
        process->closeWriteChannel();
        const CliRun r = finish(process);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QStringLiteral("Sensor at address 1: Write the firmware QX0089 v1.13 (image 2 of the file "
                                               "three.fw) into this sensor? It now runs QX0089 v1.12.")),
                 qPrintable(r.err));
        QVERIFY(r.err.contains(QStringLiteral("[y/N]")));
        QVERIFY2(r.out.contains(QStringLiteral("Upgrade Cancelled\nNothing was sent: the sensor keeps its firmware.")),
                 qPrintable(r.out));
        QVERIFY(!tracesBlock(r.err.toUtf8(), 0));
    }
};

QTEST_GUILESS_MAIN(TstCliUpgrade)
#include "tst_cliupgrade.moc"
