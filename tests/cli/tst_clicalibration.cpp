// dunmere-cli's calibration commands as a black box: fit-moisture and fit-brix on files of
// points (header line, either separator, refused rows, the per-row fitted values and
// residuals, a comma locale), and calibrations list/show/export on stores in a temporary data
// folder (a missing store is not made). The fits and stores themselves are tested in
// tests/calibration.

#include "CliRunner.h"
#include "TestTexts.h"
#include "calibration/CalibrationStore.h"
#include "link/Messages.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace dunmere::test;

// Unlike the adapters test, each slot gets a fresh data folder from init, so no store or points
// file carries over. Store contents are put in place through CalibrationStore before the program
// runs on them.
class TestCliCalibration : public QObject {
    Q_OBJECT
private slots:
    void init();
    void fitMoisturePrintsTheWindowsResultAndEveryRow();
    void fitMoistureStatus_data();
    void fitMoistureStatus();
    void fitMoistureOnACommaSystem();
    void fitBrixFromTheDefaultStartWithoutPoints();
    void fitBrixFromAGivenStartFindsItsPoints();
    void usageErrors_data();
    void usageErrors();
    void fitBrixLeavesOutTheRowsTheWindowUnticks();
    void languageChoosesTheTexts();
    void storeCommands();
    void missingStoreIsNotMade();
    void importBringsOverAnEarlierEditionsExport();
    void exportWritesTheCodePageOfTheLanguage();
    void writeCalibrationToASimulatedSensor();

private:
    // Runs the program on dir_ with LC_ALL and LANG both set to locale. The default C keeps
    // decimal points, while a comma locale changes how numbers print.
    CliRun run(const QStringList& arguments, const QString& locale = QStringLiteral("C"));
    // Writes contents to name inside dir_ and returns the path. If the file cannot be opened, the
    // path is still returned and the program's refusal shows up in the slot.
    QString write(const QString& name, const QByteArray& contents);
    QString storePath(const QString& file) const { return dir_->path() + QStringLiteral("/Quelmar/Dunmere/") + file; }
    // Held in a unique_ptr so init can swap in a new QTemporaryDir for each slot; the old one goes
    // with its files when it is replaced.
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestCliCalibration::init() { dir_ = std::make_unique<QTemporaryDir>(); }

CliRun TestCliCalibration::run(const QStringList& arguments, const QString& locale)
{
    return CliRunner(QStringLiteral(DUNMERE_CLI), dir_->path())
        .run(arguments, {{QStringLiteral("LC_ALL"), locale}, {QStringLiteral("LANG"), locale}});
}

QString TestCliCalibration::write(const QString& name, const QByteArray& contents)
{
    const QString path = dir_->filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(contents);
    return path;
}

void TestCliCalibration::fitMoisturePrintsTheWindowsResultAndEveryRow()
{
    // The header line is skipped. Only row 1 counts: "yes" is not read as ticked, so row 2 is
    // marked unticked, and row 3 has no values.
    const QString file = write("points.txt", "include;date;unscaled;lab\n"
                                             "1;4 March;40;5\n"
                                             "yes;5 March;101;6\n"
                                             "0;;;\n");
    const CliRun r = run({"fit-moisture", file});
    QCOMPARE(r.status, 0);
    // With one point, the average slope 0.2186 is used and C puts the line through it: 5 - 0.2186
    // * 40 = -3.744. Each row line holds the number, fitted value and residual, so row 1 fits 5.00
    // with residual 0.00.
    QCOMPARE(r.out, QStringLiteral("LblCalB = 0.2186\n"
                                   "LblCalC = -3.744\n"
                                   "LblMatStatus = Too little spread for a fit: the average slope 0.2186 is used. "
                                   "Add samples over a wider moisture range.\n"
                                   "1\t5.00\t0.00\n"
                                   "2\t-\t-\tunticked\n"
                                   "3\t-\t-\n"));
}

void TestCliCalibration::fitMoistureStatus_data()
{
    QTest::addColumn<QByteArray>("points");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("head");
    // No ticked point gives status 1 and empty values. --no-rules lets two points with the same
    // unscaled 40 give 0.00 and 0.00. "20,0" and "36.0" both read, so (10, 6) and (20, 36) give B
    // = 30 / 10 = 3 and C = 6 - 3 * 10 = -24, with a slope warning.
    QTest::newRow("no rows") << QByteArray("0;;40;5\n") << QStringList{} << 1
                             << "LblCalB = \nLblCalC = \nLblMatStatus = Invalid Calibration\n";
    QTest::newRow("rules off, equal unscaled") << QByteArray("1;;40;5\n1;;40;7\n") << QStringList{"--no-rules"} << 0
                                               << "LblCalB = 0.00\nLblCalC = 0.00\nLblMatStatus = \n";
    QTest::newRow("either separator in the file") << QByteArray("1;;10;6\n1;;20,0;36.0\n") << QStringList{} << 0
                                                  << "LblCalB = 3.00\nLblCalC = -24.00\nLblMatStatus = Warning: slope outside";
}

void TestCliCalibration::fitMoistureStatus()
{
    QFETCH(QByteArray, points);
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QString, head);
    const CliRun r = run(QStringList{"fit-moisture", write("p.txt", points)} + options);
    QCOMPARE(r.status, status);
    // Only the head of the output is compared, so the row lines and the rest of a warning may
    // vary.
    QVERIFY2(r.out.startsWith(head), qPrintable(r.out));
}

void TestCliCalibration::fitMoistureOnACommaSystem()
{
    // "5,2" in the file reads as 5.2 under the German locale.
    const QString file = write("points.txt", "1;;40;5\n1;;41.5;5,2\n");
    const CliRun r = run({"fit-moisture", file}, QStringLiteral("de_DE.UTF-8"));
    QCOMPARE(r.status, 0);
    // Points (40, 5) and (41.5, 5.2) fall back to slope 0.2186 through their mean: 5.1 - 0.2186 *
    // 40.75 = -3.808. Row 2 fits -3.808 + 0.2186 * 41.5 = 5.26, and its residual is 5.2 - 5.26 =
    // -0.06, all printed with commas.
    QVERIFY2(r.out.startsWith(QStringLiteral("LblCalB = 0,2186\nLblCalC = -3,808\n")), qPrintable(r.out));
    QVERIFY(r.out.contains(QStringLiteral("\n2\t5,26\t-0,06\n")));
}

void TestCliCalibration::fitBrixFromTheDefaultStartWithoutPoints()
{
    // The only row is unticked, so the default start values come back as the result with error 0,
    // and row 1 has no fitted value.
    const CliRun r = run({"fit-brix", write("none.txt", "include;date;unscaled;lab\n0;;45;70\n")});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QStringLiteral("lblCalA = 101.0008\nlblCalB = 0.1500\nlblCalC = 0.1700\nlblCalcD = -2.5000\n"
                                   "LblErrorValue = 0\n1\t-\t-\n"));
}

void TestCliCalibration::fitBrixFromAGivenStartFindsItsPoints()
{
    // Brix = 100 - 0.5 e^(0.12 u) / 100000 - 3 u^2 / 1000 at u = 20, 40, 60.
    const QString file = write("beet.txt", "1;;20;98.79995\n1;;40;95.19939\n1;;60;89.19329\n");
    // The start is four numbers split by commas, in the order of the four parameters the output
    // prints.
    const CliRun r = run({"fit-brix", file, "--start", "100,0.5,0.12,-3"});
    QCOMPARE(r.status, 0);
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    // The output has eight lines: four parameters, the error, and one line per row. An error
    // starting 0.000 means the curve meets the three points, and row 2 fits 95.20 against
    // 95.19939.
    QCOMPARE(lines.size(), 8);
    QVERIFY2(lines[4].startsWith(QStringLiteral("LblErrorValue = 0.000")), qPrintable(lines[4]));
    QVERIFY2(lines[6].startsWith(QStringLiteral("2\t95.20\t")), qPrintable(lines[6]));
}

void TestCliCalibration::usageErrors_data()
{
    // Each row must be refused as usage: no file, an absent file, an unknown option, a start of
    // three numbers, a start whose seven parts come from writing decimals with commas, a row of
    // three fields, 21 rows, and calibrations with no verb or show with no name.
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no file") << QStringList{"fit-moisture"};
    QTest::newRow("missing file") << QStringList{"fit-moisture", "/nonexistent/points.txt"};
    QTest::newRow("unknown option") << QStringList{"fit-moisture", "FILE", "--rules"};
    QTest::newRow("bad start") << QStringList{"fit-brix", "FILE", "--start", "1,2,3"};
    QTest::newRow("start with commas as separators") << QStringList{"fit-brix", "FILE", "--start", "101,0,15,0,17,-2,5"};
    QTest::newRow("malformed row") << QStringList{"fit-moisture", "BAD"};
    QTest::newRow("21 rows") << QStringList{"fit-moisture", "MANY"};
    QTest::newRow("calibrations without a verb") << QStringList{"calibrations"};
    QTest::newRow("show without a name") << QStringList{"calibrations", "show"};
}

void TestCliCalibration::usageErrors()
{
    QFETCH(QStringList, arguments);
    const QString good = write("good.txt", "1;;40;5\n");
    const QString bad = write("bad.txt", "1;;40;5\n1;40;5\n");
    QByteArray many;
    for (int i = 0; i < 21; ++i)
        many += "1;;40;5\n";
    const QString manyRows = write("many.txt", many);
    // The words FILE, BAD and MANY in a row's arguments are replaced with the paths written above:
    // one good row, a second row with a field short, and 21 rows.
    arguments.replaceInStrings(QStringLiteral("FILE"), good);
    arguments.replaceInStrings(QStringLiteral("BAD"), bad);
    arguments.replaceInStrings(QStringLiteral("MANY"), manyRows);
    const CliRun r = run(arguments);
    // Usage errors exit with 2, print nothing on stdout and show the usage line on stderr.
    QCOMPARE(r.status, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY(r.err.contains(QStringLiteral("Usage: dunmere-cli ")));
}

void TestCliCalibration::fitBrixLeavesOutTheRowsTheWindowUnticks()
{
    // Five points that fit; the sixth file adds lab Brix 150 at unscaled 75.
    const QByteArray good = "1;;20;98.8\n1;;30;97.4\n1;;40;95.2\n1;;50;92.6\n1;;60;89.2\n";
    const CliRun five = run({"fit-brix", write("five.txt", good)});
    const CliRun six = run({"fit-brix", write("six.txt", good + "1;;75;150\n")});
    QCOMPARE(six.status, 0);
    // The lab Brix 150 is refused: the same search, the row marked.
    QCOMPARE(six.out.section(u'\n', 0, 4), five.out.section(u'\n', 0, 4));
    // Row 6 is marked unticked although its include column is 1.
    QVERIFY2(six.out.endsWith(QStringLiteral("\n6\t-\t-\tunticked\n")), qPrintable(six.out));
}

void TestCliCalibration::languageChoosesTheTexts()
{
    const QString file = write("p.txt", "0;;40;5\n");
    const CliRun english = run({"fit-moisture", file});
    const CliRun german = run({"--language", "1", "fit-moisture", file});
    QVERIFY2(english.out.contains(QStringLiteral("LblMatStatus = Invalid Calibration")), qPrintable(english.out));
    // Language 1 changes the status text away from the English "Invalid Calibration"; only its
    // opening letters are compared.
    QVERIFY2(german.out.contains(QStringLiteral("LblMatStatus = Ung")), qPrintable(german.out));
}

void TestCliCalibration::storeCommands()
{
    // The stores are made through CalibrationStore in the folder the program reads, inside a scope
    // so they are closed before the program runs.
    QVERIFY(QDir().mkpath(dir_->path() + QStringLiteral("/Quelmar/Dunmere")));
    {
        KeyTexts texts;
        dunmere::CalibrationStore moisture(dunmere::CalibrationKind::Moisture);
        QVERIFY(moisture.open(storePath("calibdb.mdb")) == dunmere::CalibrationStore::OpenResult::Created);
        QVERIFY(moisture.add(QStringLiteral("Sand"), texts).done());
        QVERIFY(moisture.add(QStringLiteral("Gravel"), texts).done());
        // Gravel gets a B value and a first row; Sand stays as it was added.
        dunmere::CalibrationRecord r = *moisture.record(QStringLiteral("Gravel"));
        r.bValue = QStringLiteral("0.2186");
        r.rows[0] = {true, QStringLiteral("note"), QStringLiteral("40"), QStringLiteral("5")};
        QVERIFY(moisture.save(r, texts).done());
        dunmere::CalibrationStore brix(dunmere::CalibrationKind::Brix);
        QVERIFY(brix.open(storePath("brixcalibdb.mdb")) == dunmere::CalibrationStore::OpenResult::Created);
        QVERIFY(brix.add(QStringLiteral("Beet"), texts).done());
    }
    CliRun r = run({"calibrations", "list"});
    QCOMPARE(r.status, 0);
    // Names come out in the order they were added; --brix reads the other store.
    QCOMPARE(r.out, QStringLiteral("Sand\nGravel\n"));
    r = run({"calibrations", "--brix", "list"});
    QCOMPARE(r.out, QStringLiteral("Beet\n"));

    r = run({"calibrations", "show", "Gravel"});
    QCOMPARE(r.status, 0);
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    // Show prints one "key = value" line per field, 86 in all. The first ten hold the name, the
    // values, the rules flag, and row 1 as check, date, unscaled and lab.
    QCOMPARE(lines.size(), 86);
    QCOMPARE(lines.mid(0, 10), (QStringList{"ID = Gravel", "B Value = 0.2186", "C Value = ", "SSD = ", "Error = ", "Rules = True",
                                            "Check 1 = True", "Date 1 = note", "US 1 = 40", "M 1 = 5"}));
    // An unknown name exits with 1.
    QCOMPARE(run({"calibrations", "show", "Clay"}).status, 1);

    const QString report = dir_->filePath("report.txt");
    QCOMPARE(run({"calibrations", "export", report}).status, 0);
    // Exporting twice to the same file adds to it, so the header and the Gravel block each appear
    // twice, with CRLF line ends and an empty C written as " 0 ".
    QCOMPARE(run({"calibrations", "export", report}).status, 0);
    QFile f(report);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QCOMPARE(bytes.count("        Dunmere: QX0068 v1.80\r\n"), 2);
    QCOMPARE(bytes.count("\r\nGravel\r\nB\t\t\t0.2186\r\nC\t\t\t 0 \r\n"), 2);
    // A folder as the export target fails with 1.
    QCOMPARE(run({"calibrations", "export", dir_->path()}).status, 1);
}

void TestCliCalibration::exportWritesTheCodePageOfTheLanguage()
{
    QVERIFY(QDir().mkpath(dir_->path() + QStringLiteral("/Quelmar/Dunmere")));
    {
        KeyTexts texts;
        dunmere::CalibrationStore store(dunmere::CalibrationKind::Moisture);
        QVERIFY(store.open(storePath("calibdb.mdb")) == dunmere::CalibrationStore::OpenResult::Created);
        QVERIFY(store.add(QStringLiteral("\u041f\u0435\u0441\u043e\u043a"), texts).done());
    }
    const QString report = dir_->filePath("report.txt");
    // With language 8, the five-letter name is written as five bytes, one per letter, rather than
    // as UTF-8.
    QCOMPARE(run({"--language", "8", "calibrations", "export", report}).status, 0);
    QFile f(report);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("\r\n\xcf\xe5\xf1\xee\xea\r\nB\t\t\t"));
}

void TestCliCalibration::importBringsOverAnEarlierEditionsExport()
{
    // Two rows share the first name, the B values use decimal commas, and Rules1 is written as 1
    // or 0.
    const QString csv = write("calibdb.csv", "\"ID\",\"B Value\",\"Rules1\",\"A Value\"\n"
                                            "\"\xe7\xb3\x96\",\"0,15\",1,\"101\"\n"       // 糖
                                            "\"R\xc3\xbc" "be\",\"0,16\",0,\"100\"\n"          // Rübe
                                            "\"\xe7\xb3\x96\",\"0,17\",1,\"99\"\n");
    // The store is made in the data folder; the repeated name is refused with its line.
    CliRun r = run({"calibrations", "import", csv, "--brix"});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QStringLiteral("added = 2\n"));
    QVERIFY2(r.err.contains(csv + QStringLiteral(": line 4: ")), qPrintable(r.err));
    r = run({"calibrations", "--brix", "list"});
    // Both names come back as UTF-8 text in the order they were imported.
    QCOMPARE(r.out, QStringLiteral("\u7cd6\nR\u00fcbe\n"));
    r = run({"calibrations", "--brix", "show", "R\u00fcbe"});
    // Imported values are kept as written, comma included, and Rules1 0 reads back as False.
    QVERIFY(r.out.contains(QStringLiteral("B Value = 0,16\n")));
    QVERIFY(r.out.contains(QStringLiteral("Rules1 = False\n")));

    // A store of the earlier edition in the data folder is named and left as it is.
    const QByteArray jet = QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(500, 'j');
    QFile f(storePath("calibdb.mdb"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(jet);
    f.close();
    r = run({"calibrations", "list"});
    // The file is recognised by its header: list exits with 1 and names the file.
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(storePath("calibdb.mdb") + QStringLiteral(": this is a calibration store of the earlier Windows edition")),
             qPrintable(r.err));
    // An import into the moisture store is refused too, and the file keeps every byte.
    r = run({"calibrations", "import", write("m.csv", "ID\nSand\n")});
    QCOMPARE(r.status, 1);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), jet);
}

void TestCliCalibration::missingStoreIsNotMade()
{
    // With no store, listing fails with 1 and does not create calibdb.mdb.
    const CliRun r = run({"calibrations", "list"});
    QCOMPARE(r.status, 1);
    QVERIFY(r.err.contains(QStringLiteral("no calibration store")));
    QVERIFY(!QFileInfo::exists(storePath("calibdb.mdb")));
}

void TestCliCalibration::writeCalibrationToASimulatedSensor()
{
    QVERIFY(QDir().mkpath(dir_->path() + QStringLiteral("/Quelmar/Dunmere")));
    {
        KeyTexts texts;
        dunmere::CalibrationStore store(dunmere::CalibrationKind::Moisture);
        QVERIFY(store.open(storePath("calibdb.mdb")) == dunmere::CalibrationStore::OpenResult::Created);
        // Gravel gets one point, Level two points at the same lab value with the rules off, and
        // Broken no ticked point.
        for (const char* name : {"Gravel", "Broken", "Level"}) {
            QVERIFY(store.add(QString::fromLatin1(name), texts).done());
            dunmere::CalibrationRecord r = *store.record(QString::fromLatin1(name));
            // A stored result from before the last edit: what goes out is the fit of the points.
            r.bValue = QStringLiteral("0.3");
            r.cValue = QStringLiteral("-1");
            if (name == QByteArray("Gravel"))
                r.rows[0] = {true, QString(), QStringLiteral("40"), QStringLiteral("5")};
            if (name == QByteArray("Level")) {
                r.rules = false;
                r.rows[0] = {true, QString(), QStringLiteral("40"), QStringLiteral("5")};
                r.rows[1] = {true, QString(), QStringLiteral("50"), QStringLiteral("5")};
            }
            QVERIFY(store.save(r, texts).done());
        }
    }
    // Every sensor command here goes over the --simulate bus, where address 1 answers and address
    // 9 does not.
    const QStringList bus{"--simulate", "1:89"};
    // Without --yes: what would be written, and nothing sent.
    CliRun r = run(bus + QStringList{"write-calibration", "1", "--moisture", "Gravel"});
    QCOMPARE(r.status, 0);
    // Gravel's point (40, 5) gives the same fit as in
    // fitMoisturePrintsTheWindowsResultAndEveryRow, not the stored 0.3 and -1: W2 carries B =
    // 0.2186 and W3 carries C = -3.744.
    QCOMPARE(r.out, QStringLiteral("W1 = 0.0000\nW2 = 0.2186\nW3 = -3.744\n"));
    QVERIFY(r.err.contains(QStringLiteral("--yes")));

    r = run(bus + QStringList{"write-calibration", "1", "--moisture", "Gravel", "--yes"});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.startsWith(QStringLiteral("LblCurrentB = 0.2186\nLblCurrentC = -3.744\n")), qPrintable(r.out + r.err));
    // Each value sent has its row in the sensor's history, with the reply and the procedure.
    QList<QStringList> rows;
    // The history comes as JSON, and only changes from the calibration-write procedure are kept.
    const QJsonArray changes = QJsonDocument::fromJson(run({"--json", "history", "1"}).out.toUtf8())["changes"].toArray();
    for (const QJsonValue c : changes) {
        if (c["procedure"].toString() == QLatin1String("calibration-write"))
            rows.prepend({QString::number(c["parameter"].toInt()), c["sent"].toString(), c["outcome"].toString()});
    }
    QCOMPARE(rows, (QList<QStringList>{{"1", "0.0000", "answered"}, {"2", "0.2186", "answered"},
                                       {"3", "-3.744", "answered"}, {"0", "A1", "answered"}}));

    r = run(bus + QStringList{"write-calibration", "1", "--moisture", "Broken", "--yes"});
    QCOMPARE(r.status, 1);
    QVERIFY(r.out.isEmpty());
    // Broken has no fit, so nothing is printed or sent, and the refusal comes with no --yes hint.
    QVERIFY2(r.err.contains(QStringLiteral("Invalid Calibration")), qPrintable(r.err));
    QVERIFY(!r.err.contains(QStringLiteral("--yes")));

    // Without the rules a level line needs its own confirmation.
    r = run(bus + QStringList{"write-calibration", "1", "--moisture", "Level", "--yes"});
    QCOMPARE(r.status, 1);
    // Level's two points at lab 5 give a level line, which --yes alone does not send; with
    // --level-or-falling, B goes out as 0.00.
    QVERIFY2(r.err.contains(QStringLiteral("--level-or-falling")), qPrintable(r.err));
    r = run(bus + QStringList{"write-calibration", "1", "--moisture", "Level", "--yes", "--level-or-falling"});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.startsWith(QStringLiteral("LblCurrentB = 0.00\n")), qPrintable(r.out + r.err));

    // An unknown calibration fails with 1. Without --simulate there is no bus, which is a usage
    // error with 2.
    QCOMPARE(run(bus + QStringList{"write-calibration", "1", "--moisture", "Clay", "--yes"}).status, 1);
    QCOMPARE(run({"write-calibration", "1", "--moisture", "Gravel", "--yes"}).status, 2);  // no bus

    // Averaging start prints something. Stop at address 9 fails with 1 because nothing answers
    // there, and pause is not an averaging verb, so it gives 2.
    r = run(bus + QStringList{"averaging", "1", "start"});
    QCOMPARE(r.status, 0);
    QVERIFY(!r.out.trimmed().isEmpty());
    QCOMPARE(run(bus + QStringList{"averaging", "9", "stop"}).status, 1);  // nobody at 9
    QCOMPARE(run(bus + QStringList{"averaging", "1", "pause"}).status, 2);
}

QTEST_GUILESS_MAIN(TestCliCalibration)
#include "tst_clicalibration.moc"
