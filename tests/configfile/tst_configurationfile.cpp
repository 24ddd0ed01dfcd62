// The configuration file itself: a save from a scripted sensor against files written out by
// hand, the reader's rules (line feeds, every value found by its label in the file's language
// and checked against its kind, lines missing or added by hand), the files it refuses and why,
// and the typed values a save makes of replies that are no values. The restore's writes are in
// tst_configurationrestore.

#include "ConfigFileExamples.h"
#include "ConfigFileFixture.h"
#include "configfile/ConfigurationFile.h"
#include "configfile/ConfigurationTransfer.h"
#include "language/LanguageSectionTexts.h"
#include "language/ShippedData.h"
#include "link/NumberRules.h"

#include <QTemporaryDir>
#include <QTest>

using namespace dunmere;
using namespace dunmere::test;

namespace {

// The value line starting with startsWith, replaced (or removed when replacement is null).
QStringList withLine(QStringList lines, const QString& startsWith, const QString& replacement)
{
    // Only the first line starting with the prefix is replaced or removed, and a prefix that
    // matches no line leaves the list unchanged. That is why callers pass "LangMeasurementMode ="
    // with its equals sign: without it, the prefix could also match "LangMeasurementMode 2 = ".
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(startsWith)) {
            // Only a null string removes the line. An empty but non-null replacement would leave
            // an empty line in its place.
            if (replacement.isNull())
                lines.removeAt(i);
            else
                lines[i] = replacement;
            break;
        }
    }
    return lines;
}

QStringList without(const QStringList& lines, const QString& startsWith) { return withLine(lines, startsWith, QString()); }

using Replies = QMap<int, QString>;

struct Saved {
    SaveOutcome outcome;
    QStringList messages;
    // Stays empty when the save left no file at the path.
    QByteArray bytes;  // of the file at the path
    // File names only, in QDir's default name order. The two-name comparison for an incomplete
    // save relies on that order.
    QStringList files;  // in the folder afterwards
};

}  // namespace

// Every read goes through languages_, loaded from the config.ini that WriteLanguageFile writes, so
// labels read as key names.
class TestConfigurationFile : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // dir_ is declared before ini_ and languages_, so the folder exists before the language file
    // is written into it and before that file is loaded. Reordering these members breaks that.
    QString ini_ = WriteLanguageFile(dir_);
    FileLanguages languages_{ini_};

    // Encodes the lines as the program writes them (UTF-16LE with a byte-order mark, CR LF endings
    // and the end mark line) before reading them.
    ReadOutcome read(const QStringList& lines) { return ReadConfigurationFile(FileBytes(lines), languages_.textsOf()); }

    // Saves c's sensor into a folder that may hold an earlier file.
    static Saved save(const SensorCase& c, const QByteArray& earlier = {})
    {
        VirtualClockScope clock;
        ScriptedSensor sensor(c.sensor.address);
        sensor.parameters = c.parameters;
        sensor.blocks = c.blocks;
        Link link;
        link.setTransport(&sensor.transport);
        KeyTexts texts;
        RecordingMessages messages;
        QTemporaryDir dir;
        // The name the save must keep; savedFileMatchesTheFileWrittenByHand expects it to be the
        // only file in the folder.
        const QString path = dir.filePath(c.sensor.identity + QStringLiteral(".txt"));
        // A null earlier means no earlier file. Any other value, such as "earlier", is written
        // first, so a test can check that an incomplete save leaves it untouched.
        if (!earlier.isNull()) {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(earlier);
        }
        TransferEnvironment env{link, texts, c.language, QString(), &messages, nullptr};
        // The time text matches the one in HeaderLines, so a whole-file comparison can succeed.
        Saved out{SaveSensorConfiguration(env, c.sensor, path, [&] { return c.layout; }, QStringLiteral("11.12.26  17:00")),
                  {}, {}, {}};
        out.messages = messages.shown;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            out.bytes = file.readAll();
        // The temporary folder is removed when this function returns, so the bytes and file names
        // are copied out before then.
        out.files = QDir(dir.path()).entryList(QDir::Files);
        return out;
    }

private slots:
    // Runs before every test function and every data row, so a decimal-comma setting left by one
    // test cannot change how the next one writes or reads numbers.
    void init() { SetDecimalComma(false); }

    void savedFileMatchesTheFileWrittenByHand_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QStringList>("expected");
        // Type 45 answers "?" to 24, 29 and 47: no value, no failure, never item 0.
        QTest::newRow("type 45") << 45 << Type45File();
        QTest::newRow("type 89, Brix row, arm type, language 2") << 89 << Type89BrixFile();
    }
    void savedFileMatchesTheFileWrittenByHand()
    {
        QFETCH(int, which);
        QFETCH(QStringList, expected);
        const SensorCase c = which == 45 ? type45() : type89Brix();
        const Saved s = save(c);
        QCOMPARE(s.outcome, SaveOutcome::Saved);
        QCOMPARE(s.messages, QStringList{QStringLiteral("ConfigFileSaved")});
        // The frame is checked first (byte-order mark, then the "#" of the frame line, and the end
        // mark in UTF-16LE), so a broken frame fails here before the whole-file comparison.
        QVERIFY(s.bytes.startsWith(QByteArray("\xFF\xFE#\0=\0", 6)));
        QVERIFY(s.bytes.endsWith(QByteArray("\x03\0\r\0\n\0", 6)));
        QCOMPARE(s.bytes, FileBytes(expected));
        QCOMPARE(s.files, QStringList{c.sensor.identity + QStringLiteral(".txt")});
    }

    void repliesThatAreNoValuesAreWrittenEmpty_data()
    {
        QTest::addColumn<Replies>("replies");
        QTest::addColumn<QStringList>("lines");  // expected lines, replacing those of the type-45 file
        QTest::addColumn<bool>("complete");
        // A parameter every sensor has: a failed read, written empty.
        QTest::newRow("? to smoothing and slew") << Replies{{14, "?"}, {16, "?"}}
                                                 << QStringList{"LangSmoothTime = ", "LangSlew + = "} << false;
        // Parameter 6 as 15 and parameter 5 as 3 are codes outside their lists. Each is written
        // empty, as with a "?", and the save becomes incomplete.
        QTest::newRow("a code beyond the list") << Replies{{6, "15"}, {5, "3"}}
                                                << QStringList{"LangOPVar 1 = ", "LangOPType = "} << false;
        // A real reading near the failure value is a value.
        QTest::newRow("-99.00003 and -99") << Replies{{1, "-99.00003"}, {2, "-99"}}
                                           << QStringList{"A = -99.00", "B = -99.00"} << true;
        // A material temperature of -99.00 is written "---", like type 45's "?", and unlike the
        // rows above it leaves the save complete.
        QTest::newRow("no material temperature") << Replies{{75, "-99.00"}}
                                                 << QStringList{"LangMaterial LangTemperature = ---"} << true;
    }
    void repliesThatAreNoValuesAreWrittenEmpty()
    {
        QFETCH(Replies, replies);
        QFETCH(QStringList, lines);
        QFETCH(bool, complete);
        SensorCase c = type45();
        for (auto it = replies.cbegin(); it != replies.cend(); ++it)
            c.parameters[it.key()] = it.value();
        QStringList expected = Type45File();
        for (const QString& line : lines)
            expected = withLine(expected, line.left(line.indexOf(QLatin1Char('=')) + 1), line);
        // Incomplete rows start with an earlier file so the test can show that it survives.
        const Saved s = save(c, complete ? QByteArray() : QByteArray("earlier"));
        QCOMPARE(s.outcome, complete ? SaveOutcome::Saved : SaveOutcome::Incomplete);
        if (complete) {
            QCOMPARE(s.bytes, FileBytes(expected));
        } else {
            // The earlier file stays byte for byte; what was read lies beside it.
            QCOMPARE(s.bytes, QByteArray("earlier"));
            QCOMPARE(s.files, (QStringList{QStringLiteral("AB12CD34.txt"), QStringLiteral("AB12CD34.txt.incomplete")}));
            // Only the message's first line is checked; the text after the line break is not.
            QVERIFY(s.messages.last().startsWith(QStringLiteral("Download incomplete Please Retry\n")));
        }
    }

    void brixRowOfASensorWithoutBrixLeavesTheSectionOut()
    {
        SensorCase c = type89Brix();
        c.parameters[25] = QStringLiteral("?");
        const Saved s = save(c);
        QCOMPARE(s.outcome, SaveOutcome::Saved);
        QStringList expected = Type89BrixFile();
        // Indices 11 to 15 are the heading "Brix LangCoeff" and lines A to D, which follow the
        // eleven header lines.
        expected.erase(expected.begin() + 11, expected.begin() + 16);
        QCOMPARE(s.bytes, FileBytes(expected));
        // Reading the file back shows that the missing section takes nothing with it: value 0 is
        // NotInFile, while value 4 still reads "0".
        const ReadOutcome r = read(expected);
        QVERIFY(r.ok);
        QCOMPARE(r.data.value(0).absence, Absence::NotInFile);
        QCOMPARE(r.data.value(4).text, QStringLiteral("0"));
    }

    void readerFindsEveryValueByItsLabel()
    {
        const ReadOutcome r = read(Type89BrixFile());
        QVERIFY(r.ok);
        const ConfigurationFileData& d = r.data;
        QCOMPARE(d.identity, QStringLiteral("EF56GH78"));
        QCOMPARE(d.language, 2);
        QVERIFY(d.brixCoefficients);
        QCOMPARE(d.value(0).text, QStringLiteral("101.00"));
        // List texts read back as the code the sensor replied. "Brix" on output 2 becomes 7, the
        // type89Brix() reply to 29.
        QCOMPARE(d.value(6).text, QStringLiteral("7"));  // "Brix"
        QCOMPARE(d.value(10).text, QStringLiteral("3"));
        QCOMPARE(d.value(15).text, QStringLiteral("5"));  // "5.0"
        QCOMPARE(d.value(16).text, QStringLiteral("12"));  // seconds
        QCOMPARE(d.value(DspValue).text, QStringLiteral("2"));
        QCOMPARE(d.value(Mode1Value).text, QStringLiteral("2"));
        QCOMPARE(d.value(AmpWaterValue).text, QStringLiteral("1200.00"));
        QCOMPARE(d.value(Mode2Value).text, QStringLiteral("3"));
        QCOMPARE(d.value(ArmValue).text, QStringLiteral("16"));

        // The three kinds of absence: an empty value after "=" is Empty, "---" is NotOnSensor, and
        // a line missing from the file (type 45 has no DSP line) is NotInFile.
        const ReadOutcome small = read(Type45File());
        QVERIFY(small.ok);
        QVERIFY(!small.data.brixCoefficients);
        QCOMPARE(small.data.value(26).absence, Absence::Empty);
        QCOMPARE(small.data.value(21).absence, Absence::NotOnSensor);  // "---"
        QCOMPARE(small.data.value(DspValue).absence, Absence::NotInFile);
        QCOMPARE(small.data.value(Mode2Value).absence, Absence::Empty);
    }

    // Each row removes the line of value "gone" and expects a later value "after" to keep its
    // text. This shows that values are found by label and not by position.
    void linesRemovedByHandShiftNothing_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("gone");
        QTest::addColumn<int>("after");
        QTest::addColumn<QString>("value");
        QTest::newRow("type 89 without its DSP line")
            << without(Type89BrixFile(), QStringLiteral("LangDigitalSignalProcessing")) << int(DspValue)
            << int(AmpWaterValue) << QStringLiteral("1200.00");
        QTest::newRow("type 89 without its first amplitude coefficient")
            << without(Type89BrixFile(), QStringLiteral("LangAmp LangElectronic")) << int(AmpElectronicsValue)
            << int(AmpAirValue) << QStringLiteral("3200.00");
        QTest::newRow("type 45 without mode 1") << without(Type45File(), QStringLiteral("LangMeasurementMode ="))
                                                << int(Mode1Value) << 18 << QStringLiteral("0");
        // Value 8 is the low percentage, whose "0.00" still reads once the high percentage line
        // before it is gone.
        QTest::newRow("without the high %") << without(Type45File(), QStringLiteral("LangHigh %")) << 7 << 8
                                            << QStringLiteral("0.00");
    }
    void linesRemovedByHandShiftNothing()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, gone);
        QFETCH(int, after);
        QFETCH(QString, value);
        const ReadOutcome r = read(lines);
        QVERIFY(r.ok);
        QCOMPARE(r.data.value(gone).absence, Absence::NotInFile);
        QCOMPARE(r.data.value(after).text, value);
    }

    void lineFeedsBelongToTheNextLine()
    {
        // Only carriage returns end lines: a file whose lines end in CR alone reads the same, and
        // the line feed never reaches a value.
        QByteArray crOnly("\xFF\xFE", 2);
        for (const QString& line : Type45File())
            crOnly += Utf16le(line + QLatin1Char('\r'));
        crOnly += Utf16le(QStringLiteral("\x03"));
        const ReadOutcome a = ReadConfigurationFile(crOnly, languages_.textsOf());
        const ReadOutcome b = read(Type45File());
        QVERIFY(a.ok && b.ok);
        // Both reads must find the same set of values and not only agree on one of them.
        QCOMPARE(a.data.values.keys(), b.data.values.keys());
        QCOMPARE(a.data.value(7).text, b.data.value(7).text);
        QCOMPARE(a.data.identity, b.data.identity);
    }

    void refusesWhatIsNotAConfigurationFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<FileProblem>("problem");
        QTest::addColumn<int>("line");
        const QStringList good = Type45File();
        QByteArray utf8;
        for (const QString& line : good)
            utf8 += line.toUtf8() + "\r\n";
        // UTF-8 text with no byte-order mark is refused as NotUtf16 before any line is read.
        QTest::newRow("UTF-8 text") << QByteArray(utf8 + "\x03\r\n") << FileProblem::NotUtf16 << -1;
        // 48 bytes are removed: the six-byte end mark, the last line's four-byte CR LF, and 19 of
        // the 24 characters of "LangMeasurementMode 2 = ", which leaves "LangM".
        QTest::newRow("cut off before the end mark") << FileBytes(good).chopped(8 + 2 * 20) << FileProblem::NoEndMark << -1;
        // Seven bytes take the end mark and the final zero byte of the last line's line feed,
        // leaving an odd length in the middle of a character.
        QTest::newRow("cut in the middle of a character") << FileBytes(good).chopped(7) << FileProblem::NoEndMark << -1;
        // Line numbers count from 0. Index 7 is the identity line, and the user's message adds 1
        // to it.
        QTest::newRow("no identity on line 7")
            << FileBytes(withLine(good, QStringLiteral("LangSensor: "), QStringLiteral("LangSensor"))) << FileProblem::NoIdentity << 7;
        // good.size() is the index of the appended line, the first line after the file's own
        // lines.
        QTest::newRow("a line no value has")
            << FileBytes(good + QStringList{QStringLiteral("LangAmp LangWaterfall = 1200.00")}) << FileProblem::UnknownLine
            << int(good.size());
        QTest::newRow("a value given twice")
            << FileBytes(good + QStringList{QStringLiteral("LangHigh % = 21.00")}) << FileProblem::RepeatedLine << int(good.size());
        // Index 20 is the high percentage line: 11 header lines, the coefficient heading and A to
        // D at 11 to 15, then the output heading, type and two variables at 16 to 19.
        QTest::newRow("a second equals sign")
            << FileBytes(withLine(good, QStringLiteral("LangHigh %"), QStringLiteral("LangHigh % = 2=0"))) << FileProblem::UnfitValue << 20;
        QTest::newRow("a number that is none")
            << FileBytes(withLine(good, QStringLiteral("LangLow %"), QStringLiteral("LangLow % = 0..5"))) << FileProblem::UnfitValue << 21;
        QTest::newRow("a list text of no item")
            << FileBytes(withLine(good, QStringLiteral("LangIP1"), QStringLiteral("LangIP1 = Something else")))
            << FileProblem::UnfitValue << 23;
        // The mode line is second to last, just above "LangMeasurementMode 2 = ".
        QTest::newRow("a mode of no sensor")
            << FileBytes(withLine(good, QStringLiteral("LangMeasurementMode ="), QStringLiteral("LangMeasurementMode = LangModeZ")))
            << FileProblem::UnfitValue << int(good.size() - 2);
        // Index 32: averaging at 25, its five values at 26 to 30, signal processing at 31, then
        // smoothing.
        QTest::newRow("smoothing beyond any choice")
            << FileBytes(withLine(good, QStringLiteral("LangSmoothTime"), QStringLiteral("LangSmoothTime = 101")))
            << FileProblem::UnfitValue << 32;
        // Language problems name no line and report -1.
        QTest::newRow("no language number")
            << FileBytes(withLine(good, QStringLiteral("LangLanguage"), QStringLiteral("LangLanguage = x"))) << FileProblem::NoLanguage << -1;
        QTest::newRow("a language without texts")
            << FileBytes(withLine(good, QStringLiteral("LangLanguage"), QStringLiteral("LangLanguage = 7"))) << FileProblem::NoLanguage << -1;
        // Empty bytes fail the UTF-16 check. A byte-order mark alone passes it and then fails for
        // the missing end mark.
        QTest::newRow("empty") << QByteArray() << FileProblem::NotUtf16 << -1;
        QTest::newRow("byte-order mark only") << QByteArray("\xFF\xFE", 2) << FileProblem::NoEndMark << -1;
        // The bytes begin with FF FE like a UTF-16 file, so only the size can refuse them.
        QTest::newRow("larger than any configuration file")
            << QByteArray(MaxConfigurationFileBytes + 2, '\xFF') << FileProblem::TooLarge << -1;
    }
    void refusesWhatIsNotAConfigurationFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(FileProblem, problem);
        QFETCH(int, line);
        const ReadOutcome r = ReadConfigurationFile(bytes, languages_.textsOf());
        QVERIFY(!r.ok);
        QCOMPARE(r.problem, problem);
        QCOMPARE(r.line, line);
    }

    void problemsAreToldInTheUsersLanguage()
    {
        // The line a problem is on is named as an editor counts lines, from 1.
        const LanguageSectionTexts german(1, QDir(ShippedDataFolder()).filePath(QStringLiteral("config.ini")));
        // Only problem, line and detail are filled in, which is all ProblemText needs here.
        ReadOutcome r;
        r.problem = FileProblem::UnknownLine;
        r.line = 52;
        r.detail = QStringLiteral("Foo = 1");
        QCOMPARE(ProblemText(r, german), QStringLiteral("Zeile 53 nennt keinen Wert einer Konfigurationsdatei: Foo = 1"));
    }

    void aHugeFileIsRefusedUnread()
    {
        // A sparse file of 200 MB: refused by its size before a byte of it is read.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("huge.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 200 × 1024 × 1024 = 209,715,200 bytes, set by resizing rather than by writing. The file
        // is sparse where the file system supports it.
        QVERIFY(f.resize(200LL * 1024 * 1024));
        f.close();
        // Unlike read(), this loads from a path, so the size can be refused before any bytes are
        // read.
        const ReadOutcome r = LoadConfigurationFile(path, languages_.textsOf());
        QCOMPARE(r.problem, FileProblem::TooLarge);
    }
};

// QTEST_GUILESS_MAIN builds main around a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestConfigurationFile)
#include "tst_configurationfile.moc"
