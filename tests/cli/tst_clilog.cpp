// dunmere-cli's logging commands as a black box on its simulated bus, in real time: a short
// log read back (header for every sensor, one line per turn), the log turned into CSV, a run
// ended by a signal or with a last write that fails, the sweep's points and values, and the
// usage errors. The procedures behind them are tested on the virtual clock in tests/datalog.

#include "CliRunner.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

using namespace dunmere::test;

namespace {

const QString Bus = QStringLiteral("1:89:Q8900017:Mixer,4:45:Q4500044:Belt");

// Reads the log as little-endian UTF-16: each byte pair becomes one character, with the low byte
// first. A trailing odd byte is dropped, and a file that will not open gives an empty string, so
// the checks that follow fail rather than crash.
QString logText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(ushort(quint8(bytes[i]) | quint8(bytes[i + 1]) << 8));
    return text;
}

}  // namespace

class TestCliLog : public QObject {
    Q_OBJECT
private slots:
    // Every test writes into this one folder, so each picks its own file names: one per signal
    // number, and a fresh place-XXXXXX folder for each row of the failing-flush test.
    void initTestCase() { QVERIFY(dir_.isValid()); }
    void logWritesTheWindowsFileAndConvertsToCsv();
    void stoppedBySignalFlushesFirst_data();
    void stoppedBySignalFlushesFirst();
    void finalFlushThatFailsPutsTheLinesWhereTheyCanGo_data();
    void finalFlushThatFailsPutsTheLinesWhereTheyCanGo();
    void sweepPrintsFiftyPointsAndTheValues();
    void usageErrors_data();
    void usageErrors();

private:
    CliRun run(const QStringList& arguments);
    // A log of sensor 1 every second into path, started and left running once its header is
    // there (false when it never came).
    bool startLog(QProcess& process, const QString& path);
    QTemporaryDir dir_;
};

CliRun TestCliLog::run(const QStringList& arguments)
{
    return CliRunner(QStringLiteral(DUNMERE_CLI), dir_.path()).run(arguments);
}

void TestCliLog::logWritesTheWindowsFileAndConvertsToCsv()
{
    const QString log = dir_.filePath(QStringLiteral("run.txt"));
    // Sensors 4 and 1 in that order, readings 0 and 7 of each, one line a second for two seconds.
    const CliRun r = run({"--simulate", Bus, "--search-speed", "100", "log", "4", "1", "--interval", "1", "--readings",
                       "0,7", "--out", log, "--duration", "2"});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.contains(QLatin1String("lines written to")), qPrintable(r.err));
    const QString text = logText(log);
    // The byte order mark opens the file exactly once, even though the header and the lines are
    // written separately.
    QVERIFY(text.startsWith(QChar(0xFEFF)));
    QCOMPARE(text.count(QChar(0xFEFF)), 1);
    // The copy keeps text intact. Dropping the mark and splitting on CRLF leaves an empty last
    // element after the final line break.
    const QStringList lines = QString(text).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n"));
    QCOMPARE(lines[1], QStringLiteral("       Dunmere: QX0068 v1.80"));
    // The address row lists sensor 4 first, the order the sensors were given on the command line.
    QVERIFY(lines[6].startsWith(QLatin1String("Address: \t4\t\t\t\t")));
    QVERIFY(lines[7].contains(QLatin1String("\tBelt\t")) && lines[7].contains(QLatin1String("\tMixer\t")));
    const QStringList title = lines[16].split(u'\t');
    QCOMPARE(title.size(), 11);
    // Skips the 17 header lines and the empty element after the last CRLF. Two seconds at one line
    // a second can land 2 or 3 turns, depending on when the first one falls.
    const QStringList samples = lines.mid(17, lines.size() - 18);
    QVERIFY2(samples.size() >= 2 && samples.size() <= 3, qPrintable(QString::number(samples.size())));
    for (const QString& line : samples)
        QCOMPARE(line.split(u'\t').size(), 11);

    const QString csv = dir_.filePath(QStringLiteral("run.csv"));
    QCOMPARE(run({"log-to-csv", log, csv}).status, 0);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Only the end is checked. The sensor columns follow the log's order, 4 before 1, with one
    // column per reading.
    QVERIFY(rows[0].endsWith(QStringLiteral("Time,4 Belt - Filtered Unscaled,4 Belt - Material Temperature °C,"
                                            "1 Mixer - Filtered Unscaled,1 Mixer - Material Temperature °C")));
    // One title row plus one row per sample line of the log.
    QCOMPARE(rows.size(), samples.size() + 1);
    // The first column of each data row is an ISO time with milliseconds.
    QVERIFY(QDateTime::fromString(rows[1].section(u',', 0, 0), Qt::ISODateWithMs).isValid());
}

bool TestCliLog::startLog(QProcess& process, const QString& path)
{
    // Unlike run, this starts the process without waiting, so the test can act on it while it
    // logs.
    CliRunner(QStringLiteral(DUNMERE_CLI), dir_.path())
        .start(process, {"--simulate", Bus, "--search-speed", "100", "log", "1", "--interval", "1", "--out", path});
    QElapsedTimer waited;
    waited.start();
    // A non-empty file means the header has been written. The loop polls every 50 ms and gives up
    // after 30 s.
    while (QFileInfo(path).size() == 0 && waited.elapsed() < 30000)
        QTest::qWait(50);
    return QFileInfo(path).size() > 0;
}

// A log-off, a shutdown or Ctrl+C: the lines collected so far are written before the end.
void TestCliLog::stoppedBySignalFlushesFirst_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
    QTest::newRow("SIGINT") << SIGINT;
}

void TestCliLog::stoppedBySignalFlushesFirst()
{
    QFETCH(int, signal);
    const QString log = dir_.filePath(QStringLiteral("signal-%1.txt").arg(signal));
    QProcess process;
    QVERIFY(startLog(process, log));
    // At one line a second, 2.5 s leaves at least two lines collected but possibly not yet
    // written.
    QTest::qWait(2500);
    QCOMPARE(::kill(pid_t(process.processId()), signal), 0);
    const CliRun r = CliRunner::finish(process);
    // A stop by any of the three signals counts as a normal end.
    QCOMPARE(r.status, 0);
    const QStringList lines = logText(log).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // At least 17 non-empty lines: the header, counted here as 15, plus the two or more collected
    // lines.
    QVERIFY2(lines.size() >= 15 + 2, qPrintable(r.err));
}

// The last write fails and there is no next try: the lines go beside the log, or where
// nothing can be written, to standard output, and the user is told where.
void TestCliLog::finalFlushThatFailsPutsTheLinesWhereTheyCanGo_data()
{
    QTest::addColumn<bool>("folderLost");
    QTest::newRow("a folder took the log's name") << false;
    QTest::newRow("the log's folder became a file") << true;
}

void TestCliLog::finalFlushThatFailsPutsTheLinesWhereTheyCanGo()
{
    QFETCH(bool, folderLost);
    // A fresh folder for each row, so a leftover from the other row cannot satisfy the checks.
    QTemporaryDir place(dir_.filePath(QStringLiteral("place-XXXXXX")));
    const QString folder = place.filePath(QStringLiteral("logs"));
    QVERIFY(QDir().mkpath(folder));
    const QString log = folder + QStringLiteral("/run.txt");
    QProcess process;
    QVERIFY(startLog(process, log));
    if (folderLost) {
        // The log's folder is replaced by an empty file of the same name, so nothing under that
        // path can be created. The file stays after blocker closes at the end of the block.
        QVERIFY(QDir(folder).removeRecursively());
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else {
        // A directory now sits at the log's own path, but the folder beside it can still be
        // written.
        QVERIFY(QFile::remove(log));
        QVERIFY(QDir().mkpath(log));
    }
    QTest::qWait(2500);
    QCOMPARE(::kill(pid_t(process.processId()), SIGTERM), 0);
    const CliRun r = CliRunner::finish(process);
    // Exit status 1 reports the failed last write, unlike the clean 0 after a signal.
    QCOMPARE(r.status, 1);
    // This write was the last, so the message must not promise another attempt.
    QVERIFY2(!r.err.contains(QLatin1String("next try")), qPrintable(r.err));
    QString saved;
    if (folderLost) {
        QVERIFY2(r.err.contains(QLatin1String("follow on standard output")), qPrintable(r.err));
        saved = r.out;
    } else {
        const QStringList beside = QDir(folder).entryList({QStringLiteral("run-not-written-*.txt")}, QDir::Files);
        QCOMPARE(beside.size(), 1);
        // The message gives the full path of the file beside the log.
        QVERIFY2(r.err.contains(QDir(folder).filePath(beside.first())), qPrintable(r.err));
        saved = logText(QDir(folder).filePath(beside.first()));
    }
    // A whole log of its own: its header, then every line collected.
    const QStringList lines = saved.remove(QChar(0xFEFF)).split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    QVERIFY2(lines.size() >= 15 + 2, qPrintable(saved));
    QCOMPARE(lines[1], QStringLiteral("       Dunmere: QX0068 v1.80"));
    // The last line is a collected line, with at least four tab-separated fields.
    QVERIFY(lines.last().split(u'\t').size() >= 4);
}

void TestCliLog::sweepPrintsFiftyPointsAndTheValues()
{
    const CliRun r = run({"--simulate", Bus, "sweep", "1"});
    QCOMPARE(r.status, 0);
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    // Fifty point lines come first, numbered from 1, then 8 lines of values.
    QCOMPARE(lines.size(), 50 + 8);
    QCOMPARE(lines[0].section(u'\t', 0, 0), QStringLiteral("1"));
    QCOMPARE(lines[49].section(u'\t', 0, 0), QStringLiteral("50"));
    // The first line after the points starts the values, each written as a name, " = ", then the
    // value.
    QVERIFY(lines[50].contains(QLatin1String(" = ")));
}

void TestCliLog::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    // Status 2 marks a usage error, rejected before any sensor is touched.
    QTest::newRow("no out") << QStringList{"--simulate", Bus, "log", "1"} << 2;
    QTest::newRow("bad interval") << QStringList{"--simulate", Bus, "log", "1", "--interval", "4", "--out", "x.txt"} << 2;
    QTest::newRow("too fast for three") << QStringList{"--simulate", Bus, "log", "1", "2", "3", "--interval", "1", "--out", "x.txt"} << 2;
    QTest::newRow("bad reading") << QStringList{"--simulate", Bus, "log", "1", "--readings", "0,11", "--out", "x.txt"} << 2;
    QTest::newRow("raw mixed") << QStringList{"--simulate", Bus, "log", "1", "--readings", "0,9", "--out", "x.txt"} << 2;
    QTest::newRow("brix outside its edition") << QStringList{"--simulate", Bus, "log", "1", "--readings", "8", "--out", "x.txt"} << 2;
    // A log that cannot be opened gives status 1 rather than 2.
    QTest::newRow("csv of a missing log") << QStringList{"log-to-csv", "/nonexistent/log.txt", "out.csv"} << 1;
    QTest::newRow("sweep without address") << QStringList{"--simulate", Bus, "sweep"} << 2;
}

void TestCliLog::usageErrors()
{
    QFETCH(QStringList, arguments);
    const CliRun r = run(arguments);
    QTEST(r.status, "status");
    // Every refusal also explains itself on standard error.
    QVERIFY(!r.err.isEmpty());
}

QTEST_GUILESS_MAIN(TestCliLog)
#include "tst_clilog.moc"
