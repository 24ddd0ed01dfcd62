// Saving, backing up and restoring interrupted at every exchange, on the virtual clock: the
// sensor falls silent from exchange k, answers "?" at exchange k, or the program closes while
// exchange k is under way. After each run a file on disk is the old one byte for byte or a
// whole new one, every parameter of the sensor holds its old value or the file's, and the
// outcome reported says which.

#include "ConfigFileExamples.h"
#include "ConfigFileFixture.h"
#include "configfile/ConfigurationTransfer.h"
#include "link/NumberRules.h"

#include <QTemporaryDir>
#include <QTest>

using namespace dunmere;
using namespace dunmere::test;

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

class TestInterruptedTransfers : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString ini_ = WriteLanguageFile(dir_);

private slots:
    void init() { SetDecimalComma(false); }

    // A backup answers the replace question itself: only a whole new file may replace the old.
    void saveAndBackupKeepTheOldFileUnlessTheNewIsWhole()
    {
        const SensorCase c = type89Brix();
        const QString path = dir_.filePath(c.sensor.identity + QStringLiteral(".txt"));
        const QByteArray old = FileBytes(Type45File());
        const FileLanguages languages(ini_);
        KeyTexts texts;
        const auto save = [&](Cut cut, int k, int* exchanges) {
            if (!put(path, old))
                return SaveOutcome::FileError;
            QFile::remove(IncompleteFilePath(path));
            Interrupted s(c.sensor.address, cut, k);
            s.sensor.parameters = c.parameters;
            s.sensor.blocks = c.blocks;
            RecordingMessages messages;  // answers yes to the replace question
            TransferEnvironment env{s.link, texts, c.language, ini_, &messages, nullptr};
            const SaveOutcome outcome =
                SaveSensorConfiguration(env, c.sensor, path, [&] { return c.layout; }, QStringLiteral("11.12.26  17:00"));
            // A save only reads.
            for (const QString& command : s.sensor.received)
                if (command.startsWith(QLatin1Char('W')))
                    return SaveOutcome::FileError;
            if (exchanges)
                *exchanges = s.exchanges;
            return outcome;
        };
        int total = 0;
        QCOMPARE(save(Cut::None, 0, &total), SaveOutcome::Saved);
        const QByteArray whole = contents(path);
        QCOMPARE(whole, FileBytes(Type89BrixFile()));
        QVERIFY(total > 30);

        for (const Cut cut : EveryCut) {
            for (int k = 0; k < total; ++k) {
                const QString where = cutAt(cut, k);
                const SaveOutcome outcome = save(cut, k, nullptr);
                const QByteArray now = contents(path);
                const bool beside = QFile::exists(IncompleteFilePath(path));
                switch (outcome) {
                case SaveOutcome::Saved: {
                    // A "?" where some types lack the value is an answer: a whole file, with
                    // that value empty.
                    QVERIFY2(now == whole || cut == Cut::Question, qPrintable(where));
                    const ReadOutcome r = ReadConfigurationFile(now, languages.textsOf());
                    QVERIFY2(r.ok, qPrintable(where));
                    QVERIFY2(!beside, qPrintable(where));
                    break;
                }
                case SaveOutcome::Incomplete:
                    QVERIFY2(cut != Cut::Close, qPrintable(where));
                    QVERIFY2(now == old && beside, qPrintable(where));
                    break;
                case SaveOutcome::CutShort:
                    QVERIFY2(cut == Cut::Close, qPrintable(where));
                    QVERIFY2(now == old && !beside, qPrintable(where));
                    break;
                default: QFAIL(qPrintable(where));
                }
                if (cut == Cut::Silent)
                    QVERIFY2(outcome == SaveOutcome::Incomplete, qPrintable(where));
                if (cut == Cut::Close)
                    QVERIFY2(outcome == SaveOutcome::CutShort, qPrintable(where));
            }
        }
    }

    void restoreLeavesEveryParameterOldOrAsTheFileHasIt_data()
    {
        QTest::addColumn<bool>("compared");
        QTest::newRow("command line") << false;
        QTest::newRow("window, after the comparison") << true;
    }
    void restoreLeavesEveryParameterOldOrAsTheFileHasIt()
    {
        QFETCH(bool, compared);
        // The sensor the file came from, since changed: every setting differs from the file's.
        SensorCase c = type89Brix();
        QMap<int, QString> before = c.parameters;
        for (auto it = before.begin(); it != before.end(); ++it) {
            if (it.key() != 50 && it.key() != 51)
                *it = QString::number(it->toDouble() + 1);
        }
        before[6] = QStringLiteral("2");
        const QString path = dir_.filePath(QStringLiteral("restore.txt"));
        QVERIFY(put(path, FileBytes(Type89BrixFile())));
        KeyTexts texts;
        const RestoreCheck check{c.sensor, true};
        const auto restore = [&](Cut cut, int k, QMap<int, QString>& after, int* exchanges) {
            Interrupted s(c.sensor.address, cut, k);
            s.sensor.identification = c.sensor.identity + QStringLiteral(" Press line          ");
            s.sensor.parameters = before;
            s.sensor.blocks = c.blocks;
            RecordingMessages messages;  // OK to the comparison
            TransferEnvironment env{s.link, texts, 0, ini_, &messages, nullptr};
            const RestoreOutcome outcome = RestoreSensorConfiguration(
                env, c.sensor.address, path, compared ? std::optional<RestoreCheck>(check) : std::nullopt);
            after = s.sensor.parameters;
            if (exchanges)
                *exchanges = s.exchanges;
            return outcome;
        };
        QMap<int, QString> restored;
        int total = 0;
        QCOMPARE(restore(Cut::None, 0, restored, &total), RestoreOutcome::Restored);
        QCOMPARE(restored.value(8), QStringLiteral("20.00"));
        QCOMPARE(restored.value(10), QStringLiteral("720.00"));

        for (const Cut cut : EveryCut) {
            for (int k = 0; k < total; ++k) {
                const QString where = cutAt(cut, k);
                QMap<int, QString> after;
                const RestoreOutcome outcome = restore(cut, k, after, nullptr);
                bool allAsFile = true;
                for (auto it = before.cbegin(); it != before.cend(); ++it) {
                    const QString now = after.value(it.key());
                    QVERIFY2(now == *it || now == restored.value(it.key()),
                             qPrintable(where + QStringLiteral(": parameter %1 holds %2").arg(it.key()).arg(now)));
                    allAsFile = allAsFile && now == restored.value(it.key());
                }
                switch (cut) {
                case Cut::Silent:
                    // Silent before the first write: nothing written; after it: failed; only
                    // while the sensor is read back after every write took: restored.
                    if (allAsFile) {
                        QVERIFY2(compared && outcome == RestoreOutcome::Restored, qPrintable(where));
                        break;
                    }
                    QVERIFY2(outcome == RestoreOutcome::NoSensor || outcome == RestoreOutcome::WriteFailed, qPrintable(where));
                    QVERIFY2(outcome != RestoreOutcome::NoSensor || after == before, qPrintable(where));
                    break;
                case Cut::Close: QVERIFY2(outcome == RestoreOutcome::CutShort, qPrintable(where)); break;
                case Cut::Question:
                    // Refused: a setting fails the restore; a measured temperature or the
                    // identity (then the factory references stay) does not.
                    QVERIFY2(outcome == RestoreOutcome::Restored || outcome == RestoreOutcome::WriteFailed,
                             qPrintable(where));
                    if (outcome == RestoreOutcome::WriteFailed)
                        QVERIFY2(!allAsFile, qPrintable(where));
                    break;
                default: break;
                }
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestInterruptedTransfers)
#include "tst_interruptedtransfers.moc"
