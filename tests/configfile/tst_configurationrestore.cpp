// Restoring a configuration file into a sensor, and the comparison before it: which
// parameters get which values in which order, the factory references only onto the sensor the
// file came from, where the coefficients go, one failure message after all writes, values the
// file does not have never sent, the Configuration page's lock, no write to an address where
// no sensor answers, files refused before anything is sent, the replace question and a failed
// save that leaves the old file whole. The file format itself is in tst_configurationfile.

#include "ConfigFileExamples.h"
#include "ConfigFileFixture.h"
#include "ReadOnlyPath.h"
#include "configfile/ConfigurationTransfer.h"
#include "language/LanguageSectionTexts.h"
#include "language/ShippedData.h"
#include "link/NumberRules.h"

#include <QTemporaryDir>
#include <QTest>
#include <optional>

using namespace dunmere;
using namespace dunmere::test;

namespace {

// Prefix of the one message a failed restore shows; oneRefusalGivesOneMessageAfterAllWrites checks
// whether that message starts with it.
const QString UploadFailed = QStringLiteral("Upload Failed Please Retry");

// Returns a copy of the lines in which the first line starting with startsWith is replaced whole
// by replacement. The caller's list is untouched, and with no match the copy comes back unchanged.
// Passing the prefix itself as the replacement, as in withLine(lines, "LangHigh %", "LangHigh %"),
// keeps the label and drops the value.
QStringList withLine(QStringList lines, const QString& startsWith, const QString& replacement)
{
    for (QString& line : lines) {
        if (line.startsWith(startsWith)) {
            line = replacement;
            // Only the first match is replaced; later lines with the same prefix keep their text.
            break;
        }
    }
    return lines;
}

// A sensor, its link, the message window, a folder with config.ini and the file to restore.
struct Bench {
    // Members are initialized in declaration order. dir must exist before ini, and link, texts,
    // ini and messages before env, which refers to them, so this order has to stay.
    VirtualClockScope clock;
    // The 3 matches the address restore() passes, so the bench sensor is the one the restore talks
    // to.
    ScriptedSensor sensor{3};
    Link link;
    KeyTexts texts;
    RecordingMessages messages;
    QTemporaryDir dir;
    QString ini = WriteLanguageFile(dir);
    // env holds references and a pointer to the members above. The Bench must therefore outlive
    // every restore or save that uses env.
    TransferEnvironment env{link, texts, 0, ini, &messages, nullptr};

    // The default identity differs from EF56GH78, the sensor the type-89 file came from (see the
    // "the same sensor" row), so a default bench restores onto another sensor.
    explicit Bench(const QString& identity = QStringLiteral("ZZ99ZZ99"))
    {
        // The identity leads the identification text, with a name padded by blanks after it. The
        // restore asks for this text first, as the received command at index 0 shows.
        sensor.identification = identity + QStringLiteral(" Replacement         ");
        // Without this transport the link has nothing to exchange with.
        link.setTransport(&sensor.transport);
    }
    QString file(const QStringList& lines) { return bytes(FileBytes(lines)); }
    // Every call writes to the same restore.txt, so a test holds one restore file at a time.
    QString bytes(const QByteArray& content)
    {
        const QString path = dir.filePath(QStringLiteral("restore.txt"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }
    // Always restores to address 3. Leaving check empty skips the comparison step, and locked
    // stands for the Configuration page's lock.
    RestoreOutcome restore(const QString& path, std::optional<RestoreCheck> check = std::nullopt, bool locked = false)
    {
        return RestoreSensorConfiguration(env, 3, path, check, locked);
    }
};

// Parameters the type-89 Brix file writes, in this order, on any sensor. There are 25 entries, and
// the first four are the Brix coefficients. Each test row appends the tail that depends on the
// sensor's identity.
const QList<int> type89Order = {25, 26, 27, 28, 5, 6, 29, 8, 7, 9, 24, 20, 21, 22, 23, 13, 14, 16, 17, 66, 67, 75, 12, 55, 56};

}  // namespace

// Each slot builds its own Bench. dir_ only holds the language file for the comparison tests.
class TestConfigurationRestore : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    // init runs before every test function, so the decimal comma turned on by
    // decimalCommaFileGoesOutWithPoints cannot leak into later tests.
    void init() { SetDecimalComma(false); }

    void factoryReferencesOnlyOntoTheSameSensor_data()
    {
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QList<int>>("written");
        // Onto another sensor the tail has 7 parameters. Onto the same sensor it has 11, adding
        // 10, 11, 39 and 40, which only the sensor the file came from receives.
        QTest::newRow("another sensor") << QStringLiteral("ZZ99ZZ99")
                                        << type89Order + QList<int>{77, 38, 57, 58, 59, 47, 79};
        QTest::newRow("the same sensor") << QStringLiteral("EF56GH78")
                                         << type89Order + QList<int>{10, 11, 77, 38, 57, 58, 59, 39, 40, 47, 79};
    }
    void factoryReferencesOnlyOntoTheSameSensor()
    {
        QFETCH(QString, identity);
        QFETCH(QList<int>, written);
        Bench b(identity);
        QCOMPARE(b.restore(b.file(Type89BrixFile())), RestoreOutcome::Restored);
        // The whole list is compared, so the order of writes is checked as well as which
        // parameters are written.
        QCOMPARE(b.sensor.writtenParameters(), written);
        QCOMPARE(b.messages.shown.size(), 1);
        QVERIFY(b.messages.shown.first().startsWith(QStringLiteral("ConfigFileRestored")));
        // The restore's own command form, with a blank after the W; codes for the coded texts.
        const QStringList expected = {QStringLiteral("W 25 101.00"), QStringLiteral("W 5 0"), QStringLiteral("W 29 7"),
                                      QStringLiteral("W 24 3"),      QStringLiteral("W 13 5"), QStringLiteral("W 14 12"),
                                      QStringLiteral("W 16 3"),      QStringLiteral("W 77 2"), QStringLiteral("W 38 2"),
                                      QStringLiteral("W 47 3"),      QStringLiteral("W 79 16"), QStringLiteral("W 75 55.5")};
        // contains checks that each exact command is present, not where it falls. Numbers keep
        // their file form, such as 101.00 with two decimals, while coded texts go out as their
        // codes.
        for (const QString& command : expected)
            QVERIFY2(b.sensor.received.contains(command), qPrintable(command));
        // The identity is asked before the first write.
        QCOMPARE(b.sensor.received.indexOf(QStringLiteral("P\x01")), 0);
    }

    void coefficientsGoWhereTheirSectionSays_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("output1");
        QTest::addColumn<QString>("output2");
        QTest::addColumn<QList<int>>("coefficients");
        // Parameters 25-28 take Brix coefficients and 1-4 moisture coefficients. The heading of
        // the section alone picks between them, whatever the two outputs read.
        const QList<int> brix = {25, 26, 27, 28};
        const QList<int> moisture = {1, 2, 3, 4};
        QTest::newRow("Brix section, output 2 Brix, output 1 moisture")
            << "Brix LangCoeff" << "LangFiltered %" << "Brix" << brix;
        QTest::newRow("Brix section, both outputs moisture (Fayline kind)")
            << "Brix LangCoeff" << "LangFiltered %" << "LangAvg %" << brix;
        // Read from 1-4 although an output reads Brix: they go back to 1-4.
        QTest::newRow("moisture section, output 1 Brix") << "LangMoisture % LangCoeff " << "Brix" << "LangAvg %" << moisture;
    }
    void coefficientsGoWhereTheirSectionSays()
    {
        QFETCH(QString, heading);
        QFETCH(QString, output1);
        QFETCH(QString, output2);
        QFETCH(QList<int>, coefficients);
        Bench b;
        // Only the section heading line is swapped; the coefficient values under it stay as the
        // type-89 file has them.
        QStringList lines = withLine(Type89BrixFile(), QStringLiteral("Brix LangCoeff"), heading);
        lines = withLine(lines, QStringLiteral("LangOPVar 1"), QStringLiteral("LangOPVar 1 = ") + output1);
        lines = withLine(lines, QStringLiteral("LangOPVar 2"), QStringLiteral("LangOPVar 2 = ") + output2);
        QCOMPARE(b.restore(b.file(lines)), RestoreOutcome::Restored);
        // The coefficients are the first four writes in every row.
        QCOMPARE(b.sensor.writtenParameters().mid(0, 4), coefficients);
        // The fourth coefficient goes out as -2.50, with two decimals, on whichever parameter the
        // section chose.
        QCOMPARE(b.sensor.written(coefficients.at(3)), QStringLiteral("-2.50"));
    }

    void oneRefusalGivesOneMessageAfterAllWrites_data()
    {
        QTest::addColumn<int>("refused");
        QTest::addColumn<bool>("failed");
        // Refusing parameter 8 fails the restore. Refusing 66 leaves it Restored, yet both rows
        // still show exactly one message.
        QTest::newRow("a setting") << 8 << true;
        // Sensors keep their readings to themselves: refusing one loses no setting.
        QTest::newRow("a temperature read when saved") << 66 << false;
    }

    void oneRefusalGivesOneMessageAfterAllWrites()
    {
        QFETCH(int, refused);
        QFETCH(bool, failed);
        Bench b;
        b.sensor.refused = {refused};
        QCOMPARE(b.restore(b.file(Type89BrixFile())), failed ? RestoreOutcome::WriteFailed : RestoreOutcome::Restored);
        QCOMPARE(b.messages.shown.size(), 1);
        QCOMPARE(b.messages.shown.first().startsWith(UploadFailed), failed);
        // The refusal stops nothing: all 25 + 7 = 32 parameters are still written to the default,
        // other sensor.
        QCOMPARE(b.sensor.writtenParameters().size(), type89Order.size() + 7);
    }

    void valuesTheFileLacksAreNeverSent()
    {
        // The type-45 file has "---" for the material temperature, empty temperature
        // coefficients and empty lines for what type 45 lacks; this one lost its high % line
        // too. A real value of -99 is a value.
        Bench b(QStringLiteral("AB12CD34"));
        // Passing the prefix as the replacement leaves the high % line with no value.
        QStringList lines = withLine(Type45File(), QStringLiteral("LangHigh %"), QStringLiteral("LangHigh %"));
        lines = withLine(lines, QStringLiteral("LangLow %"), QStringLiteral("LangLow % = -99.00"));
        QCOMPARE(b.restore(b.file(lines)), RestoreOutcome::Restored);
        const QList<int> written = b.sensor.writtenParameters();
        // None of these parameters may be written, since the file has no value for them.
        for (int notSent : {8, 75, 55, 56, 24, 29, 47})
            QVERIFY2(!written.contains(notSent), qPrintable(QString::number(notSent)));
        // -99.00 is sent like any other number, so -99 does not count as a missing value.
        QCOMPARE(b.sensor.written(7), QStringLiteral("-99.00"));
        for (const QString& command : b.sensor.received)
            QVERIFY2(!command.contains(QLatin1String("---")), qPrintable(command));
    }

    void configurationLockKeepsThePagesValues()
    {
        Bench b(QStringLiteral("EF56GH78"));
        QCOMPARE(b.restore(b.file(Type89BrixFile()), std::nullopt, true), RestoreOutcome::Restored);
        const QList<int> written = b.sensor.writtenParameters();
        // With the lock, none of the first 19 parameters of type89Order is written.
        for (int page : {25, 26, 27, 28, 5, 6, 29, 8, 7, 9, 24, 20, 21, 22, 23, 13, 14, 16, 17})
            QVERIFY2(!written.contains(page), qPrintable(QString::number(page)));
        // What remains is the rest of type89Order, followed by the same-sensor tail, because the
        // identity is EF56GH78.
        QCOMPARE(written, (QList<int>{66, 67, 75, 12, 55, 56, 10, 11, 77, 38, 57, 58, 59, 39, 40, 47, 79}));
    }

    void noSensorAtTheAddressGetsNoWrite()
    {
        Bench b;
        // Every request gets an empty answer, as from an address where nothing replies.
        b.sensor.transport.setResponder([](const QByteArray&) { return QByteArray(); });
        QCOMPARE(b.restore(b.file(Type89BrixFile())), RestoreOutcome::NoSensor);
        // The whole message list is compared, so this is the only message shown.
        QCOMPARE(b.messages.shown, QStringList{QStringLiteral("LangSensor 3 LangNotResponding")});
    }

    void fileWithoutCoefficientSectionRestoresEveryValueOntoItsParameter()
    {
        Bench b(QStringLiteral("AB12CD34"));
        QStringList lines = Type45File();
        // Drops the five lines at indexes 11 to 15 of the type-45 file, the coefficient section
        // going by the test's name.
        lines.erase(lines.begin() + 11, lines.begin() + 16);
        b.restore(b.file(lines));
        const QList<int> written = b.sensor.writtenParameters();
        // Without the section, writing starts at 5, and no coefficient parameter 1-4 or 25 is
        // written.
        QCOMPARE(written.mid(0, 5), (QList<int>{5, 6, 8, 7, 9}));
        QCOMPARE(b.sensor.written(5), QStringLiteral("1"));
        QCOMPARE(b.sensor.written(8), QStringLiteral("20.00"));
        QCOMPARE(b.sensor.written(10), QStringLiteral("720.00"));
        QCOMPARE(b.sensor.written(38), QStringLiteral("0"));
        for (int none : {1, 2, 3, 4, 25, 47})
            QVERIFY(!written.contains(none));
    }

    void decimalCommaFileGoesOutWithPoints()
    {
        // The decimal comma is switched on before the Bench writes its files.
        SetDecimalComma(true);
        Bench b;
        QStringList lines = withLine(Type89BrixFile(), QStringLiteral("A ="), QStringLiteral("A = 101,25"));
        lines = withLine(lines, QStringLiteral("LangAvgHold"), QStringLiteral("LangAvgHold LangDelay = 1,5"));
        b.restore(b.file(lines));
        // The comma in the file becomes a point on the line to the sensor: 101,25 goes out as
        // 101.25.
        QCOMPARE(b.sensor.written(25), QStringLiteral("101.25"));
        // The delay changed to 1,5 goes out on parameter 13 as 3, where the unchanged file sends
        // 5.
        QCOMPARE(b.sensor.written(13), QStringLiteral("3"));
        // An untouched value still goes out with a point.
        QCOMPARE(b.sensor.written(56), QStringLiteral("0.008"));
    }

    void refusedFileSendsNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Three ways a file is refused: cut off after 900 bytes, a text file of another kind, and
        // a value put on a line that should not carry one.
        QTest::newRow("cut short") << FileBytes(Type89BrixFile()).left(900);
        QTest::newRow("another text file") << QByteArray("\xFF\xFEh\0e\0l\0l\0o\0", 12);
        QTest::newRow("a line shifted by hand")
            << FileBytes(withLine(Type89BrixFile(), QStringLiteral("LangDigitalSignalProcessing"),
                                  QStringLiteral("LangDigitalSignalProcessing = 0.50")));
    }
    void refusedFileSendsNothing()
    {
        QFETCH(QByteArray, content);
        Bench b;
        QCOMPARE(b.restore(b.bytes(content)), RestoreOutcome::Refused);
        // Not even the identity is asked for; the file is refused before any exchange with the
        // sensor.
        QVERIFY(b.sensor.received.isEmpty());
        QCOMPARE(b.messages.shown.size(), 1);
        QVERIFY(b.messages.shown.first().startsWith(QStringLiteral("LangFile LangInvalid: ")));
    }

    void comparisonNamesExactlyTheValuesThatDiffer()
    {
        const FileLanguages languages(WriteLanguageFile(dir_));
        const auto read = [&](const QStringList& lines) { return ReadConfigurationFile(FileBytes(lines), languages.textsOf()); };
        const ReadOutcome a = read(Type89BrixFile());
        QStringList changed = withLine(Type89BrixFile(), QStringLiteral("LangHigh %"), QStringLiteral("LangHigh % = 21"));
        changed = withLine(changed, QStringLiteral("LangSlew +"), QStringLiteral("LangSlew + = LangNone"));
        changed = withLine(changed, QStringLiteral("LangLow %"), QStringLiteral("LangLow % = 0"));  // same number
        changed = withLine(changed, QStringLiteral("LangElectronic LangTemperature"),
                           QStringLiteral("LangElectronic LangTemperature = 12.0"));  // measured, not compared
        changed = withLine(changed, QStringLiteral("LangAmp LangWater"), QStringLiteral("LangAmp LangWater = 1"));
        const ReadOutcome c = read(changed);
        QVERIFY(a.ok && c.ok);
        PlainTexts texts;
        // restored holds the first argument's value and present the second's: Slew + reads Heavy
        // in the original file and None in the changed one.
        const auto other = CompareConfigurations(a.data, c.data, false, texts);
        // Under PlainTexts the summary of more than one difference is just its key.
        QCOMPARE(DifferenceSummary(other, texts), QStringLiteral("ConfigFileManyDiffer"));
        // With false only two differences are named. The same low % number and the measured
        // electronic temperature are not among them.
        QCOMPARE(other.size(), 2);
        QCOMPARE(other.at(1).label, QStringLiteral("Slew +"));
        QCOMPARE(other.at(1).restored, QStringLiteral("Heavy"));
        QCOMPARE(other.at(1).present, QStringLiteral("None"));
        const auto same = CompareConfigurations(a.data, c.data, true, texts);
        // true names one more entry here, 3 against 2, led by High % with 20.00 in the file and
        // 21.00 on the other side.
        QCOMPARE(same.size(), 3);
        QCOMPARE(same.first().restored, QStringLiteral("20.00"));
        QCOMPARE(same.first().present, QStringLiteral("21.00"));
        // Identical configurations give no differences at all.
        QVERIFY(CompareConfigurations(a.data, a.data, true, texts).isEmpty());

        // What the other side has and the file cannot give is named too.
        const ReadOutcome lacking = read(withLine(Type89BrixFile(), QStringLiteral("LangIP2"), QStringLiteral("LangIP2 = ")));
        // The lacking read is the first argument, the file side. IP2 is empty there but present in
        // a, so it is named with the ConfigFileEmptyInFile key.
        const auto cannot = CompareConfigurations(lacking.data, a.data, true, texts);
        QCOMPARE(cannot.size(), 1);
        QCOMPARE(cannot.first().label, QStringLiteral("IP2"));
        QCOMPARE(cannot.first().restored, QStringLiteral("ConfigFileEmptyInFile"));
    }

    void summaryCountsInTheUsersLanguage()
    {
        // Language 0 from the shipped config.ini gives real English texts in place of keys.
        const LanguageSectionTexts english(0, QDir(ShippedDataFolder()).filePath(QStringLiteral("config.ini")));
        const QList<ValueDifference> one{{8, QStringLiteral("High %"), QStringLiteral("20.00"), QStringLiteral("21.00")}};
        QCOMPARE(DifferenceSummary(one, english), QStringLiteral("1 value differs: High %"));
        // Two entries switch to the plural. Labels are joined with ", ", and a repeated label is
        // listed again.
        QCOMPARE(DifferenceSummary(one + one, english), QStringLiteral("2 values differ: High %, High %"));
    }

    void comparisonBeforeRestoreMayCancel_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("OK writes") << true;
        QTest::newRow("Cancel writes nothing") << false;
    }
    void comparisonBeforeRestoreMayCancel()
    {
        QFETCH(bool, answer);
        Bench b(QStringLiteral("EF56GH78"));
        // Values on the sensor are read by the comparison; several differ from the file, for
        // example 8 holds 25 where the file has 20.00.
        b.sensor.parameters = {{25, "101"}, {26, "0.15"}, {27, "0.17"}, {28, "-2.5"}, {5, "0"},    {6, "1"},
                               {29, "7"},   {8, "25"},    {7, "0"},     {9, "0"},     {24, "3"},   {20, "1"},
                               {21, "30"},  {22, "5"},    {23, "95"},   {13, "5"},    {14, "12"},  {16, "1"},
                               {17, "2"},   {12, "0.015"}, {55, "0.012"}, {56, "0.008"}, {10, "720"}, {11, "880"},
                               {77, "2"},   {38, "2"},    {57, "0.5"},  {58, "0.4"},  {59, "0.3"}, {39, "1200"},
                               {40, "3200"}, {47, "3"},   {79, "16"}};
        b.messages.answer = answer;
        // The check carries the same identity as the bench sensor, so the comparison runs against
        // the sensor the file came from.
        const RestoreCheck check{{3, QStringLiteral("EF56GH78"), QStringLiteral("Press line"), QStringLiteral("QX0089 v1.12"), 89},
                                 true};
        const RestoreOutcome outcome = b.restore(b.file(Type89BrixFile()), check);
        // The comparison's summary is the first message, asked with OK and Cancel.
        QCOMPARE(b.messages.shown.value(0), QStringLiteral("ConfigFileManyDiffer"));
        QCOMPARE(b.messages.asked.value(0), MessageButtons::OkCancel);
        QCOMPARE(outcome, answer ? RestoreOutcome::Restored : RestoreOutcome::Cancelled);
        // Only OK lets any write through; Cancel leaves the write list empty.
        QCOMPARE(b.sensor.writes.isEmpty(), !answer);
    }

    void savingTwiceAsksAndKeepsTheFirstFileUnlessTheNewIsWhole()
    {
        Bench b(QStringLiteral("AB12CD34"));
        // The sensor holds only parameters 2 and 3, so a save from it cannot be whole.
        b.sensor.parameters = {{2, "0.3"}, {3, "-4"}};
        const QString path = b.dir.filePath(QStringLiteral("AB12CD34.txt"));
        const QByteArray first("first file, whatever it holds");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(first);
        f.close();
        const SavedSensor sensor{3, QStringLiteral("AB12CD34"), QStringLiteral("Kiln"), QStringLiteral("QX0045 v1.50"), 45};
        b.messages.answer = false;
        // Saving where a file already exists asks first. No answers NotReplaced, and nothing is
        // sent to the sensor.
        QCOMPARE(SaveSensorConfiguration(b.env, sensor, path, {}, QStringLiteral("now")), SaveOutcome::NotReplaced);
        QCOMPARE(b.messages.shown, QStringList{QStringLiteral("LangReplace") + path + QLatin1Char('?')});
        QCOMPARE(b.messages.asked.value(0), MessageButtons::YesNo);
        QVERIFY(b.sensor.received.isEmpty());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The refused save leaves the first file byte for byte.
        QCOMPARE(f.readAll(), first);
        f.close();

        // Yes, but the sensor lacks most values: the first file stays, what was read lies
        // beside it.
        b.messages.answer = true;
        // Yes, but an incomplete read gives Incomplete. The first file stays, and what was read
        // goes to the path IncompleteFilePath gives.
        QCOMPARE(SaveSensorConfiguration(b.env, sensor, path, {}, QStringLiteral("now")), SaveOutcome::Incomplete);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), first);
        QFile beside(IncompleteFilePath(path));
        QVERIFY(beside.open(QIODevice::ReadOnly));
        // The file beside the first one is written even so, beginning with the bytes checked here.
        QVERIFY(beside.readAll().startsWith("\xFF\xFE#"));
    }

    void failedSaveLeavesTheOldFileWhole()
    {
        Bench b;
        const QString folder = b.dir.filePath(QStringLiteral("configs"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/ZZ99ZZ99.txt");
        const QByteArray old = FileBytes(Type45File());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
        f.close();
        // Mid-way through the save the folder stops taking changes: read-only, and immutable
        // where the tests run as root.
        std::optional<ReadOnlyPath> readOnly;
        bool locked = false;
        // SaveSensorConfiguration calls this layout callback during the save. It locks the folder
        // before the new file is written and returns an empty layout.
        const auto lock = [&] {
            readOnly.emplace(folder);
            locked = readOnly->locked();
            return SensorLayout{};
        };
        const SavedSensor sensor{3, QStringLiteral("ZZ99ZZ99"), QStringLiteral("Spare"), QStringLiteral("QX0045 v1.50"), 45};
        // The callback runs inside this call, so locked tells whether the folder was actually
        // locked while the save went on.
        const SaveOutcome outcome = SaveSensorConfiguration(b.env, sensor, path, lock, QStringLiteral("now"));
        // The ReadOnlyPath object is reset here, after the save and before the old file is read
        // back.
        readOnly.reset();
        if (!locked)
            QSKIP("this file system cannot lock the folder");
        QCOMPARE(outcome, SaveOutcome::FileError);
        QVERIFY(b.messages.shown.last().startsWith(QStringLiteral("LangFile LangError: ")));
        // The message must carry more than its prefix, a reason after "LangFile LangError: ".
        QVERIFY(b.messages.shown.last().size() > QStringLiteral("LangFile LangError: ").size());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The old file is still there, unchanged byte for byte, after the failed save.
        QCOMPARE(f.readAll(), old);
    }
};

// Runs the tests without a GUI; init runs before each test function.
QTEST_GUILESS_MAIN(TestConfigurationRestore)
#include "tst_configurationrestore.moc"
