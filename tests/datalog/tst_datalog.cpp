// The data log file: the header's rows and title row, the UTF-16LE bytes with FF FE once at the
// start of the file, the fifth-tick flush, stopping, and a flush that fails (the lines
// kept and written once, when the file can be written again). The sample lines' contents
// are the acquisition test's.

#include "DatalogFixture.h"

#include "datalog/CsvExport.h"
#include "datalog/DataLog.h"
#include "link/Clock.h"
#include "link/NumberRules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace dunmere;
using namespace dunmere::test;

namespace {

// Builds UTF-16LE bytes by hand, low byte first and then high byte for each UTF-16 unit. 'A'
// (0x0041) becomes 41 00 and '°' (0x00B0) becomes B0 00. Characters outside the BMP come out as
// their two surrogate units, in the order QString holds them.
QByteArray utf16(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

// The UTF-16LE byte order mark that a log file must carry exactly once, at its very start.
// QByteArray's explicit length of 2 keeps both bytes.
const QByteArray Mark("\xFF\xFE", 2);

// The same firmware, identity, smooth time and slew values for every sensor, so header rows differ
// only by address and name. The mode text is set only when hasMode is true and is left empty
// otherwise, so only the first sensor's group fills the measurement mode row.
SensorHeaderFacts facts(int address, const char* name, bool mode)
{
    SensorHeaderFacts f;
    f.address = address;
    f.name = QString::fromLatin1(name);
    f.firmware = QStringLiteral("QX0089 v1.12");
    f.identity = QStringLiteral("AB12CD34");
    f.smoothTime = QStringLiteral("2.5");
    f.slewUp = QStringLiteral("None");
    f.slewDown = QStringLiteral("Heavy");
    f.hasMode = mode;
    f.mode = mode ? QStringLiteral("ModeA") : QString();
    return f;
}

// Sensors 3 and 7, with readings 0 and 3 ticked. The title row therefore holds one "Filtered
// Unscaled" and one "Filtered Moisture %" column per sensor group, and intervalSeconds 2 gives the
// "Logging Every 2 Seconds" line.
LogHeaderSetup twoSensors()
{
    LogHeaderSetup setup;
    setup.sensors = {facts(3, "Mixer", true), facts(7, "Bin", false)};
    setup.ticked[0] = true;
    setup.ticked[3] = true;
    setup.readingNames = ReadingNames(PlainTexts(), false, false);
    setup.intervalSeconds = 2;
    setup.identification = QStringLiteral("QX0068 v1.80");
    setup.start = QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7));
    return setup;
}

// An unreadable or missing file yields an empty array, so the comparisons that follow fail instead
// of aborting the test.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestDataLog : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each test function, so every test starts with a decimal point
    // ("2.5", "0.04") whatever an earlier test set.
    void init() { SetDecimalComma(false); }
    void headerOfTwoSensorsWithReadingsZeroAndThree();
    void rawLogSaysPointZeroFour();
    void fileIsUtf16WithOneMarkAtItsStart();
    void stoppingAfterTwoMinutesWritesTheBufferOnce();
    void failedFlushKeepsTheLinesUntilTheFileCanBeWritten();
    void missingFileGetsAFreshHeader();
    void headerFailures_data();
    void headerFailures();
    void smoothTime_data();
    void smoothTime();
    void normalGroupAndRawLine();
    void elapsedText();
};

// Each sensor's cells in a header row are a label, a tab, the value and four tabs. Two sensors
// give "Address: \t3\t\t\t\t" followed by "Address: \t7\t\t\t\t", and each row ends in CRLF.
void TestDataLog::headerOfTwoSensorsWithReadingsZeroAndThree()
{
    const QString expected = QStringLiteral(
        "#====================================================#\r\n"
        "       Dunmere: QX0068 v1.80\r\n"
        "#====================================================#\r\n"
        "Logging Start: 2026-03-04  09:05:07\r\n"
        "Logging Every 2 Seconds\r\n"
        "\r\n"
        "Address: \t3\t\t\t\tAddress: \t7\t\t\t\t\r\n"
        "Sensor: \tMixer\t\t\t\tSensor: \tBin\t\t\t\t\r\n"
        "Firmware: \tQX0089 v1.12\t\t\t\tFirmware: \tQX0089 v1.12\t\t\t\t\r\n"
        "ID: \tAB12CD34\t\t\t\tID: \tAB12CD34\t\t\t\t\r\n"
        "SmoothTime: \t2.5\t\t\t\tSmoothTime: \t2.5\t\t\t\t\r\n"
        "Slew +: \tNone\t\t\t\tSlew +: \tNone\t\t\t\t\r\n"
        "Slew -: \tHeavy\t\t\t\tSlew -: \tHeavy\t\t\t\t\r\n"
        "Unscaled MeasurementMode:\tModeA\t\t\t\t\t\t\t\t\t\r\n"
        "\t\t\t\t\t\t\t\t\t\t\r\n"
        "\r\n"
        "Time\tTime (Seconds)\tFiltered Unscaled\tFiltered Moisture %\t\tTime\tTime (Seconds)\tFiltered Unscaled\tFiltered Moisture %\t\t\r\n");
    // A fresh PlainTexts is passed, so labels and column names are the plain texts of the fixture,
    // not of any configured language.
    QCOMPARE(LogHeaderText(twoSensors(), PlainTexts()), expected);
}

void TestDataLog::rawLogSaysPointZeroFour()
{
    LogHeaderSetup setup = twoSensors();
    // Clearing every flag and ticking only the raw reading switches the header to raw logging. The
    // "every" line then reads 0.04 seconds even though intervalSeconds is still 2.
    setup.ticked = {};
    setup.ticked[RawReading1] = true;
    const QStringList lines = LogHeaderText(setup, PlainTexts()).split(QStringLiteral("\r\n"));
    // Index 4 is the fifth CRLF-separated line, the interval line after the three banner lines and
    // the start line.
    QCOMPARE(lines[4], QStringLiteral("Logging Every 0.04 Seconds"));
    // Index 16 is the title row. With one raw reading each group is Time, Time (Seconds), Raw
    // Unscaled and an empty cell.
    QCOMPARE(lines[16], QStringLiteral("Time\tTime (Seconds)\tRaw Unscaled\t\tTime\tTime (Seconds)\tRaw Unscaled\t\t"));
}

void TestDataLog::fileIsUtf16WithOneMarkAtItsStart()
{
    QTemporaryDir dir;
    PlainTexts texts;
    DataLog log(texts, nullptr);
    log.setPath(dir.filePath(QStringLiteral("log.txt")));
    // Writing the header alone leaves the start pending. LogStart stays zero until a sample sets
    // it.
    QCOMPARE(log.WriteLogHeader(twoSensors()), DataLog::HeaderOutcome::Written);
    QVERIFY(log.LogStartPending);
    QVERIFY(!log.LogStart);
    log.appendLine(QStringLiteral("10:00:00\t0.000\t1.5°"));
    // A direct flush writes the buffer at once, without waiting for the fifth timer tick, and
    // empties it.
    QCOMPARE(log.flush(), DataLog::FlushOutcome::Written);
    QVERIFY(log.buffer().isEmpty());
    // A second mark would stand in the first cell of the flushed line.
    const QByteArray expected = Mark + utf16(LogHeaderText(twoSensors(), texts))
        + QByteArray("1\x00" "0\x00:\x00" "0\x00" "0\x00:\x00" "0\x00" "0\x00\t\x00" "0\x00.\x00" "0\x00" "0\x00" "0\x00\t\x00"
                     "1\x00.\x00" "5\x00\xB0\x00\r\x00\n\x00",
                     42);
    // The whole file is compared byte for byte: one mark, the header in UTF-16LE, then the
    // appended line with its CRLF.
    QCOMPARE(readFile(log.path()), expected);
}

void TestDataLog::stoppingAfterTwoMinutesWritesTheBufferOnce()
{
    QTemporaryDir dir;
    PlainTexts texts;
    DataLog log(texts, nullptr);
    log.setPath(dir.filePath(QStringLiteral("log.txt")));
    QCOMPARE(log.WriteLogHeader(twoSensors()), DataLog::HeaderOutcome::Written);
    // The header's byte size marks where the sample lines must begin once they are written.
    const qint64 headerSize = readFile(log.path()).size();
    QString lines;
    for (int minute = 0; minute < 2; ++minute) {
        for (int s = 0; s < 30; ++s) {
            const QString line = QStringLiteral("line %1").arg(minute * 30 + s);
            log.appendLine(line);
            lines += line + QStringLiteral("\r\n");
        }
        // Each round of 30 lines is followed by one timer tick. Two ticks are fewer than the five
        // that flush, so each returns Nothing and the file keeps only its header.
        QCOMPARE(log.LogTimerTick(), DataLog::FlushOutcome::Nothing);
    }
    QCOMPARE(readFile(log.path()).size(), headerSize);
    // Closing writes every buffered line in a single flush and ends logging. The bytes after the
    // header must be exactly the 60 lines in order.
    QCOMPARE(log.CloseLogFile(), DataLog::FlushOutcome::Written);
    QVERIFY(!log.Logging && !log.active());
    QCOMPARE(readFile(log.path()).mid(headerSize), utf16(lines));
}

void TestDataLog::failedFlushKeepsTheLinesUntilTheFileCanBeWritten()
{
    QTemporaryDir dir;
    PlainTexts texts;
    DataLog log(texts, nullptr);
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    log.setPath(path);
    QCOMPARE(log.WriteLogHeader(twoSensors()), DataLog::HeaderOutcome::Written);
    log.appendLine(QStringLiteral("first"));
    for (int tick = 0; tick < 4; ++tick)
        QCOMPARE(log.LogTimerTick(), DataLog::FlushOutcome::Nothing);
    // The fifth tick is the first to flush: four ticks return Nothing, and this one writes the
    // line "first".
    QCOMPARE(log.LogTimerTick(), DataLog::FlushOutcome::Written);

    // The file gives way to a folder of its name: nothing can be written there.
    QVERIFY(QFile::remove(path));
    // The directory stands where the file was, so opening the log for writing fails until it is
    // removed.
    QVERIFY(QDir().mkpath(path));
    log.appendLine(QStringLiteral("second"));
    // The first failure and the next are reported differently (Failed, then FailedAgain). Both
    // keep the unwritten lines in the buffer.
    QCOMPARE(log.flush(), DataLog::FlushOutcome::Failed);
    QVERIFY(log.failing());
    log.appendLine(QStringLiteral("third"));
    QCOMPARE(log.flush(), DataLog::FlushOutcome::FailedAgain);
    QCOMPARE(log.buffer(), QStringLiteral("second\r\nthird\r\n"));

    QVERIFY(QDir(path).removeRecursively());
    log.appendLine(QStringLiteral("fourth"));
    // Once the path can be written again the outcome is Recovered. The buffer is written in full
    // and then cleared.
    QCOMPARE(log.flush(), DataLog::FlushOutcome::Recovered);
    QVERIFY(!log.failing());
    QVERIFY(log.buffer().isEmpty());
    // A fresh header, then every kept line once.
    const QByteArray bytes = readFile(path);
    // The file that failed was deleted, so the new one must begin with its own mark and banner
    // line.
    QVERIFY(bytes.startsWith(Mark + utf16(QString::fromLatin1(LogRuleLine))));
    QVERIFY(bytes.endsWith(utf16(QStringLiteral("second\r\nthird\r\nfourth\r\n"))));
    // One mark and one copy of "second" prove that the kept lines went out once and no second
    // header was appended.
    QCOMPARE(bytes.count(Mark), 1);
    QCOMPARE(bytes.count(utf16(QStringLiteral("second"))), 1);
    // "first" was written to the removed file, so the recreated file must not hold it.
    QVERIFY(!bytes.contains(utf16(QStringLiteral("first"))));
}

// The lines collected before the file went missing and those after it count their seconds
// from when logging started: the fresh header must give that start, or a spreadsheet dates
// them minutes late.
void TestDataLog::missingFileGetsAFreshHeader()
{
    QTemporaryDir dir;
    PlainTexts texts;
    DataLog log(texts, nullptr);
    log.setPath(dir.filePath(QStringLiteral("log.txt")));
    LogHeaderSetup setup = twoSensors();
    setup.ticked = {};
    setup.ticked[0] = true;
    // Only reading 0 is ticked, so each sample group has one value cell.
    QCOMPARE(log.WriteLogHeader(setup), DataLog::HeaderOutcome::Written);
    log.Logging = true;
    // Marks logging as started four minutes ago on the virtual clock, as if samples had already
    // been taken.
    log.LogStartPending = false;
    const qint64 fourMinutes = 4 * 60 * 1000;
    // LogStart lies 240000 ms before the clock's current time, so the line's "Time (Seconds)" cell
    // reads 240.
    log.LogStart = Clock::current().nowMs() - fourMinutes;
    QVERIFY(QFile::remove(log.path()));
    // The file is deleted before this line is appended, so the flush must rebuild the header
    // before the line.
    log.appendLine(NormalLogGroup(QStringLiteral("10:04:00"), LogSecondsText(fourMinutes / 1000.0), {QStringLiteral("1.5")},
                                  setup.ticked));
    QCOMPARE(log.flush(), DataLog::FlushOutcome::Written);
    const QDateTime flushed = QDateTime::currentDateTime();
    const QByteArray bytes = readFile(log.path());
    QCOMPARE(bytes.count(Mark), 1);
    // The group ends with its value, an empty cell and the line's CRLF, which gives "1.5\t\t\r\n".
    QVERIFY(bytes.endsWith(utf16(QStringLiteral("1.5\t\t\r\n"))));
    QVERIFY(log.LogStart && log.Logging);

    QByteArray csv;
    QString error;
    // LogFileCsv turns the UTF-16 log into CSV; on failure the error text is printed.
    QVERIFY2(LogFileCsv(bytes, csv, error), qPrintable(error));
    const QStringList rows = QString::fromUtf8(csv).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 2);
    const QDateTime sampled = QDateTime::fromString(rows[1].section(u',', 0, 0), Qt::ISODateWithMs);
    // The CSV row is dated from the header's start plus the line's seconds. It lands within 2 s of
    // the wall-clock flush only if the fresh header gives a start four minutes back, matching the
    // 240 s the line counts.
    QVERIFY2(qAbs(sampled.secsTo(flushed)) <= 2, qPrintable(rows[1]));
}

void TestDataLog::headerFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    // An empty name becomes the temporary folder's path with a trailing slash, a path with no file
    // name, which the header reports as EmptyName.
    QTest::newRow("no name") << QString() << int(DataLog::HeaderOutcome::EmptyName) << "Invalid Name - Logging Stop";
    // "." resolves to the temporary folder itself, which cannot be opened as a file.
    QTest::newRow("a folder") << QStringLiteral(".") << int(DataLog::HeaderOutcome::OpenFailed) << "File Error - Logging Stop";
    // The subfolders do not exist, so the file cannot be created.
    QTest::newRow("missing folder") << QStringLiteral("no/such/log.txt") << int(DataLog::HeaderOutcome::OpenFailed)
                                    << "File Error - Logging Stop";
}

void TestDataLog::headerFailures()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    PlainTexts texts;
    RecordingMessages messages;
    DataLog log(texts, &messages);
    log.setPath(name.isEmpty() ? dir.path() + QLatin1Char('/') : dir.filePath(name));
    QTEST(int(log.WriteLogHeader(twoSensors())), "outcome");
    // value(0) yields an empty string when nothing was shown, so a missing message fails the
    // comparison instead of crashing.
    QTEST(messages.shown.value(0), "message");
    // A failed header leaves the log inactive.
    QVERIFY(!log.active());
}

void TestDataLog::smoothTime_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("shown");
    // Small codes map to seconds: code 2 shows "2.5" and code 5 shows "10.0".
    QTest::newRow("code 0") << "0" << "0";
    QTest::newRow("code 2") << "2" << "2.5";
    QTest::newRow("code 5") << "5" << "10.0";
    // Numbers past the coded range are shown as they came, up to 99.
    QTest::newRow("a number") << "42" << "42";
    QTest::newRow("99") << "99" << "99";
    // The value 100, a negative value, the -99 of a missing reply and any text that is not a
    // number all show "0".
    QTest::newRow("100") << "100" << "0";
    QTest::newRow("negative") << "-3" << "0";
    QTest::newRow("no reply") << "-99" << "0";
    QTest::newRow("not a number") << "?" << "0";
}

void TestDataLog::smoothTime()
{
    QFETCH(QString, reply);
    QTEST(SmoothTimeText(reply), "shown");
}

void TestDataLog::normalGroupAndRawLine()
{
    std::array<QString, ReadingCount> values;
    // Each value is its own index as text, so the output shows which readings were picked.
    for (int k = 0; k < ReadingCount; ++k)
        values[k] = QString::number(k);
    ReadingFlags ticked{};
    ticked[0] = ticked[3] = ticked[7] = true;
    // Only ticked values appear, in reading order. Flags 0, 3 and 7 give "0\t3\t7", and the group
    // ends with an empty cell.
    QCOMPARE(NormalLogGroup(QStringLiteral("T"), QStringLiteral("S"), values, ticked), QStringLiteral("T\tS\t0\t3\t7\t\t"));

    ReadingFlags raw{};
    raw[RawReading2] = true;
    // The second of three sensors is sampled; the groups of the others stay empty.
    QCOMPARE(RawLogLine(QStringLiteral("T"), 0.08, std::nullopt, 12.5, raw, 1, 3),
             QStringLiteral("\t\t\t\tT\t0.08\t12.50\t\t\t\t\t\t"));
}

void TestDataLog::elapsedText()
{
    PlainTexts texts;
    DataLog log(texts, nullptr);
    // Zero milliseconds still prints all three parts, each followed by a space.
    QCOMPARE(log.ElapsedText(0), QStringLiteral("0 h 0 m 0 s "));
    // 3·3600000 + 25·60000 + 9999 ms is 3 h 25 m 9.999 s. The seconds are cut to 9, not rounded up
    // to 10.
    QCOMPARE(log.ElapsedText(3 * 3600000 + 25 * 60000 + 9999), QStringLiteral("3 h 25 m 9 s "));
}

QTEST_GUILESS_MAIN(TestDataLog)
#include "tst_datalog.moc"
