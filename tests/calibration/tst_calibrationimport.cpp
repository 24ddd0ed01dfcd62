// Bringing calibrations over from the earlier Windows edition: CSV files written by hand in
// mdb-export's format (quoted header and texts, doubled quotes, a line break inside a text,
// NULL as an empty field, yes/no as 1/0 and TRUE/FALSE, Cyrillic, CJK and Hangul names) read
// into a store in one transaction, with the rows that break the table's rules refused one
// line each (no name, a name taken in any letter case, a name too long, the 501 limit, a
// wrong number of fields); a file the table does not fit refused whole; a Jet file recognised
// by its header and left byte for byte as it was when it cannot be brought over. A real Jet
// file is not covered: none can be made here.

#include "CalibrationFixture.h"
#include "calibration/CalibrationCsv.h"
#include "calibration/CalibrationStore.h"
#include "calibration/EarlierEditionStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace dunmere;
using namespace dunmere::test;

namespace {

const QByteArray Header = "\"ID\",\"B Value\",\"C Value\",\"SSD\",\"Error\",\"Rules\",\"Check 1\",\"Date 1\",\"US 1\",\"M 1\"\n";

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestCalibrationImport : public QObject {
    Q_OBJECT

private slots:
    void init() { dir_ = std::make_unique<QTemporaryDir>(); }
    void mdbExportRowsComeOverAndBrokenOnesAreRefused();
    void theLimitOf501();
    void fileTheTableDoesNotFit_data();
    void fileTheTableDoesNotFit();
    void jetFileIsRecognisedAndLeftAsItIs();

private:
    QString path(const char* name) const { return dir_->filePath(QString::fromLatin1(name)); }
    std::unique_ptr<QTemporaryDir> dir_;
    CalibrationTexts texts_;
};

void TestCalibrationImport::mdbExportRowsComeOverAndBrokenOnesAreRefused()
{
    {
        CalibrationStore store(CalibrationKind::Moisture);
        QVERIFY(store.open(path("calibdb.mdb")) == CalibrationStore::OpenResult::Created);
        QVERIFY(store.add(QStringLiteral("Gravel"), texts_).done());
    }
    const QByteArray longName(256, 'x');
    const QByteArray csv = Header
        + "\"\xd0\x9f\xd0\xb5\xd1\x81\xd0\xbe\xd0\xba\",\"0,2186\",\"-3,744\",,,1,1,\"4 March, \"\"wet\"\"\",\"40\",\"5\"\n"  // Песок
        + "\"\xe7\xa0\x82 \xeb\xaa\xa8\xeb\x9e\x98\",\"0.25\",\"-2\",\"1.5\",\"\",TRUE,FALSE,\"two\nlines\",,\n"  // 砂 모래
        + "\"gravel\",\"0.3\",\"-1\",,,1,0,,,\n"  // taken, in another letter case
        + ",\"0.3\",\"-1\",,,1,0,,,\n"           // no name
        + "\"" + longName + "\",\"0.3\",\"-1\",,,1,0,,,\n"
        + "\"Short\",\"0.3\"\n"
        + "\"Clay\",\"0.2\",\"-3\",,,0,1,\"" + QByteArray(51, 'd') + "\",\"41\",\"6\"\n";  // a date of 51 > 50
    const BroughtOver result = ImportCalibrationCsv(csv, path("calibdb.mdb"), CalibrationKind::Moisture, texts_);
    QVERIFY(!result.failed);
    QCOMPARE(result.added, 2);
    QCOMPARE(result.lines, (QStringList{
                               "line 5: A calibration of this name exists already - gravel",
                               "line 6: Invalid Name",
                               "line 7: Invalid ID",
                               "line 8: 2 fields where the header has 10",
                               "line 9: Invalid Date 1",
                           }));
    CalibrationStore store(CalibrationKind::Moisture);
    QVERIFY(store.open(path("calibdb.mdb")) == CalibrationStore::OpenResult::Opened);
    const QString sand = QStringLiteral("\u041f\u0435\u0441\u043e\u043a");
    const QString cjk = QStringLiteral("\u7802 \ubaa8\ub798");
    QCOMPARE(store.names(), (QStringList{"Gravel", sand, cjk}));
    const CalibrationRecord first = *store.record(sand);
    QCOMPARE(first.bValue, QStringLiteral("0,2186"));
    QCOMPARE(first.ssd, QString());
    QVERIFY(first.rules);
    QCOMPARE(first.rows[0], (CalibrationRow{true, QStringLiteral("4 March, \"wet\""), QStringLiteral("40"), QStringLiteral("5")}));
    const CalibrationRecord second = *store.record(cjk);
    QCOMPARE(second.ssd, QStringLiteral("1.5"));
    QVERIFY(second.rules);
    QCOMPARE(second.rows[0], (CalibrationRow{false, QStringLiteral("two\nlines"), QString(), QString()}));
}

void TestCalibrationImport::theLimitOf501()
{
    {
        CalibrationStore store(CalibrationKind::Brix);
        QVERIFY(store.open(path("brixcalibdb.mdb")) == CalibrationStore::OpenResult::Created);
        QList<CalibrationRecord> many;
        for (int i = 0; i < MaxCalibrations - 1; ++i)
            many.append(NewCalibrationRecord(CalibrationKind::Brix, QStringLiteral("B%1").arg(i)));
        QCOMPARE(store.importRecords(many, texts_).added, MaxCalibrations - 1);
    }
    const QByteArray csv = "ID,A Value,Rules1\nLast,101,1\nOne too many,101,1\n";
    const BroughtOver result = ImportCalibrationCsv(csv, path("brixcalibdb.mdb"), CalibrationKind::Brix, texts_);
    QCOMPARE(result.added, 1);
    QCOMPARE(result.lines, QStringList{"line 3: Calibration: Maximum 501"});
}

void TestCalibrationImport::fileTheTableDoesNotFit_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("fault");
    QTest::newRow("empty") << QByteArray() << "no header row of column names";
    QTest::newRow("no ID") << QByteArray("\"B Value\"\n\"1\"\n") << "line 1: no column ID";
    QTest::newRow("a Brix column in a moisture file") << QByteArray("ID,A Value\nx,1\n")
                                                       << "line 1: \"A Value\" is not a column of table Calibration of calibdb.mdb";
}

void TestCalibrationImport::fileTheTableDoesNotFit()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, fault);
    const BroughtOver result = ImportCalibrationCsv(csv, path("calibdb.mdb"), CalibrationKind::Moisture, texts_);
    QVERIFY(result.failed);
    QCOMPARE(result.lines, QStringList{fault});
    QVERIFY(!QFileInfo::exists(path("calibdb.mdb")));
}

void TestCalibrationImport::jetFileIsRecognisedAndLeftAsItIs()
{
    // The first bytes of a Jet 4 database; the rest does not matter to the header test.
    QByteArray jet("\x00\x01\x00\x00Standard Jet DB\x00\x01\x00\x00\x00", 24);
    jet += QByteArray(2024, '\x5a');
    {
        QFile f(path("calibdb.mdb"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(jet);
    }
    QVERIFY(IsJetFile(path("calibdb.mdb")));
    QVERIFY(!IsJetFile(dir_->path()));
    CalibrationStore store(CalibrationKind::Moisture);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is not a calibration store")));
    QCOMPARE(store.open(path("calibdb.mdb")), CalibrationStore::OpenResult::NotAStore);
    // Bringing it over fails (mdb-export cannot read it, or is not there): all as it was.
    const BroughtOver result = BringOverEarlierStore(path("calibdb.mdb"), CalibrationKind::Moisture, texts_);
    QVERIFY(result.failed);
    QCOMPARE(readAll(path("calibdb.mdb")), jet);
    QVERIFY(!QFileInfo::exists(EarlierStoreAsideName(path("calibdb.mdb"))));
    QCOMPARE(EarlierStoreAsideName(QStringLiteral("/data/brixcalibdb.mdb")), QStringLiteral("/data/brixcalibdb-windows.mdb"));
    QCOMPARE(EarlierStoreMessage(path("calibdb.mdb"), CalibrationKind::Brix, texts_),
             path("calibdb.mdb") + QStringLiteral(": CalEarlierStore CalEarlierStoreHow dunmere-cli calibrations import FILE.csv --brix"));
}

QTEST_GUILESS_MAIN(TestCalibrationImport)
#include "tst_calibrationimport.moc"
