// The calibration report byte for byte, written out by hand: the preamble, a moisture and a
// Brix record with their coefficient lines (" 0 " for an empty one), the TAB padding of the
// column header and of the dates by text length, True/False, CR LF; the Windows code page of
// each language, "?" for what it lacks; two exports appending two reports; an empty name and a
// file that cannot be written. Not covered: the save dialog, which the window shows.

#include "CalibrationFixture.h"
#include "calibration/CalibrationReport.h"
#include "calibration/CalibrationStore.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using namespace dunmere;
using namespace dunmere::test;

namespace {

// A fixed moment for every report, so its date and time line can be written out by hand; preamble
// spells the time from it as 09:05:07.
const QDateTime When(QDate(2026, 3, 4), QTime(9, 5, 7));

// The head every report is expected to start with: the banner around the version string the tests
// pass in, then the date in the running locale's short format, two spaces, the time and an empty
// line. The date goes through the default QLocale, so the expectation follows whatever locale the
// test runs under rather than one fixed format.
QByteArray preamble()
{
    return "#====================================================#\r\n"
           "        Dunmere: QX0068 v1.80\r\n"
           "#====================================================#\r\n"
           "Material Calibration: "
        + QLocale().toString(When.date(), QLocale::ShortFormat).toLatin1() + "  09:05:07\r\n\r\n";
}

// An unreadable or missing file reads as an empty array, so the comparison that follows fails
// instead of this helper.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Each test gets a new temporary folder from init, and texts_ is a default CalibrationTexts whose
// lookups give the English messages the tests compare against.
class TestCalibrationReport : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before every test function and every data row, so each one starts in an
    // empty folder; replacing the pointer deletes the previous folder.
    void init();
    void moistureRecordByteForByte();
    void brixRecordByteForByte();
    void headerPadding_data();
    void headerPadding();
    void codePageOfTheLanguage_data();
    void codePageOfTheLanguage();
    void twoExportsAppendTwoReports();
    void refusedExports();

private:
    // Only valid after init has made dir_.
    QString path(const QString& name) const { return dir_->filePath(name); }
    std::unique_ptr<QTemporaryDir> dir_;
    CalibrationTexts texts_;
};

void TestCalibrationReport::init() { dir_ = std::make_unique<QTemporaryDir>(); }

void TestCalibrationReport::moistureRecordByteForByte()
{
    CalibrationStore store(CalibrationKind::Moisture);
    QVERIFY(store.open(path("calibdb.mdb")) == CalibrationStore::OpenResult::Created);
    QVERIFY(store.add(QStringLiteral("Sand"), texts_).done());
    CalibrationRecord r = *store.record(QStringLiteral("Sand"));
    // An empty coefficient is printed as " 0 ", which the B line of the expected text shows.
    r.cValue = QStringLiteral("-3.744");  // B stays empty
    r.ssd = QStringLiteral("12");
    // The notes are 7, 16 and 8 characters long and get three, one and two TABs after them, the
    // same padding rule the header uses; an empty unscaled or moisture value still takes its three
    // TABs.
    r.rows[0] = {true, QStringLiteral("4 March"), QStringLiteral("40"), QStringLiteral("5")};
    r.rows[1] = {false, QStringLiteral("long note of 16 "), QStringLiteral("41.5"), QString()};
    r.rows[2] = {false, QStringLiteral("8 chars!"), QString(), QStringLiteral("7")};
    QVERIFY(store.save(r, texts_).done());

    QByteArray expected = preamble();
    expected += "Sand\r\n"
                "B\t\t\t 0 \r\n"
                "C\t\t\t-3.744\r\n"
                "SSD\t\t\t12\r\n"
                "Rules\tTrue\r\n"
                "\r\n"
                "Note\t\t\tUnscaled\t\tMoisture\t\tInclude\r\n"
                "4 March\t\t\t40\t\t\t5\t\t\tTrue\r\n"
                "long note of 16 \t41.5\t\t\t\t\t\tFalse\r\n"
                "8 chars!\t\t\t\t\t7\t\t\tFalse\r\n";
    // The 17 untouched rows (4 to 20) each print three empty cells of three TABs, nine in all,
    // then False.
    for (int n = 4; n <= 20; ++n)
        expected += "\t\t\t\t\t\t\t\t\tFalse\r\n";
    // The record ends with three empty lines.
    expected += "\r\n\r\n\r\n";
    // Language 0 keeps every text in plain ASCII here; the version string is the one preamble
    // prints in its banner.
    QCOMPARE(CalibrationReport(store, texts_, 0, QStringLiteral("QX0068 v1.80"), When), expected);
}

void TestCalibrationReport::brixRecordByteForByte()
{
    CalibrationStore store(CalibrationKind::Brix);
    QVERIFY(store.open(path("brixcalibdb.mdb")) == CalibrationStore::OpenResult::Created);
    QVERIFY(store.add(QStringLiteral("Beet"), texts_).done());
    CalibrationRecord r = *store.record(QStringLiteral("Beet"));
    // A Brix report has no Include column, so this row's tick never shows; the coefficients
    // printed below are the Brix defaults that add fills in.
    r.rows[0] = {true, QString(), QStringLiteral("45"), QStringLiteral("70.5")};
    QVERIFY(store.save(r, texts_).done());

    QByteArray expected = preamble();
    // Brix coefficient lines take two TABs where moisture lines take three, and the empty Error
    // prints as " 0 ".
    expected += "Beet\r\n"
                "A\t\t101\r\n"
                "B\t\t0.15\r\n"
                "C\t\t0.17\r\n"
                "D\t\t-2.5\r\n"
                "Error\t\t 0 \r\n"
                "\r\n"
                "Note\t\t\tUnscaled\t\tBrix\r\n"
                "\t\t\t45\t\t\t70.5\t\t\t\r\n";
    // The 19 empty rows keep the nine TABs but end without a True or False.
    for (int n = 2; n <= 20; ++n)
        expected += "\t\t\t\t\t\t\t\t\t\r\n";
    expected += "\r\n\r\n\r\n";
    QCOMPARE(CalibrationReport(store, texts_, 0, QStringLiteral("QX0068 v1.80"), When), expected);
}

// The unscaled header's padding goes by character count: under 8 characters three TABs, 8 to 15
// two, 16 or more one. The Russian row counts characters of the text, not the bytes of its code
// page.
void TestCalibrationReport::headerPadding_data()
{
    QTest::addColumn<QString>("unscaled");
    QTest::addColumn<QByteArray>("header");
    QTest::newRow("7 characters: three TABs") << "Unscald" << QByteArray("Note\t\t\tUnscald\t\t\tMoisture\t\tInclude");
    QTest::newRow("8 characters: two TABs") << "Unscaled" << QByteArray("Note\t\t\tUnscaled\t\tMoisture\t\tInclude");
    QTest::newRow("15 characters: two TABs") << "Unscaled values" << QByteArray("Note\t\t\tUnscaled values\t\tMoisture\t\tInclude");
    QTest::newRow("16 characters: one TAB") << "Unscaled values!" << QByteArray("Note\t\t\tUnscaled values!\tMoisture\t\tInclude");
    QTest::newRow("8 Russian characters: two TABs, in 1251") << "Неmасшт" + QString(QChar(0x0431))
                                                             << QByteArray("Note\t\t\t\xcd\xe5m\xe0\xf1\xf8\xf2\xe1\t\tMoisture\t\tInclude");
}

// Every row uses language 8, so the ASCII headers pass through the same code page as the Russian
// one; ASCII has the same bytes in 1251.
void TestCalibrationReport::headerPadding()
{
    QFETCH(QString, unscaled);
    QFETCH(QByteArray, header);
    texts_.texts[QStringLiteral("LangUnscaled")] = unscaled;
    CalibrationStore store(CalibrationKind::Moisture);
    QVERIFY(store.open(path("calibdb.mdb")) == CalibrationStore::OpenResult::Created);
    QVERIFY(store.add(QStringLiteral("Sand"), texts_).done());
    // Both CR LF pairs are part of the search, so the header must match a whole line, not part of
    // one; on failure the whole report is printed.
    const QByteArray report = CalibrationReport(store, texts_, 8, QStringLiteral("QX0068 v1.80"), When);
    QVERIFY2(report.contains("\r\n" + header + "\r\n"), report.constData());
}

// The language numbers choose the code page: 0, 1 and 2 give 1252, 7 gives 1250, 8 gives 1251, 9
// gives 932, 10 gives 936, 11 gives 1258 and 12 gives 949. A character the page lacks becomes one
// "?", and that includes a character beyond the BMP, which is a surrogate pair in a QString.
void TestCalibrationReport::codePageOfTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("English, ASCII") << 0 << "Sand 1" << QByteArray("Sand 1");
    QTest::newRow("German, Latin-1 range") << 1 << "Fe\u00fcchte \u00e9\u00b0" << QByteArray("Fe\xfc" "chte \xe9\xb0");
    QTest::newRow("French, 1252's own") << 2 << "\u20ac\u201e\u2122\u0178" << QByteArray("\x80\x84\x99\x9f");
    QTest::newRow("English, outside 1252") << 0 << "\u0142\u4e2d" << QByteArray("??");
    QTest::newRow("beyond the BMP") << 0 << QString::fromUcs4(U"\U0001F600x") << QByteArray("?x");
    QTest::newRow("Polish, 1250") << 7 << "\u0141\u00f3d\u017a" << QByteArray("\xa3\xf3" "d\x9f");
    QTest::newRow("Russian, 1251") << 8 << "\u041f\u0435\u0441\u043e\u043a" << QByteArray("\xcf\xe5\xf1\xee\xea");
    QTest::newRow("Russian, a Chinese sign") << 8 << "\u4e2d\u043a" << QByteArray("?\xea");
    QTest::newRow("Japanese, 932") << 9 << "\u6821\u6b63" << QByteArray("\x8d\x5a\x90\xb3");
    QTest::newRow("Chinese, 936") << 10 << "\u6821\u51c6" << QByteArray("\xd0\xa3\xd7\xbc");
    QTest::newRow("Korean, 949") << 12 << "\uad50\uc815" << QByteArray("\xb1\xb3\xc1\xa4");
    QTest::newRow("Japanese, Cyrillic it lacks") << 9 << "\u0452" << QByteArray("?");
    // Vietnamese tones the page has no letter for: the letter and the tone mark.
    QTest::newRow("Vietnamese, 1258") << 11 << "Hi\u1ec7u chu\u1ea9n" << QByteArray("Hi\xea\xf2u chu\xe2\xd2n");
}

void TestCalibrationReport::codePageOfTheLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(ToReportCodePage(text, language), bytes);
}

// An existing file keeps its content and each export appends one whole report after it. Both calls
// use the same When, so the two appended copies are identical byte for byte.
void TestCalibrationReport::twoExportsAppendTwoReports()
{
    CalibrationStore store(CalibrationKind::Moisture);
    QVERIFY(store.open(path("calibdb.mdb")) == CalibrationStore::OpenResult::Created);
    QVERIFY(store.add(QStringLiteral("Sand"), texts_).done());
    const QString file = path("Dunmere-Material Calibration.txt");
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("kept\r\n");
    }
    const QByteArray report = CalibrationReport(store, texts_, 0, QStringLiteral("QX0068 v1.80"), When);
    QCOMPARE(ExportCalibrations(store, file, texts_, 0, QStringLiteral("QX0068 v1.80"), When).code, ExportOutcome::Code::Written);
    QCOMPARE(ExportCalibrations(store, file, texts_, 0, QStringLiteral("QX0068 v1.80"), When).code, ExportOutcome::Code::Written);
    // "kept" coming first shows the file is opened for appending, not truncated.
    QCOMPARE(readAll(file), "kept\r\n" + report + report);
    // A missing file is made.
    const QString fresh = path("new.txt");
    QCOMPARE(ExportCalibrations(store, fresh, texts_, 0, QStringLiteral("QX0068 v1.80"), When).code, ExportOutcome::Code::Written);
    QCOMPARE(readAll(fresh), report);
}

// The store is empty; the name and the file are checked before anything is written. When is left
// out here, since only the outcome is compared.
void TestCalibrationReport::refusedExports()
{
    CalibrationStore store(CalibrationKind::Moisture);
    QVERIFY(store.open(path("calibdb.mdb")) == CalibrationStore::OpenResult::Created);
    ExportOutcome outcome = ExportCalibrations(store, QString(), texts_, 0, QStringLiteral("QX0068 v1.80"));
    QCOMPARE(outcome.code, ExportOutcome::Code::EmptyName);
    QCOMPARE(outcome.message, QStringLiteral("Invalid Name"));
    // A folder cannot be opened as a file, so this gives FileError.
    outcome = ExportCalibrations(store, dir_->path(), texts_, 0, QStringLiteral("QX0068 v1.80"));
    QCOMPARE(outcome.code, ExportOutcome::Code::FileError);
    QCOMPARE(outcome.message, QStringLiteral("File Error"));
    // A path inside a missing folder is also a FileError, so exporting does not create folders.
    outcome = ExportCalibrations(store, path("no/folder/r.txt"), texts_, 0, QStringLiteral("QX0068 v1.80"));
    QCOMPARE(outcome.code, ExportOutcome::Code::FileError);
}

QTEST_GUILESS_MAIN(TestCalibrationReport)
#include "tst_calibrationreport.moc"
